// Script runs of vring in the host: the ring dialog's lists, every ring product placed as its
// pieces with "ID", colour and the current layer, a ring block the drawing already holds, and Esc;
// the saved drawings read back with ezdxf.
#include "placed_script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace vorn::test;

namespace {

// Pieces of the saved drawing by "block id colour layer": how many references.
std::map<std::string, int> ring_pieces(const std::string& drawing) {
    std::map<std::string, int> counts;
    for (const auto& l : lines_with(placed(drawing), "insert ")) {
        std::istringstream in(l);
        std::string word, handle, block, id, aci, layer;
        in >> word >> handle >> block >> id >> aci >> layer;
        ++counts[block + " " + id + " " + aci + " " + layer];
    }
    return counts;
}

const char* const kRings[] = {"VORN - FOLA II R0,5 VNĚJŠÍ", "VORN - FOLA II R0,5 VNITŘNÍ", "VORN - FOLA II R1 VNĚJŠÍ",
                              "VORN - FOLA II R1 VNITŘNÍ", "VORN - FOLA II R2 VNĚJŠÍ"};

}  // namespace

// First use opens on the first product; a colour change keeps the finish when the colour has it.
TEST(RingScript, TheDialogKeepsTheFinishWhenTheColourChanges) {
    RunFolder folder;
    auto run = run_host("appload vornui.arx\nvring\nexpect 1080 VORN - FOLA II R0,5 VNĚJŠÍ\nexpect 1008 ANTRACITOVÁ\n"
                        "expect 1009 STANDARD\nselect 1009 VYMÝVANÝ\nselect 1008 HNĚDÁ\nexpect 1009 VYMÝVANÝ\n"
                        "select 1080 VORN - FOLA II R1 VNĚJŠÍ\nexpect 1008 HNĚDÁ\nexpect 1009 VYMÝVANÝ\nshow\ncancel\nquit\n",
                        "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "1009 combo \"Povrchová úprava\": = \"VYMÝVANÝ\" of 2: STANDARD|VYMÝVANÝ")) << run.out;
}

// Each product, placed twice (the second time from the block already in the drawing), gives its
// 4, 8 or 16 pieces, each with the piece id of its colour and finish, that colour and the layer.
TEST(RingScript, EveryRingGivesItsPiecesMarkedAndColoured) {
    RunFolder folder;
    std::string script = "appload vornui.arx\nlayer\nMake\nobruby\n\n";
    for (int i = 0; i < 5; ++i)
        for (int again = 0; again < 2; ++again)
            script += std::string("vring\nselect 1080 ") + kRings[i] + "\nselect 1008 HNĚDÁ\nselect 1009 VYMÝVANÝ\nok\n" +
                      std::to_string(i * 5000) + "," + std::to_string(again * 5000) + "\n";
    auto run = run_host(script + "saveas ring.dxf\nquit\n", "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::map<std::string, int> want = {
        {"fola2_r05_vnejsi ID=FR05-00312-25 ACI=27 LAYER=obruby", 8},
        {"fola2_r05_vnitrni ID=FR06-00312-25 ACI=27 LAYER=obruby", 8},
        {"fola2_r1_vnejsi ID=FR10-00312-25 ACI=27 LAYER=obruby", 16},
        {"fola2_r1_vnitrni ID=FR11-00312-25 ACI=27 LAYER=obruby", 16},
        {"fola2_r2_vnejsi ID=FR20-00312-25 ACI=27 LAYER=obruby", 32},
    };
    EXPECT_EQ(ring_pieces(folder.path + "/ring.dxf"), want) << joined(placed(folder.path + "/ring.dxf"));
}

// A block "folaring3" already in the drawing is used as it is, without reading the ring's drawing.
TEST(RingScript, ARingBlockInTheDrawingIsReused) {
    RunFolder folder;
    auto run = run_host("appload vornui.arx\n" + place_piece("boskani1", "0,0", "X") +
                            "saveas folaring3.dxf\nnew\ninsert\nfolaring3\n-9000,0\n1\n0\nerase\n-9000,50\n\n"
                            "vring\nselect 1080 VORN - FOLA II R1 VNĚJŠÍ\nok\n0,0\nsaveas ring.dxf\nquit\n",
                        "", &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::map<std::string, int> want = {{"boskani1 ID=FR10-00501-25 ACI=251 LAYER=0", 1}};
    EXPECT_EQ(ring_pieces(folder.path + "/ring.dxf"), want) << joined(placed(folder.path + "/ring.dxf"));
}

// Esc in the drag or Cancel in the dialog places nothing, and the aborted transaction takes the
// ring block it brought in back out of the drawing.
TEST(RingScript, EscOrCancelPlacesNothing) {
    RunFolder folder;
    auto run = run_host("appload vornui.arx\nvring\nok\n~300,300\n^C\nvring\ncancel\nsaveas ring.dxf\nquit\n", "",
                        &folder.path);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(ring_pieces(folder.path + "/ring.dxf").empty()) << joined(placed(folder.path + "/ring.dxf"));
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf, sys; d = ezdxf.readfile('" + folder.path +
                      "/ring.dxf'); sys.exit('folaring1' in d.blocks)\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}
