// The twenty commands of VornUi, in the order the host lists them.
#include "commands.h"

#include "curvecmd.h"
#include "folajig.h"
#include "puslekjig.h"

#include <arx/ed/command_stack.h>

#include <iterator>

namespace {

// Every command is added to this one group, so removing the group removes all twenty.
const wchar_t* const kGroup = L"Vornmenu_Commands";

struct Command {
    const wchar_t* name;
    AcRxFunctionPtr handler;
};

// Each name serves as both the global and the local command name. The table's order is the order
// of registration.
const Command kCommands[] = {
    {L"vadmin", cmdAdmin},
    {L"vfill", cmdFill},
    {L"vtrim", cmdTrim},
    {L"vprops", cmdProps},
    {L"vbom", cmdBom},
    {L"vinsert", cmdInsert},
    {L"vupdate", cmdUpdate},
    {L"vcurve", cmdCurve},
    {L"vsplineconvert", cmdSplineConvert},
    {L"vinfo", cmdInfo},
    {L"vwallcreate", cmdWallCreate},
    {L"vwalledit", cmdWallEdit},
    {L"vwallview", cmdWallView},
    {L"vcolumncreate", cmdColumnCreate},
    {L"vcolumnedit", cmdColumnEdit},
    {L"vhelp", cmdHelp},
    {L"vring", cmdRing},
    {L"vpuslek", cmdPuslek},
    {L"vfola", cmdFola},
    {L"vtest", cmdTest},
};
// Adding or removing a command breaks the build until this count is changed.
static_assert(std::size(kCommands) == 20);

// The command stack is looked up in the system registry and used only when it really is an
// AcEdCommandStack; otherwise the result is null and neither function does anything.
AcEdCommandStack* command_stack() {
    AcRxObject* stack = acrxSysRegistry()->at(ACRX_COMMAND_DOCK);
    return stack && stack->isKindOf(AcEdCommandStack::desc()) ? static_cast<AcEdCommandStack*>(stack) : nullptr;
}

}  // namespace

void RegisterVornCommands() {
    AcEdCommandStack* stack = command_stack();
    if (!stack) return;
    for (const auto& c : kCommands)
        stack->addCommand(kGroup, c.name, c.name, ACRX_CMD::kMODAL, c.handler, nullptr, -1, nullptr);
}

void UnregisterVornCommands() {
    if (AcEdCommandStack* stack = command_stack()) stack->removeGroup(kGroup);
}
