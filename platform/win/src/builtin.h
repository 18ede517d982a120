// Libraries that this platform provides itself, found by LoadLibrary by their file name.
#pragma once

#include <win/types.h>

#include <cstddef>
#include <string_view>

namespace vorn::win::detail {

struct BuiltinExport {
    const char* name;
    WORD ordinal;
    FARPROC proc;
};

struct BuiltinLibrary {
    const wchar_t* file_name;
    const BuiltinExport* exports;
    std::size_t count;
};

// The built-in library of a bare file name (no folder), matched ignoring case; null when none.
const BuiltinLibrary* find_builtin(std::string_view file_name);

}  // namespace vorn::win::detail
