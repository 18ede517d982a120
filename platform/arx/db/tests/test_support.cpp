// Temporary files of the database tests.
#include "test_support.h"

#include <win/text.h>

#include <cstdlib>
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

std::wstring temp_file(const char* name) { return vorn::win::from_utf8(temp_dir() + "/" + name); }

}  // namespace dbtest
