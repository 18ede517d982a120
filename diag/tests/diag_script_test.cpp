// Script runs of the staged VornDiag: a script on standard input, the transcript on standard output.
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using vorn::test::has;

using vorn::test::read_file;

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct DiagRun {
    int status = -1;
    std::string out, err;
};

// A folder of its own: the installation (its machine hive names CommonFilesDir in the folder, or
// nothing), the shared folder, and the script's files.
struct DiagFolder {
    fs::path dir;
    explicit DiagFolder(bool withValue = true) {
        static int counter = 0;
        dir = fs::temp_directory_path() / ("vorndiag_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir / "install" / "registry");
        fs::create_directories(shared());
        std::string common = "Z:" + (dir / "Common Files").string();
        std::string escaped;
        for (char c : common) escaped += c == '/' ? std::string("\\\\") : std::string(1, c);
        std::ofstream(dir / "install" / "registry" / "machine.reg")
            << "[Software\\Microsoft\\Windows\\CurrentVersion]\n"
            << (withValue ? "\"CommonFilesDir\"=\"" + escaped + "\"\n" : "");
    }
    ~DiagFolder() { fs::remove_all(dir); }
    fs::path shared() const { return dir / "Common Files" / "Autodesk Shared"; }

    DiagRun run(const std::string& script) const {
        std::ofstream(dir / "script.txt", std::ios::binary) << script;
        std::string cmd = "cd " + quoted(dir.string()) + " && VORN_INSTALL_FOLDER=" + quoted((dir / "install").string()) +
                          " XDG_CONFIG_HOME=" + quoted(dir.string()) + " " +
                          quoted(vorn::test::stage_dir() + "/vorndiag") + " < script.txt > out.txt 2> err.txt";
        int raw = std::system(cmd.c_str());
        DiagRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_file(dir / "out.txt");
        r.err = read_file(dir / "err.txt");
        return r;
    }
};

const std::string kStagedShared = vorn::test::stage_dir() + "/Common Files/Autodesk Shared";

}  // namespace

TEST(VornDiagScript, ListsTheLibraryAndTheProgramButNotTheSubFolderAndSavesTheReport) {
    DiagFolder folder;
    fs::copy_file(kStagedShared + "/SampleShared.dll", folder.shared() / "SampleShared.dll");
    fs::copy_file(kStagedShared + "/SampleTool.exe", folder.shared() / "SampleTool.exe");
    fs::create_directories(folder.shared() / "Fonts");
    std::ofstream(folder.shared() / "Fonts" / "inside.dll") << "not listed";
    DiagRun run = folder.run("expect 1003 Zahájit kontrolu\nclick 1003\nanswer ok\nshow\nclick 1002\nanswer " +
                         (folder.dir / "report").string() + "\ncancel\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog 102 \"VORN Diagnostika\"]")) << run.out;
    EXPECT_TRUE(has(run.out, "[message box \"Informace\" information ok] Prohledávání souborů bylo dokončeno")) << run.out;
    EXPECT_TRUE(has(run.out, "SampleShared.dll | 2.1.0.7 |")) << run.out;
    EXPECT_TRUE(has(run.out, "SampleTool.exe | 3.0.2.15 |")) << run.out;
    EXPECT_FALSE(has(run.out, "Fonts")) << run.out;
    EXPECT_FALSE(has(run.out, "inside.dll")) << run.out;

    // Three lines: the titles and the two rows, each ended by CR LF, in the ANSI code page (1250);
    // the default extension is added.
    std::string report = read_file(folder.dir / "report.txt");
    std::istringstream lines(report);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 3u) << report;
    EXPECT_EQ(got[0], "N\xE1zev souboru\tVerze souboru\tVelikost\tDatum\r");
    std::string size = std::to_string(fs::file_size(folder.shared() / "SampleShared.dll"));
    EXPECT_EQ(got[1].rfind("SampleShared.dll\t2.1.0.7\t" + size + "\t", 0), 0u) << got[1];
    EXPECT_EQ(got[2].rfind("SampleTool.exe\t3.0.2.15\t", 0), 0u) << got[2];
    EXPECT_EQ(report.back(), '\n');
}

TEST(VornDiagScript, ASparseFileOverFourGibibytesShowsItsWholeSize) {
    DiagFolder folder;
    const std::uintmax_t size = (std::uintmax_t(5) << 30) + 7;
    {
        std::ofstream(folder.shared() / "big.dat");
    }
    fs::resize_file(folder.shared() / "big.dat", size);
    DiagRun run = folder.run("click 1003\nanswer ok\nshow\ncancel\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "big.dat |  | " + std::to_string(size) + " |")) << run.out;
}

TEST(VornDiagScript, AMissingFolderOrValueAndAReportThatCannotBeWrittenAreTold) {
    {
        DiagFolder folder;
        fs::remove_all(folder.shared());
        DiagRun run = folder.run("click 1003\nanswer ok\nexpect 1003 Zahájit kontrolu\ncancel\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "[message box \"Chyba\" error ok] Složku pro sdílené soubory")) << run.out;
    }
    {
        DiagFolder folder(false);
        DiagRun run = folder.run("click 1003\nanswer ok\ncancel\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "[message box \"Chyba\" error ok] V registru chybí údaj o složce")) << run.out;
    }
    {
        DiagFolder folder;
        DiagRun run = folder.run("click 1002\nanswer " + (folder.dir / "no" / "such" / "report.txt").string() +
                             "\nanswer ok\ncancel\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "[message box \"Chyba\" error ok] Zprávu nelze uložit do souboru")) << run.out;
    }
}

TEST(VornDiagScript, AFailingLineEndsTheProgramWithStatusOne) {
    DiagFolder folder;
    DiagRun run = folder.run("click 4711\n");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(has(run.err, "click 4711")) << run.err;
    // The script ending with the dialog open fails too.
    run = folder.run("show\n");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
}

// Names Linux allows and Windows does not: a backslash, bytes that are no UTF-8, a tab; and a link
// to a file whose birth time is 0. Each row keeps its whole name in a readable form (a backslash
// as itself, other bytes and control characters as \xNN) with its size and date, and the report's
// columns stay in place.
TEST(VornDiagScript, NamesLinuxAllowsAreListedWholeWithTheirSizeAndDate) {
    DiagFolder folder;
    struct Case {
        std::string name;  // on disk
        std::string shown;
    } cases[] = {
        {"back\\slash.dll", "back\\slash.dll"},
        {"bad\xff\xfe.dll", "bad\\xFF\\xFE.dll"},
        {"tab\there.dll", "tab\\x09here.dll"},
    };
    for (const Case& c : cases) std::ofstream(folder.shared() / c.name) << "twelve bytes";
    fs::create_symlink("/proc/version", folder.shared() / "version.lnk");
    DiagRun run = folder.run("click 1003\nanswer ok\nshow\nclick 1002\nanswer " + (folder.dir / "report.txt").string() +
                             "\ncancel\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string report = read_file(folder.dir / "report.txt");
    for (const Case& c : cases) {
        EXPECT_TRUE(has(run.out, " " + c.shown + " |  | 12 | ")) << c.shown << "\n" << run.out;
        EXPECT_TRUE(has(report, "\n" + c.shown + "\t\t12\t")) << c.shown << "\n" << report;
    }
    // Four columns on every line.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    EXPECT_TRUE(has(run.out, " version.lnk |  | ")) << run.out;
    EXPECT_FALSE(has(run.out, "01/01/1970")) << run.out;
}

// The window menu holds "O aplikaci...", which opens the about box; its OK closes it and the main
// dialog goes on. The item is chosen by the text the user reads, by the text with its access-key
// mark, or by its id.
TEST(VornDiagScript, TheWindowMenuOpensTheAboutBox) {
    for (const char* answer : {"O aplikaci...", "&O aplikaci...", "16"}) {
        SCOPED_TRACE(answer);
        DiagFolder folder;
        DiagRun run = folder.run(std::string("sysmenu\nanswer ") + answer +
                                 "\nshow\nok\nexpect 1003 Zahájit kontrolu\ncancel\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "[dialog 100 \"O aplikaci VORN Diagnostika\"]")) << run.out;
        EXPECT_TRUE(has(run.out, "> ok\n[dialog closed]\n> expect 1003 Zahájit kontrolu")) << run.out;
    }
}

// A named pipe in the shared folder is listed by its name and never opened: the scan ends.
TEST(VornDiagScript, ANamedPipeInTheSharedFolderDoesNotHoldTheScan) {
    DiagFolder folder;
    fs::copy_file(kStagedShared + "/SampleShared.dll", folder.shared() / "SampleShared.dll");
    ASSERT_EQ(::mkfifo((folder.shared() / "pipe.dll").c_str(), 0644), 0);
    DiagRun run = folder.run("click 1003\nanswer ok\nshow\ncancel\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Prohledávání souborů bylo dokončeno")) << run.out;
    EXPECT_TRUE(has(run.out, " pipe.dll |  |  |  |")) << run.out;
    EXPECT_TRUE(has(run.out, "SampleShared.dll | 2.1.0.7 |")) << run.out;
}

// A copy of the installation (its machine hive as the build stages it, and its sample shared folder)
// lists the copy's shared folder, not the build's: the hive names it relative to the installation.
TEST(VornDiagScript, ACopiedInstallationScansItsOwnSharedFolder) {
    DiagFolder folder;
    fs::path install = folder.dir / "install";
    fs::copy_file(vorn::test::stage_dir() + "/registry/machine.reg", install / "registry" / "machine.reg",
                  fs::copy_options::overwrite_existing);
    fs::path shared = install / "Common Files" / "Autodesk Shared";
    fs::create_directories(shared);
    fs::copy_file(kStagedShared + "/SampleShared.dll", shared / "SampleShared.dll");
    std::ofstream(shared / "OnlyInTheCopy.txt") << "kopie";
    DiagRun run = folder.run("click 1003\nanswer ok\nshow\ncancel\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "OnlyInTheCopy.txt")) << run.out;
    EXPECT_TRUE(has(run.out, "SampleShared.dll | 2.1.0.7 |")) << run.out;
    EXPECT_FALSE(has(run.out, "SampleTool.exe")) << "the build's own shared folder was scanned\n" << run.out;
}
