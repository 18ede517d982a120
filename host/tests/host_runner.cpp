// Running the staged host on a script and collecting its output.
#include "host_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vorn::test {

std::string stage_dir() { return VORN_STAGE_DIR; }

namespace {

// A word for the shell, taken literally.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string make_module_folder(const std::string& dir, const std::string& catalogue) {
    fs::path folder = dir;
    fs::path stage = stage_dir();
    fs::create_directories(folder / "data");
    for (const char* file : {"vornui.arx", "vorncore.dbx"})
        fs::copy_file(stage / file, folder / file, fs::copy_options::overwrite_existing);
    for (const char* link : {"lib", "dwg", "data/thumbnails"})
        if (!fs::exists(fs::symlink_status(folder / link))) fs::create_directory_symlink(stage / link, folder / link);
    if (!catalogue.empty()) fs::copy_file(catalogue, folder / "data" / "zareva.xml", fs::copy_options::overwrite_existing);
    return (folder / "vornui.arx").string();
}

HostRun run_host(const std::string& script, const std::string& extra_args, std::string* folder,
                 const HostSetup& setup) {
    static std::atomic<int> counter{0};
    // A folder no run has used: the folders of runs whose caller keeps them stay behind, and a later
    // test process may have the same process id, so a name that exists is passed over, never reused
    // (a drawing left in it would make the script's saveas ask before replacing it).
    fs::path dir;
    do {
        dir = fs::temp_directory_path() / ("vornhost_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    } while (!fs::create_directory(dir));
    {
        std::ofstream(dir / "script.scr", std::ios::binary) << script;
    }
    fs::create_directories(dir / "config" / "vorn");
    if (!setup.user_hive.empty())
        std::ofstream(dir / "config" / "vorn" / "user.reg", std::ios::binary) << setup.user_hive;
    std::string cmd = "cd " + quoted(dir.string()) + " && XDG_CONFIG_HOME=" + quoted((dir / "config").string()) +
                      " && export XDG_CONFIG_HOME && ";
    if (setup.user_installed) cmd += quoted(stage_dir() + "/install-user.sh") + " > install.txt 2>&1 && ";
    if (setup.memory_limit_kb > 0) cmd += "ulimit -v " + std::to_string(setup.memory_limit_kb) + " && ";
    if (setup.file_size_limit_kb > 0) cmd += "ulimit -f " + std::to_string(setup.file_size_limit_kb) + " && ";
    // A run reaches no desktop (clipboard, opener) unless its setup names a display.
    cmd += "env -u DISPLAY -u WAYLAND_DISPLAY";
    for (const auto& setting : setup.environment) cmd += " " + quoted(setting);
    cmd += " " + quoted(stage_dir() + "/vornhost") + " " + extra_args + " script.scr > out.txt 2> err.txt < /dev/null";
    int raw = std::system(cmd.c_str());
    HostRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = read_all(dir / "out.txt");
    run.err = read_all(dir / "err.txt");
    if (!fs::exists(dir / "out.txt")) run.err = "the per-user installation failed: " + read_all(dir / "install.txt");
    if (folder) *folder = dir.string();
    else fs::remove_all(dir);
    return run;
}

HostRun run_host(const std::string& script, const std::string& extra_args, std::string* folder,
                 const std::string& user_hive) {
    HostSetup setup;
    setup.user_hive = user_hive;
    return run_host(script, extra_args, folder, setup);
}

}  // namespace vorn::test
