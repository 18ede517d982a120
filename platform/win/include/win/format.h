// printf-style formatting with the Windows semantics the system's format texts are written for.
//
// In wide formats %s and %c take wide arguments and %S and %C narrow ones; in narrow formats the
// reverse. %hs/%hc are always narrow, %ls/%lc/%ws always wide. Sizes h, l, ll, I, I32, I64 and the
// flags, widths and precisions of printf are understood. Numbers always use '.' as the decimal point,
// whatever the process locale says. Narrow arguments and narrow results are in the ANSI code page
// (<win/codepage.h>).
#pragma once

#include <win/types.h>

#include <cstdarg>
#include <string>

namespace vorn::win {

VORN_API std::wstring vformat(const wchar_t* fmt, va_list args);
VORN_API std::string vformat(const char* fmt, va_list args);
VORN_API std::wstring format(const wchar_t* fmt, ...);
VORN_API std::string format(const char* fmt, ...);

}  // namespace vorn::win

// The MSVC library's bounded formatters, with its return conventions: the count of characters
// written, or -1 when the text does not fit (the buffer then holds the truncated, terminated text).
extern "C" {
VORN_API int swprintf_s(wchar_t* buffer, std::size_t count, const wchar_t* fmt, ...);
VORN_API int vswprintf_s(wchar_t* buffer, std::size_t count, const wchar_t* fmt, va_list args);
VORN_API int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* fmt, ...);
VORN_API int sprintf_s(char* buffer, std::size_t count, const char* fmt, ...);
VORN_API int _snprintf(char* buffer, std::size_t count, const char* fmt, ...);
}
