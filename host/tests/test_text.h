// What the script tests ask of a transcript or of a file the host wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vorn::test {

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The file's bytes as they are; "" when it cannot be read (the caller's check then fails on the text).
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vorn::test
