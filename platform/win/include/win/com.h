// The COM basics the system uses: IUnknown, BSTR, VARIANT, GUIDs, class activation by ProgID.
//
// OLECHAR is wchar_t here (32 bits), so a BSTR holds wchar_t characters; its length prefix counts
// bytes as on Windows. Classes are registered in-process by the libraries that implement them (the
// XML DOM registers "MSXML2.DOMDocument" when its library is loaded); CoCreateInstance needs a thread
// that called CoInitialize or CoInitializeEx, as on Windows.
#pragma once

#include <win/types.h>

using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using DATE = double;

#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
#define CO_E_NOTINITIALIZED static_cast<HRESULT>(0x800401F0L)
#define RPC_E_CHANGED_MODE static_cast<HRESULT>(0x80010106L)
#define DISP_E_TYPEMISMATCH static_cast<HRESULT>(0x80020005L)

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;  // objects go by Release, never by delete through an interface
};
using LPUNKNOWN = IUnknown*;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
    };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

#define V_VT(v) ((v)->vt)
#define V_BSTR(v) ((v)->bstrVal)
#define V_I4(v) ((v)->lVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_UNKNOWN(v) ((v)->punkVal)

extern "C" {
VORN_API BSTR SysAllocString(const OLECHAR* text);
VORN_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
VORN_API void SysFreeString(BSTR text);
VORN_API UINT SysStringLen(BSTR text);
VORN_API UINT SysStringByteLen(BSTR text);

VORN_API void VariantInit(VARIANTARG* v);
// Frees what the variant owns (a BSTR, a reference) and leaves it VT_EMPTY.
VORN_API HRESULT VariantClear(VARIANTARG* v);
VORN_API HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source);

VORN_API HRESULT CoInitialize(LPVOID reserved);
VORN_API HRESULT CoInitializeEx(LPVOID reserved, DWORD co_init);
VORN_API void CoUninitialize();
VORN_API HRESULT CLSIDFromProgID(LPCOLESTR prog_id, LPCLSID clsid);
VORN_API HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD cls_context, REFIID iid, LPVOID* object);
// A random (version 4) GUID.
VORN_API HRESULT CoCreateGuid(GUID* guid);
}

extern "C" VORN_API const IID IID_IUnknown;

namespace vorn::win {

// A class of this process: its ProgID (matched ignoring case), its CLSID and its factory, which
// makes an object and asks it for iid.
using ClassFactoryProc = HRESULT (*)(REFIID iid, void** object);
VORN_API void register_class(const wchar_t* prog_id, const CLSID& clsid, ClassFactoryProc create);
VORN_API void unregister_class(const CLSID& clsid);

}  // namespace vorn::win
