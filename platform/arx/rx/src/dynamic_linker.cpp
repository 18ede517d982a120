// The module loader: load, refuse, unload, messages, and what each module leaves registered.
#include <arx/rx/dynamic_linker.h>

#include <arx/rx/abort.h>
#include <arx/rx/dictionary.h>
#include <arx/rx/print.h>

#include <win/module.h>
#include <win/path.h>
#include <win/text.h>

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

// Defines the linker's run-time members; its class object is made and stored in gpDesc by the
// system registry.
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)

namespace vorn::rx {
namespace {

// One record for each opened library. Its address is the appId sent with kInitAppMsg and
// kUnloadAppMsg, which find_by_app_id matches. initialised becomes true only after kInitAppMsg
// answers kRetOK.
struct Module {
    HMODULE handle = nullptr;
    std::wstring path;
    std::wstring name;
    AcRxEntryPointProc entry = nullptr;
    bool unlocked = false;
    bool mdiAware = false;
    bool initialised = false;
};

// Records are held by unique_ptr, so a Module's address stays fixed while the vector grows.
// current holds the handle set by the innermost ModuleScope.
struct LinkerState {
    std::vector<std::unique_ptr<Module>> modules;  // in load order
    std::vector<std::string> search_path;
    std::vector<std::function<void(HMODULE)>> releasers;
    ModuleHooks hooks;
    HMODULE current = nullptr;
};

LinkerState& state() {
    static LinkerState* s = new LinkerState;  // never destroyed: modules may outlive static teardown
    return *s;
}

// True only for an existing regular file; a folder or a missing path gives false.
bool file_exists(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string base_name(const std::string& p) {
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The native path of a module to load: as given when it names a folder, else from the search path.
std::string resolve(const ACHAR* fileName) {
    // A name that contains '/' is used as given. A bare name is tried in each search folder in
    // order, and the first existing file wins: for "a.arx" with folders /x and /y and only
    // /y/a.arx present, the result is /y/a.arx. When nothing matches, the bare name comes back and
    // then fails file_exists.
    std::string p = vorn::win::to_native_path(std::wstring_view(fileName));
    if (p.find('/') != std::string::npos) return p;
    for (auto& folder : state().search_path) {
        std::string candidate = folder + "/" + p;
        if (file_exists(candidate)) return candidate;
    }
    return p;
}

// A path matches the recorded path or the path the library reports for itself. A bare name is
// compared without case against the file name of each recorded path. Records still being
// initialised match as well.
Module* find_by_name(const ACHAR* fileName) {
    if (!fileName) return nullptr;
    std::string native = vorn::win::to_native_path(std::wstring_view(fileName));
    bool by_path = native.find('/') != std::string::npos;
    for (auto& m : state().modules) {
        std::string have = vorn::win::to_native_path(std::wstring_view(m->path));
        if (by_path ? have == native || vorn::win::module_native_path(m->handle) == native
                    : strcasecmp(base_name(have).c_str(), native.c_str()) == 0)
            return m.get();
    }
    return nullptr;
}

// The appId is compared with each record's address.
Module* find_by_app_id(void* appId) {
    for (auto& m : state().modules)
        if (m.get() == appId) return m.get();
    return nullptr;
}

Module* find_by_handle(HMODULE h) {
    for (auto& m : state().modules)
        if (m->handle == h) return m.get();
    return nullptr;
}

void say(bool printit, const std::wstring& text) {
    if (printit) write_command_line(text);
}

std::wstring& load_failure() {
    static auto* why = new std::wstring;
    return *why;
}

// A module that cannot be loaded: why is kept for the caller and shown when asked to.
bool refuse(bool printit, const std::wstring& shown, const std::wstring& why, const wchar_t* end = L".") {
    load_failure() = why;
    say(printit, L"\nUnable to load " + shown + L": " + why + end + L"\n");
    return false;
}

// Runs one message through the module's entry point; an abort or exception counts as kRetError.
AcRx::AppRetCode deliver(Module& m, AcRx::AppMsgCode msg, void* packet) {
    // Everything the module registers while it handles the message is owned by it, and the
    // previous module is restored on every exit, exceptions included.
    ModuleScope scope(m.handle);
    try {
        return m.entry(msg, packet);
    } catch (const AbortError&) {
        // acrx_abort has already put its text on the command line.
    } catch (const std::exception& e) {
        write_command_line(L"\nModule " + m.name + L" failed: " + vorn::win::from_utf8(e.what()) + L"\n");
    } catch (...) {
        write_command_line(L"\nModule " + m.name + L" failed with an unknown exception.\n");
    }
    return AcRx::kRetError;
}

// Registrations are released, and their objects deleted, while the library is still mapped,
// because the destructors of its classes run its code. m is invalid once the record is erased.
void drop(Module* m) {
    auto& mods = state().modules;
    HMODULE h = m->handle;
    release_module_registrations(h);
    mods.erase(std::remove_if(mods.begin(), mods.end(), [m](auto& p) { return p.get() == m; }), mods.end());
    FreeLibrary(h);
}

}  // namespace

HMODULE current_module() { return state().current; }

const std::wstring& last_load_failure() { return load_failure(); }

// Scopes nest: when A's start-up loads B, current goes from A to B and back to A.
ModuleScope::ModuleScope(HMODULE module) : m_previous(state().current) { state().current = module; }
ModuleScope::~ModuleScope() { state().current = m_previous; }

void on_module_release(std::function<void(HMODULE)> release) { state().releasers.push_back(std::move(release)); }

// Higher layers release first. After them go the module's services, its other root entries and
// then its classes; deleteAcRxClass takes each class out of the dictionary itself, so here it is
// only looked up.
void release_module_registrations(HMODULE module) {
    if (!module) return;
    for (auto& r : state().releasers) r(module);
    // Services first (their objects may refer to the module's classes), then the classes.
    AcRxDictionary* services = acrxServiceDictionary;
    for (auto& key : services->keysOwnedBy(module)) delete services->remove(key.c_str());
    AcRxDictionary* root = acrxSysRegistry();
    for (auto& key : root->keysOwnedBy(module)) delete root->remove(key.c_str());
    AcRxDictionary* classes = acrxClassDictionary;
    for (auto& key : classes->keysOwnedBy(module))
        deleteAcRxClass(static_cast<AcRxClass*>(classes->at(key.c_str())));
}

// A module whose start-up is still running is not listed.
std::vector<ModuleInfo> loaded_modules() {
    std::vector<ModuleInfo> out;
    for (auto& m : state().modules)
        if (m->initialised) out.push_back({m->handle, m->path, m->name, m->unlocked, m->mdiAware});
    return out;
}

void set_module_search_path(std::vector<std::string> folders) { state().search_path = std::move(folders); }

void set_module_hooks(ModuleHooks hooks) { state().hooks = std::move(hooks); }

// For an unknown handle, or a module not yet initialised, no code runs and the answer is kRetOK.
AcRx::AppRetCode send_message(HMODULE module, AcRx::AppMsgCode msg, void* packet) {
    Module* m = find_by_handle(module);
    return m && m->initialised ? deliver(*m, msg, packet) : AcRx::kRetOK;
}

// send_message finds each handle again, so a module unloaded during the broadcast is skipped.
void broadcast(AcRx::AppMsgCode msg, void* packet) {
    // A copy of the handles: a module may load or unload others while it handles the message.
    std::vector<HMODULE> handles;
    for (auto& m : state().modules)
        if (m->initialised) handles.push_back(m->handle);
    for (HMODULE h : handles) send_message(h, msg, packet);
}

bool load_module(const ACHAR* fileName, bool printit) {
    // Cleared first, so a successful load leaves the reason empty.
    load_failure().clear();
    if (!fileName || !*fileName) {
        load_failure() = L"no file was named";
        return false;
    }
    std::wstring shown = fileName;
    // A name that is already loaded, even one still starting up, succeeds without opening
    // anything.
    if (find_by_name(fileName)) return true;
    std::string native = resolve(fileName);
    std::wstring name = vorn::win::from_utf8(base_name(native));
    if (!file_exists(native)) return refuse(printit, shown, L"file not found");
    // Opening runs the library's DllMain attach before the version is checked.
    HMODULE h = LoadLibraryW(vorn::win::to_windows_path(native).c_str());
    if (!h) return refuse(printit, shown, vorn::win::from_utf8(vorn::win::last_load_error()), L"");
    // The same file reached under another name: the extra reference is released and the load
    // counts as done.
    if (Module* same = find_by_handle(h)) {  // the same file under another name
        FreeLibrary(h);
        return same != nullptr;
    }
    auto entry = reinterpret_cast<AcRxEntryPointProc>(GetProcAddress(h, "acrxEntryPoint"));
    auto version = reinterpret_cast<AcRxApiVersionProc>(GetProcAddress(h, "acrxGetApiVersion"));
    if (!entry || !version) {
        FreeLibrary(h);
        return refuse(printit, shown, L"it is not a host module");
    }
    if (int v = version(); v != ACRX_API_VERSION) {
        FreeLibrary(h);
        return refuse(printit, shown, L"it was built for interface version " + std::to_wstring(v));
    }
    auto m = std::make_unique<Module>();
    m->handle = h;
    // The path is taken from where the system actually mapped the library, in Windows form.
    m->path = vorn::win::to_windows_path(vorn::win::module_native_path(h));
    m->name = name;
    m->entry = entry;
    Module* raw = m.get();
    // The record is added before kInitAppMsg so that calls such as unlockApplication or
    // registerAppMDIAware made during start-up find it by appId.
    state().modules.push_back(std::move(m));
    AcRx::AppRetCode rc = deliver(*raw, AcRx::kInitAppMsg, raw);
    if (rc != AcRx::kRetOK) {
        // Dropping takes away whatever the start-up managed to register before it failed.
        drop(raw);
        // A refusal is always reported: the module was found and started, and it failed.
        write_command_line(L"\nModule " + name + L" refused to load.\n");
        load_failure() = L"its start-up failed";
        return false;
    }
    // The loaded hook runs in the module's scope, so what the host registers for it there is
    // released along with the module.
    raw->initialised = true;
    if (state().hooks.loaded) {
        ModuleScope scope(h);
        state().hooks.loaded(h);
    }
    return true;
}

bool unload_record(Module* m, bool force) {
    // A locked module goes only when forced. The unloading hook runs before kUnloadAppMsg, outside
    // the module's scope. Without force, a kRetError answer keeps the module loaded.
    if (!m->unlocked && !force) return false;
    HMODULE h = m->handle;
    if (state().hooks.unloading) state().hooks.unloading(h);
    AcRx::AppRetCode rc = deliver(*m, AcRx::kUnloadAppMsg, m);
    if (rc != AcRx::kRetOK && !force) return false;
    drop(m);
    return true;
}

bool unload_module(const ACHAR* fileName, bool force) {
    Module* m = find_by_name(fileName);
    // A module still starting up cannot be unloaded by name.
    return m && m->initialised && unload_record(m, force);
}

void unload_all_modules() {
    // Each pass removes the last record, because drop runs for it on both paths, so the loop ends.
    // A record that never finished start-up gets no message.
    while (!state().modules.empty()) {
        Module* m = state().modules.back().get();
        if (!m->initialised) {
            drop(m);
            continue;
        }
        unload_record(m, true);
    }
}

}  // namespace vorn::rx

using namespace vorn::rx;

// asCmd plays no part in the load.
bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printit, bool) { return load_module(fileName, printit); }

// Never forced, so a locked module stays loaded and this returns false.
bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool) { return unload_module(fileName, false); }

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
    Module* m = find_by_app_id(appId);
    if (!m) return false;
    m->mdiAware = true;
    return true;
}

bool AcRxDynamicLinker::registerAppNotMDIAware(void* appId) {
    Module* m = find_by_app_id(appId);
    if (!m) return false;
    m->mdiAware = false;
    return true;
}

bool AcRxDynamicLinker::unlockApplication(void* appId) {
    Module* m = find_by_app_id(appId);
    if (!m) return false;
    m->unlocked = true;
    return true;
}

bool AcRxDynamicLinker::lockApplication(void* appId) {
    Module* m = find_by_app_id(appId);
    if (!m) return false;
    m->unlocked = false;
    return true;
}

// An unknown name counts as not locked.
bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* fileName) const {
    Module* m = find_by_name(fileName);
    return m && !m->unlocked;
}

bool AcRxDynamicLinker::isModuleLoaded(const ACHAR* fileName) const {
    Module* m = find_by_name(fileName);
    return m && m->initialised;
}

AcRxObject* AcRxDynamicLinker::registerService(const ACHAR* serviceName, AcRxService* serviceObj) {
    if (!serviceName || !serviceObj) return nullptr;
    // The entry is owned by the current module, so releasing that module deletes the service.
    acrxServiceDictionary->atPut(serviceName, serviceObj);
    return serviceObj;
}

AcRxDynamicLinker* acrxDynamicLinkerPtr() {
    return static_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER));
}

bool acrxLoadModule(const ACHAR* fileName, bool printit, bool asCmd) {
    return acrxDynamicLinker->loadModule(fileName, printit, asCmd);
}
bool acrxUnloadModule(const ACHAR* fileName, bool asCmd) { return acrxDynamicLinker->unloadModule(fileName, asCmd); }
bool acrxUnlockApplication(void* appId) { return acrxDynamicLinker->unlockApplication(appId); }
bool acrxLockApplication(void* appId) { return acrxDynamicLinker->lockApplication(appId); }
bool acrxRegisterAppMDIAware(void* appId) { return acrxDynamicLinker->registerAppMDIAware(appId); }
