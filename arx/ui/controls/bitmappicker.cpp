// CMkBitmapPicker and CMkBitmapPopup: the choice of one bitmap out of a list of resources.
#include "bitmappicker.h"

#include <mfc/resources.h>

#include <cmath>

namespace {

constexpr UINT_PTR kToolId = 1;
constexpr UINT kPopupClassStyle = CS_CLASSDC | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;

// The bitmap resource found along the resource chain; null when it cannot be loaded.
HBITMAP loadBitmap(UINT id) {
    // Looks along the MFC resource chain, so the bitmap can come from whichever module holds it.
    HINSTANCE resources = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_BITMAP);
    return LoadBitmapW(resources, MAKEINTRESOURCEW(id));
}

}  // namespace

IMPLEMENT_DYNCREATE(CMkBitmapPicker, CButton)

BEGIN_MESSAGE_MAP(CMkBitmapPicker, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_MESSAGE(BMPN_ACCEPT, OnAccept)
    ON_MESSAGE(BMPN_CANCEL, OnCancelChoice)
END_MESSAGE_MAP()

CMkBitmapPicker::CMkBitmapPicker() = default;

CMkBitmapPicker::~CMkBitmapPicker() = default;

void CMkBitmapPicker::AddBitmap(UINT id, const wchar_t* tip) {
    m_ids.push_back(id);
    m_tips.emplace_back(tip ? tip : L"");
}

UINT CMkBitmapPicker::GetBitmapId(int index) const {
    // ~0u marks an index that is out of range.
    if (index < 0 || index >= GetCount()) return ~0u;
    return m_ids[static_cast<size_t>(index)];
}

int CMkBitmapPicker::FindBitmap(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_ids[static_cast<size_t>(i)] == id) return i;
    return -1;
}

void CMkBitmapPicker::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_ids.erase(m_ids.begin() + index);
    m_tips.erase(m_tips.begin() + index);
    // The selection stays on the same bitmap when an earlier entry is removed. For example, with
    // the selection at 3, removing 1 moves it to 2. Removing the selected entry clears the
    // selection to -1.
    if (index == m_nSelection) m_nSelection = -1;
    else if (index < m_nSelection) --m_nSelection;
}

void CMkBitmapPicker::RemoveAll() {
    m_ids.clear();
    m_tips.clear();
    m_nSelection = -1;
}

void CMkBitmapPicker::SetSelection(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_nSelection = index;
    // CBitmap::Attach needs an empty object, so the old bitmap is released first. If the resource
    // fails to load, the button is left with no bitmap.
    m_bitmap.DeleteObject();
    if (HBITMAP bitmap = loadBitmap(m_ids[static_cast<size_t>(index)])) m_bitmap.Attach(bitmap);
    SizeToBitmap();
    UpdateTooltip();
}

void CMkBitmapPicker::SelectBitmap(UINT id) {
    int index = FindBitmap(id);
    if (index >= 0) SetSelection(index);
}

void CMkBitmapPicker::SizeToBitmap() {
    // Does nothing until there is both a bitmap and a window; PreSubclassWindow calls it again
    // once the window exists.
    if (!m_bitmap.GetSafeHandle() || !GetSafeHwnd()) return;
    BITMAP info{};
    m_bitmap.GetBitmap(&info);
    SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CMkBitmapPicker::UpdateTooltip() {
    if (m_nSelection < 0 || !GetSafeHwnd()) return;
    const CString& text = m_tips[static_cast<size_t>(m_nSelection)];
    if (text.IsEmpty()) return;
    // The tooltip is created on first use. The old tool is removed before the new one is added so
    // only one tool with this id exists, and it covers the whole client area.
    if (!m_tip.GetSafeHwnd() && !m_tip.Create(this)) return;
    m_tip.DelTool(this, kToolId);
    CRect client;
    GetClientRect(&client);
    m_tip.AddTool(this, text, &client, kToolId);
}

void CMkBitmapPicker::PreSubclassWindow() {
    // Owner draw makes the button's look come only from DrawItem, which copies the bitmap.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
    SizeToBitmap();
}

BOOL CMkBitmapPicker::PreTranslateMessage(MSG* msg) {
    // Mouse messages must be relayed for the tooltip to notice hovering.
    if (m_tip.GetSafeHwnd()) m_tip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

void CMkBitmapPicker::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!item || !m_bitmap.GetSafeHandle()) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CDC memory;
    if (!dc || !memory.CreateCompatibleDC(dc)) return;
    CBitmap* old = memory.SelectObject(&m_bitmap);
    const RECT& r = item->rcItem;
    // The bitmap is copied 1:1 from its top left into the item rectangle, which SizeToBitmap has
    // made the bitmap's size.
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CMkBitmapPicker::OnClicked() {
    // With nothing to choose from, a click opens nothing.
    if (m_ids.empty()) return;
    // The popup lives on the heap. It is deleted here only when Create fails; otherwise its window
    // ends it through EndSelection.
    auto* popup = new CMkBitmapPopup;
    for (int i = 0; i < GetCount(); ++i) popup->AddBitmap(m_ids[static_cast<size_t>(i)], m_tips[static_cast<size_t>(i)], i);
    popup->SetInitialSelection(m_nSelection);
    CPoint at;
    GetCursorPos(&at);
    if (!popup->Create(at, this)) delete popup;
}

LRESULT CMkBitmapPicker::OnAccept(WPARAM index, LPARAM) {
    // WPARAM carries the picker index, which comes from the popup's GetSelection. An index of -1
    // is ignored by SetSelection.
    SetSelection(static_cast<int>(index));
    return 1;
}

// Cancelling leaves the current selection as it was.
LRESULT CMkBitmapPicker::OnCancelChoice(WPARAM, LPARAM) { return 1; }

// --- the popup ---

BEGIN_MESSAGE_MAP(CMkBitmapPopup, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATEAPP()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

void CMkBitmapPopup::AddBitmap(UINT id, const wchar_t* tip, int pickerIndex) {
    // Each bitmap is loaded only to measure it and is freed at once. A bitmap that fails to load
    // gets no cell, so m_pickerIndex maps each cell back to its index in the picker.
    HBITMAP bitmap = loadBitmap(id);
    if (!bitmap) return;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    DeleteObject(bitmap);
    m_ids.push_back(id);
    m_tips.emplace_back(tip ? tip : L"");
    m_pickerIndex.push_back(pickerIndex);
    // Four extra pixels give each cell a 2-pixel frame on every side, matching the inset used in
    // DrawCell.
    m_nCellHeight = info.bmHeight + 4;
    m_nCellWidth = info.bmWidth + 4;
}

void CMkBitmapPopup::SetInitialSelection(int pickerIndex) {
    for (int cell = 0; cell < GetCellCount(); ++cell)
        if (m_pickerIndex[static_cast<size_t>(cell)] == pickerIndex) {
            // A picker index that has no cell leaves m_nInitial unchanged.
            m_nInitial = cell;
            return;
        }
}

int CMkBitmapPopup::GetSelection() const {
    // Translates the current cell back to a picker index, or -1 when no cell is current.
    return m_nCurrent >= 0 && m_nCurrent < GetCellCount() ? m_pickerIndex[static_cast<size_t>(m_nCurrent)] : -1;
}

bool CMkBitmapPopup::Create(CPoint at, CMkBitmapPicker* picker) {
    if (m_ids.empty() || !picker) return false;
    m_pPicker = picker;
    LPCWSTR windowClass = AfxRegisterWndClass(kPopupClassStyle, nullptr,
                                              static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), nullptr);
    // The window starts at 10 by 10 at the cursor; Layout then sizes it to the grid. Its parent is
    // the picker's window.
    if (!CreateEx(0, windowClass, L"", WS_POPUP | WS_VISIBLE, at.x, at.y, 10, 10, picker->GetSafeHwnd(), nullptr))
        return false;
    Layout();
    AddCellTips();
    // With the mouse captured, a button release outside the popup still reaches OnLButtonUp and
    // cancels the choice.
    SetCapture();
    return true;
}

void CMkBitmapPopup::Layout() {
    const int count = GetCellCount();
    // Rows are the floor of the square root, and columns are rounded up to fit every cell. For
    // example, 5 cells give 2 rows and 3 columns, and 9 cells give 3 by 3.
    m_nRows = static_cast<int>(std::sqrt(static_cast<double>(count)));
    if (m_nRows < 1) m_nRows = 1;
    m_nColumns = count / m_nRows + (count % m_nRows ? 1 : 0);
    // The window rectangle is in screen coordinates. OnLButtonUp later tests the release point
    // against it.
    GetWindowRect(&m_rcWindow);
    m_rcWindow.right = m_rcWindow.left + m_nCellWidth * m_nColumns + 2 * m_nMargin;
    m_rcWindow.bottom = m_rcWindow.top + m_nCellHeight * m_nRows + 2 * m_nMargin;
    MoveWindow(&m_rcWindow);
}

CRect CMkBitmapPopup::GetCellRect(int cell) const {
    if (m_nColumns < 1) return CRect();
    // Cells fill the grid row by row. For example, with 3 columns, cell 4 is in column 1 of row 1.
    int column = cell % m_nColumns, row = cell / m_nColumns;
    int left = m_nCellWidth * column + m_nMargin, top = m_nCellHeight * row + m_nMargin;
    return CRect(left, top, left + m_nCellWidth, top + m_nCellHeight);
}

void CMkBitmapPopup::AddCellTips() {
    if (!m_tip.Create(this)) return;
    for (int cell = 0; cell < GetCellCount(); ++cell) {
        const CString& text = m_tips[static_cast<size_t>(cell)];
        if (text.IsEmpty()) continue;
        CRect rect = GetCellRect(cell);
        // Each tool's rectangle is its cell in client coordinates.
        m_tip.AddTool(this, text, &rect, kToolId);
    }
}

BOOL CMkBitmapPopup::PreTranslateMessage(MSG* msg) {
    if (m_tip.GetSafeHwnd()) m_tip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

void CMkBitmapPopup::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
    for (int cell = 0; cell < GetCellCount(); ++cell) DrawCell(dc, cell);
}

void CMkBitmapPopup::DrawCell(CDC& dc, int cell) {
    CRect rect = GetCellRect(cell);
    // The bitmap is loaded again at each paint and freed afterwards, and it is drawn 2 pixels
    // inside the cell.
    if (HBITMAP bitmap = loadBitmap(m_ids[static_cast<size_t>(cell)])) {
        CDC memory;
        if (memory.CreateCompatibleDC(&dc)) {
            CBitmap* picture = CBitmap::FromHandle(bitmap);
            CBitmap* old = memory.SelectObject(picture);
            dc.BitBlt(rect.left + 2, rect.top + 2, rect.Width() - 4, rect.Height() - 4, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
        DeleteObject(bitmap);
    }
    if (cell == m_nCurrent) dc.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
    // The initial cell is drawn last, so when it is also the current cell it shows sunken.
    if (cell == m_nInitial) dc.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
}

int CMkBitmapPopup::HitTest(CPoint point) const {
    for (int cell = 0; cell < GetCellCount(); ++cell)
        if (GetCellRect(cell).PtInRect(point)) return cell;
    return -1;
}

void CMkBitmapPopup::ChangeSelection(int cell) {
    if (m_nCurrent >= 0) {
        CRect old = GetCellRect(m_nCurrent);
        // The old cell is only invalidated, so it loses its raised edge at the next WM_PAINT. The
        // new cell is drawn at once.
        InvalidateRect(&old, TRUE);
    }
    m_nCurrent = cell;
    CClientDC dc(this);
    DrawCell(dc, cell);
}

void CMkBitmapPopup::OnMouseMove(UINT flags, CPoint point) {
    int cell = HitTest(point);
    // Moving over empty margin keeps the last cell hovered as the current one.
    if (cell >= 0 && cell != m_nCurrent) ChangeSelection(cell);
    CWnd::OnMouseMove(flags, point);
}

void CMkBitmapPopup::OnLButtonUp(UINT flags, CPoint point) {
    CWnd::OnLButtonUp(flags, point);
    DWORD position = GetMessagePos();
    // GetMessagePos gives screen coordinates. The short casts keep negative positions on monitors
    // left of or above the primary one.
    CPoint at(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
    EndSelection(m_rcWindow.PtInRect(at) ? BMPN_ACCEPT : BMPN_CANCEL);
}

void CMkBitmapPopup::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_ESCAPE) {
        EndSelection(BMPN_CANCEL);
        return;
    }
    if (key == VK_RETURN || key == VK_SPACE) {
        EndSelection(BMPN_ACCEPT);
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CMkBitmapPopup::OnKillFocus(CWnd* newFocus) {
    CWnd::OnKillFocus(newFocus);
    ReleaseCapture();
}

void CMkBitmapPopup::OnActivateApp(BOOL active, DWORD thread) {
    CWnd::OnActivateApp(active, thread);
    // Switching to another application cancels the choice, just as Escape does.
    if (!active) EndSelection(BMPN_CANCEL);
}

void CMkBitmapPopup::OnNcDestroy() { CWnd::OnNcDestroy(); }

void CMkBitmapPopup::EndSelection(UINT message) {
    ReleaseCapture();
    // On cancel, the initial cell becomes current again, so the message carries the index that was
    // selected before the popup opened.
    if (message == BMPN_CANCEL) m_nCurrent = m_nInitial;
    HWND picker = m_pPicker ? m_pPicker->GetSafeHwnd() : nullptr;
    int chosen = GetSelection();
    if (picker) ::SendMessageW(picker, message, static_cast<WPARAM>(chosen), 0);
    DestroyWindow();  // deletes this
}
