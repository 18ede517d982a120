// The combo box and the extended combo box: items, sorting by the Czech collation, searches and
// the notifications of a user's choice.
#include "window_internal.h"
#include "controls_internal.h"

#include <mfc/text.h>

#include <algorithm>

namespace vorn::mfc::detail {
namespace {

// One entry of the list; image, selected_image and indent stay -1, -1 and 0 unless
// CBEM_INSERTITEMW or CBEM_SETITEMW supplies them, and data holds what CB_SETITEMDATA or
// CBEIF_LPARAM stored.
struct ComboItem {
    std::wstring text;
    LPARAM data = 0;
    int image = -1;
    int selected_image = -1;
    int indent = 0;
};

// Per-window state kept in Window::state; sel is -1 when nothing is chosen, limit 0 means typed
// text is never cut, and dropped_width 0 makes CB_GETDROPPEDWIDTH report the window's own width.
struct ComboState : ControlState {
    std::vector<ComboItem> items;
    int sel = -1;
    int limit = 0;
    bool dropped = false;
    int dropped_width = 0;
    int item_height = 15;
    HIMAGELIST images = nullptr;
};

// Creates the state on first use, so every message and helper can assume it exists; the cast
// assumes any state already attached to w is a ComboState.
ComboState* state(Window* w) {
    if (!w->state) w->state = std::make_unique<ComboState>();
    return static_cast<ComboState*>(w->state.get());
}

// The low two style bits pick the kind of combo box; every kind except the drop-down list has an
// edit field that keeps its own typed text.
bool has_edit(Window* w) { return (w->style & 3) != CBS_DROPDOWNLIST; }

// An empty prefix matches every text, and a prefix longer than the text never does.
bool starts_with_no_case(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.size() > text.size()) return false;
    return vorn::mfc::compare_no_case(std::wstring_view(text).substr(0, prefix.size()), prefix) == 0;
}

// Searches once round the whole list, beginning after start and wrapping: with five items and
// start 3 the order is 4, 0, 1, 2, 3, while start -1 or any out-of-range start begins at 0.
// Returns CB_ERR for an empty list or no match.
int find_item(ComboState* s, int start, const std::wstring& text, bool exact) {
    int n = static_cast<int>(s->items.size());
    if (n == 0) return CB_ERR;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::wstring& t = s->items[static_cast<size_t>(i)].text;
        if (exact ? vorn::mfc::compare_no_case(t, text) == 0 : starts_with_no_case(t, text)) return i;
    }
    return CB_ERR;
}

// Index -1 clears the selection; the text is emptied only for a drop-down list, since an edit
// field keeps what was typed. The window is marked for repaint either way.
void set_selection(Window* w, ComboState* s, int index) {
    s->sel = index;
    if (index >= 0) w->text = s->items[static_cast<size_t>(index)].text;
    else if (!has_edit(w)) w->text.clear();
    w->invalid = true;
}

// An out-of-range index appends. A selection at or after the insertion point moves down by one so
// it keeps naming the same item: with sel 2, inserting at 2 makes sel 3.
int insert(Window* w, ComboState* s, int index, ComboItem item) {
    int n = static_cast<int>(s->items.size());
    if (index < 0 || index > n) index = n;
    s->items.insert(s->items.begin() + index, std::move(item));
    if (s->sel >= index) ++s->sel;
    return index;
}

// Shared window procedure of both kinds; extended turns off CBS_SORT ordering and turns on the
// CBEM_ messages, which otherwise answer with failure values.
LRESULT combo_common(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool extended) {
    Window* w = find(hwnd);
    if (!w) return 0;
    ComboState* s = state(w);
    int n = static_cast<int>(s->items.size());
    // wp is read as a signed index so that -1 stays -1 rather than a huge unsigned value.
    int index = static_cast<int>(static_cast<INT_PTR>(wp));
    // A null lp yields an empty string.
    auto text_arg = [lp] { return lp ? std::wstring(reinterpret_cast<LPCWSTR>(lp)) : std::wstring(); };
    switch (msg) {
    case CB_ADDSTRING: {
        ComboItem item{text_arg()};
        int at = n;
        // Sorted insertion walks past every item that collates at or before the new text, so equal
        // texts keep their order of addition: adding "b" to a, b, b, c lands at index 3.
        if (!extended && (w->style & CBS_SORT)) {
            at = 0;
            while (at < n && vorn::mfc::collate_no_case(s->items[static_cast<size_t>(at)].text, item.text) <= 0) ++at;
        }
        return insert(w, s, at, std::move(item));
    }
    case CB_INSERTSTRING: return insert(w, s, index, ComboItem{text_arg()});
    case CB_DELETESTRING:
        if (index < 0 || index >= n) return CB_ERR;
        s->items.erase(s->items.begin() + index);
        // Deleting the chosen item clears the selection; deleting an earlier one shifts it up so
        // it names the same item.
        if (s->sel == index) set_selection(w, s, -1);
        else if (s->sel > index) --s->sel;
        // Reports the number of items left.
        return n - 1;
    case CB_RESETCONTENT:
        s->items.clear();
        set_selection(w, s, -1);
        // set_selection leaves an edit field's text alone, so it is cleared here as well.
        if (has_edit(w)) w->text.clear();
        return CB_OKAY;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return s->sel;
    case CB_SETCURSEL:
        // Any out-of-range index, -1 included, removes the selection and reports CB_ERR.
        if (index < 0 || index >= n) {
            set_selection(w, s, -1);
            return CB_ERR;
        }
        set_selection(w, s, index);
        return index;
    case CB_GETLBTEXT: {
        // lp comes with no size, so it must hold the text plus a terminator; CB_GETLBTEXTLEN gives
        // the length to allocate.
        if (index < 0 || index >= n || !lp) return CB_ERR;
        const std::wstring& t = s->items[static_cast<size_t>(index)].text;
        std::copy(t.begin(), t.end(), reinterpret_cast<LPWSTR>(lp));
        reinterpret_cast<LPWSTR>(lp)[t.size()] = 0;
        return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN:
        if (index < 0 || index >= n) return CB_ERR;
        return static_cast<LRESULT>(s->items[static_cast<size_t>(index)].text.size());
    case CB_FINDSTRING: return find_item(s, index, text_arg(), false);
    case CB_FINDSTRINGEXACT: return find_item(s, index, text_arg(), true);
    // A prefix search; on a miss the selection stays as it was.
    case CB_SELECTSTRING: {
        int found = find_item(s, index, text_arg(), false);
        if (found != CB_ERR) set_selection(w, s, found);
        return found;
    }
    case CB_GETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        return s->items[static_cast<size_t>(index)].data;
    case CB_SETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        s->items[static_cast<size_t>(index)].data = lp;
        return CB_OKAY;
    // The limit comes from wp and is applied only by combo_user_type.
    case CB_LIMITTEXT: s->limit = index; return TRUE;
    case CB_SETDROPPEDWIDTH: s->dropped_width = index; return index;
    case CB_GETDROPPEDWIDTH: return s->dropped_width ? s->dropped_width : w->rect.right - w->rect.left;
    // The height comes from lp; wp is not read.
    case CB_SETITEMHEIGHT: s->item_height = static_cast<int>(lp); return 0;
    case CB_GETITEMHEIGHT: return s->item_height;
    case CB_SHOWDROPDOWN:
        // Notifies only when the dropped state actually changes, so repeated requests send no
        // extra CBN_DROPDOWN or CBN_CLOSEUP.
        if ((wp != 0) != s->dropped) {
            s->dropped = wp != 0;
            notify_parent_command(hwnd, s->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
    case CB_SETEDITSEL:
    // No edit selection is kept; a box with an edit field just answers 0.
    case CB_GETEDITSEL: return has_edit(w) ? 0 : CB_ERR;
    case WM_SETTEXT:
        // Only an edit field takes text this way; the selection is not changed to match.
        if (!has_edit(w)) return CB_ERR;
        w->text = text_arg();
        return TRUE;
    case WM_KILLFOCUS:
        // Closing first makes CBN_CLOSEUP reach the parent before CBN_KILLFOCUS.
        if (s->dropped) SendMessageW(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
        notify_parent_command(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_SETFOCUS: notify_parent_command(hwnd, CBN_SETFOCUS); return 0;
    case CBEM_INSERTITEMW: {
        auto* item = reinterpret_cast<const COMBOBOXEXITEMW*>(lp);
        if (!extended || !item) return -1;
        ComboItem ci;
        // A callback placeholder or missing text leaves the item with empty text.
        if ((item->mask & CBEIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKW) ci.text = item->pszText;
        if (item->mask & CBEIF_IMAGE) ci.image = item->iImage;
        if (item->mask & CBEIF_SELECTEDIMAGE) ci.selected_image = item->iSelectedImage;
        if (item->mask & CBEIF_INDENT) ci.indent = item->iIndent;
        if (item->mask & CBEIF_LPARAM) ci.data = item->lParam;
        // insert appends when iItem is out of range and returns the index actually used.
        return insert(w, s, static_cast<int>(item->iItem), std::move(ci));
    }
    case CBEM_SETITEMW:
    case CBEM_GETITEMW: {
        auto* item = reinterpret_cast<COMBOBOXEXITEMW*>(lp);
        if (!extended || !item) return FALSE;
        // An iItem of -1 names the current selection.
        int i = item->iItem == -1 ? s->sel : static_cast<int>(item->iItem);
        if (i < 0 || i >= n) return FALSE;
        ComboItem& ci = s->items[static_cast<size_t>(i)];
        if (msg == CBEM_SETITEMW) {
            if ((item->mask & CBEIF_TEXT) && item->pszText) ci.text = item->pszText;
            if (item->mask & CBEIF_IMAGE) ci.image = item->iImage;
            if (item->mask & CBEIF_SELECTEDIMAGE) ci.selected_image = item->iSelectedImage;
            if (item->mask & CBEIF_LPARAM) ci.data = item->lParam;
            // Keeps the displayed text in step when the selected item changes; indent is not
            // updated by this message.
            if (i == s->sel) w->text = ci.text;
            return TRUE;
        }
        // Copies at most cchTextMax - 1 characters and terminates: with cchTextMax 4 and text
        // "hello" the buffer gets "hel".
        if ((item->mask & CBEIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            size_t m = std::min<size_t>(ci.text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::copy_n(ci.text.begin(), m, item->pszText);
            item->pszText[m] = 0;
        }
        if (item->mask & CBEIF_IMAGE) item->iImage = ci.image;
        if (item->mask & CBEIF_SELECTEDIMAGE) item->iSelectedImage = ci.selected_image;
        if (item->mask & CBEIF_LPARAM) item->lParam = ci.data;
        return TRUE;
    }
    case CBEM_SETIMAGELIST: {
        if (!extended) return 0;
        // Returns the previous list; the state only stores handles and destroys neither.
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lp);
        return reinterpret_cast<LRESULT>(old);
    }
    case CBEM_GETIMAGELIST: return extended ? reinterpret_cast<LRESULT>(s->images) : 0;
    // The same window serves as its own inner combo control.
    case CBEM_GETCOMBOCONTROL: return extended ? reinterpret_cast<LRESULT>(hwnd) : 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

// The plain combo box: CBS_SORT is honoured and CBEM_ messages fail.
LRESULT combo_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return combo_common(hwnd, msg, wp, lp, false); }
// The extended combo box: items keep insertion order and the CBEM_ messages work.
LRESULT combo_ex_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return combo_common(hwnd, msg, wp, lp, true); }

std::vector<std::wstring> combo_items(HWND hwnd) {
    std::vector<std::wstring> out;
    // Returns an empty vector when state_of finds no ComboState.
    if (auto* s = state_of<ComboState>(hwnd))
        for (auto& i : s->items) out.push_back(i.text);
    return out;
}

int combo_image(HWND hwnd, int index) {
    auto* s = state_of<ComboState>(hwnd);
    // -1 covers an item without an image as well as a missing state or bad index.
    if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return -1;
    return s->items[static_cast<size_t>(index)].image;
}

HIMAGELIST combo_image_list(HWND hwnd) {
    auto* s = state_of<ComboState>(hwnd);
    return s ? s->images : nullptr;
}

// Replays a mouse choice: focus, list opened, selection moved, CBN_SELCHANGE only when the index
// differs, CBN_SELENDOK, list closed. An out-of-range index returns false with nothing sent.
bool combo_user_select(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return false;
    ComboState* s = state(w);
    if (index < 0 || index >= static_cast<int>(s->items.size())) return false;
    // A choice with the mouse: the list drops down, the selection moves, the list closes.
    SetFocus(hwnd);
    SendMessageW(hwnd, CB_SHOWDROPDOWN, TRUE, 0);
    // A parent's handler may destroy the box, so the window is looked up again after each message
    // and the state pointer refreshed; once it is gone the call still reports true.
    if ((w = find(hwnd)) == nullptr) return true;
    s = state(w);
    bool changed = s->sel != index;
    set_selection(w, s, index);
    if (changed) notify_parent_command(hwnd, CBN_SELCHANGE);
    if (find(hwnd)) notify_parent_command(hwnd, CBN_SELENDOK);
    if (find(hwnd)) SendMessageW(hwnd, CB_SHOWDROPDOWN, FALSE, 0);
    return true;
}

// Replays typing into the edit field; a drop-down list is refused with a message in error.
bool combo_user_type(HWND hwnd, const std::wstring& text, std::string& error) {
    Window* w = find(hwnd);
    if (!w) return false;
    if (!has_edit(w)) {
        error = "the combo box takes no typing (drop-down list); use select";
        return false;
    }
    ComboState* s = state(w);
    SetFocus(hwnd);
    if ((w = find(hwnd)) == nullptr) return true;
    s = state(w);
    std::wstring t = text;
    // Cuts to the limit when one is set: limit 3 turns "abcdef" into "abc".
    if (s->limit > 0 && static_cast<int>(t.size()) > s->limit) t.resize(static_cast<size_t>(s->limit));
    w->text = t;
    int exact = find_item(s, -1, t, true);
    // sel is set directly to the exact match or CB_ERR, so the typed text is not replaced and no
    // CBN_SELCHANGE is sent; only CBN_EDITUPDATE then CBN_EDITCHANGE follow.
    s->sel = exact;
    notify_parent_command(hwnd, CBN_EDITUPDATE);
    if (find(hwnd)) notify_parent_command(hwnd, CBN_EDITCHANGE);
    return true;
}

}  // namespace vorn::mfc::detail
