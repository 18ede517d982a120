// The shell's DLL entry, shared by the modules that have no entry of their own: it puts the module
// into the class library's resource chain and hands the instance to the application object.
#include "mkarxapp.h"
#include "mkresource.h"

#include <mfc/resources.h>

namespace {
AFX_EXTENSION_MODULE g_extensionState;
HINSTANCE g_defaultResource = nullptr;
HINSTANCE g_moduleResource = nullptr;
}  // namespace

HINSTANCE MkDefaultResourceHandle() { return g_defaultResource; }
HINSTANCE MkModuleResourceHandle() { return g_moduleResource; }

VORN_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!g_extensionState.bInitialized && AfxInitExtensionModule(g_extensionState, hInstance)) {
            g_defaultResource = AfxGetResourceHandle();
            g_moduleResource = hInstance;
            new CDynLinkLibrary(g_extensionState, FALSE);
        }
        if (CMkArxApp* app = CMkArxApp::GetApp()) app->SetModuleInstance(hInstance);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        if (g_extensionState.bInitialized) {
            AfxTermExtensionModule(g_extensionState, FALSE);
            g_extensionState.bInitialized = FALSE;
        }
    }
    return TRUE;
}
