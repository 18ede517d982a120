// Script runs of vprops in the host: catalogue pieces placed with insert (their "ID" typed at the
// attribute prompt), changed through the piece dialog or the multi-properties dialog, the saved
// drawing read back with ezdxf.
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Colour indexes of the catalogue colours used below.
constexpr int kNatural = 253, kBrown = 27, kAnthracite = 251;

using vorn::test::has;

std::string stage() { return vorn::test::stage_dir(); }

// Places a staged catalogue block with its piece id.
std::string place(const std::string& block, const std::string& at, const std::string& id) {
    return "insert\n" + stage() + "/dwg/" + block + "\n" + at + "\n1\n0\n" + id + "\n";
}

// The pieces of the saved drawing by block, id and colour, with their counts (check_pieces.py).
std::string pieces(const std::string& folder, const std::string& drawing = "props.dxf") {
    std::string out = folder + "/pieces.txt";
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/check_pieces.py' '" + folder + "/" + drawing +
                      "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One line of check_pieces.py: the references of a block with that id and colour (their "ID"
// attribute in the same colour).
std::string model(const std::string& block, const std::string& id, int colour, int count = 1) {
    return "model " + block + " " + id + " " + std::to_string(colour) + " " + std::to_string(count) + "\n";
}

// A module folder of its own with the catalogue text given (a broken one when it is no XML).
struct ModuleFolder {
    fs::path dir;
    std::string module;
    explicit ModuleFolder(const std::string& catalogue) {
        static int counter = 0;
        dir = fs::temp_directory_path() / ("vorn_props_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "zareva.xml", std::ios::binary) << catalogue;
        module = vorn::test::make_module_folder((dir / "module").string(), (dir / "zareva.xml").string());
    }
    ~ModuleFolder() { fs::remove_all(dir); }
    std::string appload() const { return "appload " + module + "\n"; }
};

// The folder a host run leaves its drawings in, removed when the test ends.
struct RunFolder {
    std::string path;
    ~RunFolder() {
        if (!path.empty()) fs::remove_all(path);
    }
};

using vorn::test::read_file;

}  // namespace

TEST(PropsScript, OnePieceTakesTheColourAndHeightChosenInThePieceDialog) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host("appload vornui.arx\n" + place("cevo", "0,0", "CE00-00101-06") +
                                        "vprops\n120,0\n\n"
                                        // The dialog starts from the placed piece.
                                        "expect 1008 PŘÍRODNÍ\nexpect 1009 STANDARD\nexpect 1017 60\n"
                                        "expect 1018 VORN - CEVO 240x160, přírodní, standard, výška 60 mm\n"
                                        "expect 1020 240 mm\nexpect 1016 60 mm\n"
                                        "select 1008 HNĚDÁ\nexpect 1009 STANDARD\nexpect 1017 60\n"
                                        "select 1017 1\nexpect 1017 80\n"
                                        "expect 1018 VORN - CEVO 240x160, hnědá, standard, výška 80 mm\n"
                                        "ok\nsaveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00301-08", kBrown));
}

TEST(PropsScript, StornoInThePieceDialogLeavesThePieceAsItWas) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host("appload vornui.arx\n" + place("cevo", "0,0", "CE00-00501-08") +
                                        "vprops\n120,0\n\nexpect 1008 ANTRACITOVÁ\nexpect 1017 80\n"
                                        "select 1008 HNĚDÁ\nselect 1017 0\ncancel\nsaveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00501-08", 256));
}

TEST(PropsScript, AReferenceWithoutAnIdIsNoPiece) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host("appload vornui.arx\nrectang\n0,0\n200,100\nsaveas plain.dxf\nnew\n"
                                    "insert\nplain\n0,0\n1\n0\nvprops\n200,50\n\nsaveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Vybraná entita není VORN prvek.")) << run.out;
    EXPECT_FALSE(has(run.out, "[dialog")) << run.out;
    EXPECT_EQ(pieces(folder), model("plain", "-", 256));
}

// Two pieces of one code and one of another shape: two rows; both shapes have anthracite and
// natural only in common, in the standard finish, at 60 and 80 mm.
const std::string kThreePieces = "appload vornui.arx\n" + place("cevo", "0,0", "CE00-00101-06") +
                                 place("cevo", "300,0", "CE00-00101-06") +
                                 place("cevo_rovna", "600,0", "CR00-00101-06") + "vprops\nALL\n\n";

TEST(PropsScript, ThreePiecesOfTwoShapesTakeTheCommonChoiceOfTheMultiDialog) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kThreePieces +
                                        "expect 1007 \n"
                                        "item 1007 0 right\nanswer Vybrat vše\n"
                                        "expect 1008 ANTRACITOVÁ\nexpect 1009 STANDARD\nexpect 1016 60\n"
                                        "select 1008 1\nexpect 1008 PŘÍRODNÍ\nselect 1008 0\n"
                                        "select 1016 1\nexpect 1016 80\nok\nsaveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog 1067 \"Vlastnosti prvku - násobně\"]")) << run.out;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00501-08", kAnthracite, 2) +
                                  model("cevo_rovna", "CR00-00501-08", kAnthracite));
}

TEST(PropsScript, TheMultiDialogOffersOnlyColoursEverySelectedShapeHas) {
    auto run = vorn::test::run_host(kThreePieces + "item 1007 0 right\nanswer Vybrat vše\nselect 1008 HNĚDÁ\nquit\n");
    EXPECT_TRUE(has(run.err, "the combo box has no item \"HNĚDÁ\"")) << run.out << run.err;
    // One shape alone offers its own colours.
    run = vorn::test::run_host(kThreePieces + "item 1007 0\nselect 1008 HNĚDÁ\ncancel\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST(PropsScript, ARowNeverSelectedKeepsItsPieces) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kThreePieces + "item 1007 0\nselect 1008 HNĚDÁ\nexpect 1016 60\nok\n"
                                                   "saveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00301-06", kBrown, 2) +
                                  model("cevo_rovna", "CR00-00101-06", 256));
}

TEST(PropsScript, StornoInTheMultiDialogLeavesEveryPiece) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kThreePieces + "item 1007 0 right\nanswer Vybrat vše\nselect 1016 1\ncancel\n"
                                                   "saveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00101-06", 256, 2) +
                                  model("cevo_rovna", "CR00-00101-06", 256));
}

// With a catalogue that does not load, both dialogs open with empty lists, refuse OK and end
// cleanly; the drawing stays as it was.
TEST(PropsScript, ACatalogueThatFailedToLoadLeavesTheDialogsEmptyAndRefusesOk) {
    ModuleFolder module("<Database broken");
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(
        module.appload() + place("cevo", "0,0", "CE00-00101-06") + "vprops\n120,0\n\nanswer ok\n" +
            "expect 1008 \nexpect 1017 \nexpect 1018 \nok\nanswer ok\ncancel\n" +
            place("cevo_rovna", "300,0", "CR00-00101-06") + "vprops\nALL\n\nanswer ok\n" +
            "item 1007 0\nexpect 1007 CE00-00101-06\nitem 1007 0 right\nanswer Vybrat vše\nexpect 1008 \nexpect 1016 \n"
            "ok\nanswer ok\ncancel\nsaveas props.dxf\nquit\n",
        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[message box \"Chyba\" error ok] Při inicializaci databáze došlo k následující chybě:")) << run.out;
    EXPECT_TRUE(has(run.out, "[message box \"Neplatný vstup\" information ok] Musíte vybrat prvek v seznamu.")) << run.out;
    EXPECT_TRUE(has(run.out, "[message box \"Chyba\" error ok] Katalog výrobků není k dispozici.")) << run.out;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00101-06", 256) + model("cevo_rovna", "CR00-00101-06", 256));
}

// Heights are told apart by their values: 6 and 6.05 are two items, and 8 is offered beside 80.
TEST(PropsScript, ThePieceDialogListsEveryHeightByItsValue) {
    ModuleFolder module(read_file(VORN_SOURCE_DIR "/arx/ui/tests/fixtures/heights.xml"));
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(module.appload() + place("cevo", "0,0", "T-060") +
                                        "vprops\n120,0\n\nexpect 1017 60\n"
                                        "select 1017 1\nexpect 1017 60.5\nexpect 1018 Tvar výška 60,5 mm\n"
                                        "select 1017 2\nexpect 1017 800\nexpect 1091 Jen na objednávku.\n"
                                        "select 1017 3\nexpect 1017 80\nexpect 1018 Tvar výška 80 mm\nexpect 1091 \n"
                                        "select 1017 1\nok\nsaveas props.dxf\n" +
                                        "vprops\n120,0\n\nexpect 1017 60.5\nselect 1017 3\nok\nsaveas props2.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "T-0605", kNatural));
    EXPECT_EQ(pieces(folder, "props2.dxf"), model("cevo", "T-080", kNatural));
}

TEST(PropsScript, TheMultiDialogProposesThePieceOfTheChosenHeightNotItsTenfold) {
    ModuleFolder module(read_file(VORN_SOURCE_DIR "/arx/ui/tests/fixtures/heights.xml"));
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(module.appload() + place("cevo", "0,0", "T-060") +
                                        place("cevo_rovna", "300,0", "R-800") +
                                        "vprops\nALL\n\nitem 1007 0 right\nanswer Vybrat vše\n"
                                        "select 1016 1\nexpect 1016 800\nselect 1016 0\nexpect 1016 80\nok\n"
                                        "saveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "T-080", kNatural) + model("cevo_rovna", "R-080", kNatural));
}

// The picture of the piece dialog kept in docs/: its script runs here too, the staged drawings in
// place of the dwg/ folder that scripts/render-dialog-picture.sh links.
TEST(PropsScript, PiecePropertiesPictureIsDrawn) {
    std::string script = read_file(VORN_SOURCE_DIR "/docs/piece-properties-dialog.scr");
    std::size_t at = script.find("\ndwg/");
    ASSERT_NE(at, std::string::npos) << script;
    script.replace(at + 1, 3, stage() + "/dwg");
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(script, "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog 1002 \"Parametry prvku\"]")) << run.out;
    std::string png = read_file(folder + "/piece-properties-dialog.png");
    ASSERT_GT(png.size(), 8u) << run.out;
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The piece dialog's help, its link to the maker's products, and the multi-properties dialog's help.
TEST(PropsScript, HelpAndTheProductLinkOfTheDialogs) {
    auto run = vorn::test::run_host(kThreePieces + "help\ncancel\nvprops\n120,0\n\nhelp\nclick 1075\ncancel\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "\\vorn.chm topic 1012")) << run.out;
    EXPECT_TRUE(has(run.out, "\\vorn.chm topic 1007")) << run.out;
    EXPECT_TRUE(has(run.out, "[shell] open https://www.merkan.cz/vyrobky")) << run.out;
}

// A deleted row is no longer offered a new piece: its references keep theirs.
TEST(PropsScript, ADeletedRowKeepsItsPieces) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kThreePieces + "item 1007 1\nitem 1007 1 right\nanswer Vymazat\n"
                                                   "expect 1007 VORN - CEVO 240x160, přírodní, standard, výška 60 mm\n"
                                                   "select 1008 HNĚDÁ\nok\nsaveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00301-06", kBrown, 2) +
                                  model("cevo_rovna", "CR00-00101-06", 256));
}

// References without "ID" among the selection are left out of the rows and stay as they are; a
// selection of such references alone opens no dialog.
TEST(PropsScript, ReferencesWithoutAnIdAreSkipped) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    const std::string plain = "rectang\n0,0\n200,100\nsaveas plain.dxf\nnew\n";
    auto run = vorn::test::run_host("appload vornui.arx\n" + plain + "insert\nplain\n1000,0\n1\n0\n" +
                                        "insert\nplain\n1300,0\n1\n0\nvprops\nALL\n\n" +
                                        place("cevo", "0,0", "CE00-00101-06") + "vprops\nALL\n\n"
                                        "item 1007 0\nselect 1008 HNĚDÁ\nok\nsaveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The first vprops found only plain references: no dialog before the second one.
    std::size_t first = run.out.find("[dialog 1067");
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_GT(first, run.out.find("CE00-00101-06")) << run.out;
    EXPECT_EQ(pieces(folder),
              model("cevo", "CE00-00301-06", kBrown) + model("plain", "-", 256, 2));
}

// The change is one step of the drawing's history: undo gives the piece back its old id and colour.
TEST(PropsScript, UndoTakesTheChangeBack) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host("appload vornui.arx\n" + place("cevo", "0,0", "CE00-00101-06") +
                                        "vprops\n120,0\n\nselect 1008 HNĚDÁ\nok\nsaveas changed.dxf\n"
                                        "undo\n1\nsaveas props.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder, "changed.dxf"), model("cevo", "CE00-00301-06", kBrown));
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00101-06", 256));
}

// Three pieces of one shape far from the origin, one row each: natural standard, brown washed and
// anthracite standard, listed in that order (the rows follow their codes).
const std::string kFarPieces = "appload vornui.arx\n" + place("cevo", "1000000,2000000", "CE00-00101-06") +
                               place("cevo", "1000300,2000000", "CE00-00312-06") +
                               place("cevo", "1000600,2000000", "CE00-00501-06") + "vprops\nALL\n\n";

// Rows chosen by Ctrl and Shift clicks and by the list's selection keys, the way a user picks
// several rows; brown is then chosen for them and OK applies it (standard stays the finish).
TEST(PropsScript, RowsChosenWithCtrlShiftOrTheKeysAllTakeTheChoice) {
    const std::string kept = model("cevo", "CE00-00312-06", 256);
    struct Case {
        const char* how;
        std::string choose;
        std::string want;
    } cases[] = {
        {"ctrl click", "item 1007 0\nitem 1007 2 ctrl\n", model("cevo", "CE00-00301-06", kBrown, 2) + kept},
        // Row 1 keeps what it was offered while it was selected (anthracite, the first colour).
        {"ctrl click off", "item 1007 0\nitem 1007 1 ctrl\nitem 1007 2 ctrl\nitem 1007 1 ctrl\n",
         model("cevo", "CE00-00301-06", kBrown, 2) + model("cevo", "CE00-00501-06", kAnthracite)},
        {"shift click", "item 1007 2\nitem 1007 0 shift\n", model("cevo", "CE00-00301-06", kBrown, 3)},
        {"keys", "focus 1007\nkeys {Home}{Ctrl+Down}{Ctrl+Down}{Ctrl+Space}\n",
         model("cevo", "CE00-00301-06", kBrown, 2) + kept},
        {"shift keys", "focus 1007\nkeys {End}{Shift+Up}\n",
         model("cevo", "CE00-00101-06", 256) + model("cevo", "CE00-00301-06", kBrown, 2)},
    };
    for (const Case& c : cases) {
        RunFolder run_folder;
        std::string& folder = run_folder.path;
        auto run = vorn::test::run_host(kFarPieces + c.choose + "select 1008 HNĚDÁ\nexpect 1009 STANDARD\nok\n"
                                                                "saveas props.dxf\nquit\n",
                                        "", &folder);
        // Every way is tried, whichever fails.
        EXPECT_EQ(run.status, 0) << c.how << "\n" << run.out << run.err;
        if (run.status == 0) {
            EXPECT_EQ(pieces(folder), c.want) << c.how << "\n" << run.out;
        }
    }
}

// A right click on a selected row keeps the other selected rows: "Vymazat" after "Vybrat vše"
// takes every row away, so OK changes nothing; a right click on a row that is not selected
// selects it alone.
TEST(PropsScript, ARightClickOnASelectedRowActsOnTheWholeSelection) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kFarPieces + "item 1007 0\nitem 1007 0 right\nanswer Vybrat vše\n"
                                                 "item 1007 1 right\nanswer Vymazat\nshow\nok\nsaveas props.dxf\n"
                                                 "vprops\nALL\n\nitem 1007 0 right\nanswer Vybrat vše\n"
                                                 "item 1007 2\nitem 1007 1 right\nanswer Použít aktuální nastavení\n"
                                                 "show\ncancel\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::size_t shown = run.out.find("[dialog 1067");
    ASSERT_NE(shown, std::string::npos) << run.out;
    std::string form = run.out.substr(shown, run.out.find("\n  1 ", shown) - shown);
    EXPECT_FALSE(has(form, "    * ") || has(form, "     0:")) << form;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00101-06", 256) + model("cevo", "CE00-00312-06", 256) +
                                  model("cevo", "CE00-00501-06", 256));
    // The second dialog: row 1 alone is selected after its right click.
    std::size_t second = run.out.rfind("[dialog 1067");
    std::string last = run.out.substr(second);
    EXPECT_TRUE(has(last, "  * 1:")) << last;
    EXPECT_FALSE(has(last, "  * 0:") || has(last, "  * 2:")) << last;
}

// Rows of shapes with no colour in common: after "Vybrat vše" the three combos are empty and OK
// writes nothing, whatever the one row selected before was offered.
TEST(PropsScript, RowsWithNoCommonColourLeaveTheCombosEmptyAndOkChangesNothing) {
    RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(
        "appload vornui.arx\n" + place("cevo", "1000000,2000000", "CE00-00101-06") +
            place("slepecka_varovna", "1000600,2000000", "SV00-00416-06") +
            "vprops\nALL\n\nselect 1007 VORN - CEVO 240x160, přírodní, standard, výška 60 mm\n"
            "expect 1008 ANTRACITOVÁ\nitem 1007 0 right\nanswer Vybrat vše\n"
            "expect 1008 \nexpect 1009 \nexpect 1016 \nok\nsaveas props.dxf\nquit\n",
        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pieces(folder), model("cevo", "CE00-00101-06", 256) + model("slepecka_varovna", "SV00-00416-06", 256));
}

// A piece on a locked layer (the layer locked by another program) is not rewritten: picked alone it
// gives the command's error and no dialog; among others it is left out with the same error, and the
// rest change.
TEST(PropsScript, APieceOnALockedLayerIsRefused) {
    RunFolder placed_folder, run_folder;
    auto placed = vorn::test::run_host(kFarPieces + "cancel\nsaveas placed.dxf\nquit\n", "", &placed_folder.path);
    ASSERT_EQ(placed.status, 0) << placed.out << placed.err;
    std::string locked = placed_folder.path + "/locked.dxf";
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/lock_piece_layer.py' '" + placed_folder.path +
                      "/placed.dxf' '" + locked + "' CE00-00101-06 ZAMCENA";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto run = vorn::test::run_host("appload vornui.arx\nopen\n" + locked + "\nvprops\n1000120,2000000\n\n" +
                                        "vprops\nALL\n\nshow\nitem 1007 0 right\nanswer Vybrat vše\n"
                                        "select 1008 PŘÍRODNÍ\nexpect 1009 STANDARD\nok\nsaveas props.dxf\nquit\n",
                                    "", &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::size_t error = run.out.find("CHYBA: Nelze modifikovat vybraný blok.");
    ASSERT_NE(error, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CHYBA: Nelze modifikovat vybraný blok.", error + 1), std::string::npos) << run.out;
    EXPECT_LT(error, run.out.find("[dialog")) << run.out;
    EXPECT_FALSE(has(run.out, "[dialog 1002")) << run.out;
    // The multi dialog lists the two pieces it may change.
    EXPECT_FALSE(has(run.out, "přírodní, standard, výška 60 mm |")) << run.out;
    EXPECT_EQ(pieces(run_folder.path), model("cevo", "CE00-00101-06", kNatural, 2) + model("cevo", "CE00-00101-06", 256));
}

// A named pipe in place of the catalogue file is no catalogue: the first command that needs it says
// the file cannot be opened, at once, and goes on with an empty catalogue.
TEST(PropsScript, ANamedPipeInPlaceOfTheCatalogueIsAMissingFile) {
    ModuleFolder module("");
    fs::path catalogue = module.dir / "module" / "data" / "zareva.xml";
    fs::remove(catalogue);
    ASSERT_EQ(::mkfifo(catalogue.c_str(), 0644), 0);
    auto run = vorn::test::run_host(module.appload() + "vinsert\nanswer ok\ncancel\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Reason: The file cannot be opened: No such file or directory")) << run.out;
    EXPECT_TRUE(has(run.out, "[dialog 1001 \"Katalog výrobků\"]")) << run.out;
}
