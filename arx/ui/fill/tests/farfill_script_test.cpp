// Fills and trims of one site boundary drawn by another program at the origin and where surveyed
// drawings lie (a national grid in millimetres), the fill turned by 0, 30 and 45 degrees: each
// result judged by shapely, and every place giving the pieces and edges of the origin's.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using vorn::test::run_host;

namespace {

const char* const kRememberedPiece = "[Software\\Vorn\\vornhost\\Dialogs\\VornMenu:DlgFillParams]\n\"Piece\"=\"BO01-00401-04\"\n";

std::string far_fill(const std::string& args, const std::string& out) {
    std::string cmd = "/usr/bin/python3 '" FAR_FILL_SCRIPT "' " + args + " > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", v);
    return text;
}

struct Judged {
    long pieces = -1, cut = -1;
    double length = 0.0;
    std::string faults;  // the judge's lines after the first
};

Judged judged(const std::string& text) {
    Judged j;
    std::istringstream in(text);
    std::string line;
    if (std::getline(in, line)) std::sscanf(line.c_str(), "pieces %ld cut %ld length %lf", &j.pieces, &j.cut, &j.length);
    for (; std::getline(in, line);) j.faults += line + "\n";
    return j;
}

struct Place {
    const char* name;
    double x, y;
};

const Place kPlaces[] = {
    {"origin", 0.0, 0.0}, {"1e6", 1e6, 1e6}, {"1e7", 1e7, 1e7}, {"national grid", -7.4e8, -1.04e9}};

struct Shape {
    const char* name;
    double pickX, pickY;  // a point of the boundary, relative to its origin
    bool trimmed;         // a circle inside it cuts the fill afterwards
};

const Shape kShapes[] = {{"patio", 0.0, 3000.0, true}, {"circle", 6000.0, 3000.0, false}};

// The point of the trimming circle (centre 4500,3000, radius 1500) at 37 degrees: no piece edge
// passes there.
const double kTrimPickX = 4500.0 + 1500.0 * std::cos(37.0 * M_PI / 180.0);
const double kTrimPickY = 3000.0 + 1500.0 * std::sin(37.0 * M_PI / 180.0);

// One shape turned by one angle a test, so that the runs, which the judge makes long, go side by side;
// each test goes through every place, the origin first, whose pieces the others must give.
struct Turned {
    Shape shape;
    double angle;
};

std::vector<Turned> turned_shapes() {
    std::vector<Turned> all;
    for (const Shape& shape : kShapes)
        for (double angle : {0.0, 30.0, 45.0}) all.push_back({shape, angle});
    return all;
}

void PrintTo(const Turned& t, std::ostream* os) { *os << t.shape.name << " turned by " << t.angle; }

class FarFillScript : public ::testing::TestWithParam<Turned> {};

TEST_P(FarFillScript, FillsAndTrimsGiveTheSamePiecesWhereverTheDrawingLies) {
    const Shape& shape = GetParam().shape;
    const double angle = GetParam().angle;
    Judged fillAtOrigin, trimAtOrigin;
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(std::string(shape.name) + " turned by " + number(angle) + " at " + place.name);
        std::string folder = std::filesystem::temp_directory_path().string() + "/vorn-far-fill-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        const std::string where = std::string(" ") + shape.name + " " + number(place.x) + " " + number(place.y);
        far_fill("draw" + where + " '" + folder + "/boundary.dxf'" + (shape.trimmed ? " trim" : ""),
                 folder + "/draw.txt");
        std::string script = "appload vornui.arx\nopen " + folder + "/boundary.dxf\nvfill\n" +
                             number(place.x + shape.pickX) + "," + number(place.y + shape.pickY) +
                             "\nset 2024 " + number(angle) + "\nok\nsaveas fill.dxf\n";
        if (shape.trimmed)
            script += "vtrim\n" + number(place.x + kTrimPickX) + "," + number(place.y + kTrimPickY) +
                      "\n\nsaveas trim.dxf\n";
        std::string runFolder;
        auto run = run_host(script + "quit\n", "", &runFolder, kRememberedPiece);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("CHYBA"), std::string::npos) << run.out;
        ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;

        Judged fill = judged(far_fill("check" + where + " " + number(angle) + " '" + runFolder + "/fill.dxf'",
                                      runFolder + "/fill.txt"));
        EXPECT_EQ(fill.faults, "") << "fill";
        EXPECT_GT(fill.cut, 10);
        if (place.x == 0.0) fillAtOrigin = fill;
        EXPECT_EQ(fill.pieces, fillAtOrigin.pieces);
        EXPECT_EQ(fill.cut, fillAtOrigin.cut);
        EXPECT_NEAR(fill.length, fillAtOrigin.length, 1e-6 * fillAtOrigin.length);
        if (shape.trimmed) {
            ASSERT_NE(run.out.find("Saved trim.dxf."), std::string::npos) << run.out;
            Judged trim = judged(far_fill("check" + where + " " + number(angle) + " '" + runFolder +
                                              "/trim.dxf' trim",
                                          runFolder + "/trim.txt"));
            EXPECT_EQ(trim.faults, "") << "trim";
            if (place.x == 0.0) trimAtOrigin = trim;
            EXPECT_EQ(trim.pieces, trimAtOrigin.pieces);
            EXPECT_NEAR(trim.length, trimAtOrigin.length, 1e-6 * trimAtOrigin.length);
        }
        if (!::testing::Test::HasFailure()) {
            std::filesystem::remove_all(folder);
            std::filesystem::remove_all(runFolder);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachShapeAndTurn, FarFillScript, ::testing::ValuesIn(turned_shapes()),
                         [](const ::testing::TestParamInfo<Turned>& info) {
                             return std::string(info.param.shape.name) + "_turned_" +
                                    std::to_string(static_cast<int>(info.param.angle));
                         });

}  // namespace

// A boundary about the size of one piece, filled at the origin and in a national grid: one that lies
// under a single piece though it is wider than the piece's longer side (a strip along the piece's
// diagonal) gets that one piece, and a piece that only touches a boundary from outside along its edge
// is no piece of it. Both are judged by shapely against every cell of the grid.
TEST(FarFillScript, ABoundaryAboutTheSizeOfAPieceGetsThePiecesThatShareItsArea) {
    struct Small {
        const char* shape;
        double angle;
        long pieces;  // all of them cut
    };
    const Small kSmall[] = {{"sliver", 360.0 - std::atan2(100.0, 200.0) * 180.0 / M_PI, 1}, {"edge", 0.0, 1}};
    for (const Small& small : kSmall) {
        for (const Place& place : {kPlaces[0], kPlaces[3]}) {
            SCOPED_TRACE(std::string(small.shape) + " at " + place.name);
            std::string folder = std::filesystem::temp_directory_path().string() + "/vorn-small-fill-XXXXXX";
            ASSERT_NE(mkdtemp(folder.data()), nullptr);
            const std::string where = std::string(" ") + small.shape + " " + number(place.x) + " " + number(place.y);
            double pickX = 0, pickY = 0;
            const std::string drawn = far_fill("draw" + where + " '" + folder + "/boundary.dxf'", folder + "/draw.txt");
            ASSERT_EQ(std::sscanf(drawn.c_str(), "pick %lf %lf", &pickX, &pickY), 2) << drawn;
            std::string runFolder;
            auto run = run_host("appload vornui.arx\nopen " + folder + "/boundary.dxf\nvfill\n" + number(pickX) + "," +
                                    number(pickY) + "\nset 2024 " + number(small.angle) + "\nok\nsaveas fill.dxf\nquit\n",
                                "", &runFolder, kRememberedPiece);
            ASSERT_EQ(run.status, 0) << run.out << run.err;
            ASSERT_NE(run.out.find("Saved fill.dxf."), std::string::npos) << run.out;
            Judged fill = judged(far_fill("check" + where + " " + number(small.angle) + " '" + runFolder + "/fill.dxf'",
                                          runFolder + "/fill.txt"));
            EXPECT_EQ(fill.faults, "");
            EXPECT_EQ(fill.pieces, small.pieces);
            EXPECT_EQ(fill.cut, small.pieces);
            if (!::testing::Test::HasFailure()) {
                std::filesystem::remove_all(folder);
                std::filesystem::remove_all(runFolder);
            }
        }
    }
}
