// Script runs of the wall and column commands in the host: the wall jig, the wall, column and cover
// slab dialogs, and the saved walls and columns read back with ezdxf (check_walls.py).
#include "host_runner.h"
#include "test_text.h"
#include "placed_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using vorn::test::has;

// What check_walls.py says of a drawing saved in the run's folder.
std::string walls(const std::string& folder, const std::string& drawing = "walls.dxf") {
    std::string out = folder + "/walls.txt";
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/check_walls.py' '" + folder + "/" + drawing +
                      "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A new wall with the dialog's defaults and the jig's answers.
const std::string kLoad = "appload vornui.arx\n";

TEST(WallScript, TheJigKeepsEveryRealPickAndNoEmptyWall) {
    struct Case {
        const char* name;
        const char* answers;
        const char* vertices;  // empty: no wall
    };
    const Case cases[] = {
        {"three picks and Enter", "0,0\n1000,0\n1000,500\n\n", "(0,0)(1000,0)(1000,500)"},
        {"moves between picks", "~300,0\n0,0\n~500,100\n1000,0\n~1200,300\n\n", "(0,0)(1000,0)"},
        {"Esc keeps the picks", "0,0\n1000,0\n~1500,0\n^C\n", "(0,0)(1000,0)"},
        {"Konec", "0,0\n0,800\nKonec\n", "(0,0)(0,800)"},
        {"_eXit", "0,0\n0,800\n_eXit\n", "(0,0)(0,800)"},
        {"a repeated point", "0,0\n0,0\n700,0\n700,0\n\n", "(0,0)(700,0)"},
        {"a move, then Enter", "0,0\n~400,0\n800,0\n~900,50\n\n", "(0,0)(800,0)"},
        {"Esc without a move", "0,0\n800,0\n0,600\n^C\n", "(0,0)(800,0)(0,600)"},
        {"Konec after a move", "0,0\n~0,400\n0,800\n~300,800\nKonec\n", "(0,0)(0,800)"},
        {"a repeated point after a move", "0,0\n~700,0\n700,0\n~700,0\n700,0\n700,300\n\n", "(0,0)(700,0)(700,300)"},
        {"one pick and Enter", "0,0\n\n", ""},
        {"one pick, a move and Esc", "500,500\n~900,500\n^C\n", ""},
        {"Enter at once", "\n", ""},
        {"Konec at once", "Konec\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::test::RunFolder run_folder;
        std::string& folder = run_folder.path;
        auto run = vorn::test::run_host(kLoad + "vwallcreate\n\n" + c.answers + "saveas walls.dxf\nquit\n", "", &folder);
        std::string report = walls(folder);
        EXPECT_TRUE(has(report, "AUDIT 0")) << report << run.out;
        if (*c.vertices) {
            EXPECT_EQ(count_of(report, "WALL "), 1) << report << run.out;
            EXPECT_TRUE(has(report, std::string(c.vertices) + " heights=")) << report << run.out;
            EXPECT_TRUE(has(report, "width=200 ")) << report;
            EXPECT_TRUE(has(report, "shape=VORN - FENDRA")) << report;
        } else {
            EXPECT_EQ(count_of(report, "WALL "), 0) << report;
            EXPECT_TRUE(has(run.out, "Zeď musí mít nejméně 2 vrcholy")) << run.out;
        }
    }
}

TEST(WallScript, EachLineHasItsSizesAndAReopenedWallKeepsItsOwn) {
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kLoad +
                                        "vwallcreate\nselect 1020 VORN - SKERO\nexpect 1019 140\nexpect 1016 650\n"
                                        "select 1016 39\nexpect 1016 2600\nselect 1020 VORN - DIMU\nexpect 1019 300\n"
                                        "expect 1016 2000\nok\n0,0\n2000,0\n\nsaveas walls.dxf\nquit\n",
                                    "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string first = folder;
    vorn::test::RunFolder edit_folder;
    std::string report = walls(folder);
    EXPECT_TRUE(has(report, "width=300 n=2 (0,0)(2000,0) heights=2000,2000")) << report;
    EXPECT_TRUE(has(report, "shape=VORN - DIMU")) << report;
    // Reopened and edited: the dialog shows the wall's own line and sizes, and OK keeps them.
    auto edit = vorn::test::run_host(kLoad + "open " + folder + "/walls.dxf\nvwalledit\n1000,0\nexpect 1020 VORN - DIMU\n"
                                         "expect 1019 300\nexpect 1016 2000\nselect 1016 0\nok\nsaveas edited.dxf\nquit\n",
                                     "", &edit_folder.path);
    EXPECT_EQ(edit.status, 0) << edit.out << edit.err;
    report = walls(edit_folder.path, "edited.dxf");
    EXPECT_TRUE(has(report, "width=300 n=2 (0,0)(2000,0) heights=250,250")) << report;
    std::ifstream edited_hive(edit_folder.path + "/config/vorn/user.reg");
    EXPECT_FALSE(has(std::string(std::istreambuf_iterator<char>(edited_hive), {}), "\"WallHeight\""));
    // The remembered values of a new wall come back in the next run of the same user (the first run's
    // hive); editing a wall remembers nothing.
    std::ifstream hive(first + "/config/vorn/user.reg");
    vorn::test::HostSetup user;
    user.user_hive = std::string(std::istreambuf_iterator<char>(hive), {});
    auto again = vorn::test::run_host(kLoad + "vwallcreate\nexpect 1020 VORN - DIMU\nexpect 1016 2000\ncancel\nquit\n",
                                      "", nullptr, user);
    EXPECT_EQ(again.status, 0) << again.out;
}

TEST(WallScript, PlainColumnsStandAtTheirDistancesAndCornerColumnsOnInnerVertices) {
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    const std::string wall = "vwallcreate\nok\n0,0\n6000,0\n6000,3000\n\n";
    auto run = vorn::test::run_host(
        kLoad + wall +
            // Three plain columns, gap 500: at 0, 900 and 1800 along the first segment.
            "vcolumncreate\n\nclick 1064\n3000,0\nset 1002 3\nset 1072 500\nok\n"
            // Shifted: 900, 1800 and 2700 on the second segment.
            "vcolumncreate\nBěžný\nclick 1064\n6000,1000\nset 1000 1\nset 1002 3\nset 1072 500\ncheck 1078 1\nok\n"
            // A gap below 100 is refused, 100 itself taken.
            "vcolumncreate\n\nclick 1064\n3000,0\nset 1002 2\nset 1072 99\nok\nanswer ok\nset 1072 100\nok\n"
            // A corner column on every inner vertex: one, on vertex 1.
            "vcolumncreate\nRohový\nclick 1064\n3000,0\nclick 2018\nok\n"
            "saveas walls.dxf\nquit\n",
        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Vzdálenost mezi sloupky musí být větší než 100 mm !")) << run.out;
    std::string report = walls(folder);
    EXPECT_TRUE(has(report, "AUDIT 0")) << report;
    for (const char* at : {"(0,0)", "(900,0)", "(1800,0)", "(6000,900)", "(6000,1800)", "(6000,2700)", "(500,0)"})
        EXPECT_TRUE(has(report, std::string("COLUMN at=") + at + " length=400")) << at << "\n" << report;
    EXPECT_TRUE(has(report, "COLUMN at=(6000,0) length=400 width=400 height=1400 angle=1.570796")) << report;
    EXPECT_EQ(count_of(report, "COLUMN "), 9) << report;
}

// Each wall element line offers its own width and heights and selects its default height; the column
// dialogs offer the line's heights, lengths and widths. Each row is selected, its defaults expected,
// and its last height selected (a list shorter than the table's fails the line).
TEST(WallScript, EachLineOffersItsSizesInTheWallAndColumnDialogs) {
    struct Line {
        const char* line;
        const char* width;         // the wall's one width
        const char* wallHeight;    // the wall's default height
        int wallHeights;           // how many heights the wall dialog offers
        const char* wallLast;      // its last height
        const char* columnHeight;  // the columns' default height
        int columnHeights;
        const char* columnLast;
        const char* lengths[2];    // the columns' first and last length
        const char* widths[2];     // the plain column's first and last width
        int widthCount;
    };
    const Line lines[] = {
        {"VORN - FENDRA", "200", "600", 10, "2000", "1400", 10, "2000", {"400", "1000"}, {"200", "1000"}, 5},
        {"VORN - DIMU", "300", "2000", 8, "2000", "2000", 8, "2000", {"500", "1250"}, {"300", "1200"}, 4},
        {"VORN - SKERO", "140", "650", 40, "2600", "650", 40, "2600", {"290", "725"}, {"140", "560"}, 4},
        {"VORN - PADRIK", "200", "600", 10, "2000", "1400", 10, "2000", {"400", "1000"}, {"200", "1000"}, 5},
        {"VORN - KEFA I", "160", "540", 10, "1800", "1980", 15, "2700", {"320", "800"}, {"160", "640"}, 4},
        {"VORN - KEFA II", "160", "270", 10, "900", "990", 15, "1350", {"320", "800"}, {"160", "640"}, 4},
    };
    std::string wall = "vwallcreate\n", plain = "vcolumncreate\n\n", corner = "vcolumncreate\nRohový\n";
    for (const Line& l : lines) {
        const std::string line = l.line;
        wall += "select 1020 " + line + "\nexpect 1019 " + l.width + "\nexpect 1016 " + l.wallHeight + "\nselect 1016 " +
                std::to_string(l.wallHeights - 1) + "\nexpect 1016 " + l.wallLast + "\n";
        std::string heights = "expect 1016 " + std::string(l.columnHeight) + "\nselect 1016 " +
                              std::to_string(l.columnHeights - 1) + "\nexpect 1016 " + l.columnLast + "\n";
        plain += "select 1021 " + line + "\n" + heights + "expect 1020 " + l.lengths[0] + "\nselect 1020 3\nexpect 1020 " +
                 l.lengths[1] + "\nexpect 1019 " + l.widths[0] + "\nselect 1019 " + std::to_string(l.widthCount - 1) +
                 "\nexpect 1019 " + l.widths[1] + "\n";
        corner += "select 1020 " + line + "\n" + heights + "expect 1004 " + l.lengths[0] + "\nexpect 1068 " + l.lengths[0] +
                  "\nselect 1068 3\nexpect 1068 " + l.lengths[1] + "\n";
    }
    auto run = vorn::test::run_host(kLoad + wall + "cancel\n" + plain + "cancel\n" + corner + "cancel\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "ERROR")) << run.out;
}

// A wall from an older drawing has no line: the dialog shows the first line, whose lists lack the
// wall's width 300 and height 250; both are offered as they are, so OK keeps them.
TEST(WallScript, AWallWithoutALineKeepsItsSizesWhenEdited) {
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kLoad + "vwallcreate\nselect 1020 VORN - DIMU\nselect 1016 0\nok\n0,0\n2000,0\n\n"
                                            "saveas walls.dxf\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string text;
    {
        std::ifstream in(folder + "/walls.dxf", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t at = text.find("\nVORN - DIMU\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 1, std::string("VORN - DIMU").size(), "");
    std::ofstream(folder + "/older.dxf", std::ios::binary) << text;
    ASSERT_TRUE(has(walls(folder, "older.dxf"), "width=300 n=2 (0,0)(2000,0) heights=250,250 closed=0")) << walls(folder, "older.dxf");
    auto edit = vorn::test::run_host(kLoad + "open " + folder + "/older.dxf\nvwalledit\n1000,0\nexpect 1020 VORN - FENDRA\n"
                                         "expect 1019 300\nexpect 1016 250\nok\nsaveas " + folder + "/edited.dxf\nquit\n");
    EXPECT_EQ(edit.status, 0) << edit.out << edit.err;
    std::string report = walls(folder, "edited.dxf");
    EXPECT_TRUE(has(report, "width=300 n=2 (0,0)(2000,0) heights=250,250")) << report;
    EXPECT_TRUE(has(report, "shape=VORN - FENDRA")) << report;
}

// The cover slab dialog: a new type keeps the chosen colour and finish where it offers them, else
// its first colour (in name order); the wall gets the piece of what was shown.
TEST(WallScript, ASlabTypeKeepsItsColourWhereOfferedAndTheWallGetsThePiece) {
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(
        kLoad +
            "vwallcreate\nclick 1060\nselect 1001 VORN - ZÁKRYTOVÁ DESKA I\nselect 1008 HNĚDÁ\n"
            "select 1009 STANDARD MEZEROVITÁ STRUKTURA\n"
            "expect 2027 VORN - ZÁKRYTOVÁ DESKA I 500x300x60, hnědá, mezerovitá struktura, výška 60 mm\n"
            // Type II is offered in brown: colour and finish stay.
            "select 1001 VORN - ZÁKRYTOVÁ DESKA II\nexpect 1008 HNĚDÁ\nexpect 1009 STANDARD MEZEROVITÁ STRUKTURA\n"
            // Type IV is not: its first colour, the finish kept.
            "select 1001 VORN - ZÁKRYTOVÁ DESKA IV\nexpect 1008 ANTRACITOVÁ\nexpect 1009 STANDARD MEZEROVITÁ STRUKTURA\n"
            "ok\nexpect 1007 VORN - ZÁKRYTOVÁ DESKA IV 400x350x100, antracitová, mezerovitá struktura, výška 100 mm\n"
            "ok\n0,0\n1000,0\n\n"
            // Deleting the slab leaves none.
            "vwallcreate\nexpect 1007 VORN - ZÁKRYTOVÁ DESKA IV 400x350x100, antracitová, mezerovitá struktura, výška 100 mm\n"
            "click 1073\nexpect 1007 \nok\n0,1000\n1000,1000\n\nsaveas walls.dxf\nquit\n",
        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string report = walls(folder);
    EXPECT_TRUE(has(report, "(0,0)(1000,0) heights=600,600 closed=0 refs=0 color=5 finish=1 slab=ZD04-00508-10 ")) << report;
    EXPECT_TRUE(has(report, "(0,1000)(1000,1000) heights=600,600 closed=0 refs=0 color=5 finish=1 slab= ")) << report;
}

// With a catalogue that lacks some pieces: a slab type without pieces clears the slab chosen before,
// and a line offered in no colour refuses OK instead of storing colour and finish 0.
TEST(WallScript, MissingPiecesClearTheSlabAndRefuseAnEmptyColourList) {
    std::string text;
    {
        std::ifstream in(vorn::test::stage_dir() + "/data/zareva.xml", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Every piece of slab V and of DIMU I goes; their shapes stay.
    std::string kept;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size() - 1;
        std::string line = text.substr(from, end + 1 - from);
        if (!has(line, "Piece=\"ZD05-") && !has(line, "Piece=\"DI01-")) kept += line;
        from = end + 1;
    }
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto setup = vorn::test::run_host("quit\n", "", &folder);
    ASSERT_EQ(setup.status, 0) << setup.err;
    std::ofstream(folder + "/lacking.xml", std::ios::binary) << kept;
    std::string module = vorn::test::make_module_folder(folder + "/modules", folder + "/lacking.xml");
    auto run = vorn::test::run_host(
        "appload " + module + "\n" +
            "vwallcreate\nclick 1060\nselect 1001 VORN - ZÁKRYTOVÁ DESKA I\n"
            "select 1001 VORN - ZÁKRYTOVÁ DESKA V\nexpect 2027 \nok\nexpect 1007 \n"
            "select 1020 VORN - DIMU\nok\nanswer ok\nselect 1020 VORN - FENDRA\nok\n0,0\n1000,0\n\n"
            "saveas " + folder + "/walls.dxf\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[message box \"Neplatné zadání\"")) << run.out;
    std::string report = walls(folder);
    EXPECT_TRUE(has(report, "(0,0)(1000,0) heights=600,600 closed=0 refs=0 color=5 ")) << report;
    EXPECT_TRUE(has(report, " slab= shape=VORN - FENDRA")) << report;
}

// Every command is taken back whole by one undo: the drawing is again what it was before it, and
// each command changed it first. The picks at 100,100 and 2900,200 hit the edges of the plain and the corner column.
TEST(WallScript, UndoTakesEachCommandBackWhole) {
    const std::string base = "vwallcreate\nok\n0,0\n3000,0\n3000,2000\n\n"
                             "vcolumncreate\n\nclick 1064\n1000,0\nok\n"
                             "vcolumncreate\nRohový\nclick 1064\n1000,0\nclick 2018\nok\nsaveas base.dxf\n";
    struct Case {
        const char* name;
        const char* command;
        const char* changed;  // a line of the drawing after the command
        const char* dialog;   // the dialog the command opened last
    };
    const Case cases[] = {
        {"vwallcreate", "vwallcreate\nok\n0,4000\n2000,4000\n\n", "WALL v2 width=200 n=2 (0,4000)(2000,4000) ", "[dialog 1053 "},
        {"vwalledit", "vwalledit\n2000,0\nexpect 1016 600\nselect 1020 VORN - DIMU\nselect 1016 0\nok\n",
         "WALL v2 width=300 n=3 (0,0)(3000,0)(3000,2000) heights=250,250,250 closed=0 refs=2", "[dialog 1053 "},
        {"vcolumncreate", "vcolumncreate\n\nclick 1064\n3000,1000\nset 1000 1\nset 1002 2\nset 1072 500\nok\n",
         "COLUMN at=(3000,900) length=400 width=200 height=1400 angle=1.570796", "[dialog 1049 "},
        {"vcolumnedit of a plain column", "vcolumnedit\n100,100\nexpect 1016 1400\nselect 1016 0\nok\n",
         "COLUMN at=(0,0) length=400 width=200 height=200 angle=0", "[dialog 1049 "},
        {"vcolumnedit of a corner column", "vcolumnedit\n2900,200\nexpect 1016 1400\nselect 1004 1\nok\n",
         "COLUMN at=(3000,0) length=600 width=400 height=1400 angle=1.570796", "[dialog 1056 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::test::RunFolder run_folder;
        std::string& folder = run_folder.path;
        auto run = vorn::test::run_host(kLoad + base + c.command + "saveas after.dxf\nundo\n\nsaveas undone.dxf\nquit\n", "",
                                        &folder);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        std::string before = walls(folder, "base.dxf"), after = walls(folder, "after.dxf");
        EXPECT_TRUE(has(after, c.changed)) << after << run.out;
        std::size_t last = run.out.rfind("[dialog 10");
        EXPECT_EQ(last == std::string::npos ? std::string() : run.out.substr(last, 13), c.dialog) << run.out;
        EXPECT_EQ(walls(folder, "undone.dxf"), before) << after;
    }
}

// The pictures in docs/: the four dialogs (docs/NAME.scr, each ends in the script driver's "png") and
// the plot of a wall drawn with "~x,y" moves and its plain and corner columns (docs/wall-commands.scr).
// scripts/render-dialog-picture.sh NAME draws each again into docs/.
TEST(WallScript, TheWallPicturesAreDrawn) {
    struct Picture {
        const char* name;
        const char* shown;  // what the transcript must show
    };
    const Picture pictures[] = {
        {"wall-dialog", "[dialog 1053 \"Zeď - vlastnosti\"]"},
        {"slab-dialog", "[dialog 1054 \"Zákrytová deska\"]"},
        {"plain-column-dialog", "[dialog 1049 \"Běžný sloupek\"]"},
        {"corner-column-dialog", "[dialog 1056 \"Rohový sloupek\"]"},
        {"wall-commands", "Saved wall-commands.dxf."},
    };
    vorn::test::RunFolder folders[std::size(pictures)];
    std::string plotted;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        std::ifstream in(std::string(VORN_SOURCE_DIR "/docs/") + p.name + ".scr", std::ios::binary);
        std::string script(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(script.empty());
        std::string& folder = folders[&p - pictures].path;
        auto run = vorn::test::run_host(script, "", &folder);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, p.shown)) << run.out;
        std::ifstream png(folder + "/" + p.name + ".png", std::ios::binary);
        std::string head(8, '\0');
        png.read(head.data(), 8);
        EXPECT_EQ(head.substr(1, 3), "PNG");
        plotted = folder;
    }
    // The plotted drawing (the last run): four vertices, three plain columns 2000 apart, a corner column on each inner
    // vertex and one shifted plain column on the last segment.
    std::string report = walls(plotted, "wall-commands.dxf");
    EXPECT_TRUE(has(report, "WALL v2 width=200 n=4 (0,0)(6000,0)(6000,3000)(9000,3000) ")) << report;
    for (const char* at : {"(0,0) length=400 width=200", "(2000,0) length=400 width=200", "(4000,0) length=400 width=200",
                           "(6000,0) length=400 width=400", "(6000,3000) length=400 width=400", "(6500,3000) length=400 width=200"})
        EXPECT_TRUE(has(report, std::string("COLUMN at=") + at)) << at << "\n" << report;
    EXPECT_EQ(count_of(report, "COLUMN "), 6) << report;
}

// The column type prompt: Enter and the plain keyword open the plain dialog, the corner keyword (local
// or global) the corner one, Esc none. vwalledit picks past a line without a word and opens the wall's
// dialog.
TEST(WallScript, TheTypeAnswerChoosesTheColumnDialogAndWallEditSkipsOtherEntities) {
    struct Case {
        const char* answer;
        const char* dialog;  // empty: none
    };
    const Case cases[] = {
        {"", "[dialog 1049 "}, {"Běžný", "[dialog 1049 "}, {"_Plain", "[dialog 1049 "},
        {"Rohový", "[dialog 1056 "}, {"_Corner", "[dialog 1056 "}, {"^C", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto run = vorn::test::run_host(kLoad + "vcolumncreate\n" + c.answer + "\n" + (*c.dialog ? "cancel\n" : "") + "quit\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        if (*c.dialog) EXPECT_TRUE(has(run.out, c.dialog)) << run.out;
        else EXPECT_FALSE(has(run.out, "[dialog ")) << run.out;
    }
    auto edit = vorn::test::run_host(kLoad + "line\n0,500\n2000,500\n\nvwallcreate\nok\n0,0\n2000,0\n\n"
                                             "vwalledit\n1000,500\n1000,0\nexpect 1019 200\ncancel\nquit\n");
    EXPECT_EQ(edit.status, 0) << edit.out << edit.err;
    std::size_t prompt = edit.out.find("Vyberte zeď: 1000,500");
    ASSERT_NE(prompt, std::string::npos) << edit.out;
    std::size_t next = edit.out.find("Vyberte zeď: 1000,0", prompt);
    ASSERT_NE(next, std::string::npos) << edit.out;
    EXPECT_EQ(edit.out.substr(prompt, next - prompt).find_first_not_of(" \n", std::string("Vyberte zeď: 1000,500").size()),
              std::string::npos)
        << "a message between the picks:\n" << edit.out.substr(prompt, next - prompt);
}

// One inner vertex of four chosen: one corner column there. The placement is remembered: the next
// corner dialog opens on "Do jediného vrcholu" with the vertex edit enabled ("set" types only into an
// enabled control).
TEST(WallScript, TheCornerDialogPlacesOnOneVertexAndRemembersThePlacement) {
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kLoad + "vwallcreate\nok\n0,0\n3000,0\n3000,2000\n6000,2000\n\n"
                                            "vcolumncreate\nRohový\nexpect 2018 1\nclick 1064\n3000,1000\nclick 1070\n"
                                            "set 1000 2\nok\n"
                                            "vcolumncreate\nRohový\nexpect 1070 1\nexpect 2018 0\nset 1000 1\ncancel\n"
                                            "saveas walls.dxf\nquit\n",
                                    "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string report = walls(folder);
    EXPECT_EQ(count_of(report, "COLUMN "), 1) << report;
    EXPECT_TRUE(has(report, "COLUMN at=(3000,2000) length=400 width=400 height=1400 angle=4.712389 ")) << report;
    EXPECT_TRUE(has(report, " style=Rohový\n")) << report;
}

// A single column ignores the gap typed (50 would be refused for two) and remembers the gap 100.
TEST(WallScript, ASingleColumnIgnoresTheGap) {
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kLoad + "vwallcreate\nok\n0,0\n3000,0\n\n"
                                            "vcolumncreate\n\nclick 1064\n1000,0\nset 1002 1\nset 1072 50\nok\n"
                                            "saveas walls.dxf\nquit\n",
                                    "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "[message box")) << run.out;
    std::string report = walls(folder);
    EXPECT_EQ(count_of(report, "COLUMN at=(0,0) length=400 width=200 height=1400 "), 1) << report;
    std::ifstream in(folder + "/config/vorn/user.reg");
    std::string hive(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(has(hive, "\"Distance\"=\"100\"")) << hive;
    EXPECT_TRUE(has(hive, "\"Columns\"=\"1\"")) << hive;
}

// Storno in each command's dialog changes nothing: the drawing saved after it is the one before.
TEST(WallScript, StornoInEachDialogChangesNothing) {
    const std::string base = "vwallcreate\nok\n0,0\n3000,0\n3000,2000\n\n"
                             "vcolumncreate\n\nclick 1064\n1000,0\nok\nsaveas base.dxf\n";
    const char* const commands[] = {
        "vwallcreate\nselect 1020 VORN - DIMU\ncancel\n",
        "vwalledit\n2000,0\nselect 1020 VORN - DIMU\nselect 1016 0\ncancel\n",
        "vcolumncreate\n\nclick 1064\n1000,0\nset 1002 3\ncancel\n",
        "vcolumncreate\nRohový\nclick 1064\n1000,0\ncancel\n",
        "vcolumnedit\n100,100\nselect 1016 0\ncancel\n",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        vorn::test::RunFolder run_folder;
        std::string& folder = run_folder.path;
        auto run = vorn::test::run_host(kLoad + base + command + "saveas after.dxf\nquit\n", "", &folder);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(walls(folder, "after.dxf"), walls(folder, "base.dxf")) << run.out;
    }
}

TEST(WallScript, ColumnDialogsRefuseWallsAndIndicesTheyCannotUse) {
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(
        kLoad + "vwallcreate\nok\n0,0\n3000,0\n\n" +
            // A corner column needs an inner vertex: a 2-vertex wall is refused.
            "vcolumncreate\nRohový\nclick 1064\n1000,0\nanswer ok\nok\nanswer ok\ncancel\n"
            "vwallcreate\nok\n0,2000\n3000,2000\n3000,4000\n\n"
            // Index 2 is the last vertex: refused.
            "vcolumncreate\nRohový\nclick 1064\n1000,2000\nclick 1070\nset 1000 2\nok\nanswer ok\ncancel\n"
            // The plain dialog: index 1 of a 2-vertex wall is out of range.
            "vcolumncreate\n\nclick 1064\n1000,0\nset 1000 1\nok\nanswer ok\ncancel\n"
            "saveas walls.dxf\nquit\n",
        "", &folder);
    EXPECT_TRUE(has(run.out, "Zeď musí mít nejméně 3 vrcholy.")) << run.out;
    EXPECT_TRUE(has(run.out, "Nebyla vybrána platná zeď !")) << run.out;
    EXPECT_TRUE(has(run.out, "Pořadí vrcholu je mimo povolený rozsah [1-1]. !")) << run.out;
    EXPECT_TRUE(has(run.out, "Pořadí vrcholu je mimo povolený rozsah [0-0]. !")) << run.out;
    EXPECT_EQ(count_of(walls(folder), "COLUMN "), 0);
}

// A drawing with a wall but no column styles: vcolumncreate makes the style dictionary with both
// styles, and the column gets the plain one. Undo takes the column, then the wall back.
TEST(WallScript, ColumnCreateMakesTheStylesAndUndoTakesTheColumnBack) {
    vorn::test::RunFolder first_run;
    std::string& first = first_run.path;
    auto drawn = vorn::test::run_host(kLoad + "vwallcreate\nok\n0,0\n3000,0\n\nsaveas wall.dxf\nquit\n", "", &first);
    ASSERT_EQ(drawn.status, 0) << drawn.out << drawn.err;
    ASSERT_FALSE(has(walls(first, "wall.dxf"), "STYLES AcVornColumnStyle")) << walls(first, "wall.dxf");
    vorn::test::RunFolder run_folder;
    std::string& folder = run_folder.path;
    auto run = vorn::test::run_host(kLoad + "open " + first + "/wall.dxf\nvcolumncreate\n\nclick 1064\n1000,0\nok\n"
                                            "saveas one.dxf\nundo\n\nsaveas undone.dxf\n"
                                            "vwallcreate\nok\n0,1000\n3000,1000\n\nundo\n\nsaveas none.dxf\nquit\n",
                                    "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string one = walls(folder, "one.dxf");
    EXPECT_EQ(count_of(one, "COLUMN "), 1) << one;
    EXPECT_TRUE(has(one, "STYLES AcVornColumnStyle Běžný,Rohový")) << one;
    EXPECT_TRUE(has(one, " style=Běžný\n")) << one;
    EXPECT_TRUE(has(one, "refs=1 ")) << one;
    std::string undone = walls(folder, "undone.dxf");
    EXPECT_EQ(count_of(undone, "COLUMN "), 0) << undone;
    EXPECT_EQ(count_of(undone, "WALL "), 1) << undone;
    EXPECT_TRUE(has(undone, "refs=0 ")) << undone;
    std::string none = walls(folder, "none.dxf");
    EXPECT_EQ(count_of(none, "WALL "), 1) << none;
    EXPECT_TRUE(has(none, "(0,0)(3000,0) ")) << none;
}

}  // namespace
