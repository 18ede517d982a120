// Profile (INI) files: GetPrivateProfileString and GetPrivateProfileInt with the Windows semantics.
//
// Section and key names match ignoring case; blanks around names and values are trimmed and one pair
// of matching quotes (" or ') around a value is removed; the first of duplicate sections or keys is
// the one found, and key lists name every key, duplicates included. A file is read as UTF-16LE when
// it starts with that byte-order mark, as UTF-8 with a BOM or when it is valid UTF-8, and otherwise
// in the ANSI code page.
#pragma once

#include <win/types.h>


extern "C" {
// A null section gives the section names, a null key the key names of the section, each terminated,
// with one more terminator after the last. Results that do not fit are cut: a value returns size - 1,
// a list size - 2.
VORN_API DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR buffer,
                                        DWORD size, LPCWSTR file_name);
VORN_API DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer,
                                        DWORD size, LPCSTR file_name);
// The entries of the first section of that name as "key=value" strings (a line without '=' as its
// key alone), each terminated, with one more terminator after the last; cut like a list (size - 2).
VORN_API DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file_name);
VORN_API UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT default_value, LPCWSTR file_name);
}
