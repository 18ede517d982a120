// Loading libraries and modules: LoadLibrary, GetProcAddress, FreeLibrary, module file names.
//
// A library is a shared object opened with dlopen. LoadLibrary calls the library's exported DllMain
// (C linkage) with DLL_PROCESS_ATTACH; FALSE refuses the load and the object is closed again.
// FreeLibrary of the last reference calls DllMain with DLL_PROCESS_DETACH before closing it.
#pragma once

#include <win/types.h>

#include <string>

extern "C" {
VORN_API HMODULE LoadLibraryW(LPCWSTR file_name);
VORN_API HMODULE LoadLibraryA(LPCSTR file_name);
VORN_API BOOL FreeLibrary(HMODULE module);
VORN_API FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
VORN_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
VORN_API DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
VORN_API HMODULE GetModuleHandleW(LPCWSTR module_name);
VORN_API DWORD GetLastError();
VORN_API void SetLastError(DWORD error);
}

using DllMainProc = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace vorn::win {

// The native path of a loaded library, empty for an unknown handle.
VORN_API std::string module_native_path(HMODULE module);
// The text of the last load failure (dlerror or the refusal), for messages.
VORN_API std::string last_load_error();
// True while the handle names a library that is loaded.
VORN_API bool is_loaded(HMODULE module);

}  // namespace vorn::win
