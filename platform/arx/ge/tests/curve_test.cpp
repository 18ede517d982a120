// Curve behaviour for the drawing's entities: parameters, derivatives, closest points, extents,
// splitting and offsets with the host's sign convention.
#include <arx/ge/offset2d.h>
#include <arx/ge/planar_curve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using namespace vorn::ge;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double tol = 1e-10;
const AcGeVector3d kZ(0, 0, 1);

void expect_near(const AcGePoint3d& p, double x, double y, double eps = 1e-10)
{
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
}

std::vector<AcGePoint2d> vertices(const PlanarCurve& c)
{
    std::vector<AcGePoint2d> out;
    for (const auto& v : c.path().toBulges())
        out.push_back(v.point);
    return out;
}

}  // namespace

TEST(Curve, ParametersAsTheHostDefinesThem)
{
    PlanarCurve line = PlanarCurve::line(AcGePoint3d(1, 1, 0), AcGePoint3d(4, 5, 0));
    EXPECT_DOUBLE_EQ(line.endParam(), 5.0);
    expect_near(line.pointAt(2.5), 2.5, 3.0);
    EXPECT_DOUBLE_EQ(line.distAtParam(2.0), 2.0);

    PlanarCurve arc = PlanarCurve::arc(AcGePoint3d(0, 0, 0), kZ, 10, 300 * pi / 180, 60 * pi / 180);
    EXPECT_NEAR(arc.startParam(), 300 * pi / 180, 1e-15);
    EXPECT_NEAR(arc.endParam(), 420 * pi / 180, 1e-14);  // through angle 0: end above start
    expect_near(arc.pointAt(2 * pi), 10, 0);
    EXPECT_NEAR(arc.length(), 10 * 2 * pi / 3, 1e-12);
    double u = 0;
    ASSERT_TRUE(arc.paramAtPoint(AcGePoint3d(10, 0, 0), u, tol));
    EXPECT_NEAR(u, 2 * pi, 1e-12);
    EXPECT_FALSE(arc.paramAtPoint(AcGePoint3d(-10, 0, 0), u, tol));

    PlanarCurve circle = PlanarCurve::circle(AcGePoint3d(5, 5, 0), kZ, 2);
    EXPECT_DOUBLE_EQ(circle.startParam(), 0.0);
    EXPECT_DOUBLE_EQ(circle.endParam(), 2 * pi);
    expect_near(circle.pointAt(pi / 2), 5, 7);

    // A polyline: vertex i at parameter i; on a bulge, proportional to the arc's length.
    PlanarCurve pl = PlanarCurve::polyline({{{0, 0}, 0}, {{10, 0}, 1}, {{10, 10}, 0}}, false);
    EXPECT_DOUBLE_EQ(pl.endParam(), 2.0);
    expect_near(pl.pointAt(1.0), 10, 0);
    expect_near(pl.pointAt(1.5), 15, 5);  // a half circle to the right of travel
    EXPECT_NEAR(pl.distAtParam(2.0), 10 + 5 * pi, 1e-12);
    EXPECT_NEAR(pl.paramAtDist(10 + 2.5 * pi), 1.5, 1e-12);
    ASSERT_TRUE(pl.paramAtPoint(AcGePoint3d(15, 5, 0), u, tol));
    EXPECT_NEAR(u, 1.5, 1e-12);
}

TEST(Curve, DerivativesAndClosestPoints)
{
    PlanarCurve arc = PlanarCurve::arc(AcGePoint3d(0, 0, 0), kZ, 2, 0, pi);
    AcGeVector3d d1 = arc.firstDeriv(pi / 2), d2 = arc.secondDeriv(pi / 2);
    EXPECT_NEAR(d1.x, -2, 1e-12);
    EXPECT_NEAR(d2.y, -2, 1e-12);
    expect_near(arc.closestPoint(AcGePoint3d(1, -5, 0)), 2, 0);  // the nearer end
    expect_near(arc.closestPoint(AcGePoint3d(0, -5, 0), true), 0, -2);  // on the whole circle
    PlanarCurve line = PlanarCurve::line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    expect_near(line.closestPoint(AcGePoint3d(15, 3, 0)), 10, 0);
    expect_near(line.closestPoint(AcGePoint3d(15, 3, 0), true), 15, 0);
    AcGeVector3d t = line.firstDeriv(3.0);
    EXPECT_NEAR(t.x, 1.0, 1e-15);  // the parameter is the distance: unit speed

    PlanarCurve ellipse = PlanarCurve::ellipse(AcGePoint3d(0, 0, 0), kZ, AcGeVector3d(10, 0, 0), 0.5, 0, 2 * pi);
    expect_near(ellipse.pointAt(pi / 2), 0, 5);
    expect_near(ellipse.closestPoint(AcGePoint3d(0, 9, 0)), 0, 5, 1e-9);
    // The ellipse's perimeter (Ramanujan's second formula is exact to ~1e-10 at this ratio).
    double a = 10, b = 5, h = (a - b) * (a - b) / ((a + b) * (a + b));
    EXPECT_NEAR(ellipse.length(), pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h))), 1e-6);
}

TEST(Curve, ExactExtents)
{
    AcGePoint3d lo, hi;
    // Through angle 0: the extents reach x = r, not only the end points.
    PlanarCurve arc = PlanarCurve::arc(AcGePoint3d(0, 0, 0), kZ, 10, 300 * pi / 180, 60 * pi / 180);
    arc.extents(lo, hi);
    expect_near(lo, 5, -10 * std::sin(pi / 3));
    expect_near(hi, 10, 10 * std::sin(pi / 3));
    // A clockwise bulge from (0,0) to (10,0) rises to y = 5.
    PlanarCurve pl = PlanarCurve::polyline({{{0, 0}, -1}, {{10, 0}, 0}}, false);
    pl.extents(lo, hi);
    expect_near(lo, 0, 0);
    expect_near(hi, 10, 5);
    // A circle in a tilted plane.
    PlanarCurve c = PlanarCurve::circle(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 1), 1);
    c.extents(lo, hi);
    EXPECT_NEAR(hi.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(hi.y, 1.0, 1e-12);
    EXPECT_NEAR(hi.z, std::sqrt(0.5), 1e-12);
    PlanarCurve ellipse = PlanarCurve::ellipse(AcGePoint3d(0, 0, 0), kZ, AcGeVector3d(6, 8, 0), 0.5, 0, 2 * pi);
    ellipse.extents(lo, hi);
    EXPECT_NEAR(hi.x, std::sqrt(36 + 16), 1e-10);  // sqrt(Mx² + mx²) with minor (−4, 3)
}

TEST(Curve, SplitAtParameters)
{
    PlanarCurve pl = PlanarCurve::polyline({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    auto pieces = pl.splitAt({0.5, 2.5}, tol);
    ASSERT_EQ(pieces.size(), 2u);
    expect_near(pieces[0].startPoint(), 5, 0);
    expect_near(pieces[0].endPoint(), 5, 10);
    expect_near(pieces[1].startPoint(), 5, 10);
    expect_near(pieces[1].endPoint(), 5, 0);  // through the closing vertex
    EXPECT_NEAR(pieces[0].length() + pieces[1].length(), 40, 1e-12);

    PlanarCurve circle = PlanarCurve::circle(AcGePoint3d(0, 0, 0), kZ, 1);
    auto arcs = circle.splitAt({pi, pi / 2}, tol);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NEAR(arcs[0].length(), pi / 2, 1e-12);
    EXPECT_NEAR(arcs[1].length(), 3 * pi / 2, 1e-12);

    PlanarCurve line = PlanarCurve::line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    EXPECT_EQ(line.splitAt({0.0, 10.0}, tol).size(), 1u);  // the ends are no cut
    EXPECT_EQ(line.splitAt({7, 3}, tol).size(), 3u);

    Nurbs3d n = Nurbs3d::interpolate({AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0), AcGePoint3d(7, -2, 0)});
    PlanarCurve s = PlanarCurve::spline(n);
    double mid = 0.5 * (s.startParam() + s.endParam());
    auto halves = s.splitAt({mid}, tol);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_LE(halves[0].endPoint().distanceTo(s.pointAt(mid)), 1e-12);
    EXPECT_NEAR(halves[0].length() + halves[1].length(), s.length(), 1e-9);
    AcGePoint3d q = s.pointAt(0.3 * s.endParam());
    EXPECT_LE(halves[0].closestPoint(q).distanceTo(q), 1e-10);  // the piece is the same curve
}

TEST(Offset, SignOfLinesArcsAndCircles)
{
    // A line moves to its left; an arc or circle grows with a positive distance.
    auto lines = PlanarCurve::line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)).offset(5, tol);
    ASSERT_EQ(lines.size(), 1u);
    expect_near(lines[0].startPoint(), 0, 5);
    struct Case {
        double d;
        int count;
        double radius;
    } cases[] = {{2, 1, 12}, {-2, 1, 8}, {-10, 0, 0}, {-12, 0, 0}};
    for (const auto& c : cases) {
        auto arcs = PlanarCurve::arc(AcGePoint3d(0, 0, 0), kZ, 10, 0, pi / 2).offset(c.d, tol);
        auto circles = PlanarCurve::circle(AcGePoint3d(0, 0, 0), kZ, 10).offset(c.d, tol);
        ASSERT_EQ(arcs.size(), static_cast<size_t>(c.count)) << c.d;
        ASSERT_EQ(circles.size(), static_cast<size_t>(c.count)) << c.d;
        if (c.count == 1) {
            EXPECT_DOUBLE_EQ(arcs[0].radius(), c.radius);
            EXPECT_DOUBLE_EQ(circles[0].radius(), c.radius);
            EXPECT_DOUBLE_EQ(arcs[0].startAngle(), 0.0);
        }
    }
}

TEST(Offset, GivenPlaneNormal)
{
    PlanarCurve line = PlanarCurve::line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    auto up = line.offsetGivenPlaneNormal(2, kZ, tol);
    auto down = line.offsetGivenPlaneNormal(2, -kZ, tol);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    expect_near(up[0].startPoint(), 0, 2);
    expect_near(down[0].startPoint(), 0, -2);
    PlanarCurve sq = PlanarCurve::polyline({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    auto a = sq.offsetGivenPlaneNormal(1, kZ, tol), b = sq.offsetGivenPlaneNormal(1, -kZ, tol);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NEAR(a[0].area(), 144, 1e-9);  // counter-clockwise seen from +Z: grows
    EXPECT_NEAR(b[0].area(), 64, 1e-9);   // clockwise seen from −Z: shrinks
    EXPECT_TRUE(sq.offsetGivenPlaneNormal(1, AcGeVector3d(1, 0, 0), tol).empty());
}

TEST(Offset, LShapedPolylineGetsAnExtendedCorner)
{
    // Travel +X then +Y; positive goes to the right of travel: the outside of this left turn.
    PlanarCurve l = PlanarCurve::polyline({{{0, 0}, 0}, {{100, 0}, 0}, {{100, 100}, 0}}, false);
    auto out = l.offset(10, tol);
    ASSERT_EQ(out.size(), 1u);
    auto v = vertices(out[0]);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(v[0].isEqualTo({0, -10}));
    EXPECT_TRUE(v[1].isEqualTo({110, -10}));
    EXPECT_TRUE(v[2].isEqualTo({110, 100}));
    auto in = l.offset(-10, tol);
    ASSERT_EQ(in.size(), 1u);
    v = vertices(in[0]);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(v[1].isEqualTo({90, 10}));
    EXPECT_TRUE(v[2].isEqualTo({90, 100}));
}

TEST(Offset, ClockwiseHullShrinksWithPositiveDistance)
{
    // A clockwise square: right of travel is inside.
    PlanarCurve sq = PlanarCurve::polyline({{{0, 0}, 0}, {{0, 10}, 0}, {{10, 10}, 0}, {{10, 0}, 0}}, true);
    auto out = sq.offset(1, tol);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].area(), 64.0, 1e-9);
    EXPECT_TRUE(out[0].isClosed());
    auto grown = sq.offset(-1, tol);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_NEAR(grown[0].area(), 144.0, 1e-9);  // extended corners stay square
}

TEST(Offset, BulgedPolylineKeepsItsArcs)
{
    // A stadium: two half circles (radius 5) and two straight sides, counter-clockwise.
    PlanarCurve st = PlanarCurve::polyline({{{0, 0}, 0}, {{20, 0}, 1}, {{20, 10}, 0}, {{0, 10}, 1}}, true);
    EXPECT_NEAR(st.area(), 200 + 25 * pi, 1e-9);
    auto out = st.offset(2, tol);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].area(), 20 * 14 + 49 * pi, 1e-9);
    auto in = st.offset(-4, tol);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_NEAR(in[0].area(), 20 * 2 + pi, 1e-9);
    EXPECT_TRUE(st.offset(-6, tol).empty());  // collapses
}

TEST(Offset, NarrowWaistBreaksTheOffsetInTwo)
{
    // Two 100 × 100 squares joined by a corridor 10 wide, counter-clockwise; an inward offset of 8
    // closes the corridor and leaves two loops.
    PlanarCurve dumbbell = PlanarCurve::polyline({{{0, 0}, 0},
                                                  {{100, 0}, 0},
                                                  {{100, 45}, 0},
                                                  {{200, 45}, 0},
                                                  {{200, 0}, 0},
                                                  {{300, 0}, 0},
                                                  {{300, 100}, 0},
                                                  {{200, 100}, 0},
                                                  {{200, 55}, 0},
                                                  {{100, 55}, 0},
                                                  {{100, 100}, 0},
                                                  {{0, 100}, 0}},
                                                 true);
    auto parts = dumbbell.offset(-8, tol);
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& p : parts) {
        EXPECT_TRUE(p.isClosed());
        EXPECT_NEAR(p.area(), 84.0 * 84.0, 1e-8);
    }
    // An offset of 4 keeps the corridor (2 wide): one loop.
    auto one = dumbbell.offset(-4, tol);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].area(), 2 * 92.0 * 92.0 + 2.0 * 108.0, 1e-8);
}

TEST(Offset, OpenPolylineLoopIsRemoved)
{
    // A hook 6 wide offset 4 inwards: inside the hook no point is 4 from both walls, so what is left
    // is the part of the first side's offset that stays 4 from the hook's free end (50, 6).
    PlanarCurve hook = PlanarCurve::polyline({{{0, 0}, 0}, {{100, 0}, 0}, {{100, 6}, 0}, {{50, 6}, 0}}, false);
    auto in = hook.offset(-4, tol);  // to the left of travel: inside the hook
    ASSERT_EQ(in.size(), 1u);
    auto v = vertices(in[0]);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v[0].isEqualTo({0, 4}));
    EXPECT_TRUE(v[1].isEqualTo({50 - std::sqrt(12.0), 4}));
    // Outwards nothing is cut: the corners are extended.
    auto out = hook.offset(4, tol);
    ASSERT_EQ(out.size(), 1u);
    v = vertices(out[0]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(v[1].isEqualTo({104, -4}));
    EXPECT_TRUE(v[2].isEqualTo({104, 10}));
    EXPECT_TRUE(v[3].isEqualTo({50, 10}));
}

TEST(Curve, CurvesIntoARegionFrameAndBack)
{
    // A polyline in the XY plane at elevation 0 and a circle lying in it map into one frame.
    PlaneFrame frame = PlaneFrame::fromNormal(kZ);
    PlanarCurve pl = PlanarCurve::polyline({{{0, 0}, 0}, {{10, 0}, -1}, {{20, 0}, 0}}, false);
    PlanarCurve c = PlanarCurve::circle(AcGePoint3d(5, 5, 0), kZ, 2);
    PlanarCurve high = PlanarCurve::circle(AcGePoint3d(5, 5, 1), kZ, 2);
    Path2d p;
    ASSERT_TRUE(pl.pathIn(frame, 1e-6, tol, p));
    EXPECT_EQ(p.count(), 2);
    ASSERT_TRUE(c.pathIn(frame, 1e-6, tol, p));
    EXPECT_TRUE(p.closed);
    EXPECT_NEAR(std::fabs(p.signedArea()), 4 * pi, 1e-12);
    EXPECT_FALSE(high.pathIn(frame, 1e-6, tol, p));
    // A clockwise element comes back as a counter-clockwise arc from its end to its start.
    Element2d cw = Element2d::makeBulge(AcGePoint2d(10, 0), AcGePoint2d(20, 0), -1);
    PlanarCurve arc = PlanarCurve::fromElement(cw, frame);
    ASSERT_EQ(arc.kind(), PlanarCurve::Kind::kArc);
    expect_near(arc.startPoint(), 20, 0);
    expect_near(arc.endPoint(), 10, 0);
    expect_near(arc.pointAt(0.5 * (arc.startParam() + arc.endParam())), 15, 5);
    // Under a frame whose normal points down the same element reads the other way round.
    PlaneFrame down = PlaneFrame::fromNormal(-kZ);
    Element2d e = Element2d::makeBulge(down.toPlane(AcGePoint3d(10, 0, 0)), down.toPlane(AcGePoint3d(20, 0, 0)), 1);
    PlanarCurve a2 = PlanarCurve::fromElement(e, down);
    expect_near(a2.pointAt(0.5 * (a2.startParam() + a2.endParam())), 15, 5);
}

TEST(Offset, OffsetsKeepTheirDistance)
{
    // Polylines with straight and bulged segments, open and closed, offset both ways: no point of a
    // result comes closer than |d| to the polyline, every element touches the exact offset
    // somewhere (extended corners reach farther), and the elements join end to end.
    std::vector<std::pair<std::vector<BulgeVertex>, bool>> shapes = {
        {{{{0, 0}, 0}, {{10, 0}, 1}, {{10, 10}, 0}, {{0, 10}, 0}}, false},
        {{{{0, 0}, 0.4}, {{10, 0}, -0.4}, {{20, 0}, 0.4}, {{30, 0}, 0}}, false},
        {{{{0, 0}, 0}, {{10, 0}, 0}, {{10, 1}, 0}, {{0, 1}, 0}}, false},
        {{{{0, 0}, 0}, {{40, 0}, 0.3}, {{40, 20}, 0}, {{20, 5}, 0}, {{0, 20}, -0.2}}, true},
        {{{{0, 0}, 1}, {{10, 0}, 0}, {{20, 0}, 0}}, false},
        {{{{0, 0}, 0}, {{30, 0}, 0}, {{30, 30}, 0}, {{20, 30}, 0}, {{20, 10}, 0}, {{10, 10}, 0}, {{10, 30}, 0},
          {{0, 30}, 0}},
         true},
    };
    for (size_t k = 0; k < shapes.size(); ++k) {
        PlanarCurve pl = PlanarCurve::polyline(shapes[k].first, shapes[k].second);
        for (double d : {-6.0, -3.0, -0.5, 0.5, 3.0, 6.0}) {
            for (const auto& piece : pl.offset(d, tol)) {
                const Path2d& path = piece.path();
                for (int i = 0; i < path.count(); ++i) {
                    const Element2d& e = path.elements[static_cast<size_t>(i)];
                    double nearest = 1e300;
                    for (int s = 0; s <= 16; ++s) {
                        double dist = pl.path().distanceTo(e.pointAt(s / 16.0));
                        EXPECT_GE(dist, std::fabs(d) - 1e-9) << "shape " << k << " d " << d << " element " << i;
                        nearest = std::min(nearest, dist);
                    }
                    if (e.length() > 2.0) {
                        EXPECT_NEAR(nearest, std::fabs(d), 1e-9) << "shape " << k << " d " << d << " element " << i;
                    }
                    if (i > 0) {
                        EXPECT_TRUE(path.elements[static_cast<size_t>(i - 1)].end.isEqualTo(e.start))
                            << "shape " << k << " d " << d;
                    }
                }
            }
        }
    }
}

TEST(Offset, NotchClosesOutwardsIntoOneClean4Loop)
{
    // A U-shaped outline with a notch 10 wide: offset 6 outwards the notch closes and the top edge is
    // one straight side again.
    PlanarCurve u = PlanarCurve::polyline({{{0, 0}, 0},
                                           {{30, 0}, 0},
                                           {{30, 30}, 0},
                                           {{20, 30}, 0},
                                           {{20, 10}, 0},
                                           {{10, 10}, 0},
                                           {{10, 30}, 0},
                                           {{0, 30}, 0}},
                                          true);
    auto out = u.offset(6, tol);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].path().count(), 4);
    EXPECT_NEAR(out[0].area(), 42.0 * 42.0, 1e-9);
    EXPECT_TRUE(u.offset(-6, tol).empty());  // inwards nothing is 6 from every side
}

TEST(Curve, ClosestPointOnALongPolylineMatchesTheFullScan)
{
    // 400 bulged segments: the indexed search gives what scanning every segment gives.
    std::vector<BulgeVertex> v;
    for (int k = 0; k < 400; ++k) {
        double a = 2 * pi * k / 400;
        double r = 100 + 20 * std::sin(5 * a);
        v.push_back({{r * std::cos(a), r * std::sin(a)}, (k % 3 == 0) ? 0.2 : (k % 3 == 1 ? -0.1 : 0.0)});
    }
    PlanarCurve pl = PlanarCurve::polyline(v, true);
    for (int i = 0; i < 200; ++i) {
        AcGePoint3d p(std::cos(i * 0.37) * (i % 150), std::sin(i * 0.53) * (i % 130), 0);
        double u = pl.closestParam(p);
        double scan = pl.path().closestParam(AcGePoint2d(p.x, p.y));
        EXPECT_NEAR(pl.pointAt(u).distanceTo(p), pl.pointAt(scan).distanceTo(p), 1e-12);
    }
}

TEST(Offset, SplineAndEllipseOffsetsFollowTheCurve)
{
    // The offsets of curves without a closed-form offset are splines through offset points; they stay
    // within a small fraction of the distance of the true offset.
    Nurbs3d n = Nurbs3d::interpolate({AcGePoint3d(0, 0, 0), AcGePoint3d(30, 40, 0), AcGePoint3d(70, -20, 0),
                                      AcGePoint3d(120, 30, 0)});
    PlanarCurve s = PlanarCurve::spline(n);
    PlanarCurve e = PlanarCurve::ellipse(AcGePoint3d(0, 0, 0), kZ, AcGeVector3d(100, 0, 0), 0.5, 0, 2 * pi);
    for (const PlanarCurve* c : {&s, &e}) {
        auto out = c->offset(5, tol);
        ASSERT_EQ(out.size(), 1u);
        for (int k = 1; k < 50; ++k) {
            double u = out[0].startParam() + (out[0].endParam() - out[0].startParam()) * k / 50.0;
            AcGePoint3d q = out[0].pointAt(u);
            EXPECT_NEAR(c->closestPoint(q).distanceTo(q), 5.0, 1e-3);
        }
    }
    // The ellipse grows outwards with a positive distance (it runs counter-clockwise).
    auto grown = e.offset(5, tol);
    AcGePoint3d lo, hi;
    grown[0].extents(lo, hi);
    EXPECT_NEAR(hi.x, 105.0, 1e-3);
}

// A long polyline answers distances along it from what it keeps: to the last bit the path's own
// sums, at vertices, between them, on arcs, at a zero-length segment, before its start and past
// its end, far from the origin and in a tilted plane.
TEST(Curve, LongPolylineWalkGivesThePathsOwnFigures)
{
    std::vector<BulgeVertex> vertices;
    for (int i = 0; i < 800; ++i) {
        double x = 5432100.0 + 0.5 * i, y = 1234500.0 + 3.0 * std::sin(i * 0.05);
        vertices.push_back({{x, y}, i % 5 == 2 ? 0.3 : (i % 7 == 3 ? -0.2 : 0.0)});
        if (i == 400)
            vertices.push_back({{x, y}, 0.0});  // a vertex twice: a segment of no length
    }
    for (bool closed : {false, true}) {
        const Path2d path = Path2d::fromBulges(vertices, closed);
        const PlanarCurve curve = PlanarCurve::polyline(vertices, closed, AcGeVector3d(0.1, -0.2, 1.0), 7.5);
        const double total = path.length();
        ASSERT_EQ(curve.length(), path.distAt(path.count()));
        std::vector<double> distances = {-1.0, 0.0, total, total + 1e-9, total * 2, std::nan("")};
        for (int k = 0; k <= path.count(); ++k)
            distances.push_back(path.distAt(k));
        for (int k = 0; k < 2000; ++k)
            distances.push_back(total * k / 1999.0);
        for (double d : distances) {
            const double u = curve.paramAtDist(d), want = path.paramAtDist(d);
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(u)) << d;
            } else {
                EXPECT_EQ(u, want) << "at distance " << d;
            }
            if (!std::isnan(d)) {
                EXPECT_EQ(curve.distAtParam(std::clamp(d / total * path.count(), 0.0, double(path.count()))),
                          path.distAt(std::clamp(d / total * path.count(), 0.0, double(path.count()))))
                    << d;
            }
        }
        AcGePoint3d lo, hi, keptLo, keptHi;
        curve.extents(lo, hi);
        for (int twice = 0; twice < 2; ++twice) {
            curve.keptExtents(keptLo, keptHi);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(lo[i], keptLo[i]);
                EXPECT_EQ(hi[i], keptHi[i]);
            }
        }
    }
}

// A spline's extents reach its extremes, however its ends lie: an open wave, a closed spline through
// points of an ellipse (its ends one point, as a fill's boundary), a wiggle whose extremes lie close
// together, near the origin and in a national grid. The judge samples the spline densely: its
// extremes may fall short of the true ones by the sag between samples, never beyond them.
TEST(Curve, SplineExtentsReachTheExtremesWhereverTheEndsLie)
{
    auto ellipse_points = [](int n) {
        std::vector<AcGePoint3d> pts;
        for (int i = 0; i <= n; ++i)
            pts.emplace_back(50000 * std::cos(2 * pi * i / n), 25000 * std::sin(2 * pi * i / n), 0);
        return pts;
    };
    const std::vector<std::pair<const char*, std::vector<AcGePoint3d>>> shapes = {
        {"open wave", {{0, 0, 0}, {300, 200, 0}, {700, -150, 0}, {1200, 180, 0}, {1500, 0, 0}}},
        {"closed through an ellipse", ellipse_points(24)},
        {"close wiggles", {{0, 0, 0}, {10, 1, 0}, {20, -1, 0}, {30, 1.2, 0}, {40, -0.8, 0}, {50, 0, 0}}},
    };
    for (const auto& [what, points] : shapes) {
        for (const AcGeVector3d& o : {AcGeVector3d(0, 0, 0), AcGeVector3d(-7.4e8, -1.04e9, 0)}) {
            SCOPED_TRACE(std::string(what) + " at " + std::to_string(o.x));
            std::vector<AcGePoint3d> moved;
            for (const auto& p : points)
                moved.push_back(p + o);
            const Nurbs3d n = Nurbs3d::interpolate(moved);
            const PlanarCurve c = PlanarCurve::spline(n);
            AcGePoint3d lo, hi;
            c.extents(lo, hi);
            double sampledLo[2] = {1e300, 1e300}, sampledHi[2] = {-1e300, -1e300};
            const double u0 = n.startParam(), u1 = n.endParam();
            const int samples = 400000;
            for (int k = 0; k <= samples; ++k) {
                const AcGePoint3d p = n.pointAt(u0 + (u1 - u0) * k / samples);
                for (int a = 0; a < 2; ++a) {
                    sampledLo[a] = std::min(sampledLo[a], p[a] - o[a]);
                    sampledHi[a] = std::max(sampledHi[a], p[a] - o[a]);
                }
            }
            const double size = std::hypot(sampledHi[0] - sampledLo[0], sampledHi[1] - sampledLo[1]);
            const double rounding = 1e-12 * std::max(1.0, std::fabs(o.x) + std::fabs(o.y));
            for (int a = 0; a < 2; ++a) {
                EXPECT_LE(lo[a] - o[a], sampledLo[a] + rounding) << a;
                EXPECT_GE(hi[a] - o[a], sampledHi[a] - rounding) << a;
                EXPECT_GE(lo[a] - o[a], sampledLo[a] - 1e-6 * size - rounding) << a;
                EXPECT_LE(hi[a] - o[a], sampledHi[a] + 1e-6 * size + rounding) << a;
            }
        }
    }
}
