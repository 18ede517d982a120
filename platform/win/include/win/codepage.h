// Code pages: MultiByteToWideChar, WideCharToMultiByte and the ANSI code page setting.
//
// Narrow text handed to or returned by the Windows functions (the ...A forms, CP_ACP conversions,
// %S and %hs in the formatter, text files) is in the ANSI code page, as on Windows. The ANSI code
// page is a setting of the process: 1250 unless the environment variable VORN_ANSI_CODE_PAGE or
// set_ansi_code_page chooses 1252 or 65001. The helpers of this layer that take or give std::string
// without naming a code page (to_utf8, to_native_path, ...) work in UTF-8, the file system's encoding.
#pragma once

#include <win/types.h>

#include <string>
#include <string_view>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

extern "C" {
// cb or cch of -1 means the input is terminated and the terminator is converted too. With an output
// size of 0 the needed size is returned; output that does not fit fails with ERROR_INSUFFICIENT_BUFFER.
VORN_API int MultiByteToWideChar(UINT code_page, DWORD flags, LPCCH multi_byte, int cb_multi_byte,
                                 LPWSTR wide, int cch_wide);
VORN_API int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWCH wide, int cch_wide, LPSTR multi_byte,
                                 int cb_multi_byte, LPCCH default_char, LPBOOL used_default_char);
VORN_API UINT GetACP();
}

namespace vorn::win {

// The Windows ANSI code pages (874, 1250 to 1258, the East Asian 932, 936, 949, 950) and 65001
// (CP_UTF8) are known to the API functions; the selectors CP_ACP and CP_THREAD_ACP name the setting.
VORN_API bool is_known_code_page(UINT code_page);
// Any code page iconv converts (the OEM pages 437, 850, 852, ... too): what the lenient conversions
// below take.
VORN_API bool can_convert_code_page(UINT code_page);
// Returns false (and keeps the old one) for a code page that is not known.
VORN_API bool set_ansi_code_page(UINT code_page);
VORN_API UINT ansi_code_page();

// Lenient conversions for text from outside: a byte the code page lacks becomes U+FFFD on the way in,
// a character it lacks becomes '?' on the way out.
VORN_API std::wstring from_code_page(UINT code_page, std::string_view bytes);
// The same into a caller's string, whose room is used again (a reader decodes text after text).
VORN_API void from_code_page(UINT code_page, std::string_view bytes, std::wstring& out);
VORN_API std::string to_code_page(UINT code_page, std::wstring_view text);
VORN_API std::wstring from_ansi(std::string_view bytes);
VORN_API std::string to_ansi(std::wstring_view text);
// UTF-16 little-endian bytes (surrogate pairs joined; an odd last byte or a lone surrogate gives U+FFFD).
VORN_API std::wstring from_utf16le(std::string_view bytes);

}  // namespace vorn::win
