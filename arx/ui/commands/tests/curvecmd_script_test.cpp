// Script runs of vcurve in the host: the curve pick, the curve dialog (defaults, bounds, product
// rules, preview) and the pieces it lays along polylines with arcs, each drawing checked with ezdxf.
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using vorn::test::run_host;

namespace {

// Straight 4062, a half circle of radius 1500 turning left, straight 4062 back.
const std::string kPath = "pline\n0,0\n4062,0\nA\n4062,3000\nL\n0,3000\n\n";
// Straight 4000 and 3000 at a right angle: 7000 long.
const std::string kCorner = "pline\n0,0\n4000,0\n4000,3000\n\n";

std::string hive(const std::string& values) {
    return "[Software\\Vorn\\vornhost\\Dialogs\\VornMenu:DlgCurve]\n" + values;
}

using vorn::test::read_file;

std::string check(const std::string& folder, const std::string& args) {
    std::string out = folder + "/check.txt";
    std::string cmd = "/usr/bin/python3 '" CURVE_CHECK_SCRIPT "' '" + folder + "/curve.dxf' " + args + " > '" + out +
                      "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}

// The number of entities of each kind in the saved drawing.
std::string count_entities(const std::string& folder) {
    std::string out = folder + "/count.txt";
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,collections; d=ezdxf.readfile('" + folder +
                      "/curve.dxf'); c=collections.Counter(e.dxftype() for e in d.modelspace()); "
                      "print(' '.join('%s %d' % kv for kv in sorted(c.items())))\" > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}

TEST(CurveScript, EscAtThePickEndsWithoutADialog) {
    auto run = run_host("appload vornui.arx\nvcurve\n\nquit\n");
    EXPECT_EQ(run.out.find("[dialog 1030"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Vyberte křivku: "), std::string::npos) << run.out;
}

// The red park kerb (1000 x 50) along a path with a half circle: every piece centred on the path,
// neighbours a joint apart or more and never overlapping, the optimised gap keeping the pieces inside
// the path's ends; each piece with its id and colour (red, 240). A fixed gap keeps exactly the joint
// on the straight runs.
TEST(CurveScript, VcurveLaysPiecesAlongAPolylineWithArcs) {
    struct Case {
        const char* name;
        const char* dialog;
        const char* expect;
    } cases[] = {
        {"optimised gap", "ok\n", "pieces 12 offpath 0 overlap 0 tight 0 outside 0 badid 0 outstrip 0 gaps 11.833.."},
        // The last piece of a run may reach half its length past a fixed gap's end: mutual trimming
        // cuts the overlap at the vertices away.
        {"fixed gap", "click 1031\ncheck 2028 1\nok\n", "overlap 0 tight 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder;
        auto run = run_host("appload vornui.arx\n" + kPath + "vcurve\n2000,0\n" + c.dialog + "saveas curve.dxf\nquit\n", "",
                            &folder, hive("\"Piece\"=\"OB00-00401-20\"\n"));
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[Probíhá generování prvků]"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("[Probíhá umisťování prvků]"), std::string::npos) << run.out;
        if (std::string(c.name) == "optimised gap") { EXPECT_EQ(run.out.find("ořezání"), std::string::npos) << run.out; }
        std::string result = check(folder, "OB00-00401-20 240 3");
        EXPECT_NE(result.find(c.expect), std::string::npos) << result;
        if (std::string(c.name) == "fixed gap") { EXPECT_NE(result.find("gaps 3.000.."), std::string::npos) << result; }
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
    }
}

// The block names of the saved drawing's pieces, in order.
std::string piece_blocks(const std::string& folder) {
    std::string out = folder + "/blocks.txt";
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf; d=ezdxf.readfile('" + folder +
                      "/curve.dxf'); print(' '.join(i.dxf.name for i in d.modelspace().query('INSERT')))\" > '" + out +
                      "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}

// The straight kerb FOLA II (1000 x 150) on an arc of radius 425 turning left lies on the arc's outer
// side and is replaced there by the catalogue's outer arc piece; on an arc of 575 turning right it
// lies on the inner side and takes the inner arc piece. Both carry the chosen piece's id.
TEST(CurveScript, KerbArcPiecesReplaceTheStraightKerbOnArcs) {
    struct Case {
        const char* path;
        const char* blocks;
    } cases[] = {
        {"pline\n0,0\n2050,0\nA\n2050,850\nL\n0,850\n\n", "fola2 fola2_r05_vnejsi fola2"},
        {"pline\n0,0\n2050,0\nA\n2050,-1150\nL\n0,-1150\n\n", "fola2 fola2_r05_vnitrni fola2"},
    };
    for (const auto& c : cases) {
        std::string folder;
        auto run = run_host(std::string("appload vornui.arx\n") + c.path + "vcurve\n1000,0\nok\nsaveas curve.dxf\nquit\n", "",
                            &folder, hive("\"Piece\"=\"FO02-00101-25\"\n"));
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(piece_blocks(folder), std::string(c.blocks) + "\n") << c.path;
        std::string result = check(folder, "FO02-00101-25 253 3");
        EXPECT_NE(result.find("badid 0"), std::string::npos) << result;
    }
}

// Runs a Python snippet with ezdxf (the folder as `folder`) and gives what it printed.
std::string run_python(const std::string& folder, const std::string& code) {
    std::string py = folder + "/snippet.py", out = folder + "/snippet.txt";
    std::ofstream(py) << "import ezdxf, sys\nfolder = sys.argv[1]\n" << code;
    std::string cmd = "/usr/bin/python3 '" + py + "' '" + folder + "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}

// A polyline another program drew far from the origin whose first segment is an arc too tight for the
// FOLA II kerb (radius 250, three quarters of a turn, 1178 long: its inner edge is too short for the
// piece), then a straight second segment and one of 5000. The arc takes no pieces, but the lengths of
// every segment are still checked at the first: a second segment of 150 refuses the polyline naming
// that segment, and nothing is laid; one of 1500 lets the straight segments take their pieces.
TEST(CurveScript, ATightFirstArcStillChecksTheLengthOfEverySegment) {
    struct Case {
        double second;
        const char* message;
        bool laid;
    } cases[] = {
        {150, "CHYBA (v 2. segmentu): Funkci nelze provést nad zvolenou entitou či segmentem !", false},
        {1500, "CHYBA (v 1. segmentu): Funkci nelze provést nad zvolenou entitou či segmentem !", true},
    };
    const double x0 = -742500.0, y0 = -1043200.0, chord = 353.5534;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        std::string drawn = std::filesystem::temp_directory_path().string() + "/vorn-curve-tight-XXXXXX";
        ASSERT_NE(mkdtemp(drawn.data()), nullptr);
        char points[256];
        std::snprintf(points, sizeof points, "[(%.4f, %.4f, 2.414214), (%.4f, %.4f, 0), (%.4f, %.4f, 0), (%.4f, %.4f, 0)]", x0,
                      y0, x0 + chord, y0, x0 + chord + c.second, y0, x0 + chord + c.second + 5000, y0);
        run_python(drawn, std::string("d = ezdxf.new('R2010')\nd.modelspace().add_lwpolyline(") + points +
                              ", format='xyb')\nd.saveas(folder + '/path.dxf')\n");
        char pick[64];
        std::snprintf(pick, sizeof pick, "%.4f,%.4f", x0 + chord + c.second + 2500, y0);
        std::string folder;
        auto run = run_host("appload vornui.arx\nopen " + drawn + "/path.dxf\nvcurve\n" + pick + "\nok\nsaveas curve.dxf\nquit\n",
                            "", &folder, hive("\"Piece\"=\"FO02-00101-25\"\n"));
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("CHYBA: v délce segmentu či délce entity,"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Nevhodná délka vstupní entity") == std::string::npos, c.laid) << run.out;
        // Every piece lies along the straight segments: none beside the arc, none where the run starts.
        char judge[512];
        std::snprintf(judge, sizeof judge,
                      "from ezdxf import bbox\nd = ezdxf.readfile('%s/curve.dxf')\nn = bad = 0\n"
                      "for i in d.modelspace().query('INSERT'):\n    b = bbox.extents(i.virtual_entities())\n    n += 1\n"
                      "    bad += b.extmin.x < %.4f - 1 or abs(b.extmin.y - %.4f) > 200 or abs(b.extmax.y - %.4f) > 200\n"
                      "print('laid' if n else 'none', bad)\n",
                      folder.c_str(), x0 + chord, y0, y0);
        EXPECT_EQ(run_python(drawn, judge), std::string(c.laid ? "laid 0\n" : "none 0\n"));
        if (!::testing::Test::HasFailure()) {
            std::filesystem::remove_all(folder);
            std::filesystem::remove_all(drawn);
        }
    }
}

// The outline option draws the two outlines and cuts the pieces to the strip between them.
TEST(CurveScript, TheOutlineStaysAndCutsThePiecesToTheStrip) {
    std::string folder;
    auto run = run_host("appload vornui.arx\n" + kPath + "vcurve\n2000,0\ncheck 1043 1\nok\nsaveas curve.dxf\nquit\n",
                        "", &folder, hive("\"Piece\"=\"OB00-00401-20\"\n"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[Probíhá ořezání prvků o hranici]"), std::string::npos) << run.out;
    EXPECT_NE(count_entities(folder).find("INSERT 12 LWPOLYLINE 3"), std::string::npos) << count_entities(folder);
    std::string result = check(folder, "OB00-00401-20 240 3 25");
    EXPECT_NE(result.find("overlap 0 tight 0 outside 0 badid 0 outstrip 0"), std::string::npos) << result;
}

// First use shows the defaults; the spacing's bounds 0 and 10 pass, 10.5 and -1 are refused; an
// offset of half the curve's length is refused, one below it passes; a piece is needed.
TEST(CurveScript, TheDialogsDefaultsAndBounds) {
    auto first = run_host("appload vornui.arx\n" + kCorner + "vcurve\n2000,0\nshow\nok\nanswer ok\ncancel\nquit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    for (const char* line :
         {"1000 combo \"Natočení\": = \"0\" of 3: 0|90|180", "2018 radio (o) \"Na střed\"", "2023 edit \"Minimální mezera\": = \"3\"",
          "1024 radio (o) \"Optimalizovat velikost mezery\"", "1026 check [ ] \"Odsazení na počátku\"",
          "1028 edit \"Odsazení\": = \"0\" [disabled]", "1045 radio (o) \"Nic\"",
          "[message box \"Chyba\" information ok] Musíte vybrat tvar pro vyplnění !"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line << "\n" << first.out;

    auto run = run_host("appload vornui.arx\n" + kCorner +
                            "vcurve\n2000,0\nset 2023 10.5\nok\nanswer ok\nset 2023 -1\nok\nanswer ok\nset 2023 0\n"
                            "check 1026 1\nset 1028 3500\nok\nanswer ok\nset 1028 3499.9\ncheck 1027 1\nset 1029 3500\nok\n"
                            "answer ok\nset 1029 0\nok\nvcurve\n2000,0\nset 2023 10\nok\nquit\n",
                        "", nullptr, hive("\"Piece\"=\"OB00-00401-20\"\n"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string& out = run.out;
    const std::string spacing = "[message box \"Neplatné zadání\" information ok] Mezera musí být větší než 0 a menší než 10!";
    const std::string offset = "[message box \"Neplatné zadání\" information ok] Odsazení musí být větší nebo rovno 0 a menší "
                               "než polovina délky křivky!";
    auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(spacing), 2) << out;
    EXPECT_EQ(count(offset), 2) << out;
    // Spacing 0 with a start offset just below half the length, and spacing 10, both laid pieces.
    EXPECT_EQ(count("[Probíhá umisťování prvků]"), 2) << out;
}

TEST(CurveScript, TheDialogRemembersWhatOkAccepted) {
    std::string folder;
    auto run = run_host("appload vornui.arx\n" + kCorner + "vcurve\n2000,0\nclick 2019\nclick 1031\nset 2023 10\nok\nquit\n", "",
                        &folder, hive("\"Piece\"=\"OB00-00401-20\"\n"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string stored = read_file(folder + "/config/vorn/user.reg");
    for (const char* value : {"\"Placement\"=\"2\"", "\"Ending\"=\"0\"", "\"Spacing\"=\"10\"",
                              "\"OffsetStart\"=\"0\"", "\"OffsetEnd\"=\"0\"", "\"Corner\"=\"1\"",
                              "\"Piece\"=\"OB00-00401-20\""})
        EXPECT_NE(stored.find(value), std::string::npos) << value << "\n" << stored;
}

// The kerb line offers only "0" and "180" (a remembered 90 selects "0"); the edging sets the hidden
// corner option and locks the others; a palisade clears and locks the trimming.
TEST(CurveScript, ProductRulesOfTheDialog) {
    struct Case {
        const char* piece;
        std::vector<const char*> shown;
        std::vector<const char*> stored;
    } cases[] = {
        {"FO02-00101-25", {"1000 combo \"Natočení\": = \"0\" of 2: 0|180"}, {"\"Rotation\"=\"0\""}},
        {"PU00-00101-20",
         {"1045 radio ( ) \"Nic\" [disabled]", "2021 radio ( ) \"V rohu\" [disabled]",
          "2022 radio ( ) \"Seříznutí\" [disabled]"},
         {"\"Corner\"=\"0\""}},
        {"GB01-00101-40",
         {"1043 check [ ] \"Vytvořit a ořezat o obrysovou křivku\" [disabled]",
          "2028 check [ ] \"Ořezat vzájemně všechny protínající se prvky\" [disabled]",
          "2022 radio ( ) \"Seříznutí\" [disabled]", "1045 radio (o) \"Nic\""},
         {"\"CreateOutline\"=\"0\"", "\"TrimAllBlocks\"=\"0\"", "\"Corner\"=\"1\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        std::string folder;
        auto run = run_host("appload vornui.arx\n" + kCorner + "vcurve\n2000,0\nshow\ncancel\nvcurve\n2000,0\nok\n"
                                "answer ok\nquit\n",
                            "", &folder,
                            hive(std::string("\"Piece\"=\"") + c.piece +
                                 "\"\n\"Rotation\"=\"90\"\n\"Corner\"=\"2\"\n\"CreateOutline\"=\"1\"\n"
                                 "\"TrimAllBlocks\"=\"1\"\n"));
        for (const char* line : c.shown) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
        std::string stored = read_file(folder + "/config/vorn/user.reg");
        for (const char* value : c.stored) EXPECT_NE(stored.find(value), std::string::npos) << value << "\n" << stored;
    }
}

// The edging's checks: segments must hold whole pieces and meet at right angles.
TEST(CurveScript, PuslekRefusesAPathItsPiecesCannotEdge) {
    auto run = run_host("appload vornui.arx\npline\n0,0\n4000,0\n6000,2000\n\nvcurve\n2000,0\nok\nanswer ok\nquit\n", "",
                        nullptr, hive("\"Piece\"=\"PU00-00101-20\"\n"));
    EXPECT_NE(run.out.find("] Svíraný úhel (135°) v 1. vrcholu není pravý!"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CHYBA: Nevhodná vstupní entita či její délka/úhel"), std::string::npos) << run.out;
}

// The preview draws the strip into the drawing only for as long as it is shown.
TEST(CurveScript, ThePreviewLeavesTheDrawingUnchanged) {
    std::string folder;
    auto run = run_host("appload vornui.arx\n" + kPath + "vcurve\n2000,0\nclick 1021\n0\ncancel\nsaveas curve.dxf\nquit\n",
                        "", &folder, hive("\"Piece\"=\"OB00-00401-20\"\n"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Stiskněte libovolnou klávesu..."), std::string::npos) << run.out;
    EXPECT_EQ(count_entities(folder), "LWPOLYLINE 1\n");
}

// docs/curve-placement.png: a kerb along a path with arcs, drawn by the script docs/curve-placement.scr.
TEST(CurveScript, CurvePlacementPictureIsDrawn) {
    std::string script = read_file(VORN_SOURCE_DIR "/docs/curve-placement.scr");
    ASSERT_FALSE(script.empty());
    std::string folder;
    auto run = run_host(script, "", &folder, hive("\"Piece\"=\"IR00-00501-20\"\n"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder + "/curve-placement.png"));
    std::string result = check(folder, "IR00-00501-20 251 3");
    EXPECT_NE(result.find("offpath 0 overlap 0 tight 0 outside 0 badid 0"), std::string::npos) << result;
}

}  // namespace

// A 3D polyline another program wrote with all its vertices at one height is a curve like any
// polyline: vcurve lays the park kerb along it as one run, every piece on the path.
TEST(CurveScript, VcurveLaysPiecesAlongAFlat3DPolyline) {
    std::string drawn = std::filesystem::temp_directory_path().string() + "/vorn-curve-XXXXXX";
    ASSERT_NE(mkdtemp(drawn.data()), nullptr);
    std::ofstream(drawn + "/draw.py") << "import sys, ezdxf\nd = ezdxf.new('R2010')\n"
                                         "d.modelspace().add_polyline3d([(0, 0, 0), (4000, 0, 0), (4000, 3000, 0)])\n"
                                         "d.saveas(sys.argv[1] + '/path.dxf')\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + drawn + "/draw.py' '" + drawn + "'").c_str()), 0);
    std::string folder;
    auto run = run_host("appload vornui.arx\nopen " + drawn + "/path.dxf\nvcurve\n2000,0\nok\nsaveas curve.dxf\nquit\n", "",
                        &folder, hive("\"Piece\"=\"OB00-00401-20\"\n"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("CHYBA"), std::string::npos) << run.out;
    std::string result = check(folder, "OB00-00401-20 240 3");
    EXPECT_NE(result.find("offpath 0 overlap 0 tight 0 outside 0 badid 0"), std::string::npos) << result;
    EXPECT_EQ(result.find("pieces 0 "), std::string::npos) << result;
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(drawn);
        std::filesystem::remove_all(folder);
    }
}

// The park kerb (1000 x 50) along a clamped degree-3 spline of 30 control points that another
// program drew, near the origin and in the national grid, centred on it and beside it: every centre
// stands on the spline (or on the line half the kerb's depth beside it) to a hundredth, and at its
// even place along it, the first and last half a piece from the ends, as an own evaluation of the
// spline's control points judges. Beside a spline far from the origin the run never ended: the
// spline's derivatives carried the rounding of its coordinates, and its length never settled.
TEST(CurveScript, VcurveLaysPiecesAlongASplineToAHundredth) {
    struct Case {
        const char* name;
        double x, y;
        const char* placement;  // the dialog's answer for the side
        const char* offset;     // where the centres go, to the spline's left
    } cases[] = {
        {"centred", 0.0, 0.0, "", "0"},
        {"below", 0.0, 0.0, "click 2019\n", "25"},
        {"far, centred", -7.4e8, -1.04e9, "", "0"},
        {"far, above", -7.4e8, -1.04e9, "click 1030\n", "-25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string drawn = std::filesystem::temp_directory_path().string() + "/vorn-curve-spline-XXXXXX";
        ASSERT_NE(mkdtemp(drawn.data()), nullptr);
        char code[512];
        std::snprintf(code, sizeof code,
                      "import math\nd = ezdxf.new('R2010')\n"
                      "d.modelspace().add_open_spline([(%.1f + k * 500, %.1f + 3000 * math.sin(k * 0.7), 0) "
                      "for k in range(30)], degree=3)\nd.saveas(folder + '/path.dxf')\n",
                      c.x, c.y);
        run_python(drawn, code);
        char pick[64];
        std::snprintf(pick, sizeof pick, "%.1f,%.1f", c.x, c.y);
        std::string folder;
        auto run = run_host("appload vornui.arx\nopen " + drawn + "/path.dxf\nvcurve\n" + pick + "\n" + c.placement +
                                "ok\nsaveas curve.dxf\nquit\n",
                            "", &folder, hive("\"Piece\"=\"OB00-00401-20\"\n"));
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("CHYBA"), std::string::npos) << run.out;
        std::string judged = folder + "/spline.txt";
        std::system(("/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/commands/tests/check_spline_run.py' '" + folder +
                     "/curve.dxf' 1000 " + c.offset + " > '" + judged + "' 2>&1")
                        .c_str());
        std::string result = read_file(judged);
        double off = 1, along = 1;
        int pieces = 0;
        ASSERT_EQ(std::sscanf(result.c_str(), "pieces %d off %lf along %lf", &pieces, &off, &along), 3) << result;
        EXPECT_GT(pieces, 30) << result;
        EXPECT_LE(off, 0.01) << result;
        EXPECT_LE(along, 0.01) << result;
        if (!::testing::Test::HasFailure()) {
            std::filesystem::remove_all(drawn);
            std::filesystem::remove_all(folder);
        }
    }
}
