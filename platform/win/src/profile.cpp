// Profile (INI) file reading with the Windows profile functions' semantics.
#include <win/profile.h>
#include <win/profile_reader.h>

#include <win/codepage.h>
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>

namespace vorn::win {
namespace {

// Only these blanks are trimmed; '\n' never reaches here because lines are split on it first, and
// '\r' is included so CRLF files trim cleanly.
bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f'; }

std::wstring trim(std::wstring_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return std::wstring(s.substr(b, e - b));
}

bool valid_utf8(std::string_view s) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0) > 0;
}

// The encoding is chosen in order: a UTF-16LE byte order mark, a UTF-8 byte order mark, text that
// is entirely valid UTF-8 (or empty), and otherwise the ANSI code page. Each mark is removed
// before converting.
std::wstring decode(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xff && static_cast<unsigned char>(bytes[1]) == 0xfe)
        return from_utf16le(bytes.substr(2));
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return from_code_page(CP_UTF8, bytes.substr(3));
    if (bytes.empty() || valid_utf8(bytes)) return from_code_page(CP_UTF8, bytes);
    return from_ansi(bytes);
}

// Names match case-insensitively, one character at a time through towlower, so strings of
// different lengths never match.
bool same(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// A name with no slash or backslash, such as "win.ini", becomes "<Windows folder>\win.ini". If
// GetWindowsDirectoryW fails or fills the buffer, the name is used unchanged.
bool read_file(const std::wstring& file_name, std::string& bytes) {
    std::wstring name = file_name;
    // As on Windows, a bare file name is looked for in the Windows folder.
    if (name.find_first_of(L"\\/") == std::wstring::npos) {
        wchar_t folder[MAX_PATH];
        UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
        if (n > 0 && n < MAX_PATH) name = std::wstring(folder, n) + L"\\" + name;
    }
    return read_regular_file(to_native_path(std::wstring_view(name)), bytes);
}

// Copies a list of names (each terminated, one more terminator after the last) the Windows way.
DWORD copy_list(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
    // For {"a","bc"} the joined text "a\0bc\0" has 5 characters. With size 6 it fits, gets its
    // final terminator, and 5 is returned. With size 4, "a\0" is copied, two terminators follow,
    // and 2 is returned.
    if (!buffer || size == 0) return 0;
    std::wstring all;
    for (auto& n : names) { all += n; all.push_back(L'\0'); }
    // An empty list still gets the double terminator when there is room, so the caller sees an
    // empty list.
    if (all.empty()) {
        buffer[0] = 0;
        if (size > 1) buffer[1] = 0;
        return 0;
    }
    if (all.size() + 1 <= size) {
        std::wmemcpy(buffer, all.data(), all.size());
        buffer[all.size()] = 0;
        return static_cast<DWORD>(all.size());
    }
    if (size < 2) { buffer[0] = 0; return 0; }
    std::wmemcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

DWORD copy_value(std::wstring_view value, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (value.size() + 1 <= size) {
        std::wmemcpy(buffer, value.data(), value.size());
        buffer[value.size()] = 0;
        return static_cast<DWORD>(value.size());
    }
    // A value that is too long is cut to size-1 characters plus a terminator. For "hello" with
    // size 3 the buffer holds "he" and 2 is returned.
    std::wmemcpy(buffer, value.data(), size - 1);
    buffer[size - 1] = 0;
    return size - 1;
}

DWORD get_string(const wchar_t* section, const wchar_t* key, const wchar_t* default_value, LPWSTR buffer,
                 DWORD size, const wchar_t* file_name) {
    if (!file_name) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    // Trailing spaces of the default are dropped before it can be returned.
    std::wstring def = default_value ? default_value : L"";
    while (!def.empty() && def.back() == L' ') def.pop_back();
    std::string bytes;
    bool found_file = read_file(file_name, bytes);
    auto sections = found_file ? parse_profile(bytes) : std::vector<ProfileSection>{};
    // The error is set before the lookup. A missing file therefore reports ERROR_FILE_NOT_FOUND
    // even when the default or an empty list is returned.
    SetLastError(found_file ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    if (!section) {
        std::vector<std::wstring> names;
        for (auto& s : sections) names.push_back(s.name);
        return copy_list(names, buffer, size);
    }
    std::wstring want_section = trim(section);
    const ProfileSection* sec = nullptr;
    for (auto& s : sections)
        if (same(s.name, want_section)) { sec = &s; break; }
    if (!key) {
        std::vector<std::wstring> names;
        if (sec)
            for (auto& e : sec->entries) names.push_back(e.key);
        return copy_list(names, buffer, size);
    }
    if (sec) {
        std::wstring want_key = trim(key);
        for (auto& e : sec->entries) {
            if (!same(e.key, want_key)) continue;
            // A key line without '=' has no value, so the lookup stops and falls back to the
            // default.
            if (!e.value) break;
            return copy_value(*e.value, buffer, size);
        }
    }
    // The default is returned with ERROR_FILE_NOT_FOUND set, whether the file, the section or the
    // key is missing.
    if (found_file) SetLastError(ERROR_FILE_NOT_FOUND);
    return copy_value(def, buffer, size);
}

// The first section of that name, "key=value" (or the bare key of a line without '=') a string each.
DWORD get_section(const wchar_t* section, LPWSTR buffer, DWORD size, const wchar_t* file_name) {
    if (!file_name || !section) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    std::string bytes;
    bool found_file = read_file(file_name, bytes);
    SetLastError(found_file ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    std::vector<std::wstring> lines;
    if (found_file) {
        std::wstring want_section = trim(section);
        for (auto& s : parse_profile(bytes)) {
            if (!same(s.name, want_section)) continue;
            // A key that has a value is rebuilt as "key=value", without the quotes that parsing
            // removed.
            for (auto& e : s.entries) lines.push_back(e.value ? e.key + L"=" + *e.value : e.key);
            break;
        }
    }
    return copy_list(lines, buffer, size);
}

}  // namespace

std::vector<ProfileSection> parse_profile(std::string_view bytes) {
    std::wstring text = decode(bytes);
    std::vector<ProfileSection> sections;
    std::size_t at = 0;
    // The <= bound lets a last line without '\n' be read. at moves past the text's size after that
    // line, which ends the loop.
    while (at <= text.size()) {
        std::size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = trim(std::wstring_view(text).substr(at, end - at));
        at = end + 1;
        // Only ';' starts a comment.
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            std::size_t close = line.find(L']');
            ProfileSection s;
            // A header without ']' takes the rest of the line as its name, so "[a" gives "a".
            s.name = trim(std::wstring_view(line).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
            sections.push_back(std::move(s));
            continue;
        }
        // Lines before the first section header are ignored.
        if (sections.empty()) continue;
        ProfileEntry e;
        std::size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) {
            e.key = line;
        } else {
            e.key = trim(std::wstring_view(line).substr(0, eq));
            std::wstring v = trim(std::wstring_view(line).substr(eq + 1));
            // Only matching outer quotes are removed: 'x' becomes x, while "x' is kept as it is.
            if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            e.value = std::move(v);
        }
        sections.back().entries.push_back(std::move(e));
    }
    return sections;
}

}  // namespace vorn::win

extern "C" {

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR buffer, DWORD size,
                               LPCWSTR file_name) {
    return vorn::win::get_string(section, key, default_value, buffer, size, file_name);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size,
                               LPCSTR file_name) {
    using vorn::win::from_ansi;
    if (!file_name) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    std::wstring s = section ? from_ansi(section) : L"", k = key ? from_ansi(key) : L"";
    std::wstring d = default_value ? from_ansi(default_value) : L"", f = from_ansi(file_name);
    // Read in full (growing until nothing is cut), then cut to the caller's size in ANSI characters.
    bool list = !section || !key;
    std::wstring wide(4096, L'\0');
    DWORD n = 0;
    for (;;) {
        n = vorn::win::get_string(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr, d.c_str(),
                                  wide.data(), static_cast<DWORD>(wide.size()), f.c_str());
        // A cut value returns size-1 and a cut list returns size-2, so n + 2 < size proves nothing
        // was cut. With 4096 characters, a 4095-character value doubles the buffer to 8192.
        if (n + 2 < wide.size()) break;
        wide.resize(wide.size() * 2);
    }
    wide.resize(n);
    std::string narrow = vorn::win::to_ansi(wide);
    // The file has already been read and the last error set, even when no buffer was supplied.
    if (!buffer || size == 0) return 0;
    if (narrow.size() + 1 <= size) {
        std::memcpy(buffer, narrow.data(), narrow.size());
        buffer[narrow.size()] = 0;
        // An empty list needs a second terminator to end the list.
        if (list && narrow.empty() && size > 1) buffer[1] = 0;
        return static_cast<DWORD>(narrow.size());
    }
    // Values are cut like copy_value, and lists like copy_list with two terminators.
    if (!list) {
        std::memcpy(buffer, narrow.data(), size - 1);
        buffer[size - 1] = 0;
        return size - 1;
    }
    if (size < 2) { buffer[0] = 0; return 0; }
    std::memcpy(buffer, narrow.data(), size - 2);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file_name) {
    return vorn::win::get_section(section, buffer, size, file_name);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT default_value, LPCWSTR file_name) {
    wchar_t buf[64];
    // A 64-character buffer is used, so longer text is cut before it is parsed.
    DWORD n = GetPrivateProfileStringW(section, key, L"", buf, 64, file_name);
    // Only an empty result falls back to the default. Text such as "abc" parses to 0.
    if (n == 0) return static_cast<UINT>(default_value);
    // wcstol reads leading digits in base 10, so "12abc" gives 12. A negative number wraps when
    // cast, so "-1" gives 0xFFFFFFFF.
    return static_cast<UINT>(std::wcstol(buf, nullptr, 10));
}

}  // extern "C"
