// Script runs of vtrim in the host on catalogue pieces: the cut in one pass inside a closed
// boundary, the step-by-step cut with "Zpět" along an open boundary and after the answer "ne", and a
// boundary that makes no region; the saved drawings read back with ezdxf.
#include "placed_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace vorn::test;

namespace {

const char* const kId = "BO01-00401-04";  // a red "VORN - BOSKANI I", 200 x 100, block boskani1

// The first line about the reference of that handle, or "".
std::string insert_line(const std::vector<std::string>& lines, const std::string& handle) {
    for (const auto& l : lines)
        if (l.rfind("insert " + handle + " ", 0) == 0) return l;
    return "";
}

// Gives every block reference of the drawing extended data of the application "VORNTEST".
void add_xdata(const std::string& drawing) {
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf; d = ezdxf.readfile('" + drawing +
                      "'); d.appids.new('VORNTEST'); [e.set_xdata('VORNTEST', [(1000, 'kept')]) for e in "
                      "d.modelspace().query('INSERT')]; d.saveas('" + drawing + "')\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace

// A rectangle 0,0 - 1000,1000; a piece wholly inside, one crossing its right edge, one inside with
// its right edge on the boundary, one far outside.
TEST(TrimScript, OnePassErasesThePiecesInsideAndCutsTheCrossingOnes) {
    RunFolder first, second;
    auto run = run_host("appload vornui.arx\nrectang\n0,0\n1000,1000\n" + place_piece("boskani1", "400,400", kId) +
                            place_piece("boskani1", "900,100", kId) + place_piece("boskani1", "800,600", kId) +
                            place_piece("boskani1", "3000,3000", kId) + "saveas pieces.dxf\nquit\n",
                        "", &first.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string pieces = first.path + "/pieces.dxf";
    add_xdata(pieces);
    auto before = lines_with(placed(pieces), "insert ");
    ASSERT_EQ(before.size(), 4u) << joined(before);

    run = run_host("appload vornui.arx\nopen " + pieces + "\nvtrim\n0,500\n\nsaveas trim.dxf\nquit\n", "", &second.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Chcete ořezat entity uvnitř hranice [Ano/Ne] <Ano>: \n[Probíhá ořezávání prvků]")) << run.out;
    auto after = placed(second.path + "/trim.dxf");
    auto inserts = lines_with(after, "insert ");
    // Inside: erased, the one whose edge lies on the boundary too (it kept no drawn part).
    EXPECT_EQ(insert_line(after, handle_of(before[0])), "") << joined(after);
    EXPECT_EQ(insert_line(after, handle_of(before[2])), "") << joined(after);
    // Crossing: the same reference (handle, extended data, "ID") with a new block of its outer part.
    EXPECT_EQ(insert_line(after, handle_of(before[1])),
              "insert " + handle_of(before[1]) + " boskani1+GUID ID=" + kId +
                  " ACI=256 LAYER=0 XDATA=VORNTEST DRAWN=3 ZERO=0 BOX=1000,100,1100,200")
        << joined(after);
    EXPECT_EQ(insert_line(after, handle_of(before[3])), before[3]) << joined(after);
    EXPECT_EQ(inserts.size(), 2u) << joined(after);
    EXPECT_EQ(lines_with(after, "zero-length-lines ").at(0), "zero-length-lines 0");
}

// An open boundary: no question, the picked side of each piece goes; "Zpět" takes the last cut back
// and a second one changes nothing more. A piece whose edges end on the boundary leaves no
// zero-length line in its new block.
TEST(TrimScript, StepByStepAlongAnOpenBoundaryWithUndo) {
    RunFolder folder;
    const std::string pieces = "appload vornui.arx\nline\n1000,-500\n1000,1500\n\n" +
                               place_piece("boskani1", "900,100", kId) + place_piece("boskani1", "1000,300", kId);
    auto run = run_host(pieces + "saveas pieces.dxf\nvtrim\n1000,0\n1100,150\n1200,350\nz\nz\nk\nsaveas undo.dxf\n"
                                 "vtrim\n1000,0\n1200,350\n\nsaveas cut.dxf\nquit\n",
                        "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "Chcete ořezat")) << run.out;
    auto before = lines_with(placed(folder.path + "/pieces.dxf"), "insert ");
    ASSERT_EQ(before.size(), 2u);
    auto undone = placed(folder.path + "/undo.dxf");
    EXPECT_EQ(insert_line(undone, handle_of(before[0])),
              "insert " + handle_of(before[0]) + " boskani1+GUID ID=" + kId +
                  " ACI=256 LAYER=0 XDATA=- DRAWN=3 ZERO=0 BOX=900,100,1000,200")
        << joined(undone);
    EXPECT_EQ(insert_line(undone, handle_of(before[1])), before[1]) << joined(undone);

    auto cut = placed(folder.path + "/cut.dxf");
    // Only the edge on the boundary is left of the second piece.
    EXPECT_EQ(insert_line(cut, handle_of(before[1])),
              "insert " + handle_of(before[1]) + " boskani1+GUID ID=" + kId +
                  " ACI=256 LAYER=0 XDATA=- DRAWN=1 ZERO=0 BOX=1000,300,1000,400")
        << joined(cut);
    EXPECT_EQ(lines_with(cut, "zero-length-lines ").at(0), "zero-length-lines 0") << joined(cut);
}

// The answer "ne" to a closed boundary: step by step, here cutting away the outer part; Esc at the
// question changes nothing.
TEST(TrimScript, AClosedBoundaryAnsweredNeGoesStepByStep) {
    RunFolder folder;
    auto run = run_host("appload vornui.arx\nrectang\n0,0\n1000,1000\n" + place_piece("boskani1", "900,100", kId) +
                            "saveas pieces.dxf\nvtrim\n0,500\n^C\nsaveas esc.dxf\nvtrim\n0,500\nne\n1100,150\n\n"
                            "saveas cut.dxf\nquit\n",
                        "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    auto before = lines_with(placed(folder.path + "/pieces.dxf"), "insert ");
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(lines_with(placed(folder.path + "/esc.dxf"), "insert "), before);
    auto cut = placed(folder.path + "/cut.dxf");
    EXPECT_EQ(insert_line(cut, handle_of(before[0])),
              "insert " + handle_of(before[0]) + " boskani1+GUID ID=" + kId +
                  " ACI=256 LAYER=0 XDATA=- DRAWN=3 ZERO=0 BOX=900,100,1000,200")
        << joined(cut);
    EXPECT_FALSE(has(run.out, "[Probíhá ořezávání prvků]")) << run.out;
}

// A closed boundary that crosses itself makes no region: the cut says so, changes nothing and gives
// the status bar back.
TEST(TrimScript, ABoundaryWithoutRegionChangesNothingAndRestoresTheStatusBar) {
    RunFolder folder;
    auto run = run_host("appload vornui.arx\npline\n0,0\n1000,1000\n1000,0\n0,1000\nC\n" +
                            place_piece("boskani1", "900,400", kId) + "saveas pieces.dxf\nvtrim\n500,500\n\n"
                            "saveas trim.dxf\nquit\n",
                        "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[Probíhá ořezávání prvků]\n\nCHYBA: Z hranice nelze vytvořit oblast.")) << run.out;
    EXPECT_TRUE(has(run.out, "[Probíhá ořezávání prvků: ")) << run.out;
    EXPECT_EQ(lines_with(placed(folder.path + "/trim.dxf"), "insert "),
              lines_with(placed(folder.path + "/pieces.dxf"), "insert "));
}

namespace {

// A drawing another program wrote: the red piece's block "boskani1" (its outline and "ID"), the
// boundary and the references that `pieces` adds (Python lines over `m`, with piece(x, y, sx, sy)),
// saved as before.dxf in the folder.
void write_pieces(const std::string& folder, const std::string& boundary, const std::string& pieces) {
    std::string py = folder + "/write.py";
    std::ofstream(py) << "import math, sys, ezdxf\n"
                         "d = ezdxf.new('R2010'); m = d.modelspace()\n"
                         "b = d.blocks.new('boskani1')\n"
                         "b.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True)\n"
                         "b.add_attdef('ID', (10, 10))\n"
                         "def piece(x, y, sx=1, sy=1):\n"
                         "    r = m.add_blockref('boskani1', (x, y), dxfattribs={'xscale': sx, 'yscale': sy})\n"
                         "    r.add_attrib('ID', '"
                      << kId << "', (x + 10, y + 10))\n"
                      << boundary << pieces << "d.saveas(sys.argv[1] + '/before.dxf')\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + py + "' '" + folder + "'").c_str()), 0);
}

std::string judge_trim(const std::string& before, const std::string& after) {
    std::string out = after + ".judged.txt";
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/check_trim.py' '" + before + "' '" + after +
                      "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A boundary of 400 vertices (radius 900 and 1150 in turn, 900 on every fourth) over a field of pieces: the cut finds every
// piece that reaches into it, so no edge is left inside, and none outside is lost (judged by shapely).
TEST(TrimScript, OnePassAgainstABoundaryOfManyVerticesLeavesNoEdgeInside) {
    RunFolder drawn, run_folder;
    drawn.path = std::filesystem::temp_directory_path().string() + "/vorn-trim-XXXXXX";
    ASSERT_NE(mkdtemp(drawn.path.data()), nullptr);
    write_pieces(drawn.path,
                 "m.add_lwpolyline([(5000 + (1150 if k % 2 else 900) * math.cos(k * math.pi / 200),\n"
                 "                   5000 + (1150 if k % 2 else 900) * math.sin(k * math.pi / 200)) for k in range(400)],\n"
                 "                  close=True)\n",
                 "for i in range(14):\n"
                 "    for j in range(27):\n"
                 "        piece(3650.3 + 202 * i, 3650.7 + 102 * j)\n");
    auto run = run_host("appload vornui.arx\nopen " + drawn.path + "/before.dxf\nvtrim\n5900,5000\n\nsaveas trim.dxf\nquit\n",
                        "", &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(has(run.out, "Saved trim.dxf.")) << run.out;
    EXPECT_EQ(judge_trim(drawn.path + "/before.dxf", run_folder.path + "/trim.dxf"), "inside 0.000 lost 0.000\n");
}

// Pieces scaled unequally along their axes cannot be cut (their blocks do not explode): those lying
// mostly outside stay as they were, while a plain piece inside goes and a plain crossing one is cut.
TEST(TrimScript, OnePassLeavesUnequallyScaledPiecesItCannotCut) {
    RunFolder drawn, run_folder;
    drawn.path = std::filesystem::temp_directory_path().string() + "/vorn-trim-XXXXXX";
    ASSERT_NE(mkdtemp(drawn.path.data()), nullptr);
    write_pieces(drawn.path, "m.add_lwpolyline([(0, 0), (1000, 0), (1000, 1000), (0, 1000)], close=True)\n",
                 "piece(900, 400, 2, 1)\npiece(-120, 200, 1, 1.5)\npiece(400, 400)\npiece(900, 700)\n");
    auto before = lines_with(placed(drawn.path + "/before.dxf"), "insert ");
    ASSERT_EQ(before.size(), 4u) << joined(before);
    auto run = run_host("appload vornui.arx\nopen " + drawn.path + "/before.dxf\nvtrim\n0,500\n\nsaveas trim.dxf\nquit\n",
                        "", &run_folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    auto after = placed(run_folder.path + "/trim.dxf");
    EXPECT_EQ(insert_line(after, handle_of(before[0])), before[0]) << joined(after);
    EXPECT_EQ(insert_line(after, handle_of(before[1])), before[1]) << joined(after);
    EXPECT_EQ(insert_line(after, handle_of(before[2])), "") << joined(after);
    EXPECT_NE(insert_line(after, handle_of(before[3])).find(" boskani1+GUID "), std::string::npos) << joined(after);
}

// Outlines another program wrote as open curves that end where they start (a polyline whose last
// vertex repeats the first, its closed flag clear, and a clamped spline whose first and last control
// points coincide) are closed boundaries, as for the fill: vtrim asks whether to cut the pieces inside
// at once, and the cut leaves no edge inside and loses none outside (judged by shapely).
TEST(TrimScript, OutlinesThatEndWhereTheyStartAreClosedBoundaries) {
    struct Case {
        const char* name;
        const char* boundary;
    } cases[] = {
        {"polyline", "m.add_lwpolyline([(1000, 1000, 0), (3000, 1000, 0), (3000, 3000, 0.3), (1000, 3000, 0), (1000, 1000, 0)],\n"
                     "                  format='xyb', close=False)\n"},
        {"spline", "m.add_open_spline([(1000, 1000, 0), (3000, 800, 0), (3200, 3000, 0), (1000, 3200, 0), (800, 2000, 0),\n"
                   "                   (1000, 1000, 0)], degree=3)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder drawn, run_folder;
        drawn.path = std::filesystem::temp_directory_path().string() + "/vorn-trim-XXXXXX";
        ASSERT_NE(mkdtemp(drawn.path.data()), nullptr);
        write_pieces(drawn.path, c.boundary,
                     "for i in range(12):\n"
                     "    for j in range(24):\n"
                     "        piece(700.3 + 202 * i, 700.7 + 102 * j)\n");
        auto run = run_host("appload vornui.arx\nopen " + drawn.path + "/before.dxf\nvtrim\n1000,1000\n\nsaveas trim.dxf\nquit\n",
                            "", &run_folder.path);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "Chcete ořezat entity uvnitř hranice [Ano/Ne] <Ano>: ")) << run.out;
        ASSERT_TRUE(has(run.out, "Saved trim.dxf.")) << run.out;
        EXPECT_EQ(judge_trim(drawn.path + "/before.dxf", run_folder.path + "/trim.dxf"), "inside 0.000 lost 0.000\n");
    }
}
