// The command group "Vornmenu_Commands": registration and the handlers.
#pragma once

void RegisterVornCommands();
void UnregisterVornCommands();

// vadmin: administrator display of the whole catalogue.
void cmdAdmin();
