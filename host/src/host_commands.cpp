// appload, quit, the menu commands and delay: the host's own commands.
#include "host_commands.h"

#include "file_commands.h"

#include <arx/ed/command_stack.h>
#include <arx/ed/input.h>
#include <arx/ed/menu.h>
#include <arx/ed/prompt.h>
#include <arx/rx/dynamic_linker.h>
#include <arx/rx/print.h>

#include <mfc/winuser.h>
#include <win/path.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace vorn::host {
namespace {

// Holds the host's own commands: each one asks at the prompt for what it needs, prints how it
// went, and calls mark_failure on errors. register_host_commands adds them all to the host's
// command group, where help also finds them. The only state they share is the quit flag: quit sets
// it and quit_requested reports it to the command loop.
bool g_quit = false;

// A missing or empty answer is a failure. A failed load reports the reason that last_load_failure
// gives.
void cmd_appload() {
    acutPrintf(L"File to load: ");
    auto answer = vorn::ed::read_answer();
    if (!answer || answer->text.empty()) {
        acutPrintf(L"\nappload: no file given.\n");
        vorn::ed::mark_failure(L"appload needs a module file");
        return;
    }
    if (acrxLoadModule(answer->text.c_str(), true)) {
        acutPrintf(L"%s loaded.\n", answer->text.c_str());
    } else {
        vorn::ed::mark_failure(L"module " + answer->text + L" was not loaded: " + vorn::rx::last_load_failure());
    }
}

void cmd_arx_unload() {
    acutPrintf(L"Module to unload: ");
    auto answer = vorn::ed::read_answer();
    if (!answer || answer->text.empty()) {
        vorn::ed::mark_failure(L"unload needs a module name");
        return;
    }
    if (acrxUnloadModule(answer->text.c_str())) {
        acutPrintf(L"%s unloaded.\n", answer->text.c_str());
    } else {
        acutPrintf(L"\nUnable to unload %s.\n", answer->text.c_str());
        vorn::ed::mark_failure(L"module " + answer->text + L" was not unloaded");
    }
}

// The flag is set only when settle_unsaved_changes agrees. If the changes are not settled, the
// session keeps running.
void cmd_quit() {
    if (settle_unsaved_changes()) g_quit = true;
}

void cmd_menuload() {
    ACHAR path[1024];
    // A cancelled or empty answer ends the command quietly, without marking a failure, unlike
    // appload and arxunload.
    if (acedGetString(1, L"\nMenu file: ", path) != RTNORM || !path[0]) return;
    std::wstring error;
    if (vorn::ed::load_menu_group(vorn::win::to_native_path(std::wstring_view(path)), error)) {
        acutPrintf(L"Menu group loaded.\n");
    } else {
        acutPrintf(L"Unable to load the menu: %s.\n", error.c_str());
        vorn::ed::mark_failure(error);
    }
}

void cmd_menuunload() {
    ACHAR name[256];
    if (acedGetString(1, L"\nMenu group: ", name) != RTNORM || !name[0]) return;
    if (!vorn::ed::unload_menu_group(name)) {
        acutPrintf(L"No menu group %s is loaded.\n", name);
        vorn::ed::mark_failure(std::wstring(L"no menu group ") + name);
    }
}

// A timed pause of a script: the class library's clock moves on (delivering the timers that fall
// due, such as a splash window's), without waiting in real time.
void cmd_delay() {
    int ms = 0;
    if (acedGetInt(L"\nEnter delay time (in milliseconds): ", &ms) != RTNORM) return;
    // The check must come before the cast to DWORD. Otherwise a negative value would wrap round,
    // so -1 would become 4294967295 milliseconds.
    if (ms < 0) {
        acutPrintf(L"\nThe delay cannot be negative.\n");
        vorn::ed::mark_failure(L"a negative delay");
        return;
    }
    vorn::mfc::advance_clock(static_cast<DWORD>(ms));
}

// Prints the menu bar with every menu's items.
void cmd_menubar() { acutPrintf(L"%s", vorn::ed::menu_bar_text().c_str()); }

// Lists the host's own commands (those of modules are theirs to tell), in name order.
void cmd_help() {
    std::vector<std::wstring> names;
    AcEdCommandIterator* it = acedRegCmds->iterator();
    // A null iterator skips the loop. Only commands whose group equals the host's group are
    // collected.
    for (; it && !it->done(); it->next())
        if (std::wstring(it->commandGroup()) == vorn::ed::kHostCommandGroup) {
            std::wstring n = it->command()->globalName();
            // Names are lowercased, so APPLOAD prints as appload and the sort below orders them
            // without regard to case.
            for (wchar_t& c : n) c = static_cast<wchar_t>(std::towlower(c));
            names.push_back(n);
        }
    // The iterator is deleted here once the loop is done.
    delete it;
    std::sort(names.begin(), names.end());
    acutPrintf(L"The host's commands:\n");
    for (const auto& n : names) acutPrintf(L"  %s\n", n.c_str());
}

}  // namespace

// Each command is registered with the same global and local name and flags of 0. A name that is
// added here shows up in help with no further change.
void register_host_commands() {
    auto* stack = acedRegCmds;
    stack->addCommand(vorn::ed::kHostCommandGroup, L"APPLOAD", L"APPLOAD", 0, cmd_appload);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"ARXUNLOAD", L"ARXUNLOAD", 0, cmd_arx_unload);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"QUIT", L"QUIT", 0, cmd_quit);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"MENULOAD", L"MENULOAD", 0, cmd_menuload);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"MENUUNLOAD", L"MENUUNLOAD", 0, cmd_menuunload);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"MENUBAR", L"MENUBAR", 0, cmd_menubar);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"DELAY", L"DELAY", 0, cmd_delay);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"CLIPBOARD", L"CLIPBOARD", 0, cmd_clipboard);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"HELP", L"HELP", 0, cmd_help);
}

// The flag stays false until a quit whose unsaved changes were settled.
bool quit_requested() { return g_quit; }

}  // namespace vorn::host
