// Script runs of the catalogue dialog and the pattern editor in the host, through the fill dialog's
// "..." button: choices that end in a fill (drawings checked with ezdxf), the tree and list rules on
// a small catalogue with hidden items before and after vadmin, heights told apart, Storno in the
// editor, a catalogue that does not load, and the picture of the dialog kept in docs/.
#include "host_runner.h"
#include "test_text.h"

#include <arx/ed/color.h>

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::test::run_host;

namespace {

using vorn::test::has;

using vorn::test::read_file;

// A failing line of the script itself (line 0 is the host's start-up, such as the menu file).
bool script_line_failed(const std::string& err) {
    for (std::size_t at = err.find("failed:"); at != std::string::npos; at = err.find("failed:", at + 1)) {
        std::size_t start = err.rfind("line ", at);
        if (start == std::string::npos || err.compare(start, 7, "line 0 ") != 0) return true;
    }
    return false;
}

// The text forms that the script's "show" lines wrote, in order: the "[dialog" line and the
// control lines under it, which all begin with a blank.
std::vector<std::string> shown_forms(const std::string& out) {
    std::vector<std::string> forms;
    const std::string marker = "> show\n";
    for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1)) {
        std::istringstream in(out.substr(at + marker.size()));
        std::string form, line;
        if (std::getline(in, line)) form = line + "\n";
        while (std::getline(in, line) && !line.empty() && line[0] == ' ') form += line + "\n";
        forms.push_back(form);
    }
    return forms;
}

// The lines of a form between the line starting with `from` and the next control line (two blanks
// and a digit), each without its first four blanks; the selection mark "* " is kept.
std::string section(const std::string& form, const std::string& from) {
    std::size_t at = form.find(from);
    if (at == std::string::npos) return "(no " + from + ")";
    std::istringstream in(form.substr(form.find('\n', at) + 1));
    std::string result, line;
    while (std::getline(in, line)) {
        if (line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ') break;
        result += (line.size() > 4 ? line.substr(4) : line) + "\n";
    }
    return result;
}
std::string tree_of(const std::string& form) { return section(form, "  1006 tree"); }
// The element names of the catalogue list, one a line.
std::string list_of(const std::string& form) {
    std::istringstream in(section(form, "  1007 list"));
    std::string result, line;
    while (std::getline(in, line)) {
        std::size_t colon = line.find(": ");
        std::size_t bar = line.rfind(" |");
        if (colon != std::string::npos && bar != std::string::npos && bar > colon)
            result += line.substr(colon + 2, bar - colon - 2) + "\n";
    }
    return result;
}

// The host runs with a user configuration of its own (run_host); the machine hive may be given a
// catalogue version, and the module folder a catalogue of the test's.
class CatalogueDialogScript : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("vorn_catdlg_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        fs::remove_all(root_);
    }

    void keep(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // The machine hive of the host with the catalogue version the installer writes.
    void install_version(const std::string& version) {
        fs::path install = root_ / "install";
        fs::create_directories(install / "registry");
        std::ofstream(install / "registry" / "machine.reg")
            << "[Software\\Merkan\\Vornmenu\\Database]\n\"Version\"=\"" << version << "\"\n";
        keep("VORN_INSTALL_FOLDER", install.string());
    }

    // A module folder of its own holding `catalogue` as data/zareva.xml (none when empty): VornUi
    // and VornCore are copied, because the module folder is where the module file really lies;
    // the libraries, block drawings and thumbnails are the staged ones. Returns the path to load.
    std::string module_folder(const fs::path& catalogue) {
        return vorn::test::make_module_folder((root_ / "module").string(), catalogue.string());
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string fixture(const char* name) { return std::string(VORN_SOURCE_DIR) + "/arx/ui/tests/fixtures/" + name; }

std::string run_python(const std::string& script, const std::string& args, const std::string& folder) {
    std::string out = folder + "/python.txt";
    std::string cmd = "/usr/bin/python3 '" + script + "' " + args + " > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}
// The pieces of the saved drawing (check_pieces.py), optionally with the references of a block.
std::string pieces_of(const std::string& folder, const std::string& block = "") {
    return run_python(std::string(VORN_SOURCE_DIR) + "/arx/ui/tests/check_pieces.py",
                      "'" + folder + "/fill.dxf'" + (block.empty() ? "" : " '" + block + "'"), folder);
}
std::string fill_check(const std::string& folder, const std::string& args) {
    return run_python(std::string(VORN_SOURCE_DIR) + "/arx/ui/fill/tests/check_fill.py",
                      "'" + folder + "/fill.dxf' " + args, folder);
}

// A 2000 x 1000 rectangle and the fill dialog open on it.
const std::string kFillDialog = "rectang\n0,0\n2000,1000\nvfill\n1000,0\n";

}  // namespace

// The fill dialog's "..." button: a category in the tree, a shape in the list, a colour in the
// piece dialog (whose height list shows millimetres, as the descriptions do); the fill lays that
// piece, whole and cut, with its id and colour. The next opening of the catalogue comes back to the
// same category and element.
TEST_F(CatalogueDialogScript, VfillWithAPieceChosenInTheCatalogue) {
    std::string folder;
    auto run = run_host("appload vornui.arx\n" + kFillDialog +
                            "click 1014\ntree 1006 VORN/Jednotlivé prvky VORN/Dlažba\nselect 1007 VORN - BOSKANI I\n"
                            "show\nitem 1007 0 double\nexpect 1017 40\nselect 1008 ČERVENÁ\nok\n"
                            "expect 2027 VORN - BOSKANI I 200x100, červená, standard, výška 40 mm\n"
                            "set 2021 0\nok\nsaveas fill.dxf\nnew\n" + kFillDialog +
                            "click 1014\nexpect 1006 Dlažba\nexpect 1007 VORN - BOSKANI I\ncancel\ncancel\n"
                            "quit\n",
                        "", &folder);
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    auto forms = shown_forms(run.out);
    ASSERT_EQ(forms.size(), 1u) << run.out;
    EXPECT_EQ(list_of(forms[0]).find("VORN - BOSKANI I\n"), 0u) << forms[0];
    ASSERT_TRUE(has(run.out, "Saved fill.dxf.")) << run.out;

    std::string pieces = pieces_of(folder);
    EXPECT_TRUE(has(pieces, "model boskani1 BO01-00401-04 240 ")) << pieces;
    // Nothing but that piece was placed.
    std::istringstream lines(pieces);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("model boskani1 BO01-00401-04 240 ", 0), 0u) << pieces;
    std::string fill = fill_check(folder, "boskani1 202 102 200 100 0:0 BO01-00401-04 240");
    EXPECT_TRUE(has(fill, "outside 0 missing 0 cutbad 0")) << fill;
    EXPECT_FALSE(has(fill, "whole 0 ")) << fill;
    EXPECT_FALSE(has(fill, "cut 0 ")) << fill;
    fs::remove_all(folder);
}

// A pattern double-clicked in the catalogue opens the pattern editor; one of its rows is given a
// red piece and the editor confirmed: the pattern block holds it, and the fill lays it among the
// pattern's other pieces.
TEST_F(CatalogueDialogScript, VfillWithAPatternEditedInThePatternEditor) {
    std::string folder;
    auto run = run_host("appload vornui.arx\n" + kFillDialog +
                            "click 1014\ntree 1006 VORN/Vzorové skladby/Skladby dlažby\nselect 1007 BO-01 ŘÁDKOVÁ VAZBA\n"
                            "show\nitem 1007 2 double\nshow\nitem 1007 1 right\nanswer Upravit...\n"
                            "expect 1008 PŘÍRODNÍ\nselect 1008 ČERVENÁ\nok\nshow\nok\n"
                            "expect 2027 BO-01 ŘÁDKOVÁ VAZBA\nok\nsaveas fill.dxf\nquit\n",
                        "", &folder);
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    auto forms = shown_forms(run.out);
    ASSERT_EQ(forms.size(), 3u) << run.out;
    EXPECT_TRUE(has(forms[0], "* 2: BO-01 ŘÁDKOVÁ VAZBA |")) << forms[0];
    EXPECT_TRUE(has(forms[1], "[dialog 1029 \"Editor vzoru\"]")) << forms[1];
    EXPECT_TRUE(has(forms[1], "1: 2 | VORN - BOSKANI I 200x100, přírodní, standard, výška 40 mm |")) << forms[1];
    // The row shows its new piece before OK.
    EXPECT_TRUE(has(forms[2], "* 1: 2 | VORN - BOSKANI I 200x100, červená, standard, výška 40 mm |")) << forms[2];
    ASSERT_TRUE(has(run.out, "Saved fill.dxf.")) << run.out;

    std::string pieces = pieces_of(folder, "sk_bo01");
    EXPECT_EQ(pieces.substr(pieces.find("block ")),
              "block BO01-00101-04 253\nblock BO01-00401-04 240\nblock BO01-00101-04 253\nblock BO01-00101-04 253\n"
              "block BO01-00101-04 253\nblock BO01-00101-04 253\nblock BO01-00101-04 253\nblock BO01-00101-04 253\n")
        << pieces;
    EXPECT_TRUE(has(pieces, "model boskani1 BO01-00101-04 253 ")) << pieces;
    EXPECT_TRUE(has(pieces, "model boskani1 BO01-00401-04 240 ")) << pieces;
    std::string fill = fill_check(folder, "boskani1 808 204 200 100 0:0,202:0,404:0,606:0,101:102,303:102,505:102,707:102");
    EXPECT_TRUE(has(fill, "outside 0 missing 0")) << fill;
    fs::remove_all(folder);
}

// The pixels of a picture that have the colour of the colour index.
int pixels_of_colour(const std::string& png, int colorIndex) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    int n = -1;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        COLORREF want = acedGetRGB(colorIndex);
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        n = 0;
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
                auto px = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                COLORREF got = RGB((px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff);
                if (got == want) ++n;
            }
    }
    cairo_surface_destroy(surface);
    return n;
}

// A row given a red piece in the pattern editor is drawn red in the preview before OK writes it
// (another row highlighted, so that the changed one is drawn in its own colour).
TEST_F(CatalogueDialogScript, ThePatternEditorsPreviewShowsThePendingPiece) {
    std::string folder;
    auto run = run_host("appload vornui.arx\n" + kFillDialog +
                            "click 1014\ntree 1006 VORN/Vzorové skladby/Skladby dlažby\nselect 1007 BO-01 ŘÁDKOVÁ VAZBA\n"
                            "item 1007 2 double\nselect 1007 0\npng before.png\nitem 1007 1 right\nanswer Upravit...\n"
                            "select 1008 ČERVENÁ\nok\nselect 1007 0\npng pending.png\ncancel\ncancel\ncancel\nquit\n",
                        "", &folder);
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    EXPECT_EQ(pixels_of_colour(folder + "/before.png", 240), 0);
    // The outline of one piece, 200 x 100 in a preview some 300 pixels wide.
    EXPECT_GT(pixels_of_colour(folder + "/pending.png", 240), 100);
    fs::remove_all(folder);
}

// Storno in the pattern editor after a change: the pattern block keeps its pieces, and the
// catalogue stays open without taking the pattern.
TEST_F(CatalogueDialogScript, StornoInThePatternEditorLeavesThePatternBlockAlone) {
    std::string folder;
    auto run = run_host("appload vornui.arx\n" + kFillDialog +
                            "click 1014\ntree 1006 VORN/Vzorové skladby/Skladby dlažby\nselect 1007 BO-01 ŘÁDKOVÁ VAZBA\n"
                            "item 1007 2 double\nitem 1007 0 right\nanswer Upravit...\nselect 1008 ČERVENÁ\nok\n"
                            "expect 1007 1\ncancel\n"
                            "expect 1007 BO-01 ŘÁDKOVÁ VAZBA\ncancel\nexpect 2027 \ncancel\nsaveas fill.dxf\nquit\n",
                        "", &folder);
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    ASSERT_TRUE(has(run.out, "Saved fill.dxf.")) << run.out;
    std::string pieces = pieces_of(folder, "sk_bo01");
    std::string block;
    for (int i = 0; i < 8; ++i) block += "block BO01-00101-04 253\n";
    ASSERT_NE(pieces.find("block "), std::string::npos) << pieces;
    EXPECT_EQ(pieces.substr(pieces.find("block ")), block) << pieces;
    EXPECT_FALSE(has(pieces, "model ")) << pieces;
    fs::remove_all(folder);
}

// Several rows of the pattern editor, chosen with a Shift and a Ctrl click, are edited together in
// the multi-properties dialog; two of them lie on a layer another program locked. OK writes the
// others, says which rows kept their piece, and the saved pattern block (read by ezdxf) holds the
// new piece only where it could be written. The fill's outline lies far from the origin.
TEST_F(CatalogueDialogScript, SeveralPatternRowsTakeTheMultiDialogsPieceExceptOnesOnALockedLayer) {
    const std::string fill = "rectang\n1000000,2000000\n1002000,2001000\nvfill\n1001000,2000000\n";
    const std::string pattern = "click 1014\ntree 1006 VORN/Vzorové skladby/Skladby dlažby\n"
                                "select 1007 BO-01 ŘÁDKOVÁ VAZBA\nitem 1007 2 double\n";
    std::string drawn;
    auto first = run_host("appload vornui.arx\n" + fill + pattern + "cancel\ncancel\ncancel\nsaveas drawn.dxf\nquit\n",
                          "", &drawn);
    ASSERT_FALSE(script_line_failed(first.err)) << first.out << first.err;
    const std::string locked = drawn + "/locked.dxf";
    run_python(std::string(VORN_SOURCE_DIR) + "/arx/ui/tests/lock_pattern_refs.py",
               "'" + drawn + "/drawn.dxf' '" + locked + "' sk_bo01 ZAMCENA 3 5 7", drawn);
    ASSERT_TRUE(fs::exists(locked)) << read_file(drawn + "/python.txt");

    std::string folder;
    auto run = run_host("appload vornui.arx\nopen " + locked + "\nvfill\n1001000,2000000\n" + pattern +
                            "item 1007 0\nitem 1007 2 shift\nitem 1007 4 ctrl\nitem 1007 4 right\nanswer Upravit...\n"
                            "show\nitem 1007 0\nselect 1008 ČERVENÁ\nok\nshow\nok\nanswer ok\n"
                            "expect 2027 BO-01 ŘÁDKOVÁ VAZBA\ncancel\nsaveas fill.dxf\nquit\n",
                        "", &folder);
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    auto forms = shown_forms(run.out);
    ASSERT_EQ(forms.size(), 2u) << run.out;
    // The four rows' one piece is the multi dialog's one row.
    EXPECT_TRUE(has(forms[0], "[dialog 1067 \"Vlastnosti prvku - násobně\"]")) << forms[0];
    EXPECT_TRUE(has(forms[0], "0: VORN - BOSKANI I 200x100, přírodní, standard, výška 40 mm |")) << forms[0];
    EXPECT_FALSE(has(forms[0], " 1: ")) << forms[0];
    const std::string red = "VORN - BOSKANI I 200x100, červená, standard, výška 40 mm |";
    for (const char* row : {"* 0: 1 | ", "* 1: 2 | ", "* 2: 3 | ", "* 4: 5 | "}) EXPECT_TRUE(has(forms[1], row + red)) << forms[1];
    EXPECT_TRUE(has(run.out, "Prvky vzoru, které nelze změnit (např. v zamčené hladině), ponechány beze změny: 2 "
                             "(pořadí 3, 5).")) << run.out;
    ASSERT_TRUE(has(run.out, "Saved fill.dxf.")) << run.out;

    std::string pieces = pieces_of(folder, "sk_bo01");
    const std::string natural = "block BO01-00101-04 253\n", chosen = "block BO01-00401-04 240\n";
    ASSERT_NE(pieces.find("block "), std::string::npos) << pieces;
    EXPECT_EQ(pieces.substr(pieces.find("block ")),
              chosen + chosen + natural + natural + natural + natural + natural + natural)
        << pieces;
    fs::remove_all(drawn);
    fs::remove_all(folder);
}

// The tree and the lists of a catalogue with hidden shapes and patterns, for the fill (mask 2):
// hidden items are left out until vadmin, and shown from then on.
TEST_F(CatalogueDialogScript, HiddenItemsAppearAfterVadmin) {
    install_version("5.2.0.1");
    std::string vornui = module_folder(fixture("hidden_catalogue.xml"));
    const std::string browse =
        "vfill\n1000,0\nclick 1014\nexpect 1039 Verze databáze: 5.2.0.1\nshow\n"
        "tree 1006 VORN/Jednotlivé prvky VORN/Zatravňovací dlažba\nshow\n"
        "tree 1006 VORN/Vzorové skladby/Skladby dlažby\nshow\n"
        "tree 1006 \"VORN/Vzorové skladby/Výrobky vyřazené z aktuální nabídky /VORN - CEVO\"\nshow\n"
        "tree 1006 VORN/Aktuální vzorové skladby/VORN - CEVO\nshow\ncancel\ncancel\n";
    auto run = run_host("appload " + vornui + "\nrectang\n0,0\n2000,1000\n" + browse + "vadmin\n" + browse +
                        "vfill\n1000,0\nclick 1014\ntree 1006 VORN/Aktuální vzorové skladby/Parkovací plochy\nshow\n"
                        "cancel\ncancel\nquit\n");
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    auto forms = shown_forms(run.out);
    ASSERT_EQ(forms.size(), 11u) << run.out;

    // Pieces: the first three categories that offer a shape to the fill (hidden ones count), and the
    // stair and tactile categories; patterns: withdrawn lines (a collapsed group: its one category
    // is listed below), the other pattern categories, and the current offer of the special
    // categories whose visible patterns the fill may use.
    const std::string tree =
        "VORN\n"
        "  Jednotlivé prvky VORN\n"
        "    * Dlažba\n"
        "    Zatravňovací dlažba\n"
        "    Obrubníky\n"
        "    Schodišťové prvky\n"
        "    Dlažba pro nevidomé\n"
        "  Vzorové skladby\n"
        "    Výrobky vyřazené z aktuální nabídky \n"
        "    Dlažba\n"
        "    Skladby dlažby\n"
        "  Aktuální vzorové skladby\n"
        "    Kruhové skladby\n"
        "    VORN - CEVO\n";
    EXPECT_EQ(tree_of(forms[0]), tree);
    // Visible shapes, then the layer products stored as patterns of category 1.
    EXPECT_EQ(list_of(forms[0]), "VORN - BOSKANI I\nVORN - VÝŠKY\nVORN - KIPRAN\n");
    EXPECT_EQ(list_of(forms[1]), "");
    // A withdrawn pattern is listed whether hidden or not.
    EXPECT_EQ(list_of(forms[2]), "BO-01 ŘÁDKOVÁ VAZBA\nVYŘAZENÁ VAZBA\n");
    EXPECT_EQ(list_of(forms[3]), "CEVO VYŘAZENÁ\n");
    EXPECT_EQ(list_of(forms[4]), "CEVO ŘÁDKOVÁ VAZBA\n");

    // After vadmin: the same tree but for the category whose only current pattern is hidden.
    std::string admin_tree = tree;
    admin_tree.replace(admin_tree.find("    VORN - CEVO\n", admin_tree.find("Aktuální")), 0, "    Parkovací plochy\n");
    EXPECT_EQ(tree_of(forms[5]), admin_tree);
    // "false" in lower case hides as "True" does.
    EXPECT_EQ(list_of(forms[5]), "VORN - BOSKANI I\nVORN - MALÁ\nVORN - SKRYTÁ\nVORN - VÝŠKY\nVORN - KIPRAN\n");
    EXPECT_EQ(list_of(forms[6]), "VORN - SKRYTÁ TRÁVA\n");
    EXPECT_EQ(list_of(forms[7]), "BO-01 ŘÁDKOVÁ VAZBA\nSKRYTÁ VAZBA\nVYŘAZENÁ VAZBA\n");
    EXPECT_EQ(list_of(forms[8]), "CEVO VYŘAZENÁ\n");
    EXPECT_EQ(list_of(forms[9]), "CEVO SKRYTÁ\nCEVO ŘÁDKOVÁ VAZBA\n");
    EXPECT_EQ(list_of(forms[10]), "PP-03\n");
}

// Heights are told apart by value: 80 before 8, and 6 before 6.05, are all offered, and the one
// chosen is the piece taken (a number after "select" is a row index, so "80" is row 1). The note
// line follows the selected shape; Storno in the piece dialog leaves the catalogue open.
TEST_F(CatalogueDialogScript, PieceHeightsAreToldApartByValue) {
    std::string vornui = module_folder(fixture("hidden_catalogue.xml"));
    const std::string choose =
        "vfill\n1000,0\nclick 1014\nselect 1007 VORN - VÝŠKY\nexpect 1091 Kámen se vyrábí ve čtyřech výškách.\n"
        "select 1007 VORN - BOSKANI I\nexpect 1091 \nselect 1007 VORN - VÝŠKY\nitem 1007 1 double\ncancel\n"
        "expect 1007 VORN - VÝŠKY\nitem 1007 1 double\n";
    auto run = run_host("appload " + vornui + "\nrectang\n0,0\n2000,1000\n" + choose +
                        "show\nselect 1017 60.5\nok\nexpect 2027 VORN - VÝŠKY, přírodní, standard, výška 60,5 mm\ncancel\n" +
                        choose + "select 1017 1\nok\nexpect 2027 VORN - VÝŠKY, přírodní, standard, výška 80 mm\ncancel\nquit\n");
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    auto forms = shown_forms(run.out);
    ASSERT_EQ(forms.size(), 1u) << run.out;
    EXPECT_TRUE(has(forms[0], "1017 combo \"Výška výrobku\": = \"800\" of 4: 800|80|60|60.5")) << forms[0];
}

// A module folder whose catalogue does not load: the load error is shown once, the catalogue
// dialog shows its groups without categories and an empty list, OK is refused and Storno closes.
TEST_F(CatalogueDialogScript, CatalogueThatDoesNotLoadShowsEmptyGroupsAndRefusesOk) {
    struct Case {
        const char* name;
        std::string catalogue;  // written as data/zareva.xml; none when empty
    };
    const Case cases[] = {
        {"missing file", ""},
        {"broken file", "<?xml version=\"1.0\"?>\n<Database><Categories><Category Category=\"c1\">Dlažba</Category>"},
    };
    for (const Case& c : cases) {
        fs::path source;
        if (!c.catalogue.empty()) {
            source = root_ / "zareva.xml";
            std::ofstream(source) << c.catalogue;
        }
        std::string vornui = module_folder(source);
        auto run = run_host("appload " + vornui + "\n" + kFillDialog +
                            "click 1014\nanswer ok\nshow\ntree 1006 VORN/Jednotlivé prvky VORN\nok\nanswer ok\n"
                            "expect 1006 Jednotlivé prvky VORN\ncancel\ncancel\nquit\n");
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.out << run.err;
        EXPECT_FALSE(script_line_failed(run.err)) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(has(run.out, "Při inicializaci databáze došlo k následující chybě:")) << c.name << "\n" << run.out;
        auto forms = shown_forms(run.out);
        ASSERT_EQ(forms.size(), 1u) << c.name << "\n" << run.out;
        EXPECT_EQ(tree_of(forms[0]), "VORN\n  Jednotlivé prvky VORN\n") << c.name;
        EXPECT_EQ(list_of(forms[0]), "") << c.name;
        EXPECT_TRUE(has(run.out, "Katalog výrobků není k dispozici.")) << c.name << "\n" << run.out;
        fs::remove_all(root_ / "module");
    }
}

// The picture of the catalogue dialog kept in docs/: the script that draws it runs here too, so
// that it keeps working (scripts/render-catalogue-dialog.sh writes docs/catalogue-dialog.png).
TEST_F(CatalogueDialogScript, CatalogueDialogPictureIsDrawn) {
    install_version("5.2.0.1");
    std::string folder;
    auto run = run_host(read_file(std::string(VORN_SOURCE_DIR) + "/docs/catalogue-dialog.scr"), "", &folder);
    ASSERT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    fs::path png = fs::path(folder) / "catalogue-dialog.png";
    std::string data = read_file(png);
    ASSERT_GT(data.size(), 8u) << run.out;
    EXPECT_EQ(data.substr(1, 3), "PNG");
    fs::remove_all(folder);
}
