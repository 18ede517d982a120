// The one application object of VornCore: its classes, services and reactor, from start-up to unload.
#include "vorncoreapp.h"

#include "stylemgr/vornstylemgr.h"
#include "vornanchor.h"
#include "vorncolumn.h"
#include "vornreactor.h"
#include "vornstyle.h"
#include "vornwall.h"

#include <arx/rx/dictionary.h>
#include <arx/rx/dynamic_linker.h>

#include <new>

const wchar_t* const kVornCoreAppName = L"\"VornCore|Zdi a sloupky Vorn|Merkan|-\"";

CVornCoreDbxApp theApp;

namespace {

// Removes the class and forgets it, so that a later load registers it afresh.
template <class T>
void unregisterClass() {
    if (AcRxClass* c = T::desc()) deleteAcRxClass(c);
    T::gpDesc = nullptr;
}

// Takes the service out of the dictionary and deletes it.
void deleteService(const wchar_t* name) {
    AcRxObject* service = acrxServiceDictionary->remove(name);
    delete service;
}

}  // namespace

CVornCoreDbxApp::~CVornCoreDbxApp() = default;

void CVornCoreDbxApp::RegisterClasses() {
    AcVornStyleMgr::rxInit();
    AcVornColumnStyleMgr::rxInit();
    AcVornWallStyleMgr::rxInit();
    AcVornStyle::rxInit();
    AcVornColumnStyle::rxInit();
    AcVornColumnStyleCorner::rxInit();
    AcVornWallStyle::rxInit();
    AcVornAnchorColumnToWall::rxInit();
    AcVornObjectReactor::rxInit();
    AcVornColumn::rxInit();
    AcVornWall::rxInit();
}

void CVornCoreDbxApp::UnregisterClasses() {
    unregisterClass<AcVornWall>();
    unregisterClass<AcVornColumn>();
    unregisterClass<AcVornAnchorColumnToWall>();
    unregisterClass<AcVornObjectReactor>();
    unregisterClass<AcVornWallStyle>();
    unregisterClass<AcVornColumnStyleCorner>();
    unregisterClass<AcVornColumnStyle>();
    unregisterClass<AcVornStyle>();
    unregisterClass<AcVornWallStyleMgr>();
    unregisterClass<AcVornColumnStyleMgr>();
    unregisterClass<AcVornStyleMgr>();
}

AcRx::AppRetCode CVornCoreDbxApp::OnInitAppMsg() {
    AcRxDynamicLinker* linker = MkDynamicLinker();
    if (!linker) return AcRx::kRetError;
    m_columnStyleMgr = new (std::nothrow) AcVornColumnStyleMgr;
    if (!m_columnStyleMgr) return AcRx::kRetError;
    linker->registerService(kVornColumnStyleMgrService, m_columnStyleMgr);
    m_wallStyleMgr = new (std::nothrow) AcVornWallStyleMgr;
    if (!m_wallStyleMgr) return AcRx::kRetError;
    linker->registerService(kVornWallStyleMgrService, m_wallStyleMgr);
    // Without the reactor columns are not moved with their walls, but everything else works.
    m_reactor = new (std::nothrow) AcVornObjectReactor;
    m_wallStyleMgr->registerStyle(L"Default", AcVornWallStyle::desc());
    return AcRx::kRetOK;
}

AcRx::AppRetCode CVornCoreDbxApp::OnUnloadDwgMsg() {
    if (m_reactor) m_reactor->clear();
    return AcRx::kRetOK;
}

AcRx::AppRetCode CVornCoreDbxApp::OnUnloadAppMsg() {
    // A reactor that goes away leaves every wall it was attached to.
    delete m_reactor;
    m_reactor = nullptr;
    deleteService(kVornColumnStyleMgrService);
    deleteService(kVornWallStyleMgrService);
    m_columnStyleMgr = nullptr;
    m_wallStyleMgr = nullptr;
    return AcRx::kRetOK;
}
