// CVornUiArxApp: VornUi's application object: start-up, drawing hooks and unload.
#pragma once

#include "lispimp.h"

#include <shared/mkarxapp.h>

class AcDbObject;

// Set by vadmin: the catalogue dialog shows the hidden items too. Never reset while loaded.
extern bool g_bAdminMode;
// True until the splash window has been shown once.
extern bool g_bFirstDrawing;

class CVornUiArxApp : public CMkArxApp {
public:
    ~CVornUiArxApp() override;

    AcRx::AppRetCode OnInitAppMsg() override;
    AcRx::AppRetCode OnUnloadAppMsg() override;
    AcRx::AppRetCode OnLoadDwgMsg() override;
    AcRx::AppRetCode OnUnloadDwgMsg() override;
    AcRx::AppRetCode OnInvkSubrMsg() override;
    void RegisterClasses() override;
    void UnregisterClasses() override;
    void RegisterCommands() override;
    void UnregisterCommands() override;

    static CVornUiArxApp* GetUiApp() { return static_cast<CVornUiArxApp*>(GetApp()); }

    // Opens the help file "vorn.chm" beside the module at the topic (help.cpp).
    void ShowHelp(DWORD contextId);

private:
    CLispImp m_lispImp;
    HMODULE m_hHtmlHelp = nullptr;
    // VornUi's own hold on VornCore, whose functions it calls: VornCore stays mapped after its unload.
    HMODULE m_hVornCore = nullptr;
};

// Puts every wall of model space under VornCore's wall reactor, and tells the user when the drawing
// holds walls or columns that were opened without VornCore (they stay proxies until it is reopened).
void WatchModelSpaceWalls();

// Whether the object is the proxy of a VornCore object (its drawing was opened without VornCore).
bool IsVornCoreProxy(const AcDbObject* object);
// The notice that the drawing's walls and columns must be reopened with VornCore.
void ReportVornCoreProxies();

// Whether VornCore's classes are registered: VornUi is linked against VornCore, but VornCore can be
// unloaded (arxunload) while VornUi stays, and its classes must not be used then.
bool VornCoreClassesRegistered();
