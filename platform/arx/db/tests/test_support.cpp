// Temporary files of the database tests.
#include "test_support.h"

#include <win/text.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dbtest {

std::string temp_dir() {
    static std::string dir = [] {
        std::string t = "/tmp/vorn-db-test-XXXXXX";
        char* made = ::mkdtemp(t.data());
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

std::string run(const std::string& command) {
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    return out;
}

std::string slurp(const std::wstring& path) {
    std::ifstream in(vorn::win::to_utf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::wstring temp_file(const char* name) { return vorn::win::from_utf8(temp_dir() + "/" + name); }

}  // namespace dbtest
