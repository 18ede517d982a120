// Script runs of vwallview in the host: the placement prompt, an empty and a runaway wall, and the
// saved elevations listed with ezdxf (check_elevation.py) against the pieces counted from the
// walls' and columns' own numbers; the plot of an elevation with columns.
#include "core_test_support.h"

#include "host_runner.h"
#include "test_text.h"

#include <arx/ed/color.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace coretest;

namespace {

using vorn::test::has;

// The listing gives six decimals; a few of them summed stay within this.
constexpr double kTol = 1e-4;

// The colour and finish digits of a catalogue id ("ZD02-00201-06": "00201"), or empty.
std::string code_of(const wchar_t* id) {
    std::string out;
    for (; id && *id; ++id) out.push_back(static_cast<char>(*id));  // the ids are ASCII
    return out.size() > 10 ? out.substr(5, 5) : std::string();
}

std::string handle_of(AcDbObjectId id) {
    ACHAR buf[20];
    id.handle().getIntoAsciiBuffer(buf);
    std::string out;
    for (const ACHAR* p = buf; *p; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

// One line of check_elevation.py.
struct Piece {
    double x = 0, y = 0, w = 0, h = 0;
    int aci = 0;
    std::string id, label, name;
    bool slab() const { return has(name, "ZÁKRYTOVÁ DESKA"); }
};

struct Listing {
    std::string text;
    int audit = -1;
    std::vector<Piece> pieces;
    std::vector<std::string> bad;
};

Listing list_elevation(const std::string& drawing) {
    const std::string out = drawing + ".txt";
    const std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/wallview/tests/check_elevation.py' '" + drawing +
                            "' '" VORN_SOURCE_DIR "/data/zareva.xml' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    Listing l;
    l.text = slurp(out);
    std::istringstream in(l.text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "AUDIT") {
            words >> l.audit;
        } else if (kind == "PIECE") {
            Piece p;
            std::string rest;
            words >> p.x >> p.y >> p.w >> p.h >> p.aci;
            std::getline(words >> std::ws, rest);
            const std::size_t a = rest.find('|'), b = rest.find('|', a + 1);
            p.id = rest.substr(0, a);
            p.label = rest.substr(a + 1, b - a - 1);
            p.name = rest.substr(b + 1);
            l.pieces.push_back(p);
        } else if (kind == "BAD") {
            l.bad.push_back(line);
        }
    }
    return l;
}

// The walls and columns of a test drawing, as the dialogs store them.
struct ColumnSpec {
    int vertex;
    double distance;
    bool corner;
    double length, width, height;
    const wchar_t* slab;
    const wchar_t* shape = L"VORN - FENDRA";
};

struct WallSpec {
    std::vector<AcGePoint2d> points;
    double width, height;
    const wchar_t* shape;
    const wchar_t* slab;
    VornProps props;
    std::vector<ColumnSpec> columns;
};

constexpr VornProps kAnthraciteStandard{5, 1}, kBrownKenod{3, 2}, kRedStandard{4, 1}, kBrownStandard{3, 1};

struct Saved {
    std::string dir, wall;
};

// The wall saved in a folder of its own; its columns are brown, kenod, FENDRA unless they say.
Saved save_wall(const WallSpec& spec) {
    Saved s;
    s.dir = temp_dir();
    WorkingDrawing d;
    AcDbObjectId wallId;
    {
        auto* wall = new AcVornWall;
        AcVornWallStyleMgr* mgr = AcVornWallStyleMgr::find();
        wall->setStyle(mgr ? mgr->getStyleId(L"Default") : AcDbObjectId());
        wall->setWidth(spec.width);
        wall->setVornProps(spec.props);
        wall->setSlabID(spec.slab);
        wall->setShape(spec.shape);
        int i = 0;
        for (const AcGePoint2d& p : spec.points) {
            AcVornWall::vertexData data;
            data.height = spec.height;
            wall->addVertexAt(i++, AcGePoint3d(p.x, p.y, 0), data);
        }
        wallId = append(d.db(), wall);
    }
    for (const ColumnSpec& c : spec.columns) {
        AcDbObjectId id = make_column(d.db(), wallId, c.vertex, c.distance, c.corner, c.length, c.width);
        Open<AcVornColumn> column(id, AcDb::kForWrite);
        column->setShape(c.shape);
        column->setHeight(c.height);
        column->setVornProps(kBrownKenod);
        column->setSlabID(c.slab);
        // Placed again from its anchor now that the wall is closed: make_column places it while the
        // wall is still open for write, which leaves a column of a second drawing at the origin.
        Open<AcVornAnchorColumnToWall> anchor(column->getAnchor());
        EXPECT_EQ(column->updateFromAnchor(anchor.p), Acad::eOk);
    }
    s.wall = handle_of(wallId);
    EXPECT_EQ(d.db()->saveAs(wide(s.dir + "/wall.dxf").c_str()), Acad::eOk);
    return s;
}

const std::string kLoad = "appload vornui.arx\n";

// vwallview run on the saved wall with that answer to the placement prompt, the result saved.
vorn::test::HostRun view_wall(const Saved& s, const std::string& answer, const std::string& extra = "") {
    return vorn::test::run_host(kLoad + "open " + s.dir + "/wall.dxf\nvwallview\n#" + s.wall + "\n" + answer + "\n" +
                                extra + "saveas " + s.dir + "/view.dxf\nquit\n");
}

// The segment views of a listing, from the top one down: the pieces of each, split where the
// listing leaves the gap of 100 the views are stacked with (a column without courses leaves a gap
// of its own height under its slabs).
std::vector<std::vector<Piece>> views_of(std::vector<Piece> pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.y + a.h > b.y + b.h; });
    std::vector<std::vector<Piece>> views;
    double bottom = 0;
    for (const Piece& p : pieces) {
        if (views.empty() || std::fabs(bottom - (p.y + p.h) - 100) < kTol) views.emplace_back();
        if (views.back().empty() || p.y < bottom) bottom = p.y;
        views.back().push_back(p);
    }
    return views;
}

// The pieces a FENDRA-bonded course of the line lays over Ls: the even courses start with a whole
// piece, the odd ones with a half; the last piece is cut to what is left.
int course_pieces(double ls, double piece, bool odd) {
    if (!odd) return std::max(1, static_cast<int>(std::ceil(ls / piece - 1e-9)));
    return 1 + std::max(1, static_cast<int>(std::ceil((ls - piece / 2) / piece - 1e-9)));
}

struct ColumnExpect {
    double offset, size;  // where it stands in the view and how much of it the view shows
    int even, odd;        // pieces of an even (first) and an odd course
    double evenWidth, oddWidth;
    double slabStart;  // x of its first slab, from its offset
    std::vector<double> slabs;
};

struct ViewExpect {
    double length;  // the segment's length to its outline corners
    std::vector<ColumnExpect> columns;
};

struct Line {
    double course, piece;
};

// The view of each segment by the outline rule: a segment reaches as far as the wall's outline
// corner at each inner vertex, half the width times the tangent of half the turn there (nothing
// where the wall runs straight on, nothing at its free ends).
std::vector<ViewExpect> outline_views(const std::vector<AcGePoint2d>& p, double width) {
    auto overhang = [&](int a, int b, int c) {
        const double turn = std::fabs(std::remainder(std::atan2(p[c].y - p[b].y, p[c].x - p[b].x) -
                                                         std::atan2(p[b].y - p[a].y, p[b].x - p[a].x),
                                                     2 * M_PI));
        return width / 2 * std::tan(turn / 2);
    };
    std::vector<ViewExpect> views;
    const int n = static_cast<int>(p.size());
    for (int i = 0; i + 1 < n; ++i) {
        double length = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
        if (i > 0) length += overhang(i - 1, i, i + 1);
        if (i + 2 < n) length += overhang(i, i + 1, i + 2);
        views.push_back({length, {}});
    }
    return views;
}

struct ElevationCase {
    const char* name;
    WallSpec wall;
    Line line;
    double columnHeight, slabLength;
    int wallAci, columnAci, slabAci;
    const char* wallCode;  // colour and finish digits of the wall pieces' ids; "" for no id
    std::vector<ViewExpect> views;
};

// The columns' pieces are brown and kenod.
const char* const kColumnCode = "00302";

// Checks one segment view against the wall's numbers: courses × pieces per course over the whole
// length, each column's courses by its bond and its slabs on top, and the wall's slab runs between
// the columns, counted by the slab length; nothing else in the view.
void check_view(const std::vector<Piece>& view, const ViewExpect& want, const ElevationCase& c) {
    const WallSpec& wall = c.wall;
    const Line line = c.line;
    const double columnHeight = c.columnHeight, slabLength = c.slabLength;
    auto coloured = [](const Piece& p, int aci, const std::string& code) {
        EXPECT_EQ(p.aci, aci) << p.name << " at " << p.x << "," << p.y;
        if (code.empty())
            EXPECT_EQ(p.id, "-") << p.name;
        else
            EXPECT_EQ(p.id.substr(4, 6), "-" + code) << p.name;
    };
    double y0 = view.front().y;
    for (const Piece& p : view) y0 = std::min(y0, p.y);
    auto at = [&](const Piece& p) { return p.y - y0; };
    size_t accounted = 0;
    const int courses = static_cast<int>(std::ceil(wall.height / line.course - 1e-9));
    for (int k = 0; k < courses; ++k) {
        SCOPED_TRACE("course " + std::to_string(k));
        std::vector<Piece> row;
        for (const Piece& p : view)
            if (std::fabs(at(p) - k * line.course) < kTol && at(p) < wall.height - kTol) row.push_back(p);
        std::sort(row.begin(), row.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
        EXPECT_EQ(static_cast<int>(row.size()), course_pieces(want.length, line.piece, k % 2 == 1));
        double x = 0;
        for (const Piece& p : row) {
            EXPECT_NEAR(p.x, x, kTol) << p.name;
            EXPECT_NEAR(p.h, line.course, kTol);
            coloured(p, c.wallAci, c.wallCode);
            x += p.w;
        }
        EXPECT_NEAR(x, want.length, kTol);
        accounted += row.size();
    }
    std::vector<std::pair<double, double>> taken;
    const std::string slabCode = wall.columns.empty() ? "" : code_of(wall.columns.front().slab);
    for (const ColumnExpect& column : want.columns) {
        SCOPED_TRACE("column at " + std::to_string(column.offset));
        taken.push_back({column.offset, column.offset + column.size});
        // Whole courses only: the column's height over the course height, cut to a whole number.
        const int n = static_cast<int>(columnHeight / 200);
        for (int k = 0; k < n; ++k) {
            int count = 0;
            double width = 0;
            for (const Piece& p : view)
                if (!p.slab() && std::fabs(at(p) - (wall.height + 200 * k)) < kTol && p.x >= column.offset - kTol &&
                    p.x + p.w <= column.offset + column.size + kTol) {
                    ++count, width += p.w;
                    coloured(p, c.columnAci, kColumnCode);
                }
            EXPECT_EQ(count, k % 2 ? column.odd : column.even) << "course " << k;
            EXPECT_NEAR(width, k % 2 ? column.oddWidth : column.evenWidth, kTol) << "course " << k;
            accounted += count;
        }
        std::vector<Piece> slabs;
        for (const Piece& p : view)
            if (p.slab() && std::fabs(at(p) - (wall.height + columnHeight)) < kTol && p.x >= column.offset - 51 &&
                p.x < column.offset + column.size + 51)
                slabs.push_back(p);
        std::sort(slabs.begin(), slabs.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
        ASSERT_EQ(slabs.size(), column.slabs.size());
        double x = column.offset + column.slabStart;
        for (size_t i = 0; i < slabs.size(); ++i) {
            EXPECT_NEAR(slabs[i].x, x, kTol);
            EXPECT_NEAR(slabs[i].w, column.slabs[i], kTol);
            coloured(slabs[i], c.slabAci, slabCode);
            x += slabs[i].w;
        }
        accounted += slabs.size();
    }
    // The wall's slabs: one run over each stretch of the top the columns leave free.
    std::sort(taken.begin(), taken.end());
    std::vector<std::pair<double, double>> runs;
    double from = 0;
    for (auto [start, end] : taken) {
        if (start > from) runs.push_back({from, start});
        from = std::max(from, end);
    }
    if (slabLength > 0 && want.length > from) runs.push_back({from, want.length});
    for (auto [start, end] : slabLength > 0 ? runs : decltype(runs)()) {
        SCOPED_TRACE("slab run from " + std::to_string(start));
        int count = 0;
        double x = start;
        std::vector<Piece> run;
        for (const Piece& p : view)
            if (p.slab() && std::fabs(at(p) - wall.height) < kTol && p.x >= start - kTol && p.x < end - kTol)
                run.push_back(p);
        std::sort(run.begin(), run.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
        for (const Piece& p : run) {
            EXPECT_NEAR(p.x, x, kTol);
            // Whole slabs, the last one cut to what is left.
            EXPECT_NEAR(p.w, std::min(slabLength, end - x), kTol);
            coloured(p, c.slabAci, code_of(wall.slab));
            x += p.w, ++count;
        }
        EXPECT_NEAR(x, end, kTol);
        EXPECT_EQ(count, static_cast<int>(std::ceil((end - start) / slabLength - 1e-9)));
        accounted += count;
    }
    EXPECT_EQ(accounted, view.size()) << "pieces the wall's numbers do not explain";
}

class WallViewScript : public CoreTest {};

TEST_F(WallViewScript, TheDefaultWallLaysItsThreeCoursesEachPieceInItsOwnBlockWithItsIdAndLabel) {
    std::string folder;
    auto run = vorn::test::run_host(kLoad + "vwallcreate\nok\n0,0\n1000,0\n\nvwallview\n500,0\n\nsaveas view.dxf\nquit\n", "",
                                    &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Vyberte plot: ")) << run.out;
    Listing l = list_elevation(folder + "/view.dxf");
    EXPECT_EQ(l.audit, 0) << l.text;
    EXPECT_TRUE(l.bad.empty()) << l.text;
    // The wall dialog's defaults: FENDRA 1000 long and 600 high, anthracite (ACI 251), standard.
    const char* expected =
        "PIECE 0 -700 400 200 251 FE06-00501-20|FE VI|VORN - FENDRA VI\n"
        "PIECE 400 -700 400 200 251 FE02-00501-20|FE II|VORN - FENDRA II\n"
        "PIECE 800 -700 200 200 251 FE03-00501-20|FE III|VORN - FENDRA III\n"
        "PIECE 0 -500 200 200 251 FE03-00501-20|FE III|VORN - FENDRA III\n"
        "PIECE 200 -500 400 200 251 FE02-00501-20|FE II|VORN - FENDRA II\n"
        "PIECE 600 -500 400 200 251 FE06-00501-20|FE VI|VORN - FENDRA VI\n"
        "PIECE 0 -300 400 200 251 FE06-00501-20|FE VI|VORN - FENDRA VI\n"
        "PIECE 400 -300 400 200 251 FE02-00501-20|FE II|VORN - FENDRA II\n"
        "PIECE 800 -300 200 200 251 FE03-00501-20|FE III|VORN - FENDRA III\n";
    EXPECT_EQ(l.text, std::string("AUDIT 0\n") + expected) << run.out;
    std::filesystem::remove_all(folder);
}

TEST_F(WallViewScript, ThePlacementPromptTakesEnterAPointTheKeywordAndEscAndOneUndoTakesAllBack) {
    const Saved s = save_wall({{{0, 0}, {1000, 0}}, 200, 600, L"VORN - FENDRA", L"", kAnthraciteStandard, {}});
    struct Case {
        const char* answer;
        double x, y;        // the lower left corner of the placed view; NAN: nothing placed
        const char* after;  // what the script does next
    } cases[] = {
        {"", 0, -700, ""},
        {"Výchozí", 0, -700, ""},
        {"_Default", 0, -700, ""},
        {"5000,3000", 5000, 3000, ""},
        {"-250.5,40", -250.5, 40, ""},
        {"~800,-2000\n~3000,100\n5000,3000", 5000, 3000, ""},  // dragged about before the pick
        {"^C", NAN, NAN, ""},
        {"", NAN, NAN, "undo\n\n"},  // one undo takes the whole elevation back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + c.after);
        std::remove((s.dir + "/view.dxf").c_str());
        auto run = view_wall(s, c.answer, c.after);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "Zadejte umístění nebo <Výchozí>: ")) << run.out;
        Listing l = list_elevation(s.dir + "/view.dxf");
        EXPECT_EQ(l.audit, 0) << l.text;
        EXPECT_TRUE(l.bad.empty()) << l.text;
        if (std::isnan(c.x)) {
            EXPECT_TRUE(l.pieces.empty()) << l.text;
            // The piece blocks made before the question are taken back with the command.
            const std::string saved = slurp(s.dir + "/view.dxf");
            EXPECT_FALSE(has(saved, "VORN - FENDRA II")) << "a piece block is left";
            EXPECT_TRUE(has(saved, "ACVORNWALL")) << "the wall is gone";
            continue;
        }
        ASSERT_EQ(l.pieces.size(), 9u) << l.text;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const Piece& p : l.pieces) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x + p.w), y1 = std::max(y1, p.y + p.h);
        }
        EXPECT_NEAR(x0, c.x, kTol);
        EXPECT_NEAR(y0, c.y, kTol);
        EXPECT_NEAR(x1 - x0, 1000, kTol);
        EXPECT_NEAR(y1 - y0, 600, kTol);
    }
    std::filesystem::remove_all(s.dir);
}

TEST_F(WallViewScript, PickingNoWallEndsTheCommandQuietly) {
    const Saved s = save_wall({{{0, 0}, {1000, 0}}, 200, 600, L"VORN - FENDRA", L"", kAnthraciteStandard, {}});
    const char* picks[] = {"line\n0,500\n800,900\n\nvwallview\nlast\n", "vwallview\n5000,5000\n",
                           "vwallview\n\n", "vwallview\n^C\n"};
    for (const char* pick : picks) {
        SCOPED_TRACE(pick);
        std::remove((s.dir + "/view.dxf").c_str());
        auto run = vorn::test::run_host(kLoad + "open " + s.dir + "/wall.dxf\n" + pick + "saveas " + s.dir +
                                        "/view.dxf\nquit\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "Vyberte plot: ")) << run.out;
        EXPECT_FALSE(has(run.out, "Zadejte umístění")) << run.out;
        EXPECT_FALSE(has(run.out, "Plot nemá")) << run.out;
        Listing l = list_elevation(s.dir + "/view.dxf");
        EXPECT_EQ(l.audit, 0) << l.text;
        EXPECT_TRUE(l.pieces.empty()) << l.text;
    }
    std::filesystem::remove_all(s.dir);
}

TEST_F(WallViewScript, AWallWithoutSegmentsOrOfARunawayHeightPlacesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        WallSpec wall;
        const char* message;
    } cases[] = {
        {"one vertex", {{{0, 0}}, 200, 600, L"VORN - FENDRA", L"", kAnthraciteStandard, {}},
         "Plot nemá žádný úsek, pohled je prázdný."},
        {"height 1e9", {{{0, 0}, {1000, 0}}, 200, 1e9, L"VORN - FENDRA", L"", kAnthraciteStandard, {}},
         "Pohled na plot by měl více než 300000 dílů, tolik jich jeden pohled nepojme."},
        {"length 1e9", {{{0, 0}, {1e9, 0}}, 200, 600, L"VORN - FENDRA", L"", kAnthraciteStandard, {}},
         "Pohled na plot by měl více než 300000 dílů, tolik jich jeden pohled nepojme."},
        {"a column 1e9 high",
         {{{0, 0}, {3000, 0}}, 200, 600, L"VORN - FENDRA", L"", kAnthraciteStandard, {{0, 1000, false, 400, 400, 1e9, L""}}},
         "Pohled na plot by měl více než 300000 dílů, tolik jich jeden pohled nepojme."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Saved s = save_wall(c.wall);
        auto run = view_wall(s, "", "");
        EXPECT_TRUE(has(run.out, c.message)) << run.out;
        EXPECT_FALSE(has(run.out, "Zadejte umístění")) << run.out;
        Listing l = list_elevation(s.dir + "/view.dxf");
        EXPECT_EQ(l.audit, 0) << l.text;
        EXPECT_TRUE(l.pieces.empty()) << l.text;
        std::filesystem::remove_all(s.dir);
    }
}


const std::vector<ElevationCase>& elevation_cases() {
    static const std::vector<ElevationCase> cases = {
        {"FENDRA 1000 x 650: four courses",
         {{{0, 0}, {1000, 0}}, 200, 650, L"VORN - FENDRA", L"", kAnthraciteStandard, {}},
         {200, 400}, 0, 0, 251, 0, 0, "00501", {{1000, {}}}},
        {"a right-angled corner of a wall 300 wide: both views 150 longer",
         {{{0, 0}, {2000, 0}, {2000, 1000}}, 300, 200, L"VORN - FENDRA", L"", kAnthraciteStandard, {}},
         {200, 400}, 0, 0, 251, 0, 0, "00501", {{2150, {}}, {1150, {}}}},
        {"SKERO 2000 x 600: ten courses of 65",
         {{{0, 0}, {2000, 0}}, 200, 600, L"VORN - SKERO", L"", kBrownStandard, {}},
         {65, 290}, 0, 0, 27, 0, 0, "00301", {{2000, {}}}},
        {"DIMU 3000 x 1000 with slab I and no column",
         {{{0, 0}, {3000, 0}}, 200, 1000, L"VORN - DIMU", L"ZD01-00501-06", kAnthraciteStandard, {}},
         {250, 500}, 0, 500, 251, 0, 251, "00501", {{3000, {}}}},
        {"a colour the catalogue has no FENDRA in: no ids, no labels",
         {{{0, 0}, {1200, 0}}, 200, 400, L"VORN - FENDRA", L"", kRedStandard, {}},
         {200, 400}, 0, 0, 240, 0, 0, "", {{1200, {}}}},
        // Columns 400 and 600 with the long slab I: the wall's slabs stop at them.
        {"slab runs stop at columns 400 and 600",
         {{{0, 0}, {3000, 0}},
          200,
          600,
          L"VORN - FENDRA",
          L"ZD01-00501-06",
          kAnthraciteStandard,
          {{0, 1000, false, 400, 400, 1000, L"ZD01-00501-06"}, {0, 2000, false, 600, 400, 1000, L"ZD01-00501-06"}}},
         {200, 400},
         1000,
         500,
         251,
         27,
         251,
         "00501",
         {{3000, {{1000, 400, 1, 1, 400, 400, -50, {500}}, {2000, 600, 2, 2, 600, 600, -50, {350, 350}}}}}},
        // A column of no line (as every column of an older drawing reads back) and one of a line the
        // catalogue does not know: no courses, their slabs and the gaps in the wall's slabs stay.
        {"columns of no line and of an unknown line",
         {{{0, 0}, {3000, 0}},
          200,
          600,
          L"VORN - FENDRA",
          L"ZD01-00501-06",
          kAnthraciteStandard,
          {{0, 1000, false, 400, 400, 1000, L"ZD01-00501-06", L""},
           {0, 2000, false, 400, 400, 1000, L"ZD01-00501-06", L"VORN - NEZNÁMÝ"}}},
         {200, 400},
         1000,
         500,
         251,
         27,
         251,
         "00501",
         {{3000, {{1000, 400, 0, 0, 0, 0, -50, {500}}, {2000, 400, 0, 0, 0, 0, -50, {500}}}}}},
        // Columns between the bond's sizes: slabs only, the rest split into two ends.
        {"columns 900, 850 and 700 with slab II",
         {{{0, 0}, {5000, 0}},
          200,
          400,
          L"VORN - FENDRA",
          L"ZD02-00201-06",
          kAnthraciteStandard,
          {{0, 500, false, 900, 400, 800, L"ZD02-00201-06"},
           {0, 2000, false, 850, 400, 800, L"ZD02-00201-06"},
           {0, 3500, false, 700, 400, 800, L"ZD02-00201-06"}}},
         {200, 400},
         800,
         400,
         251,
         27,
         55,
         "00501",
         {{5000,
           {{500, 900, 0, 0, 0, 0, 0, {50, 400, 400, 50}},
            {2000, 850, 0, 0, 0, 0, 0, {225, 400, 225}},
            {3500, 700, 0, 0, 0, 0, 0, {150, 400, 150}}}}}},
        // A corner column 800 × 800 at a right angle: its courses stop 200 short of the corner on
        // every other course, in both segments' views.
        {"a corner column of 800",
         {{{0, 0}, {3000, 0}, {3000, 2000}},
          200,
          600,
          L"VORN - FENDRA",
          L"ZD02-00201-06",
          kAnthraciteStandard,
          {{1, 0, true, 800, 800, 1000, L"ZD02-00201-06"}}},
         {200, 400},
         1000,
         400,
         251,
         27,
         55,
         "00501",
         {{3100, {{2300, 800, 2, 2, 800, 600, 0, {400, 400}}}}, {2100, {{0, 800, 2, 2, 600, 800, 0, {400, 400}}}}}},
        // At a corner of 120° the outline reaches 100 / tan 60° beyond the vertex, and a corner
        // column there keeps the straight bond: every course whole.
        {"a corner column of 600 at 120°",
         {{{0, 0}, {3000, 0}, {4000, 1000 * std::sqrt(3.0)}},
          200,
          400,
          L"VORN - FENDRA",
          L"",
          kAnthraciteStandard,
          {{1, 0, true, 600, 600, 800, L""}}},
         {200, 400},
         800,
         0,
         251,
         27,
         0,
         "00501",
         {{3000 + 100 / std::sqrt(3.0), {{2400 + 100 / std::sqrt(3.0), 600, 2, 2, 600, 600, 0, {}}}},
          {2000 + 100 / std::sqrt(3.0), {{0, 600, 2, 2, 600, 600, 0, {}}}}}},
    };
    return cases;
}

// Walls with vertices on a straight run (where designers put plain columns), corners turning both
// ways, in every line: each view as long as the outline rule says, every piece accounted for.
std::vector<ElevationCase> outline_cases() {
    struct Wall {
        const char* name;
        std::vector<AcGePoint2d> points;
        double width, height;
        const wchar_t* line;
        const wchar_t* slab;
        Line course;
        double slabLength;
        VornProps props;
        int aci, slabAci;
        const char* code;
    };
    const std::vector<AcGePoint2d> straightOn = {{0, 0}, {1000, 0}, {1000, 1000}, {1000, 2000}};
    const std::vector<AcGePoint2d> bothWays = {{-745000, -1043000}, {-743000, -1043000}, {-743000, -1042000},
                                               {-741500, -1042000}, {-741500, -1043200}, {-740000, -1044066}};
    const Wall walls[] = {
        {"FENDRA with a vertex on a straight run", straightOn, 200, 600, L"VORN - FENDRA", L"", {200, 400}, 0,
         kAnthraciteStandard, 251, 0, "00501"},
        {"DIMU with a vertex on a straight run and slab I", {{0, 0}, {3000, 0}, {3000, 1500}, {3000, 3000}}, 300, 1000,
         L"VORN - DIMU", L"ZD01-00501-06", {250, 500}, 500, kAnthraciteStandard, 251, 251, "00501"},
        {"FENDRA turning left and right, far out", bothWays, 200, 400, L"VORN - FENDRA", L"", {200, 400}, 0,
         kAnthraciteStandard, 251, 0, "00501"},
        {"SKERO turning left and right", bothWays, 140, 260, L"VORN - SKERO", L"", {65, 290}, 0, kBrownStandard, 27, 0,
         "00301"},
        {"PADRIK with a vertex on a straight run", straightOn, 200, 400, L"VORN - PADRIK", L"", {200, 400}, 0,
         kAnthraciteStandard, 251, 0, "00501"},
        {"KEFA I turning left and right", bothWays, 160, 540, L"VORN - KEFA I", L"", {180, 320}, 0, kAnthraciteStandard,
         251, 0, "00501"},
        {"KEFA II with a vertex on a straight run", straightOn, 160, 270, L"VORN - KEFA II", L"", {90, 320}, 0,
         kAnthraciteStandard, 251, 0, "00501"},
    };
    std::vector<ElevationCase> cases;
    for (const Wall& w : walls)
        cases.push_back({w.name, {w.points, w.width, w.height, w.line, w.slab, w.props, {}}, w.course, 0, w.slabLength,
                         w.aci, 0, w.slabAci, w.code, outline_views(w.points, w.width)});
    return cases;
}

// A long wall of the smallest pieces is a wall like any other: 160 m of SKERO 2.6 m high is some
// 22,000 pieces, all laid.
TEST_F(WallViewScript, ALongWallOfSmallPiecesIsLaidWhole) {
    const std::vector<AcGePoint2d> points = {{-745000, -1043000}, {-585000, -1043000}};
    ElevationCase c{"SKERO 160 m x 2.6 m", {points, 140, 2600, L"VORN - SKERO", L"", kBrownStandard, {}}, {65, 290}, 0, 0, 27,
                    0, 0, "00301", outline_views(points, 140)};
    const Saved s = save_wall(c.wall);
    auto run = view_wall(s, "");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "Pohled na plot by měl")) << run.out;
    Listing l = list_elevation(s.dir + "/view.dxf");
    EXPECT_EQ(l.audit, 0) << l.text.substr(0, 2000);
    auto views = views_of(l.pieces);
    ASSERT_EQ(views.size(), 1u);
    check_view(views[0], c.views[0], c);
    std::filesystem::remove_all(s.dir);
}

// vwallview after arxunload of VornCore says so before it asks for a wall, and lays nothing.
TEST_F(WallViewScript, AfterVornCoreIsUnloadedTheViewSaysSo) {
    const Saved s = save_wall({{{0, 0}, {3000, 0}, {3000, 2000}}, 200, 600, L"VORN - FENDRA", L"", kAnthraciteStandard,
                               {{0, 1000, false, 400, 400, 1000, L""}}});
    auto run = vorn::test::run_host(kLoad + "arxunload vorncore.dbx\nopen " + s.dir + "/wall.dxf\nvwallview\nsaveas " + s.dir +
                                    "/view.dxf\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "CHYBA: Modul vorncore.dbx není načten.")) << run.out;
    EXPECT_FALSE(has(run.out, "Vyberte plot")) << run.out;
    Listing l = list_elevation(s.dir + "/view.dxf");
    EXPECT_EQ(l.audit, 0) << l.text;
    EXPECT_TRUE(l.pieces.empty()) << l.text;
    std::filesystem::remove_all(s.dir);
}

TEST_F(WallViewScript, TheSavedElevationHoldsThePiecesTheWallsNumbersCount) {
    std::vector<ElevationCase> all = elevation_cases();
    for (ElevationCase& c : outline_cases()) all.push_back(std::move(c));
    for (const ElevationCase& c : all) {
        SCOPED_TRACE(c.name);
        const Saved s = save_wall(c.wall);
        auto run = view_wall(s, "");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        Listing l = list_elevation(s.dir + "/view.dxf");
        EXPECT_EQ(l.audit, 0) << l.text;
        EXPECT_TRUE(l.bad.empty()) << l.text;
        auto views = views_of(l.pieces);
        ASSERT_EQ(views.size(), c.views.size()) << l.text;
        for (size_t v = 0; v < views.size(); ++v) {
            SCOPED_TRACE("view " + std::to_string(v));
            check_view(views[v], c.views[v], c);
        }
        std::filesystem::remove_all(s.dir);
    }
}


// Pixels of the plot within a small distance of the colour of that colour index.
int pixels_of(cairo_surface_t* s, int aci) {
    const vorn::ed::Rgb c = vorn::ed::color_index_rgb(aci);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + y * stride + 4 * x;  // B, G, R on little-endian machines
            if (std::abs(p[2] - c.r) <= 12 && std::abs(p[1] - c.g) <= 12 && std::abs(p[0] - c.b) <= 12) ++n;
        }
    return n;
}

TEST_F(WallViewScript, AnElevationWithColumnsIsPlotted) {
    const Saved s = save_wall({{{0, 0}, {4000, 0}, {4000, 2000}},
                               200,
                               600,
                               L"VORN - FENDRA",
                               L"ZD02-00201-06",
                               kAnthraciteStandard,
                               {{0, 800, false, 400, 400, 1000, L"ZD02-00201-06"},
                                {0, 2000, false, 600, 400, 1000, L"ZD02-00201-06"},
                                {1, 0, true, 800, 800, 1200, L"ZD02-00201-06"}}});
    // Placed well below the wall's plan, so that the picture shows both apart.
    auto run = view_wall(s, "0,-5000", "plot " + s.dir + "/elevation.png\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    cairo_surface_t* png = cairo_image_surface_create_from_png((s.dir + "/elevation.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // Every piece in its catalogue colour: the wall's anthracite, the columns brown, the slabs sandstone.
    for (int aci : {251, 27, 55}) EXPECT_GT(pixels_of(png, aci), 1000) << "colour " << aci;
    cairo_surface_destroy(png);
    if (std::FILE* keep = std::fopen(VORN_BINARY_DIR "/wall-elevation.png", "wb")) {
        const std::string bytes = slurp(s.dir + "/elevation.png");
        std::fwrite(bytes.data(), 1, bytes.size(), keep);
        std::fclose(keep);
    }
    std::filesystem::remove_all(s.dir);
}

}  // namespace
