// Writes the seed inputs of the fuzz targets: a PE file with a version resource and profile files.
#include "../tests/fixtures/pe_builder.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    using namespace vorn::win::fixture;
    std::ofstream(folder + "/pe/version.dll", std::ios::binary) << pe_file(version_blob());
    std::ofstream(folder + "/ini/idmap.ini", std::ios::binary)
        << "; ids\r\n[IDMAP]\r\n old = new \r\nq=\"quoted\"\r\nk\r\n[other]\r\nx=y\r\n";
    std::string utf16 = "\xff\xfe";
    for (char c : std::string("[S]\r\nkey=value\r\n")) { utf16.push_back(c); utf16.push_back('\0'); }
    std::ofstream(folder + "/ini/utf16.ini", std::ios::binary) << utf16;
    std::ofstream(folder + "/ini/ansi.ini", std::ios::binary) << "[S]\nkey=\x9e\x9a\xe8\n";
    return 0;
}
