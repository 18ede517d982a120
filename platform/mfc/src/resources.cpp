// The resource tables of modules and the resource-handle chain.
#include <mfc/resources.h>

#include <win/module.h>
#include <win/text.h>

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One entry per ResourceRegistration. path and is_program are how module_resources maps an
// instance handle back to a table.
struct Registered {
    const vorn::mfc::res::Module* module;
    std::string path;   // native path of the object that holds the table
    bool is_program;    // compiled into the host program itself
};

// The object behind an HRSRC. The type is kept so SizeofResource can tell what record points to.
struct Found {
    LPCWSTR type;
    const void* record;
};

struct State {
    std::recursive_mutex lock;
    std::vector<Registered> modules;
    std::list<CDynLinkLibrary*> chain;
    HINSTANCE resource_handle = nullptr;
    // Separates "never set" from "set to null": after AfxSetResourceHandle(nullptr),
    // AfxGetResourceHandle returns null rather than the program.
    bool resource_handle_set = false;
    // Holds one Found per record. Entries are never erased, so every HRSRC stays valid for the
    // life of the process.
    std::map<const void*, std::unique_ptr<Found>> handles;
};

State& state() {
    static State* s = new State;  // modules unregister from their static destructors
    return *s;
}

// realpath canonicalises the path so that different spellings of one file compare equal. If
// realpath fails, the given path is kept as it is; null gives an empty string.
std::string real_path(const char* p) {
    char buf[PATH_MAX];
    return p && realpath(p, buf) ? std::string(buf) : std::string(p ? p : "");
}

// The program's load address is dlpi_addr plus its lowest PT_LOAD vaddr, which matches dladdr's
// dli_fbase for the program. It is computed once.
const void* program_base() {
    static const void* base = [] {
        const void* found = nullptr;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                ElfW(Addr) lowest = ~ElfW(Addr)(0);
                for (int i = 0; i < info->dlpi_phnum; ++i)
                    if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
                        lowest = info->dlpi_phdr[i].p_vaddr;
                *static_cast<const void**>(out) = reinterpret_cast<const void*>(info->dlpi_addr + lowest);
                return 1;  // the first object is the program
            },
            &found);
        return found;
    }();
    return base;
}

// Integer names and "#n" strings match numeric ids only, and other strings match text names
// without regard to case. So L"#12" matches id 12 but not a text name "#12".
bool name_matches(const vorn::mfc::res::Name& n, LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return !n.text && n.id == static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    if (name[0] == L'#') return !n.text && n.id == static_cast<UINT>(std::wcstoul(name + 1, nullptr, 10));
    return n.text && vorn::mfc::compare_no_case(n.text, name) == 0;
}

// ok is false only for plain text names. "#abc" gives ok true with id 0, because wcstoul stops at
// once.
UINT int_name(LPCWSTR name, bool& ok) {
    ok = true;
    if (IS_INTRESOURCE(name)) return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    if (name[0] == L'#') return static_cast<UINT>(std::wcstoul(name + 1, nullptr, 10));
    ok = false;
    return 0;
}

// Types compare equal only as the same integer id, so a string type never matches and find_record
// returns null for it.
bool same_type(LPCWSTR a, LPCWSTR b) { return IS_INTRESOURCE(a) && IS_INTRESOURCE(b) && a == b; }

// Dialogs and strings can be found only by numeric name, while bitmaps and menus also accept text
// names. A null module or name, or an unknown type, gives null.
const void* find_record(const vorn::mfc::res::Module* m, LPCWSTR name, LPCWSTR type) {
    if (!m || !name) return nullptr;
    bool numeric = false;
    UINT id = int_name(name, numeric);
    if (same_type(type, RT_DIALOG)) {
        for (auto& d : m->dialogs)
            if (numeric && d.id == id) return &d;
    } else if (same_type(type, RT_BITMAP)) {
        for (auto& b : m->bitmaps)
            if (name_matches(b.name, name)) return &b;
    } else if (same_type(type, RT_MENU)) {
        for (auto& menu : m->menus)
            if (name_matches(menu.name, name)) return &menu;
    } else if (same_type(type, RT_STRING)) {
        // String resources are looked up one string at a time by id here, not by blocks of 16.
        for (auto& s : m->strings)
            if (numeric && s.id == id) return &s;
    }
    return nullptr;
}

}  // namespace

namespace vorn::mfc {

ResourceRegistration::ResourceRegistration(const res::Module* module) : module_(module) {
    Dl_info info{};
    Registered r{module, {}, false};
    // If dladdr fails, path stays empty and is_program stays false, so module_resources can never
    // return this table.
    if (dladdr(module, &info)) {
        r.is_program = info.dli_fbase == program_base();
        r.path = real_path(info.dli_fname);
    }
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.modules.push_back(r);
}

ResourceRegistration::~ResourceRegistration() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    std::erase_if(s.modules, [this](const Registered& r) { return r.module == module_; });
}

const res::Module* module_resources(HINSTANCE instance) {
    if (!instance) return nullptr;
    // The program's handle selects the table compiled into the program. Any other handle is
    // matched by native path, and the first registration wins.
    bool program = instance == GetModuleHandleW(nullptr);
    std::string path = program ? std::string() : vorn::win::module_native_path(instance);
    if (!program && path.empty()) return nullptr;
    auto& s = state();
    std::lock_guard guard(s.lock);
    for (auto& r : s.modules)
        if (program ? r.is_program : (!r.is_program && r.path == path)) return r.module;
    return nullptr;
}

const wchar_t* find_string_resource(HINSTANCE instance, UINT id) {
    // With no instance, the string is looked for through the resource chain that
    // AfxFindResourceHandle searches.
    HINSTANCE h = instance ? instance : AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_STRING);
    auto* rec = static_cast<const res::String*>(find_record(module_resources(h), MAKEINTRESOURCEW(id), RT_STRING));
    return rec ? rec->text : nullptr;
}

const res::Dialog* find_dialog_resource(HINSTANCE instance, LPCWSTR name) {
    return static_cast<const res::Dialog*>(find_record(module_resources(instance), name, RT_DIALOG));
}

const res::Bitmap* find_bitmap_resource(HINSTANCE instance, LPCWSTR name) {
    return static_cast<const res::Bitmap*>(find_record(module_resources(instance), name, RT_BITMAP));
}

const res::Menu* find_menu_resource(HINSTANCE instance, LPCWSTR name) {
    return static_cast<const res::Menu*>(find_record(module_resources(instance), name, RT_MENU));
}

std::wstring resource_name_text(LPCWSTR name) {
    if (!name) return L"(null)";
    if (IS_INTRESOURCE(name)) return std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

}  // namespace vorn::mfc

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& s, BOOL system)
    : m_hModule(s.hModule), m_hResource(s.hResource), m_bSystem(system) {
    auto& st = state();
    std::lock_guard guard(st.lock);
    st.chain.push_back(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE module, HINSTANCE resource)
    : m_hModule(module), m_hResource(resource), m_bSystem(FALSE) {
    auto& st = state();
    std::lock_guard guard(st.lock);
    st.chain.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    auto& st = state();
    std::lock_guard guard(st.lock);
    st.chain.remove(this);
}

extern "C" {

HINSTANCE AfxGetResourceHandle() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.resource_handle_set ? s.resource_handle : GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE instance) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.resource_handle = instance;
    s.resource_handle_set = true;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }

// Searches the current resource handle first, then each CDynLinkLibrary's resource handle in
// construction order, then the program. If none has the resource, current is returned, so the
// caller's lookup fails there.
HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type) {
    HINSTANCE current = AfxGetResourceHandle();
    if (find_record(vorn::mfc::module_resources(current), name, type)) return current;
    std::vector<HINSTANCE> chain;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        // The handles are copied under the lock, and the search then runs without holding it.
        for (auto* lib : s.chain) chain.push_back(lib->m_hResource);
    }
    for (HINSTANCE h : chain)
        if (find_record(vorn::mfc::module_resources(h), name, type)) return h;
    HINSTANCE program = GetModuleHandleW(nullptr);
    if (find_record(vorn::mfc::module_resources(program), name, type)) return program;
    return current;
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& s, HMODULE module) {
    // A second call on an initialised module returns TRUE and leaves the stored handles unchanged.
    // A first call sets both the module and the resource handle to module.
    if (s.bInitialized) return TRUE;
    if (!module) return FALSE;
    s.hModule = module;
    s.hResource = module;
    s.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& s, BOOL all) {
    // The libraries are collected under the lock but deleted outside it, because each destructor
    // takes the lock to unlink itself. Every library in the chain must therefore come from new.
    // With all set, every library is deleted, whatever its module.
    std::vector<CDynLinkLibrary*> doomed;
    {
        auto& st = state();
        std::lock_guard guard(st.lock);
        for (auto* lib : st.chain)
            if (all || lib->m_hModule == s.hModule) doomed.push_back(lib);
    }
    for (auto* lib : doomed) delete lib;
    // A module that is loaded again (its statics kept) initialises afresh with its new handle.
    s.bInitialized = FALSE;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    // A null module means the program; the resource chain is not searched here.
    if (!module) module = GetModuleHandleW(nullptr);
    const void* rec = find_record(vorn::mfc::module_resources(module), name, type);
    if (!rec) {
        SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
        return nullptr;
    }
    auto& s = state();
    std::lock_guard guard(s.lock);
    // A second lookup of the same record returns the same HRSRC, which keeps the type from the
    // first call.
    auto& slot = s.handles[rec];
    if (!slot) slot = std::make_unique<Found>(Found{type, rec});
    return reinterpret_cast<HRSRC>(slot.get());
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // Hands back the res:: record itself, and LockResource passes it through unchanged.
    return resource ? const_cast<void*>(reinterpret_cast<Found*>(resource)->record) : nullptr;
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (!resource) return 0;
    auto* f = reinterpret_cast<Found*>(resource);
    // Bitmaps report the byte count of bmp, and dialogs and menus their struct size. Any other
    // type is treated as a string.
    if (same_type(f->type, RT_BITMAP)) {
        auto* b = static_cast<const vorn::mfc::res::Bitmap*>(f->record);
        return static_cast<DWORD>(b->bmp.size());
    }
    if (same_type(f->type, RT_DIALOG)) return sizeof(vorn::mfc::res::Dialog);
    if (same_type(f->type, RT_MENU)) return sizeof(vorn::mfc::res::Menu);
    return sizeof(vorn::mfc::res::String);
}

// There is nothing to release, so the call always reports FALSE.
BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    if (!instance) instance = GetModuleHandleW(nullptr);
    auto* rec = static_cast<const vorn::mfc::res::String*>(
        find_record(vorn::mfc::module_resources(instance), MAKEINTRESOURCEW(id), RT_STRING));
    // A null buffer returns 0 before any error is set, even when the string exists.
    if (!buffer) return 0;
    if (!rec) {
        if (size > 0) buffer[0] = 0;
        SetLastError(1814);
        return 0;
    }
    int n = static_cast<int>(std::wcslen(rec->text));
    if (size == 0) {
        // As on Windows: size 0 hands out a read-only pointer to the text itself.
        *reinterpret_cast<const wchar_t**>(buffer) = rec->text;
        return n;
    }
    if (size < 0) return 0;
    // The text is truncated to fit with its terminator. With size 5 and an 8-character text, 4
    // characters are copied and 4 is returned.
    n = std::min(n, size - 1);
    std::wmemcpy(buffer, rec->text, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

}  // extern "C"
