// The host's own commands (appload, quit, ...), registered in the host's command group.
#pragma once

namespace vorn::host {

void register_host_commands();
// Set by quit: the command loop ends after the current command.
bool quit_requested();

}  // namespace vorn::host
