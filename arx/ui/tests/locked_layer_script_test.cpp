// Script runs of every command that changes a picked entity, on a drawing far from the origin whose
// pieces, wall, column and spline lie on a layer ezdxf locked: each command says so and the saved
// drawing, read back with ezdxf, is what it was.
#include "placed_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using namespace vorn::test;

namespace {

const char* const kPiece = "BO01-00401-04";     // a red "VORN - BOSKANI I", 200 x 100, block boskani1
const char* const kOldPiece = "CEVO-060-PR";    // an id the staged map rewrites, block cevo
const char* const kLocked = "\nCHYBA: Vybraný prvek leží v zamčené hladině, nelze jej změnit.";

// Everything is drawn on the layer ZAMCENA, a kilometre and two from the origin: a square boundary
// 1000000,2000000 - 1001000,2001000 with a piece across its right edge and an old piece inside, a
// wall from 1000000,2005000 to 1003000,2005000 with a plain column at its start, and a straight
// spline 100 long at 1000000,2010000. A second wall on that layer, from 1000000,2020000 to
// 1003000,2020000, has a plain column at its start on layer 0. A third wall, on layer 0 from
// 1000000,2030000 to 1003000,2030000, has a plain column at its start on the locked layer.
// Made on layer 0 with its column on ZAMCENA; ends on layer 0.
const std::string kWallOnLayer0WithLockedColumn =
    "vwallcreate\nok\n1000000,2030000\n1003000,2030000\n\nlayer\nSet\nZAMCENA\n\n"
    "vcolumncreate\n\nclick 1064\n1000000,2030000\nok\nlayer\nSet\n0\n\n";

const std::string kDrawing =
    "appload vornui.arx\nlayer\nMake\nZAMCENA\n\nrectang\n1000000,2000000\n1001000,2001000\n" +
    place_piece("boskani1", "1000900,2000100", kPiece) + place_piece("cevo", "1000400,2000400", kOldPiece) +
    "vwallcreate\nok\n1000000,2005000\n1003000,2005000\n\nvcolumncreate\n\nclick 1064\n1000000,2005000\nok\n"
    "spline\n1000000,2010000\n1000100,2010000\n\n"
    "vwallcreate\nok\n1000000,2020000\n1003000,2020000\n\nlayer\nSet\n0\n\n"
    "vcolumncreate\n\nclick 1064\n1000000,2020000\nok\n" + kWallOnLayer0WithLockedColumn;

// What ezdxf reads of a saved drawing: every entity of the model space, and the walls and columns.
std::string contents(const std::string& drawing) {
    std::string out = drawing + ".txt";
    std::string cmd = "(/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/list_entities.py' '" + drawing +
                      "' && /usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/check_walls.py' '" + drawing + "') > '" +
                      out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A number as the listings write it: six decimals at most, no trailing zeros.
std::string num(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// The listing with its column's position moved by dx, dy (one column in the listing).
std::string column_moved(const std::string& listing, double dx, double dy) {
    std::smatch m;
    static const std::regex at(R"(COLUMN at=\(([-0-9.]+),([-0-9.]+)\))");
    if (!std::regex_search(listing, m, at)) return "no column in:\n" + listing;
    return m.prefix().str() + "COLUMN at=(" + num(std::stod(m[1]) + dx) + "," + num(std::stod(m[2]) + dy) + ")" +
           m.suffix().str();
}

// The listing with one text replaced by another.
std::string with(std::string listing, const std::string& from, const std::string& to) {
    auto at = listing.find(from);
    if (at == std::string::npos) return "no \"" + from + "\" in:\n" + listing;
    return listing.replace(at, from.size(), to);
}

struct Case {
    const char* name;
    std::string script;   // from the command to its end
    const char* said;     // what the command must say
    int status;           // the host's exit status (a refused host command sets 1)
};

}  // namespace

TEST(LockedLayerScript, EveryCommandThatChangesAPickedEntityRefusesOneOnALockedLayer) {
    RunFolder drawn;
    auto run = run_host(kDrawing + "saveas drawn.dxf\nquit\n", "", &drawn.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string locked = drawn.path + "/locked.dxf";
    std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/lock_layer.py' '" + drawn.path +
                      "/drawn.dxf' '" + locked + "' ZAMCENA";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string check = "appload " + stage_dir() + "/vorncheck.arx\n";
    const Case cases[] = {
        {"vtrim in one pass", "vtrim\n1000000,2000500\n\n", kLocked, 0},
        {"vtrim step by step", "vtrim\n1000000,2000500\nne\n1001100,2000150\n\n", kLocked, 0},
        {"vprops", "vprops\n1000950,2000100\n\n", "\nCHYBA: Nelze modifikovat vybraný blok.", 0},
        {"vwalledit", "vwalledit\n1002000,2005000\n", kLocked, 0},
        {"vcolumnedit", "vcolumnedit\n1000100,2005100\n", kLocked, 0},
        {"the column's grip", "grip\n1000100,2005100\n0\n1002500,2005300\n", "The object is on a locked layer.", 1},
        {"the spline's grip", "grip\n1000050,2010000\n0\n1000050,2010500\n", "The object is on a locked layer.", 1},
        {"erasing the spline", "erase\n1000050,2010000\n\n", "1 was on a locked layer.", 0},
        {"moving a piece and the spline", "move\n1000950,2000100\n1000050,2010000\n\n0,0\n500,500\n",
         "2 were on a locked layer.", 0},
        // The wall's layer is open, but its column could not follow it.
        {"moving a wall whose column is locked", "move\n1002000,2030000\n\n0,0\n0,500\n",
         "1 could not be moved (an object they are tied to lies on a locked layer)", 0},
        {"a grip of a wall whose column is locked", "grip\n1002000,2030000\n1\n1003000,2031000\n",
         "The object cannot be changed (an object it is tied to lies on a locked layer).", 1},
        // The column stands where its anchor on the locked wall says, so it stays.
        {"moving a locked wall with its open column", "move\n1002000,2020000\n1000100,2020100\n\n0,0\n0,500\n",
         "1 was on a locked layer.", 0},
        // The column's layer is not locked, but its going would have to change its wall.
        {"erasing a column whose wall alone is locked", "erase\n1000100,2020100\n\n",
         "1 could not be erased (an object they are tied to lies on a locked layer)", 0},
        {"vsplineconvert deleting the spline", "vsplineconvert\nclick 1049\n1000050,2010000\nset 1002 2\ncheck 1050 1\nok\n",
         kLocked, 0},
        {"vconvert", check + "vconvert\n", "\nCHYBA: Prvky v zamčené hladině nelze převést, ponechány beze změny: 1.", 0},
        {"Převést in vcheck", check + "vcheck\nclick 17005\nanswer ok\nclick 2\n",
         "Prvky v zamčené hladině nelze převést, ponechány beze změny: 1.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        auto edit = run_host("appload vornui.arx\nopen " + locked + "\nsaveas before.dxf\n" + c.script +
                                 "saveas after.dxf\nquit\n",
                             "", &folder.path);
        EXPECT_EQ(edit.status, c.status) << edit.out << edit.err;
        EXPECT_TRUE(has(edit.out, c.said)) << edit.out;
        // No dialog opens for a change the host would refuse.
        EXPECT_FALSE(has(edit.out, "[dialog 1053 ")) << edit.out;
        EXPECT_FALSE(has(edit.out, "[dialog 1049 ")) << edit.out;
        const std::string before = contents(folder.path + "/before.dxf");
        EXPECT_TRUE(has(before, "INSERT ")) << before;
        EXPECT_TRUE(has(before, "SPLINE ")) << before;
        EXPECT_TRUE(has(before, "COLUMN ")) << before;
        EXPECT_EQ(contents(folder.path + "/after.dxf"), before);
    }
}

// A move does what it can: the line on layer 0 moves, the circle on the locked layer and the wall whose
// column lies there stay, and the user is told of both. Unlocked by ezdxf, the wall moves and its
// column follows it again, by a move and by the wall's grip.
TEST(LockedLayerScript, AMoveDoesTheRestAndOnceUnlockedTheColumnFollowsItsWallAgain) {
    RunFolder drawn;
    auto run = run_host("appload vornui.arx\nlayer\nMake\nZAMCENA\n\ncircle\n1000500,2040000\n50\n"
                        "layer\nSet\n0\n\nline\n1000000,2040000\n1000100,2040000\n\n" +
                            kWallOnLayer0WithLockedColumn + "saveas drawn.dxf\nquit\n",
                        "", &drawn.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string script = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/lock_layer.py' '";
    ASSERT_EQ(std::system((script + drawn.path + "/drawn.dxf' '" + drawn.path + "/locked.dxf' ZAMCENA").c_str()), 0);

    auto moved = run_host("appload vornui.arx\nopen " + drawn.path + "/locked.dxf\nsaveas before.dxf\n"
                          "move\n1000050,2040000\n1000550,2040000\n1002000,2030000\n\n0,0\n0,500\n"
                          "saveas after.dxf\nquit\n",
                          "", &drawn.path);
    EXPECT_EQ(moved.status, 0) << moved.out << moved.err;
    EXPECT_TRUE(has(moved.out, "1 was on a locked layer.")) << moved.out;
    EXPECT_TRUE(has(moved.out, "1 could not be moved (an object they are tied to lies on a locked layer)")) << moved.out;
    const std::string before = contents(drawn.path + "/before.dxf");
    ASSERT_TRUE(has(before, "refs=1")) << before;
    EXPECT_EQ(contents(drawn.path + "/after.dxf"),
              with(before, "1000000,2040000 1000100,2040000", "1000000,2040500 1000100,2040500"));

    ASSERT_EQ(std::system((script + drawn.path + "/after.dxf' '" + drawn.path + "/open.dxf' ZAMCENA unlock").c_str()), 0);
    auto followed = run_host("appload vornui.arx\nopen " + drawn.path + "/open.dxf\nsaveas unlocked.dxf\n"
                             "move\n1002000,2030000\n\n0,0\n0,500\nsaveas moved.dxf\n"
                             "grip\n1002000,2030500\n0\n1000500,2030500\nsaveas gripped.dxf\nquit\n",
                             "", &drawn.path);
    EXPECT_EQ(followed.status, 0) << followed.out << followed.err;
    EXPECT_FALSE(has(followed.out, "locked layer")) << followed.out;
    const std::string unlocked = contents(drawn.path + "/unlocked.dxf");
    const std::string wallMoved = with(unlocked, "(1000000,2030000)(1003000,2030000)", "(1000000,2030500)(1003000,2030500)");
    EXPECT_EQ(contents(drawn.path + "/moved.dxf"), column_moved(wallMoved, 0, 500));
    // The grip slides the wall's start along the wall: the column at that start goes with it.
    EXPECT_EQ(contents(drawn.path + "/gripped.dxf"),
              column_moved(with(wallMoved, "(1000000,2030500)", "(1000500,2030500)"), 500, 500));
}
