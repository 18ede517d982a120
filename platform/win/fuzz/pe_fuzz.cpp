// Fuzz target: the version-resource readers of PE files and of our own modules take any bytes.
#include <win/version_reader.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vorn::win::VersionInfo info;
    if (vorn::win::read_pe_version(bytes, info)) {
        // Touch everything read, so that a bad length shows up under the sanitizers.
        std::size_t total = info.translation.size();
        for (auto& [key, value] : info.strings) total += key.size() + value.size();
        if (total == static_cast<std::size_t>(-1)) return 1;
    }
    vorn::win::read_module_version(bytes, info);
    return 0;
}
