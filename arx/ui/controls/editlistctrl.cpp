// CEditListCtrl and its in-place editors: placing an editor over a cell, typing, ending the edit.
#include "editlistctrl.h"

#include <algorithm>

namespace {

// Enter, Escape and Delete, and any key with Ctrl, belong to the editor: dispatched to it here,
// the dialog never sees them as its buttons.
bool TakeEditorKey(MSG* msg) {
    // Only key presses are taken. A key goes to the editor when it is Enter, Delete or Escape, or
    // when Ctrl is down (GetKeyState is negative while it is held).
    if (msg->message != WM_KEYDOWN) return false;
    if (msg->wParam != VK_RETURN && msg->wParam != VK_DELETE && msg->wParam != VK_ESCAPE && GetKeyState(VK_CONTROL) >= 0)
        return false;
    ::TranslateMessage(msg);
    ::DispatchMessageW(msg);
    return true;
}

int TextWidth(CWnd* window, CFont* font, const CString& text) {
    // Measures in a window DC with the given font, restoring the DC's font before the DC goes.
    CWindowDC dc(window);
    CFont* old = dc.SelectObject(font);
    CSize size = dc.GetTextExtent(text);
    dc.SelectObject(old);
    return size.cx;
}

}  // namespace

void NotifyEndOfCellEdit(CWnd* list, UINT editorId, int item, int column, const CString* text) {
    CWnd* parent = list ? list->GetParent() : nullptr;
    if (!parent) return;
    // The notification carries a writable buffer of a copy, so the receiver cannot change the
    // caller's text; the copy's length is passed as cchTextMax.
    CString copy = text ? *text : CString();
    NMLVDISPINFOW info{};
    info.hdr.hwndFrom = list->m_hWnd;
    info.hdr.idFrom = editorId;
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = column;
    info.item.pszText = text ? copy.GetBuffer() : nullptr;
    info.item.cchTextMax = text ? copy.GetLength() : 0;
    // The message is sent, not posted, so the buffer is still valid while the parent handles it.
    // wParam is the list's id, while idFrom is the editor's.
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
    if (text) copy.ReleaseBuffer();
}

// --- CEditListCtrl ---

BEGIN_MESSAGE_MAP(CEditListCtrl, CListCtrl)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CEditListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

// Taking the focus first ends the edit of any cell before its row moves away.
void CEditListCtrl::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (GetFocus() != this) SetFocus();
    CListCtrl::OnHScroll(code, pos, bar);
}

void CEditListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (GetFocus() != this) SetFocus();
    CListCtrl::OnVScroll(code, pos, bar);
}

bool CEditListCtrl::PlaceEditor(int row, int column, CRect& rect) {
    // EnsureVisible scrolls the row into view vertically; a row that cannot be shown gets no
    // editor.
    if (!EnsureVisible(row, FALSE)) return false;
    CHeaderCtrl* header = GetHeaderCtrl();
    int columns = header ? header->GetItemCount() : 0;
    if (column < 0 || column >= columns || GetColumnWidth(column) < 5) return false;
    int offset = 0;
    // The cell's x offset is the sum of the widths of the columns before it; widths of 100 and 80
    // put column 2 at 180.
    for (int i = 0; i < column; ++i) offset += GetColumnWidth(i);
    CRect bounds;
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return false;
    CRect client;
    GetClientRect(&client);
    // When the cell's left edge would fall left of the client area or past its right edge, the
    // list scrolls horizontally by that amount so the edge lands at 0.
    if (offset + bounds.left < 0 || offset + bounds.left > client.right) {
        CSize scroll(offset + bounds.left, 0);
        Scroll(scroll);
        bounds.left -= scroll.cx;
    }
    // The editor is inset 4 pixels from the cell's left edge and ends 3 short of its width,
    // clipped at the client's right. With bounds.left 0, offset 180 and width 80, it spans 184 to
    // 261.
    rect.left = bounds.left + offset + 4;
    rect.right = std::min<LONG>(rect.left + GetColumnWidth(column) - 3, client.right);
    rect.top = bounds.top;
    rect.bottom = bounds.bottom;
    return true;
}

CInPlaceEdit* CEditListCtrl::EditCell(int row, int column) {
    CRect rect;
    if (!PlaceEditor(row, column, rect)) return nullptr;
    LVCOLUMNW col{};
    col.mask = LVCF_FMT;
    GetColumn(column, &col);
    DWORD align = ES_LEFT;
    // The editor aligns its text the way the column's header format does.
    if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = ES_RIGHT;
    else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = ES_CENTER;
    auto* edit = new CInPlaceEdit(row, column, GetItemText(row, column));
    // A window that was made and then refused deletes its object as it goes.
    if (!edit->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, rect, this, kInPlaceEditorId))
        return nullptr;
    return edit;
}

CInPlaceList* CEditListCtrl::PickCellFromList(int row, int column, const CStringList& texts, bool editable) {
    CRect rect;
    if (!PlaceEditor(row, column, rect)) return nullptr;
    CRect client;
    GetClientRect(&client);
    int height = rect.Height();
    // Adds room for one row per text plus one, clipped at the client bottom; 3 texts with 18-pixel
    // rows add 72 pixels. Start then adds more for the combo's drop-down.
    rect.bottom = std::min<LONG>(rect.bottom + (static_cast<LONG>(texts.GetCount()) + 1) * height, client.bottom);
    auto* list = new CInPlaceList(row, column, GetItemText(row, column), !editable);
    if (!list->Start(this, rect, kInPlaceEditorId, texts)) return nullptr;
    return list;
}

// --- CInPlaceEdit ---

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CInPlaceEdit::CInPlaceEdit(int item, int column, const CString& initial)
    : m_nItem(item), m_nColumn(column), m_strInitial(initial) {}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg) {
    if (TakeEditorKey(msg)) return TRUE;
    return CEdit::PreTranslateMessage(msg);
}

int CInPlaceEdit::OnCreate(LPCREATESTRUCT cs) {
    if (CEdit::OnCreate(cs) == -1) return -1;
    // The editor takes the list's font, its initial text all selected, and the focus, so typing
    // replaces the cell's text.
    SetFont(GetParent()->GetFont());
    SetWindowText(m_strInitial);
    SetFocus();
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    return 0;
}

void CInPlaceEdit::OnKillFocus(CWnd* newWnd) {
    CEdit::OnKillFocus(newWnd);
    CString text;
    GetWindowText(text);
    // Losing the focus ends every edit. The text is reported, or null after Escape, before the
    // window goes and while its id can still be read.
    NotifyEndOfCellEdit(GetParent(), static_cast<UINT>(GetDlgCtrlID()), m_nItem, m_nColumn, m_bEscape ? nullptr : &text);
    // DestroyWindow leads to OnNcDestroy, which deletes this object, so no member may be touched
    // after this call.
    DestroyWindow();
}

void CInPlaceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Enter and Escape are kept from the edit control; they only move the focus, and OnKillFocus
    // does the rest.
    if (ch == VK_ESCAPE || ch == VK_RETURN) {
        if (ch == VK_ESCAPE) m_bEscape = true;
        // The list takes the focus, which ends the edit and the editor with it.
        GetParent()->SetFocus();
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
    // The editor grows after each typed character, so the text stays in view.
    GrowToText();
}

// Wider than its text needs no more; the editor grows to the text, up to the list's right edge.
void CInPlaceEdit::GrowToText() {
    CString text;
    GetWindowText(text);
    CWnd* list = GetParent();
    // The wanted width is five pixels more than the text's width in the list's font.
    int width = TextWidth(this, list->GetFont(), text) + 5;
    CRect rect, client;
    GetClientRect(&rect);
    list->GetClientRect(&client);
    ClientToScreen(&rect);
    // The editor's own client rectangle is turned into the list's coordinates, where MoveWindow
    // places it.
    list->ScreenToClient(&rect);
    if (width <= rect.Width()) return;
    rect.right = std::min<LONG>(rect.left + width, client.right);
    MoveWindow(&rect);
}

void CInPlaceEdit::OnNcDestroy() {
    CEdit::OnNcDestroy();
    delete this;
}

// --- CComboEdit ---

BEGIN_MESSAGE_MAP(CComboEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CComboEdit::PreTranslateMessage(MSG* msg) {
    if (TakeEditorKey(msg)) return TRUE;
    return CEdit::PreTranslateMessage(msg);
}

void CComboEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_ESCAPE || ch == VK_RETURN) {
        CWnd* combo = GetParent();
        // Escape reaches the combo as a key release, where OnKeyUp restores the initial text and
        // gives the list the focus.
        if (ch == VK_ESCAPE) combo->SendMessage(WM_KEYUP, VK_ESCAPE, 0);
        // The combo's window is checked before it takes the focus. The field then loses the focus,
        // which ends the edit through OnKillFocus.
        if (::IsWindow(combo->m_hWnd)) combo->SetFocus();
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
}

void CComboEdit::OnKillFocus(CWnd* newWnd) {
    CEdit::OnKillFocus(newWnd);
    // The field's parent is looked up by handle and cast, so only a field inside a CInPlaceList
    // ends an edit; EndEdit ignores every call after the first.
    if (auto* combo = dynamic_cast<CInPlaceList*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)))) combo->EndEdit();
}

// --- CInPlaceList ---

BEGIN_MESSAGE_MAP(CInPlaceList, CComboBox)
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

CInPlaceList::CInPlaceList(int item, int column, const CString& initial, bool listOnly)
    : m_strInitial(initial), m_nItem(item), m_nColumn(column), m_bListOnly(listOnly) {}

bool CInPlaceList::Start(CListCtrl* list, CRect rect, UINT id, const CStringList& texts) {
    CRect row;
    list->GetItemRect(m_nItem, &row, LVIR_BOUNDS);
    int height = row.Height();
    INT_PTR count = texts.GetCount();
    // Adds extra height for the drop-down: one row per text, at least one, plus a scroll bar's
    // height. This comes on top of the rows PickCellFromList already gave.
    rect.bottom += GetSystemMetrics(SM_CYHSCROLL) + height * static_cast<LONG>(count > 0 ? count : 1);
    DWORD style = (m_bListOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN) | WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER |
                  CBS_AUTOHSCROLL;
    if (!Create(style, rect, list, id)) return false;
    CFont* font = list->GetFont();
    int widest = 0;
    for (POSITION pos = texts.GetHeadPosition(); pos;) {
        const CString& text = texts.GetNext(pos);
        AddString(text);
        widest = std::max(widest, TextWidth(this, font, text));
    }
    // The width fits the widest text plus a vertical scroll bar and two spaces. The combo only
    // widens to it and never narrows.
    int width = widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * TextWidth(this, font, L" ");
    if (rect.Width() < width) rect.right = rect.left + width;
    MoveWindow(&rect);
    SetFont(font);
    // Index -1 sets the height of the selection field, made equal to a list row.
    SetItemHeight(-1, static_cast<UINT>(height));
    SetDroppedWidth(static_cast<UINT>(width));
    int found = FindStringExact(-1, m_strInitial);
    // An exact match of the cell's text is selected. Otherwise a list-only combo starts on its
    // first entry, and an editable one shows the text as typed.
    if (found != CB_ERR) SetCurSel(found);
    else if (m_bListOnly) SetCurSel(0);
    else SetWindowText(m_strInitial);
    // This platform's drop-down keeps its text in the combo itself: without an edit field of its
    // own the combo takes the focus, as a drop-down list does.
    HWND field = m_bListOnly ? nullptr : ::GetDlgItem(m_hWnd, 1001);
    if (field && m_edit.SubclassWindow(field)) {
        m_edit.SetFocus();
        m_edit.SetSel(0, -1);
    } else {
        SetFocus();
    }
    return true;
}

void CInPlaceList::EndEdit() {
    if (m_bEnded) return;
    // The flag is set first, so the kill-focus handlers of the combo and its field reach the
    // parent only once.
    m_bEnded = true;
    CString text;
    GetWindowText(text);
    NotifyEndOfCellEdit(GetParent(), static_cast<UINT>(GetDlgCtrlID()), m_nItem, m_nColumn, &text);
    // Posted rather than destroyed at once, because EndEdit runs inside focus handlers of this
    // window or its field; PostNcDestroy then deletes the object.
    PostMessage(WM_CLOSE);
}

void CInPlaceList::OnKillFocus(CWnd* newWnd) {
    CComboBox::OnKillFocus(newWnd);
    bool inside = newWnd && (newWnd == this || (m_edit.m_hWnd && newWnd->m_hWnd == m_edit.m_hWnd));
    // Focus moving within the combo does not end the edit. An editable combo with a subclassed
    // field leaves the ending to the field's CComboEdit::OnKillFocus.
    if (!inside && (m_bListOnly || !m_edit.m_hWnd)) EndEdit();
}

void CInPlaceList::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    bool paging = ch == VK_PRIOR || ch == VK_NEXT || ch == VK_LEFT || ch == VK_RIGHT || ch == VK_UP || ch == VK_DOWN;
    // In a list-only combo, the arrow and page keys end the edit by moving the focus back to the
    // list. In an editable combo they do so only with Ctrl; otherwise they move the caret or the
    // selection.
    if (paging && (m_bListOnly || GetKeyState(VK_CONTROL) < 0)) {
        GetParent()->SetFocus();
        return;
    }
    CComboBox::OnKeyDown(ch, repeat, flags);
}

void CInPlaceList::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_ESCAPE) {
        int found = FindStringExact(-1, m_strInitial);
        if (found != CB_ERR) SetCurSel(found);
        // Escape puts back the initial selection and text before the focus goes, so the parent
        // gets the initial text rather than null.
        if (!m_bListOnly) SetWindowText(m_strInitial);
        GetParent()->SetFocus();
        return;
    }
    if (ch == VK_TAB || ch == VK_RETURN) {
        GetParent()->SetFocus();
        return;
    }
    CComboBox::OnKeyUp(ch, repeat, flags);
}

void CInPlaceList::OnCloseUp() {
    // Closing the drop-down of a list-only combo ends the edit with the chosen entry.
    if (m_bListOnly) GetParent()->SetFocus();
}

void CInPlaceList::PostNcDestroy() { delete this; }
