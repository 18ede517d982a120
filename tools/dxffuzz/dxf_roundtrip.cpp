// vorn_dxf_roundtrip: opens each drawing given, saves it and opens the copy, for the fuzz run of the
// reader (run.sh): prints one line per drawing, and each warning of the copy the first open did not give.
#include <arx/db.h>
#include <arx/rx/dynamic_linker.h>
#include <win/text.h>

#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// A warning without its "FILE, line N: " head, which differs between a file and its copy.
std::wstring what_of(const std::wstring& warning) {
    std::size_t at = warning.find(L", line ");
    if (at == std::wstring::npos) return warning;
    std::size_t colon = warning.find(L": ", at);
    return colon == std::wstring::npos ? warning : warning.substr(colon + 2);
}

std::set<std::wstring> warnings_now() {
    std::set<std::wstring> all;
    for (const auto& w : vorn::db::last_file_warnings()) all.insert(what_of(w));
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    for (; first + 1 < argc && std::string(argv[first]) == "--load"; first += 2)
        if (!acrxLoadModule(vorn::win::from_utf8(argv[first + 1]).c_str(), false)) {
            std::fprintf(stderr, "cannot load %s\n", argv[first + 1]);
            return 2;
        }
    // The copy lies in memory where it can: a save syncs its file, which on a busy disk takes longer
    // than the whole round trip.
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string copy = std::string(dir) + "/vorn-roundtrip-" + std::to_string(::getpid()) + ".dxf";
    const std::wstring copyW = vorn::win::from_utf8(copy);
    for (int i = first; i < argc; ++i) {
        const std::wstring file = vorn::win::from_utf8(argv[i]);
        std::set<std::wstring> before;
        {
            AcDbDatabase db(false, true);
            if (db.readDwgFile(file.c_str()) != Acad::eOk) {
                std::printf("REFUSED %s\n", argv[i]);
                continue;
            }
            before = warnings_now();
            if (db.saveAs(copyW.c_str()) != Acad::eOk) {
                std::printf("UNSAVED %s: %s\n", argv[i], vorn::win::to_utf8(vorn::db::last_file_error()).c_str());
                continue;
            }
        }
        AcDbDatabase again(false, true);
        if (again.readDwgFile(copyW.c_str()) != Acad::eOk) {
            std::printf("COPY-REFUSED %s: %s\n", argv[i], vorn::win::to_utf8(vorn::db::last_file_error()).c_str());
            continue;
        }
        bool clean = true;
        for (const auto& w : warnings_now())
            if (!before.count(w)) {
                std::printf("NEW-WARNING %s: %s\n", argv[i], vorn::win::to_utf8(w).c_str());
                clean = false;
            }
        if (clean) std::printf("OK %s %zu\n", argv[i], before.size());
    }
    ::unlink(copy.c_str());
    return 0;
}
