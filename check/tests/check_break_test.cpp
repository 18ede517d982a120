// Ctrl-C and Esc in the check dialog at a real pseudo-terminal: the reading of the catalogue's ids,
// the walk over a large drawing and its conversion stop between their steps, the dialog stays and
// says so, and the drawing is as it was before the stopped press. The drawing and its counts come from check_drawing.py, not from the check.
#include "host_runner.h"
#include "pseudo_terminal.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using vorn::test::Terminal;
using vorn::test::read_file;

namespace {

const std::string kHelper = VORN_SOURCE_DIR "/check/tests/check_drawing.py";
// Pieces of the drawings: every third has an id the catalogue lacks. The check of the large one takes
// seconds; the small one is checked against a catalogue of many ids in a moment.
constexpr int kLarge = 60000;
constexpr int kSmall = 300;

// The staged catalogue with `extra` more pieces of a shape of their own, which the check reads as
// ids like any other.
std::string catalogue_with(int extra) {
    std::string text = read_file(vorn::test::stage_dir() + "/data/zareva.xml");
    std::string more = "<Shape Shape=\"ZKOUSKA\">\n";
    for (int i = 0; i < extra; ++i) more += "<Piece Piece=\"ZK-" + std::to_string(i) + "\"/>\n";
    more += "</Shape>\n";
    text.insert(text.find("</Shapes>"), more);
    return text;
}

// VornCheck and its resource library in a module folder of the terminal's, beside the catalogue and
// the id map (none when empty).
fs::path module_folder(const Terminal& t, const std::string& catalogue, const std::string& map = {}) {
    fs::path module = t.file("module");
    fs::create_directories(module / "data");
    fs::path stage = vorn::test::stage_dir();
    for (const char* file : {"vorncheck.arx", "VornCheckRes.dll"}) fs::copy_file(stage / file, module / file);
    fs::create_directory_symlink(stage / "lib", module / "lib");
    std::ofstream(module / "data" / "zareva.xml", std::ios::binary) << catalogue;
    if (!map.empty()) std::ofstream(module / "data" / "update.dat", std::ios::binary) << map;
    return module;
}

// A drawing of that many pieces opened, saved as it was read, the module loaded and its dialog shown.
void open_and_show_dialog(Terminal& t, const fs::path& module, int pieces) {
    const fs::path drawing = t.file("pieces.dxf");
    std::string cmd = "/usr/bin/python3 '" + kHelper + "' large '" + drawing.string() + "' " + std::to_string(pieces);
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("open " + drawing.string() + "\r");
    ASSERT_TRUE(t.wait_for("Opened ", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("saveas before.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved before.dxf.", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("appload " + (module / "vorncheck.arx").string() + "\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("vcheck\r");
    ASSERT_TRUE(t.wait_for("Zkontrolovat")) << t.output();
    t.read_for(300);
}

// The dialog shows the rows of a whole check of a drawing of that many pieces.
void wait_for_whole_check(Terminal& t, int pieces) {
    ASSERT_TRUE(t.wait_for("Celkem prvků: " + std::to_string(pieces) + " |", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Nalezeno prvků: " + std::to_string(pieces) + " |")) << t.output();
    ASSERT_TRUE(t.wait_for("Neplatných prvků: " + std::to_string((pieces + 2) / 3) + " |")) << t.output();
    ASSERT_TRUE(t.wait_for("Probíhá kontrola prvků ve výkrese...hotovo")) << t.output();
    t.read_for(300);
}

// Closes the dialog, saves the drawing again and ends the host: the drawing is the one saved before,
// or the text given.
void close_and_compare(Terminal& t, const std::string* expected = nullptr) {
    t.type("click 2\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    EXPECT_EQ(t.output().find("*Cancel*"), std::string::npos) << t.output();
    t.type("saveas after.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved after.dxf.", 60000)) << t.output();
    t.type("quit\r");
    EXPECT_EQ(t.status(60000), 0) << t.output();
    const std::string after = read_file(t.file("after.dxf"));
    EXPECT_TRUE(after == (expected ? *expected : read_file(t.file("before.dxf")))) << "the drawing is not as expected";
}

}  // namespace

// Stopped in the middle, the check says so over what it counted; the next check counts all of it.
TEST(CheckBreak, CtrlCOrEscStopsTheCheckOfALargeDrawingAndTheDialogStays) {
    Terminal t({});
    const fs::path module = module_folder(t, read_file(vorn::test::stage_dir() + "/data/zareva.xml"));
    ASSERT_NO_FATAL_FAILURE(open_and_show_dialog(t, module, kLarge));
    // The first check reads the catalogue and counts the whole drawing.
    t.type("click 17004\r");
    ASSERT_NO_FATAL_FAILURE(wait_for_whole_check(t, kLarge));
    for (const char* key : {"\x03", "\x1b"}) {
        SCOPED_TRACE(key[0] == 3 ? "Ctrl-C" : "Esc");
        t.type("click 17004\r");
        ASSERT_TRUE(t.wait_for("click 17004\r\n")) << t.output();
        t.type(key);
        // What was counted before the stop, then the status that says the check stopped.
        ASSERT_TRUE(t.wait_for("Celkem prvků: ", 60000)) << t.output();
        ASSERT_TRUE(t.wait_for("Kontrola prvků ve výkrese byla přerušena.")) << t.output();
        t.read_for(300);
    }
    // Stopped, the dialog reads on: a check to its end counts the whole drawing again.
    t.type("click 17004\r");
    ASSERT_NO_FATAL_FAILURE(wait_for_whole_check(t, kLarge));
    ASSERT_NO_FATAL_FAILURE(close_and_compare(t));
}

// A stopped reading of a large catalogue keeps no part of it: the next check reads it whole.
TEST(CheckBreak, CtrlCWhileTheCatalogueIsReadKeepsNoPartOfIt) {
    Terminal t({});
    const fs::path module = module_folder(t, catalogue_with(400000));
    ASSERT_NO_FATAL_FAILURE(open_and_show_dialog(t, module, kSmall));
    t.type("click 17004\r");
    ASSERT_TRUE(t.wait_for("click 17004\r\n")) << t.output();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("Načítání dat bylo přerušeno.", 60000)) << t.output();
    t.read_for(300);
    EXPECT_EQ(t.output().find("Celkem prvků"), std::string::npos) << t.output();
    t.type("click 17004\r");
    ASSERT_NO_FATAL_FAILURE(wait_for_whole_check(t, kSmall));
    ASSERT_NO_FATAL_FAILURE(close_and_compare(t));
}

// Every press swaps the two ids of the drawing's valid pieces: a stop that kept part of its press
// would leave some pieces of the other id. The keys come a third into a press, when it has converted
// some of them.
TEST(CheckBreak, CtrlCOrEscStopsTheConversionAndUndoesWhatThatPressConverted) {
    Terminal t({});
    const std::string kOld = "CE00-00101-06", kNew = "CE00-00501-06";
    const fs::path module = module_folder(t, read_file(vorn::test::stage_dir() + "/data/zareva.xml"),
                                          "[IDMAP]\r\n" + kOld + "=" + kNew + "\r\n" + kNew + "=" + kOld + "\r\n");
    ASSERT_NO_FATAL_FAILURE(open_and_show_dialog(t, module, kLarge));
    // A check first reads the catalogue, so that the press timed below is a conversion alone, as the
    // stopped presses after it are: timed with the catalogue's reading, a third of it may outlast a
    // whole conversion and the key come after the press has ended.
    t.type("click 17004\r");
    ASSERT_NO_FATAL_FAILURE(wait_for_whole_check(t, kLarge));
    // A whole press converts every valid piece (two of three).
    const std::string converted = "Převedených prvků: " + std::to_string(kLarge - (kLarge + 2) / 3) + " |";
    const auto started = std::chrono::steady_clock::now();
    t.type("click 17005\r");
    ASSERT_TRUE(t.wait_for(converted, 60000)) << t.output();
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(t.wait_for("Probíhá kontrola prvků ve výkrese...hotovo")) << t.output();
    t.read_for(300);
    // Stopped presses after it keep its conversion, and the results it showed.
    for (const char* key : {"\x03", "\x1b"}) {
        SCOPED_TRACE(key[0] == 3 ? "Ctrl-C" : "Esc");
        const std::size_t from = t.output().size();
        t.type("click 17005\r");
        ASSERT_TRUE(t.wait_for("click 17005\r\n")) << t.output();
        t.read_for(static_cast<int>(whole.count() / 3));
        t.type(key);
        ASSERT_TRUE(t.wait_for("Aktualizace prvků ve výkrese byla přerušena.", 60000)) << t.output();
        t.read_for(300);
        EXPECT_NE(t.output().find(converted, from), std::string::npos) << t.output().substr(from);
    }
    // The drawing saved before, with the ids of the valid pieces swapped once: each id is a group
    // value of its own line, and both ids are of one length.
    std::string expected = read_file(t.file("before.dxf"));
    int swapped = 0;
    for (std::size_t at = expected.find(kOld); at != std::string::npos; at = expected.find(kOld, at + 1)) {
        const std::size_t end = at + kOld.size();
        if (at == 0 || expected[at - 1] != '\n' || end == expected.size() ||
            (expected[end] != '\n' && expected[end] != '\r'))
            continue;
        expected.replace(at, kOld.size(), kNew);
        ++swapped;
    }
    ASSERT_EQ(swapped, kLarge - (kLarge + 2) / 3);
    ASSERT_NO_FATAL_FAILURE(close_and_compare(t, &expected));
}
