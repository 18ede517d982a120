// LoadLibrary and friends over dlopen, with DllMain attach and detach.
#include <win/module.h>

#include "builtin.h"

#include <win/codepage.h>
#include <win/path.h>
#include <win/text.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// One loaded module, holding either a dlopen handle or a builtin table. references counts loads
// not yet matched by FreeLibrary; path is absolute for files and as given for builtins.
struct Library {
    void* dl = nullptr;
    const vorn::win::detail::BuiltinLibrary* builtin = nullptr;  // provided by this platform, no file
    std::string path;
    int references = 0;
};

struct Registry {
    std::mutex lock;
    std::map<HMODULE, std::unique_ptr<Library>> by_handle;
    // The text of the last failed load, shared by all threads, unlike the per-thread error code.
    std::string last_error;
};

Registry& registry() {
    static Registry* r = new Registry;  // outlives every static destructor that may free a library
    return *r;
}

thread_local DWORD t_last_error = 0;

// The host program itself: the handle that GetModuleHandle(nullptr) gives.
HMODULE host_handle() {
    // The address of a static is unique in the process and can never equal a Library allocation
    // used as a handle.
    static char marker;
    return reinterpret_cast<HMODULE>(&marker);
}

std::string host_path() {
    char buf[PATH_MAX];
    // readlink does not terminate its output, so the length it returns is used; on failure the
    // path is empty.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, n) : std::string();
}

// Two spellings of one file resolve to one entry. A path that cannot be resolved is kept as given,
// and dlopen then reports the failure.
std::string absolute(const std::string& p) {
    char buf[PATH_MAX];
    if (realpath(p.c_str(), buf)) return buf;
    return p;
}

// Under the registry lock, an existing entry gets its count raised and its handle returned;
// otherwise a new entry's own address becomes the HMODULE.
HMODULE load(const std::string& windows_or_native) {
    std::string path = vorn::win::to_native_path(std::string_view(windows_or_native));
    auto& r = registry();
    std::unique_lock guard(r.lock);
    // A bare name of a library this platform provides itself needs no file.
    if (auto* builtin = vorn::win::detail::find_builtin(path)) {
        // Builtins are matched by table, so each one has at most one entry.
        for (auto& [h, lib] : r.by_handle) {
            if (lib->builtin == builtin) {
                ++lib->references;
                return h;
            }
        }
        auto lib = std::make_unique<Library>();
        lib->builtin = builtin;
        lib->path = path;
        lib->references = 1;
        auto handle = reinterpret_cast<HMODULE>(lib.get());
        r.by_handle.emplace(handle, std::move(lib));
        return handle;
    }
    std::string full = absolute(path);
    for (auto& [h, lib] : r.by_handle) {
        if (lib->path == full) {
            ++lib->references;
            return h;
        }
    }
    // Lazily and process-wide, as a library loaded by name is seen by every module: a module that binds
    // a library of its own folder lazily (VornUi binds VornCore so) loads it first, and its calls into
    // it bind at their first use.
    int flags = RTLD_LAZY | RTLD_GLOBAL;
#ifdef VORN_KEEP_LIBRARIES_MAPPED
    // Sanitizer builds keep unloaded code mapped, so that a leak report can still name its frames.
    flags |= RTLD_NODELETE;
#endif
    void* dl = dlopen(full.c_str(), flags);
    if (!dl) {
        const char* e = dlerror();
        r.last_error = e ? e : "cannot open " + full;
        // A file that exists but will not open is reported as a bad format; a missing one as not
        // found.
        t_last_error = access(full.c_str(), F_OK) == 0 ? ERROR_BAD_FORMAT : ERROR_MOD_NOT_FOUND;
        return nullptr;
    }
    auto lib = std::make_unique<Library>();
    lib->dl = dl;
    lib->path = full;
    lib->references = 1;
    auto handle = reinterpret_cast<HMODULE>(lib.get());
    r.by_handle.emplace(handle, std::move(lib));
    // The entry is registered before DllMain runs, so nested loads and lookups by the library
    // already see it.
    auto dll_main = reinterpret_cast<DllMainProc>(dlsym(dl, "DllMain"));
    if (dll_main) {
        // DllMain runs without the registry lock: it may load further libraries itself.
        guard.unlock();
        BOOL ok = dll_main(handle, DLL_PROCESS_ATTACH, nullptr);
        guard.lock();
        if (!ok) {
            // A DllMain that refuses still gets its detach call before its entry is removed and
            // the library closed.
            dll_main(handle, DLL_PROCESS_DETACH, nullptr);
            r.by_handle.erase(handle);
            dlclose(dl);
            r.last_error = "the library's DllMain refused to load: " + full;
            t_last_error = ERROR_DLL_INIT_FAILED;
            return nullptr;
        }
    }
    return handle;
}

}  // namespace

extern "C" {

HMODULE LoadLibraryW(LPCWSTR file_name) {
    if (!file_name) { t_last_error = ERROR_INVALID_PARAMETER; return nullptr; }
    // load takes UTF-8; the ANSI form below passes through the ANSI code page first.
    return load(vorn::win::to_utf8(file_name));
}

HMODULE LoadLibraryA(LPCSTR file_name) {
    if (!file_name) { t_last_error = ERROR_INVALID_PARAMETER; return nullptr; }
    return load(vorn::win::to_utf8(vorn::win::from_ansi(file_name)));
}

BOOL FreeLibrary(HMODULE module) {
    auto& r = registry();
    std::unique_lock guard(r.lock);
    auto it = r.by_handle.find(module);
    if (it == r.by_handle.end()) { t_last_error = ERROR_INVALID_HANDLE; return FALSE; }
    // Only the last reference unloads; builtins merely lose their entry.
    if (--it->second->references > 0) return TRUE;
    if (it->second->builtin) {
        r.by_handle.erase(it);
        return TRUE;
    }
    void* dl = it->second->dl;
    auto dll_main = reinterpret_cast<DllMainProc>(dlsym(dl, "DllMain"));
    guard.unlock();
    if (dll_main) dll_main(module, DLL_PROCESS_DETACH, nullptr);
    guard.lock();
    // The entry is erased by key, because the lock was released while DllMain ran.
    r.by_handle.erase(module);
    dlclose(dl);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.by_handle.find(module);
    if (it == r.by_handle.end() || !proc_name) { t_last_error = ERROR_INVALID_HANDLE; return nullptr; }
    if (auto* builtin = it->second->builtin) {
        for (std::size_t i = 0; i < builtin->count; ++i) {
            const auto& e = builtin->exports[i];
            // IS_INTRESOURCE distinguishes an ordinal carried in the pointer value from a name.
            bool match = IS_INTRESOURCE(proc_name) ? e.ordinal == reinterpret_cast<ULONG_PTR>(proc_name)
                                                   : std::strcmp(e.name, proc_name) == 0;
            if (match) return e.proc;
        }
        t_last_error = ERROR_PROC_NOT_FOUND;
        return nullptr;
    }
    // Shared objects have no export ordinals.
    if (IS_INTRESOURCE(proc_name)) { t_last_error = ERROR_PROC_NOT_FOUND; return nullptr; }
    void* sym = dlsym(it->second->dl, proc_name);
    if (!sym) { t_last_error = ERROR_PROC_NOT_FOUND; return nullptr; }
    return reinterpret_cast<FARPROC>(sym);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    // Null and the host handle both name the executable; an unknown handle gives an empty path and
    // ERROR_INVALID_HANDLE.
    std::string path = module == nullptr || module == host_handle() ? host_path() : vorn::win::module_native_path(module);
    if (path.empty()) { t_last_error = ERROR_INVALID_HANDLE; return 0; }
    std::wstring w = vorn::win::to_windows_path(path);
    if (!buffer || size == 0) { t_last_error = ERROR_INSUFFICIENT_BUFFER; return 0; }
    // As on Windows: a path that does not fit is truncated and terminated, and the full size returned.
    if (w.size() >= size) {
        // For example, a 10-character path with size 8 stores 7 characters and a terminator, and
        // returns 8.
        std::wmemcpy(buffer, w.data(), size - 1);
        buffer[size - 1] = 0;
        t_last_error = ERROR_INSUFFICIENT_BUFFER;
        return size;
    }
    std::wmemcpy(buffer, w.c_str(), w.size() + 1);
    t_last_error = ERROR_SUCCESS;
    return static_cast<DWORD>(w.size());
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    // Fetches the wide path into a fixed buffer, then converts it to ANSI and applies the same
    // truncation rule.
    std::wstring w(MAX_PATH * 4, L'\0');
    DWORD n = GetModuleFileNameW(module, w.data(), static_cast<DWORD>(w.size()));
    if (n == 0) return 0;
    w.resize(n);
    std::string a = vorn::win::to_ansi(w);
    if (!buffer || size == 0) { t_last_error = ERROR_INSUFFICIENT_BUFFER; return 0; }
    if (a.size() >= size) {
        std::memcpy(buffer, a.data(), size - 1);
        buffer[size - 1] = 0;
        t_last_error = ERROR_INSUFFICIENT_BUFFER;
        return size;
    }
    std::memcpy(buffer, a.c_str(), a.size() + 1);
    return static_cast<DWORD>(a.size());
}

HMODULE GetModuleHandleW(LPCWSTR module_name) {
    if (!module_name) return host_handle();
    std::string want = vorn::win::to_native_path(std::wstring_view(module_name));
    // A name with a folder is compared, ignoring case, as an absolute path against full paths; a
    // bare name is compared against each entry's file-name part.
    bool with_folder = want.find('/') != std::string::npos;
    auto& r = registry();
    std::lock_guard guard(r.lock);
    for (auto& [h, lib] : r.by_handle) {
        std::string have = with_folder ? lib->path : lib->path.substr(lib->path.rfind('/') + 1);
        if (strcasecmp(have.c_str(), (with_folder ? absolute(want) : want).c_str()) == 0) return h;
    }
    t_last_error = ERROR_MOD_NOT_FOUND;
    return nullptr;
}

DWORD GetLastError() { return t_last_error; }
void SetLastError(DWORD error) { t_last_error = error; }

}  // extern "C"

namespace vorn::win {

std::string module_native_path(HMODULE module) {
    if (module == host_handle()) return host_path();
    auto& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.by_handle.find(module);
    // Handles not in the registry give an empty path.
    return it == r.by_handle.end() ? std::string() : it->second->path;
}

std::string last_load_error() {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    return r.last_error;
}

bool is_loaded(HMODULE module) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    // The host handle is never a registry key, so it reports false here.
    return r.by_handle.count(module) != 0;
}

}  // namespace vorn::win
