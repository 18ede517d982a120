// The readers behind GetFileVersionInfoW: version resources of PE files and our modules' records.
#pragma once

#include <win/version.h>

#include <map>
#include <string>
#include <string_view>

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
