// The mapping between the Windows paths the system formats and the paths of this file system.
//
// As Wine does it: the drive Z: is the root, so "Z:\opt\vorn\vornui.arx" is "/opt/vorn/vornui.arx";
// a relative "data\zareva.xml" is "data/zareva.xml". Any other drive letter is read as Z: too, since
// this file system has one root.
#pragma once

#include <win/types.h>

#include <string>
#include <string_view>

namespace vorn::win {

VORN_API std::string to_native_path(std::wstring_view windows_path);
VORN_API std::string to_native_path(std::string_view windows_path);
VORN_API std::wstring to_windows_path(std::string_view native_path);
// A name of this file system as a Windows name that to_native_path gives back byte for byte: a
// backslash in it becomes U+F05C (a Windows name cannot hold one), a byte that is no UTF-8 the
// character U+DC00 + the byte (0x80 ... 0xFF).
VORN_API std::wstring name_from_native(std::string_view native_name);
// The folder of a native path ("." for a bare name, "/" for a file of the root) and its last part.
VORN_API std::string native_folder_of(const std::string& path);
VORN_API std::string native_base_of(const std::string& path);

}  // namespace vorn::win
