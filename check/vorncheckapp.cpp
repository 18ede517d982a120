// VornCheck's application object, its command group and its DLL entry, which loads the resource
// library VornCheckRes from the module's folder and refuses the module without it.
#include "vorncheckapp.h"

#include "checkcmd.h"

#include "shared/mkresource.h"

#include <arx/ed/command_stack.h>
#include <arx/rx/dictionary.h>

#include <mfc/resources.h>
#include <win/format.h>
#include <win/module.h>

namespace {

// DllMain gives this object its module instance and, after loading VornCheckRes, its resource
// instance.
CVornCheckApp theApp;

// UnregisterCommands removes the whole group by this name.
const wchar_t* const kGroup = L"VORNMenu_Check_Commands";

// Initialised over the resource library, not this module. bInitialized tells the detach whether to
// terminate it.
AFX_EXTENSION_MODULE g_extensionState;
HINSTANCE g_defaultResource = nullptr;
HINSTANCE g_moduleResource = nullptr;
// Set only when LoadLibraryW succeeded; the detach frees it. g_moduleResource is set only when
// extension init also succeeded.
HINSTANCE g_resourceLibrary = nullptr;

// Checks the registry entry's class before casting. A missing or foreign entry gives null, and
// both command methods then do nothing.
AcEdCommandStack* command_stack() {
    AcRxObject* stack = acrxSysRegistry()->at(ACRX_COMMAND_DOCK);
    return stack && stack->isKindOf(AcEdCommandStack::desc()) ? static_cast<AcEdCommandStack*>(stack) : nullptr;
}

}  // namespace

// Null until the attach has set them; the module handle is null again after the detach.
HINSTANCE MkDefaultResourceHandle() { return g_defaultResource; }
HINSTANCE MkModuleResourceHandle() { return g_moduleResource; }

void CVornCheckApp::RegisterCommands() {
    AcEdCommandStack* stack = command_stack();
    if (!stack) return;
    // Each command's global and local names are the same, and each is modal, which the app test
    // checks.
    stack->addCommand(kGroup, L"vcheck", L"vcheck", ACRX_CMD::kMODAL, checkCommand, nullptr, -1, nullptr);
    stack->addCommand(kGroup, L"vconvert", L"vconvert", ACRX_CMD::kMODAL, convertCommand, nullptr, -1, nullptr);
}

void CVornCheckApp::UnregisterCommands() {
    if (AcEdCommandStack* stack = command_stack()) stack->removeGroup(kGroup);
}

// On attach, the module loads VornCheckRes from its own folder. Returning FALSE there makes
// Windows refuse this module's load.
VORN_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        theApp.SetModuleInstance(hInstance);
        const wchar_t* folder = theApp.GetModuleFolder();
        if (!folder) return FALSE;
        // Example: folder C:\x gives C:\x\VornCheckRes.dll. The full path looks only beside the
        // module, not on the search path.
        std::wstring path = vorn::win::format(L"%s\\VornCheckRes.dll", folder);
        HINSTANCE resources = LoadLibraryW(path.c_str());
        if (!resources) return FALSE;
        g_resourceLibrary = resources;
        theApp.SetResourceInstance(resources);
        // If extension init fails, the load still succeeds, but no CDynLinkLibrary joins the chain
        // and g_moduleResource stays null.
        if (AfxInitExtensionModule(g_extensionState, resources)) {
            g_defaultResource = AfxGetResourceHandle();
            g_moduleResource = resources;
            // This puts the library's resources on MFC's chain, where AfxFindResourceHandle finds
            // dialog 17000.
            new CDynLinkLibrary(g_extensionState, FALSE);
        }
    } else if (dwReason == DLL_PROCESS_DETACH) {
        // The chain entry is ended before FreeLibrary, so the chain never names an unloaded
        // library.
        if (g_extensionState.bInitialized) {
            AfxTermExtensionModule(g_extensionState, FALSE);
            g_extensionState.bInitialized = FALSE;
        }
        if (g_resourceLibrary) {
            // The app's resource instance is cleared before the handle it holds is freed.
            theApp.SetResourceInstance(nullptr);
            FreeLibrary(g_resourceLibrary);
            g_resourceLibrary = nullptr;
            g_moduleResource = nullptr;
        }
    }
    return TRUE;
}
