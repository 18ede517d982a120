// Script runs of the hand-laid edging and kerb (vpuslek, vfola): the jigs driven by "~x,y" moves and
// picked vertices, the pieces of each run checked with ezdxf after save.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using vorn::test::run_host;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
// the other side.
TEST(KerbJigScript, PuslekRunsOfWholePieces) {
    struct Case {
        const char* side;
        const char* expect;
    } cases[] = {
        {"",
         "puslek 0.0,0.0 0 253 PU00-00101-20\npuslek 283.0,0.0 0 253 PU00-00101-20\n"
         "puslek 566.0,0.0 0 253 PU00-00101-20\npuslek 945.3,99.3 90 253 PU00-00101-20\n"},
        {"Nahoru\nDolů\n",
         "puslek 280.0,0.0 180 253 PU00-00101-20\npuslek 563.0,0.0 180 253 PU00-00101-20\n"
         "puslek 846.0,0.0 180 253 PU00-00101-20\npuslek 945.3,-379.3 90 253 PU00-00101-20\n"},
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

}  // namespace
