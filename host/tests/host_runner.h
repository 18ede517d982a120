// Runs vornhost from the module folder on a script, for script tests of every library.
#pragma once

#include <string>
#include <vector>

namespace vorn::test {

struct HostRun {
    int status = -1;      // the exit status
    std::string out;      // standard output: the transcript
    std::string err;      // standard error
};

// How the run's user is set up. Each run has a user configuration of its own in its folder
// (config/, the XDG_CONFIG_HOME of the run: application data and the user's registry hive), so that
// what one run remembers (dialog data) never reaches another run and no run touches the real user's.
struct HostSetup {
    bool user_installed = true;            // the per-user installation (install-user.sh) has run
    std::string user_hive;                 // when given, the text of config/vorn/user.reg before the run
    std::vector<std::string> environment{};  // further NAME=value settings of the host's environment
    long memory_limit_kb = 0;              // when set, the host's address space is limited (ulimit -v)
    long file_size_limit_kb = 0;           // when set, the files the host writes are limited (ulimit -f)
};

// Writes the script to a file in a fresh folder, runs the staged host there on it and collects
// what it printed. `folder` receives the folder the host ran in (drawings saved there stay).
HostRun run_host(const std::string& script, const std::string& extra_args = "", std::string* folder = nullptr,
                 const HostSetup& setup = {});
// The same with the text of the user's registry hive before the run (HostSetup::user_hive).
HostRun run_host(const std::string& script, const std::string& extra_args, std::string* folder,
                 const std::string& user_hive);

// The staged module folder (build/vorn).
std::string stage_dir();

// Makes `dir` a module folder of its own whose catalogue is the file `catalogue` (none when empty):
// VornUi and VornCore are copied, because the module folder is where the module file really lies
// (the loader resolves symbolic links); the staged libraries, block drawings and thumbnails are
// linked. Returns the path to load (appload).
std::string make_module_folder(const std::string& dir, const std::string& catalogue);

}  // namespace vorn::test
