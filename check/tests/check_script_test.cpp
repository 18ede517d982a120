// Script runs of vcheck and vconvert in the host on drawings made by check_drawing.py, whose counts
// the same script computes from the saved drawing on its own (ezdxf).
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Path to the helper, joined from the build's source folder by literal concatenation. The helper's
// `make` writes the test drawing and its `count` prints four counts.
const std::string kHelper = VORN_SOURCE_DIR "/check/tests/check_drawing.py";

using vorn::test::has;

// Runs the helper under python3 with stderr merged into stdout, so error text also lands in the
// returned string. Callers wrap each path in single quotes. If popen fails, the result is an empty
// string.
std::string run_python(const std::string& args) {
    std::string cmd = "/usr/bin/python3 '" + kHelper + "' " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The counts of the drawing: total, found, invalid, convertible.
struct Counts {
    // -1 marks a count that the helper's output did not supply.
    int total = -1, found = -1, invalid = -1, convertible = -1;
};
// The map argument is left off the command when empty, so the helper then gets only the drawing
// and the catalogue.
Counts count(const std::string& dxf, const std::string& catalogue, const std::string& map = "") {
    Counts c;
    std::string out = run_python("count '" + dxf + "' '" + catalogue + "'" + (map.empty() ? "" : " '" + map + "'"));
    // Output such as "16 13 5 3" fills all four counts. Any other leading text, for example a
    // Python traceback, adds a failure that shows the whole output, and the test goes on with the
    // -1 values.
    if (std::sscanf(out.c_str(), "%d %d %d %d", &c.total, &c.found, &c.invalid, &c.convertible) != 4)
        ADD_FAILURE() << out;
    return c;
}

// The four result rows of the dialog as `show` writes them.
std::string rows(int total, int found, int invalid, int converted) {
    // Every row is six spaces, its index, a label, the value and " |" ending in a newline. Tests
    // search for the four rows as one block, so spacing and order must match `show` exactly. For
    // example, rows(16, 13, 5, 0) ends with "3: Převedených prvků: 0 |\n".
    return "      0: Celkem prvků: " + std::to_string(total) + " |\n      1: Nalezeno prvků: " + std::to_string(found) +
           " |\n      2: Neplatných prvků: " + std::to_string(invalid) + " |\n      3: Převedených prvků: " +
           std::to_string(converted) + " |\n";
}

// A folder of its own: the test drawing, and a module folder holding VornCheck and its resource
// library beside the catalogue and the id map given (none when empty).
struct CheckFolder {
    // `dir` is removed whole by the destructor, and `module` lies somewhere beneath it.
    fs::path dir, module;
    // `deep`: folders between the test's folder and the module folder (a long path).
    explicit CheckFolder(const std::string& catalogue, const std::string& map, const std::string& deep = "") {
        // The process id plus a counter that rises with each construction keep folder names apart
        // between test processes and between cases in one process.
        static int counter = 0;
        dir = fs::temp_directory_path() / ("vorncheck_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // A non-empty `deep` lengthens every path under module, including data/update.dat.
        module = deep.empty() ? dir / "module" : dir / deep / "module";
        // Clears leftovers of an earlier run that used the same pid and counter before the folders
        // are created.
        fs::remove_all(dir);
        fs::create_directories(module / "data");
        fs::path stage = vorn::test::stage_dir();
        // The plugin and its resource library are copied in, while `lib` is only symlinked to the
        // staged one.
        for (const char* file : {"vorncheck.arx", "VornCheckRes.dll"})
            fs::copy_file(stage / file, module / file);
        fs::create_directory_symlink(stage / "lib", module / "lib");
        // An empty catalogue or map text means the file is never written, so the plugin finds it
        // missing. Text such as a map's CR LF endings is written byte for byte.
        if (!catalogue.empty()) std::ofstream(module / "data" / "zareva.xml", std::ios::binary) << catalogue;
        if (!map.empty()) std::ofstream(module / "data" / "update.dat", std::ios::binary) << map;
        // The helper prints nothing when making the drawing succeeds, so any output is reported as
        // the failure.
        std::string made = run_python("make '" + drawing() + "'");
        EXPECT_TRUE(made.empty()) << made;
    }
    ~CheckFolder() { fs::remove_all(dir); }
    std::string drawing() const { return (dir / "pieces.dxf").string(); }
    std::string file(const char* name) const { return (module / "data" / name).string(); }
    // Opens the drawing and loads the plugin; each test appends its own commands after this.
    std::string start() const { return "open " + drawing() + "\nappload " + (module / "vorncheck.arx").string() + "\n"; }
};

using vorn::test::read_file;

// Holds the folder the host ran in, which run_host writes into the path. Files saved with `saveas`
// are read from there, and the folder is removed only if run_host set it.
struct RunFolder {
    std::string path;
    ~RunFolder() {
        if (!path.empty()) fs::remove_all(path);
    }
};

// Both staged files are read once during static initialisation, and every CheckFolder writes
// copies of these texts.
const std::string kStagedCatalogue = read_file(vorn::test::stage_dir() + "/data/zareva.xml");
const std::string kStagedMap = read_file(vorn::test::stage_dir() + "/data/update.dat");

}  // namespace

// Runs the dialog end to end: both dialog fields start empty and at 0, button 17004 checks, 17005
// converts, 17004 checks again, and button 2 closes the dialog before the drawing is saved. Each
// `show` prints the four rows, so the test finds them in order in the host output.
TEST(CheckScript, TheCheckShowsTheCountsOfTheDrawingAndTheConversionCommitsWhenTheDialogCloses) {
    CheckFolder folder(kStagedCatalogue, kStagedMap);
    Counts before = count(folder.drawing(), folder.file("zareva.xml"), folder.file("update.dat"));
    // Stops early if the helper made a drawing other than the 16-reference one whose rows this
    // test expects.
    ASSERT_EQ(before.total, 16);  // the drawing is the one this test expects
    RunFolder run_folder;
    auto run = vorn::test::run_host(folder.start() +
                                        "vcheck\n"
                                        "expect 17006 \nexpect 17003 0\n"
                                        "click 17004\n"
                                        "expect 17006 Probíhá kontrola prvků ve výkrese...hotovo\nexpect 17003 100\n"
                                        "show\n"
                                        "click 17005\n"
                                        // A conversion ends with the check's closing text.
                                        "expect 17006 Probíhá kontrola prvků ve výkrese...hotovo\nexpect 17003 100\n"
                                        "show\n"
                                        "click 17004\nshow\n"
                                        "click 2\n"
                                        "saveas checked.dxf\nquit\n",
                                    "", &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog 17000 \"VORNMenu - Kontrola prvků\"]")) << run.out;
    // After a conversion the dialog reports no invalid pieces and as many converted as the helper
    // counted as convertible.
    std::string after_check = rows(before.total, before.found, before.invalid, 0);
    std::string after_convert = rows(before.total, before.found, 0, before.convertible);
    size_t first = run.out.find(after_check);
    ASSERT_NE(first, std::string::npos) << run.out;
    // Searching from `first` makes the conversion rows count only if they come after the check
    // rows.
    size_t second = run.out.find(after_convert, first);
    ASSERT_NE(second, std::string::npos) << run.out;

    // The conversion went into the drawing: nothing convertible is left, and the check after it
    // counts the drawing as it is now.
    Counts after = count(run_folder.path + "/checked.dxf", folder.file("zareva.xml"), folder.file("update.dat"));
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.found, before.found);
    EXPECT_EQ(after.convertible, 0);
    // The check should count fewer invalid pieces after the conversion, though not necessarily
    // none, since not every invalid piece is convertible.
    EXPECT_LT(after.invalid, before.invalid);
    // The third `show`, after the second check, must report the saved drawing's own counts and
    // come after the conversion rows.
    EXPECT_NE(run.out.find(rows(after.total, after.found, after.invalid, 0), second), std::string::npos) << run.out;
}

// `cancel` straight after the first `show`: the saved copy must keep the source drawing's counts.
TEST(CheckScript, ClosedAtOnceTheDialogChangesNothing) {
    CheckFolder folder(kStagedCatalogue, kStagedMap);
    RunFolder run_folder;
    auto run = vorn::test::run_host(folder.start() + "vcheck\nshow\ncancel\nsaveas checked.dxf\nquit\n", "",
                                    &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The source drawing is counted after the run; the run opened it but saved its copy into the
    // run folder.
    Counts before = count(folder.drawing(), folder.file("zareva.xml"), folder.file("update.dat"));
    Counts after = count(run_folder.path + "/checked.dxf", folder.file("zareva.xml"), folder.file("update.dat"));
    EXPECT_EQ(after.convertible, before.convertible);
    EXPECT_EQ(after.invalid, before.invalid);
    // The warning is shown whole, its lines ended by CR LF.
    EXPECT_TRUE(has(run.out, "Tento příkaz podstatným způsobem změní informace ve vašem výkresu.")) << run.out;
}

// A catalogue that is not valid XML. `answer ok` dismisses each error box, and the second click of
// 17004 must raise the box again, showing that the file is read on every try.
TEST(CheckScript, ACatalogueThatCannotBeLoadedEndsTheCheckWithAFailureAndABox) {
    CheckFolder folder("<Database broken", kStagedMap);
    auto run = vorn::test::run_host(folder.start() +
                                    "vcheck\nclick 17004\nanswer ok\n"
                                    "expect 17006 Načítání dat selhalo.\nexpect 17003 0\nshow\n"
                                    // The next try reads the file again.
                                    "click 17004\nanswer ok\ncancel\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "ERROR: Failed to load XML data.")) << run.out;
    const std::string box = "[message box \"Chyba\" error ok] Katalog prvků se nepodařilo načíst:";
    size_t first = run.out.find(box);
    ASSERT_NE(first, std::string::npos) << run.out;
    // Searching from first + 1 finds the box of the second try.
    EXPECT_NE(run.out.find(box, first + 1), std::string::npos) << run.out;
    // No result rows appear, since neither check finished.
    EXPECT_FALSE(has(run.out, "Celkem prvků")) << run.out;
}

// Two vconvert runs: the first converts every convertible piece, and the second finds the same
// pieces and converts 0.
TEST(CheckScript, VconvertSaysWhatItFoundAndConvertedAndGivesTheStatusBarBack) {
    CheckFolder folder(kStagedCatalogue, kStagedMap);
    Counts before = count(folder.drawing(), folder.file("zareva.xml"), folder.file("update.dat"));
    RunFolder run_folder;
    auto run = vorn::test::run_host(folder.start() + "vconvert\nvconvert\nsaveas converted.dxf\nquit\n", "",
                                    &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string first = "Nalezeno prvků: " + std::to_string(before.found) +
                        ", převedeno prvků: " + std::to_string(before.convertible) + ".";
    std::string second = "Nalezeno prvků: " + std::to_string(before.found) + ", převedeno prvků: 0.";
    size_t at = run.out.find(first);
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(second, at), std::string::npos) << run.out;
    // The meter starts and is given back at its end, once per run.
    size_t meter = run.out.find("[Probíhá aktualizace prvků]");
    ASSERT_NE(meter, std::string::npos) << run.out;
    size_t restored = run.out.find("[Probíhá aktualizace prvků: 100%]", meter);
    ASSERT_NE(restored, std::string::npos) << run.out;
    // The 100% text must appear twice, once at the end of each of the two runs.
    EXPECT_NE(run.out.find("[Probíhá aktualizace prvků: 100%]", restored + 1), std::string::npos) << run.out;
    Counts after = count(run_folder.path + "/converted.dxf", folder.file("zareva.xml"), folder.file("update.dat"));
    EXPECT_EQ(after.convertible, 0);
    EXPECT_EQ(after.found, before.found);
}

// A chain CEVO-060-AN → NENI-V-KATALOGU → CE00-00501-06 written with CR LF line ends.
TEST(CheckScript, VconvertWithAChainedMapTakesOneStepEachRun) {
    CheckFolder folder(kStagedCatalogue, "[IDMAP]\r\nCEVO-060-AN=NENI-V-KATALOGU\r\nNENI-V-KATALOGU=CE00-00501-06\r\n");
    RunFolder run_folder;
    auto run = vorn::test::run_host(folder.start() + "vconvert\nsaveas once.dxf\nvconvert\nsaveas twice.dxf\nquit\n",
                                    "", &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // One piece is NENI-V-KATALOGU and one CEVO-060-AN: the first run moves both one step.
    EXPECT_TRUE(has(run.out, "Nalezeno prvků: 13, převedeno prvků: 2.")) << run.out;
    EXPECT_TRUE(has(run.out, "Nalezeno prvků: 13, převedeno prvků: 1.")) << run.out;
    // These counts are taken without a map, so they only measure catalogue validity.
    Counts once = count(run_folder.path + "/once.dxf", folder.file("zareva.xml"));
    Counts twice = count(run_folder.path + "/twice.dxf", folder.file("zareva.xml"));
    // After the second run the piece that reached CE00-00501-06 is valid, leaving one invalid
    // piece fewer than after the first run.
    EXPECT_EQ(twice.invalid, once.invalid - 1);
}

// An empty map text writes no update.dat, which gives the "not found" message. A map whose only
// entry has no value gives the "empty" message.
TEST(CheckScript, VconvertSaysWhenTheMapIsMissingOrEmpty) {
    struct Case {
        const char* map;
        const char* said;
    } cases[] = {
        {"", "nebyla nalezena, nic nebylo převedeno."},
        {"; nothing yet\r\n[IDMAP]\r\nCEVO-060-AN=\r\n", "je prázdná, nic nebylo převedeno."},
    };
    for (const auto& c : cases) {
        CheckFolder folder(kStagedCatalogue, c.map);
        auto run = vorn::test::run_host(folder.start() + "vconvert\nquit\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "update.dat " + std::string(c.said))) << run.out;
        // In neither case does vconvert walk the drawing, so no found/converted line is printed.
        EXPECT_FALSE(has(run.out, "Nalezeno prvků")) << run.out;
    }
}

// A module folder whose path does not fit the map's buffer: every "Převést" refuses the map
// again with its box, and nothing is converted.
TEST(CheckScript, AMapPathThatDoesNotFitIsRefusedAtEveryConversion) {
    // Two 120-character folders between the test folder and the module make the map's path long.
    CheckFolder folder(kStagedCatalogue, kStagedMap, std::string(120, 'a') + "/" + std::string(120, 'b'));
    // Confirms the path really is over 264 characters, so the test exercises the long-path case.
    ASSERT_GT(folder.file("update.dat").size(), 264u);
    RunFolder run_folder;
    // Each click of 17005 must show the box, which `answer ok` dismisses, and leave the failure
    // text in 17006.
    auto run = vorn::test::run_host(folder.start() +
                                        "vcheck\nclick 17005\nanswer ok\nexpect 17006 Načítání dat selhalo.\n"
                                        "click 17005\nanswer ok\nexpect 17006 Načítání dat selhalo.\nexpect 17003 0\n"
                                        "click 2\nsaveas checked.dxf\nquit\n",
                                    "", &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string box = "[message box \"Chyba\" error ok] Převodní tabulku prvků se nepodařilo načíst:";
    size_t first = run.out.find(box);
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(box, first + 1), std::string::npos) << run.out;
    EXPECT_FALSE(has(run.out, "Převedených prvků")) << run.out;
    Counts before = count(folder.drawing(), folder.file("zareva.xml"), folder.file("update.dat"));
    Counts after = count(run_folder.path + "/checked.dxf", folder.file("zareva.xml"), folder.file("update.dat"));
    // The saved copy keeps every convertible piece.
    EXPECT_EQ(after.convertible, before.convertible);
}

// An id map that is no file (a folder, a named pipe in its place) reads as no map: vconvert finds it
// empty, and the dialog's conversion converts nothing, without an exception and without waiting.
TEST(CheckScript, AnIdMapThatIsNoFileIsAMissingMap) {
    // The empty map text means no update.dat exists, so each case puts a folder, or a named pipe,
    // at that path instead.
    for (const char* kind : {"folder", "pipe"}) {
        CheckFolder folder(kStagedCatalogue, "");
        std::string map = folder.file("update.dat");
        if (std::string(kind) == "folder") fs::create_directories(fs::path(map) / "IDMAP");
        else ASSERT_EQ(::mkfifo(map.c_str(), 0644), 0);
        auto run = vorn::test::run_host(folder.start() + "vconvert\nvcheck\nclick 17005\nshow\nclick 2\nquit\n");
        EXPECT_EQ(run.status, 0) << kind << "\n" << run.out << run.err;
        EXPECT_TRUE(has(run.out, "update.dat je prázdná, nic nebylo převedeno.")) << kind << "\n" << run.out;
        EXPECT_FALSE(has(run.out, "došlo k výjimce")) << kind << "\n" << run.out;
        // The dialog's fourth row shows 0 converted.
        EXPECT_TRUE(has(run.out, "      3: Převedených prvků: 0 |")) << kind << "\n" << run.out;
    }
}

// Replays the documentation's dialog script, which saves a picture of the dialog.
TEST(CheckScript, TheCheckDialogPictureIsDrawn) {
    std::string script = read_file(VORN_SOURCE_DIR "/docs/check-dialog.scr");
    // Each "dwg/" at a line start has "dwg" replaced by the staged dwg folder, keeping the slash.
    // For example, "\ndwg/a.dwg" becomes "\n<stage>/dwg/a.dwg". The search goes on from at + 1.
    for (size_t at = script.find("\ndwg/"); at != std::string::npos; at = script.find("\ndwg/", at + 1))
        script.replace(at + 1, 3, vorn::test::stage_dir() + "/dwg");
    RunFolder run_folder;
    auto run = vorn::test::run_host(script, "", &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog 17000 \"VORNMenu - Kontrola prvků\"]")) << run.out;
    std::string png = read_file(run_folder.path + "/check-dialog.png");
    // The size check makes sure the 8-byte signature is there before testing it.
    ASSERT_GT(png.size(), 8u) << run.out;
    // Bytes 1 to 3 of a PNG signature are the letters "PNG".
    EXPECT_EQ(png.substr(1, 3), "PNG");
}
