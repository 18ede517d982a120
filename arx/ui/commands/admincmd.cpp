// vadmin: shows the hidden catalogue items from now on.
#include "commands.h"

#include "../vornuiapp.h"

#include <arx/rx/print.h>

void cmdAdmin() {
    g_bAdminMode = true;
    acutPrintf(L"\nAdmin - Kompletní zobrazení...");
}
