// Helpers of the script tests of the placing and cutting commands: placing staged catalogue pieces
// in a script, the run's folder, and what check_placed.py reads from a saved drawing.
#pragma once

#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::test {


// Places a staged catalogue block at the point with its piece id (the host's insert).
inline std::string place_piece(const std::string& block, const std::string& at, const std::string& id) {
    return "insert\n" + stage_dir() + "/dwg/" + block + "\n" + at + "\n1\n0\n" + id + "\n";
}

// The folder a host run leaves its drawings in, removed when the test ends unless it failed.
struct RunFolder {
    std::string path;
    ~RunFolder();
};

// The lines check_placed.py writes for the drawing.
inline std::vector<std::string> placed(const std::string& drawing) {
    std::string out = drawing + ".placed.txt";
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/check_placed.py' '" + drawing + "' > '" + out +
                      "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that begin with the prefix.
inline std::vector<std::string> lines_with(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) found.push_back(l);
    return found;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// The handle of a block reference line ("insert HANDLE ...").
inline std::string handle_of(const std::string& insert_line) {
    std::istringstream in(insert_line);
    std::string word, handle;
    in >> word >> handle;
    return handle;
}

}  // namespace vorn::test

inline vorn::test::RunFolder::~RunFolder() {
    if (!path.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(path);
}
