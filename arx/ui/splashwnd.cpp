// CSplashWnd: a popup of the bitmap's size, centred on its parent, closed by its timer.
#include "splashwnd.h"

#include "vornuiapp.h"

#include <vector>

// At most one splash exists at a time. The destructor clears this pointer, so a new splash can be
// shown afterwards.
CSplashWnd* CSplashWnd::s_pSplash = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd() {
    if (s_pSplash == this) s_pSplash = nullptr;
}

// When Create succeeds, the window deletes itself through PostNcDestroy. When Create fails, it is
// deleted here, and the destructor resets s_pSplash.
void CSplashWnd::ShowTimed(UINT bitmapId, UINT milliseconds, CWnd* parent) {
    if (s_pSplash) return;
    auto* splash = new CSplashWnd;
    s_pSplash = splash;
    splash->m_nBitmapId = bitmapId;
    splash->m_nDuration = milliseconds;
    if (splash->Create(parent)) splash->UpdateWindow();
    else delete splash;
}

// TRUE tells the caller the press has been consumed by closing the splash. Every other message is
// left alone.
BOOL CSplashWnd::FilterAppMessage(MSG* msg) {
    if (!s_pSplash || !msg) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        s_pSplash->DestroyWindow();
        return TRUE;
    default: return FALSE;
    }
}

// Fails only when the bitmap cannot be loaded. If the DIB section cannot be read, the bitmap is
// kept without a palette. A bitmap of up to 8 bits gets its own colour table as a palette; for
// example, 8 bits with biClrUsed 0 gives 1<<8 = 256 entries. Deeper bitmaps get the halftone
// palette.
BOOL CSplashWnd::LoadBitmapWithPalette() {
    CMkArxApp* app = CMkArxApp::GetApp();
    HINSTANCE resources = app ? app->GetResourceInstance() : nullptr;
    auto bitmap = static_cast<HBITMAP>(LoadImageW(resources, MAKEINTRESOURCEW(m_nBitmapId), IMAGE_BITMAP, 0, 0,
                                                  LR_CREATEDIBSECTION));
    if (!bitmap) return FALSE;
    m_bitmap.Attach(bitmap);
    DIBSECTION ds{};
    if (m_bitmap.GetObject(sizeof(ds), &ds) < static_cast<int>(sizeof(ds))) return TRUE;
    UINT colours = ds.dsBmih.biClrUsed ? ds.dsBmih.biClrUsed : (1U << ds.dsBmih.biBitCount);
    if (ds.dsBmih.biBitCount <= 8 && colours <= 256) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap* old = memory.SelectObject(&m_bitmap);
        std::vector<RGBQUAD> table(colours);
        GetDIBColorTable(memory, 0, colours, table.data());
        memory.SelectObject(old);
        std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colours);
        auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = static_cast<WORD>(colours);
        for (UINT i = 0; i < colours; ++i)
            palette->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        m_palette.CreatePalette(palette);
    } else {
        HDC screen = ::GetDC(nullptr);
        m_palette.Attach(CreateHalftonePalette(screen));
        ::ReleaseDC(nullptr, screen);
    }
    return TRUE;
}

// The window is sized exactly to the bitmap at 0,0; OnCreate then centres it.
BOOL CSplashWnd::Create(CWnd* parent) {
    if (!LoadBitmapWithPalette()) return FALSE;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    LPCWSTR cls = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    return CreateEx(0, cls, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, bm.bmWidth, bm.bmHeight,
                    parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

int CSplashWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    CenterWindow();
    // The timer's id is 1, and OnTimer closes the window whatever the id.
    SetTimer(1, m_nDuration, nullptr);
    return 0;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    CPalette* oldPalette = nullptr;
    // The palette is selected and realized only on devices that use palettes, and only when one
    // was made.
    if ((dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && m_palette.m_hObject) {
        oldPalette = dc.SelectPalette(&m_palette, FALSE);
        dc.RealizePalette();
    }
    CBitmap* old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
}

void CSplashWnd::OnTimer(UINT_PTR) { DestroyWindow(); }

// Matches the new in ShowTimed: the object is freed once its window is destroyed, whether by the
// timer or by a key or mouse press.
void CSplashWnd::PostNcDestroy() { delete this; }
