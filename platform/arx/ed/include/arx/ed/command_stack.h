// The command stack: groups of commands that modules register, looked up and invoked by name.
//
// Names are matched ignoring case. At the prompt a leading "_" asks for the global name and a
// leading "." for the host's own command even where a module redefined it (both may be combined).
// Groups are searched newest first, so a later module's command shadows an earlier one's.
#pragma once

#include <arx/rx/dictionary.h>
#include <arx/rx/object.h>

#include <string>
#include <vector>

using AcRxFunctionPtr = void (*)();

class AcEdUIContext;

namespace ACRX_CMD {
constexpr Adesk::Int32 kMODAL = 0x00000000;
constexpr Adesk::Int32 kTRANSPARENT = 0x00000001;
constexpr Adesk::Int32 kUSEPICKSET = 0x00000002;
constexpr Adesk::Int32 kREDRAW = 0x00000004;
constexpr Adesk::Int32 kNOPERSPECTIVE = 0x00000008;
constexpr Adesk::Int32 kNOMULTIPLE = 0x00000010;
constexpr Adesk::Int32 kNOTILEMODE = 0x00000020;
constexpr Adesk::Int32 kNOPAPERSPACE = 0x00000040;
constexpr Adesk::Int32 kUNDEFINED = 0x00000200;
constexpr Adesk::Int32 kSESSION = 0x00200000;
}  // namespace ACRX_CMD

class VORN_API AcEdCommand : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEdCommand);

    AcEdCommand(std::wstring group, std::wstring globalName, std::wstring localName, Adesk::Int32 flags,
                AcRxFunctionPtr function, AcEdUIContext* uiContext, int functionCode, HINSTANCE resourceHandle,
                HMODULE owner);
    const ACHAR* globalName() const { return m_global.c_str(); }
    const ACHAR* localName() const { return m_local.c_str(); }
    const ACHAR* groupName() const { return m_group.c_str(); }
    Adesk::Int32 commandFlags() const { return m_flags; }
    AcRxFunctionPtr functionAddr() const { return m_function; }
    AcEdUIContext* UIContext() const { return m_uiContext; }
    int functionCode() const { return m_functionCode; }
    HINSTANCE resourceHandle() const { return m_resourceHandle; }
    // The module that registered the command (null: the host).
    HMODULE commandApp() const { return m_owner; }

private:
    std::wstring m_group, m_global, m_local;
    Adesk::Int32 m_flags;
    AcRxFunctionPtr m_function;
    AcEdUIContext* m_uiContext;
    int m_functionCode;
    HINSTANCE m_resourceHandle;
    HMODULE m_owner;
};

class VORN_API AcEdCommandIterator {
public:
    virtual ~AcEdCommandIterator() = default;
    virtual bool done() const = 0;
    virtual bool next() = 0;
    virtual const AcEdCommand* command() const = 0;
    virtual const ACHAR* commandGroup() const = 0;
};

class VORN_API AcEdCommandStack : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEdCommandStack);

    AcEdCommandStack();
    ~AcEdCommandStack() override;

    // eDuplicateKey when the group already holds the global or the local name; eInvalidInput for a
    // missing name or function.
    virtual Acad::ErrorStatus addCommand(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName,
                                         const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                                         AcRxFunctionPtr functionAddr, AcEdUIContext* UIContext = nullptr,
                                         int fcode = -1, HINSTANCE hResourceHandle = nullptr,
                                         AcEdCommand** cmdPtrRet = nullptr);
    virtual AcEdCommandIterator* iterator();
    virtual AcEdCommand* lookupGlobalCmd(const ACHAR* cmdName);
    virtual AcEdCommand* lookupLocalCmd(const ACHAR* cmdName);
    virtual AcEdCommand* lookupCmd(const ACHAR* cmdName, bool globalFlag, bool allGroupsFlag = false,
                                   bool skipUndefed = false);
    virtual Acad::ErrorStatus removeCmd(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName);
    virtual Acad::ErrorStatus removeGroup(const ACHAR* groupName);

    // Every command the module registered goes (used when a module is refused or unloaded).
    void removeCommandsOf(HMODULE module);
    std::vector<std::wstring> groupNames() const;

private:
    struct Group {
        std::wstring name;
        std::vector<AcEdCommand*> commands;
    };
    Group* findGroup(const ACHAR* name);
    std::vector<Group> m_groups;  // oldest first
};

VORN_API AcEdCommandStack* acedRegCmdsPtr();
#define acedRegCmds (acedRegCmdsPtr())

namespace vorn::ed {

// The group that the host's own commands are registered in; "." at the prompt goes there first.
constexpr const ACHAR* kHostCommandGroup = L"ACAD_MAIN";

enum class InvokeResult { ran, unknown, failed };

// Looks the typed name up (with "_" and "." prefixes) and runs the command on behalf of the module
// that registered it. An acrx_abort or exception inside a command ends it with a message.
VORN_API InvokeResult invoke_command(const std::wstring& typed);
VORN_API AcEdCommand* find_command(const std::wstring& typed);

}  // namespace vorn::ed
