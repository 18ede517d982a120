// The tree view: items with texts, data and images, sorting, expanding, and a selection that
// notifies whether the user or the program moves it.
#include "controls_internal.h"
#include "window_internal.h"

#include <mfc/text.h>

#include <algorithm>
#include <map>

namespace vorn::mfc::detail {
namespace {

// One tree item. parent is null for top-level items and otherwise the handle of another item;
// children keeps display order, which insertion and sorting rearrange.
struct Node {
    HTREEITEM parent = nullptr;  // null for items at the root
    std::vector<HTREEITEM> children;
    std::wstring text;
    LPARAM data = 0;
    int image = 0;
    int selected_image = 0;
    // TVIS_ bits of the item. TVIS_SELECTED is set only by select(); insertion and TVM_SETITEMW
    // mask it out, so it marks only the item held in TreeState::selected.
    UINT state = 0;
    // The cChildren value the caller stored; TVM_GETITEMW reports it only while the item has no
    // real children.
    int has_children = 0;
};

// Per-window tree data, created on first use by state(). nodes owns the item records, while roots
// and each Node::children hold handles in display order; an item's handle sits in its parent's
// list, or in roots at the top level.
struct TreeState : ControlState {
    std::map<HTREEITEM, Node> nodes;
    std::vector<HTREEITEM> roots;
    // The caret item or null; select() keeps this and the TVIS_SELECTED bits in step.
    HTREEITEM selected = nullptr;
    HTREEITEM first_visible = nullptr;
    HIMAGELIST normal = nullptr;
    HIMAGELIST state_images = nullptr;
    // Source of item handles: each insert takes the current value and increments it, so handles
    // are not reused while the window lives.
    ULONG_PTR next = 0x100;
};

// Returns the tree data of a window record, creating it the first time; null when the handle names
// no window. The cast assumes the record belongs to a tree window.
TreeState* state(HWND h) {
    Window* w = find(h);
    if (!w) return nullptr;
    if (!w->state) w->state = std::make_unique<TreeState>();
    return static_cast<TreeState*>(w->state.get());
}

// Null for null, TVI_ROOT, deleted and unknown handles, which the callers use to reject stale
// handles.
Node* node(TreeState* s, HTREEITEM h) {
    auto it = s->nodes.find(h);
    return it == s->nodes.end() ? nullptr : &it->second;
}

// Both null and TVI_ROOT stand for the invisible root above the top-level items.
bool is_root(HTREEITEM h) { return !h || h == TVI_ROOT; }

// Returns the list that holds parent's children; an unknown parent yields a shared empty list, so
// the callers that insert or sort check the parent first.
std::vector<HTREEITEM>& siblings(TreeState* s, HTREEITEM parent) {
    static std::vector<HTREEITEM> none;
    if (is_root(parent)) return s->roots;
    Node* p = node(s, parent);
    return p ? p->children : none;
}

// The item must exist: its node is dereferenced without a check.
std::vector<HTREEITEM>& siblings_of(TreeState* s, HTREEITEM item) { return siblings(s, node(s, item)->parent); }

// Walks from item up the parent chain; an item counts as inside itself, so deleting the selected
// item itself also moves the selection.
bool contains(TreeState* s, HTREEITEM ancestor, HTREEITEM item) {
    for (HTREEITEM h = item; h; h = node(s, h) ? node(s, h)->parent : nullptr)
        if (h == ancestor) return true;
    return false;
}

// Fills a notification's item part; for a null or unknown handle only hItem is set and mask stays
// zero, which is how an empty old or new selection is reported.
void fill_item(TreeState* s, HTREEITEM h, TVITEMW& out) {
    out = TVITEMW{};
    out.hItem = h;
    if (Node* n = node(s, h)) {
        out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        out.state = n->state;
        out.stateMask = 0xffff;
        out.lParam = n->data;
        out.iImage = n->image;
        out.iSelectedImage = n->selected_image;
    }
}

// Moves the selection with TVN_SELCHANGING and TVN_SELCHANGED; false when the parent refuses.
bool select(HWND hwnd, HTREEITEM item, UINT action) {
    TreeState* s = state(hwnd);
    if (!s || (item && !node(s, item))) return false;
    // Reselecting the current item sends no notifications and succeeds.
    if (item == s->selected) return true;
    NMTREEVIEWW nm{};
    nm.action = action;
    fill_item(s, s->selected, nm.itemOld);
    fill_item(s, item, nm.itemNew);
    // A nonzero reply to TVN_SELCHANGING vetoes the change and leaves the selection untouched.
    if (notify_parent(hwnd, nm.hdr, TVN_SELCHANGINGW)) return false;
    // The parent's handler may have destroyed the window or deleted items, so the state and the
    // target are looked up again.
    if (!(s = state(hwnd))) return false;
    if (Node* old = node(s, s->selected)) old->state &= ~TVIS_SELECTED;
    s->selected = item && node(s, item) ? item : nullptr;
    if (Node* n = node(s, s->selected)) {
        n->state |= TVIS_SELECTED;
        // Every ancestor of the new selection is expanded so that it lies in the visible order.
        for (HTREEITEM p = n->parent; p; p = node(s, p)->parent) node(s, p)->state |= TVIS_EXPANDED;
    }
    if (Window* w = find(hwnd)) w->invalid = true;
    // itemNew is refilled so TVN_SELCHANGED reports the item with TVIS_SELECTED already set.
    fill_item(s, s->selected, nm.itemNew);
    notify_parent(hwnd, nm.hdr, TVN_SELCHANGEDW);
    return true;
}

// Deletes children before their parent, sending TVN_DELETEITEM for each item; the child list is
// copied because each recursive call erases from it.
void erase_subtree(HWND hwnd, HTREEITEM h) {
    TreeState* s = state(hwnd);
    Node* n = s ? node(s, h) : nullptr;
    if (!n) return;
    std::vector<HTREEITEM> kids = n->children;
    for (HTREEITEM c : kids) erase_subtree(hwnd, c);
    // A handler of an earlier deletion may have destroyed the window or deleted this item already.
    if (!(s = state(hwnd)) || !(n = node(s, h))) return;
    NMTREEVIEWW nm{};
    fill_item(s, h, nm.itemOld);
    notify_parent(hwnd, nm.hdr, TVN_DELETEITEMW);
    if (!(s = state(hwnd))) return;
    // The handle is unlinked from its sibling list before its record is dropped, so no list keeps
    // a handle without a record.
    if (Node* still = node(s, h)) std::erase(siblings(s, still->parent), h);
    s->nodes.erase(h);
}

// Returns TRUE whenever the item existed, even if the window goes away during the notifications.
BOOL delete_item(HWND hwnd, HTREEITEM h) {
    TreeState* s = state(hwnd);
    if (!s || !node(s, h)) return FALSE;
    if (s->selected && contains(s, h, s->selected)) {
        // The selection moves away from what is deleted: next sibling, previous sibling, parent.
        auto& sib = siblings_of(s, h);
        auto it = std::find(sib.begin(), sib.end(), h);
        // Example: siblings A, B, C with the selection in B's subtree: deleting B selects C;
        // deleting C selects B; an only child hands the selection to its parent, or to null at the
        // top level.
        HTREEITEM next = it + 1 != sib.end() ? *(it + 1) : it != sib.begin() ? *(it - 1) : node(s, h)->parent;
        select(hwnd, next, TVC_UNKNOWN);
        // select() may have run handlers that deleted the item or destroyed the window; either way
        // nothing is left to do.
        if (!(s = state(hwnd)) || !node(s, h)) return TRUE;
        if (s->selected && contains(s, h, s->selected)) {
            // The parent refused: the selection goes without asking.
            s->selected = nullptr;
        }
    }
    erase_subtree(hwnd, h);
    // first_visible is cleared when it named a deleted item.
    if ((s = state(hwnd)) && s->first_visible && !node(s, s->first_visible)) s->first_visible = nullptr;
    return TRUE;
}

// Appends items in screen order: each item, then its children only while it has TVIS_EXPANDED;
// collapsed subtrees are skipped whatever their own state.
void visible_order(TreeState* s, const std::vector<HTREEITEM>& level, std::vector<HTREEITEM>& out) {
    for (HTREEITEM h : level) {
        out.push_back(h);
        Node* n = node(s, h);
        if (n->state & TVIS_EXPANDED) visible_order(s, n->children, out);
    }
}

// Sorts one sibling list and, with recurse, each child list beneath it. stable_sort keeps items
// that compare equal in their current order.
void sort_level(TreeState* s, HTREEITEM parent, bool recurse, const TVSORTCB* cb) {
    auto& level = siblings(s, parent);
    if (cb && cb->lpfnCompare) {
        std::stable_sort(level.begin(), level.end(), [&](HTREEITEM a, HTREEITEM b) {
            // With a callback, items are ordered by their lParam data through lpfnCompare; a
            // negative result puts a before b.
            return cb->lpfnCompare(node(s, a)->data, node(s, b)->data, cb->lParam) < 0;
        });
    } else {
        std::stable_sort(level.begin(), level.end(), [&](HTREEITEM a, HTREEITEM b) {
            // Without one, texts are compared case-insensitively through collate_no_case.
            return vorn::mfc::collate_no_case(node(s, a)->text, node(s, b)->text) < 0;
        });
    }
    if (recurse)
        for (HTREEITEM h : level) sort_level(s, h, true, cb);
}

// Produces transcript lines in screen order with their depth; the selected item's text gets a "* "
// prefix.
void lines(TreeState* s, const std::vector<HTREEITEM>& level, int depth, std::vector<std::pair<int, std::wstring>>& out) {
    for (HTREEITEM h : level) {
        Node* n = node(s, h);
        out.emplace_back(depth, (h == s->selected ? L"* " : L"") + n->text);
        if (n->state & TVIS_EXPANDED) lines(s, n->children, depth + 1, out);
    }
}

}  // namespace

// Follows path from the roots, one text per level, matching whole texts exactly; among siblings
// with equal texts the first in order wins. Null when any part is missing or path is empty.
HTREEITEM treeview_find_path(HWND tree, const std::vector<std::wstring>& path) {
    TreeState* s = state(tree);
    if (!s || path.empty()) return nullptr;
    const std::vector<HTREEITEM>* level = &s->roots;
    HTREEITEM found = nullptr;
    for (const auto& part : path) {
        found = nullptr;
        for (HTREEITEM h : *level)
            if (node(s, h)->text == part) {
                found = h;
                break;
            }
        if (!found) return nullptr;
        level = &node(s, found)->children;
    }
    return found;
}

std::vector<std::pair<int, std::wstring>> treeview_lines(HWND tree) {
    std::vector<std::pair<int, std::wstring>> out;
    if (TreeState* s = state(tree)) lines(s, s->roots, 0, out);
    return out;
}

// Acts as a user click on an item: focus moves to the tree first, so its focus notifications
// precede NM_CLICK. Returns false only when the tree or item is unknown.
bool treeview_user_select(HWND tree, HTREEITEM item) {
    TreeState* s = state(tree);
    if (!s || !node(s, item)) return false;
    SetFocus(tree);
    // A click: NM_CLICK first, then the selection moves unless the parent handled the click.
    NMHDR hdr{};
    // A nonzero NM_CLICK reply means the parent handled the click, and the selection stays where
    // it is.
    if (notify_parent(tree, hdr, NM_CLICK)) return true;
    select(tree, item, TVC_BYMOUSE);
    return true;
}

LRESULT treeview_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TreeState* s = state(hwnd);
    if (!s) return 0;
    // Most item messages pass the item handle in lp.
    auto item_arg = reinterpret_cast<HTREEITEM>(lp);
    switch (msg) {
    case TVM_INSERTITEMW: {
        auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lp);
        if (!ins) return 0;
        // Both null and TVI_ROOT insert at the top level; an unknown parent makes the insert fail
        // with a null handle.
        HTREEITEM parent = is_root(ins->hParent) ? nullptr : ins->hParent;
        if (parent && !node(s, parent)) return 0;
        Node n;
        n.parent = parent;
        const TVITEMW& it = ins->item;
        // Callback texts are not stored, so such an item keeps an empty text.
        if ((it.mask & TVIF_TEXT) && it.pszText && it.pszText != LPSTR_TEXTCALLBACKW) n.text = it.pszText;
        if (it.mask & TVIF_PARAM) n.data = it.lParam;
        if (it.mask & TVIF_IMAGE) n.image = it.iImage;
        if (it.mask & TVIF_SELECTEDIMAGE) n.selected_image = it.iSelectedImage;
        // Only bits present in both state and stateMask are kept, minus TVIS_SELECTED, so a new
        // item never starts selected.
        if (it.mask & TVIF_STATE) n.state = it.state & it.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
        if (it.mask & TVIF_CHILDREN) n.has_children = it.cChildren;
        auto h = reinterpret_cast<HTREEITEM>(s->next++);
        auto& level = siblings(s, parent);
        auto at = level.end();
        if (ins->hInsertAfter == TVI_FIRST) at = level.begin();
        else if (ins->hInsertAfter == TVI_SORT) {
            // Inserts before the first sibling whose text collates after the new one, so equal
            // texts go after existing ones. Example: siblings "apple", "Pear"; inserting "banana"
            // lands between them.
            at = std::find_if(level.begin(), level.end(),
                              [&](HTREEITEM o) { return vorn::mfc::collate_no_case(node(s, o)->text, n.text) > 0; });
        } else if (ins->hInsertAfter != TVI_LAST && ins->hInsertAfter) {
            auto after = std::find(level.begin(), level.end(), ins->hInsertAfter);
            // An hInsertAfter that names no sibling appends, as TVI_LAST and null do.
            at = after == level.end() ? level.end() : after + 1;
        }
        level.insert(at, h);
        s->nodes.emplace(h, std::move(n));
        if (Window* w = find(hwnd)) w->invalid = true;
        return reinterpret_cast<LRESULT>(h);
    }
    case TVM_DELETEITEM: {
        if (is_root(item_arg)) {
            for (;;) {
                TreeState* t = state(hwnd);
                if (!t || t->roots.empty()) break;
                HTREEITEM first = t->roots.front();
                delete_item(hwnd, first);
                // The loop ends when the front root survives its deletion, so the same item is not
                // retried forever.
                if ((t = state(hwnd)) && !t->roots.empty() && t->roots.front() == first) break;  // refused
            }
            return TRUE;
        }
        return delete_item(hwnd, item_arg);
    }
    case TVM_GETNEXTITEM: {
        Node* n = node(s, item_arg);
        switch (wp) {
        case TVGN_ROOT:
        case TVGN_FIRSTVISIBLE: return reinterpret_cast<LRESULT>(s->roots.empty() ? nullptr : s->roots.front());
        case TVGN_CARET: return reinterpret_cast<LRESULT>(s->selected);
        case TVGN_CHILD: {
            auto& kids = is_root(item_arg) ? s->roots : n ? n->children : s->roots;
            if (!is_root(item_arg) && !n) return 0;
            return reinterpret_cast<LRESULT>(kids.empty() ? nullptr : kids.front());
        }
        // Top-level items report a null parent.
        case TVGN_PARENT: return n ? reinterpret_cast<LRESULT>(n->parent) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!n) return 0;
            auto& sib = siblings(s, n->parent);
            auto it = std::find(sib.begin(), sib.end(), item_arg);
            if (wp == TVGN_NEXT) return it + 1 != sib.end() ? reinterpret_cast<LRESULT>(*(it + 1)) : 0;
            return it != sib.begin() ? reinterpret_cast<LRESULT>(*(it - 1)) : 0;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            std::vector<HTREEITEM> order;
            // The visible order is rebuilt on each call, so the cost grows with the number of
            // visible items.
            visible_order(s, s->roots, order);
            auto it = std::find(order.begin(), order.end(), item_arg);
            // An unknown item, or one inside a collapsed branch, yields null.
            if (it == order.end()) return 0;
            if (wp == TVGN_NEXTVISIBLE) return it + 1 != order.end() ? reinterpret_cast<LRESULT>(*(it + 1)) : 0;
            return it != order.begin() ? reinterpret_cast<LRESULT>(*(it - 1)) : 0;
        }
        default: return 0;
        }
    }
    case TVM_SELECTITEM:
        // TVGN_CARET goes through select(), so the parent may refuse, and the reply is FALSE then.
        if (wp == TVGN_CARET) return select(hwnd, item_arg, TVC_UNKNOWN) ? TRUE : FALSE;
        if (wp == TVGN_FIRSTVISIBLE) {
            s->first_visible = item_arg;
            return TRUE;
        }
        return TRUE;
    case TVM_EXPAND: {
        Node* n = node(s, item_arg);
        if (!n) return FALSE;
        // The low two bits carry TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; any value not expanding,
        // zero included, collapses.
        UINT code = static_cast<UINT>(wp) & 3;
        bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !(n->state & TVIS_EXPANDED));
        // TVIS_EXPANDEDONCE stays once set, since collapsing clears only TVIS_EXPANDED.
        if (open) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        else n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
        if (Window* w = find(hwnd)) w->invalid = true;
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Node* n = node(s, item_arg);
        if (!n) return FALSE;
        // Only ancestors are expanded; the item's own state and first_visible are left as they
        // are.
        for (HTREEITEM p = n->parent; p; p = node(s, p)->parent) node(s, p)->state |= TVIS_EXPANDED;
        return TRUE;
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
        auto* it = reinterpret_cast<TVITEMW*>(lp);
        Node* n = it ? node(s, it->hItem) : nullptr;
        if (!n) return FALSE;
        if (msg == TVM_SETITEMW) {
            if ((it->mask & TVIF_TEXT) && it->pszText) n->text = it->pszText;
            if (it->mask & TVIF_PARAM) n->data = it->lParam;
            if (it->mask & TVIF_IMAGE) n->image = it->iImage;
            if (it->mask & TVIF_SELECTEDIMAGE) n->selected_image = it->iSelectedImage;
            if (it->mask & TVIF_STATE) {
                // TVIS_SELECTED is masked out, so the selection cannot change through
                // TVM_SETITEMW.
                UINT mask = it->stateMask & ~static_cast<UINT>(TVIS_SELECTED);
                n->state = (n->state & ~mask) | (it->state & mask);
            }
            if (it->mask & TVIF_CHILDREN) n->has_children = it->cChildren;
            if (Window* w = find(hwnd)) w->invalid = true;
            return TRUE;
        }
        if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
            // The copy is cut to cchTextMax - 1 characters and always terminated: "Folder" with
            // cchTextMax 4 comes back as "Fol".
            size_t m = std::min<size_t>(n->text.size(), static_cast<size_t>(it->cchTextMax - 1));
            std::copy_n(n->text.begin(), m, it->pszText);
            it->pszText[m] = 0;
        }
        if (it->mask & TVIF_PARAM) it->lParam = n->data;
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selected_image;
        if (it->mask & TVIF_STATE) it->state = n->state & it->stateMask;
        // An item with real children reports 1; a childless one reports its stored cChildren.
        if (it->mask & TVIF_CHILDREN) it->cChildren = n->children.empty() ? n->has_children : 1;
        return TRUE;
    }
    // Counts every item, collapsed ones included.
    case TVM_GETCOUNT: return static_cast<LRESULT>(s->nodes.size());
    case TVM_SORTCHILDREN:
        if (!is_root(item_arg) && !node(s, item_arg)) return FALSE;
        // A nonzero wp sorts the whole subtree below the item.
        sort_level(s, is_root(item_arg) ? nullptr : item_arg, wp != 0, nullptr);
        return TRUE;
    case TVM_SORTCHILDRENCB: {
        auto* cb = reinterpret_cast<const TVSORTCB*>(lp);
        if (!cb || (!is_root(cb->hParent) && !node(s, cb->hParent))) return FALSE;
        sort_level(s, is_root(cb->hParent) ? nullptr : cb->hParent, wp != 0, cb);
        return TRUE;
    }
    case TVM_SETIMAGELIST: {
        HIMAGELIST* slot = wp == TVSIL_STATE ? &s->state_images : &s->normal;
        HIMAGELIST old = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lp);
        // The previous list for the chosen slot is returned to the caller.
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wp == TVSIL_STATE ? s->state_images : s->normal);
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r) return FALSE;
        // On input the RECT's first bytes hold the item handle, as TVM_GETITEMRECT callers pass
        // it; the result overwrites it.
        HTREEITEM h = *reinterpret_cast<HTREEITEM*>(r);
        std::vector<HTREEITEM> order;
        visible_order(s, s->roots, order);
        auto it = std::find(order.begin(), order.end(), h);
        if (it == order.end()) return FALSE;
        int row = static_cast<int>(it - order.begin());
        int depth = 0;
        for (HTREEITEM p = node(s, h)->parent; p; p = node(s, p)->parent) ++depth;
        RECT client{};
        GetClientRect(hwnd, &client);
        // Rows are 16 pixels high and each level indents 19. Example: with wp nonzero, an item on
        // the third visible row at depth 1 gets left 38, top 32, bottom 48, and its right edge at
        // the text's end plus 4; with wp zero the row spans the whole client width.
        int left = wp ? 19 * (depth + 1) : 0;
        *r = RECT{left, row * 16, wp ? left + text_width(hwnd, node(s, h)->text) + 4 : client.right, row * 16 + 16};
        return TRUE;
    }
    case TVM_GETVISIBLECOUNT: {
        RECT client{};
        GetClientRect(hwnd, &client);
        // Counts whole rows only: a client 100 pixels high holds 6.
        return client.bottom / 16;
    }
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
