// Script runs of vbom in the host: a boundary filled with a layer product and single pieces placed
// beside it, the bill's table checked against the saved drawing's own count and the catalogue, the
// text on the clipboard (LF) and in the saved file (CR LF, the ANSI code page), the notes, an empty
// selection, a file that cannot be written, the dialog's picture, and the desktop's clipboard and
// opener at a (virtual) display.
#include "host_runner.h"
#include "test_text.h"

#include <win/codepage.h>
#include <win/text.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vorn::test::has;

std::string stage() { return vorn::test::stage_dir(); }

using vorn::test::read_file;

// Places a staged catalogue block with its piece id.
std::string place(const std::string& block, const std::string& at, const std::string& id) {
    return "insert\n" + stage() + "/dwg/" + block + "\n" + at + "\n1\n0\n" + id + "\n";
}

// vbom over everything, the table copied and saved to bom.txt, then the clipboard into clip.txt
// and the drawing into bom.dxf, all in the run's folder.
std::string bom_of_everything(const std::string& folder) {
    return "vbom\nALL\n\nshow\nclick 1020\nclick 1019\nanswer " + folder + "/bom.txt\nok\nclipboard\n" + folder +
           "/clip.txt\nsaveas bom.dxf\nquit\n";
}

// The folder a host run leaves its drawings in, made before the run so that the script can name it.
struct RunFolder {
    std::string path;
    std::string host;  // where the host ran (its saved drawings)
    RunFolder() {
        static int counter = 0;
        path = (fs::temp_directory_path() / ("vorn_bom_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                   .string();
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~RunFolder() {
        fs::remove_all(path);
        if (!host.empty()) fs::remove_all(host);
    }
};

// What the saved drawing should give: bom_expected.py counts its pieces and reads the catalogue.
std::string expected_table(const std::string& drawing, const std::string& catalogue) {
    std::string out = drawing + ".expected";
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/bom_expected.py' '" + drawing + "' '" + catalogue +
                      "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}

// The saved file's text: CR LF line ends (none bare) and the ANSI code page 1250, as UTF-8 with LF.
std::string saved_text(const std::string& path, std::string& problem) {
    std::string bytes = read_file(path);
    std::string lf;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') problem = "a CR without its LF";
            continue;
        }
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) problem = "an LF without its CR";
        lf += bytes[i];
    }
    int n = MultiByteToWideChar(1250, 0, lf.data(), static_cast<int>(lf.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(1250, 0, lf.data(), static_cast<int>(lf.size()), wide.data(), n);
    return vorn::win::to_utf8(wide);
}

// A module folder of its own with the bill-of-materials catalogue.
struct FixtureModule {
    fs::path dir;
    std::string module;
    FixtureModule() {
        dir = fs::temp_directory_path() / ("vorn_bom_module_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        module = vorn::test::make_module_folder((dir / "module").string(), VORN_SOURCE_DIR "/arx/ui/tests/fixtures/bom.xml");
    }
    ~FixtureModule() { fs::remove_all(dir); }
};

const char kManualNote[] = "Výměru spočítat manuálně, vypočtená nemusí souhlasit. Každá naříznutá vrstva se počítá jako celek.";

}  // namespace

// A patio filled with the layer product KIPRAN (its pattern's pieces carry their sub-shapes), a
// KIPRAN layer placed whole, paving and kerb pieces placed one by one: every row and its count and
// area as the drawing and the catalogue give them.
TEST(BomScript, AFilledPatioAndSinglePiecesGiveTheRowsTheDrawingCounts) {
    RunFolder run;
    std::string script = "appload vornui.arx\nrectang\n0,0\n3000,2000\nvfill\n0,100\nclick 1014\n"
                         "tree 1006 VORN/Jednotlivé prvky VORN/Dlažba\nselect 1007 VORN - KIPRAN\nok\nok\nok\n" +
                         place("cevo", "4000,0", "CE00-00101-06") + place("fola1", "4000,500", "FO01-00101-25") +
                         place("cevo", "4300,0", "CE00-00101-06") + place("vrstva_kipran", "6000,0", "KI00-00101-06") +
                         place("fola1", "4000,800", "FO01-00101-25") + place("cevo", "4600,0", "CE00-00101-06") +
                         bom_of_everything(run.path);
    auto host = vorn::test::run_host(script, "", &run.host);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    EXPECT_TRUE(has(host.out, "[dialog 1026 \"VORN - soupis materiálu\"]")) << host.out;
    std::string want = expected_table(run.host + "/bom.dxf", VORN_SOURCE_DIR "/data/zareva.xml");
    // The fill laid pieces of every sub-shape: the layers are more than the one placed whole.
    ASSERT_TRUE(has(want, "VORN - KIPRAN vrstva")) << want;
    std::size_t row = want.find("VORN - KIPRAN vrstva");
    std::size_t count_at = want.find('\t', row) + 1;
    ASSERT_GT(std::stoi(want.substr(count_at, want.find('\t', count_at) - count_at)), 1) << want;
    EXPECT_EQ(read_file(run.path + "/clip.txt"), want);
    std::string problem;
    EXPECT_EQ(saved_text(run.path + "/bom.txt", problem), want);
    EXPECT_EQ(problem, "");
}

// Ten pieces of a coefficient of 4 are 2.5 m²; a coefficient of 0 gives no area; the note stands
// only where the description has the layer word in capitals; the text has LF, the file CR LF.
TEST(BomScript, AreasNotesAndTheLineEndsOfClipboardAndFile) {
    FixtureModule module;
    RunFolder run;
    std::string script = "appload " + module.module + "\n";
    for (int i = 0; i < 10; ++i) script += place("cevo", std::to_string(i * 300) + ",0", "T4");
    script += place("cevo", "0,500", "T4-kipran") + place("cevo", "0,800", "T0") + place("cevo", "300,800", "T0") +
              place("vrstva_kipran", "5000,0", "TKI") + bom_of_everything(run.path);
    auto host = vorn::test::run_host(script, "", &run.host);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    std::string want = std::string("1\tDlaždice čtyři na metr\t10\t2.5000\n") +
                       "2\tDlaždice jako kipran, malými písmeny\t1\t0.2500\n" + "3\tDlaždice bez koeficientu\t2\t-\n" +
                       "4\tVORN - KIPRAN vrstva\t1\t1.2500\t" + kManualNote + "\n";
    EXPECT_EQ(read_file(run.path + "/clip.txt"), want);
    std::string problem;
    EXPECT_EQ(saved_text(run.path + "/bom.txt", problem), want);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(has(host.out, "    0: 1 | Dlaždice čtyři na metr | 10 | 2.5000 |  |")) << host.out;
}

// Nothing selected, or nothing that is a piece: the header alone, an empty clipboard, an empty file.
TEST(BomScript, AnEmptySelectionShowsTheHeaderAloneAndCopiesAndSavesNothing) {
    for (const char* selection : {"vbom\n\n", "rectang\n0,0\n100,100\nvbom\nALL\n\n"}) {
        SCOPED_TRACE(selection);
        RunFolder run;
        std::string script = std::string("appload vornui.arx\n") + selection + "show\nclick 1020\nclick 1019\nanswer " +
                             run.path + "/bom.txt\nok\nclipboard\n" + run.path + "/clip.txt\nquit\n";
        auto host = vorn::test::run_host(script, "", &run.host);
        ASSERT_EQ(host.status, 0) << host.out << host.err;
        EXPECT_TRUE(has(host.out, "  1007 list\n      | Poř. č. | Název | Počet [ks nebo vrstev] | Výměra [m2] | Pozn. |\n"
                                  "  1076 text"))
            << host.out;
        ASSERT_TRUE(fs::exists(run.path + "/clip.txt"));
        EXPECT_EQ(read_file(run.path + "/clip.txt"), "");
        ASSERT_TRUE(fs::exists(run.path + "/bom.txt"));
        EXPECT_EQ(fs::file_size(run.path + "/bom.txt"), 0u);
    }
}

// A file that cannot be written is reported in a box; the dialog stays open. Help and the link.
TEST(BomScript, AFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen) {
    auto host = vorn::test::run_host("appload vornui.arx\n" + place("cevo", "0,0", "CE00-00101-06") +
                                     "vbom\nALL\n\nclick 1019\nanswer /nonexistent-folder/bom.txt\nanswer ok\n"
                                     "help\nclick 1075\nitem 1007 0 double\nexpect 1007 1\nok\nquit\n");
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    EXPECT_TRUE(has(host.out, "[message box \"Chyba\" error ok] Nepodařilo se zapsat soubor /nonexistent-folder/bom.txt !"))
        << host.out;
    EXPECT_TRUE(has(host.out, "\\vorn.chm topic 1001")) << host.out;
    EXPECT_TRUE(has(host.out, "[shell] open https://www.merkan.cz/vyrobky")) << host.out;
}

TEST(BomScript, BomDialogPictureIsDrawn) {
    std::string script = read_file(VORN_SOURCE_DIR "/docs/bom-dialog.scr");
    for (std::size_t at = script.find("\ndwg/"); at != std::string::npos; at = script.find("\ndwg/", at + 1))
        script.replace(at + 1, 3, stage() + "/dwg");
    RunFolder run;
    auto host = vorn::test::run_host(script, "", &run.host);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    std::string png = read_file(run.host + "/bom-dialog.png");
    ASSERT_GT(png.size(), 8u) << host.out;
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

namespace {

// A virtual display of its own for one test, ended with the test; empty name when Xvfb cannot start.
struct VirtualDisplay {
    std::string name;
    pid_t pid = -1;
    VirtualDisplay() {
        int number = 100 + ::getpid() % 800;
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        pid = ::fork();
        if (pid == 0) {
            std::string display = ":" + std::to_string(number);
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100 && pid > 0 && !fs::exists(socket); ++i) ::usleep(50000);
        if (fs::exists(socket)) name = ":" + std::to_string(number);
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// A stand-in for the desktop's opener in `folder`/bin: it notes each target in `folder`/opened.txt.
// Gives the PATH that finds it first.
std::string opener_path(const std::string& folder) {
    fs::create_directories(folder + "/bin");
    {
        std::ofstream opener(folder + "/bin/xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << folder << "/opened.txt'\n";
    }
    fs::permissions(folder + "/bin/xdg-open", fs::perms::owner_all);
    return folder + "/bin:" + std::getenv("PATH");
}

}  // namespace

// At a desktop (a display is set) "Kopírovat" puts the table on the desktop's clipboard, where
// another program reads it, and the link hands the maker's page to the desktop's opener (here a
// stand-in that notes what it was asked to open).
TEST(BomScript, AtADesktopTheTableReachesItsClipboardAndTheLinkItsOpener) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
    FixtureModule module;
    RunFolder run;
    std::string path = opener_path(run.path);
    std::string script = "appload " + module.module + "\n";
    for (int i = 0; i < 3; ++i) script += place("cevo", std::to_string(5412300 + i * 300) + ",1108750", "T4");
    script += "vbom\nALL\n\nclick 1020\nclick 1075\ncancel\nquit\n";
    vorn::test::HostSetup setup;
    setup.environment = {"DISPLAY=" + display.name, "PATH=" + path};
    auto host = vorn::test::run_host(script, "", &run.host, setup);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    std::string clip = run.path + "/clip.txt";
    // The clipboard tool takes the selection in a process of its own, which may come a moment
    // after the host ended: asked again until it answers.
    std::string cmd = "DISPLAY=" + display.name + " timeout 10 xclip -o -selection clipboard > '" + clip + "' 2>&1";
    int status = -1;
    for (int i = 0; i < 50 && status != 0; ++i) {
        status = std::system(cmd.c_str());
        if (status != 0) ::usleep(100000);
    }
    EXPECT_EQ(status, 0) << read_file(clip);
    EXPECT_EQ(read_file(clip), "1\tDlaždice čtyři na metr\t3\t0.7500\n");
    EXPECT_EQ(read_file(run.path + "/opened.txt"), "https://www.merkan.cz/vyrobky\n");
}

// Without a display the same run reaches neither: the clipboard stays the host's, and the link is
// a line of the transcript.
TEST(BomScript, WithoutADisplayTheClipboardAndTheLinkStayInTheHost) {
    FixtureModule module;
    RunFolder run;
    std::string path = opener_path(run.path);
    std::string script = "appload " + module.module + "\n" + place("cevo", "5412300,1108750", "T4") +
                         "vbom\nALL\n\nclick 1020\nclick 1075\ncancel\nclipboard\n" + run.path + "/clip.txt\nquit\n";
    vorn::test::HostSetup setup;
    setup.environment = {"PATH=" + path};
    auto host = vorn::test::run_host(script, "", &run.host, setup);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    EXPECT_EQ(read_file(run.path + "/clip.txt"), "1\tDlaždice čtyři na metr\t1\t0.2500\n");
    EXPECT_FALSE(fs::exists(run.path + "/opened.txt"));
    EXPECT_TRUE(has(host.out, "https://www.merkan.cz/vyrobky")) << host.out;
}

// A list that cannot be written whole (a file-size limit of 4 KB stands in for a full disk; the
// piece's description is 6,200 characters long) is told in a box, leaves no partial file and no
// temporary, and the dialog stays open.
TEST(BomScript, AListThatCannotBeWrittenWholeLeavesNoPartialFile) {
    RunFolder run;
    std::string longDescription;
    while (longDescription.size() < 6200) longDescription += "Dlaždice velmi dlouhého popisu ";
    const std::string catalogue = run.path + "/long.xml";
    {
        std::string text = read_file(VORN_SOURCE_DIR "/arx/ui/tests/fixtures/bom.xml");
        const std::string from = ">Dlaždice čtyři na metr<";
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), ">" + longDescription + "<");
        std::ofstream(catalogue, std::ios::binary) << text;
    }
    const std::string module = vorn::test::make_module_folder(run.path + "/module", catalogue);
    const std::string list = run.path + "/list";
    fs::create_directories(list);
    std::string script = "appload " + module + "\n" + place("cevo", "-2741233,1204518", "T4") +
                         "vbom\nALL\n\nclick 1019\nanswer " + list + "/bom.txt\nanswer ok\nok\nquit\n";
    vorn::test::HostSetup setup;
    setup.file_size_limit_kb = 4;
    auto host = vorn::test::run_host(script, "", &run.host, setup);
    ASSERT_EQ(host.status, 0) << host.out << host.err;
    EXPECT_TRUE(has(host.out, "[message box \"Chyba\" error ok] Nepodařilo se zapsat soubor " + list + "/bom.txt !"))
        << host.out;
    EXPECT_FALSE(fs::exists(list + "/bom.txt"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(list)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}
