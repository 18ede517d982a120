// The dynamic linker: loading and unloading modules, module messages, service registration.
//
// A module is a shared object exporting acrxEntryPoint and acrxGetApiVersion (C linkage). Loading
// opens it with LoadLibraryW (DllMain attach), checks its interface version and sends kInitAppMsg;
// kRetError, an abort, or an exception refuses it. Whatever a module registered (classes, services,
// commands of higher layers) is taken away when it is refused or unloaded, so nothing is left that
// runs into code that is no longer mapped.
#pragma once

#include <arx/rx/app_msg.h>
#include <arx/rx/service.h>

#include <functional>
#include <string>
#include <vector>

using AcRxEntryPointProc = AcRx::AppRetCode (*)(AcRx::AppMsgCode msg, void* appId);
using AcRxApiVersionProc = int (*)();

class VORN_API AcRxDynamicLinker : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxDynamicLinker);

    // fileName: a path, or a bare name looked up in the module search path.
    bool loadModule(const ACHAR* fileName, bool printit, bool asCmd = false);
    bool unloadModule(const ACHAR* fileName, bool asCmd = false);
    bool registerAppMDIAware(void* appId);
    bool registerAppNotMDIAware(void* appId);
    bool unlockApplication(void* appId);
    bool lockApplication(void* appId);
    bool isApplicationLocked(const ACHAR* fileName) const;
    AcRxObject* registerService(const ACHAR* serviceName, AcRxService* serviceObj);
    bool isModuleLoaded(const ACHAR* fileName) const;
};

VORN_API AcRxDynamicLinker* acrxDynamicLinkerPtr();
#define acrxDynamicLinker (acrxDynamicLinkerPtr())

VORN_API bool acrxLoadModule(const ACHAR* fileName, bool printit, bool asCmd = false);
VORN_API bool acrxUnloadModule(const ACHAR* fileName, bool asCmd = false);
VORN_API bool acrxUnlockApplication(void* appId);
VORN_API bool acrxLockApplication(void* appId);
VORN_API bool acrxRegisterAppMDIAware(void* appId);

namespace vorn::rx {

struct ModuleInfo {
    HMODULE handle;
    std::wstring path;  // Windows form
    std::wstring name;  // file name, as the module list shows it
    bool unlocked;
    bool mdiAware;
};

VORN_API std::vector<ModuleInfo> loaded_modules();

// Why the last load that failed did (empty after one that succeeded): "file not found", ...
VORN_API const std::wstring& last_load_failure();

// Where bare module names are looked for (native folders, first first).
VORN_API void set_module_search_path(std::vector<std::string> folders);

// At the host's exit: every module, last loaded first, gets kUnloadAppMsg (locked or not) and goes.
VORN_API void unload_all_modules();

// Sends a message to one loaded module or to each in load order; answers kRetOK for unknown modules.
VORN_API AcRx::AppRetCode send_message(HMODULE module, AcRx::AppMsgCode msg, void* packet);
VORN_API void broadcast(AcRx::AppMsgCode msg, void* packet);

// The host's part in a module's life: after a module is initialised (to send it kLoadDwgMsg for the
// open drawings) and before it is unloaded (kUnloadDwgMsg).
struct ModuleHooks {
    std::function<void(HMODULE)> loaded;
    std::function<void(HMODULE)> unloading;
};
VORN_API void set_module_hooks(ModuleHooks hooks);

// The module on whose behalf code is running now (its message being handled, one of its commands or
// callbacks running), null for the host itself.
VORN_API HMODULE current_module();

// Runs the module's code: everything registered meanwhile belongs to that module.
class VORN_API ModuleScope {
public:
    explicit ModuleScope(HMODULE module);
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

private:
    HMODULE m_previous;
};

// Layers above rx (the command stack, reactors, ...) register what must go when a module goes.
VORN_API void on_module_release(std::function<void(HMODULE)> release);

// Layers above rx learn of a class about to be deleted while it is still whole (the database keeps
// what the proxies of its objects must file once the class is gone).
using ClassRemovalHook = void (*)(const AcRxClass*);
VORN_API void on_class_removal(ClassRemovalHook hook);

// Takes away everything the module registered: its commands and other higher-layer entries, its
// services (deleted) and its classes (deleted). Called by the loader; public for tests.
VORN_API void release_module_registrations(HMODULE module);

}  // namespace vorn::rx
