// The application shell: host-message dispatch, start-up and unload sequences, module folder.
#include "mkarxapp.h"

#include <arx/rx/dictionary.h>
#include <arx/rx/dynamic_linker.h>

#include <win/locale.h>
#include <win/module.h>

#include <cwchar>

namespace {
CMkArxApp* g_app = nullptr;
wchar_t g_moduleName[MAX_PATH];
wchar_t g_moduleFolder[MAX_PATH];
}  // namespace

AcRxDynamicLinker* MkDynamicLinker() {
    AcRxObject* linker = acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER);
    return linker && linker->isKindOf(AcRxDynamicLinker::desc()) ? static_cast<AcRxDynamicLinker*>(linker) : nullptr;
}

CMkArxApp::CMkArxApp() { SetApp(this); }

CMkArxApp::~CMkArxApp() = default;

CMkArxApp* CMkArxApp::GetApp() { return g_app; }

void CMkArxApp::SetApp(CMkArxApp* app) { g_app = app; }

AcRx::AppRetCode CMkArxApp::HandleMessage(AcRx::AppMsgCode msg, void* pkt) {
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

AcRx::AppRetCode CMkArxApp::DoUnloadApp() {
    UnregisterExtras();
    UnregisterCommands();
    UnregisterClasses();
    return OnUnloadAppMsg();
}

const wchar_t* CMkArxApp::GetModuleFolder() {
    if (GetModuleFileNameW(m_hInstance, g_moduleFolder, MAX_PATH) == 0) return nullptr;
    wchar_t* slash = std::wcsrchr(g_moduleFolder, L'\\');
    if (!slash) return nullptr;
    *slash = L'\0';
    return g_moduleFolder;
}

const wchar_t* CMkArxApp::GetModuleName() {
    if (GetModuleFileNameW(m_hInstance, g_moduleName, MAX_PATH) == 0) return nullptr;
    wchar_t* slash = std::wcsrchr(g_moduleName, L'\\');
    if (!slash) return nullptr;
    std::wmemmove(g_moduleName, slash, std::wcslen(slash) + 1);
    return g_moduleName;
}

VORN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
    CMkArxApp* app = CMkArxApp::GetApp();
    // A module without its application object cannot start; any other message has nothing to reach.
    if (!app) return msg == AcRx::kInitAppMsg ? AcRx::kRetError : AcRx::kRetOK;
    return app->HandleMessage(msg, pkt);
}

VORN_EXPORT int acrxGetApiVersion() { return ACRX_API_VERSION; }
