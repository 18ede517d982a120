// The trimmer and the trim utilities: cuts of lines, arcs, circles and references, region tests.
#include "fill_fixture.h"

#include "trimmer.h"
#include "trimutil.h"

#include <arx/db/region.h>
#include <arx/db/spline.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

class TrimTest : public FillFixture {};

std::vector<AcDbEntity*> results(CTrimmer& t, int mode, AcDbVoidPtrArray& out) {
    t.getResults(out, mode);
    std::vector<AcDbEntity*> v;
    for (int i = 0; i < out.length(); ++i) v.push_back(static_cast<AcDbEntity*>(out[i]));
    return v;
}

void free_all(AcDbVoidPtrArray& a) {
    for (int i = 0; i < a.length(); ++i) delete static_cast<AcRxObject*>(a[i]);
}

TEST_F(TrimTest, LineCrossingTwiceGivesThreePartsFromItsStart) {
    std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 10, 10));
    AcDbLine line(AcGePoint3d(15, 5, 0), AcGePoint3d(-5, 5, 0));
    CTrimmer t;
    ASSERT_TRUE(t.setBoundary(boundary.get()));
    ASSERT_TRUE(t.setEntity(&line));
    ASSERT_TRUE(t.trim());
    AcDbVoidPtrArray out;
    auto parts = results(t, 16, out);
    ASSERT_EQ(parts.size(), 3u);
    const double xs[] = {15, 10, 0, -5};
    for (int i = 0; i < 3; ++i) {
        auto* l = AcDbLine::cast(parts[i]);
        ASSERT_NE(l, nullptr);
        EXPECT_NEAR(l->startPoint().x, xs[i], 1e-9);
        EXPECT_NEAR(l->endPoint().x, xs[i + 1], 1e-9);
    }
    AcDbVoidPtrArray inside;
    auto in = results(t, 0, inside);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_NEAR(AcDbLine::cast(in[0])->startPoint().x, 10, 1e-9);
    AcDbVoidPtrArray outside;
    EXPECT_EQ(results(t, 1, outside).size(), 2u);
    free_all(out);
    free_all(inside);
    free_all(outside);
}

TEST_F(TrimTest, ArcThroughAngleZeroIsCutInCounterClockwiseOrder) {
    auto R = [](double deg, double r) { return std::make_pair(r * std::cos(deg * kDeg), r * std::sin(deg * kDeg)); };
    // A comb whose radial edges cross the arc's circle at 320, 350 and 10 degrees (90 is past the arc).
    std::unique_ptr<AcDbPolyline> boundary(make_polyline({R(320, 5), R(320, 20), R(350, 20), R(350, 5), R(10, 5),
                                                          R(10, 20), R(90, 20), R(90, 5)}));
    AcDbArc arc(AcGePoint3d(0, 0, 0), 10.0, 300 * kDeg, 60 * kDeg);
    CTrimmer t;
    ASSERT_TRUE(t.setBoundary(boundary.get()));
    ASSERT_TRUE(t.setEntity(&arc));
    ASSERT_TRUE(t.trim());
    AcDbVoidPtrArray out;
    auto parts = results(t, 16, out);
    ASSERT_EQ(parts.size(), 4u);
    const double expect[][2] = {{300, 320}, {320, 350}, {350, 10}, {10, 60}};
    for (int i = 0; i < 4; ++i) {
        auto* a = AcDbArc::cast(parts[i]);
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->startAngle() / kDeg, expect[i][0], 1e-6) << i;
        EXPECT_NEAR(a->endAngle() / kDeg, expect[i][1], 1e-6) << i;
    }
    free_all(out);
}

// An arc whose end lies on the boundary and which crosses it nowhere else comes back whole, as
// one part, also when that end is at 0 or 360 degrees.
TEST_F(TrimTest, ArcWithAnEndOnTheBoundaryIsOnePartEqualToTheArc) {
    struct Case {
        double from, to;  // degrees
    } cases[] = {{300, 0}, {300, 360}, {0, 60}, {200, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        AcDbArc arc(AcGePoint3d(0, 0, 0), 10.0, c.from * kDeg, c.to * kDeg);
        // A boundary whose edge runs through the centre and the arc's end point (or its start,
        // for the arc that starts at 0), the arc lying on its inner side.
        double at = (c.from == 0 ? c.from : c.to) * kDeg;
        double side = c.from == 0 ? 1.0 : -1.0;
        double ux = std::cos(at), uy = std::sin(at), nx = -uy * side, ny = ux * side;
        std::unique_ptr<AcDbPolyline> boundary(make_polyline(
            {{-20 * ux, -20 * uy}, {20 * ux, 20 * uy}, {20 * ux + 30 * nx, 20 * uy + 30 * ny},
             {-20 * ux + 30 * nx, -20 * uy + 30 * ny}}));
        CTrimmer t;
        ASSERT_TRUE(t.setBoundary(boundary.get()));
        ASSERT_TRUE(t.setEntity(&arc));
        ASSERT_TRUE(t.trim());
        AcDbVoidPtrArray out;
        auto parts = results(t, 16, out);
        ASSERT_EQ(parts.size(), 1u);
        auto* a = AcDbArc::cast(parts[0]);
        ASSERT_NE(a, nullptr);
        AcGePoint3d s0, s1, e0, e1, m0, m1;
        arc.getStartPoint(s0);
        a->getStartPoint(s1);
        arc.getEndPoint(e0);
        a->getEndPoint(e1);
        double p0 = 0, p1 = 0, q0 = 0, q1 = 0;
        arc.getStartParam(p0), arc.getEndParam(q0), a->getStartParam(p1), a->getEndParam(q1);
        arc.getPointAtParam((p0 + q0) / 2, m0);
        a->getPointAtParam((p1 + q1) / 2, m1);
        EXPECT_LE(s0.distanceTo(s1), 1e-9);
        EXPECT_LE(e0.distanceTo(e1), 1e-9);
        EXPECT_LE(m0.distanceTo(m1), 1e-9);
        EXPECT_NEAR(q1 - p1, 60 * kDeg + (c.from == 200 ? 10 * kDeg : 0.0), 1e-9);
        free_all(out);
    }
}

// A crossing at a line's end point, or where the line only touches a corner, makes no part of
// no length.
TEST_F(TrimTest, NoPartOfZeroLength) {
    std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 10, 10));
    struct Case {
        AcGePoint3d a, b;
        size_t parts;
    } cases[] = {
        {{10, 5, 0}, {20, 5, 0}, 1},   // starts on the boundary
        {{-5, 5, 0}, {0, 5, 0}, 1},    // ends on it
        {{0, 5, 0}, {10, 5, 0}, 1},    // both ends on it
        {{-5, 5, 0}, {15, 5, 0}, 3},   // crosses twice
        {{-5, -5, 0}, {15, 15, 0}, 3}, // through two corners
    };
    for (const Case& c : cases) {
        AcDbLine line(c.a, c.b);
        CTrimmer t;
        ASSERT_TRUE(t.setBoundary(boundary.get()));
        ASSERT_TRUE(t.setEntity(&line));
        ASSERT_TRUE(t.trim());
        AcDbVoidPtrArray out;
        auto parts = results(t, 16, out);
        EXPECT_EQ(parts.size(), c.parts) << c.a.x << "," << c.a.y;
        double total = 0;
        for (auto* p : parts) {
            auto* l = AcDbLine::cast(p);
            ASSERT_NE(l, nullptr);
            EXPECT_GT(l->startPoint().distanceTo(l->endPoint()), 1e-6);
            total += l->startPoint().distanceTo(l->endPoint());
        }
        EXPECT_NEAR(total, c.a.distanceTo(c.b), 1e-9);
        free_all(out);
    }
    // A circle through a corner of the boundary, crossing it there and at two more points.
    AcDbCircle circle(AcGePoint3d(10, 0, 0), AcGeVector3d::kZAxis, 10.0 * std::sqrt(2.0));
    AcDbCircle tangent(AcGePoint3d(5, 15, 0), AcGeVector3d::kZAxis, 5.0);
    for (AcDbCircle* ci : {&circle, &tangent}) {
        CTrimmer t;
        ASSERT_TRUE(t.setBoundary(boundary.get()));
        ASSERT_TRUE(t.setEntity(ci));
        ASSERT_TRUE(t.trim());
        AcDbVoidPtrArray out;
        for (auto* p : results(t, 16, out)) {
            if (auto* a = AcDbArc::cast(p)) {
                double sweep = std::fmod(a->endAngle() - a->startAngle() + 4 * std::numbers::pi, 2 * std::numbers::pi);
                EXPECT_GT(sweep, 1e-5);
            }
        }
        free_all(out);
    }
}

TEST_F(TrimTest, CircleCrossedByAStraightEdgeGivesTwoArcs) {
    std::unique_ptr<AcDbPolyline> boundary(make_rect(0, -20, 20, 20));
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5.0);
    CTrimmer t;
    ASSERT_TRUE(t.setBoundary(boundary.get()));
    ASSERT_TRUE(t.setEntity(&circle));
    ASSERT_TRUE(t.trim());
    AcDbVoidPtrArray out;
    auto parts = results(t, 16, out);
    ASSERT_EQ(parts.size(), 2u);
    double total = 0.0;
    for (auto* p : parts) {
        auto* a = AcDbArc::cast(p);
        ASSERT_NE(a, nullptr);
        double sweep = std::fmod(a->endAngle() - a->startAngle() + 4 * std::numbers::pi, 2 * std::numbers::pi);
        total += sweep;
    }
    EXPECT_NEAR(total, 2 * std::numbers::pi, 1e-9);
    free_all(out);
}

TEST_F(TrimTest, SplineIsNotCutAndReferenceKeepsItsAttributeDefinitions) {
    std::unique_ptr<AcDbPolyline> boundary(make_rect(100, -50, 500, 500));
    AcDbObjectId piece = make_piece();
    AcDbBlockReference* ref = nullptr;
    ASSERT_TRUE(InsertBlockWithAttributes(piece, AcGePoint3d(0, 0, 0), 1.0, 0.0, ref));
    std::unique_ptr<AcDbBlockReference> owner(ref);
    CTrimmer t;
    ASSERT_TRUE(t.setBoundary(boundary.get()));
    ASSERT_TRUE(t.setEntity(ref));
    ASSERT_TRUE(t.trim());
    AcDbVoidPtrArray out;
    auto parts = results(t, 16, out);
    int lines = 0, attdefs = 0;
    for (auto* p : parts) {
        lines += AcDbLine::cast(p) != nullptr;
        attdefs += AcDbAttributeDefinition::cast(p) != nullptr;
    }
    EXPECT_EQ(lines, 6);  // bottom and top cut once each, two uncut sides
    EXPECT_EQ(attdefs, 1);
    free_all(out);
}

TEST_F(TrimTest, RegionTestsJudgeBySamplePoints) {
    std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 10, 10));
    AcDbRegion* region = nullptr;
    ASSERT_TRUE(CreateRegionFromCurve(boundary.get(), region));
    std::unique_ptr<AcDbRegion> owner(region);
    AcDbLine edge(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0));
    EXPECT_FALSE(IsOutsideRegion(region, &edge));
    EXPECT_FALSE(IsInsideRegion(region, &edge));
    AcDbCircle inner(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2.0);
    EXPECT_FALSE(IsOutsideRegion(region, &inner));
    EXPECT_TRUE(IsInsideRegion(region, &inner));
    AcDbCircle touching(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 5.0);
    EXPECT_FALSE(IsOutsideRegion(region, &touching));
    EXPECT_FALSE(IsInsideRegion(region, &touching));
    AcDbArc crossing(AcGePoint3d(10, 5, 0), 3.0, 0.0, std::numbers::pi);
    EXPECT_TRUE(IsOutsideRegion(region, &crossing));
}

TEST_F(TrimTest, RegionBetweenConcentricCirclesIsARing) {
    AcDbCircle outer(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10.0);
    AcDbCircle inner(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5.0);
    AcDbRegion* region = nullptr;
    ASSERT_TRUE(CreateRegionBetweenCurves(&inner, &outer, region));
    std::unique_ptr<AcDbRegion> owner(region);
    double area = 0.0;
    region->getArea(area);
    EXPECT_NEAR(area, std::numbers::pi * 75.0, 1e-6);
}


// An ellipse is met at its exact points, while its region follows it by chords: a part of a line
// that ends where it crosses the ellipse is inside, not outside by the chords' sag.
TEST_F(TrimTest, LinesCutByAnEllipseKeepTheirInsideParts) {
    AcDbEllipse boundary(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(2000, 0, 0), 0.5);
    const AcGePoint3d ends[][2] = {
        {{-2100, 103, 0}, {-1700, 103, 0}},  // across the left end
        {{-1900, 0, 0}, {-1900, 1100, 0}},   // up through the top
        {{-1500, 900, 0}, {-1300, 500, 0}},  // slanting
        {{1000, -1200, 0}, {1000, 0, 0}},    // from below
    };
    for (const auto& e : ends) {
        AcDbLine line(e[0], e[1]);
        CTrimmer t;
        ASSERT_TRUE(t.setBoundary(&boundary));
        ASSERT_TRUE(t.setEntity(&line));
        ASSERT_TRUE(t.trim());
        AcDbVoidPtrArray all, inside;
        results(t, 16, all);
        auto in = results(t, 0, inside);
        EXPECT_EQ(all.length(), 2) << e[0].x << "," << e[0].y;
        ASSERT_EQ(in.size(), 1u) << e[0].x << "," << e[0].y;
        // The kept part's far end lies on the ellipse.
        const AcDbLine* part = AcDbLine::cast(in[0]);
        ASSERT_NE(part, nullptr);
        for (const AcGePoint3d& p : {part->startPoint(), part->endPoint()}) {
            double r = std::pow(p.x / 2000, 2) + std::pow(p.y / 1000, 2);
            if (r > 0.99) { EXPECT_NEAR(r, 1.0, 1e-9); }
        }
        free_all(all);
        free_all(inside);
    }
}

}  // namespace
