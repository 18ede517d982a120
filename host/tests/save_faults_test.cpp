// Saves that hit a limit or find what a killed save left: the session goes on, the failure is told,
// and no temporary stays beside the drawing.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using vorn::test::run_host;
namespace fs = std::filesystem;

namespace {

// A folder of its own with a drawing another program wrote: `lines` lines far from the origin.
std::string drawing_by_ezdxf(const char* name, int lines) {
    fs::path dir = fs::temp_directory_path() / ("vorn-save-faults-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf\n"
                      "d = ezdxf.new('R2013')\n"
                      "m = d.modelspace()\n"
                      "for i in range(" + std::to_string(lines) + "):\n"
                      "    m.add_line((-2741233.5 + i, 1204518.25), (-2741233.5 + i, 1204528.25), dxfattribs={'layer': 'obrubnik'})\n"
                      "d.saveas('" + (dir / name).string() + "')\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return (dir / name).string();
}

// The id of a process that has ended.
pid_t ended_process() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

std::vector<std::string> temporaries_in(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".vornsave-") != std::string::npos) found.push_back(e.path().filename().string());
    return found;
}

// A file-size limit fails the save as a full disk does: the host is not killed (SIGXFSZ), says why,
// leaves no temporary, and the session goes on to save a small drawing.
TEST(SaveFaults, AFileSizeLimitFailsTheSaveAndTheSessionGoesOn) {
    const std::string big = drawing_by_ezdxf("big.dxf", 3000);
    vorn::test::HostSetup setup;
    setup.file_size_limit_kb = 64;
    std::string folder;
    auto run = run_host("open " + big + "\nsaveas copy.dxf\nnew\nline\n0,0\n10,0\n\nsaveas small.dxf\n", "", &folder, setup);
    EXPECT_NE(run.status, 128 + SIGXFSZ) << run.out << run.err;
    EXPECT_NE(run.out.find("Cannot save copy.dxf: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("File too large"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Saved small.dxf."), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(fs::path(folder) / "copy.dxf"));
    EXPECT_EQ(temporaries_in(folder), std::vector<std::string>{});
    fs::remove_all(folder);
    fs::remove_all(fs::path(big).parent_path());
}

// A plot that cannot be written whole (the limit stands in for a full disk) says so and leaves no
// partial picture, neither under its name nor as a temporary.
TEST(SaveFaults, APlotThatCannotBeWrittenLeavesNoPartialFile) {
    const std::string plan = drawing_by_ezdxf("plot.dxf", 400);
    vorn::test::HostSetup setup;
    setup.file_size_limit_kb = 4;
    std::string folder;
    auto run = run_host("open " + plan + "\nplot plan.png\nplot plan.svg\n", "", &folder, setup);
    EXPECT_NE(run.status, 128 + SIGXFSZ) << run.out << run.err;
    EXPECT_NE(run.out.find("Cannot plot to plan.png: cannot write plan.png (File too large)."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Cannot plot to plan.svg: cannot write plan.svg"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(fs::path(folder) / "plan.png"));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "plan.svg"));
    EXPECT_EQ(temporaries_in(folder), std::vector<std::string>{});
    fs::remove_all(folder);
    fs::remove_all(fs::path(plan).parent_path());
}

// What saves of any drawing of a folder left when they were killed goes when a drawing there is
// opened; the temporary of a save still running (its process alive) stays.
TEST(SaveFaults, OpeningADrawingRemovesTheTemporariesOfKilledSavesBesideIt) {
    const std::string plan = drawing_by_ezdxf("plan.dxf", 3);
    const fs::path dir = fs::path(plan).parent_path();
    const std::string dead = ".other.dxf.vornsave-" + std::to_string(ended_process()) + "-Ab12Cd";
    const std::string alive = ".plan.dxf.vornsave-" + std::to_string(::getpid()) + "-Zz98Yx";
    std::ofstream(dir / dead) << "0\nSECTION\n";
    std::ofstream(dir / alive) << "0\nSECTION\n";
    auto run = run_host("open " + plan + "\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{alive});
    fs::remove_all(dir);
}

}  // namespace
