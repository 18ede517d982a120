// Version resources: GetFileVersionInfoSize, GetFileVersionInfo and VerQueryValue.
//
// Windows executables and libraries (PE files) give the version resource they carry; our own modules
// give the version record the build put into them (<win/version_record.h>). The block that
// GetFileVersionInfoW fills is this platform's own layout: only VerQueryValueW reads it.
#pragma once

#include <win/types.h>

#include <map>
#include <string>
#include <string_view>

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

namespace vorn::win {

// What a version resource holds: the fixed information (when it has one) and every string of its
// string tables ("040504b0\FileVersion" -> "4.1.0.12"), and the translation pairs.
struct VersionInfo {
    bool has_fixed = false;
    VS_FIXEDFILEINFO fixed{};
    std::map<std::wstring, std::wstring> strings;  // "<block>\<name>", as the file spells them
    std::string translation;                       // the raw bytes of \VarFileInfo\Translation
};

// The version resource of a PE file's bytes; false for anything else or a damaged file. Every
// offset and size is checked against the bytes, so that no input can make it read outside them.
VORN_API bool read_pe_version(std::string_view file, VersionInfo& info);
// The version record of one of our own modules (an ELF file); false when it has none.
VORN_API bool read_module_version(std::string_view file, VersionInfo& info);

}  // namespace vorn::win
