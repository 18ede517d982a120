// Owner-drawn bitmap buttons that take their bitmap and tooltip from their text, and the host's list.
#include <arx/adui/controls.h>

IMPLEMENT_DYNAMIC(CAdUiOwnerDrawButton, CButton)
IMPLEMENT_DYNAMIC(CAdUiBitmapButton, CAdUiOwnerDrawButton)
IMPLEMENT_DYNAMIC(CAdUiListCtrl, CListCtrl)

BOOL CAdUiOwnerDrawButton::AutoLoad() {
    // Without a window there is no text to read, so nothing changes and FALSE comes back.
    if (!m_hWnd) return FALSE;
    CString text;
    GetWindowText(text);
    int bar = text.Find(L'|');
    // "DELETE|Vymazat zákrytovou desku" splits at its first bar into bitmap name "DELETE" and the
    // tooltip; text without a bar is all bitmap name and leaves no tooltip.
    CString name = bar < 0 ? text : text.Left(bar);
    m_tip = bar < 0 ? CString() : text.Mid(bar + 1);
    // The style changes before the bitmap loads, so a button whose bitmap is missing is still
    // owner-drawn and DrawItem paints only its face and edge.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    // Releases the bitmap of an earlier call so LoadBitmap can attach a new one.
    m_bitmap.DeleteObject();
    if (name.IsEmpty() || !m_bitmap.LoadBitmap(name)) return FALSE;
    // The tooltip window is created once, on the parent, and reused by later calls.
    if (!m_tip.IsEmpty() && (m_tooltip.m_hWnd || m_tooltip.Create(GetParent()))) {
        CRect r;
        GetClientRect(&r);
        m_tooltip.AddTool(this, m_tip, &r, 1);
    }
    Invalidate();
    return TRUE;
}

void CAdUiOwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!item) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    dc->FillSolidRect(&r, GetSysColor(COLOR_3DFACE));
    constexpr UINT kSelected = 0x0001;  // ODS_SELECTED
    dc->DrawEdge(&r, (item->itemState & kSelected) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    BITMAP bm{};
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&bm)) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    // A 26-pixel-wide item and an 8-pixel bitmap give x = left + 9.
    int x = r.left + (r.Width() - bm.bmWidth) / 2, y = r.top + (r.Height() - bm.bmHeight) / 2;
    dc->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    // Puts the original bitmap back before the memory DC is destroyed.
    memory.SelectObject(old);
}
