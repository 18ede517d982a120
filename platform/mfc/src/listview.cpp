// The list view: items with sub-items, columns, image lists, states with their change
// notifications, the selection mark, searches and automatic column widths.
#include "controls_internal.h"
#include "window_internal.h"

#include <mfc/text.h>

#include <algorithm>
#include <numeric>

namespace vorn::mfc::detail {
namespace {

// Row height in pixels for the report layout. item_rect and per_page use it, and LVM_SCROLL uses
// it to turn a vertical pixel offset into whole rows.
constexpr int kRowHeight = 17;
// Space reserved above the first report row unless LVS_NOCOLUMNHEADER is set; it is also the
// height of the header child created on WM_CREATE.
constexpr int kHeaderHeight = 20;
constexpr int kCellMargin = 12;  // text padding of a report cell

// One row of the list. texts[0] is the item's label and texts[k] is sub-item k. The vector starts
// with one empty string and set_text only ever grows it, so texts[0] always exists; the sorted
// insert and LVM_FINDITEMW read it without a check.
struct LvItem {
    std::vector<std::wstring> texts{L""};
    int image = -1;
    // LVIS_ bits. After insertion they change only through change_state, which sends the change
    // notifications.
    UINT state = 0;
    // The caller's value. It is reported in notifications, compared by LVFI_PARAM searches and
    // passed to the LVM_SORTITEMS comparer.
    LPARAM data = 0;
    int indent = 0;
};

// A report column. Widths are summed left to right to place rows and sub-item rectangles; sub_item
// is only stored and reported back through LVCF_SUBITEM.
struct LvColumn {
    std::wstring text;
    int fmt = LVCFMT_LEFT;
    int width = 0;
    int sub_item = 0;
};

// Per-window list data, hung on Window::state and created on first access by state().
struct ListState : ControlState {
    std::vector<LvItem> items;
    std::vector<LvColumn> columns;
    DWORD ex_style = 0;
    HIMAGELIST normal = nullptr;
    HIMAGELIST small = nullptr;
    HIMAGELIST state_images = nullptr;
    // The selection mark, or -1 when there is none. Insertions and deletions shift it so that it
    // stays on the same row.
    int mark = -1;
    // Vertical scroll position in rows: items in the report layout, rows of icon cells otherwise.
    int top = 0;
    // Horizontal scroll in pixels. It is subtracted from report row rectangles.
    int hscroll = 0;
    // The SysHeader32 child made on WM_CREATE and returned by LVM_GETHEADER.
    HWND header = nullptr;
};

// Any state already on the window is treated as a ListState, so this must only be called for list
// windows.
ListState* state(Window* w) {
    if (!w->state) w->state = std::make_unique<ListState>();
    return static_cast<ListState*>(w->state.get());
}

// Returns null once the handle is no longer registered. Callers fetch the state again after each
// notification, because the parent may destroy the list or change its items while handling one.
ListState* state(HWND h) {
    Window* w = find(h);
    return w ? state(w) : nullptr;
}

bool valid(ListState* s, int i) { return s && i >= 0 && i < static_cast<int>(s->items.size()); }

// A sub-item beyond the stored texts reads as empty. The static empty string keeps the returned
// reference valid.
const std::wstring& text_of(const LvItem& item, int sub) {
    static const std::wstring empty;
    return sub >= 0 && sub < static_cast<int>(item.texts.size()) ? item.texts[static_cast<size_t>(sub)] : empty;
}

// Grows the text vector up to sub. For example, setting sub-item 3 on an item holding only its
// label resizes texts to 4, leaving 1 and 2 empty. A null pointer or LPSTR_TEXTCALLBACKW stores an
// empty string.
void set_text(LvItem& item, int sub, LPCWSTR text) {
    if (sub < 0) return;
    if (sub >= static_cast<int>(item.texts.size())) item.texts.resize(static_cast<size_t>(sub) + 1);
    item.texts[static_cast<size_t>(sub)] = text && text != LPSTR_TEXTCALLBACKW ? text : L"";
}

// Changes one item's state with LVN_ITEMCHANGING and LVN_ITEMCHANGED; false when refused.
bool change_state(HWND hwnd, int i, UINT value, UINT mask);

// The state is fetched again on every pass because each change_state sends notifications. The loop
// ends when the list disappears or the index passes the current item count.
void deselect_others(HWND hwnd, int keep) {
    for (int j = 0;; ++j) {
        ListState* s = state(hwnd);
        if (!s || j >= static_cast<int>(s->items.size())) break;
        if (j != keep && (s->items[static_cast<size_t>(j)].state & LVIS_SELECTED)) change_state(hwnd, j, 0, LVIS_SELECTED);
    }
}

// Same pattern as deselect_others, for the focus bit, which can be held by only one item at a
// time.
void unfocus_others(HWND hwnd, int keep) {
    for (int j = 0;; ++j) {
        ListState* s = state(hwnd);
        if (!s || j >= static_cast<int>(s->items.size())) break;
        if (j != keep && (s->items[static_cast<size_t>(j)].state & LVIS_FOCUSED)) change_state(hwnd, j, 0, LVIS_FOCUSED);
    }
}

bool change_state(HWND hwnd, int i, UINT value, UINT mask) {
    ListState* s = state(hwnd);
    if (!valid(s, i)) return false;
    UINT old = s->items[static_cast<size_t>(i)].state;
    // Only the masked bits move. For example, old = SELECTED|FOCUSED, mask = SELECTED, value = 0
    // gives now = FOCUSED. When nothing changes, the function reports success without any
    // notification.
    UINT now = (old & ~mask) | (value & mask);
    if (now == old) return true;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = s->items[static_cast<size_t>(i)].data;
    // A nonzero answer to LVN_ITEMCHANGING refuses the change, and the item is left untouched.
    if (notify_parent(hwnd, nm.hdr, LVN_ITEMCHANGING)) return false;
    Window* w = find(hwnd);
    if (!w) return false;
    // Other rows lose their selection (in single-selection lists) or their focus before this
    // item's new state is stored. Each of those rows gets its own changing and changed pair first.
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (w->style & LVS_SINGLESEL)) deselect_others(hwnd, i);
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) unfocus_others(hwnd, i);
    // The nested notifications may have removed this item or the whole list, so the state is
    // looked up again before writing.
    s = state(hwnd);
    if (!valid(s, i)) return false;
    s->items[static_cast<size_t>(i)].state = now;
    if (Window* ww = find(hwnd)) ww->invalid = true;
    // Sent after the item holds its new state, reusing the same old and new values that
    // LVN_ITEMCHANGING carried.
    notify_parent(hwnd, nm.hdr, LVN_ITEMCHANGED);
    return true;
}

// Widest text of this sub-item over all items, plus the cell margin; column 0 also leaves room for
// a small icon. For example, a widest text of 80 with a 16-pixel small icon gives 80 + 12 + 18 =
// 110. The column index is used directly as the sub-item index.
int content_width(HWND hwnd, ListState* s, int column) {
    int best = 0;
    for (auto& item : s->items) best = std::max(best, text_width(hwnd, text_of(item, column)));
    int extra = kCellMargin;
    if (column == 0 && s->small) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s->small, &cx, &cy);
        extra += cx + 2;
    }
    return best + extra;
}

// Report layout gives a row spanning the summed column widths, shifted left by hscroll. Its top is
// the header height plus (i - top) * 17; i = 5, top = 2 with a header gives 71 to 88. Other
// layouts use cells of icon size + 24. With 32-pixel icons and a client width of 300, each cell is
// 56 wide and 5 fit per row, so item 7 sits at column 2, row 1 - top.
RECT item_rect(HWND hwnd, ListState* s, int i) {
    Window* w = find(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (w && (w->style & LVS_TYPEMASK) == LVS_REPORT) {
        int total = 0;
        for (auto& c : s->columns) total += c.width;
        int top = ((w->style & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight) + (i - s->top) * kRowHeight;
        return RECT{-s->hscroll, top, total - s->hscroll, top + kRowHeight};
    }
    int cx = 32, cy = 32;
    if (s->normal) ImageList_GetIconSize(s->normal, &cx, &cy);
    int cell_w = cx + 24, cell_h = cy + 24;
    int per_row = std::max<int>(1, (client.right - client.left) / cell_w);
    int row = i / per_row - s->top, col = i % per_row;
    return RECT{col * cell_w, row * cell_h, col * cell_w + cell_w, row * cell_h + cell_h};
}

// Whole rows that fit below the header, at least 1. A client height of 200 with a header gives 180
// / 17 = 10.
int per_page(HWND hwnd, ListState* s) {
    RECT client{};
    GetClientRect(hwnd, &client);
    Window* w = find(hwnd);
    int head = w && (w->style & LVS_TYPEMASK) == LVS_REPORT && !(w->style & LVS_NOCOLUMNHEADER) ? kHeaderHeight : 0;
    return std::max(1, static_cast<int>((client.bottom - head) / kRowHeight));
}

// A scroll bar's arrow, page or thumb: pixels across, rows down, kept within the content.
void scroll_bar(HWND hwnd, ListState* s, bool across, UINT code, int pos) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (across) {
        int total = 0;
        for (auto& c : s->columns) total += c.width;
        int page = client.right - client.left;
        // Arrows move 8 pixels and page keys move one client width; any other code leaves the
        // position unchanged.
        int at = code == SB_LINEUP ? s->hscroll - 8 : code == SB_LINEDOWN ? s->hscroll + 8
               : code == SB_PAGEUP ? s->hscroll - page : code == SB_PAGEDOWN ? s->hscroll + page
               : code == SB_THUMBPOSITION || code == SB_THUMBTRACK ? pos : s->hscroll;
        // The limit is the content width minus the page. Columns totalling 500 in a client 300
        // wide allow hscroll from 0 to 200, and content narrower than the client pins it at 0.
        s->hscroll = std::clamp(at, 0, std::max(0, total - page));
    } else {
        int page = per_page(hwnd, s);
        int at = code == SB_LINEUP ? s->top - 1 : code == SB_LINEDOWN ? s->top + 1
               : code == SB_PAGEUP ? s->top - page : code == SB_PAGEDOWN ? s->top + page
               : code == SB_THUMBPOSITION || code == SB_THUMBTRACK ? pos : s->top;
        // top stays within 0 to n - page, so the last page is kept full. With 25 items and 10 rows
        // per page, top stops at 15.
        s->top = std::clamp(at, 0, std::max(0, static_cast<int>(s->items.size()) - page));
    }
    if (Window* w = find(hwnd)) w->invalid = true;
}

}  // namespace

int listview_column_count(HWND list) {
    ListState* s = state(list);
    return s ? static_cast<int>(s->columns.size()) : 0;
}

// Gives at least as many strings as there are columns (minimum 1) and as there are stored texts,
// padding with empties. With 3 columns and only a label, the result is {label, "", ""}.
std::vector<std::wstring> listview_row(HWND list, int index) {
    ListState* s = state(list);
    if (!valid(s, index)) return {};
    auto& item = s->items[static_cast<size_t>(index)];
    std::vector<std::wstring> out;
    size_t n = std::max(item.texts.size(), std::max<size_t>(s->columns.size(), 1));
    for (size_t c = 0; c < n; ++c) out.push_back(text_of(item, static_cast<int>(c)));
    return out;
}

std::vector<std::wstring> listview_headings(HWND list) {
    std::vector<std::wstring> out;
    if (ListState* s = state(list))
        for (auto& c : s->columns) out.push_back(c.text);
    return out;
}

namespace {

bool single_selection(HWND list) {
    Window* w = find(list);
    return w && (w->style & LVS_SINGLESEL);
}

// Selects the rows from the selection mark to index and no others, focusing index (Shift).
void select_range(HWND list, int index) {
    ListState* s = state(list);
    if (!s) return;
    // Without a valid mark, the range starts at index itself, so only that row ends up selected.
    int mark = valid(s, s->mark) ? s->mark : index;
    int lo = std::min(mark, index), hi = std::max(mark, index);
    // Rows outside the range are cleared first, then rows inside are selected. The state is
    // fetched again each pass because notifications may change the list.
    for (int j = 0;; ++j) {
        s = state(list);
        if (!s || j >= static_cast<int>(s->items.size())) break;
        if (j < lo || j > hi) change_state(list, j, 0, LVIS_SELECTED);
    }
    for (int j = lo; j <= hi; ++j) change_state(list, j, LVIS_SELECTED, LVIS_SELECTED);
    change_state(list, index, LVIS_FOCUSED, LVIS_FOCUSED);
    // The mark stays on the anchor rather than moving to index, so repeated Shift presses all
    // extend from the same row.
    if ((s = state(list)) != nullptr) s->mark = mark;
}

// Selects and focuses index alone, and makes it the selection mark (a plain click or key).
void select_alone(HWND list, int index) {
    // Other rows are cleared before this row is selected, so the parent never sees two rows
    // selected from a plain press.
    deselect_others(list, index);
    change_state(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (ListState* s = state(list)) s->mark = index;
}

// What a press on a row does with the keys held: Ctrl toggles the row, Shift selects from the
// selection mark, neither selects the row alone; a single-selection list takes every press alone.
void press_row(HWND list, int index, bool ctrl, bool shift) {
    // A single-selection list ignores Ctrl and Shift.
    if (single_selection(list)) ctrl = shift = false;
    if (shift) {
        select_range(list, index);
    } else if (ctrl) {
        ListState* s = state(list);
        bool selected = valid(s, index) && (s->items[static_cast<size_t>(index)].state & LVIS_SELECTED);
        // Ctrl flips only the selection bit and always focuses the row. On a selected row, the
        // value clears SELECTED while keeping FOCUSED in the mask.
        change_state(list, index, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if ((s = state(list)) != nullptr) s->mark = index;
    } else {
        select_alone(list, index);
    }
}

// The selection keys: the arrows, Home, End and the page keys move the focus (Shift selects from
// the mark, Ctrl moves the focus alone), Space selects the focused row (Ctrl+Space toggles it),
// Ctrl+A selects every row.
bool selection_key(HWND list, UINT vk) {
    ListState* s = state(list);
    if (!s || s->items.empty()) return false;
    int n = static_cast<int>(s->items.size());
    // GetKeyState is negative while the key is held down.
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    int focus = -1;
    // The first focused row, or -1 when no row has focus.
    for (int j = 0; j < n && focus < 0; ++j)
        if (s->items[static_cast<size_t>(j)].state & LVIS_FOCUSED) focus = j;
    if (vk == 'A' && ctrl) {
        // Ctrl+A is not handled in a single-selection list and goes on to DefWindowProcW.
        if (single_selection(list)) return false;
        for (int j = 0; j < n; ++j) change_state(list, j, LVIS_SELECTED, LVIS_SELECTED);
        return true;
    }
    if (vk == VK_SPACE) {
        if (focus < 0) return false;
        press_row(list, focus, ctrl, shift);
        return true;
    }
    int page = per_page(list, s);
    int to = vk == VK_UP ? focus - 1 : vk == VK_DOWN ? focus + 1 : vk == VK_HOME ? 0 : vk == VK_END ? n - 1
           : vk == VK_PRIOR ? focus - page : vk == VK_NEXT ? focus + page : -2;
    if (to == -2) return false;
    if (focus < 0 && vk != VK_HOME && vk != VK_END) to = 0;  // the first key reaches the first row
    // Page Down from row 8, with 10 rows per page and 12 rows in all, gives 18, which is clamped
    // to 11.
    to = std::clamp(to, 0, n - 1);
    // Ctrl alone moves the focus without changing the selection. Single-selection lists always
    // take the plain path.
    if (ctrl && !shift && !single_selection(list)) change_state(list, to, LVIS_FOCUSED, LVIS_FOCUSED);
    else if (shift && !single_selection(list)) select_range(list, to);
    else select_alone(list, to);
    // Scrolls only as far as needed to bring the new focus into view.
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(to), FALSE);
    return true;
}

}  // namespace

// Applies a press on row index with the given keys, then reports the click. Returns false only
// when the row does not exist.
bool listview_user_click(HWND list, int index, UINT code, bool ctrl, bool shift) {
    ListState* s = state(list);
    if (!valid(s, index)) return false;
    SetFocus(list);
    // A right press on a selected row only focuses it, so that a pop-up menu acts on the whole
    // selection; any other press selects as the keys held say. The release reports the click.
    bool keep = code == NM_RCLICK && !ctrl && !shift && (s->items[static_cast<size_t>(index)].state & LVIS_SELECTED);
    if (keep) change_state(list, index, LVIS_FOCUSED, LVIS_FOCUSED);
    else press_row(list, index, ctrl, shift);
    // If the selection notifications removed the row or the list, no click is reported, but the
    // press still counts as handled.
    if ((s = state(list)) == nullptr || !valid(s, index)) return true;
    NMITEMACTIVATE nm{};
    nm.iItem = index;
    nm.lParam = s->items[static_cast<size_t>(index)].data;
    if (ctrl) nm.uKeyFlags |= LVKF_CONTROL;
    if (shift) nm.uKeyFlags |= LVKF_SHIFT;
    // A double click first reports NM_CLICK, then NM_DBLCLK, then LVN_ITEMACTIVATE. Each later
    // message is sent only if the list still exists.
    notify_parent(list, nm.hdr, code == NM_RCLICK ? NM_RCLICK : NM_CLICK);
    if (code == NM_DBLCLK && find(list)) {
        notify_parent(list, nm.hdr, NM_DBLCLK);
        if (find(list)) notify_parent(list, nm.hdr, LVN_ITEMACTIVATE);
    }
    return true;
}

// n and index are taken once on entry. Handlers that send notifications fetch the state again,
// because it may change during them.
LRESULT listview_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    ListState* s = state(w);
    int n = static_cast<int>(s->items.size());
    // The cast through INT_PTR keeps -1 passed in wp as -1.
    int index = static_cast<int>(static_cast<INT_PTR>(wp));
    switch (msg) {
    case WM_CREATE:
        s->header = CreateWindowExW(0, L"SysHeader32", L"", WS_CHILD | WS_VISIBLE, 0, 0, w->rect.right - w->rect.left,
                                    kHeaderHeight, hwnd, nullptr, nullptr, nullptr);
        return 0;
    case LVM_GETITEMCOUNT: return n;
    case LVM_INSERTITEMW: {
        auto* it = reinterpret_cast<const LVITEMW*>(lp);
        // Only iSubItem 0 is accepted; anything else returns -1 without inserting.
        if (!it || it->iSubItem != 0) return -1;
        LvItem item;
        if (it->mask & LVIF_TEXT) set_text(item, 0, it->pszText);
        if (it->mask & LVIF_IMAGE) item.image = it->iImage;
        if (it->mask & LVIF_PARAM) item.data = it->lParam;
        if (it->mask & LVIF_INDENT) item.indent = it->iIndent;
        // The initial state is stored directly, so inserting a selected item sends no
        // LVN_ITEMCHANGING or LVN_ITEMCHANGED.
        if (it->mask & LVIF_STATE) item.state = it->state & it->stateMask;
        // iItem is clamped to the valid range; 100 with 5 items appends at 5.
        int at = std::clamp(it->iItem, 0, n);
        // Sorted lists ignore iItem and scan from the top for the first item that must follow the
        // new text, compared case-insensitively. Equal texts go after the existing ones. Ascending
        // {"a", "c"} with "b" inserts at 1.
        if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            bool down = (w->style & LVS_SORTDESCENDING) != 0;
            at = 0;
            while (at < n) {
                int c = vorn::mfc::collate_no_case(s->items[static_cast<size_t>(at)].texts[0], item.texts[0]);
                if (down ? c < 0 : c > 0) break;
                ++at;
            }
        }
        s->items.insert(s->items.begin() + at, std::move(item));
        // A mark at or after the insertion point moves down with its row.
        if (s->mark >= at) ++s->mark;
        w->invalid = true;
        NMLISTVIEW nm{};
        nm.iItem = at;
        notify_parent(hwnd, nm.hdr, LVN_INSERTITEM);
        return at;
    }
    case LVM_DELETEITEM: {
        if (!valid(s, index)) return FALSE;
        NMLISTVIEW nm{};
        nm.iItem = index;
        nm.lParam = s->items[static_cast<size_t>(index)].data;
        // Sent while the item still exists, carrying its data. The state and index are checked
        // again afterwards.
        notify_parent(hwnd, nm.hdr, LVN_DELETEITEM);
        if (!(s = state(hwnd)) || !valid(s, index)) return FALSE;
        s->items.erase(s->items.begin() + index);
        // Deleting the marked row clears the mark, and a mark below the deleted row moves up by
        // one.
        if (s->mark == index) s->mark = -1;
        else if (s->mark > index) --s->mark;
        if (Window* ww = find(hwnd)) ww->invalid = true;
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        // A nonzero answer suppresses the per-item LVN_DELETEITEM messages.
        bool quiet = notify_parent(hwnd, nm.hdr, LVN_DELETEALLITEMS) != 0;
        if (!(s = state(hwnd))) return FALSE;
        if (!quiet)
            for (int i = 0; i < static_cast<int>(s->items.size()); ++i) {
                NMLISTVIEW one{};
                one.iItem = i;
                one.lParam = s->items[static_cast<size_t>(i)].data;
                notify_parent(hwnd, one.hdr, LVN_DELETEITEM);
                if (!(s = state(hwnd))) return FALSE;
            }
        s->items.clear();
        s->mark = -1;
        // Scrolling returns to the first row; the horizontal offset is kept.
        s->top = 0;
        if (Window* ww = find(hwnd)) ww->invalid = true;
        return TRUE;
    }
    case LVM_SETITEMW: {
        auto* it = reinterpret_cast<const LVITEMW*>(lp);
        if (!it || !valid(s, it->iItem)) return FALSE;
        LvItem& item = s->items[static_cast<size_t>(it->iItem)];
        // Text may go to any sub-item, but image, data and indent are applied only when iSubItem
        // is 0.
        if (it->mask & LVIF_TEXT) set_text(item, it->iSubItem, it->pszText);
        if (it->iSubItem == 0) {
            if (it->mask & LVIF_IMAGE) item.image = it->iImage;
            if (it->mask & LVIF_PARAM) item.data = it->lParam;
            if (it->mask & LVIF_INDENT) item.indent = it->iIndent;
        }
        w->invalid = true;
        // The state goes last, through change_state, so notifications fire. A refusal returns
        // FALSE even though the other fields are already stored.
        if (it->mask & LVIF_STATE) return change_state(hwnd, it->iItem, it->state, it->stateMask) ? TRUE : FALSE;
        return TRUE;
    }
    case LVM_GETITEMW: {
        auto* it = reinterpret_cast<LVITEMW*>(lp);
        if (!it || !valid(s, it->iItem)) return FALSE;
        const LvItem& item = s->items[static_cast<size_t>(it->iItem)];
        // The copy is cut to cchTextMax - 1 characters plus a terminator; "Hello" with cchTextMax
        // 4 gives "Hel".
        if ((it->mask & LVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
            const std::wstring& t = text_of(item, it->iSubItem);
            size_t m = std::min<size_t>(t.size(), static_cast<size_t>(it->cchTextMax - 1));
            std::copy_n(t.begin(), m, it->pszText);
            it->pszText[m] = 0;
        }
        if (it->mask & LVIF_IMAGE) it->iImage = item.image;
        if (it->mask & LVIF_PARAM) it->lParam = item.data;
        if (it->mask & LVIF_STATE) it->state = item.state & it->stateMask;
        if (it->mask & LVIF_INDENT) it->iIndent = item.indent;
        return TRUE;
    }
    case LVM_SETITEMTEXTW: {
        auto* it = reinterpret_cast<const LVITEMW*>(lp);
        if (!it || !valid(s, index)) return FALSE;
        set_text(s->items[static_cast<size_t>(index)], it->iSubItem, it->pszText);
        w->invalid = true;
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        auto* it = reinterpret_cast<LVITEMW*>(lp);
        // The buffer is emptied before the row is checked, so an invalid row yields an empty
        // string. The result is the number of characters copied.
        if (!it || !it->pszText || it->cchTextMax <= 0) return 0;
        it->pszText[0] = 0;
        if (!valid(s, index)) return 0;
        const std::wstring& t = text_of(s->items[static_cast<size_t>(index)], it->iSubItem);
        size_t m = std::min<size_t>(t.size(), static_cast<size_t>(it->cchTextMax - 1));
        std::copy_n(t.begin(), m, it->pszText);
        it->pszText[m] = 0;
        return static_cast<LRESULT>(m);
    }
    case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEMW*>(lp);
        if (!it) return FALSE;
        // An index of -1 applies the change to every item and returns TRUE even if some items
        // refuse it.
        if (index == -1) {
            for (int i = 0; i < n; ++i) change_state(hwnd, i, it->state, it->stateMask);
            return TRUE;
        }
        return change_state(hwnd, index, it->state, it->stateMask) ? TRUE : FALSE;
    }
    // lp is the mask of state bits to return.
    case LVM_GETITEMSTATE: return valid(s, index) ? s->items[static_cast<size_t>(index)].state & static_cast<UINT>(lp) : 0;
    case LVM_GETNEXTITEM: {
        UINT want = 0;
        if (lp & LVNI_SELECTED) want |= LVIS_SELECTED;
        if (lp & LVNI_FOCUSED) want |= LVIS_FOCUSED;
        // The search starts after index, or at 0 for -1. Only the selected and focused flags
        // count; with neither, the very next row matches. Index 2 with LVNI_SELECTED returns the
        // first selected row from 3 on.
        for (int i = index < 0 ? 0 : index + 1; i < n; ++i)
            if ((s->items[static_cast<size_t>(i)].state & want) == want) return i;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->items.begin(), s->items.end(), [](const LvItem& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK: return s->mark;
    case LVM_SETSELECTIONMARK: {
        int old = s->mark;
        // lp is stored as given and the previous mark is returned.
        s->mark = static_cast<int>(lp);
        return old;
    }
    case LVM_INSERTCOLUMNW: {
        auto* c = reinterpret_cast<const LVCOLUMNW*>(lp);
        if (!c || index < 0) return -1;
        LvColumn col;
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
        // An index past the end appends; 9 with 2 columns inserts at 2.
        int at = std::min<int>(index, static_cast<int>(s->columns.size()));
        // Without LVCF_SUBITEM, the column reports its insertion position as its sub-item.
        col.sub_item = (c->mask & LVCF_SUBITEM) ? c->iSubItem : at;
        // The first column is always left-aligned, as in the real control.
        if (at == 0) col.fmt &= ~LVCFMT_JUSTIFYMASK;
        s->columns.insert(s->columns.begin() + at, col);
        w->invalid = true;
        return at;
    }
    case LVM_DELETECOLUMN:
        // Only the column is removed; the items keep their sub-item texts.
        if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
        s->columns.erase(s->columns.begin() + index);
        return TRUE;
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
        auto* c = reinterpret_cast<LVCOLUMNW*>(lp);
        if (!c || index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
        LvColumn& col = s->columns[static_cast<size_t>(index)];
        // Setting a column ignores LVCF_SUBITEM. The get path copies the title with the same
        // truncation as item text.
        if (msg == LVM_SETCOLUMNW) {
            if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
            if (c->mask & LVCF_FMT) col.fmt = c->fmt;
            if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
            return TRUE;
        }
        if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
            size_t m = std::min<size_t>(col.text.size(), static_cast<size_t>(c->cchTextMax - 1));
            std::copy_n(col.text.begin(), m, c->pszText);
            c->pszText[m] = 0;
        }
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_SUBITEM) c->iSubItem = col.sub_item;
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        if (index < 0 || index >= static_cast<int>(s->columns.size())) return 0;
        return s->columns[static_cast<size_t>(index)].width;
    case LVM_SETCOLUMNWIDTH: {
        if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
        int width = static_cast<int>(lp);
        // LVSCW_AUTOSIZE fits the contents only. LVSCW_AUTOSIZE_USEHEADER also fits the heading
        // text plus the margin.
        if (width == LVSCW_AUTOSIZE) width = content_width(hwnd, s, index);
        else if (width == LVSCW_AUTOSIZE_USEHEADER) {
            width = std::max(content_width(hwnd, s, index),
                             text_width(hwnd, s->columns[static_cast<size_t>(index)].text) + kCellMargin);
            // The last column is stretched to the list's right edge.
            if (index == static_cast<int>(s->columns.size()) - 1) {
                RECT client{};
                GetClientRect(hwnd, &client);
                int left = 0;
                for (int c = 0; c < index; ++c) left += s->columns[static_cast<size_t>(c)].width;
                // With a client 400 wide and earlier columns totalling 250, the last column
                // becomes at least 150.
                width = std::max(width, static_cast<int>(client.right) - left);
            }
        }
        s->columns[static_cast<size_t>(index)].width = std::max(0, width);
        w->invalid = true;
        return TRUE;
    }
    case LVM_GETSTRINGWIDTHW: return lp ? text_width(hwnd, reinterpret_cast<LPCWSTR>(lp)) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = s->ex_style;
        // A zero wp changes every bit, so lp replaces the whole extended style.
        DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
        s->ex_style = (s->ex_style & ~mask) | (static_cast<DWORD>(lp) & mask);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->ex_style;
    case LVM_SETIMAGELIST: {
        // Any value other than LVSIL_NORMAL or LVSIL_SMALL selects the state image slot. The
        // previous list is returned, not destroyed.
        HIMAGELIST* slot = wp == LVSIL_NORMAL ? &s->normal : wp == LVSIL_SMALL ? &s->small : &s->state_images;
        HIMAGELIST old = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lp);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wp == LVSIL_NORMAL ? s->normal : wp == LVSIL_SMALL ? s->small : s->state_images);
    case LVM_ENSUREVISIBLE: {
        if (!valid(s, index)) return FALSE;
        int page = per_page(hwnd, s);
        // Scrolls as little as possible. With top 0 and 10 rows per page, index 15 sets top to 6.
        if (index < s->top) s->top = index;
        else if (index >= s->top + page) s->top = index - page + 1;
        return TRUE;
    }
    case LVM_SCROLL: {
        // wp is a horizontal pixel offset. lp is a vertical pixel offset turned into whole rows by
        // integer division, so 40 scrolls 2 rows and 10 scrolls none.
        s->hscroll = std::max(0, s->hscroll + static_cast<int>(static_cast<INT_PTR>(wp)));
        s->top = std::clamp(s->top + static_cast<int>(lp) / kRowHeight, 0, std::max(0, n - 1));
        return TRUE;
    }
    case WM_HSCROLL:
    // The thumb position is read from the high word as a signed short.
    case WM_VSCROLL: scroll_bar(hwnd, s, msg == WM_HSCROLL, LOWORD(wp), static_cast<short>(HIWORD(wp))); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        // Keys that selection_key does not handle go to DefWindowProcW.
        if (selection_key(hwnd, static_cast<UINT>(wp))) return 0;
        return DefWindowProcW(hwnd, msg, wp, lp);
    case LVM_GETTOPINDEX: return s->top;
    case LVM_GETCOUNTPERPAGE: return per_page(hwnd, s);
    case LVM_FINDITEMW: {
        auto* f = reinterpret_cast<const LVFINDINFOW*>(lp);
        if (!f || n == 0) return -1;
        // The search starts after index. Without LVFI_WRAP it stops at the last row; with it, all
        // n rows are checked cyclically, ending at index itself. With n = 5 and index 3, the order
        // is 4, 0, 1, 2, 3 with wrap and only 4 without.
        int first = index < 0 ? 0 : index + 1;
        int count = (f->flags & LVFI_WRAP) ? n : n - std::min(first, n);
        for (int k = 0; k < count; ++k) {
            int i = (first + k) % n;
            const LvItem& item = s->items[static_cast<size_t>(i)];
            if (f->flags & LVFI_PARAM) {
                if (item.data == f->lParam) return i;
                continue;
            }
            // A string search needs LVFI_STRING or LVFI_PARTIAL and a text, otherwise every row is
            // skipped. LVFI_PARTIAL takes precedence and matches a case-insensitive prefix of the
            // label.
            if (!(f->flags & (LVFI_STRING | LVFI_PARTIAL)) || !f->psz) continue;
            std::wstring_view want(f->psz);
            std::wstring_view have(item.texts[0]);
            if (f->flags & LVFI_PARTIAL) {
                if (have.size() >= want.size() && vorn::mfc::compare_no_case(have.substr(0, want.size()), want) == 0) return i;
            } else if (vorn::mfc::compare_no_case(have, want) == 0) {
                return i;
            }
        }
        return -1;
    }
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r || !valid(s, index)) return FALSE;
        *r = item_rect(hwnd, s, index);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r || !valid(s, index)) return FALSE;
        RECT row = item_rect(hwnd, s, index);
        // The sub-item index arrives in the rectangle's top field. Sub-item 0 spans the whole row,
        // and a list without columns accepts only sub-item 0.
        int sub = r->top, left = row.left;
        if (sub < 0 || sub >= static_cast<int>(std::max<size_t>(s->columns.size(), 1))) return FALSE;
        for (int c = 0; c < sub; ++c) left += s->columns[static_cast<size_t>(c)].width;
        int width = s->columns.empty() ? row.right - row.left : s->columns[static_cast<size_t>(sub)].width;
        *r = RECT{left, row.top, sub == 0 ? row.right : left + width, row.bottom};
        return TRUE;
    }
    // Redraws are not tracked per row; the whole list is marked invalid, and LVM_ARRANGE does
    // nothing.
    case LVM_REDRAWITEMS: w->invalid = true; return TRUE;
    case LVM_ARRANGE: return TRUE;
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lp);
        if (!compare) return FALSE;
        LPARAM data = static_cast<LPARAM>(wp);
        // Items are ordered by the caller's comparer applied to their data; the stable sort keeps
        // equal items in their existing order.
        std::stable_sort(s->items.begin(), s->items.end(),
                         [&](const LvItem& a, const LvItem& b) { return compare(a.data, b.data, data) < 0; });
        w->invalid = true;
        return TRUE;
    }
    // Focus changes reach the parent as NM_SETFOCUS and NM_KILLFOCUS.
    case WM_SETFOCUS: {
        NMHDR hdr{};
        notify_parent(hwnd, hdr, NM_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: {
        NMHDR hdr{};
        notify_parent(hwnd, hdr, NM_KILLFOCUS);
        return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace vorn::mfc::detail
