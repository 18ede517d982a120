// The menu groups loaded into the host, and the menu bar of the host's main window.
//
// A menu file here is an XML text (the real host packs its menu files; this host reads the plain form):
//   <MenuGroup name="Vorn">
//     <PopMenu alias="pop1" label="&Vorn">
//       <Item label="Katalog..." macro="^C^C_vcatalog"/> <Separator/> <PopMenu label="..."> ... </PopMenu>
//     </PopMenu>
//   </MenuGroup>
// A loaded group's pull-down menus reach the menu bar only through acedMenuCmd ("Pn=+group.alias").
// The menu bar is the main window's (AfxGetMainWnd, its GetMenu): without one there is nothing to
// insert into.
#pragma once

#include <arx/ed/ads.h>

#include <string>
#include <vector>

// True when a menu group of the name (ignoring case) is loaded.
VORN_API bool acedIsMenuGroupLoaded(const ACHAR* pszGroupName);
// "Pn=+group.alias" inserts the group's pull-down menu at index n of the menu bar (from 0; past the
// end it goes last); "Pn=-" takes the menu at index n away. RTNORM, or RTERROR for anything else
// (a host without a menu bar among it).
VORN_API int acedMenuCmd(const ACHAR* str);

namespace vorn::ed {

struct MenuItem {
    std::wstring label;  // empty for a separator
    std::wstring macro;
    std::vector<MenuItem> items;  // a submenu
};

struct PopMenu {
    std::wstring group;  // the menu group it belongs to
    std::wstring alias;
    std::wstring label;
    std::vector<MenuItem> items;
};

// Loads the menu file (a native path); false with the reason when it cannot be read or a group of
// that name is loaded already.
VORN_API bool load_menu_group(const std::string& path, std::wstring& error);
VORN_API bool unload_menu_group(const std::wstring& name);
VORN_API std::vector<std::wstring> loaded_menu_groups();

// The main window's menu bar as text, one menu a line with its items indented below it (an item
// of a menu group with its macro); empty without a menu bar.
VORN_API std::wstring menu_bar_text();

}  // namespace vorn::ed
