// Conversions between wide text (wchar_t, one code point each) and UTF-8.
#pragma once

#include <win/types.h>

#include <string>
#include <string_view>

namespace vorn::win {

// Invalid sequences become U+FFFD rather than failing: text from outside must never stop a command.
VORN_API std::wstring from_utf8(std::string_view text);
// The same into out, whose room is kept: for a reader that decodes many texts into the same strings.
VORN_API void from_utf8(std::string_view text, std::wstring& out);
VORN_API std::string to_utf8(std::wstring_view text);

}  // namespace vorn::win

// The run-time library's wide number readers: leading blanks skipped, as much of a number as the text
// starts with, 0 when it starts with none.
#include <cwchar>
inline double _wtof(const wchar_t* text) { return std::wcstod(text, nullptr); }
inline int _wtoi(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }
