// VornUi's start-up, per-drawing hooks and unload.
#include "vornuiapp.h"

#include "commands/commands.h"
#include "lispimp.h"
#include "prefmgr.h"
#include "service/vorndatamgr.h"
#include "splashwnd.h"

#include "shared/mkresource.h"
#include "shared/modelspace.h"

#include "dbx/core/vornanchor.h"
#include "dbx/core/vorncolumn.h"
#include "dbx/core/vornreactor.h"
#include "dbx/core/vornstyle.h"
#include "dbx/core/vornwall.h"

#include <arx/db/host_services.h>
#include <arx/db/proxy.h>

#include <arx/ed/frame.h>
#include <arx/ed/lisp.h>
#include <arx/rx.h>

#include <win/format.h>
#include <win/module.h>

#include <cwchar>

bool g_bAdminMode = false;
// OnLoadDwgMsg clears this before it shows the splash, so only the first drawing opened after load
// gets the splash.
bool g_bFirstDrawing = true;

namespace {
CVornUiArxApp theApp;

// The modules VornUi loads from its own folder before anything of theirs is used.
const wchar_t* const kModules[] = {L"vorncore.dbx"};
}  // namespace

// The help library is freed at unload (OnUnloadAppMsg): the destructor runs while the module itself
// is being freed, when the loader cannot free another library.
CVornUiArxApp::~CVornUiArxApp() = default;

// Registers the runtime classes of the two service objects that OnInitAppMsg creates;
// UnregisterClasses deletes the same two descriptors.
void CVornUiArxApp::RegisterClasses() {
    AcVornDataMgr::rxInit();
    AcVornPrefMgr::rxInit();
}

void CVornUiArxApp::UnregisterClasses() {
    deleteAcRxClass(AcVornDataMgr::desc());
    deleteAcRxClass(AcVornPrefMgr::desc());
}

void CVornUiArxApp::RegisterCommands() { RegisterVornCommands(); }

void CVornUiArxApp::UnregisterCommands() { UnregisterVornCommands(); }

// Both managers are created and registered as named services before VornCore is loaded. A failed
// allocation or a failed module load returns kRetError.
AcRx::AppRetCode CVornUiArxApp::OnInitAppMsg() {
    auto* prefs = new (std::nothrow) AcVornPrefMgr;
    if (!prefs) return AcRx::kRetError;
    if (AcRxDynamicLinker* linker = MkDynamicLinker()) linker->registerService(L"AcVornPreferenceMgr", prefs);

    auto* data = new (std::nothrow) AcVornDataMgr;
    if (!data) return AcRx::kRetError;
    if (AcRxDynamicLinker* linker = MkDynamicLinker()) linker->registerService(L"AcVornDataMgr", data);

    for (const wchar_t* name : kModules) {
        // Each module is looked for only in VornUi's own folder, so a folder F gives
        // "F\vorncore.dbx".
        std::wstring path = vorn::win::format(L"%s\\%s", GetModuleFolder(), name);
        if (!acrxLoadModule(path.c_str(), false, false)) {
            acutPrintf(L"\nCHYBA: Nelze načíst modul: %s", name);
            return AcRx::kRetError;
        }
        // The one module of the list is VornCore, which VornUi binds lazily and keeps while it runs.
        m_hVornCore = LoadLibraryW(path.c_str());
    }
    return AcRx::kRetOK;
}

// The dictionary hands back each removed service object, which is deleted here. Each handle is
// reset after FreeLibrary, so a repeated unload frees nothing twice.
AcRx::AppRetCode CVornUiArxApp::OnUnloadAppMsg() {
    delete acrxServiceDictionary->remove(L"AcVornDataMgr");
    delete acrxServiceDictionary->remove(L"AcVornPreferenceMgr");
    if (m_hHtmlHelp) {
        FreeLibrary(m_hHtmlHelp);
        m_hHtmlHelp = nullptr;
    }
    if (m_hVornCore) {
        FreeLibrary(m_hVornCore);
        m_hVornCore = nullptr;
    }
    return AcRx::kRetOK;
}

// Runs for each drawing: the splash shows only for the first. Then the LISP functions are defined
// for this drawing, (C:vorn_init) is queued for evaluation and the drawing's walls are put under
// watch.
AcRx::AppRetCode CVornUiArxApp::OnLoadDwgMsg() {
    if (g_bFirstDrawing) {
        g_bFirstDrawing = false;
        // The override makes the module's own resources current for this block, so the splash
        // bitmap is found in VornUi.
        CMkResourceOverride resources(MkModuleResourceHandle());
        CSplashWnd::ShowTimed(kSplashBitmap, 1500, acedGetAcadFrame());
    }
    m_lispImp.defineFunctions();
    ads_queueexpr(L"(C:vorn_init)");
    WatchModelSpaceWalls();
    return AcRx::kRetOK;
}

AcRx::AppRetCode CVornUiArxApp::OnUnloadDwgMsg() {
    m_lispImp.undefineFunctions();
    return AcRx::kRetOK;
}

AcRx::AppRetCode CVornUiArxApp::OnInvkSubrMsg() {
    m_lispImp.invokeFunction();
    return AcRx::kRetOK;
}

// All six classes must still have descriptors, and a single missing one makes the answer false.
bool VornCoreClassesRegistered() {
    return AcVornWall::desc() && AcVornColumn::desc() && AcVornAnchorColumnToWall::desc() &&
           AcVornWallStyle::desc() && AcVornColumnStyle::desc() && AcVornColumnStyleCorner::desc();
}

void WatchModelSpaceWalls() {
    if (!VornCoreClassesRegistered()) return;
    bool proxies = false;
    // Walls are added to the watch. Every other entity gets the proxy test only until the first
    // VornCore proxy is found, so the notice prints at most once per drawing.
    ForEachModelSpaceEntity(acdbHostApplicationServices()->workingDatabase(), [&proxies](AcDbEntity* e) {
        if (AcVornWall::cast(e)) addObjectToWatch(e);
        else if (!proxies) proxies = IsVornCoreProxy(e);
    });
    if (proxies) ReportVornCoreProxies();
}

// Proxy entities and proxy objects both keep their original class name. Its first six characters
// are compared case-sensitively, so "AcVornWall" matches, and anything that is not a proxy gives
// false.
bool IsVornCoreProxy(const AcDbObject* object) {
    const AcDbKeptData* kept = nullptr;
    if (auto* entity = dynamic_cast<const AcDbProxyEntity*>(object)) kept = entity;
    else if (auto* other = dynamic_cast<const AcDbProxyObject*>(object)) kept = other;
    const ACHAR* name = kept ? kept->originalClassName() : nullptr;
    return name && std::wcsncmp(name, L"AcVorn", 6) == 0;
}

void ReportVornCoreProxies() {
    acutPrintf(L"\nVýkres byl otevřen bez modulu vorncore.dbx: jeho zdi a sloupky nelze upravovat, "
               L"dokud výkres znovu neotevřete.");
}
