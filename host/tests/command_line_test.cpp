// vornhost's command line (help, version, unknown options, missing scripts, a drawing to open), its
// help command, and scripts saved in the ANSI code page.
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;
using vorn::test::run_host;

namespace {

using vorn::test::read_file;

// Runs the staged host in a fresh folder with these arguments and standard input; the folder stays
// for the caller (removed by it).
vorn::test::HostRun run_args(const std::string& args, const std::string& input, fs::path& dir) {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("vornhost_args_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    std::ofstream(dir / "input.txt", std::ios::binary) << input;
    std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + (dir / "config").string() +
                      "' '" + vorn::test::stage_dir() + "/vornhost' " + args + " < input.txt > out.txt 2> err.txt";
    int raw = std::system(cmd.c_str());
    vorn::test::HostRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = read_file(dir / "out.txt");
    run.err = read_file(dir / "err.txt");
    return run;
}

// The version the installation's hive gives the product.
std::string installed_version() {
    std::string hive = read_file(vorn::test::stage_dir() + "/registry/machine.reg");
    std::smatch m;
    std::regex_search(hive, m, std::regex("\\[Software\\\\Merkan\\\\Vornmenu\\]\\s*\"Version\"=\"([0-9.]+)\""));
    return m.size() > 1 ? m[1].str() : "";
}

}  // namespace

TEST(CommandLine, OptionsAnswerOnTheRightStreamAndNameWhatIsWrong) {
    struct Case {
        const char* args;
        int status;
        std::string out_has, err_has;  // parts of standard output and standard error ("" for none)
    } cases[] = {
        {"--help", 0, "usage: vornhost", ""},
        {"-h", 0, "--version", ""},
        {"--version", 0, "vornhost " + installed_version() + "\n", ""},
        {"--frobnicate", 2, "", "vornhost: unknown option --frobnicate"},
        {"--load", 2, "", "--load needs a module file"},
        {"nowhere.scr", 2, "", "vornhost: cannot open script nowhere.scr: No such file or directory"},
    };
    for (const Case& c : cases) {
        fs::path dir;
        auto run = run_args(c.args, "", dir);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out << run.err;
        if (!c.out_has.empty()) { EXPECT_NE(run.out.find(c.out_has), std::string::npos) << c.args << "\n" << run.out; }
        if (c.err_has.empty()) {
            EXPECT_EQ(run.err, "") << c.args;
        } else {
            EXPECT_NE(run.err.find(c.err_has), std::string::npos) << c.args << "\n" << run.err;
        }
        fs::remove_all(dir);
    }
}

// A drawing named on the command line is opened (not run as a script), and says so by the path as
// it was typed; the input then works on it.
TEST(CommandLine, ADrawingArgumentIsOpenedAndTheScriptWorksOnIt) {
    std::string folder;
    auto made = run_host("line\n5412300,1108750\n5412500,1108900\n\nsaveas site.dxf\nquit\n", "", &folder);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    fs::path dir;
    auto run = run_args("'" + folder + "/site.dxf'", "line\n5412500,1108900\n5412600,1108750\n\nsave\nquit\n", dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Opened " + folder + "/site.dxf.\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Unknown command"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\\'), std::string::npos) << run.out;
    // Both lines are in the saved drawing, as ezdxf reads it.
    std::string check = dir.string() + "/lines.txt";
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                      "print(sorted((round(e.dxf.start.x), round(e.dxf.end.x)) for e in d.modelspace().query('LINE')))\" '" +
                      folder + "/site.dxf' > '" + check + "' 2>&1";
    std::system(cmd.c_str());
    EXPECT_EQ(read_file(check), "[(5412300, 5412500), (5412500, 5412600)]\n");
    fs::remove_all(dir);
    fs::remove_all(folder);
}

TEST(CommandLine, HelpListsTheHostsOwnCommands) {
    auto run = run_host("help\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* name : {"appload", "arc", "circle", "clipboard", "help", "insert", "layer", "line", "open", "pline", "plot",
                             "quit", "rectang", "save", "saveas", "spline", "undo"})
        EXPECT_NE(run.out.find(std::string("\n  ") + name + "\n"), std::string::npos) << name << "\n" << run.out;
}

// A script a Czech editor saved in code page 1250 gives its names whole, as one saved in UTF-8 does.
TEST(CommandLine, AScriptInTheAnsiCodePageKeepsItsCzechNames) {
    const std::string name = "BO-01 ŘÁDKOVÁ VAZBA";
    // The name in code page 1250, encoded independently of the host.
    std::string cp1250 = "BO-01 \xD8\xC1""DKOV\xC1 VAZBA";
    for (const std::string& spelled : {name, cp1250}) {
        std::string folder;
        auto run = run_host("layer\nMake\n" + spelled + "\n\nline\n5412300,1108750\n5412500,1108750\n\nsaveas czech.dxf\nquit\n", "",
                            &folder);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        std::string check = folder + "/layers.txt";
        std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                          "print([e.dxf.layer for e in d.modelspace().query('LINE')])\" '" + folder + "/czech.dxf' > '" + check +
                          "' 2>&1";
        std::system(cmd.c_str());
        EXPECT_EQ(read_file(check), "['" + name + "']\n") << (spelled == name ? "UTF-8" : "1250");
        fs::remove_all(folder);
    }
}
