// The host's file commands: open, new, save, saveas and plot.
#pragma once

#include <string>

namespace vorn::host {
void register_file_commands();
// Opens the drawing (a path as the person typed it) and says so, with what was repaired to read
// it; false, with the failure marked, when it cannot be opened.
bool open_given_drawing(const std::wstring& file);
}
