// COM basics: BSTR memory, variants, GUIDs and activation of registered classes.
#include <win/com.h>
#include <win/format.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Com, BstrKeepsItsLengthAndEmbeddedZeros) {
    BSTR s = SysAllocStringLen(L"a\0b", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 3 * sizeof(wchar_t));
    // The terminator lies just past the counted length.
    EXPECT_EQ(s[3], L'\0');
    SysFreeString(s);
    // A null source gives no string, and a null BSTR has length 0 and may be freed.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Com, VariantsOwnTheirStrings) {
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(L"Dlažba");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // The copy owns its own string, so clearing a leaves b intact.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_STREQ(b.bstrVal, L"Dlažba");
    VariantClear(&a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_STREQ(b.bstrVal, L"Dlažba");
    VariantClear(&b);
}

TEST(Com, GuidsAreRandomVersionFour) {
    std::set<std::wstring> names;
    for (int i = 0; i < 100; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        // The top four bits of Data3 hold the version, 4, and the top two bits of Data4[0] hold
        // the variant, binary 10.
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] >> 6, 2);
        // The block-name form the system makes of a GUID: 32 hex digits.
        std::wstring name = vorn::win::format(L"%08lX%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2,
                                              g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                                              g.Data4[5], g.Data4[6], g.Data4[7]);
        EXPECT_EQ(name.size(), 32u);
        names.insert(name);
    }
    // All 100 GUIDs give distinct names.
    EXPECT_EQ(names.size(), 100u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

namespace {

const CLSID kTestClass = {0x1234, 0x5678, 0x9abc, {1, 2, 3, 4, 5, 6, 7, 8}};

// Starts with one reference and deletes itself when the count reaches zero.
struct Counter : IUnknown {
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown) { *out = nullptr; return E_NOINTERFACE; }
        AddRef();
        *out = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG r = --refs;
        if (!r) delete this;
        return r;
    }
    virtual ~Counter() = default;
};

// QueryInterface adds a reference and the creator's own is then released, so on success the caller
// holds the only one. On failure the object is deleted.
HRESULT make_counter(REFIID iid, void** out) {
    auto* c = new Counter;
    HRESULT hr = c->QueryInterface(iid, out);
    c->Release();
    return hr;
}

}  // namespace

TEST(Com, RegisteredClassesAreCreatedByProgId) {
    vorn::win::register_class(L"Vorn.TestCounter", kTestClass, make_counter);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // S_FALSE still counts as an initialisation, so CoUninitialize is called twice at the end.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // already initialised on this thread
    CLSID clsid;
    // ProgID lookup ignores case.
    ASSERT_EQ(CLSIDFromProgID(L"VORN.testcounter", &clsid), S_OK);
    EXPECT_TRUE(clsid == kTestClass);
    IUnknown* object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
    // Release returning zero shows that the object came back with exactly one reference.
    EXPECT_EQ(object->Release(), 0u);
    // The class was registered only for in-process creation.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    vorn::win::unregister_class(kTestClass);
    // Unregistering removes the ProgID as well as the class.
    EXPECT_EQ(CLSIDFromProgID(L"Vorn.TestCounter", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
    CoUninitialize();
}
