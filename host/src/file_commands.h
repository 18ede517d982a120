// The host's file commands: open, new, save, saveas and plot.
#pragma once

#include <string>

namespace vorn::host {
void register_file_commands();
// Opens the drawing (a path as the person typed it) and says so, with what was repaired to read
// it; false, with the failure marked, when it cannot be opened.
bool open_given_drawing(const std::wstring& file);
// Before the current drawing is closed (quit, new, open, the end of the input): at a terminal, asks
// whether its unsaved changes are saved first (Yes saves, No drops them, Cancel keeps the drawing:
// false); in a script it goes on and says that the changes were dropped.
bool settle_unsaved_changes();
}
