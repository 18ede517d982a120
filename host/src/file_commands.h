// The host's file commands: open, new, save, saveas and plot.
#pragma once

namespace vorn::host {
void register_file_commands();
}
