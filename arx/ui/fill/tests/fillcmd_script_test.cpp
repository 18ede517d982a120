// Script runs of vtest and vfill in the host on a rectangle, a circle and a bulged polyline, each
// drawing checked with ezdxf: pieces inside the boundary, fitting cells whole, crossing cells cut
// into new blocks that keep the piece's id and colour.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

using vorn::test::run_host;

namespace {

// A piece 200 x 100 and a pattern of two of them side by side, drawn and saved by the host.
const std::string kBlocks =
    "appload vornui.arx\n"
    "rectang\n0,0\n200,100\nsaveas piece.dxf\nnew\n"
    "insert\npiece\n0,0\n1\n0\ninsert\npiece\n203,0\n1\n0\nsaveas pat.dxf\nnew\n"
    "insert\npat\n-9000,0\n1\n0\nerase\n-9000,50\n\n";

// The user's dialog data that makes the red piece BO01-00401-04 the fill dialog's remembered piece.
const char* const kRememberedPiece = "[Software\\Vorn\\vornhost\\Dialogs\\VornMenu:DlgFillParams]\n\"Piece\"=\"BO01-00401-04\"\n";

std::string check(const std::string& folder, const std::string& args) {
    std::string out = folder + "/check.txt";
    std::string cmd = "/usr/bin/python3 '" FILL_CHECK_SCRIPT "' '" + folder + "/fill.dxf' " + args + " > '" + out +
                      "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Boundary {
    const char* name;
    const char* draw;  // draws the boundary
    const char* pick;  // a point on it
};

const Boundary kBoundaries[] = {
    {"rectangle", "rectang\n1000,1000\n4000,3000\n", "1000,2000"},
    {"circle", "circle\n5000,5000\n2000\n", "7000,5000"},
    {"bulged polyline", "pline\n0,0\n3000,0\nA\n3000,2000\nL\n0,2000\nC\n", "1500,0"},
};

TEST(FillScript, VtestLaysThePatternsPiecesInsideEveryBoundary) {
    for (const auto& b : kBoundaries) {
        std::string folder;
        auto run = run_host(kBlocks + b.draw + "vtest\npat\n" + b.pick + "\n403\n100\n0\n0\nsaveas fill.dxf\nquit\n", "",
                            &folder);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;
        std::string result = check(folder, "piece 406 103 200 100 0:0,203:0");
        EXPECT_NE(result.find("outside 0 missing 0 cutbad 0 lost 0 offgrid 0 dup 0"), std::string::npos)
            << b.name << "\n" << result;
        EXPECT_EQ(result.find("whole 0 "), std::string::npos) << b.name << "\n" << result;
        EXPECT_EQ(result.find("cut 0 "), std::string::npos) << b.name << "\n" << result;
    }
}

// A block that is neither in the drawing nor among the piece and pattern drawings: vtest says the
// fill failed instead of ending as if it had filled.
TEST(FillScript, VtestOfABlockFoundNowhereSaysTheFillFailed) {
    auto run = run_host("appload vornui.arx\nrectang\n0,0\n1000,1000\nvtest\nNEEXISTUJÍCÍ BLOK\n500,0\n200\n100\n0\n0\n"
                        "quit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Odsazení Y: 0\n\nCHYBA: Vyplnění se nezdařilo."), std::string::npos) << run.out;
}

TEST(FillScript, VfillRefusesOpenCurvesAndOtherEntities) {
    auto run = run_host("appload vornui.arx\nrectang\n0,0\n100,100\nsaveas sq.dxf\nnew\n"
                        "pline\n0,0\n100,0\n100,100\n\nvfill\n50,0\n"
                        "insert\nsq\n1000,1000\n1\n0\nvfill\n1000,1050\n"
                        "circle\n500,500\n10\nvfill\n800,800\n\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Vyberte vyplňovanou křivku: 50,0\n\nCHYBA: Hranice musí být uzavřená."), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Vyberte vyplňovanou křivku: 1000,1050\n\nCHYBA: Chybný typ entity."), std::string::npos)
        << run.out;
    // Neither opens the dialog.
    EXPECT_EQ(run.out.find("[dialog 2003"), std::string::npos) << run.out;
}

// A boundary that crosses itself gives no region: the fill fails, says so and places nothing.
TEST(FillScript, AFillThatFailsPlacesNothingAndSaysSo) {
    std::string folder;
    auto run = run_host("appload vornui.arx\npline\n0,0\n1000,1000\n1000,0\n0,1000\nC\nvfill\n500,500\nok\n"
                        "saveas fill.dxf\nquit\n",
                        "", &folder,
                        kRememberedPiece);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[dialog closed]\n\nCHYBA: Vyplnění se nezdařilo."), std::string::npos) << run.out;
    std::string result = check(folder, "boskani1 202 102 200 100 0:0");
    EXPECT_NE(result.find("whole 0 cut 0 "), std::string::npos) << result;
    std::filesystem::remove_all(folder);
}

TEST(FillScript, TheFillDialogWantsAShapeAndCancelLeavesTheDrawingAlone) {
    std::string folder;
    auto run = run_host("appload vornui.arx\ncircle\n5000,5000\n3000\nvfill\n8000,5000\nset 2027 \nok\nanswer ok\n"
                        "cancel\nsaveas fill.dxf\nquit\n",
                        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[message box \"Chyba\" information ok] Musíte vybrat tvar pro vyplnění !"), std::string::npos)
        << run.out;
    std::string result = check(folder, "piece 0 0 0 0 0:0");
    EXPECT_NE(result.find("whole 0 cut 0 outside 0"), std::string::npos) << result;
}

// The entities of the saved drawing's model space by type, "TYPE N" a line, sorted.
std::string model_space_of(const std::string& dxf) {
    std::string out = dxf + ".types";
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf, collections, sys; d = ezdxf.readfile(sys.argv[1]); "
                      "c = collections.Counter(e.dxftype() for e in d.modelspace()); "
                      "print(''.join('%s %d\\n' % kv for kv in sorted(c.items())), end='')\" '" +
                      dxf + "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kHugeRectangle = "rectang\n0,0\n400000,200000\n";
const std::string kVtestOfHugeRectangle = "vtest\npat\n0,50000\n403\n100\n0\n0\n";

// A fill of more pieces than the machine's memory holds is refused before it starts: the drawing
// stays as it was, and the session goes on (the drawing is saved afterwards).
TEST(FillScript, AFillTooLargeForTheMachineIsRefusedBeforeItStarts) {
    std::string folder;
    // 1000 x 667 m of pieces 200 x 100: some 32 million pieces.
    auto run = run_host(kBlocks + "rectang\n0,0\n1000000,667000\nvtest\npat\n0,50000\n403\n100\n0\n0\n"
                                  "saveas fill.dxf\nquit\n",
                        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nCHYBA: Výplň by měla příliš mnoho prvků ("), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Probíhá vytváření výplně"), std::string::npos) << run.out;
    ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;
    EXPECT_EQ(model_space_of(folder + "/fill.dxf"), "LWPOLYLINE 1\n");
    std::filesystem::remove_all(folder);
}

// A fill that runs out of memory all the same (here the host's address space is limited) ends the
// command with a message; the drawing is as it was and can be saved.
TEST(FillScript, AFillThatRunsOutOfMemoryEndsCleanly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory cannot be mapped under an address-space limit";
#endif
    std::string folder;
    vorn::test::HostSetup setup;
    setup.memory_limit_kb = 800000;
    auto run = run_host(kBlocks + kHugeRectangle + kVtestOfHugeRectangle + "saveas fill.dxf\nquit\n", "", &folder,
                        setup);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nCHYBA: Pro výplň není dost paměti, výkres zůstal beze změny."), std::string::npos)
        << run.out;
    ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;
    EXPECT_EQ(model_space_of(folder + "/fill.dxf"), "LWPOLYLINE 1\n");
    std::filesystem::remove_all(folder);
}

// A catalogue element as the fill dialog gets it, and what its fill must look like.
struct Element {
    const char* name;
    const char* hive;    // the user's dialog data before the run
    const char* dialog;  // the dialog's lines
    const char* check;   // check_fill.py's arguments after the drawing
};

// The red piece BO01-00401-04 (shape "VORN - BOSKANI I", 200 x 100, joint 2) is the remembered
// piece the dialog opens with; the pattern "BO-01 ŘÁDKOVÁ VAZBA" (eight of the natural piece
// BO01-00101-04 in 806 x 202, joint 2, every other row shifted by half a piece) is typed in lower
// case. A single piece gets its catalogue colour (red, 240) and id from the command; the pattern's
// pieces keep their own (natural, 253). All
// pieces go on the current layer.
const Element kElements[] = {
    {"single piece",
     kRememberedPiece, "ok\n",
     "boskani1 202 102 200 100 0:0 BO01-00401-04 240 dlazba"},
    {"catalogue pattern", "", "set 2027 bo-01 řádková vazba\nok\n",
     "boskani1 808 204 200 100 0:0,202:0,404:0,606:0,101:102,303:102,505:102,707:102 BO01-00101-04 253 dlazba"},
};

TEST(FillScript, VfillLaysEachCatalogueElementInsideEveryBoundary) {
    for (const auto& b : kBoundaries)
        for (const auto& e : kElements) {
            SCOPED_TRACE(std::string(b.name) + ", " + e.name);
            std::string folder;
            auto run = run_host(std::string("appload vornui.arx\n") + b.draw + "layer\nMake\ndlazba\n\nvfill\n" +
                                    b.pick + "\n" + e.dialog + "saveas fill.dxf\nquit\n",
                                "", &folder, e.hive);
            ASSERT_EQ(run.status, 0) << run.out << run.err;
            ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;
            std::string result = check(folder, e.check);
            EXPECT_NE(result.find("outside 0 missing 0 cutbad 0 lost 0 offgrid 0 dup 0"), std::string::npos) << result;
            EXPECT_EQ(result.find("whole 0 "), std::string::npos) << result;
            EXPECT_EQ(result.find("cut 0 "), std::string::npos) << result;
            // A failing case keeps its drawing for a look.
            if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
        }
}

// A boundary smaller than one piece lies under one piece of the grid: the fill gives it that piece
// cut to the boundary (its edges along the boundary, or only its attributes where nothing of its
// outline is left), with the piece's id and colour, and nothing else. Without offsets the piece's
// corner is the boundary's; with both offsets a small circle lies under a piece without touching it.
TEST(FillScript, ABoundarySmallerThanAPieceGetsThatOnePiece) {
    struct Small {
        const char* name;
        const char* draw;
        const char* pick;
        const char* dialog;
        const char* check;  // check_fill.py's arguments after the drawing
    };
    const Small kSmall[] = {
        {"rectangle on the piece's corner", "rectang\n10,10\n60,40\n", "35,10", "ok\n",
         "boskani1 202 102 200 100 0:0 BO01-00401-04 240"},
        {"circle touching two of its sides", "circle\n100,100\n30\n", "130,100", "ok\n",
         "boskani1 202 102 200 100 0:0 BO01-00401-04 240"},
        {"rectangle of a thousandth", "rectang\n1,1\n1.001,1.001\n", "last", "ok\n",
         "boskani1 202 102 200 100 0:0 BO01-00401-04 240"},
        // Odd rows start 152 further left, odd columns 52 lower: the circle's box (80 ... 120) lies
        // within the piece of row 1, column 1 (-72 ... 128 by 28 ... 128).
        {"circle inside a piece of shifted rows and columns", "circle\n100,100\n20\n", "120,100",
         "set 2021 50\nset 1000 50\nok\n", "boskani1 202 102 200 100 -152:-52 BO01-00401-04 240"},
    };
    for (const auto& b : kSmall) {
        SCOPED_TRACE(b.name);
        std::string folder;
        auto run = run_host(std::string("appload vornui.arx\n") + b.draw + "vfill\n" + b.pick + "\n" + b.dialog +
                                "saveas fill.dxf\nquit\n",
                            "", &folder,
                            kRememberedPiece);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;
        std::string result = check(folder, b.check);
        EXPECT_NE(result.find("whole 0 cut 1 outside 0 missing 0 cutbad 0 lost 0 offgrid 0 dup 0"), std::string::npos)
            << result;
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
    }
}

// Runs a Python snippet with ezdxf (as `ezdxf`, the folder as `folder`) and gives what it printed.
std::string run_ezdxf(const std::string& folder, const std::string& code) {
    std::string py = folder + "/snippet.py", out = folder + "/snippet.txt";
    std::ofstream(py) << "import ezdxf, sys\nfolder = sys.argv[1]\n" << code;
    std::string cmd = "/usr/bin/python3 '" + py + "' '" + folder + "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A boundary another program drew (ezdxf lines adding it to `m`), saved as boundary.dxf in a new
// folder, picked at `pick` by vfill with the remembered piece, and the drawing saved as fill.dxf in
// the run's folder.
vorn::test::HostRun fill_foreign_boundary(const std::string& draw, const std::string& pick, std::string& folder,
                                          std::string& runFolder) {
    folder = std::filesystem::temp_directory_path().string() + "/vorn-fill-foreign-XXXXXX";
    if (!mkdtemp(folder.data())) {
        ADD_FAILURE() << "no folder for the boundary";
        return {};
    }
    run_ezdxf(folder, "d = ezdxf.new('R2010'); m = d.modelspace()\n" + draw + "d.saveas(folder + '/boundary.dxf')\n");
    return run_host("appload vornui.arx\nopen " + folder + "/boundary.dxf\nvfill\n" + pick + "\nok\nsaveas fill.dxf\nquit\n",
                    "", &runFolder, kRememberedPiece);
}

// Boundaries drawn by another program above the ground plane (a polyline's elevation, a circle's
// centre): the pieces are laid on the boundary's level, inside it, as on the ground.
TEST(FillScript, VfillLaysPiecesOnTheLevelOfAnElevatedBoundary) {
    struct Elevated {
        const char* name;
        const char* draw;  // ezdxf lines adding the boundary to `m`
        const char* pick;
    };
    const Elevated kElevated[] = {
        {"polyline", "p = m.add_lwpolyline([(0, 0), (3000, 0, 0.4), (3000, 2000), (0, 2000)], format='xyb', close=True)\n"
                     "p.dxf.elevation = 500\n",
         "1500,0"},
        {"circle", "m.add_circle((5000, 5000, 500), 1500)\n", "6500,5000"},
    };
    for (const auto& b : kElevated) {
        SCOPED_TRACE(b.name);
        std::string folder, runFolder;
        auto run = fill_foreign_boundary(b.draw, b.pick, folder, runFolder);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;
        std::string result = check(runFolder, "boskani1 202 102 200 100 0:0 BO01-00401-04 240");
        EXPECT_NE(result.find("outside 0 missing 0 cutbad 0 lost 0 offgrid 0 dup 0"), std::string::npos) << result;
        EXPECT_EQ(result.find("whole 0 "), std::string::npos) << result;
        EXPECT_EQ(result.find("cut 0 "), std::string::npos) << result;
        EXPECT_EQ(run_ezdxf(runFolder, "d = ezdxf.readfile(folder + '/fill.dxf')\n"
                                       "print(sorted({round(e.dxf.insert.z, 6) for e in d.modelspace().query('INSERT')}))\n"),
                  "[500.0]\n");
        if (!::testing::Test::HasFailure()) {
            std::filesystem::remove_all(folder);
            std::filesystem::remove_all(runFolder);
        }
    }
}

// A closed spline written by another program with its fit points only (eight points of an ellipse
// 2000 x 1000) is a closed boundary: it is filled, whole pieces inside and cut ones along it,
// none reaching beyond the ellipse by more than the spline's own bulge.
TEST(FillScript, VfillFillsAClosedSplineGivenByItsFitPoints) {
    std::string folder, runFolder;
    auto run = fill_foreign_boundary("import math\n"
                                     "s = m.add_spline([(1000 * math.cos(k * math.pi / 4), 500 * math.sin(k * math.pi / 4)) "
                                     "for k in range(8)])\n"
                                     "s.closed = True\n",
                                     "1000,0", folder, runFolder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("CHYBA"), std::string::npos) << run.out;
    std::string result = run_ezdxf(runFolder,
                                   "d = ezdxf.readfile(folder + '/fill.dxf')\n"
                                   "whole = cut = far = 0\n"
                                   "for e in d.modelspace().query('INSERT'):\n"
                                   "    if e.dxf.name == 'boskani1': whole += 1\n"
                                   "    else: cut += 1\n"
                                   "    for v in e.virtual_entities():\n"
                                   "        for p in v.flattening(1) if hasattr(v, 'flattening') else []:\n"
                                   "            if (p.x / 1030) ** 2 + (p.y / 530) ** 2 > 1: far += 1\n"
                                   "print('whole', whole > 20, 'cut', cut > 10, 'far', far)\n");
    EXPECT_EQ(result, "whole True cut True far 0\n");
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(runFolder);
    }
}

// A boundary standing upright (a polyline in the XZ plane) cannot be filled by the grid of the XY
// plane: the fill says so and lays nothing.
TEST(FillScript, VfillRefusesABoundaryThatDoesNotLieInTheXYPlane) {
    std::string folder, runFolder;
    auto run = fill_foreign_boundary("p = m.add_lwpolyline([(0, 0), (2000, 0), (2000, 1000), (0, 1000)], close=True)\n"
                                     "p.dxf.extrusion = (0, -1, 0)\n",
                                     "1000,0", folder, runFolder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[dialog closed]\n\nCHYBA: Hranice neleží v rovině XY souřadného systému, vyplnit ji nelze."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(model_space_of(runFolder + "/fill.dxf"), "LWPOLYLINE 1\n");
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(runFolder);
    }
}

}  // namespace

// A catalogue whose values are legal but unusual loads whole: the shape with a negative placement
// width (and a negative coefficient and price beside it) is refused by the fill that would step by
// it, and the rest of the catalogue fills as before.
TEST(FillScript, ACatalogueWithANegativePlacementLoadsAndTheFillRefusesThatShape) {
    std::ifstream sample(vorn::test::stage_dir() + "/data/zareva.xml", std::ios::binary);
    std::string catalogue(std::istreambuf_iterator<char>(sample), {});
    auto replace = [&](const std::string& from, const std::string& to) {
        std::size_t at = catalogue.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        catalogue.replace(at, from.size(), to);
    };
    replace("Shape=\"VORN - BOSKANI I\" Category=\"c1\" Unit=\"m2\" Coefficient=\"50\"",
            "Shape=\"VORN - BOSKANI I\" Category=\"c1\" Unit=\"m2\" Coefficient=\"-50\"");
    replace("<FileName>boskani1</FileName>\n      <Placement Width=\"200\"",
            "<FileName>boskani1</FileName>\n      <Placement Width=\"-200\"");
    replace("Piece=\"BO01-00401-04\" Color=\"kRed\" Finish=\"kStandard\" Price=\"",
            "Piece=\"BO01-00401-04\" Color=\"kRed\" Finish=\"kStandard\" Price=\"-");
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorn_unusual_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "zareva.xml", std::ios::binary) << catalogue;
    std::string module = vorn::test::make_module_folder((dir / "module").string(), (dir / "zareva.xml").string());
    std::string folder;
    auto run = run_host("appload " + module + "\nrectang\n1000000,2000000\n1003000,2002000\n"
                        "vfill\n1000000,2001000\nok\n"
                        "vfill\n1000000,2001000\nset 2027 bo-01 řádková vazba\nok\nsaveas fill.dxf\nquit\n",
                        "", &folder, kRememberedPiece);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("Při inicializaci databáze"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CHYBA: Neplatný krok výplně (-198 x 102)."), std::string::npos) << run.out;
    std::string result = check(folder, "boskani1 808 204 200 100 0:0,202:0,404:0,606:0,101:102,303:102,505:102,707:102 "
                                       "BO01-00101-04 253");
    EXPECT_NE(result.find("outside 0 missing 0 cutbad 0"), std::string::npos) << result;
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(folder);
}

namespace {

// The pieces of the fill and how many of their edges reach more than 0.01 beyond the boundary (the
// first entity of the drawing another program wrote, as ezdxf flattens it, within 1e-4), with shapely.
std::string pieces_beyond_boundary(const std::string& boundaryFolder, const std::string& runFolder) {
    std::ofstream(runFolder + "/beyond.py")
        << "import sys, ezdxf\nfrom ezdxf import path\nfrom shapely.geometry import LineString, Polygon\n"
           "b = ezdxf.readfile(sys.argv[1] + '/boundary.dxf').modelspace()[0]\n"
           "area = Polygon([(p.x, p.y) for p in path.make_path(b).flattening(1e-4)]).buffer(0.01)\n"
           "whole = cut = beyond = 0\n"
           "for e in ezdxf.readfile(sys.argv[2] + '/fill.dxf').modelspace().query('INSERT'):\n"
           "    if e.dxf.name == 'boskani1': whole += 1\n"
           "    else: cut += 1\n"
           "    for v in e.virtual_entities():\n"
           "        for w in (v.virtual_entities() if v.dxftype() == 'LWPOLYLINE' else [v]):\n"
           "            if w.dxftype() == 'LINE' and not area.contains(LineString([(w.dxf.start.x, w.dxf.start.y), (w.dxf.end.x, w.dxf.end.y)])):\n"
           "                beyond += 1\n"
           "print('whole', whole > 10, 'cut', cut > 10, 'beyond', beyond)\n";
    return run_ezdxf(runFolder, "import subprocess\nprint(subprocess.run(['/usr/bin/python3', folder + '/beyond.py', '" +
                                    boundaryFolder + "', folder], capture_output=True, text=True).stdout, end='')\n");
}

// A boundary another program drew (`draw`, ezdxf lines adding it to `m`) and its fill picked at
// `pick`: each is filled without a complaint, with whole and cut pieces and none beyond the boundary.
struct ForeignBoundary {
    const char* name;
    const char* draw;
    const char* pick;
};

void expect_filled_within(const ForeignBoundary& b) {
    SCOPED_TRACE(b.name);
    std::string folder, runFolder;
    auto run = fill_foreign_boundary(b.draw, b.pick, folder, runFolder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("CHYBA"), std::string::npos) << run.out;
    EXPECT_EQ(pieces_beyond_boundary(folder, runFolder), "whole True cut True beyond 0\n");
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(runFolder);
    }
}

}  // namespace

// Outlines other programs write as open curves that end where they start (a polyline whose last
// vertex repeats the first, old or light, with the closed flag clear; an ellipse running 0..6.28; a
// clamped spline whose first and last control points coincide) are closed boundaries: filled, pieces
// inside.
TEST(FillScript, VfillFillsOutlinesThatEndWhereTheyStart) {
    const ForeignBoundary kOutlines[] = {
        {"light polyline", "m.add_lwpolyline([(0, 0), (3000, 0, 0.3), (3000, 2000), (0, 2000), (0, 0)], format='xyb')\n",
         "0,1000"},
        {"old polyline", "m.add_polyline2d([(0, 0), (3000, 0), (3000, 2000), (0, 2000), (0, 0)])\n", "0,1000"},
        {"ellipse to 6.28", "m.add_ellipse((2000, 1000), major_axis=(2000, 0), ratio=0.5, start_param=0, end_param=6.28)\n",
         "4000,1000"},
        {"spline ending at its start",
         "m.add_open_spline([(0, 0), (3000, -500), (3500, 2500), (-500, 2500), (0, 0)], degree=3)\n", "0,0"},
    };
    for (const auto& o : kOutlines) expect_filled_within(o);
}

// Ellipses and splines are honoured to a hundredth of a millimetre whatever their size: a long
// ellipse (50 x 2 m) and a spline of about its size, filled, keep every piece within 0.01 of them.
TEST(FillScript, VfillKeepsPiecesWithinAHundredthOfLargeEllipsesAndSplines) {
    const ForeignBoundary kCurved[] = {
        {"ellipse", "m.add_ellipse((25000, 1000), major_axis=(25000, 0), ratio=0.04)\n", "50000,1000"},
        {"spline", "import math\nm.add_open_spline([(25000 + 26000 * math.cos(k * math.pi / 8), 1000 + 1100 * "
                   "math.sin(k * math.pi / 8)) for k in range(17)], degree=3)\n",
         "51000,1000"},
    };
    for (const auto& c : kCurved) expect_filled_within(c);
}

// A failed fill says why after its line: the piece's block found nowhere, an outline that crosses
// itself (a figure eight, at its waist) or touches itself (a loop meeting the outer edge at a point).
TEST(FillScript, AFailedFillSaysWhy) {
    struct Failing {
        const char* name;
        std::string script;
        const char* reason;
    };
    const Failing kFailing[] = {
        {"block found nowhere", "rectang\n0,0\n1000,1000\nvtest\nNEEXISTUJÍCÍ BLOK\n500,0\n200\n100\n0\n0\n",
         "CHYBA: Vyplnění se nezdařilo. Blok NEEXISTUJÍCÍ BLOK není ve výkresu a jeho výkres "},
        {"figure eight", "pline\n0,0\n1000,1000\n1000,0\n0,1000\nC\nvfill\n500,500\nok\n",
         "CHYBA: Vyplnění se nezdařilo. Hranice se sama dotýká nebo protíná v bodě 500.0000,500.0000."},
        {"loop touching the edge", "pline\n0,0\n2000,0\n2000,2000\n1000,0\n0,2000\nC\nvfill\n0,1000\nok\n",
         "CHYBA: Vyplnění se nezdařilo. Hranice se sama dotýká nebo protíná v bodě 1000.0000,0.0000."},
    };
    for (const auto& f : kFailing) {
        SCOPED_TRACE(f.name);
        auto run = run_host("appload vornui.arx\n" + f.script + "quit\n", "", nullptr, kRememberedPiece);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(f.reason), std::string::npos) << run.out;
    }
}
