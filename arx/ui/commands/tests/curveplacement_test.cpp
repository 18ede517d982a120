// The curve placement engine against real drawings: options, spacing with a fixed and an optimised
// gap, runs of one piece, polyline segments with their corner treatments, arcs and their allowance,
// kerb arc bands, the length and edging checks.
#include "curve_fixture.h"

#include <arx/db/line.h>
#include <win/shell.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

class CurvePlacementTest : public CurveFixture {};

std::vector<double> sorted_x(const std::vector<AcDbBlockReference*>& pieces) {
    std::vector<double> xs;
    for (auto* p : pieces) xs.push_back(CurveFixture::centre_of(p).x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

void expect_values(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST_F(CurvePlacementTest, OptionsKeepTheirValueAgainstInvalidInput) {
    CCurvePlacement e;
    e.SetSpacing(-1.0);
    EXPECT_EQ(e.GetSpacing(), 3.0);
    e.SetSpacing(0.0);
    EXPECT_EQ(e.GetSpacing(), 0.0);
    EXPECT_EQ(e.GetEnding(), 1);
    EXPECT_EQ(e.GetPlacement(), 1);
    // A rotation below zero and a null id leave the previous values: the run still works.
    AcDbObjectId block = make_rect_piece(2, 1);
    AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    Run run;
    generate(run, line, block, [](CCurvePlacement& c) {
        c.SetRotation(-1.0);
        c.SetCurveId(AcDbObjectId::kNull);
        c.SetBlockId(AcDbObjectId::kNull);
        c.SetEnding(0);
        c.SetSpacing(1.0);
    });
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.pieces().size(), 4u);
}

// Run 10, piece 2 x 1, spacing 1: a fixed gap gives centres 1, 4, 7, 10 (the last reaching 1 past the
// end) with a progress total of 3; the optimised gap 2 gives 1, 5, 9, filling the run exactly.
TEST_F(CurvePlacementTest, FixedAndOptimisedGapOnALine) {
    AcDbObjectId block = make_rect_piece(2, 1);
    AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    struct Case {
        int ending;
        std::vector<double> centres;
    } cases[] = {{0, {1, 4, 7, 10}}, {1, {1, 5, 9}}};
    for (const auto& c : cases) {
        Run run;
        generate(run, line, block, [&](CCurvePlacement& e) {
            e.SetEnding(c.ending);
            e.SetSpacing(1.0);
        });
        ASSERT_TRUE(run.ok);
        expect_values(sorted_x(run.pieces()), c.centres);
        for (auto* p : run.pieces()) EXPECT_NEAR(centre_of(p).y, 0.0, 1e-9);
        if (c.ending == 0) { EXPECT_EQ(run.totals, std::vector<int>{3}); }
    }
    CCurvePlacement e;
    e.SetSpacing(1.0);
    EXPECT_DOUBLE_EQ(e.GetEvenGap(0, 10, 2), 2.0);
    EXPECT_DOUBLE_EQ(e.GetEvenGap(0, 1, 2), 0.0);
}

// A run shorter than one piece and one gap holds its first piece only; its gap stays finite and its
// progress total of 0 shows as done.
TEST_F(CurvePlacementTest, ARunOfOnePiece) {
    AcDbObjectId block = make_rect_piece(2, 1);
    AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5.5, 0, 0)));
    Run run;
    generate(run, line, block, [](CCurvePlacement& e) { e.SetSpacing(3.0); });
    ASSERT_TRUE(run.ok);
    expect_values(sorted_x(run.pieces()), {1});
    CCurvePlacement e;
    EXPECT_TRUE(std::isfinite(e.GetEvenGap(0, 4, 2)));
    EXPECT_DOUBLE_EQ(e.GetEvenGap(0, 4, 2), 5.0);
    EXPECT_EQ(CurveProgressPosition(0, 0), 100);
    EXPECT_EQ(CurveProgressPosition(200, 50), 25);
    EXPECT_EQ(CurveProgressPosition(3, 2), 66);
    EXPECT_EQ(CurveProgressPosition(3, 4), 100);
}

TEST_F(CurvePlacementTest, PlacementsPutTheCentresOnTheCurveOrBesideIt) {
    AcDbObjectId block = make_rect_piece(2, 1);
    AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    // A line offsets to its left with a positive distance.
    for (auto [placement, y] : {std::pair{0, 0.5}, {1, 0.0}, {2, -0.5}}) {
        Run run;
        generate(run, line, block, [&](CCurvePlacement& e) { e.SetPlacement(placement); });
        ASSERT_TRUE(run.ok);
        ASSERT_FALSE(run.pieces().empty());
        for (auto* p : run.pieces()) EXPECT_NEAR(centre_of(p).y, y, 1e-9) << placement;
    }
}

TEST_F(CurvePlacementTest, AlternateTurnTurnsEverySecondPieceAboutItsCentre) {
    AcDbObjectId block = make_block(L"T", {make_rect(0, 0, 2, 1), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0.5, 1, 0))});
    AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    Run run;
    generate(run, line, block, [](CCurvePlacement& e) {
        e.SetAlternateTurn(true);
        e.SetSpacing(1.0);
    });
    ASSERT_TRUE(run.ok);
    auto pieces = run.pieces();
    ASSERT_EQ(pieces.size(), 3u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_NEAR(centre_of(pieces[i]).y, 0.0, 1e-9);
        EXPECT_NEAR(x_axis_of(pieces[i]).x, i % 2 ? -1.0 : 1.0, 1e-9) << i;
    }
}

// An open polyline of two segments with the optimised gap, corner "Nic": each run keeps half the gap
// and half the depth free at the middle vertex; the frame follows each segment.
TEST_F(CurvePlacementTest, PolylineSegmentsAreRunsOfTheirOwn) {
    AcDbObjectId block = make_rect_piece(20, 10);
    AcDbObjectId pl = add_curve(make_polyline({{0, 0}, {100, 0}, {100, 100}}, false));
    Run run;
    generate(run, pl, block, [](CCurvePlacement& e) { e.SetSpacing(0.0); });
    ASSERT_TRUE(run.ok);
    int first = 0, second = 0;
    for (auto* p : run.pieces()) {
        AcGePoint3d c = centre_of(p);
        if (std::fabs(c.y) < 1e-6) {
            ++first;
            EXPECT_LE(c.x + 10, 95 + 1e-6);
        } else {
            ++second;
            EXPECT_NEAR(c.x, 100, 1e-6);
            EXPECT_GE(c.y - 10, 5 - 1e-6);
            EXPECT_NEAR(x_axis_of(p).y, 1.0, 1e-9);
        }
    }
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 4);
}

// A closed square: the closing segment is laid last; and an open polyline whose last vertex lies on
// its first still lays its last segment.
TEST_F(CurvePlacementTest, ClosingSegmentAndALastVertexOnTheFirst) {
    AcDbObjectId block = make_rect_piece(20, 10);
    for (bool closed : {true, false}) {
        std::vector<std::pair<double, double>> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        if (!closed) pts.push_back({0, 0});
        AcDbObjectId pl = add_curve(make_polyline(pts, closed));
        Run run;
        generate(run, pl, block, [](CCurvePlacement& e) { e.SetSpacing(0.0); });
        ASSERT_TRUE(run.ok);
        int onClosing = 0;
        for (auto* p : run.pieces()) {
            AcGePoint3d c = centre_of(p);
            if (std::fabs(c.x) < 1e-6 && c.y > 1 && c.y < 99) {
                ++onClosing;
                EXPECT_NEAR(x_axis_of(p).y, -1.0, 1e-9);
            }
        }
        EXPECT_EQ(onClosing, closed ? 4 : 4) << closed;
        EXPECT_GE(run.pieces().size(), 15u) << closed;
    }
}

// Corner 2 on an open polyline of three vertices: one corner piece at the middle vertex, aligned
// with the second segment.
TEST_F(CurvePlacementTest, CornerPieceAtTheMiddleVertex) {
    AcDbObjectId block = make_rect_piece(20, 10);
    AcDbObjectId pl = add_curve(make_polyline({{0, 0}, {100, 0}, {100, 100}}, false));
    Run run;
    generate(run, pl, block, [](CCurvePlacement& e) {
        e.SetCorner(2);
        e.SetEnding(0);
        e.SetSpacing(2.0);
    });
    ASSERT_TRUE(run.ok);
    int atVertex = 0;
    for (auto* p : run.pieces()) {
        AcGePoint3d c = centre_of(p);
        if (c.distanceTo(AcGePoint3d(100, 0, 0)) < 1e-6) {
            ++atVertex;
            EXPECT_NEAR(x_axis_of(p).y, 1.0, 1e-9);
        }
    }
    EXPECT_EQ(atVertex, 1);
    // The second run starts L/2 + gap after the vertex: its first centre at 10 + 2 + 10.
    double lowest = 1e9;
    for (auto* p : run.pieces()) {
        AcGePoint3d c = centre_of(p);
        if (std::fabs(c.x - 100) < 1e-6 && c.y > 1e-6) lowest = std::min(lowest, c.y);
    }
    EXPECT_NEAR(lowest, 22.0, 1e-6);
}

// On an arc the step grows by half the allowance: 200 x 100 on radius 1000 gives a ≈ 21.053.
TEST_F(CurvePlacementTest, ArcAllowanceAndKerbBands) {
    // A half circle of radius 1000, counter-clockwise, and the same clockwise.
    std::unique_ptr<AcDbPolyline> ccw(make_polyline({{0, 0}, {2000, 0}}, false, {1.0}));
    std::unique_ptr<AcDbPolyline> cw(make_polyline({{0, 0}, {2000, 0}}, false, {-1.0}));
    CurveArcStep plain = CCurvePlacement::ArcStep(ccw.get(), 0, 200, 100, L"VORN - CEVO", 0);
    EXPECT_NEAR(plain.radius, 1000, 1e-9);
    EXPECT_NEAR(plain.allowance, 4 * 950 * std::asin(100.0 * 50 / (950.0 * 950)), 1e-9);
    EXPECT_NEAR(plain.allowance, 21.053, 1e-3);
    EXPECT_FALSE(plain.kerbArc);
    std::unique_ptr<AcDbPolyline> straight(make_polyline({{0, 0}, {2000, 0}}, false));
    CurveArcStep none = CCurvePlacement::ArcStep(straight.get(), 0, 200, 100, L"VORN - FOLA II", 0);
    EXPECT_EQ(none.allowance, 0.0);
    EXPECT_FALSE(none.kerbArc);

    auto arcOf = [](double radius, bool clockwise) {
        double b = clockwise ? -1.0 : 1.0;
        return std::unique_ptr<AcDbPolyline>(make_polyline({{0, 0}, {2 * radius, 0}}, false, {b}));
    };
    struct Case {
        double radius, depth, rotation;
        bool clockwise;
        bool outer;
        const wchar_t* shape;
        double shift, allowance;
    } cases[] = {
        {455, 100, 0, false, true, L"VORN - FOLA II R0,5 VNĚJŠÍ", -50.196, -81.5},
        {455, 100, 180, false, false, L"VORN - FOLA II R0,5 VNITŘNÍ", 71.71, -35.75},
        // The kerb line's own depth of 150 widens the band of 500 to 415 .. 585.
        {425, 150, 0, false, true, L"VORN - FOLA II R0,5 VNĚJŠÍ", -50.196, -81.5},
        {575, 150, 0, true, false, L"VORN - FOLA II R0,5 VNITŘNÍ", 71.71, -35.75},
        {1000, 150, 0, false, true, L"VORN - FOLA II R1 VNĚJŠÍ", -31.71, -77.748},
        {2000, 150, 180, true, true, L"VORN - FOLA II R2 VNĚJŠÍ", -13.8, -48.505},
        {2000, 150, 0, true, false, nullptr, 0, 0},
        {700, 150, 0, false, true, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        auto arc = arcOf(c.radius, c.clockwise);
        CurveArcStep s = CCurvePlacement::ArcStep(arc.get(), 0, 1000, c.depth, L"VORN - FOLA II", c.rotation);
        SCOPED_TRACE(c.radius);
        EXPECT_TRUE(s.kerbArc);
        EXPECT_EQ(s.outerSide, c.outer);
        if (!c.shape) {
            EXPECT_EQ(s.kerbShape, nullptr);
            continue;
        }
        ASSERT_NE(s.kerbShape, nullptr);
        EXPECT_STREQ(s.kerbShape, c.shape);
        EXPECT_DOUBLE_EQ(s.kerbShift, c.shift);
        EXPECT_DOUBLE_EQ(s.kerbAllowance, c.allowance);
    }
    // Shapes sharing the first 12 characters take part; others do not.
    auto arc = arcOf(500, false);
    EXPECT_TRUE(CCurvePlacement::ArcStep(arc.get(), 0, 1000, 150, L"vorn - fola i", 0).kerbArc);
    EXPECT_FALSE(CCurvePlacement::ArcStep(arc.get(), 0, 1000, 150, L"VORN - FOL", 0).kerbArc);
}

// An arc whose inner edge does not exist, or whose angle has no sine, fails that segment alone.
TEST_F(CurvePlacementTest, AnArcTooTightForThePieceFailsItsSegmentOnly) {
    std::unique_ptr<AcDbPolyline> tight(make_polyline({{0, 0}, {80, 0}}, false, {1.0}));
    EXPECT_FALSE(CCurvePlacement::ArcStep(tight.get(), 0, 200, 100, L"", 0).fits);  // inner radius -10
    std::unique_ptr<AcDbPolyline> small(make_polyline({{0, 0}, {120, 0}}, false, {1.0}));
    EXPECT_FALSE(CCurvePlacement::ArcStep(small.get(), 0, 400, 100, L"", 0).fits);  // asin of 10
    AcDbObjectId block = make_rect_piece(20, 100);
    AcDbObjectId pl = add_curve(make_polyline({{0, 0}, {300, 0}, {380, 0}, {680, 0}}, false, {0.0, 1.0, 0.0}));
    Run run;
    generate(run, pl, block, [](CCurvePlacement& e) { e.SetSpacing(0.0); });
    ASSERT_TRUE(run.ok);
    bool onFirst = false, onLast = false, onArc = false;
    for (auto* p : run.pieces()) {
        AcGePoint3d c = centre_of(p);
        if (c.x < 300) onFirst = true;
        else if (c.x > 380) onLast = true;
        else onArc = true;
    }
    EXPECT_TRUE(onFirst);
    EXPECT_TRUE(onLast);
    EXPECT_FALSE(onArc);
}

TEST_F(CurvePlacementTest, LengthCheck) {
    CCurvePlacement e;
    struct Case {
        double length;
        bool ok;
    } cases[] = {{203.000005, false}, {203.0001, true}};
    for (const auto& c : cases) {
        std::unique_ptr<AcDbPolyline> pl(make_polyline({{0, 0}, {c.length, 0}, {c.length, 500}}, false));
        EXPECT_EQ(e.CheckLengths(pl.get(), 203.0, true), c.ok) << c.length;
    }
    // The closing segment is not examined; a line is a whole curve.
    std::unique_ptr<AcDbPolyline> closed(make_polyline({{0, 0}, {500, 0}, {500, 500}, {100, 100}}, true));
    EXPECT_TRUE(e.CheckLengths(closed.get(), 203.0, true));
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    EXPECT_FALSE(e.CheckLengths(&line, 203.0, true));
    EXPECT_TRUE(e.CheckLengths(&line, 99.0, true));
    AcDbAttributeDefinition notACurve;
    EXPECT_FALSE(e.CheckLengths(&notACurve, 1.0, false));
}

// The PUSLEK edging: m = 503, d = 100, spacing 3; first and last segments hold whole pieces at
// 50 + k × 503; right angles within 1e-5 degrees (straight on and back included).
TEST_F(CurvePlacementTest, EdgingCheck) {
    CCurvePlacement e;
    struct Case {
        std::vector<std::pair<double, double>> pts;
        bool ok;
        const wchar_t* message;  // a part of the box text
    } cases[] = {
        {{{0, 0}, {553, 0}, {553, 1056}}, true, nullptr},
        {{{0, 0}, {553.0005, 0}, {553.0005, 1056}}, true, nullptr},
        {{{0, 0}, {553, 0}, {553, 560}}, false, L"2. segment má nesprávnou délku: 560"},
        {{{0, 0}, {553, 0}, {553 + 1056 * std::cos(std::numbers::pi / 4), 1056 * std::sin(std::numbers::pi / 4)}},
         false, L"Svíraný úhel (135°) v 1. vrcholu není pravý!"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<AcDbPolyline> pl(make_polyline(c.pts, false));
        auto before = vorn::win::transcript_lines().size();
        EXPECT_EQ(e.CheckPuslekEdging(pl.get(), 503, 100), c.ok);
        auto lines = vorn::win::transcript_lines();
        if (!c.message) continue;
        bool seen = false;
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].find(c.message) != std::wstring::npos) seen = true;
        EXPECT_TRUE(seen);
    }
    // Nearly right angles pass; a straight continuation too.
    for (double degrees : {89.9999999, 90.0000001, 180.0}) {
        double a = degrees * std::numbers::pi / 180;
        // The enclosed angle at the vertex between the way back and the way on.
        AcGePoint3d p1(553, 0, 0);
        AcGePoint3d p2 = p1 + AcGeVector3d(-std::cos(a), std::sin(a), 0) * 1056;
        std::unique_ptr<AcDbPolyline> pl(make_polyline({{0, 0}, {553, 0}, {p2.x, p2.y}}, false));
        EXPECT_TRUE(e.CheckPuslekEdging(pl.get(), 503, 100)) << degrees;
    }
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    EXPECT_FALSE(e.CheckPuslekEdging(&line, 503, 100));
}

}  // namespace
