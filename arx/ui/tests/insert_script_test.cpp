// Script runs of vinsert in the host: a piece with its colour and "ID", its 3D model, a pattern
// placed as loose pieces on the current layer, and the ways out that add nothing; the saved
// drawings read back with ezdxf.
#include "placed_script.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn::test;

namespace {

const std::string kPiece = "tree 1006 VORN/Jednotlivé prvky VORN/Dlažba\nselect 1007 VORN - BOSKANI I\nok\n";
const std::string kPattern = "tree 1006 VORN/Vzorové skladby/Skladby dlažby\nselect 1007 BO-01 ŘÁDKOVÁ VAZBA\nok\n";

struct Case {
    const char* name;
    std::string answers;             // the dialogs' lines and the drag's answers after vinsert
    std::vector<std::string> lines;  // what check_placed.py lists (handles left out)
};

// The red piece is colour index 240, the natural one 253; the drawing's current layer is "dlazba".
const Case kCases[] = {
    {"piece, dragged and turned", kPiece + "select 1008 ČERVENÁ\nok\n~100,100\n500,500\n90\n",
     {"boskani1 ID=BO01-00401-04 ACI=240 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=400,500,500,700"}},
    {"3D model at the origin", kPiece + "click 1085\nok\n\n\n",
     {"boskani1-model ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=12 ZERO=0 BOX=0,0,200,100"}},
    {"pattern as loose pieces", kPattern + "5000,0\n\n",
     {"boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5000,0,5200,100",
      "boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5202,0,5402,100",
      "boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5404,0,5604,100",
      "boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5606,0,5806,100",
      "boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5101,102,5301,202",
      "boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5303,102,5503,202",
      "boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5505,102,5705,202",
      "boskani1 ID=BO01-00101-04 ACI=253 LAYER=dlazba XDATA=- DRAWN=1 ZERO=0 BOX=5707,102,5907,202"}},
    {"Esc in the drag of a piece", kPiece + "ok\n~100,100\n^C\n", {}},
    {"Esc in the drag of a pattern", kPattern + "^C\n", {}},
    {"Cancel in the catalogue", "cancel\n", {}},
    {"Cancel in the piece dialog", kPiece + "cancel\n", {}},
};

// The lines about block references without their handles.
std::vector<std::string> references(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const auto& l : lines_with(lines, "insert ")) found.push_back(l.substr(l.find(' ', 7) + 1));
    return found;
}

}  // namespace

TEST(InsertScript, EachElementIsPlacedAsItsKindWantsAndEscAddsNothing) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        auto run = run_host("appload vornui.arx\nlayer\nMake\ndlazba\n\nvinsert\n" + c.answers +
                                "saveas ins.dxf\nquit\n",
                            "", &folder.path);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_FALSE(has(run.out, "CHYBA")) << run.out;
        auto lines = placed(folder.path + "/ins.dxf");
        EXPECT_EQ(references(lines), c.lines) << joined(lines);
        EXPECT_EQ(lines_with(lines, "entity ").size(), 0u) << joined(lines);
    }
}

// The pattern's block definition stays in the drawing; the reference that was dragged does not.
TEST(InsertScript, APatternLeavesItsBlockDefinitionInTheDrawing) {
    RunFolder folder;
    auto run = run_host("appload vornui.arx\nvinsert\n" + kPattern + "\n\nsaveas ins.dxf\nquit\n", "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf; d = ezdxf.readfile('" + folder.path +
                      "/ins.dxf'); assert 'sk_bo01' in d.blocks; "
                      "assert not d.modelspace().query('INSERT[name==\\\"sk_bo01\\\"]')\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}
