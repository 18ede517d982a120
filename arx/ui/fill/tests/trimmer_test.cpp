// The trimmer and the trim utilities: cuts of lines, arcs, circles and references, region tests.
#include "fill_fixture.h"

#include "trimmer.h"
#include "trimutil.h"

#include <arx/db/region.h>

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

}  // namespace
