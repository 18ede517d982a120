// What the dialog drivers, the text form and the renderer ask of the control windows.
#pragma once

#include <mfc/commctrl.h>

#include <string>
#include <vector>

namespace vorn::mfc::detail {

std::vector<std::wstring> combo_items(HWND combo);
int combo_image(HWND combo, int index);
HIMAGELIST combo_image_list(HWND combo);
// The user picks an item with the mouse (drop down, select, close up, with their notifications).
bool combo_user_select(HWND combo, int index);
// The user types into a drop-down combo's edit field.
bool combo_user_type(HWND combo, const std::wstring& text, std::string& error);

// The user types into an edit: refused (false, error set) when it is read-only or takes digits only.
bool edit_user_type(HWND edit, const std::wstring& text, std::string& error);

int listview_column_count(HWND list);
std::vector<std::wstring> listview_row(HWND list, int index);
std::vector<std::wstring> listview_headings(HWND list);
// The user clicks (or double-clicks, or right-clicks) a row, with Ctrl or Shift held or not.
bool listview_user_click(HWND list, int index, UINT code, bool ctrl = false, bool shift = false);

// The texts from the root to each item; the item reached by the path of texts, or null.
HTREEITEM treeview_find_path(HWND tree, const std::vector<std::wstring>& path);
std::vector<std::pair<int, std::wstring>> treeview_lines(HWND tree);  // depth, text (selected marked)
bool treeview_user_select(HWND tree, HTREEITEM item);

// The user presses the up (delta 1) or down (delta -1) arrow of a spin button.
bool updown_user_step(HWND spin, int delta);
HWND updown_buddy(HWND spin);

}  // namespace vorn::mfc::detail
