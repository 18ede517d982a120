// Script runs of every command that changes a picked entity, on a drawing far from the origin whose
// pieces, wall, column and spline lie on a layer ezdxf locked: each command says so and the saved
// drawing, read back with ezdxf, is what it was.
#include "placed_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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
// 1003000,2020000, has a plain column at its start on layer 0.
const std::string kDrawing =
    "appload vornui.arx\nlayer\nMake\nZAMCENA\n\nrectang\n1000000,2000000\n1001000,2001000\n" +
    place_piece("boskani1", "1000900,2000100", kPiece) + place_piece("cevo", "1000400,2000400", kOldPiece) +
    "vwallcreate\nok\n1000000,2005000\n1003000,2005000\n\nvcolumncreate\n\nclick 1064\n1000000,2005000\nok\n"
    "spline\n1000000,2010000\n1000100,2010000\n\n"
    "vwallcreate\nok\n1000000,2020000\n1003000,2020000\n\nlayer\nSet\n0\n\n"
    "vcolumncreate\n\nclick 1064\n1000000,2020000\nok\n";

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
        {"the column's grip", "grip\n1000100,2005100\n0\n1002500,2005300\n", "The object cannot be opened.", 1},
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
