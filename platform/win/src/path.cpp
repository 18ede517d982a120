// Windows path <-> native path mapping.
#include <win/path.h>

#include <win/text.h>

#include <utility>
#include <vector>

namespace vorn::win {
namespace {
// What a backslash inside a name of this file system is in a Windows name (as Wine maps it).
constexpr wchar_t kBackslashInName = 0xF05C;
}  // namespace

std::string to_native_path(std::string_view p) {
    std::string out;
    std::size_t i = 0;
    bool has_drive = p.size() >= 2 && p[1] == ':' &&
                     ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (has_drive) {
        i = 2;
        if (i >= p.size() || (p[i] != '\\' && p[i] != '/')) out.push_back('/');
    }
    for (; i < p.size(); ++i) out.push_back(p[i] == '\\' ? '/' : p[i]);
    return out;
}

std::string to_native_path(std::wstring_view windows_path) {
    // The characters that stand for a name's backslashes and for its bytes that are no UTF-8 (see
    // name_from_native) are set back after the separators are mapped.
    std::string out;
    std::wstring plain;
    std::vector<std::pair<std::size_t, char>> kept;
    for (wchar_t c : windows_path) {
        if (c == kBackslashInName || (c >= 0xDC80 && c <= 0xDCFF)) {
            kept.emplace_back(plain.size(), c == kBackslashInName ? '\\' : static_cast<char>(c - 0xDC00));
            plain.push_back(L'_');
        } else {
            plain.push_back(c);
        }
    }
    if (kept.empty()) return to_native_path(std::string_view(to_utf8(windows_path)));
    // Each placeholder is one byte, so its place in the narrow text is found by counting.
    std::string narrow;
    std::size_t next = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (next < kept.size() && kept[next].first == i) {
            narrow.push_back('\x01');
            ++next;
        } else {
            narrow += to_utf8(std::wstring_view(&plain[i], 1));
        }
    }
    out = to_native_path(std::string_view(narrow));
    next = 0;
    for (char& b : out)
        if (b == '\x01' && next < kept.size()) b = kept[next++].second;
    return out;
}

std::wstring name_from_native(std::string_view native_name) {
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(native_name.data());
    const auto* end = p + native_name.size();
    while (p < end) {
        // The longest run that is UTF-8 is decoded; a byte that starts none stands for itself.
        int extra = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
        bool ok = extra >= 0 && end - p > extra;
        for (int i = 1; ok && i <= extra; ++i) ok = (p[i] & 0xC0) == 0x80;
        std::wstring one = ok ? from_utf8(std::string_view(reinterpret_cast<const char*>(p), extra + 1)) : L"";
        if (!ok || one.size() != 1 || one[0] == 0xFFFD) {
            out.push_back(*p == '\\' ? kBackslashInName : *p >= 0x80 ? static_cast<wchar_t>(0xDC00 + *p) : static_cast<wchar_t>(*p));
            ++p;
            continue;
        }
        out.push_back(one[0] == L'\\' ? kBackslashInName : one[0]);
        p += extra + 1;
    }
    return out;
}

std::string native_folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string native_base_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::wstring to_windows_path(std::string_view native_path) {
    std::wstring w = from_utf8(native_path);
    for (auto& c : w)
        if (c == L'/') c = L'\\';
    if (!native_path.empty() && native_path[0] == '/') w.insert(0, L"Z:");
    return w;
}

}  // namespace vorn::win
