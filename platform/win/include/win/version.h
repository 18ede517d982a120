// Version resources: GetFileVersionInfoSize, GetFileVersionInfo and VerQueryValue.
//
// Windows executables and libraries (PE files) give the version resource they carry; our own modules
// give the version record the build put into them (<win/version_record.h>). The block that
// GetFileVersionInfoW fills is this platform's own layout: only VerQueryValueW reads it.
#pragma once

#include <win/types.h>


#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

extern "C" {
// 0 (with GetLastError) for a file without a version resource or one that cannot be read.
VORN_API DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle);
VORN_API BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD size, LPVOID data);
// "\" gives the VS_FIXEDFILEINFO (length in bytes); "\StringFileInfo\<block>\<name>" a string
// (length in characters, terminator included); "\VarFileInfo\Translation" the language and code-page
// pairs (length in bytes). Query paths ignore case.
VORN_API BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, PUINT length);
}
