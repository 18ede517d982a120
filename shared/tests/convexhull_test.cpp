// CConvexHull: gift wrapping from the lowest point, clockwise, edge points left out.
#include "shared/convexhull.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct HullCase {
    const char* name;
    std::vector<AcGePoint2d> input;
    std::vector<AcGePoint2d> hull;
};

std::vector<AcGePoint2d> to_vector(const AcGePoint2dArray& points)
{
    std::vector<AcGePoint2d> result;
    for (int i = 0; i < points.length(); ++i)
        result.push_back(points[i]);
    return result;
}

class HullCases : public ::testing::TestWithParam<HullCase> {};

TEST_P(HullCases, ComputesClockwiseHullFromLowestPoint)
{
    const HullCase& c = GetParam();
    CConvexHull hull;
    for (const AcGePoint2d& p : c.input)
        hull.addPoint(p);
    AcGePoint2dArray out;
    out.append(AcGePoint2d(99, 99)); // replaced, not appended to
    ASSERT_TRUE(hull.compute(out));
    std::vector<AcGePoint2d> got = to_vector(out);
    ASSERT_EQ(got.size(), c.hull.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, c.hull[i].x, 1e-12) << "point " << i;
        EXPECT_NEAR(got[i].y, c.hull[i].y, 1e-12) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HullCases,
    ::testing::Values(
        HullCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        HullCase{"EdgeMidpointLeftOut", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0}},
                 {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        HullCase{"InnerPointLeftOut", {{0.5, 0.5}, {0, 0}, {1, 0}, {1, 1}, {0, 1}},
                 {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        HullCase{"SinglePoint", {{3, 4}}, {{3, 4}}},
        HullCase{"DuplicatePoints", {{3, 4}, {3, 4}}, {{3, 4}}},
        // Both (0,0) and (2,0) are lowest: the leftmost starts the hull, whatever the order.
        HullCase{"LeftmostLowestStarts", {{2, 0}, {1, 2}, {0, 0}}, {{0, 0}, {1, 2}, {2, 0}}},
        HullCase{"LeftmostLowestStartsOtherOrder", {{0, 0}, {1, 2}, {2, 0}}, {{0, 0}, {1, 2}, {2, 0}}},
        // The first lowest point lies inside the bottom edge: it is left out, and the hull does not
        // cross itself.
        HullCase{"LowestInsideTheBottomEdge", {{1, 1}, {2, 1}, {0, 1}, {0, 2}}, {{0, 1}, {0, 2}, {2, 1}}},
        // The same with the lowest point lower by rounding only.
        HullCase{"LowestByRoundingInsideTheBottomEdge", {{1, 1 - 1e-12}, {2, 1}, {0, 1}, {0, 2}}, {{0, 1}, {0, 2}, {2, 1}}},
        // Within 1e-5 of the edge counts as on it.
        HullCase{"NearlyCollinearLeftOut", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 2.000001}},
                 {{0, 0}, {0, 2}, {2, 2}, {2, 0}}},
        HullCase{"CollinearTakesFarthest", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}}}),
    [](const ::testing::TestParamInfo<HullCase>& info) { return std::string(info.param.name); });

// Random sets on a small grid (many ties in y and points on edges), far from the origin, each hull
// judged by shapely.
TEST(ConvexHull, RandomGridSetsMatchAnIndependentHull)
{
    std::mt19937 random(40);
    const std::string file = ::testing::TempDir() + "hulls.txt";
    {
        std::ofstream out(file);
        char text[64];
        for (int set = 0; set < 400; ++set) {
            CConvexHull hull;
            const int count = 3 + static_cast<int>(random() % 10);
            for (int i = 0; i < count; ++i) {
                AcGePoint2d p(-742500.0 + static_cast<double>(random() % 5) * 250.0,
                              -1043200.0 + static_cast<double>(random() % 4) * 150.0);
                hull.addPoint(p);
                std::snprintf(text, sizeof text, "%.1f,%.1f ", p.x, p.y);
                out << text;
            }
            AcGePoint2dArray points;
            ASSERT_TRUE(hull.compute(points));
            out << "|";
            for (int i = 0; i < points.length(); ++i) {
                std::snprintf(text, sizeof text, " %.1f,%.1f", points[i].x, points[i].y);
                out << text;
            }
            out << "\n";
        }
    }
    const std::string report = file + ".out";
    std::system(("/usr/bin/python3 '" HULL_CHECK_SCRIPT "' '" + file + "' > '" + report + "' 2>&1").c_str());
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
}

TEST(ConvexHull, EmptySetFailsAndLeavesOutput)
{
    CConvexHull hull;
    AcGePoint2dArray out;
    out.append(AcGePoint2d(7, 7));
    EXPECT_FALSE(hull.compute(out));
    ASSERT_EQ(out.length(), 1);
    EXPECT_EQ(out[0], AcGePoint2d(7, 7));
}

TEST(ConvexHull, ComputeConsumesHullPoints)
{
    CConvexHull hull;
    for (AcGePoint2d p : {AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(1, 1), AcGePoint2d(0, 1)})
        hull.addPoint(p);
    AcGePoint2dArray first;
    ASSERT_TRUE(hull.compute(first));
    // Only the start point stays in the set; a second run yields it alone.
    AcGePoint2dArray second;
    ASSERT_TRUE(hull.compute(second));
    ASSERT_EQ(second.length(), 1);
    EXPECT_EQ(second[0], AcGePoint2d(0, 0));
}

} // namespace
