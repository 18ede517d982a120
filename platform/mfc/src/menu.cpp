// Menus and pop-up menus; TrackPopupMenu asks the active dialog driver which item is chosen.
#include <mfc/menu.h>

#include <mfc/driver.h>
#include <mfc/resources.h>
#include <mfc/wnd.h>
#include <win/module.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// A command (id) or a submenu (popup non-null). The flags hold the MF_ bits without MF_BYPOSITION
// and MF_POPUP; GetMenuState adds MF_POPUP back for submenus.
struct Item {
    UINT id = 0;
    std::wstring text;
    UINT flags = 0;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<Item> items;
    bool popup = false;
};

// The menu registry. menus owns each menu's items under its handle, and temporary owns the CMenu
// wrappers handed out by FromHandle.
struct Menus {
    std::map<HMENU, std::unique_ptr<Menu>> menus;
    std::map<HMENU, std::unique_ptr<CMenu>> temporary;
    // The source of handle values, advanced by 4 for each new menu so that no value repeats.
    // Handles are only map keys and are never dereferenced.
    ULONG_PTR next = 0x40000;
};

Menus& menus() {
    // Allocated once and never deleted, so the registry can be used at any point after first use.
    static auto* m = new Menus;
    return *m;
}

Menu* menu_of(HMENU h) {
    auto it = menus().menus.find(h);
    return it == menus().menus.end() ? nullptr : it->second.get();
}

HMENU create(bool popup) {
    auto& m = menus();
    auto h = reinterpret_cast<HMENU>(m.next);
    m.next += 4;
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    m.menus.emplace(h, std::move(menu));
    return h;
}

// The item addressed by id (searching submenus) or by position.
Item* locate(HMENU h, UINT item, UINT flags) {
    Menu* m = menu_of(h);
    if (!m) return nullptr;
    // By position addresses only the top level of h. By id searches depth-first through submenus
    // in order, and the first match wins; submenu and separator items never match an id.
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (auto& i : m->items) {
        if (!i.popup && !(i.flags & MF_SEPARATOR) && i.id == item) return &i;
        if (i.popup)
            if (Item* inner = locate(i.popup, item, flags)) return inner;
    }
    return nullptr;
}

HMENU build(const std::span<const vorn::mfc::res::MenuItem>& items, bool popup) {
    HMENU h = create(popup);
    for (auto& it : items) {
        // Each submenu is built first, and its handle is passed as the id with MF_POPUP.
        if (!it.popup.empty()) AppendMenuW(h, MF_POPUP | it.flags, reinterpret_cast<UINT_PTR>(build(it.popup, true)), it.text);
        else AppendMenuW(h, it.flags, it.id, it.text);
    }
    return h;
}

// Flattens every command that is not a separator, grayed or disabled, from the menu and all its
// submenus, depth-first, into the request. Commands left out cannot be chosen, because
// TrackPopupMenu drops ids not in the list.
void collect(HMENU h, vorn::mfc::PopupMenuRequest& request) {
    Menu* m = menu_of(h);
    if (!m) return;
    for (auto& i : m->items) {
        if (i.popup) collect(i.popup, request);
        else if (!(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) request.items.emplace_back(i.id, CString(i.text));
    }
}

}  // namespace

extern "C" {

HMENU CreateMenu() { return create(false); }
HMENU CreatePopupMenu() { return create(true); }

BOOL DestroyMenu(HMENU h) {
    Menu* m = menu_of(h);
    if (!m) return FALSE;
    // Submenu handles are gathered before the erase frees this menu's items; each submenu is then
    // destroyed recursively.
    std::vector<HMENU> subs;
    for (auto& i : m->items)
        if (i.popup) subs.push_back(i.popup);
    menus().menus.erase(h);
    for (HMENU s : subs) DestroyMenu(s);
    return TRUE;
}

BOOL IsMenu(HMENU h) { return menu_of(h) ? TRUE : FALSE; }

BOOL InsertMenuW(HMENU h, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    Menu* m = menu_of(h);
    if (!m) return FALSE;
    Item item;
    // The popup handle travels in id. Text is kept only for a real string that is not an integer
    // resource value and only for non-separators.
    item.flags = flags & ~static_cast<UINT>(MF_BYPOSITION | MF_POPUP);
    if (flags & MF_POPUP) item.popup = reinterpret_cast<HMENU>(id);
    else item.id = static_cast<UINT>(id);
    if (text && !(flags & MF_SEPARATOR) && !IS_INTRESOURCE(text)) item.text = text;
    size_t at = m->items.size();
    // -1 appends. By command, the item goes before the last item with that id; an unknown id
    // appends.
    if (position != static_cast<UINT>(-1)) {
        if (flags & MF_BYPOSITION) at = std::min<size_t>(position, m->items.size());
        else
            for (size_t k = 0; k < m->items.size(); ++k)
                if (m->items[k].id == position) at = k;
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return TRUE;
}

BOOL AppendMenuW(HMENU h, UINT flags, UINT_PTR id, LPCWSTR text) {
    return InsertMenuW(h, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

// Removes the first matching top-level item but leaves its submenu registered, unlike DeleteMenu,
// which destroys it.
BOOL RemoveMenu(HMENU h, UINT position, UINT flags) {
    Menu* m = menu_of(h);
    if (!m) return FALSE;
    for (size_t k = 0; k < m->items.size(); ++k)
        if ((flags & MF_BYPOSITION) ? k == position : m->items[k].id == position) {
            m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(k));
            return TRUE;
        }
    return FALSE;
}

BOOL DeleteMenu(HMENU h, UINT position, UINT flags) {
    Menu* m = menu_of(h);
    if (!m) return FALSE;
    for (size_t k = 0; k < m->items.size(); ++k)
        if ((flags & MF_BYPOSITION) ? k == position : m->items[k].id == position) {
            HMENU sub = m->items[k].popup;
            m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(k));
            if (sub) DestroyMenu(sub);
            return TRUE;
        }
    return FALSE;
}

UINT EnableMenuItem(HMENU h, UINT item, UINT flags) {
    Item* i = locate(h, item, flags);
    if (!i) return static_cast<UINT>(-1);
    // The previous grayed and disabled bits are returned, or -1 when the item is not found.
    UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT flags) {
    Item* i = locate(h, item, flags);
    if (!i) return static_cast<DWORD>(-1);
    // Only MF_CHECKED is replaced; the previous check bit is returned.
    DWORD old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
    return old;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
    Item* i = locate(h, item, flags);
    if (!i) return static_cast<UINT>(-1);
    return i->flags | (i->popup ? MF_POPUP : 0);
}

HMENU GetSubMenu(HMENU h, int position) {
    Menu* m = menu_of(h);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
    return m->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU h) {
    Menu* m = menu_of(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int position) {
    Menu* m = menu_of(h);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    const Item& i = m->items[static_cast<size_t>(position)];
    // Submenu items have no id, so they report -1.
    return i.popup ? static_cast<UINT>(-1) : i.id;
}

int GetMenuStringW(HMENU h, UINT item, LPWSTR buffer, int size, UINT flags) {
    Item* i = locate(h, item, flags);
    if (!i) return 0;
    int n = static_cast<int>(i->text.size());
    // Without a buffer, the full length is returned. Otherwise the text is cut to size - 1; "Open"
    // with size 3 gives "Op" and returns 2.
    if (!buffer || size <= 0) return n;
    n = std::min(n, size - 1);
    std::copy_n(i->text.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    // A null instance means the process's own module. A missing resource sets the last error and
    // returns null.
    const vorn::mfc::res::Menu* m = vorn::mfc::find_menu_resource(instance ? instance : GetModuleHandleW(nullptr), name);
    if (!m) {
        SetLastError(1814);
        return nullptr;
    }
    return build(m->items, false);
}

// There is no menu window. The enabled commands are collected and the active dialog driver picks
// one; with no driver, or an id outside the list, the choice is 0. TPM_RETURNCMD returns the
// chosen id instead of posting it.
BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!menu_of(h)) return FALSE;
    vorn::mfc::PopupMenuRequest request;
    request.owner = owner;
    collect(h, request);
    SetCursorPos(x, y);
    UINT chosen = 0;
    if (vorn::mfc::DialogDriver* d = vorn::mfc::active_driver()) chosen = d->popup_menu(request);
    bool known = false;
    for (auto& [id, text] : request.items) known |= id == chosen;
    if (!known) chosen = 0;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // The chosen command reaches the owner as a menu command once the menu has closed.
    if (chosen && !(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen ? TRUE : FALSE;
}

}  // extern "C"

// A CMenu still holding a handle destroys that menu; call Detach first to keep it.
CMenu::~CMenu() { DestroyMenu(); }

HMENU CMenu::GetSafeHmenu() const {
    const CMenu* self = this;
    asm("" : "+r"(self));
    return self ? self->m_hMenu : nullptr;
}

// One wrapper per handle, owned by the registry; repeated calls return the same object, so callers
// must not delete it.
CMenu* CMenu::FromHandle(HMENU h) {
    if (!h) return nullptr;
    auto& slot = menus().temporary[h];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = h;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU h) {
    // Fails for a null handle or when this wrapper already holds one.
    if (!h || m_hMenu) return FALSE;
    m_hMenu = h;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEW(id)); }
BOOL CMenu::LoadMenu(LPCWSTR name) { return Attach(::LoadMenuW(AfxFindResourceHandle(name, RT_MENU), name)); }

// The direct submenus are gathered before the menu is destroyed, since GetSubMenu cannot see them
// afterwards. Wrappers that FromHandle made for them, and for the menu itself, then have their
// handles cleared.
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    HMENU h = Detach();
    auto& temps = menus().temporary;
    // Wrappers of the destroyed menu and of its submenus lose their handles.
    std::vector<HMENU> subs;
    for (int i = 0; i < ::GetMenuItemCount(h); ++i)
        if (HMENU s = ::GetSubMenu(h, i)) subs.push_back(s);
    BOOL ok = ::DestroyMenu(h);
    for (HMENU s : subs)
        if (auto it = temps.find(s); it != temps.end()) it->second->m_hMenu = nullptr;
    if (auto it = temps.find(h); it != temps.end() && it->second.get() != this) it->second->m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR text) { return ::AppendMenuW(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    return ::InsertMenuW(m_hMenu, position, flags, id, text);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT flags) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, flags)); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // A first call gets the length, then the buffer is sized for it plus a terminator; "Save"
    // gives n = 4 and a buffer of 5.
    int n = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
    ::GetMenuStringW(m_hMenu, item, text.GetBufferSetLength(n), n + 1, flags);
    text.ReleaseBuffer(n);
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, vorn::mfc::hwnd_of(owner), rect);
}
