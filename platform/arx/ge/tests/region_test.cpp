// Regions from closed curves, their areas and Booleans, and point classification with holes.
#include <arx/ge/planar_curve.h>
#include <arx/ge/region2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vorn::ge;

namespace {

constexpr double pi = std::numbers::pi;
// Distance band used by every build, Boolean, classification and intersection call below: a point
// 1e-11 off the bottom side still counts as boundary, while one 1e-9 below it is outside.
constexpr double tol = 1e-10;

// Closed loop of four straight edges (bulge 0) visiting (x0,y0), (x1,y0), (x1,y1), (x0,y1); with
// x0 < x1 and y0 < y1 that order runs counter-clockwise.
Path2d rect(double x0, double y0, double x1, double y1)
{
    return Path2d::fromBulges({{{x0, y0}, 0}, {{x1, y0}, 0}, {{x1, y1}, 0}, {{x0, y1}, 0}}, true);
}

// Closed path of one full-turn arc starting at angle 0; the last makeArc argument is a sweep, as
// the lower half disc further down (start π, sweep π) shows.
Path2d circle(double cx, double cy, double r)
{
    return Path2d({Element2d::makeArc(AcGePoint2d(cx, cy), r, 0.0, 2 * pi)}, true);
}

// Open one-segment path, used as loose input for fromCurves and as the probe for intersect.
Path2d line(double x0, double y0, double x1, double y1)
{
    return Path2d({Element2d::makeLine(AcGePoint2d(x0, y0), AcGePoint2d(x1, y1))});
}

// Builds from a single closed loop with EXPECT rather than ASSERT, because gtest's ASSERT macros
// only work in functions returning void; a failed build is recorded and the test goes on with
// whatever r holds.
Region2d region(const Path2d& loop)
{
    Region2d r;
    EXPECT_EQ(Region2d::fromLoop(loop, tol, r), Region2d::BuildStatus::kOk);
    return r;
}

}  // namespace

TEST(Region, ClassificationOnLinesArcsAndInHoles)
{
    // A 20 × 10 stadium (half circles of radius 5 at both ends) with a round hole of radius 2.
    Path2d stadium = Path2d::fromBulges({{{0, 0}, 0}, {{20, 0}, 1}, {{20, 10}, 0}, {{0, 10}, 1}}, true);
    // Bulge 1 turns an edge into a half circle: (20,0)→(20,10) bulges out to x = 25 and
    // (0,10)→(0,0) out to x = −5, giving caps of radius 5 centred at (20,5) and (0,5).
    Region2d r = region(stadium);
    // booleanOper changes r in place and reports success as a bool; the circle lies wholly inside,
    // so it becomes a hole.
    ASSERT_TRUE(r.booleanOper(Region2d::BoolOp::kSubtraction, region(circle(10, 5, 2)), tol));
    // Rectangle 20·10 = 200, plus two half discs 2·(25π/2) = 25π, minus the hole 4π: about 265.97.
    EXPECT_NEAR(r.area(), 200 + 25 * pi - 4 * pi, 1e-9);
    // s = cos 45°, so (10+2s, 5+2s) sits on the hole's circle and (20+5s, 5−5s) on the right cap;
    // the case nudged 1e-8 towards the centre from that cap point lands inside, well beyond tol.
    const double s = std::sqrt(0.5);
    // The expected classes cover interior, hole, hole rim, straight side, the tolerance band, both
    // caps, a vertex and points level with a vertex. (−5−1e-9, 5) lies just past the left cap's
    // far point, and (10,8) sits between the hole's top and the top side.
    struct Case {
        AcGePoint2d p;
        PointRelation want;
    } cases[] = {
        {{3, 3}, PointRelation::kInside},
        {{10, 5}, PointRelation::kOutside},               // in the hole
        {{11, 5}, PointRelation::kOutside},
        {{12, 5}, PointRelation::kBoundary},              // on the hole's circle
        {{10 + 2 * s, 5 + 2 * s}, PointRelation::kBoundary},
        {{5, 0}, PointRelation::kBoundary},               // on a straight side
        {{5, 1e-11}, PointRelation::kBoundary},           // within the tolerance
        {{5, -1e-9}, PointRelation::kOutside},
        {{25, 5}, PointRelation::kBoundary},              // the end cap's far point
        {{20 + 5 * s, 5 - 5 * s}, PointRelation::kBoundary},
        {{20 + 5 * s - 1e-8, 5 - 5 * s + 1e-8}, PointRelation::kInside},
        {{-5 - 1e-9, 5}, PointRelation::kOutside},
        {{-4.9, 5}, PointRelation::kInside},
        {{0, 0}, PointRelation::kBoundary},               // a vertex
        {{-3, 0}, PointRelation::kOutside},               // level with a vertex
        {{30, 0}, PointRelation::kOutside},
        {{10, 10}, PointRelation::kBoundary},
        {{10, 7}, PointRelation::kBoundary},              // top of the hole
        {{10, 8}, PointRelation::kInside},
    };
    // The streamed coordinates name the failing case, since EXPECT lets the loop run through every
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(r.classify(c.p, tol), c.want) << c.p.x << ", " << c.p.y;
}

TEST(Region, LoopsFromCurvesChainedEndToEnd)
{
    // Four lines in no order, two of them reversed: one region.
    std::vector<Region2d> out;
    // The square's sides come in an order that is not the walk order, so the build has to join
    // them by their end points.
    ASSERT_EQ(Region2d::fromCurves({line(10, 0, 10, 10), line(0, 0, 10, 0), line(0, 10, 10, 10), line(0, 10, 0, 0)},
                                   tol, out),
              Region2d::BuildStatus::kOk);
    ASSERT_EQ(out.size(), 1u);
    // 10·10 square.
    EXPECT_NEAR(out[0].area(), 100.0, 1e-12);
    // explode gives back one element per input line, so the chain keeps its four sides.
    EXPECT_EQ(out[0].explode().size(), 4u);
    // Two concentric circles: one region each.
    out.clear();
    // fromCurves yields one region per closed loop and does not nest the smaller circle into the
    // larger as a hole: two regions, not a ring.
    ASSERT_EQ(Region2d::fromCurves({circle(0, 0, 5), circle(0, 0, 2)}, tol, out), Region2d::BuildStatus::kOk);
    ASSERT_EQ(out.size(), 2u);
    // Two open arcs closed by the lines joining their ends.
    Path2d outer({Element2d::makeArc(AcGePoint2d(0, 0), 10, 0, pi)});
    Path2d inner({Element2d::makeArc(AcGePoint2d(0, 0), 5, 0, pi)});
    out.clear();
    // The loop runs outer arc (10,0)→(−10,0), the line to (−5,0), the inner arc backwards to (5,0)
    // and the first line backwards to (10,0): a half annulus of (100π − 25π)/2 = 37.5π.
    ASSERT_EQ(Region2d::fromCurves({line(10, 0, 5, 0), line(-10, 0, -5, 0), outer, inner}, tol, out),
              Region2d::BuildStatus::kOk);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].area(), (100 - 25) * pi / 2, 1e-9);
    // A crossing loop is refused; so is a chain that does not close.
    Path2d bowtie = Path2d::fromBulges({{{0, 0}, 0}, {{10, 10}, 0}, {{10, 0}, 0}, {{0, 10}, 0}}, true);
    out.clear();
    // Edges (0,0)–(10,10) and (10,0)–(0,10) cross at (5,5).
    EXPECT_EQ(Region2d::fromCurves({bowtie}, tol, out), Region2d::BuildStatus::kSelfIntersecting);
    // The chain ends at (0,0) and (10,10), which no curve joins.
    EXPECT_EQ(Region2d::fromCurves({line(0, 0, 10, 0), line(10, 0, 10, 10)}, tol, out),
              Region2d::BuildStatus::kOpenLoop);
    // Since out was cleared beforehand, the check after three refused builds shows that a failing
    // build adds no region.
    EXPECT_EQ(Region2d::fromCurves({}, tol, out), Region2d::BuildStatus::kNoCurves);
    EXPECT_TRUE(out.empty());
    // A clockwise loop is turned round: the area stays positive.
    Region2d cw = region(rect(0, 0, 10, 10).reversed());
    EXPECT_NEAR(cw.area(), 100.0, 1e-12);
}

TEST(Region, BooleansOfNestedDisjointAndOverlappingLoops)
{
    // One case per row: both operands are closed loops built with region(), the first is changed
    // in place by op, and area and loops are what must remain.
    struct Case {
        const char* name;
        Path2d a, b;
        Region2d::BoolOp op;
        double area;
        // Holes count as loops too: nested subtract leaves the outer circle plus the hole, 2; an
        // empty result has 0.
        size_t loops;
    } cases[] = {
        {"nested subtract", circle(0, 0, 5), circle(0, 0, 2), Region2d::BoolOp::kSubtraction, 21 * pi, 2},
        {"nested union", circle(0, 0, 5), circle(1, 0, 2), Region2d::BoolOp::kUnion, 25 * pi, 1},
        {"nested intersection", circle(0, 0, 5), circle(1, 0, 2), Region2d::BoolOp::kIntersection, 4 * pi, 1},
        {"inner minus outer", circle(1, 0, 2), circle(0, 0, 5), Region2d::BoolOp::kSubtraction, 0, 0},
        {"disjoint union", rect(0, 0, 1, 1), rect(5, 5, 7, 7), Region2d::BoolOp::kUnion, 5, 2},
        {"disjoint intersection", rect(0, 0, 1, 1), rect(5, 5, 7, 7), Region2d::BoolOp::kIntersection, 0, 0},
        {"disjoint subtract", rect(0, 0, 1, 1), rect(5, 5, 7, 7), Region2d::BoolOp::kSubtraction, 1, 1},
        {"overlap union", rect(0, 0, 10, 10), rect(5, 5, 15, 15), Region2d::BoolOp::kUnion, 175, 1},
        {"overlap intersection", rect(0, 0, 10, 10), rect(5, 5, 15, 15), Region2d::BoolOp::kIntersection, 25, 1},
        {"overlap subtract", rect(0, 0, 10, 10), rect(5, 5, 15, 15), Region2d::BoolOp::kSubtraction, 75, 1},
        {"shared edge union", rect(0, 0, 10, 10), rect(10, 0, 20, 10), Region2d::BoolOp::kUnion, 200, 1},
        {"shared edge subtract", rect(0, 0, 10, 10), rect(10, 0, 20, 10), Region2d::BoolOp::kSubtraction, 100, 1},
        {"same loop subtract", rect(0, 0, 10, 10), rect(0, 0, 10, 10), Region2d::BoolOp::kSubtraction, 0, 0},
        {"same loop union", rect(0, 0, 10, 10), rect(0, 0, 10, 10), Region2d::BoolOp::kUnion, 100, 1},
        {"circle bites a square", rect(0, 0, 10, 10), circle(10, 10, 5), Region2d::BoolOp::kSubtraction,
         100 - 25 * pi / 4, 1},
        {"lens", circle(0, 0, 5), circle(8, 0, 5), Region2d::BoolOp::kIntersection,
         2 * (25 * std::acos(0.8) - 4 * 3), 1},
    };
    // Worked areas: 25π − 4π = 21π. circle(1,0,2) reaches only x = 3 < 5, so the union is 25π and
    // the intersection 4π. Disjoint 1 + 4 = 5; overlap 100 + 100 − 25 = 175; the corner quarter
    // disc is 25π/4. Each half of the lens has chord half-length 3 at distance 4 from its centre,
    // so the segment area is 25·acos(0.8) − 4·3.
    for (const auto& c : cases) {
        Region2d r = region(c.a);
        // ASSERT inside the loop stops the whole test at the first case whose Boolean fails,
        // tagged with its name.
        ASSERT_TRUE(r.booleanOper(c.op, region(c.b), tol)) << c.name;
        EXPECT_NEAR(r.area(), c.area, 1e-9) << c.name;
        EXPECT_EQ(r.loops().size(), c.loops) << c.name;
    }
}

TEST(Region, FacesAndSegmentIntersections)
{
    Region2d r = region(rect(0, 0, 100, 100));
    ASSERT_TRUE(r.booleanOper(Region2d::BoolOp::kSubtraction, region(rect(10, 10, 20, 20)), tol));
    // The 100×100 square now has a hole over 10..20 in both axes and gains a separate 10×10 square
    // at x = 200, so its loops split into two faces.
    ASSERT_TRUE(r.booleanOper(Region2d::BoolOp::kUnion, region(rect(200, 0, 210, 10)), tol));
    auto faces = r.faces();
    ASSERT_EQ(faces.size(), 2u);
    // faces() order is not relied on: the face with two loops (outer plus hole) is picked by size.
    size_t withHole = faces[0].size() == 2 ? 0 : 1;
    EXPECT_EQ(faces[withHole].size(), 2u);
    EXPECT_EQ(faces[1 - withHole].size(), 1u);
    // A segment across the hole meets four boundary lines; one ending on the boundary meets it once.
    auto hits = r.intersect(line(5, 15, 50, 15), tol);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_TRUE(hits[0].point.isEqualTo({10, 15}));
    // A segment ending on the outer left side at (0,50) gives one hit.
    EXPECT_EQ(r.intersect(line(-10, 50, 0, 50), tol).size(), 1u);
    // (40,40)–(60,60) lies inside the material, clear of the hole and the outer square, so nothing
    // is hit.
    EXPECT_TRUE(r.intersect(line(40, 40, 60, 60), tol).empty());
}

TEST(Region, MappedIntoAFrameWithTheOppositeNormal)
{
    // A ring made in the XY frame, seen from below: same area, outer loop still counter-clockwise,
    // so a Boolean in that frame works.
    Region2d ring = region(circle(0, 0, 5));
    ASSERT_TRUE(ring.booleanOper(Region2d::BoolOp::kSubtraction, region(circle(0, 0, 2)), tol));
    PlaneFrame up = PlaneFrame::fromNormal(AcGeVector3d(0, 0, 1));
    PlaneFrame down = PlaneFrame::fromNormal(AcGeVector3d(0, 0, -1));
    // mapRegion re-expresses the ring's 2D coordinates from the up frame in the down frame; seen
    // from the other side a figure is mirrored, and the area staying +21π shows the loops'
    // orientation is kept right.
    Region2d seen = mapRegion(ring, up, down);
    EXPECT_NEAR(seen.area(), 21 * pi, 1e-9);
    // down.toPlane takes a world point into the down frame's 2D coordinates: radius 3 lies between
    // 2 and 5, so inside; the centre is in the hole.
    EXPECT_EQ(seen.classify(down.toPlane(AcGePoint3d(3, 0, 0)), tol), PointRelation::kInside);
    EXPECT_EQ(seen.classify(down.toPlane(AcGePoint3d(0, 0, 0)), tol), PointRelation::kOutside);
    Region2d square = region(rect(-10, -1, 10, 1));
    Region2d cut = mapRegion(square, up, down);
    ASSERT_TRUE(cut.booleanOper(Region2d::BoolOp::kSubtraction, seen, tol));
    // The part of a disc of radius R within |y| ≤ 1 is 2(R²·asin(1/R) + √(R²−1)): 19.87 for R = 5
    // and 7.65 for R = 2, so the strip keeps 40 − 12.21 ≈ 27.79.
    EXPECT_NEAR(cut.area(), 40 - (2 * (5 * 5 * std::asin(0.2) + 1 * std::sqrt(24.0)) - 2 * (4 * std::asin(0.5) + std::sqrt(3.0))),
                1e-9);
}

TEST(Region, BooleansAlongSharedArcs)
{
    // Half discs of radius 5: upper (arc 0..π and the diameter) and lower.
    Path2d upper({Element2d::makeArc(AcGePoint2d(0, 0), 5, 0, pi), Element2d::makeLine({-5, 0}, {5, 0})}, true);
    // The arc from π sweeping π runs through (0,−5) to (5,0); the line closes back to (−5,0).
    Path2d lower({Element2d::makeArc(AcGePoint2d(0, 0), 5, pi, pi), Element2d::makeLine({5, 0}, {-5, 0})}, true);
    // Copies each arc's own end point into the closing line's start, so the two elements meet at
    // one identical point rather than at the literal (−5,0) or (5,0) that the arc may only
    // reproduce up to rounding.
    upper.elements[1].start = upper.elements[0].end;
    lower.elements[1].start = lower.elements[0].end;
    Region2d disc = region(upper);
    // The halves share the whole diameter; the union must drop it, leaving one loop of area 25π.
    ASSERT_TRUE(disc.booleanOper(Region2d::BoolOp::kUnion, region(lower), tol));
    EXPECT_NEAR(disc.area(), 25 * pi, 1e-9);
    ASSERT_EQ(disc.loops().size(), 1u);
    EXPECT_EQ(disc.classify(AcGePoint2d(0, 0), tol), PointRelation::kInside);  // the diameter is gone
    // (3,−4) is on the lower arc: 3² + 4² = 25.
    EXPECT_EQ(disc.classify(AcGePoint2d(3, -4), tol), PointRelation::kBoundary);

    Region2d full = region(circle(0, 0, 5));
    // Removing the upper half, which shares part of the circle's arc, leaves the lower half disc,
    // 25π/2.
    ASSERT_TRUE(full.booleanOper(Region2d::BoolOp::kSubtraction, region(upper), tol));
    EXPECT_NEAR(full.area(), 12.5 * pi, 1e-9);
    EXPECT_EQ(full.classify(AcGePoint2d(0, 2), tol), PointRelation::kOutside);
    EXPECT_EQ(full.classify(AcGePoint2d(0, -2), tol), PointRelation::kInside);

    Region2d both = region(circle(0, 0, 5));
    // Intersecting with the lower half along its shared arc gives that half again.
    ASSERT_TRUE(both.booleanOper(Region2d::BoolOp::kIntersection, region(lower), tol));
    EXPECT_NEAR(both.area(), 12.5 * pi, 1e-9);
}

TEST(Region, TallCombClassifiesLikeAShortOne)
{
    // 500 teeth 100 high on a base 1 high: tall edges everywhere (the index falls back to its tree).
    std::vector<BulgeVertex> v;
    v.push_back({{0, 0}, 0});
    v.push_back({{1000, 0}, 0});
    // The top edge is walked right to left. For each k from 499 down it takes the gap floor from x
    // = 2k+2 to 2k+1 at y = 1, then tooth k up to y = 101 and across to x = 2k, so the loop closes
    // to (0,0) counter-clockwise.
    for (int k = 499; k >= 0; --k) {
        v.push_back({{2.0 * k + 2, 1}, 0});
        v.push_back({{2.0 * k + 1, 1}, 0});  // between teeth on the base
        v.push_back({{2.0 * k + 1, 101}, 0});
        v.push_back({{2.0 * k, 101}, 0});
    }
    Region2d comb = region(Path2d::fromBulges(v, true));
    // Base 1000·1 plus 500 teeth of 1·100.
    EXPECT_NEAR(comb.area(), 1000 + 500 * 100, 1e-6);
    // Samples k = 0, 37, …, 481. x = 2k+0.5 is mid-tooth, and 2k+1.5 is mid-gap: outside at y = 50
    // but inside the base at y = 0.5. x = 2k+1 is the tooth's right side.
    for (int k = 0; k < 500; k += 37) {
        EXPECT_EQ(comb.classify(AcGePoint2d(2.0 * k + 0.5, 50), tol), PointRelation::kInside) << k;
        EXPECT_EQ(comb.classify(AcGePoint2d(2.0 * k + 1.5, 50), tol), PointRelation::kOutside) << k;
        EXPECT_EQ(comb.classify(AcGePoint2d(2.0 * k + 1, 50), tol), PointRelation::kBoundary) << k;
        EXPECT_EQ(comb.classify(AcGePoint2d(2.0 * k + 1.5, 0.5), tol), PointRelation::kInside) << k;
    }
}
