// Fuzz target: the profile (INI) reader takes any bytes, in any of the encodings it recognises.
#include <win/profile_reader.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto sections = vorn::win::parse_profile(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t total = 0;
    for (auto& s : sections) {
        total += s.name.size();
        for (auto& e : s.entries) total += e.key.size() + (e.value ? e.value->size() : 0);
    }
    return total == static_cast<std::size_t>(-1) ? 1 : 0;
}
