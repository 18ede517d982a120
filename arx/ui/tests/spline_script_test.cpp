// Script runs of vsplineconvert in the host: the dialog's lengths, the vertices of the polyline for
// counts that divide the spline exactly or not, a spline of zero length, the layer and the delete
// option; the saved drawings read back with ezdxf.
#include "placed_script.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn::test;

namespace {

// A straight spline of length 100 from 0,0 on the current layer, and a layer "osy".
const std::string kSpline = "appload vornui.arx\nlayer\nMake\nosy\n\nlayer\nSet\n0\n\nspline\n0,0\n100,0\n\n";

struct Case {
    const char* name;
    std::string dialog;               // the dialog's lines after vsplineconvert
    std::vector<std::string> lines;   // check_placed.py's lines of the saved drawing
};

std::string vertices_every_tenth() {
    std::string line = "pline LAYER=0 CLOSED=0";
    for (int i = 0; i <= 1000; ++i) {
        std::string x = std::to_string(i / 10) + (i % 10 ? "." + std::to_string(i % 10) : "");
        line += " " + x + ",0";
    }
    return line;
}

const Case kCases[] = {
    {"count 4", "click 1049\n50,0\nexpect 1040 Délka spline = 100\nset 1002 4\nexpect 1020 25\nok\n",
     {"entity SPLINE LAYER=0", "pline LAYER=0 CLOSED=0 0,0 25,0 50,0 75,0 100,0"}},
    {"count 3", "click 1049\n50,0\nset 1002 3\nexpect 1020 33.3333\nok\n",
     {"entity SPLINE LAYER=0", "pline LAYER=0 CLOSED=0 0,0 33.3333,0 66.6667,0 100,0"}},
    // Steps of 0.1 summed up fall short of 100: the end is still one vertex, not two.
    {"count 1000", "click 1049\n50,0\nset 1002 1000\nexpect 1020 0.1\nok\n",
     {"entity SPLINE LAYER=0", vertices_every_tenth()}},
    {"delete and layer", "click 1049\n50,0\nset 1002 2\nselect 1001 osy\ncheck 1050 1\nok\n",
     {"pline LAYER=osy CLOSED=0 0,0 50,0 100,0"}},
    {"count 0 refused", "click 1049\n50,0\nset 1002 4\nset 1002 0\nexpect 1020 25\nok\nanswer ok\ncancel\n",
     {"entity SPLINE LAYER=0"}},
    {"OK without a spline", "ok\n", {"entity SPLINE LAYER=0"}},
    {"cancel", "click 1049\n50,0\ncancel\n", {"entity SPLINE LAYER=0"}},
};

}  // namespace

TEST(SplineScript, TheSplineBecomesAPolylineOfEqualSegments) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        auto run = run_host(kSpline + "vsplineconvert\nexpect 1020 1\nexpect 1002 1\nexpect 1040 Nebyl vybrán žádný objekt\n" +
                                c.dialog + "saveas spline.dxf\nquit\n",
                            "", &folder.path);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        auto lines = placed(folder.path + "/spline.dxf");
        lines.pop_back();  // zero-length-lines
        EXPECT_EQ(lines, c.lines) << run.out;
    }
}

TEST(SplineScript, TheCountMessageKeepsTheDialogOpen) {
    auto run = run_host(kSpline + "vsplineconvert\nset 1002 0\nok\nanswer ok\nexpect 1002 0\ncancel\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[message box \"Chyba\" information ok] Počet segmentů musí být větší než 0!")) << run.out;
}

// A spline of zero length (four equal control points) gives no polyline and says why.
TEST(SplineScript, ASplineOfZeroLengthIsRefused) {
    RunFolder folder;
    std::string drawing = ::testing::TempDir() + "zero_spline.dxf";
    std::string make = "/usr/bin/python3 -c \"import ezdxf; d = ezdxf.new('R2013'); "
                       "d.modelspace().add_open_spline([(5, 5, 0)] * 4, degree=3); d.saveas('" + drawing + "')\"";
    ASSERT_EQ(std::system(make.c_str()), 0);
    auto run = run_host("appload vornui.arx\nopen " + drawing + "\nvsplineconvert\nclick 1049\nlast\nset 1002 4\nok\n"
                        "saveas spline.dxf\nquit\n",
                        "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog closed]\n\nCHYBA: Spline má nulovou délku.")) << run.out;
    EXPECT_EQ(lines_with(placed(folder.path + "/spline.dxf"), "pline").size(), 0u);
}
