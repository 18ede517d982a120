// Windows path <-> native path mapping.
#include <win/path.h>

#include <win/text.h>

namespace vorn::win {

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
    return to_native_path(std::string_view(to_utf8(windows_path)));
}

std::wstring to_windows_path(std::string_view native_path) {
    std::wstring w = from_utf8(native_path);
    for (auto& c : w)
        if (c == L'/') c = L'\\';
    if (!native_path.empty() && native_path[0] == '/') w.insert(0, L"Z:");
    return w;
}

}  // namespace vorn::win
