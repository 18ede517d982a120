// The basic Windows types, handles and constants that the system's code and the platform layers share.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WCHAR = wchar_t;
using CHAR = char;
using TCHAR = wchar_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using HRESULT = std::int32_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using PBYTE = BYTE*;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPBOOL = BOOL*;
using LPCCH = const char*;
using LPCWCH = const wchar_t*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPUINT = UINT*;
using PUINT = UINT*;

// Handles are distinct pointer types, so that one kind cannot be passed for another.
#define VORN_DECLARE_HANDLE(name) struct name##__; using name = name##__*
// Each handle is a pointer to its own incomplete struct (HWND is HWND__*), so an HWND cannot be
// passed where an HKEY is wanted, though every handle still converts to void*.
VORN_DECLARE_HANDLE(HINSTANCE);
VORN_DECLARE_HANDLE(HWND);
VORN_DECLARE_HANDLE(HKEY);
VORN_DECLARE_HANDLE(HMENU);
VORN_DECLARE_HANDLE(HICON);
VORN_DECLARE_HANDLE(HBITMAP);
VORN_DECLARE_HANDLE(HDC);
VORN_DECLARE_HANDLE(HFONT);
VORN_DECLARE_HANDLE(HBRUSH);
VORN_DECLARE_HANDLE(HPEN);
VORN_DECLARE_HANDLE(HRSRC);
VORN_DECLARE_HANDLE(HGLOBAL__);
#undef VORN_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HGLOBAL = HANDLE;
using HCURSOR = HICON;
using FARPROC = void (*)();

// The 16 bytes of a GUID: one 32-bit, two 16-bit and eight single-byte fields.
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
using UUID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const GUID&;
using REFIID = const GUID&;
using LPCLSID = CLSID*;
// Compares field by field, and Data4 byte by byte, so two GUIDs are equal only when all 16 bytes
// agree.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// 100-nanosecond intervals since 1 January 1601 (UTC), split in two halves.
struct FILETIME {
    // The 64-bit count is (ULONGLONG(dwHighDateTime) << 32) | dwLowDateTime.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Only the low 16 bits of the number are kept and cast to a pointer. MAKEINTRESOURCEW(101) is the
// pointer value 101, and 0x12345 becomes 0x2345.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// A pointer whose value is below 0x10000 counts as a resource number, not a name. A null pointer
// counts as number 0.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define WINAPI
#define APIENTRY
#define CALLBACK
#define STDMETHODCALLTYPE
#define CONST const

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MAX_PATH 260
// All bits are set, so this value differs from a null handle. A caller has to compare against the
// value that the particular function uses for failure.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// These are always wide literals, because TCHAR is wchar_t here: _T("a") is L"a".
#define _T(x) L##x
#define TEXT(x) L##x

// Negative values are failures. The error codes have the top bit set, so SUCCEEDED holds for S_OK
// and S_FALSE alike.
#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001L)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002L)
#define E_POINTER static_cast<HRESULT>(0x80004003L)
#define E_FAIL static_cast<HRESULT>(0x80004005L)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000EL)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057L)
#define E_UNEXPECTED static_cast<HRESULT>(0x8000FFFFL)
#define E_ACCESSDENIED static_cast<HRESULT>(0x80070005L)
#define CLASS_E_NOAGGREGATION static_cast<HRESULT>(0x80040110L)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154L)
#define CO_E_CLASSSTRING static_cast<HRESULT>(0x800401F3L)
// A Win32 error's low 16 bits are placed under the prefix 0x8007. ERROR_ACCESS_DENIED (5) gives
// 0x80070005, which is E_ACCESSDENIED. Zero and negative values pass through unchanged.
#define HRESULT_FROM_WIN32(e) (static_cast<HRESULT>(e) <= 0 ? static_cast<HRESULT>(e) : static_cast<HRESULT>((static_cast<DWORD>(e) & 0x0000FFFF) | 0x80070000))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// DllMain reasons.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Error codes that GetLastError reports.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_INVALID_NAME 123L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_TIMEOUT 1460L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_DLL_INIT_FAILED 1114L

// LOWORD(0x00030002) is 2 and HIWORD is 3. MAKELONG(2, 3) rebuilds 0x00030002, with a as the low
// word.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// Red goes in the low byte: RGB(0x12, 0x34, 0x56) is 0x00563412. GetRValue, GetGValue and
// GetBValue take the bytes back out in that order.
#define RGB(r, g, b) (static_cast<DWORD>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (static_cast<BYTE>(rgb))
#define GetGValue(rgb) (static_cast<BYTE>((rgb) >> 8))
#define GetBValue(rgb) (static_cast<BYTE>((rgb) >> 16))
using COLORREF = DWORD;

// Exports of modules: C linkage, visible outside the module.
#define VORN_EXPORT extern "C" __attribute__((visibility("default")))
// A platform layer's public function or class.
#define VORN_API __attribute__((visibility("default")))
