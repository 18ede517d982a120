// The host's own commands (appload, quit, ...), registered in the host's command group.
#pragma once

namespace vorn::host {

void register_host_commands();
// Set by quit: the command loop ends after the current command.
bool quit_requested();
// clipboard: the host's clipboard text, printed or into a file (clipboard_command).
void cmd_clipboard();

}  // namespace vorn::host
