// Script runs of the wall and column commands in the host: the wall jig, the wall, column and cover
// slab dialogs, and the saved walls and columns read back with ezdxf (check_walls.py).
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
        {"one pick and Enter", "0,0\n\n", ""},
        {"Enter at once", "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder;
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
    std::string folder;
    auto run = vorn::test::run_host(kLoad +
                                        "vwallcreate\nselect 1020 VORN - SKERO\nexpect 1019 140\nexpect 1016 650\n"
                                        "select 1016 39\nexpect 1016 2600\nselect 1020 VORN - DIMU\nexpect 1019 300\n"
                                        "expect 1016 2000\nok\n0,0\n2000,0\n\nsaveas walls.dxf\nquit\n",
                                    "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string first = folder;
    std::string report = walls(folder);
    EXPECT_TRUE(has(report, "width=300 n=2 (0,0)(2000,0) heights=2000,2000")) << report;
    EXPECT_TRUE(has(report, "shape=VORN - DIMU")) << report;
    // Reopened and edited: the dialog shows the wall's own line and sizes, and OK keeps them.
    auto edit = vorn::test::run_host(kLoad + "open " + folder + "/walls.dxf\nvwalledit\n1000,0\nexpect 1020 VORN - DIMU\n"
                                         "expect 1019 300\nexpect 1016 2000\nselect 1016 0\nok\nsaveas edited.dxf\nquit\n",
                                     "", &folder);
    EXPECT_EQ(edit.status, 0) << edit.out << edit.err;
    report = walls(folder, "edited.dxf");
    EXPECT_TRUE(has(report, "width=300 n=2 (0,0)(2000,0) heights=250,250")) << report;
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
    std::string folder;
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

TEST(WallScript, ColumnDialogsRefuseWallsAndIndicesTheyCannotUse) {
    std::string folder;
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

TEST(WallScript, ColumnCreateMakesTheStylesAndUndoTakesTheColumnBack) {
    std::string folder;
    auto run = vorn::test::run_host(kLoad + "vwallcreate\nok\n0,0\n3000,0\n\nvcolumncreate\n\nclick 1064\n1000,0\nok\n"
                                            "saveas one.dxf\nundo\n\nsaveas undone.dxf\nundo\n\nsaveas none.dxf\nquit\n",
                                    "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(count_of(walls(folder, "one.dxf"), "COLUMN "), 1);
    std::string undone = walls(folder, "undone.dxf");
    EXPECT_EQ(count_of(undone, "COLUMN "), 0) << undone;
    EXPECT_EQ(count_of(undone, "WALL "), 1) << undone;
    EXPECT_EQ(count_of(walls(folder, "none.dxf"), "WALL "), 0);
    std::ifstream in(folder + "/one.dxf");
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(has(text, "AcVornColumnStyle")) << "no column style dictionary";
    EXPECT_TRUE(has(text, "Rohový"));
}

}  // namespace
