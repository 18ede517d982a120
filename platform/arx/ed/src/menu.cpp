// Menu groups read from menu files, and the menu bar that acedMenuCmd changes.
#include <arx/ed/menu.h>

#include "prompt_core.h"

#include <win/text.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>

namespace vorn::ed {
namespace {

struct MenuGroup {
    std::wstring name;
    std::vector<PopMenu> pops;
};

std::vector<MenuGroup> g_groups;
std::vector<PopMenu> g_bar;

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

void print_items(std::wstring& out, const std::vector<MenuItem>& items, int depth) {
    for (auto& i : items) {
        out.append(depth * 2, L' ');
        if (i.label.empty() && i.items.empty()) out += L"--";
        else out += i.label;
        if (!i.macro.empty()) out += L"  [" + i.macro + L"]";
        out += L"\n";
        print_items(out, i.items, depth + 1);
    }
}

}  // namespace

bool load_menu_group(const std::string& path, std::wstring& error) {
    // No network and no entities from outside: a menu file is plain local content.
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        error = L"cannot read the menu file " + vorn::win::from_utf8(path);
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root || !named(root, "MenuGroup") || attr(root, "name").empty()) {
        xmlFreeDoc(doc);
        error = L"no menu group in " + vorn::win::from_utf8(path);
        return false;
    }
    MenuGroup group;
    group.name = attr(root, "name");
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
    std::wstring n = g->name;
    g_bar.erase(std::remove_if(g_bar.begin(), g_bar.end(), [&](const PopMenu& p) { return detail::same_text(p.group, n); }),
                g_bar.end());
    g_groups.erase(g_groups.begin() + (g - g_groups.data()));
    return true;
}

std::vector<std::wstring> loaded_menu_groups() {
    std::vector<std::wstring> names;
    for (auto& g : g_groups) names.push_back(g.name);
    return names;
}

const std::vector<PopMenu>& menu_bar() { return g_bar; }

void set_menu_bar(std::vector<PopMenu> bar) { g_bar = std::move(bar); }

std::wstring menu_bar_text() {
    std::wstring out;
    for (auto& p : g_bar) {
        out += p.label + L"\n";
        print_items(out, p.items, 1);
    }
    return out;
}

}  // namespace vorn::ed

bool acedIsMenuGroupLoaded(const ACHAR* pszGroupName) {
    return pszGroupName && vorn::ed::find_group(pszGroupName) != nullptr;
}

int acedMenuCmd(const ACHAR* str) {
    using namespace vorn::ed;
    if (!str) return RTERROR;
    std::wstring s = detail::trim(str);
    if (s.size() < 4 || (s[0] != L'P' && s[0] != L'p')) return RTERROR;
    std::size_t eq = s.find(L'=');
    long index;
    if (eq == std::wstring::npos || !detail::parse_integer(std::wstring_view(s).substr(1, eq - 1), index) || index < 0)
        return RTERROR;
    std::wstring action = s.substr(eq + 1);
    if (action == L"-") {
        if (index >= static_cast<long>(g_bar.size())) return RTERROR;
        g_bar.erase(g_bar.begin() + index);
        return RTNORM;
    }
    if (action.size() < 2 || action[0] != L'+') return RTERROR;
    std::wstring ref = action.substr(1);
    std::size_t dot = ref.find(L'.');
    if (dot == std::wstring::npos) return RTERROR;
    MenuGroup* g = find_group(std::wstring_view(ref).substr(0, dot));
    if (!g) return RTERROR;
    std::wstring alias = ref.substr(dot + 1);
    auto pop = std::find_if(g->pops.begin(), g->pops.end(), [&](const PopMenu& p) { return detail::same_text(p.alias, alias); });
    if (pop == g->pops.end()) return RTERROR;
    std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(index), g_bar.size());
    g_bar.insert(g_bar.begin() + at, *pop);
    return RTNORM;
}
