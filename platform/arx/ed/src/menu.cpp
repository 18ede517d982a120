// Menu groups read from menu files, and the main window's menu bar that acedMenuCmd changes.
#include <arx/ed/menu.h>

#include "prompt_core.h"

#include <mfc/app.h>
#include <mfc/menu.h>
#include <win/file.h>
#include <win/label.h>
#include <win/text.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <map>

namespace vorn::ed {
namespace {

// Loads menu groups from XML files and places their pull-down menus on the main window's menu bar.
// load_menu_group reads a MenuGroup root with a name, and PopMenu children with an alias, a label,
// and nested Item, Separator and PopMenu elements. acedMenuCmd "Pn=+group.alias" builds a Win32
// popup from the stored items and inserts it at position n. It gives each item a fresh command id
// whose macro goes into g_macros, and notes in g_placed which group the popup came from. "Pn=-"
// and unload_menu_group take popups off the bar and drop their macros, and menu_bar_text prints
// the bar with those macros.
struct MenuGroup {
    std::wstring name;
    std::vector<PopMenu> pops;
};

// Groups are kept in load order.
std::vector<MenuGroup> g_groups;
// The pull-down menus of groups in the menu bar, and the macros of their items by command id.
std::map<HMENU, std::wstring> g_placed;
std::map<UINT, std::wstring> g_macros;
// Command ids start at 40000 and only ever increase, so ids are never reused after forget.
UINT g_next_command = 40000;

// A missing attribute gives an empty string. The libxml copy is freed after conversion.
std::wstring attr(xmlNode* node, const char* name) {
    xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!v) return {};
    std::wstring s = vorn::win::from_utf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

bool named(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Unknown elements and text nodes are skipped. A separator is stored as an empty item, and an Item
// with no label will also be shown as a separator.
std::vector<MenuItem> read_items(xmlNode* parent) {
    std::vector<MenuItem> items;
    for (xmlNode* n = parent->children; n; n = n->next) {
        if (named(n, "Item")) items.push_back({attr(n, "label"), attr(n, "macro"), {}});
        else if (named(n, "Separator")) items.push_back({});
        else if (named(n, "PopMenu")) items.push_back({attr(n, "label"), {}, read_items(n)});
    }
    return items;
}

MenuGroup* find_group(std::wstring_view name) {
    for (auto& g : g_groups)
        if (detail::same_text(g.name, name)) return &g;
    return nullptr;
}

HMENU main_menu_bar() {
    CWnd* main = AfxGetMainWnd();
    return main ? ::GetMenu(main->GetSafeHwnd()) : nullptr;
}

// The order of checks matters: an item with children becomes a submenu, an empty label becomes a
// separator, and anything else becomes a command with a new id. Building the same pop twice
// therefore gives two sets of ids.
HMENU build_popup(const std::vector<MenuItem>& items) {
    HMENU popup = ::CreatePopupMenu();
    for (const auto& i : items) {
        if (!i.items.empty()) {
            ::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(build_popup(i.items)), i.label.c_str());
        } else if (i.label.empty()) {
            ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        } else {
            UINT id = g_next_command++;
            g_macros[id] = i.macro;
            ::AppendMenuW(popup, MF_STRING, id, i.label.c_str());
        }
    }
    return popup;
}

// Drops the macros of a pull-down menu that leaves the bar.
void forget(HMENU popup) {
    for (int k = 0; k < ::GetMenuItemCount(popup); ++k) {
        if (HMENU sub = ::GetSubMenu(popup, k)) forget(sub);
        else g_macros.erase(::GetMenuItemID(popup, k));
    }
    g_placed.erase(popup);
}

void remove_from_bar(HMENU bar, int position) {
    // forget runs before DeleteMenu, because DeleteMenu destroys the submenu handle that forget
    // walks.
    if (HMENU popup = ::GetSubMenu(bar, position)) forget(popup);
    ::DeleteMenu(bar, static_cast<UINT>(position), MF_BYPOSITION);
}

// An item's text as the bar shows it: "&" marks the access key, "&&" is an ampersand.
std::wstring text_of(HMENU menu, int position) {
    // Text longer than 1023 characters is cut.
    wchar_t text[1024] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(position), text, 1024, MF_BYPOSITION);
    return vorn::win::shown_label(text);
}

// Each level is indented two spaces, and separators print as "--". A command prints its macro in
// brackets after the label when it has one, for example "Open  [^C^C_open]".
void print_items(std::wstring& out, HMENU menu, int depth) {
    for (int k = 0; k < ::GetMenuItemCount(menu); ++k) {
        out.append(depth * 2, L' ');
        HMENU sub = ::GetSubMenu(menu, k);
        if (!sub && (::GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION) & MF_SEPARATOR)) {
            out += L"--\n";
            continue;
        }
        out += text_of(menu, k);
        if (!sub)
            if (auto m = g_macros.find(::GetMenuItemID(menu, k)); m != g_macros.end() && !m->second.empty())
                out += L"  [" + m->second + L"]";
        out += L"\n";
        if (sub) print_items(out, sub, depth + 1);
    }
}

}  // namespace

bool load_menu_group(const std::string& path, std::wstring& error) {
    // No network and no entities from outside: a menu file is plain local content.
    std::string bytes;
    xmlDoc* doc = !vorn::win::read_regular_file(path, bytes)
                      ? nullptr
                      : xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        error = L"cannot read the menu file " + vorn::win::from_utf8(path);
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    // The root must be a MenuGroup element with a non-empty name.
    if (!root || !named(root, "MenuGroup") || attr(root, "name").empty()) {
        xmlFreeDoc(doc);
        error = L"no menu group in " + vorn::win::from_utf8(path);
        return false;
    }
    MenuGroup group;
    group.name = attr(root, "name");
    // A second group with a same_text name is refused rather than merged.
    if (find_group(group.name)) {
        xmlFreeDoc(doc);
        error = L"the menu group " + group.name + L" is loaded already";
        return false;
    }
    for (xmlNode* n = root->children; n; n = n->next)
        if (named(n, "PopMenu")) group.pops.push_back({group.name, attr(n, "alias"), attr(n, "label"), read_items(n)});
    xmlFreeDoc(doc);
    g_groups.push_back(std::move(group));
    return true;
}

bool unload_menu_group(const std::wstring& name) {
    MenuGroup* g = find_group(name);
    if (!g) return false;
    if (HMENU bar = main_menu_bar())
        for (int k = ::GetMenuItemCount(bar) - 1; k >= 0; --k) {
            auto placed = g_placed.find(::GetSubMenu(bar, k));
            if (placed != g_placed.end() && detail::same_text(placed->second, g->name)) remove_from_bar(bar, k);
        }
    // The index is derived from the pointer that find_group returned.
    g_groups.erase(g_groups.begin() + (g - g_groups.data()));
    return true;
}

std::vector<std::wstring> loaded_menu_groups() {
    std::vector<std::wstring> names;
    for (auto& g : g_groups) names.push_back(g.name);
    return names;
}

std::wstring menu_bar_text() {
    std::wstring out;
    HMENU bar = main_menu_bar();
    if (!bar) return out;
    for (int k = 0; k < ::GetMenuItemCount(bar); ++k) {
        out += text_of(bar, k) + L"\n";
        if (HMENU sub = ::GetSubMenu(bar, k)) print_items(out, sub, 1);
    }
    return out;
}

}  // namespace vorn::ed

// A null name gives false.
bool acedIsMenuGroupLoaded(const ACHAR* pszGroupName) {
    return pszGroupName && vorn::ed::find_group(pszGroupName) != nullptr;
}

// For example, "P3=+ACAD.POP1" inserts the ACAD group's POP1 pop at position 3, and "P3=-" removes
// whatever is at position 3.
int acedMenuCmd(const ACHAR* str) {
    using namespace vorn::ed;
    if (!str) return RTERROR;
    std::wstring s = detail::trim(str);
    // "P0=-" is the shortest valid command, at four characters.
    if (s.size() < 4 || (s[0] != L'P' && s[0] != L'p')) return RTERROR;
    std::size_t eq = s.find(L'=');
    long index;
    // The index is the text between the P and the '='.
    if (eq == std::wstring::npos || !detail::parse_integer(std::wstring_view(s).substr(1, eq - 1), index) || index < 0)
        return RTERROR;
    HMENU bar = main_menu_bar();
    if (!bar) return RTERROR;
    int count = ::GetMenuItemCount(bar);
    std::wstring action = s.substr(eq + 1);
    if (action == L"-") {
        // Removal needs an existing position; there is no clamping here.
        if (index >= count) return RTERROR;
        remove_from_bar(bar, static_cast<int>(index));
        return RTNORM;
    }
    if (action.size() < 2 || action[0] != L'+') return RTERROR;
    std::wstring ref = action.substr(1);
    // The group name ends at the first dot, so an alias may itself contain dots.
    std::size_t dot = ref.find(L'.');
    if (dot == std::wstring::npos) return RTERROR;
    MenuGroup* g = find_group(std::wstring_view(ref).substr(0, dot));
    if (!g) return RTERROR;
    std::wstring alias = ref.substr(dot + 1);
    auto pop = std::find_if(g->pops.begin(), g->pops.end(), [&](const PopMenu& p) { return detail::same_text(p.alias, alias); });
    if (pop == g->pops.end()) return RTERROR;
    HMENU popup = build_popup(pop->items);
    // An index past the end appends instead: with 5 menus, index 9 inserts at 5.
    UINT at = static_cast<UINT>(std::min<long>(index, count));
    ::InsertMenuW(bar, at, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), pop->label.c_str());
    g_placed[popup] = g->name;
    return RTNORM;
}
