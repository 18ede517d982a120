// The shared geometry unit: segment counts, curve sampling, midpoints and offset corner points.
#include "shared/geomutil.h"

#include "cad_fixture.h"

#include <arx/db/line.h>
#include <arx/ge/circ_arc.h>
#include <arx/ge/linear_ent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Compares each coordinate on its own, with an absolute tolerance of 1e-9.
void expect_near(const AcGePoint3d& got, const AcGePoint3d& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

// Input tolerance and radius, and the segment count expected for them.
struct ToleranceCase {
    double tolerance;
    double radius;
    int expected;
};

class SegmentsByTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(SegmentsByTolerance, KeepsChordsWithinTheToleranceBetween8And128)
{
    const ToleranceCase& c = GetParam();
    EXPECT_EQ(segmentCountByTolerance(c.tolerance, c.radius), c.expected)
        << "tolerance " << c.tolerance << ", radius " << c.radius;
}

// Worked numbers: for tolerance 1 and radius 100, arccos 0.99 ≈ 0.1415 and doubled ≈ 0.2831, so
// 6.2832 / 0.2831 ≈ 22.2 gives 22. For 0.5, arccos 0.995 ≈ 0.1000 gives 31.4, so 31. For 10,
// arccos 0.9 ≈ 0.451 gives about 7, which is raised to 8. A zero or negative tolerance or radius
// also gives 8.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentsByTolerance,
                         ::testing::Values(ToleranceCase{1, 100, 22},        // 2π ÷ (2 arccos 0.99)
                                           ToleranceCase{0.5, 100, 31},      // 2π ÷ (2 arccos 0.995)
                                           ToleranceCase{0.0001, 100, 128},  // limited from above
                                           ToleranceCase{10, 100, 8},        // limited from below
                                           ToleranceCase{150, 100, 8},       // tolerance past the radius
                                           ToleranceCase{100, 100, 8},       // tolerance equal to it
                                           ToleranceCase{0, 100, 8}, ToleranceCase{-1, 100, 8},
                                           ToleranceCase{1, 0, 8}, ToleranceCase{1, -100, 8}));

TEST(GeomUtil, SegmentsByAngleCountWholeStepsOfTheRange)
{
    const AcGeCircArc3d halfTurn({0, 0, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 0.0, kPi);
    // A division of 16 makes each step 2π/16 = π/8, and a half turn of π holds exactly 8 of them.
    EXPECT_EQ(segmentCountByAngle(halfTurn, 16), 8);
    EXPECT_EQ(segmentCountByAngle(halfTurn, 7), 3); // 3.5 steps, truncated
    const AcGeCircArc3d sliver({0, 0, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 0.0, 0.01);
    // An arc shorter than one step still gets 2 segments, and so does a division of 0.
    EXPECT_EQ(segmentCountByAngle(sliver, 16), 2);
    EXPECT_EQ(segmentCountByAngle(halfTurn, 0), 2);
}

TEST(GeomUtil, SampleOfAnArcGivesCountPlusOnePointsEndsIncluded)
{
    // The arc has radius 2 and spans a quarter turn. 4 segments give 5 points, and the middle one,
    // at π/4, is (2 cos π/4, 2 sin π/4) = (√2, √2).
    const AcGeCircArc3d arc({0, 0, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 0.0, kPi / 2);
    AcGePoint3dArray points;
    points.append(AcGePoint3d(9, 9, 9)); // replaced
    sampleCurve(arc, 4, points);
    ASSERT_EQ(points.length(), 5);
    expect_near(points[0], {2, 0, 0});
    expect_near(points[2], {std::sqrt(2.0), std::sqrt(2.0), 0});
    expect_near(points[4], {0, 2, 0});
}

TEST(GeomUtil, SampleOfALineSegmentGivesItsEnds)
{
    // For a straight segment the count is ignored: only the two ends come back, not 11 points.
    const AcGeLineSeg3d segment({1, 2, 3}, {4, 5, 6});
    AcGePoint3dArray points;
    sampleCurve(segment, 10, points);
    ASSERT_EQ(points.length(), 2);
    expect_near(points[0], {1, 2, 3});
    expect_near(points[1], {4, 5, 6});
}

// The middle of the parameter range, also for an arc whose range does not start at 0.
TEST(GeomUtil, CurveMidPointIsTheMiddleOfTheRange)
{
    // This arc runs from π/2 to π, so its middle parameter is 3π/4 and not π/2.
    const AcGeCircArc3d arc({0, 0, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, kPi / 2, kPi);
    expect_near(curveMidPoint3d(arc), {std::cos(3 * kPi / 4), std::sin(3 * kPi / 4), 0});
    const AcGeLineSeg2d segment({0, 0}, {4, 2});
    AcGePoint2d mid = curveMidPoint2d(segment);
    EXPECT_NEAR(mid.x, 2, 1e-12);
    EXPECT_NEAR(mid.y, 1, 1e-12);
}

TEST(GeomUtil, PointConversionsAndMidPoint)
{
    // Dropping to 2D discards z; raising to 3D sets z to 0.
    EXPECT_EQ(toPoint2d({1, 2, 3}), AcGePoint2d(1, 2));
    EXPECT_EQ(toPoint3d({1, 2}), AcGePoint3d(1, 2, 0));
    expect_near(midPoint({0, 0, 0}, {2, 4, -6}), {1, 2, -3});
}

// Named case: the polyline's points, the offset distance and the expected corners; an empty
// expected list means no output points.
struct OffsetCase {
    const char* name;
    std::vector<AcGePoint3d> points;
    double distance;
    std::vector<AcGePoint3d> expected;
};

class OffsetPoints : public ::testing::TestWithParam<OffsetCase> {};

// A positive distance offsets to the right of the direction of travel; corners are extended.
TEST_P(OffsetPoints, GivesTheCornersOfTheOffsetPolyline)
{
    const OffsetCase& c = GetParam();
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : c.points)
        points.append(p);
    AcGePoint3dArray out;
    // Worked for "Corner": the first leg runs along +x, so its right side is -y and it moves to y
    // = -1. The second leg runs along +y, so its right side is +x and it moves to x = 11. The two
    // extended legs meet at (11, -1).
    ASSERT_TRUE(offsetPointList(points, c.distance, AcGeVector3d::kZAxis, out));
    ASSERT_EQ(out.length(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < out.length(); ++i)
        expect_near(out[i], c.expected[static_cast<size_t>(i)]);
}

// A single point has no direction to offset along; the call still succeeds, with an empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetPoints,
    ::testing::Values(OffsetCase{"Segment", {{0, 0, 0}, {10, 0, 0}}, 1, {{0, -1, 0}, {10, -1, 0}}},
                      OffsetCase{"Corner", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1,
                                 {{0, -1, 0}, {11, -1, 0}, {11, 10, 0}}},
                      OffsetCase{"InnerCorner", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, -1,
                                 {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}}},
                      OffsetCase{"SinglePoint", {{3, 3, 0}}, 1, {}}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

// With no input points the call fails and clears the output array rather than leaving it as it
// was.
TEST(GeomUtil, OffsetOfNoPointsFailsWithEmptyOutput)
{
    AcGePoint3dArray points;
    AcGePoint3dArray out;
    out.append(AcGePoint3d(1, 1, 1));
    EXPECT_FALSE(offsetPointList(points, 1, AcGeVector3d::kZAxis, out));
    EXPECT_TRUE(out.isEmpty());
}

using GeomUtilDb = CadFixture;

// The line is new and not in a database: its id is null, its layer is the drawing's current layer,
// and the caller deletes it.
TEST_F(GeomUtilDb, LineFromSegmentHasTheDrawingDefaults)
{
    AcDbLine* line = lineFromSegment(AcGeLineSeg3d({1, 2, 0}, {3, 4, 0}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(line->endPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(line->layerId(), db->clayer());
    EXPECT_TRUE(line->objectId().isNull());
    delete line;
}

} // namespace
