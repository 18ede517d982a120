// The application shell: host-message dispatch, start-up and unload sequences, module folder.
#include "mkarxapp.h"

#include <arx/rx/dictionary.h>
#include <arx/rx/dynamic_linker.h>

#include <win/locale.h>
#include <win/module.h>

#include <cwchar>

namespace {
// Set by the CMkArxApp constructor, so the last application object constructed is the one the
// exported entry reaches.
CMkArxApp* g_app = nullptr;
// Grown to the module's path: an installation folder may be deeper than MAX_PATH characters.
std::wstring g_moduleName;
// Backing storage for the pointers GetModuleName and GetModuleFolder return; a pointer stays valid
// until the same getter runs again.
std::wstring g_moduleFolder;
}  // namespace

// The buffer doubles from MAX_PATH: 260, 520, … 16640, 33280; if 33280 still does not fit, the
// size is at least 32768 and the result is empty.
std::wstring MkModuleFileName(HMODULE module) {
    // A path that does not fit comes back cut to the buffer, with the buffer's size: ask again with more.
    constexpr DWORD kLongestPath = 32768;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A count equal to the buffer size means the path was cut, so only a strictly smaller
        // count is the whole path.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= kLongestPath) return {};
        path.resize(path.size() * 2);
    }
}

AcRxDynamicLinker* MkDynamicLinker() {
    AcRxObject* linker = acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER);
    // The registry entry is cast only after isKindOf confirms its class.
    return linker && linker->isKindOf(AcRxDynamicLinker::desc()) ? static_cast<AcRxDynamicLinker*>(linker) : nullptr;
}

CMkArxApp::CMkArxApp() { SetApp(this); }

CMkArxApp::~CMkArxApp() = default;

CMkArxApp* CMkArxApp::GetApp() { return g_app; }

void CMkArxApp::SetApp(CMkArxApp* app) { g_app = app; }

AcRx::AppRetCode CMkArxApp::HandleMessage(AcRx::AppMsgCode msg, void* pkt) {
    // Stored before dispatch so DoInitApp and GetPacket see the packet of the current message.
    m_pPacket = pkt;
    switch (msg) {
    case AcRx::kInitAppMsg: return DoInitApp();
    case AcRx::kUnloadAppMsg: return DoUnloadApp();
    case AcRx::kLoadDwgMsg: return OnLoadDwgMsg();
    case AcRx::kUnloadDwgMsg: return OnUnloadDwgMsg();
    case AcRx::kInvkSubrMsg: return OnInvkSubrMsg();
    case AcRx::kCfgMsg: return OnCfgMsg();
    case AcRx::kEndMsg: return OnEndMsg();
    case AcRx::kQuitMsg: return OnQuitMsg();
    case AcRx::kSaveMsg: return OnSaveMsg();
    case AcRx::kDependencyMsg: return OnDependencyMsg();
    case AcRx::kNoDependencyMsg: return OnNoDependencyMsg();
    case AcRx::kOleUnloadAppMsg: return OnOleUnloadAppMsg();
    case AcRx::kPreQuitMsg: return OnPreQuitMsg();
    case AcRx::kInitDialogMsg: return OnInitDialogMsg(pkt);
    case AcRx::kEndDialogMsg: return OnEndDialogMsg(pkt);
    default: return AcRx::kRetOK;
    }
}

// Numbers are formatted with "ENU" whatever the system locale; classes are registered and the
// hierarchy built before commands, and the subclass hook OnInitAppMsg runs last.
AcRx::AppRetCode CMkArxApp::DoInitApp() {
    setlocale(LC_ALL, ".ACP");
    setlocale(LC_NUMERIC, "ENU");
    acrxUnlockApplication(m_pPacket);
    if (AcRxDynamicLinker* linker = MkDynamicLinker()) linker->registerAppMDIAware(m_pPacket);
    RegisterClasses();
    acrxBuildClassHierarchy();
    RegisterCommands();
    PostRegisterCommands();
    RegisterExtras();
    return OnInitAppMsg();
}

// Unloading reverses the start-up order: extras, commands, classes, then the hook.
AcRx::AppRetCode CMkArxApp::DoUnloadApp() {
    UnregisterExtras();
    UnregisterCommands();
    UnregisterClasses();
    return OnUnloadAppMsg();
}

const wchar_t* CMkArxApp::GetModuleFolder() {
    g_moduleFolder = MkModuleFileName(m_hInstance);
    std::size_t slash = g_moduleFolder.rfind(L'\\');
    // A path with no backslash, including the empty result of a failure, gives null.
    if (slash == std::wstring::npos) return nullptr;
    g_moduleFolder.resize(slash);
    return g_moduleFolder.c_str();
}

const wchar_t* CMkArxApp::GetModuleName() {
    g_moduleName = MkModuleFileName(m_hInstance);
    std::size_t slash = g_moduleName.rfind(L'\\');
    if (slash == std::wstring::npos) return nullptr;
    // Erasing up to the slash keeps the backslash: "C:\dir\m.arx" becomes "\m.arx".
    g_moduleName.erase(0, slash);
    return g_moduleName.c_str();
}

VORN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
    CMkArxApp* app = CMkArxApp::GetApp();
    // A module without its application object cannot start; any other message has nothing to reach.
    if (!app) return msg == AcRx::kInitAppMsg ? AcRx::kRetError : AcRx::kRetOK;
    return app->HandleMessage(msg, pkt);
}

VORN_EXPORT int acrxGetApiVersion() { return ACRX_API_VERSION; }
