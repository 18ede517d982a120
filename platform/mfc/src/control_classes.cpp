// The out-of-line members of the control classes and image lists.
#include <mfc/controls.h>

#include <map>
#include <memory>

// Registers run-time class information for each control wrapper with its base; CComboBoxEx derives
// from CComboBox and every other one here from CWnd.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Wrappers made by FromHandle, keyed by handle so each handle gets one wrapper. The map is
// allocated once and never freed, so it is still there for destructors that run during static
// destruction and call DeleteImageList.
std::map<HIMAGELIST, std::unique_ptr<CImageList>>& temporary_lists() {
    static auto* m = new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
    return *m;
}

// Every child control made through here gets WS_CHILD added and no extended style, whatever style
// the caller passed.
BOOL create_control(CWnd* self, LPCWSTR cls, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return self->CreateEx(0, cls, text, style | WS_CHILD, rect, parent, id);
}

}  // namespace

// --- image lists ---

CImageList::~CImageList() { DeleteImageList(); }

// The empty asm statement passes self through a register operand, so its value is treated as
// unknown and the null test is kept; a null list yields nullptr rather than reading m_hImageList.
HIMAGELIST CImageList::GetSafeHandle() const {
    const CImageList* self = this;
    asm("" : "+r"(self));
    return self ? self->m_hImageList : nullptr;
}

// Returns nullptr for a null handle; otherwise creates a wrapper on the first request and returns
// that same wrapper for the handle afterwards, until DeleteImageList on another wrapper of that
// handle erases it.
CImageList* CImageList::FromHandle(HIMAGELIST list) {
    if (!list) return nullptr;
    auto& slot = temporary_lists()[list];
    if (!slot) {
        slot = std::make_unique<CImageList>();
        slot->m_hImageList = list;
    }
    return slot.get();
}

// Fails without creating when a list is already held, so a second Create cannot lose the first
// handle; returns FALSE when ImageList_Create gives no handle.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (m_hImageList) return FALSE;
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList ? TRUE : FALSE;
}

// Takes a handle without creating one; refuses null, or any handle while a list is already held.
// The destructor will then destroy the attached list.
BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list || m_hImageList) return FALSE;
    m_hImageList = list;
    return TRUE;
}

// Hands back the handle and forgets it without destroying it, so the destructor leaves it alone; a
// wrapper in temporary_lists for the same handle is untouched.
HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

// Returns FALSE when nothing is held. When another wrapper for the same handle sits in
// temporary_lists, its handle is cleared before it is erased, so its destructor finds nothing and
// does not destroy the list a second time. A temporary wrapper deleting its own list stays in the
// map, now empty.
BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    HIMAGELIST h = Detach();
    auto& temps = temporary_lists();
    if (auto it = temps.find(h); it != temps.end() && it->second.get() != this) {
        it->second->m_hImageList = nullptr;
        temps.erase(it);
    }
    return ImageList_Destroy(h);
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }

// A null CBitmap passes a null bitmap handle; the result is the index ImageList_Add returns.
int CImageList::Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr,
                         mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

// mask is the colour ImageList_AddMasked treats as transparent.
int CImageList::Add(CBitmap* image, COLORREF mask) {
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr, mask);
}

int CImageList::Add(HICON) { return -1; }  // icons are not part of the stand-in
BOOL CImageList::Remove(int index) { return ImageList_Remove(m_hImageList, index); }

// Null bitmaps are passed on as null handles, as in Add.
BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask) {
    return ImageList_Replace(m_hImageList, index, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr,
                             mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

// A null device context is passed as a null HDC; point gives the top-left corner of the drawn
// image.
BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
    return ImageList_Draw(m_hImageList, index, dc ? dc->m_hDC : nullptr, point.x, point.y, style);
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
COLORREF CImageList::SetBkColor(COLORREF) { return CLR_NONE; }

// --- statics and buttons ---

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, L"Static", text, style, rect, parent, id);
}

// Does nothing; OnChildNotify routes reflected WM_DRAWITEM here.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

// WM_DRAWITEM is handled and reported TRUE without writing *result; every other message goes to
// CWnd::OnChildNotify.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wp, lp, result);
}

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, L"Button", text, style, rect, parent, id);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Unlike CStatic, a button also stores TRUE in *result when a result pointer is given.
BOOL CButton::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
        if (result) *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wp, lp, result);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, L"Edit", L"", style, rect, parent, id);
}

// EM_GETSEL writes the start and end positions through the two DWORD pointers, which are then
// narrowed to int.
void CEdit::GetSel(int& start, int& end) const {
    DWORD a = 0, b = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = static_cast<int>(a);
    end = static_cast<int>(b);
}

// --- combo boxes ---

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, L"ComboBox", L"", style, rect, parent, id);
}

// A negative length, as CB_ERR gives for a bad index, empties text. Otherwise the buffer is sized
// to n characters, filled through the pointer overload, and ReleaseBuffer(n) fixes the length
// without scanning for a terminator.
void CComboBox::GetLBText(int index, CString& text) const {
    int n = GetLBTextLen(index);
    if (n < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBufferSetLength(n));
    text.ReleaseBuffer(n);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}

// Returns the previous list as a CImageList; FromHandle may give a wrapper from temporary_lists
// rather than the caller's own object, and nullptr when there was none. A null list sends a null
// handle.
CImageList* CComboBoxEx::SetImageList(CImageList* list) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

// Wraps the handle the same way as SetImageList, so the pointer may be a temporary wrapper.
CImageList* CComboBoxEx::GetImageList() const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_GETIMAGELIST)));
}

int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(0x1200)); }

// --- list view ---

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, WC_LISTVIEWW, L"", style, rect, parent, id);
}

// Text only; state, state mask, image and data are zero.
int CListCtrl::InsertItem(int index, LPCWSTR text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int index, LPCWSTR text, int image) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

// Fills an LVITEMW from the arguments and hands it to the pointer overload; mask decides which
// fields the list view reads.
int CListCtrl::InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT state_mask, int image, LPARAM data) {
    LVITEMW item{};
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    item.state = state;
    item.stateMask = state_mask;
    item.iImage = image;
    item.lParam = data;
    return InsertItem(&item);
}

// The item index travels in wp; only iSubItem and pszText of the structure are filled.
BOOL CListCtrl::SetItemText(int index, int sub_item, LPCWSTR text) {
    LVITEMW item{};
    item.iSubItem = sub_item;
    item.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int sub_item) const {
    // Grows the buffer until the text fits, as the class library does.
    for (int size = 256;; size *= 2) {
        CString text;
        LVITEMW item{};
        item.iSubItem = sub_item;
        item.cchTextMax = size;
        item.pszText = text.GetBuffer(size);
        int n = static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        text.ReleaseBuffer(n);
        // Sizes start at 256 and double. A result of size - 1 characters may have been cut, so it
        // retries: a 300-character text gets 255 at 256, then 300 at 512 and returns. A text of
        // exactly 255 costs one extra round. Once size passes 1 << 20 the last result is returned
        // as is, so the largest try is 2097152 characters.
        if (n < size - 1 || size > (1 << 20)) return text;
    }
}

// size must be the capacity of buffer in characters; the return value is the count the list view
// reports.
int CListCtrl::GetItemText(int index, int sub_item, LPWSTR buffer, int size) const {
    LVITEMW item{};
    item.iSubItem = sub_item;
    item.cchTextMax = size;
    item.pszText = buffer;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // A failed GetItem returns 0, the same as stored data of 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

// The item index travels in wp; only the state bits named in mask are changed to those in state.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// Positions of selected rows are the row index + 1, so that a null position ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int i = GetNextItem(-1, LVNI_SELECTED);
    return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1));
}

// Decodes pos back to a row, returns that row and advances pos to the next selected one: with rows
// 2 and 5 selected the first position is 3; this returns 2 and sets pos to 6, then returns 5 and
// sets pos to null.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int i = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
    return i;
}

// Width and sub-item go out only when not -1, so -1 leaves those fields unset in the mask.
int CListCtrl::InsertColumn(int index, LPCWSTR heading, int format, int width, int sub_item) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = format;
    column.pszText = const_cast<LPWSTR>(heading);
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (sub_item != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = sub_item;
    }
    return InsertColumn(index, &column);
}

// Wraps the returned previous list like CComboBoxEx::SetImageList, with kind choosing which of the
// list view's image lists is replaced.
CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

CImageList* CListCtrl::GetImageList(int kind) const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
}

// LVM_GETITEMRECT reads which part of the item to measure from rect->left on entry, so code is
// written there before sending.
BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    if (!rect) return FALSE;
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

// LVM_GETSUBITEMRECT likewise reads the sub-item from top and the part code from left before it
// fills the rectangle.
BOOL CListCtrl::GetSubItemRect(int index, int sub_item, int code, CRect& rect) const {
    rect.top = sub_item;
    rect.left = code;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
}

// Wraps the header handle from LVM_GETHEADER through CWnd::FromHandle.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))));
}

// --- tree view ---

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, WC_TREEVIEWW, L"", style, rect, parent, id);
}

// Text only; image, state and data are zero.
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selected_image, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selected_image, 0, 0, 0, parent, after);
}

// Fills a TVINSERTSTRUCTW; parent and after place the item in the tree, and mask decides which
// item fields the control reads.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCWSTR text, int image, int selected_image, UINT state, UINT state_mask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = mask;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = selected_image;
    ins.item.state = state;
    ins.item.stateMask = state_mask;
    ins.item.lParam = data;
    return InsertItem(&ins);
}

// Reads into a fixed 1024-character buffer, so longer text comes back cut; the buffer starts
// zeroed, so a failed GetItem gives an empty string.
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    wchar_t buffer[1024] = {};
    TVITEMW tv{};
    // TVIF_HANDLE tells the control the item is named by hItem, as in every item call below.
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 1024;
    GetItem(&tv);
    return CString(buffer);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text) {
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = const_cast<LPWSTR>(text);
    return SetItem(&tv);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    // A failed GetItem returns 0, the same as stored data of 0.
    return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    tv.lParam = static_cast<LPARAM>(data);
    return SetItem(&tv);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TVITEMW tv{};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.stateMask = mask;
    // Only bits in mask are reported, and 0 also when GetItem fails.
    return GetItem(&tv) ? tv.state & mask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEMW tv{};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.state = state;
    tv.stateMask = mask;
    return SetItem(&tv);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selected_image) const {
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    // image and selected_image are left untouched when GetItem fails.
    if (!GetItem(&tv)) return FALSE;
    image = tv.iImage;
    selected_image = tv.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selected_image) {
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selected_image;
    return SetItem(&tv);
}

// Wraps the returned previous list like the list view's SetImageList; kind picks which of the
// tree's image lists.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

CImageList* CTreeCtrl::GetImageList(int kind) const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
}

// --- spin, progress, tooltip ---

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, UPDOWN_CLASSW, L"", style, rect, parent, id);
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return create_control(this, PROGRESS_CLASSW, L"", style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE r{};
    // PBM_GETRANGE fills the PBRANGE structure with both ends of the range.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    lower = r.iLow;
    upper = r.iHigh;
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // A popup rather than a child, so it does not go through create_control; position, size and id
    // are all zero.
    return CreateEx(0, TOOLTIPS_CLASSW, L"", WS_POPUP | style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCWSTR text, LPCRECT rect, UINT_PTR id) {
    TTTOOLINFOW info{};
    // cbSize must match TTTOOLINFOW; hwnd and uId together name the tool, and without rect the
    // tool rectangle stays zero.
    info.cbSize = sizeof info;
    info.hwnd = vorn::mfc::hwnd_of(wnd);
    info.uId = id;
    if (rect) info.rect = *rect;
    info.lpszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT text_id, LPCRECT rect, UINT_PTR id) {
    CString text;
    // Loads the string resource and forwards it to the text overload.
    text.LoadString(text_id);
    return AddTool(wnd, text, rect, id);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // The tool is found by the same hwnd and uId that AddTool was given.
    info.hwnd = vorn::mfc::hwnd_of(wnd);
    info.uId = id;
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR id) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // The tool is named by hwnd and uId; only its text is replaced.
    info.hwnd = vorn::mfc::hwnd_of(wnd);
    info.uId = id;
    info.lpszText = const_cast<LPWSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const {
    wchar_t buffer[1024] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = vorn::mfc::hwnd_of(wnd);
    info.uId = id;
    info.lpszText = buffer;
    // wp passes the buffer size, 1024, which must stay equal to the array length; the zeroed
    // buffer leaves text empty when nothing is copied.
    SendMessage(TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
    text = buffer;
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = vorn::mfc::hwnd_of(wnd);
    info.uId = id;
    // Without rect a zero rectangle is sent as the tool's new area.
    if (rect) info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}
