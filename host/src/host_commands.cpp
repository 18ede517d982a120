// appload and quit: the host's own commands.
#include "host_commands.h"

#include <arx/ed/command_stack.h>
#include <arx/ed/input.h>
#include <arx/rx/dynamic_linker.h>
#include <arx/rx/print.h>

namespace vorn::host {
namespace {

bool g_quit = false;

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
        vorn::ed::mark_failure(L"module " + answer->text + L" was not loaded");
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

void cmd_quit() { g_quit = true; }

}  // namespace

void register_host_commands() {
    auto* stack = acedRegCmds;
    stack->addCommand(vorn::ed::kHostCommandGroup, L"APPLOAD", L"APPLOAD", 0, cmd_appload);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"ARXUNLOAD", L"ARXUNLOAD", 0, cmd_arx_unload);
    stack->addCommand(vorn::ed::kHostCommandGroup, L"QUIT", L"QUIT", 0, cmd_quit);
}

bool quit_requested() { return g_quit; }

}  // namespace vorn::host
