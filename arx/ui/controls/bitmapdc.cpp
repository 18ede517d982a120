// CBitmapDC: the memory device context of swatches and thumbnails.
#include "bitmapdc.h"

CBitmapDC::CBitmapDC(const CRect& rect, COLORREF fill) {
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    // A screen DC is borrowed only for compatibility and mapping mode, and it is released as soon
    // as the bitmap exists.
    CreateCompatibleDC(&screen);
    SetMapMode(screen.GetMapMode());
    m_pBitmap = new CBitmap;
    m_pBitmap->CreateCompatibleBitmap(&screen, rect.Width(), rect.Height());
    ::ReleaseDC(nullptr, screen.Detach());
    // The previous bitmap is kept so that Close can select it back before handing the bitmap out.
    m_pOldBitmap = SelectObject(m_pBitmap);
    FillSolidRect(0, 0, rect.Width(), rect.Height(), fill);
}

CBitmapDC::~CBitmapDC() {
    // A bitmap that was never handed out through Close is deleted here.
    if (m_pBitmap) delete Close();
}

CBitmap* CBitmapDC::Close() {
    if (!m_pBitmap) return nullptr;
    SelectObject(m_pOldBitmap);
    CBitmap* bitmap = m_pBitmap;
    m_pBitmap = nullptr;
    m_pOldBitmap = nullptr;
    return bitmap;
}
