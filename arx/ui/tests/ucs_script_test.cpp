// The placing commands in a drawing (written by another program) whose user coordinate system is
// moved and turned: the same answers must place what they place in the world system, carried by
// that system (typed points and angles are the user's, in his coordinate system).
#include "placed_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace vorn::test;

namespace {

// Dialog answers for vinsert: the tree and select lines pick entries by control id, and ok closes
// the dialog; kPattern picks a pattern where kPiece picks a single piece.
const std::string kPiece = "tree 1006 VORN/Jednotlivé prvky VORN/Dlažba\nselect 1007 VORN - BOSKANI I\nok\n";
const std::string kPattern = "tree 1006 VORN/Vzorové skladby/Skladby dlažby\nselect 1007 BO-01 ŘÁDKOVÁ VAZBA\nok\n";

// A user coordinate system: its origin x,y and its rotation angle, passed as text to the drawing
// script.
struct System {
    const char* name;
    double x, y, angle;
};

// The third system lies near -7.4e8, -1.04e9, so placement is checked far from the origin as well
// as turned.
const System kSystems[] = {{"moved", 1000.0, 500.0, 0.0}, {"moved and turned", 1000.0, 500.0, 30.0},
                           {"far and turned", -7.4e8, -1.04e9, 45.0}};

struct Case {
    const char* name;
    std::string script;  // the command and its answers
    // An empty hive starts the run with no remembered dialog data.
    std::string hive{};  // the user's registry hive before the run (the dialogs' remembered data)
};

// The user's dialog data that makes the red piece BO01-00401-04 the fill dialog's remembered piece.
const char* const kRememberedPiece = "[Software\\Vorn\\vornhost\\Dialogs\\VornMenu:DlgFillParams]\n\"Piece\"=\"BO01-00401-04\"\n";

// Each script holds only the command and its answers; the test appends the load, saveas and quit.
const Case kCases[] = {
    {"vinsert of a piece at a point, turned", "vinsert\n" + kPiece + "ok\n2000,2000\n90\n"},
    {"vinsert of a piece, Enter then an angle", "vinsert\n" + kPiece + "ok\n\n90\n"},
    {"vinsert of a pattern", "vinsert\n" + kPattern + "2000,-300\n45\n"},
    {"vring at a point", "vring\nselect 1080 VORN - FOLA II R1 VNĚJŠÍ\nok\n2000,2000\n"},
    {"vring at Enter", "vring\nselect 1080 VORN - FOLA II R1 VNĚJŠÍ\nok\n\n"},
    {"vfill of a picked rectangle", "rectang\n1000,1000\n4000,3000\nvfill\n1000,2000\nok\n", kRememberedPiece},
    {"vcurve along a picked polyline", "pline\n0,0\n4062,0\nA\n4062,3000\nL\n0,3000\n\nvcurve\n2000,0\nok\n",
     "[Software\\Vorn\\vornhost\\Dialogs\\VornMenu:DlgCurve]\n\"Piece\"=\"OB00-00401-20\"\n"},
    {"vpuslek", "vpuslek\nok\n0,0\n~500,0\n1000,0\n~945.3,-5\n945.3,-10\nkOnec\n"},
    {"vfola", "vfola\nselect 1001 VORN - FOLA II\nselect 1008 PŘÍRODNÍ\nok\n0,0\n1403,0\n3006,0\n3006,2000\nkOnec\n"},
    {"vwallcreate and vcolumncreate", "vwallcreate\nok\n0,0\n6000,0\n6000,3000\n\n"
                                      "vcolumncreate\n\nclick 1064\n3000,0\nset 1002 3\nset 1072 500\nok\n"},
    {"vwallview", "vwallcreate\nok\n0,0\n1000,0\n\nvwallview\n500,0\n2000,-3000\n"},
};

// Runs ucs_compare.py with `args` and writes stdout and stderr to `out`, then returns that file's
// text; the script's exit status is ignored, so its verdict comes only from the text.
std::string python(const std::string& args, const std::string& out) {
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/ucs_compare.py' " + args + " > '" + out +
                      "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// std::to_string writes six decimals, so 1000.0 becomes "1000.000000" in the arguments.
std::string number(double v) { return std::to_string(v); }

}  // namespace

TEST(UcsScript, EachPlacingCommandPlacesInTheUserCoordinateSystem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The reference run: the same script in a new drawing in the world system, saved as
        // world.dxf and compared against each system below.
        RunFolder world;
        auto run = run_host("appload vornui.arx\n" + c.script + "saveas world.dxf\nquit\n", "", &world.path, c.hive);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        for (const System& s : kSystems) {
            SCOPED_TRACE(s.name);
            RunFolder drawn, user;
            // mkdtemp replaces the XXXXXX in place through the string's buffer, so `drawn.path`
            // names the newly created folder.
            drawn.path = std::filesystem::temp_directory_path().string() + "/vorn-ucs-XXXXXX";
            ASSERT_NE(mkdtemp(drawn.path.data()), nullptr);
            std::string where = number(s.x) + " " + number(s.y) + " " + number(s.angle);
            // The draw mode writes ucs.dxf with the user system set at `where`; its output file is
            // not checked.
            python("draw '" + drawn.path + "/ucs.dxf' " + where, drawn.path + "/draw.txt");
            // The same script and hive run in the drawing whose user system is moved, saved as
            // ucs.dxf in its own folder.
            auto moved = run_host("appload vornui.arx\nopen " + drawn.path + "/ucs.dxf\n" + c.script +
                                      "saveas ucs.dxf\nquit\n",
                                  "", &user.path, c.hive);
            ASSERT_EQ(moved.status, 0) << moved.out << moved.err;
            std::string result = python("'" + world.path + "/world.dxf' '" + user.path + "/ucs.dxf' " + where,
                                        user.path + "/compare.txt");
            // The report must have no "lacks" or "excess" line and no "placed 0" line, so
            // something must have been placed and matched.
            EXPECT_EQ(result.find("lacks"), std::string::npos) << result;
            EXPECT_EQ(result.find("excess"), std::string::npos) << result;
            EXPECT_EQ(result.find("placed 0\n"), std::string::npos) << result;
        }
    }
}
