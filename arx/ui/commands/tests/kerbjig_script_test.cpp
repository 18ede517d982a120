// Script runs of the hand-laid edging and kerb (vpuslek, vfola): the jigs driven by "~x,y" moves and
// picked vertices, the pieces of each run checked with ezdxf after save.
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vorn::test::run_host;

namespace {

using vorn::test::read_file;

// One line per placed reference: block name (or "cut" for a block of a cut piece), insertion point,
// rotation, colour and "ID".
std::string pieces(const std::string& folder, const std::string& drawing) {
    std::string out = folder + "/pieces.txt";
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf\n"
                      "d = ezdxf.readfile('" + folder + "/" + drawing + "')\n"
                      "for i in d.modelspace().query('INSERT'):\n"
                      "    n = 'cut' if i.dxf.name.startswith('fola') and len(i.dxf.name) > 30 else i.dxf.name\n"
                      "    print('%s %.1f,%.1f %g %d %s' % (n, i.dxf.insert.x, i.dxf.insert.y, round(i.dxf.rotation, 6) % 360,"
                      " i.dxf.color, ','.join(a.dxf.text for a in i.attribs)))\n\" > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}

// A first run dragged 1000 long holds 3 pieces from the start vertex; the next run starts 99.3 past
// its end and, turning up, lays its first piece a further 99.3 along; a run dragged 10 long still
// holds one piece. "Dolů" turns every piece by 180 degrees, shifted by its length, and the runs to
// the other side. The start vertex picked twice counts once: the side can still be chosen after it.
TEST(KerbJigScript, PuslekRunsOfWholePieces) {
    const char* up = "puslek 0.0,0.0 0 253 PU00-00101-20\npuslek 283.0,0.0 0 253 PU00-00101-20\n"
                     "puslek 566.0,0.0 0 253 PU00-00101-20\npuslek 945.3,99.3 90 253 PU00-00101-20\n";
    const char* down = "puslek 280.0,0.0 180 253 PU00-00101-20\npuslek 563.0,0.0 180 253 PU00-00101-20\n"
                       "puslek 846.0,0.0 180 253 PU00-00101-20\npuslek 945.3,-379.3 90 253 PU00-00101-20\n";
    struct Case {
        const char* side;
        const char* expect;
    } cases[] = {
        {"", up},
        {"Nahoru\nDolů\n", down},
        {"0,0\n", up},
        {"0,0\nDolů\n", down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        std::string folder;
        auto run = run_host(std::string("appload vornui.arx\nvpuslek\nok\n0,0\n") + c.side +
                                "~500,0\n1000,0\n~945.3,-5\n945.3,-10\nkOnec\nsaveas puslek.dxf\nquit\n",
                            "", &folder);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(pieces(folder, "puslek.dxf"), c.expect) << run.out;
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
    }
}

TEST(KerbJigScript, PuslekEscAtTheStartPlacesNothingAndCancelAddsNothing) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvpuslek\nok\n\nvpuslek\ncancel\nsaveas puslek.dxf\nquit\n", "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Zadejte počáteční vrchol: "), std::string::npos) << run.out;
    EXPECT_EQ(pieces(folder, "puslek.dxf"), "");
}

std::string kerb(const std::string& folder, const std::string& args = "") {
    std::string out = folder + "/kerb.txt";
    std::string cmd = "/usr/bin/python3 '" KERB_CHECK_SCRIPT "' '" + folder + "/fola.dxf' " + args + " > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    return read_file(out);
}

// How the pieces of a run meet, judged by check_kerb_joints.py with shapely on their outlines: every
// overlap of two pieces and what the pieces leave of the run's band once each grows by half a joint.
struct Joints {
    double overlap = -1, gap = -1;
};

Joints kerb_joints(const std::string& folder, const std::string& args) {
    std::string out = folder + "/joints.txt";
    std::string cmd = "/usr/bin/python3 '" KERB_JOINTS_SCRIPT "' '" + folder + "/fola.dxf' " + args + " > '" + out +
                      "' 2>&1";
    std::system(cmd.c_str());
    std::string listed = read_file(out);
    Joints j;
    if (std::sscanf(listed.c_str(), "overlap %lf gap %lf", &j.overlap, &j.gap) != 2) ADD_FAILURE() << listed;
    return j;
}

// Far from the origin, as a site plan lies.
constexpr double kSiteX = -742500.0, kSiteY = -1043200.0;

std::string site(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f", kSiteX + x, kSiteY + y);
    return text;
}

const std::string kFolaII = "select 1001 VORN - FOLA II\nselect 1008 PŘÍRODNÍ\nok\n";

// First use: FOLA I in its first colour by name (anthracite) and its first finish. A 2500 run gives
// pieces at 0 and 1003 and a cut piece of 494 at 2006; a right-angle turn replaces the cut piece and
// the next run's first piece by pieces mitred on the bisector through the corner.
TEST(KerbJigScript, FolaStraightRunsCutPiecesAndAMitre) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvfola\nshow\nok\n0,0\n~1000,0\n2500,0\n~2500,500\n2500,2000\nkOnec\n"
                        "saveas fola.dxf\nquit\n",
                        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* shown : {"1001 combo \"Typ\": = \"VORN - FOLA I\"", "1008 combo \"Barva\": = \"ANTRACITOVÁ\"",
                              "1009 combo \"Povrchová úprava\": = \"STANDARD\""})
        EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
    EXPECT_EQ(kerb(folder, "2500,0,1,-1"),
              "fola1 0.0,0.0 0 251 FO01-00501-25 1000.0x150.0\n"
              "fola1 1003.0,0.0 0 251 FO01-00501-25 1000.0x150.0\n"
              "cut 2006.0,0.0 0 251 FO01-00501-25 494.0x150.0\n"
              "cut 2500.0,0.0 90 251 FO01-00501-25 150.0x1000.0\n"
              "cut 2500.0,1003.0 90 251 FO01-00501-25 150.0x997.0\n"
              "mitre 2\n");
}

// FOLA II: a rest of 400 is a half piece and carries the half piece's id, a rest of 600 the full
// piece's; straight on through a vertex loses no piece and cuts none.
TEST(KerbJigScript, FolaHalfPieceIdsAndStraightOn) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvfola\n" + kFolaII + "0,0\n1403,0\n3006,0\nkOnec\nsaveas fola.dxf\nquit\n", "",
                        &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(kerb(folder),
              "fola2 0.0,0.0 0 253 FO02-00101-25 1000.0x150.0\n"
              "cut 1003.0,0.0 0 253 FO03-00101-25 400.0x150.0\n"
              "fola2 1403.0,0.0 0 253 FO02-00101-25 1000.0x150.0\n"
              "cut 2406.0,0.0 0 253 FO02-00101-25 600.0x150.0\n");
}

// "Dolů" turns straight pieces by 180 degrees, shifted by their length; "kOnec" ends the jig; an arc
// or a ring piece before the first run is refused.
TEST(KerbJigScript, FolaSideKeywordsAndRefusals) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvfola\n" + kFolaII + "0,0\noBlouk\nVložit\nDolů\n1003,0\nkOnec\n"
                        "line\n0,-500\n10,-500\n\nsaveas fola.dxf\nquit\n",
                        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::size_t refused = run.out.find("Nejprve zadejte první úsek obrubníku.");
    ASSERT_NE(refused, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Nejprve zadejte první úsek obrubníku.", refused + 1), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[dialog 1066"), std::string::npos) << run.out;
    // The line after kOnec was drawn by the host: the jig had ended.
    EXPECT_NE(run.out.find("Command: line"), std::string::npos) << run.out;
    EXPECT_EQ(kerb(folder), "fola2 1000.0,0.0 180 253 FO02-00101-25 1000.0x150.0\n");
}

// An arc after a straight run is laid in chords of whole pieces, each mitred against the one before;
// then the jig is back at straight runs.
TEST(KerbJigScript, FolaArcChords) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvfola\n" + kFolaII + "0,0\n2006,0\noBlouk\n~4000,1000\n4006,2000\n"
                        "2006,4000\nkOnec\nsaveas fola.dxf\nquit\n",
                        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Zadejte koncový bod oblouku nebo zvolte typ kamene [Celý - (VORN - FOLA II)/Poloviční"),
              std::string::npos) << run.out;
    EXPECT_NE(run.out.find("4006,2000\nZadejte vrchol nebo [oBlouk/Vložit prvek/kOnec] <kOnec>: "), std::string::npos)
        << run.out;
    // A quarter circle of radius 2000 about (2006, 2000) in chords of whole pieces by arc length, then a
    // straight run: the pieces meet in mitres, without overlap or a gap wider than the joint.
    Joints j = kerb_joints(folder, "150 1 3 1000 0,0 2006,0 a:4006,2000 2006,4000");
    EXPECT_GE(j.overlap, 0.0);
    EXPECT_LE(j.overlap, 50.0) << kerb(folder);
    EXPECT_GE(j.gap, 0.0);
    EXPECT_LE(j.gap, 1.0) << kerb(folder);
}

// A U-shaped run on either side (its corners mitred inside and outside, the middle run's one piece
// taking part in both), a turn after a whole piece laid "Dolů", and arcs turning both ways in chords mitred one against the next: no two
// pieces overlap and no gap between them is wider than the joint.
TEST(KerbJigScript, FolaPiecesMeetAtEveryCorner) {
    struct Pick {
        double x, y;
        bool arcEnd = false;
    };
    struct Case {
        const char* name;
        const char* side;
        int band;
        std::vector<Pick> picks;
    } cases[] = {
        {"U left", "", 1, {{0, 0}, {3000, 0}, {3000, 1003}, {0, 1003}}},
        {"U right", "Dolů\n", -1, {{0, 0}, {3000, 0}, {3000, 1003}, {0, 1003}}},
        // The corner's last piece is a whole piece turned half round by "Dolů".
        {"L right", "Dolů\n", -1, {{0, 0}, {2006, 0}, {2006, -1500}}},
        {"arc left", "", 1, {{0, 0}, {2006, 0}, {4006, 2000, true}, {4006, 3500}}},
        {"arc right", "", 1, {{0, 0}, {2006, 0}, {4006, -2000, true}, {4006, -3500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = "appload vornui.arx\nvfola\n" + kFolaII, args = "150 " + std::to_string(c.band) + " 3 1000";
        for (std::size_t i = 0; i < c.picks.size(); ++i) {
            const Pick& p = c.picks[i];
            script += (p.arcEnd ? "oBlouk\n" : "") + site(p.x, p.y) + "\n" + (i == 0 ? c.side : "");
            args += std::string(" ") + (p.arcEnd ? "a:" : "") + site(p.x, p.y);
        }
        std::string folder;
        auto run = run_host(script + "kOnec\nsaveas fola.dxf\nquit\n", "", &folder);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        Joints j = kerb_joints(folder, args);
        EXPECT_LE(j.overlap, 50.0) << kerb(folder);
        EXPECT_GE(j.overlap, 0.0);
        EXPECT_LE(j.gap, 1.0) << kerb(folder);
        EXPECT_GE(j.gap, 0.0);
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
    }
}

// Ring pieces: an outer piece curves to the left of the run, an inner one to the right, also one
// after the other; each carries its own id.
TEST(KerbJigScript, FolaRingPiecesCurveToTheirSide) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvfola\n" + kFolaII + "0,0\n1003,0\nVložit\nitem 1007 0\nok\n"
                        "Vložit\nitem 1007 1\nok\nkOnec\nsaveas fola.dxf\nquit\n",
                        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The outer R0,5 piece turns about (1003, 500), left of the run along +x, with its outer edge on the
    // run line; the inner one after it turns about a centre to the right of its way up.
    EXPECT_EQ(kerb(folder),
              "fola2 0.0,0.0 0 253 FO02-00101-25 1000.0x150.0\n"
              "fola2_r05_vnejsi 1003.0,500.0 224.507 253 FR05-00101-25 499.9x494.0\n"
              "fola2_r05_vnitrni 2002.9,482.8 44.5073 253 FR06-00101-25 649.9x641.4\n");
}

// A run of 1002 holds no whole piece and joint: its one cut piece is 1002 long, longer than a piece,
// as the run's arithmetic gives it. An arc ending on the tangent line has no centre: that run is laid
// straight on.
TEST(KerbJigScript, FolaShortRunAndAnArcWithoutCentre) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvfola\nok\n0,0\n1002,0\noBlouk\n3008,0\nkOnec\nsaveas fola.dxf\nquit\n", "",
                        &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(kerb(folder),
              "cut 0.0,0.0 0 251 FO01-00501-25 1002.0x150.0\n"
              "fola1 1002.0,0.0 0 251 FO01-00501-25 1000.0x150.0\n"
              "fola1 2005.0,0.0 0 251 FO01-00501-25 1000.0x150.0\n");
}

// The kerb dialog opens on the remembered type with that type's colours and finishes, keeps the
// colour when the type changes to one that has it, and remembers what OK found.
TEST(KerbJigScript, TheKerbDialogRefillsForTheRememberedType) {
    std::string folder;
    auto run = run_host("appload vornui.arx\nvfola\nshow\nselect 1001 VORN - FOLA II\nshow\nok\n\nquit\n", "", &folder,
                        vorn::test::HostSetup{.user_hive = "[Software\\Vorn\\vornhost\\Dialogs\\VornMenu:DlgFolaCurve]\n"
                                                           "\"Type\"=\"VORN - FOLA půlka\"\n\"Color\"=\"HNĚDÁ\"\n"
                                                           "\"Finish\"=\"VYMÝVANÝ\"\n"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string& out = run.out;
    std::size_t first = out.find("1001 combo \"Typ\": = \"VORN - FOLA půlka\"");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("1008 combo \"Barva\": = \"HNĚDÁ\"", first), std::string::npos) << out;
    EXPECT_NE(out.find("1009 combo \"Povrchová úprava\": = \"VYMÝVANÝ\"", first), std::string::npos) << out;
    std::size_t second = out.find("1001 combo \"Typ\": = \"VORN - FOLA II\"");
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_NE(out.find("1008 combo \"Barva\": = \"HNĚDÁ\"", second), std::string::npos) << out;
    std::string stored = read_file(folder + "/config/vorn/user.reg");
    for (const char* value : {"\"Type\"=\"VORN - FOLA II\"", "\"Color\"=\"HNĚDÁ\"", "\"Finish\"=\"VYMÝVANÝ\""})
        EXPECT_NE(stored.find(value), std::string::npos) << value << "\n" << stored;
}

// docs/kerb-jig.png: a FOLA II kerb dragged with "~x,y" moves: a straight run with its cut half piece,
// a mitred right angle, an arc in chords and an outer ring piece (docs/kerb-jig.scr).
TEST(KerbJigScript, KerbJigPictureIsDrawn) {
    std::string script = read_file(VORN_SOURCE_DIR "/docs/kerb-jig.scr");
    ASSERT_FALSE(script.empty());
    std::string folder;
    auto run = run_host(script, "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder + "/kerb-jig.png"));
    std::string listed = kerb(folder);
    EXPECT_NE(listed.find("cut 3009.0,0.0 0 253 FO03-00101-25 391.0x150.0\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("fola2_r1_vnejsi "), std::string::npos) << listed;
    // The straight pieces, the right angle and the half circle's chords meet without overlap or a gap
    // wider than the joint (the ring piece, drawn in arcs, is not part of that chain).
    Joints j = kerb_joints(folder, "150 1 3 1000 0,0 3400,0 3400,2509 a:7400,2509");
    EXPECT_GE(j.overlap, 0.0);
    EXPECT_LE(j.overlap, 50.0) << listed;
    EXPECT_GE(j.gap, 0.0);
    EXPECT_LE(j.gap, 1.0) << listed;
}

}  // namespace

// A drawing of another program whose current layer is locked: the kerb is laid there, but its corner
// cannot replace the pieces it laid, so it stays as laid (no mitred pieces beside the old ones) and
// the user is told once.
TEST(KerbJigScript, FolaOnALockedCurrentLayerKeepsItsCornerAsLaid) {
    std::string folder;
    auto made = run_host("quit\n", "", &folder);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::string drawing = folder + "/locked.dxf";
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf\nd = ezdxf.new()\nd.layers.add('ZAMCENA').lock()\n"
                      "d.header['\\$CLAYER'] = 'ZAMCENA'\nd.saveas('" + drawing + "')\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto run = run_host("appload vornui.arx\nopen " + drawing + "\nvfola\nok\n" + site(0, 0) + "\n~" + site(1000, 0) + "\n" +
                            site(2500, 0) + "\n~" + site(2500, 500) + "\n" + site(2500, 2000) + "\n~" + site(2000, 2000) +
                            "\n" + site(1000, 2000) + "\nkOnec\nsaveas fola.dxf\nquit\n",
                        "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string locked = "CHYBA: Vybraný prvek leží v zamčené hladině, nelze jej změnit.";
    std::size_t said = run.out.find(locked);
    EXPECT_NE(said, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(locked, said + 1), std::string::npos) << run.out;
    // Each run's pieces from its start, every 1003 along it, the last one cut to the run's end.
    EXPECT_EQ(pieces(folder, "fola.dxf"), "fola1 " + site(0, 0) + " 0 251 FO01-00501-25\n"
                                          "fola1 " + site(1003, 0) + " 0 251 FO01-00501-25\n"
                                          "cut " + site(2006, 0) + " 0 251 FO01-00501-25\n"
                                          "fola1 " + site(2500, 0) + " 90 251 FO01-00501-25\n"
                                          "cut " + site(2500, 1003) + " 90 251 FO01-00501-25\n"
                                          "fola1 " + site(2500, 2000) + " 180 251 FO01-00501-25\n"
                                          "cut " + site(1497, 2000) + " 180 251 FO01-00501-25\n");
}
