// The host's file commands: open, new, save, saveas and plot.
#pragma once

namespace vorn::host {
void register_file_commands();
// Before the current drawing is closed (quit, new, open, the end of the input): at a terminal, asks
// whether its unsaved changes are saved first (Yes saves, No drops them, Cancel keeps the drawing:
// false); in a script it goes on and says that the changes were dropped.
bool settle_unsaved_changes();
}
