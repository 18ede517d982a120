// The registry over file-backed hives: RegOpenKeyEx, RegQueryValueEx, RegCreateKeyEx, RegSetValueEx.
//
// HKEY_LOCAL_MACHINE is the machine hive, a text file in the module folder (registry/machine.reg),
// which the installation writes; HKEY_CURRENT_USER is the user hive in the user's configuration
// folder (vorn/user.reg); HKEY_CLASSES_ROOT is "Software\Classes" of the machine hive. The format
// of the files is in docs/PLATFORM.md. Byte sizes of string data count sizeof(wchar_t) per character
// in the wide forms and one byte per character of the ANSI code page in the narrow ones.
#pragma once

#include <win/types.h>

#include <string>

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

extern "C" {
VORN_API LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM desired, HKEY* result);
VORN_API LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM desired, HKEY* result);
VORN_API LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR klass, DWORD options,
                                 REGSAM desired, LPSECURITY_ATTRIBUTES security, HKEY* result,
                                 LPDWORD disposition);
VORN_API LSTATUS RegCloseKey(HKEY key);
// A null or empty name is the key's default value. When data is null only type and size are given;
// data that does not fit gives ERROR_MORE_DATA and the size it needs.
VORN_API LSTATUS RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD data_size);
VORN_API LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD data_size);
// The default value of a sub-key (a string value); size in bytes.
VORN_API LSTATUS RegQueryValueW(HKEY key, LPCWSTR sub_key, LPWSTR data, LPLONG data_size);
VORN_API LSTATUS RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD reserved, DWORD type, const BYTE* data,
                                DWORD data_size);
VORN_API LSTATUS RegDeleteValueW(HKEY key, LPCWSTR value_name);
}

namespace vorn::win {

// The files behind the machine and the user hive (native paths); an empty path restores the default.
VORN_API void set_registry_files(const std::string& machine_hive, const std::string& user_hive);
VORN_API std::string machine_hive_file();
VORN_API std::string user_hive_file();
// The module folder: the folder whose lib/ holds this library (the staged installation).
VORN_API std::string install_folder();
// The user's configuration folder ($XDG_CONFIG_HOME or ~/.config) and this product's folder in it.
VORN_API std::string user_config_home();
VORN_API std::string user_config_folder();
// The host's own key in HKEY_CURRENT_USER, under which dialogs keep their data.
VORN_API const wchar_t* product_registry_root();

}  // namespace vorn::win
