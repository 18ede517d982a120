// The shell's DLL entry, shared by the modules that have no entry of their own.
#include "mkarxapp.h"

VORN_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (CMkArxApp* app = CMkArxApp::GetApp()) app->SetModuleInstance(hInstance);
    }
    return TRUE;
}
