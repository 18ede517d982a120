// The reader behind the profile functions: the sections and entries of a profile file's bytes.
#pragma once

#include <win/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::win {

struct ProfileEntry {
    std::wstring key;
    std::optional<std::wstring> value;  // none for a line without '='
};
struct ProfileSection {
    std::wstring name;
    std::vector<ProfileEntry> entries;
};

// The sections of a profile file's bytes, in file order (lines before the first section are dropped).
VORN_API std::vector<ProfileSection> parse_profile(std::string_view bytes);

}  // namespace vorn::win
