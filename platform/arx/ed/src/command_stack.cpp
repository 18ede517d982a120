// The command stack and command invocation.
#include <arx/ed/command_stack.h>

#include "prompt_core.h"

#include <arx/ed/editor_reactor.h>
#include <arx/ed/input.h>

#include <arx/rx/abort.h>
#include <arx/rx/dynamic_linker.h>
#include <arx/rx/print.h>

#include <win/text.h>

#include <algorithm>
#include <cwctype>

ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommand, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject)

namespace {

// Compares character by character after towupper, so "line" matches L"LINE"; lengths must match
// exactly, so "LINE" and "LINES" differ, and a null name never matches.
bool same_name(const std::wstring& a, const ACHAR* b) {
    if (!b) return false;
    std::size_t n = std::char_traits<wchar_t>::length(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

// Walks a copy of the group-name and command-pointer pairs taken when the iterator was made, so
// commands added later do not appear in it.
class IteratorImpl : public AcEdCommandIterator {
public:
    explicit IteratorImpl(std::vector<std::pair<std::wstring, const AcEdCommand*>> items) : m_items(std::move(items)) {}
    bool done() const override { return m_pos >= m_items.size(); }
    // Stops at the end instead of running past it and returns whether a current item remains.
    bool next() override {
        if (m_pos < m_items.size()) ++m_pos;
        return !done();
    }
    const AcEdCommand* command() const override { return done() ? nullptr : m_items[m_pos].second; }
    const ACHAR* commandGroup() const override { return done() ? nullptr : m_items[m_pos].first.c_str(); }

private:
    std::vector<std::pair<std::wstring, const AcEdCommand*>> m_items;
    std::size_t m_pos = 0;
};

// The stack is created with the editor layer and put into the system registry at once.
AcEdCommandStack* the_stack() {
    // Built once on the first call: the runtime classes are initialised before the stack is made,
    // the stack is put into the registry under ACRX_COMMAND_DOCK, and a module-release hook
    // removes that module's commands.
    static AcEdCommandStack* stack = [] {
        AcEdCommandStack::rxInit();
        AcEdCommand::rxInit();
        auto* s = new AcEdCommandStack;
        acrxSysRegistry()->atPut(ACRX_COMMAND_DOCK, s);
        vorn::rx::on_module_release([](HMODULE m) { acedRegCmds->removeCommandsOf(m); });
        return s;
    }();
    return stack;
}

// The comma expression calls the_stack while the module loads and keeps true, so the stack exists
// before the first lookup.
[[maybe_unused]] const bool registered_at_load = (the_stack(), true);

}  // namespace

AcEdCommand::AcEdCommand(std::wstring group, std::wstring globalName, std::wstring localName, Adesk::Int32 flags,
                         AcRxFunctionPtr function, AcEdUIContext* uiContext, int functionCode,
                         HINSTANCE resourceHandle, HMODULE owner)
    : m_group(std::move(group)),
      m_global(std::move(globalName)),
      m_local(std::move(localName)),
      m_flags(flags),
      m_function(function),
      m_uiContext(uiContext),
      m_functionCode(functionCode),
      m_resourceHandle(resourceHandle),
      m_owner(owner) {}

AcEdCommandStack::AcEdCommandStack() = default;

AcEdCommandStack::~AcEdCommandStack() {
    for (auto& g : m_groups)
        for (auto* c : g.commands) delete c;
}

AcEdCommandStack::Group* AcEdCommandStack::findGroup(const ACHAR* name) {
    for (auto& g : m_groups)
        if (same_name(g.name, name)) return &g;
    return nullptr;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName,
                                               const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                                               AcRxFunctionPtr functionAddr, AcEdUIContext* UIContext, int fcode,
                                               HINSTANCE hResourceHandle, AcEdCommand** cmdPtrRet) {
    // A group, a global name and a function are required; an absent or empty local name falls back
    // to the global name.
    if (!cmdGroupName || !*cmdGroupName || !cmdGlobalName || !*cmdGlobalName || !functionAddr)
        return Acad::eInvalidInput;
    const ACHAR* local = cmdLocalName && *cmdLocalName ? cmdLocalName : cmdGlobalName;
    // A group is created by its first command and appended, so groups stay in creation order,
    // which lookupCmd searches newest first.
    Group* g = findGroup(cmdGroupName);
    if (!g) {
        m_groups.push_back({cmdGroupName, {}});
        g = &m_groups.back();
    }
    // Duplicates are checked only inside this group, global name against global and local against
    // local; another group may reuse a name, and the newer group then wins lookups.
    for (auto* c : g->commands)
        if (same_name(c->globalName(), cmdGlobalName) || same_name(c->localName(), local)) return Acad::eDuplicateKey;
    // The module current at registration becomes the owner that removeCommandsOf matches when that
    // module is released.
    auto* cmd = new AcEdCommand(cmdGroupName, cmdGlobalName, local, commandFlags, functionAddr, UIContext, fcode,
                                hResourceHandle, vorn::rx::current_module());
    g->commands.push_back(cmd);
    if (cmdPtrRet) *cmdPtrRet = cmd;
    return Acad::eOk;
}

// The caller owns the returned iterator and must delete it, as find_command does.
AcEdCommandIterator* AcEdCommandStack::iterator() {
    std::vector<std::pair<std::wstring, const AcEdCommand*>> items;
    for (auto& g : m_groups)
        for (auto* c : g.commands) items.emplace_back(g.name, c);
    return new IteratorImpl(std::move(items));
}

// The third parameter is ignored; groups are searched from newest to oldest and commands in
// registration order, so the first match in the newest group is returned.
AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* cmdName, bool globalFlag, bool, bool skipUndefed) {
    if (!cmdName) return nullptr;
    for (auto g = m_groups.rbegin(); g != m_groups.rend(); ++g)
        for (auto* c : g->commands) {
            if (skipUndefed && (c->commandFlags() & ACRX_CMD::kUNDEFINED)) continue;
            if (same_name(globalFlag ? c->globalName() : c->localName(), cmdName)) return c;
        }
    return nullptr;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* cmdName) { return lookupCmd(cmdName, true); }
AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* cmdName) { return lookupCmd(cmdName, false); }

// Only the global name selects the command; a group left empty stays in the list until
// removeCommandsOf drops empty groups.
Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName) {
    Group* g = findGroup(cmdGroupName);
    if (!g) return Acad::eKeyNotFound;
    auto it = std::find_if(g->commands.begin(), g->commands.end(),
                           [&](AcEdCommand* c) { return same_name(c->globalName(), cmdGlobalName); });
    if (it == g->commands.end()) return Acad::eKeyNotFound;
    delete *it;
    g->commands.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName) {
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return same_name(g.name, groupName); });
    if (it == m_groups.end()) return Acad::eKeyNotFound;
    for (auto* c : it->commands) delete c;
    m_groups.erase(it);
    return Acad::eOk;
}

// stable_partition keeps the surviving commands in registration order; the rest are deleted, and
// then every empty group is removed, including ones emptied earlier by removeCmd.
void AcEdCommandStack::removeCommandsOf(HMODULE module) {
    for (auto& g : m_groups) {
        auto keep = std::stable_partition(g.commands.begin(), g.commands.end(),
                                          [module](AcEdCommand* c) { return c->commandApp() != module; });
        for (auto it = keep; it != g.commands.end(); ++it) delete *it;
        g.commands.erase(keep, g.commands.end());
    }
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(), [](const Group& g) { return g.commands.empty(); }),
                   m_groups.end());
}

// Names come out in creation order.
std::vector<std::wstring> AcEdCommandStack::groupNames() const {
    std::vector<std::wstring> names;
    for (auto& g : m_groups) names.push_back(g.name);
    return names;
}

AcEdCommandStack* acedRegCmdsPtr() { return the_stack(); }

namespace vorn::ed {

// Leading '_' restricts matching to global names and leading '.' searches the host group first;
// they may be mixed, so "._LINE" sets both and looks for "LINE".
AcEdCommand* find_command(const std::wstring& typed) {
    std::wstring name = typed;
    bool global = false, host_first = false;
    while (!name.empty() && (name[0] == L'_' || name[0] == L'.')) {
        (name[0] == L'_' ? global : host_first) = true;
        name.erase(0, 1);
    }
    if (name.empty()) return nullptr;
    AcEdCommandStack* stack = acedRegCmds;
    // In the host group a global name always matches, and a local name only without '_'.
    if (host_first) {
        AcEdCommandIterator* it = stack->iterator();
        AcEdCommand* found = nullptr;
        for (; !it->done() && !found; it->next()) {
            const AcEdCommand* c = it->command();
            if (same_name(it->commandGroup(), kHostCommandGroup) &&
                (same_name(c->globalName(), name.c_str()) || (!global && same_name(c->localName(), name.c_str()))))
                found = const_cast<AcEdCommand*>(c);
        }
        delete it;
        if (found) return found;
    }
    // Without '_' the local name is tried first and the global name second, across all groups.
    if (global) return stack->lookupGlobalCmd(name.c_str());
    if (AcEdCommand* c = stack->lookupLocalCmd(name.c_str())) return c;
    return stack->lookupGlobalCmd(name.c_str());
}

// Fires commandWillStart, runs the function, then fires exactly one of failed, cancelled or ended.
InvokeResult invoke_command(const std::wstring& typed) {
    AcEdCommand* cmd = find_command(typed);
    if (!cmd) return InvokeResult::unknown;
    AcRxFunctionPtr fn = cmd->functionAddr();
    std::wstring name = cmd->globalName();
    acedEditor->fireCommandWillStart(name.c_str());
    // A cancel counted while the command runs raises this count, which marks the command as
    // cancelled below.
    unsigned long cancels = detail::cancel_count();
    bool ran = false;
    {
        vorn::rx::ModuleScope scope(cmd->commandApp());
        try {
            // An exception from the command is caught here so it never reaches the script or the
            // calling program.
            fn();
            ran = true;
        } catch (const vorn::rx::AbortError&) {
            // acrx_abort has put its text on the command line already.
        } catch (const std::exception& e) {
            acutPrintf(L"\nCommand %s failed: %s\n", name.c_str(), vorn::win::from_utf8(e.what()).c_str());
        } catch (...) {
            acutPrintf(L"\nCommand %s failed with an unknown exception.\n", name.c_str());
        }
    }
    // A cancelled command still returns ran; only an escaped exception gives failed.
    if (!ran) acedEditor->fireCommandFailed(name.c_str());
    else if (detail::cancel_count() != cancels || user_break_taken()) acedEditor->fireCommandCancelled(name.c_str());
    else acedEditor->fireCommandEnded(name.c_str());
    return ran ? InvokeResult::ran : InvokeResult::failed;
}

}  // namespace vorn::ed
