// The host's menu bar and the menu groups loaded into it.
//
// A menu file here is an XML text (the real host packs its menu files; this host reads the plain form):
//   <MenuGroup name="Vorn">
//     <PopMenu alias="pop1" label="&Vorn">
//       <Item label="Katalog..." macro="^C^C_vcatalog"/> <Separator/> <PopMenu label="..."> ... </PopMenu>
//     </PopMenu>
//   </MenuGroup>
// A loaded group's pull-down menus reach the menu bar only through acedMenuCmd ("Pn=+group.alias").
#pragma once

#include <arx/ed/ads.h>

#include <string>
#include <vector>

// True when a menu group of the name (ignoring case) is loaded.
VORN_API bool acedIsMenuGroupLoaded(const ACHAR* pszGroupName);
// "Pn=+group.alias" inserts the group's pull-down menu at index n of the menu bar (from 0; past the
// end it goes last); "Pn=-" takes the menu at index n away. RTNORM, or RTERROR for anything else.
VORN_API int acedMenuCmd(const ACHAR* str);

namespace vorn::ed {

struct MenuItem {
    std::wstring label;  // empty for a separator
    std::wstring macro;
    std::vector<MenuItem> items;  // a submenu
};

struct PopMenu {
    std::wstring group;  // empty for the host's own menus
    std::wstring alias;
    std::wstring label;
    std::vector<MenuItem> items;
};

// Loads the menu file (a native path); false with the reason when it cannot be read or a group of
// that name is loaded already.
VORN_API bool load_menu_group(const std::string& path, std::wstring& error);
VORN_API bool unload_menu_group(const std::wstring& name);
VORN_API std::vector<std::wstring> loaded_menu_groups();

VORN_API const std::vector<PopMenu>& menu_bar();
// The host's own bar at start-up (its labels only).
VORN_API void set_menu_bar(std::vector<PopMenu> bar);
// The bar as text, one menu a line with its items indented below it.
VORN_API std::wstring menu_bar_text();

}  // namespace vorn::ed
