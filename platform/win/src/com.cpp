// BSTR and VARIANT memory, GUIDs, and in-process class activation.
#include <win/com.h>

#include <win/module.h>

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>
#include <vector>

extern "C" const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace vorn::win {
namespace {

// One registered class: the name CLSIDFromProgID matches, the identifier CoCreateInstance looks
// up, and the factory that builds the instance.
struct ClassEntry {
    std::wstring prog_id;
    CLSID clsid;
    ClassFactoryProc create;
};

struct Classes {
    std::mutex lock;
    // Each clsid appears here at most once, because register_class overwrites a repeated clsid
    // instead of appending it; prog_id values may still repeat.
    std::vector<ClassEntry> entries;
};

// Allocated once and never deleted, so the registry is still usable from other static destructors
// during shutdown; every access to it takes the lock.
Classes& classes() {
    static Classes* c = new Classes;
    return *c;
}

// Per-thread count of CoInitialize/CoInitializeEx calls not yet balanced by CoUninitialize;
// CoCreateInstance refuses to work on a thread where it is zero.
thread_local int t_com_initialised = 0;

// Length is compared first so the loop never reads past either string; each pair of characters is
// then folded with towlower, so L"My.App" and L"my.app" match.
bool same_ignoring_case(const std::wstring& a, const wchar_t* b) {
    std::size_t n = std::wcslen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// A BSTR is preceded by its length in bytes; the characters are terminated.
struct BstrHeader {
    std::uint64_t bytes;  // 8 bytes keep the characters aligned
};

}  // namespace

// Registering a clsid that is already listed overwrites its name and factory in place.
void register_class(const wchar_t* prog_id, const CLSID& clsid, ClassFactoryProc create) {
    auto& c = classes();
    std::lock_guard guard(c.lock);
    for (auto& e : c.entries)
        if (e.clsid == clsid) { e.prog_id = prog_id; e.create = create; return; }
    c.entries.push_back({prog_id, clsid, create});
}

// Removes at most one entry, which is all register_class ever leaves for a clsid; an unknown clsid
// is ignored.
void unregister_class(const CLSID& clsid) {
    auto& c = classes();
    std::lock_guard guard(c.lock);
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
        if (it->clsid == clsid) { c.entries.erase(it); return; }
}

}  // namespace vorn::win

using namespace vorn::win;

extern "C" {

// Lays out one block as header, characters, terminator: for length 3 that is sizeof(BstrHeader) +
// 4 * sizeof(OLECHAR) bytes, and the pointer returned is the first character, past the header. A
// null text gives a zeroed string of the requested length.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(sizeof(BstrHeader) + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    reinterpret_cast<BstrHeader*>(block)->bytes = bytes;
    BSTR s = reinterpret_cast<BSTR>(block + sizeof(BstrHeader));
    if (text) std::wmemcpy(s, text, length);
    else std::wmemset(s, 0, length);
    s[length] = 0;
    return s;
}

// A null text yields a null BSTR, not an empty one.
BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

// Steps back over the header to the pointer malloc returned; null is ignored.
void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<char*>(text) - sizeof(BstrHeader));
}

// Reads the byte count stored in the header just before the characters; the terminator is not
// counted.
UINT SysStringByteLen(BSTR text) {
    if (!text) return 0;
    return static_cast<UINT>(reinterpret_cast<BstrHeader*>(reinterpret_cast<char*>(text) - sizeof(BstrHeader))->bytes);
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

// Zeroing the whole union first leaves no stale pointer that a later VariantClear could free.
void VariantInit(VARIANTARG* v) {
    if (!v) return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

// Only BSTR and IUnknown values own anything: the string is freed or the reference released, then
// the variant is reset to VT_EMPTY; every other type is simply reset.
HRESULT VariantClear(VARIANTARG* v) {
    if (!v) return E_INVALIDARG;
    if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
    else if (v->vt == VT_UNKNOWN && v->punkVal) v->punkVal->Release();
    VariantInit(v);
    return S_OK;
}

// The copy is completed before destination is cleared, so on E_OUTOFMEMORY the destination keeps
// its old value. The new reference is also taken before the old one is released, which keeps an
// interface alive when destination already held the same one.
HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source) {
    if (!destination || !source) return E_INVALIDARG;
    if (destination == source) return S_OK;
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if (source->vt == VT_UNKNOWN && source->punkVal) {
        source->punkVal->AddRef();
    }
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

// Both arguments are ignored. The first call on a thread returns S_OK and each later one returns
// S_FALSE; after three calls the count is 3, and three CoUninitialize calls bring it back to 0.
HRESULT CoInitializeEx(LPVOID, DWORD) {
    return t_com_initialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_com_initialised > 0) --t_com_initialised;
}

// Returns the first match in registration order, comparing names without regard to case.
HRESULT CLSIDFromProgID(LPCOLESTR prog_id, LPCLSID clsid) {
    if (!prog_id || !clsid) return E_INVALIDARG;
    auto& c = classes();
    std::lock_guard guard(c.lock);
    for (auto& e : c.entries)
        if (same_ignoring_case(e.prog_id, prog_id)) { *clsid = e.clsid; return S_OK; }
    return CO_E_CLASSSTRING;
}

// The checks run in a fixed order after *object is nulled, so every failure leaves it null. The
// factory is copied out under the lock and called after the lock is released, so a factory may
// itself register or look up classes without locking the non-recursive mutex twice.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD cls_context, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (t_com_initialised == 0) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(cls_context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;  // only in-process classes exist here
    ClassFactoryProc create = nullptr;
    {
        auto& c = classes();
        std::lock_guard guard(c.lock);
        for (auto& e : c.entries)
            if (e.clsid == clsid) create = e.create;
    }
    if (!create) return REGDB_E_CLASSNOTREG;
    return create(iid, object);
}

// Collects 16 random bytes, looping because getrandom may return fewer than asked or be
// interrupted; a zero-length or failed read gives E_FAIL.
HRESULT CoCreateGuid(GUID* guid) {
    if (!guid) return E_INVALIDARG;
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return E_FAIL;
        got += static_cast<std::size_t>(n);
    }
    std::memcpy(&guid->Data1, bytes, 4);
    std::memcpy(&guid->Data2, bytes + 4, 2);
    std::memcpy(&guid->Data3, bytes + 6, 2);
    std::memcpy(guid->Data4, bytes + 8, 8);
    // The top four bits of Data3 become 0100: 0xABCD turns into 0x4BCD.
    guid->Data3 = static_cast<WORD>((guid->Data3 & 0x0fff) | 0x4000);  // version 4
    // The top two bits become 10: 0xFF turns into 0xBF.
    guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3f) | 0x80);  // the RFC 4122 variant
    return S_OK;
}

}  // extern "C"
