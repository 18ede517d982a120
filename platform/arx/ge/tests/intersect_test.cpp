// Intersections of every pair of curve kinds in the four extension modes, as the trimmer, the fill
// engine and the curve placement rely on.
#include <arx/ge/planar_curve.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace vorn::ge;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double tol = 1e-10;
const AcGeVector3d kZ(0, 0, 1);

// kOn keeps both curves bounded, kThis lets the called curve run past its ends, kArg does the same
// for the argument, and kBoth does it for both.
constexpr IntersectMode kOn = IntersectMode::kOnBothOperands;
constexpr IntersectMode kThis = IntersectMode::kExtendThis;
constexpr IntersectMode kArg = IntersectMode::kExtendArgument;
constexpr IntersectMode kBoth = IntersectMode::kExtendBoth;

PlanarCurve seg(double x0, double y0, double x1, double y1)
{
    return PlanarCurve::line(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0));
}

PlanarCurve arcDeg(double cx, double cy, double r, double a0, double a1)
{
    // The angles are given in degrees and measured counter-clockwise about +Z, so arcDeg(…, 300,
    // 60) runs through angle 0.
    return PlanarCurve::arc(AcGePoint3d(cx, cy, 0), kZ, r, a0 * pi / 180, a1 * pi / 180);
}

PlanarCurve circ(double cx, double cy, double r) { return PlanarCurve::circle(AcGePoint3d(cx, cy, 0), kZ, r); }

PlanarCurve poly(std::vector<BulgeVertex> v, bool closed) { return PlanarCurve::polyline(v, closed); }

// Quadratic Bézier (0,0) (5,10) (10,0): y = 20t(1 − t), x = 10t.
PlanarCurve hump()
{
    // This is a clamped quadratic Bézier whose peak is at t = 0.5, the point (5, 5).
    Nurbs3d n;
    n.degree = 2;
    n.knots = {0, 0, 0, 1, 1, 1};
    n.points = {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 10, 0), AcGePoint3d(10, 0, 0)};
    return PlanarCurve::spline(n);
}

// The major axis is the vector (10, 0, 0), and a ratio of 0.5 gives a minor radius of 5, traced
// over a full turn.
PlanarCurve ellipse10x5() { return PlanarCurve::ellipse(AcGePoint3d(0, 0, 0), kZ, AcGeVector3d(10, 0, 0), 0.5, 0, 2 * pi); }

// Reversing the operands also reverses which side is extended. kOn and kBoth read the same either
// way and are returned unchanged.
IntersectMode swapped(IntersectMode m)
{
    if (m == kThis)
        return kArg;
    if (m == kArg)
        return kThis;
    return m;
}

struct Case {
    std::string name;
    PlanarCurve a, b;
    IntersectMode mode;
    std::vector<AcGePoint2d> expected;
};

// Order does not matter, but the counts must match. Each wanted point needs some result within eps
// in x and y with |z| ≤ eps.
void expect_points(const std::vector<AcGePoint3d>& got, const std::vector<AcGePoint2d>& want, double eps,
                   const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (const auto& w : want) {
        bool found = false;
        for (const auto& g : got)
            if (std::hypot(g.x - w.x, g.y - w.y) <= eps && std::fabs(g.z) <= eps)
                found = true;
        EXPECT_TRUE(found) << what << ": missing (" << w.x << ", " << w.y << ")";
    }
}

}  // namespace

TEST(Intersect, TableOfPairsAndModes)
{
    // s24 comes from the line y = −1 on the radius 5 circle: x = ±√(25 − 1). s19 comes from x = 9
    // on the radius 10 arc: y = ±√(100 − 81). c60 and s60 are the point at 60°, the end of the arc
    // running from 300° to 60°.
    const double s24 = std::sqrt(24.0), s19 = std::sqrt(19.0);
    const double c60 = 10 * std::cos(pi / 3), s60 = 10 * std::sin(pi / 3);
    // x²/100 + y²/25 = 1 against (x − 10)² + y² = 25 gives x = 20/3.
    const double ey = std::sqrt(125.0) / 3.0;
    // s11 is where the circle of radius 6 about (5, 5) meets the square's edges: (y − 5)² = 36 −
    // 25 = 11 on x = 10, and likewise on the other three edges.
    const double s11 = std::sqrt(11.0);
    // The hump meets x² + y² = 4 where 100t² + 400t²(1 − t)² = 4, once in [0, 1].
    const double ht = [] {
        double lo = 0.0, hi = 0.5;
        for (int i = 0; i < 200; ++i) {
            double m = 0.5 * (lo + hi);
            (100 * m * m + 400 * m * m * (1 - m) * (1 - m) - 4 > 0 ? hi : lo) = m;
        }
        return 0.5 * (lo + hi);
    }();
    // The square is closed and has four straight edges. The ell is an open L from (0, 0) across to
    // (10, 0) and up to (10, 10).
    std::vector<BulgeVertex> square = {{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}};
    std::vector<BulgeVertex> ell = {{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}};
    // Extending means treating a line as unbounded and an arc as its full circle. When collinear
    // lines are both extended, they coincide everywhere and the expected result is empty. When
    // only one side is extended, the hits are the other curve's end points. A closed polyline or
    // spline is never extended, and an open polyline extends only its first and last segments. A
    // bulge of 1 is a half circle on the chord from (0, 0) to (10, 0), dipping to (5, −5) when
    // counter-clockwise and rising to (5, 5) when clockwise.
    std::vector<Case> cases = {
        // line × line
        {"lines cross", seg(0, 0, 10, 0), seg(5, -5, 5, 5), kOn, {{5, 0}}},
        {"this falls short", seg(0, 0, 4, 0), seg(5, -5, 5, 5), kOn, {}},
        {"this falls short, this extended", seg(0, 0, 4, 0), seg(5, -5, 5, 5), kThis, {{5, 0}}},
        {"this falls short, argument extended", seg(0, 0, 4, 0), seg(5, -5, 5, 5), kArg, {}},
        {"this falls short, both extended", seg(0, 0, 4, 0), seg(5, -5, 5, 5), kBoth, {{5, 0}}},
        {"argument falls short", seg(0, 0, 10, 0), seg(5, 1, 5, 3), kThis, {}},
        {"argument falls short, argument extended", seg(0, 0, 10, 0), seg(5, 1, 5, 3), kArg, {{5, 0}}},
        {"end points touch", seg(0, 0, 10, 0), seg(10, 0, 10, 10), kOn, {{10, 0}}},
        {"parallel", seg(0, 0, 10, 0), seg(0, 1, 10, 1), kBoth, {}},
        {"collinear overlap", seg(0, 0, 10, 0), seg(5, 0, 15, 0), kOn, {{5, 0}, {10, 0}}},
        {"collinear overlap, this extended", seg(0, 0, 10, 0), seg(5, 0, 15, 0), kThis, {{5, 0}, {15, 0}}},
        {"collinear, both extended", seg(0, 0, 10, 0), seg(5, 0, 15, 0), kBoth, {}},
        {"collinear apart", seg(0, 0, 4, 0), seg(5, 0, 15, 0), kOn, {}},
        {"collinear apart, argument extended", seg(0, 0, 4, 0), seg(5, 0, 15, 0), kArg, {{0, 0}, {4, 0}}},
        // line × circle and arc
        {"secant", seg(-10, 0, 10, 0), circ(0, 0, 5), kOn, {{-5, 0}, {5, 0}}},
        {"tangent line", seg(-10, 5, 10, 5), circ(0, 0, 5), kOn, {{0, 5}}},
        {"chord inside", seg(-1, 0, 1, 0), circ(0, 0, 5), kOn, {}},
        {"chord inside, this extended", seg(-1, 0, 1, 0), circ(0, 0, 5), kThis, {{-5, 0}, {5, 0}}},
        {"chord inside, argument extended", seg(-1, 0, 1, 0), circ(0, 0, 5), kArg, {}},
        {"below an upper half arc", seg(-10, -1, 10, -1), arcDeg(0, 0, 5, 0, 180), kOn, {}},
        {"below an upper half arc, arc extended", seg(-10, -1, 10, -1), arcDeg(0, 0, 5, 0, 180), kArg,
         {{-s24, -1}, {s24, -1}}},
        {"arc through angle 0", seg(9, -10, 9, 10), arcDeg(0, 0, 10, 300, 60), kOn, {{9, -s19}, {9, s19}}},
        {"arc through angle 0 misses", seg(-9, -10, -9, 10), arcDeg(0, 0, 10, 300, 60), kOn, {}},
        {"arc through angle 0, arc extended", seg(-9, -10, -9, 10), arcDeg(0, 0, 10, 300, 60), kArg,
         {{-9, -s19}, {-9, s19}}},
        {"line ends on arc end", seg(0, 0, c60, s60), arcDeg(0, 0, 10, 300, 60), kOn, {{c60, s60}}},
        // arc × arc and circle × circle
        {"circles cross", circ(0, 0, 5), circ(8, 0, 5), kOn, {{4, 3}, {4, -3}}},
        {"upper arcs cross once", arcDeg(0, 0, 5, 0, 180), arcDeg(8, 0, 5, 0, 180), kOn, {{4, 3}}},
        {"upper arcs, this extended", arcDeg(0, 0, 5, 0, 180), arcDeg(8, 0, 5, 0, 180), kThis, {{4, 3}}},
        {"upper arc against lower arc, both extended", arcDeg(0, 0, 5, 0, 180), arcDeg(8, 0, 5, 180, 360), kBoth,
         {{4, 3}, {4, -3}}},
        {"circles touch outside", circ(0, 0, 5), circ(10, 0, 5), kOn, {{5, 0}}},
        {"circles touch inside", circ(0, 0, 5), circ(3, 0, 2), kOn, {{5, 0}}},
        {"nested circles", circ(0, 0, 5), circ(1, 0, 2), kOn, {}},
        {"arcs of one circle overlap", arcDeg(0, 0, 5, 0, 90), arcDeg(0, 0, 5, 45, 180), kOn,
         {{5 * std::cos(pi / 4), 5 * std::sin(pi / 4)}, {0, 5}}},
        {"arcs of one circle, this extended", arcDeg(0, 0, 5, 0, 90), arcDeg(0, 0, 5, 45, 180), kThis,
         {{5 * std::cos(pi / 4), 5 * std::sin(pi / 4)}, {-5, 0}}},
        {"one circle twice", circ(0, 0, 5), circ(0, 0, 5), kOn, {}},
        // polylines
        {"square crossed", poly(square, true), seg(-5, 5, 15, 5), kOn, {{0, 5}, {10, 5}}},
        {"diagonal through two vertices", poly(square, true), seg(-5, -5, 15, 15), kOn, {{0, 0}, {10, 10}}},
        {"square edge overlapped", poly(square, true), seg(-5, 0, 5, 0), kOn, {{0, 0}, {5, 0}}},
        {"open polyline, first segment extended", poly(ell, false), seg(-5, 5, -5, -5), kThis, {{-5, 0}}},
        {"open polyline, last segment extended", poly(ell, false), seg(5, 15, 15, 15), kThis, {{10, 15}}},
        {"open polyline not extended", poly(ell, false), seg(-5, 5, -5, -5), kOn, {}},
        {"counter-clockwise bulge dips below", poly({{{0, 0}, 1}, {{10, 0}, 0}}, false), seg(5, -10, 5, 10), kOn,
         {{5, -5}}},
        {"clockwise bulge rises above", poly({{{0, 0}, -1}, {{10, 0}, 0}}, false), seg(5, -10, 5, 10), kOn, {{5, 5}}},
        {"bulged vertex shared", poly({{{0, 0}, 1}, {{10, 0}, -1}, {{20, 0}, 0}}, false), seg(10, -10, 10, 10), kOn,
         {{10, 0}}},
        {"polyline against circle", poly(square, true), circ(10, 10, 3), kOn, {{7, 10}, {10, 7}}},
        {"polyline against polyline", poly(square, true), poly({{{5, 5}, 0}, {{15, 5}, 0}, {{5, -5}, 0}}, false), kOn,
         {{10, 5}, {10, 0}}},
        // ellipses
        {"ellipse on its major axis", ellipse10x5(), seg(-20, 0, 20, 0), kOn, {{-10, 0}, {10, 0}}},
        {"ellipse on its minor axis", ellipse10x5(), seg(0, -20, 0, 20), kOn, {{0, -5}, {0, 5}}},
        {"ellipse tangent", ellipse10x5(), seg(-20, 5, 20, 5), kOn, {{0, 5}}},
        {"ellipse against circle", ellipse10x5(), circ(10, 0, 5), kOn, {{20.0 / 3.0, ey}, {20.0 / 3.0, -ey}}},
        {"half ellipse, extended", PlanarCurve::ellipse(AcGePoint3d(0, 0, 0), kZ, AcGeVector3d(10, 0, 0), 0.5, 0, pi),
         seg(0, -20, 0, -10), kBoth, {{0, -5}, {0, 5}}},
        // splines
        {"spline crossed twice", hump(), seg(-5, 3.2, 15, 3.2), kOn, {{2, 3.2}, {8, 3.2}}},
        {"spline touched at its top", hump(), seg(-5, 5, 15, 5), kOn, {{5, 5}}},
        {"spline is never extended", hump(), seg(12, -5, 12, 5), kBoth, {}},
        {"spline against an extended line", hump(), seg(2, 20, 2, 10), kArg, {{2, 3.2}}},
        {"spline against a short line", hump(), seg(2, 20, 2, 10), kThis, {}},
        // arcs and circles against polylines
        {"quarter arc against a square", arcDeg(5, 5, 6, 0, 90), poly(square, true), kOn,
         {{10, 5 + s11}, {5 + s11, 10}}},
        {"quarter arc extended against a square", arcDeg(5, 5, 6, 0, 90), poly(square, true), kThis,
         {{10, 5 + s11}, {5 + s11, 10}, {0, 5 + s11}, {5 - s11, 10}, {10, 5 - s11}, {5 + s11, 0}, {0, 5 - s11},
          {5 - s11, 0}}},
        {"circle through two corners of a square", circ(5, 5, std::sqrt(50.0)), poly(square, true), kOn,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"spline against circle", hump(), circ(0, 0, 2), kOn, {{10 * ht, 20 * ht * (1 - ht)}}},
    };
    // Each case runs both ways, with the mode swapped for the reversed call. Both directions must
    // give the same set of points.
    for (const auto& c : cases) {
        // Ellipse and spline answers are only held to 1e-8. The choice depends on the first
        // curve's kind alone, and the swapped call uses the same eps.
        bool exact = c.a.kind() != PlanarCurve::Kind::kEllipse && c.a.kind() != PlanarCurve::Kind::kSpline;
        double eps = exact ? 1e-10 : 1e-8;
        expect_points(c.a.intersect(c.b, c.mode, tol), c.expected, eps, c.name);
        expect_points(c.b.intersect(c.a, swapped(c.mode), tol), c.expected, eps, c.name + " (swapped)");
    }
}

TEST(Intersect, ResultsLieOnBothCurves)
{
    // A spline and a bulged polyline meeting at arbitrary places: every point is on both to 1e-10.
    Nurbs3d n = Nurbs3d::interpolate({AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0), AcGePoint3d(7, -2, 0),
                                      AcGePoint3d(12, 3, 0)});
    PlanarCurve s = PlanarCurve::spline(n);
    // The bulges of 0.4 and −0.7 give arcs bending to opposite sides. The test requires at least
    // two crossings, each within 1e-10 of both curves.
    PlanarCurve p = PlanarCurve::polyline({{{-1, 1}, 0.4}, {{6, 1}, -0.7}, {{13, 0.5}, 0}}, false);
    auto pts = s.intersect(p, kOn, tol);
    ASSERT_GE(pts.size(), 2u);
    for (const auto& q : pts) {
        EXPECT_LE(s.closestPoint(q).distanceTo(q), 1e-10);
        EXPECT_LE(p.closestPoint(q).distanceTo(q), 1e-10);
    }
}

TEST(Intersect, EllipsesAndSplinesAgainstEveryKind)
{
    // Every pair that involves an ellipse or a spline: each point found lies on both curves.
    Nurbs3d n = Nurbs3d::interpolate({AcGePoint3d(-12, -3, 0), AcGePoint3d(-4, 6, 0), AcGePoint3d(4, -6, 0),
                                      AcGePoint3d(12, 3, 0)});
    std::vector<PlanarCurve> curves = {
        ellipse10x5(),
        PlanarCurve::spline(n),
        seg(-20, 1, 20, 2),
        arcDeg(0, 0, 7, 10, 350),
        circ(3, 0, 6),
        poly({{{-15, -1}, 0.5}, {{0, 4}, -0.3}, {{15, -2}, 0}}, false),
        PlanarCurve::ellipse(AcGePoint3d(2, 1, 0), kZ, AcGeVector3d(3, 6, 0), 0.4, 0, 2 * pi),
        PlanarCurve::spline(Nurbs3d::interpolate({AcGePoint3d(-3, -8, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(-2, 5, 0),
                                                  AcGePoint3d(4, 9, 0)})),
    };
    // Indices 0, 1, 6 and 7 are the two ellipses and the two splines. Each is met against every
    // other curve, so pairs among these four run in both orders. Every pair must meet at least
    // once, and the reversed call must give the same count.
    for (size_t i : {size_t(0), size_t(1), size_t(6), size_t(7)})
        for (size_t j = 0; j < curves.size(); ++j) {
            if (i == j)
                continue;
            auto pts = curves[i].intersect(curves[j], kOn, tol);
            EXPECT_GE(pts.size(), 1u) << i << " x " << j;
            for (const auto& q : pts) {
                EXPECT_LE(curves[i].closestPoint(q).distanceTo(q), 1e-9) << i << " x " << j;
                EXPECT_LE(curves[j].closestPoint(q).distanceTo(q), 1e-9) << i << " x " << j;
            }
            EXPECT_EQ(curves[j].intersect(curves[i], kOn, tol).size(), pts.size()) << i << " x " << j;
        }
}

TEST(Intersect, CurvesInOtherPlanes)
{
    // A vertical line pierces a circle lying in the XY plane only where it passes through it.
    PlanarCurve c = circ(0, 0, 5);
    PlanarCurve through = PlanarCurve::line(AcGePoint3d(5, 0, -1), AcGePoint3d(5, 0, 1));
    PlanarCurve beside = PlanarCurve::line(AcGePoint3d(4, 0, -1), AcGePoint3d(4, 0, 1));
    // The vertical line at (5, 0) pierces z = 0 on the circle, which gives one point. The one at
    // (4, 0) pierces it inside the circle, which gives none.
    ASSERT_EQ(c.intersect(through, kOn, tol).size(), 1u);
    EXPECT_TRUE(c.intersect(beside, kOn, tol).empty());
    // Skew lines do not meet; lines crossing in space do.
    PlanarCurve a = PlanarCurve::line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    PlanarCurve skew = PlanarCurve::line(AcGePoint3d(5, -5, 1), AcGePoint3d(5, 5, 1));
    PlanarCurve cross = PlanarCurve::line(AcGePoint3d(5, -5, -5), AcGePoint3d(5, 5, 5));
    EXPECT_TRUE(a.intersect(skew, kOn, tol).empty());
    // The rising line passes (5, 0, 0), which is on a, so it gives one point. The line held at z =
    // 1 never reaches a.
    ASSERT_EQ(a.intersect(cross, kOn, tol).size(), 1u);
    // Lines in a vertical plane, and an arc in it: the common plane is the arc's, not a line's own.
    PlanarCurve up = PlanarCurve::line(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 10));
    PlanarCurve across = PlanarCurve::line(AcGePoint3d(-5, 0, 5), AcGePoint3d(5, 0, 5));
    // Both lines lie in the plane y = 0 and meet at (0, 0, 5), whichever of the two is called.
    ASSERT_EQ(up.intersect(across, kOn, tol).size(), 1u);
    ASSERT_EQ(across.intersect(up, kOn, tol).size(), 1u);
    EXPECT_TRUE(across.intersect(up, kOn, tol)[0].isEqualTo(AcGePoint3d(0, 0, 5)));
    PlanarCurve standing = PlanarCurve::circle(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 1, 0), 3);
    // The circle stands in y = 0 about (0, 0, 5) with radius 3. The line at z = 5 passes through
    // its centre and so meets it at x = ±3.
    auto two = standing.intersect(across, kOn, tol);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(across.intersect(standing, kOn, tol).size(), 2u);
    for (const auto& q : two)
        EXPECT_NEAR(std::fabs(q.x), 3.0, 1e-12);

    // A circle in a tilted plane meets the XY circle where both pass the planes' common line.
    PlanarCurve tilted = PlanarCurve::circle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), 5);
    // The tilted circle lies in y = 0, so the common line of the two planes is the x-axis. Both
    // circles pass through it at (±5, 0, 0).
    auto pts = c.intersect(tilted, kOn, tol);
    ASSERT_EQ(pts.size(), 2u);
    for (const auto& q : pts)
        EXPECT_NEAR(std::fabs(q.x), 5.0, 1e-10);
}

TEST(Intersect, AKeptFlatteningAnswersAsAFreshCurveDoes)
{
    // A boundary spline is met by many short lines; the answers of one curve, whose flattening is kept
    // from the first query on, must be those of a fresh curve made for each query, in either order.
    Nurbs3d n = Nurbs3d::interpolate({AcGePoint3d(0, 0, 0), AcGePoint3d(400, 300, 0), AcGePoint3d(900, -200, 0),
                                      AcGePoint3d(1300, 250, 0), AcGePoint3d(1000, 800, 0), AcGePoint3d(0, 0, 0)});
    // The first and last fit points are both the origin, so the spline returns to its start. kept
    // and ellipse are reused for every query, while a new curve is built inside the loop for each
    // one.
    PlanarCurve kept = PlanarCurve::spline(n);
    PlanarCurve ellipse = PlanarCurve::ellipse(AcGePoint3d(600, 300, 0), kZ, AcGeVector3d(700, 150, 0), 0.5, 0, 2 * pi);
    for (const PlanarCurve* boundary : {&kept, &ellipse}) {
        for (int k = 0; k < 30; ++k) {
            // A piece's two edges through a point of the boundary: at least one crosses it there.
            AcGePoint3d at = boundary->pointAt(boundary->startParam() +
                                               (boundary->endParam() - boundary->startParam()) * (k + 0.5) / 30);
            size_t met = 0;
            // The first edge tilts by 1e-3·k, so each k gives a slightly different line.
            for (const PlanarCurve& piece : {seg(at.x - 150, at.y - 30, at.x + 50, at.y - 30 + 1e-3 * k),
                                             seg(at.x + 20, at.y - 60, at.x - 20, at.y + 40)}) {
                PlanarCurve fresh = boundary->kind() == PlanarCurve::Kind::kSpline
                                        ? PlanarCurve::spline(n)
                                        : PlanarCurve::ellipse(AcGePoint3d(600, 300, 0), kZ,
                                                               AcGeVector3d(700, 150, 0), 0.5, 0, 2 * pi);
                auto want = fresh.intersect(piece, kOn, tol);
                auto got = boundary->intersect(piece, kOn, tol);
                ASSERT_EQ(got.size(), want.size()) << k;
                for (size_t i = 0; i < got.size(); ++i)
                    EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y && got[i].z == want[i].z) << k;
                std::vector<AcGePoint2d> w;
                for (const auto& p : want)
                    w.push_back(AcGePoint2d(p.x, p.y));
                // The reversed query is only compared as a point set within 1e-8, against the
                // fresh curve's hits.
                expect_points(piece.intersect(*boundary, kOn, tol), w, 1e-8,
                              "piece against the boundary " + std::to_string(k));
                met += got.size();
            }
            // Across both edges, the boundary must be crossed at least once for each k.
            EXPECT_GE(met, 1u) << k;
        }
    }
}

TEST(Intersect, ASplineOffTheWorldPlaneMeetsLinesInItsPlane)
{
    // The flattened curve lends its plane to a line lying in it whose own frame is another one.
    const AcGeVector3d normal = AcGeVector3d(0, 1, 1).normal();
    const PlaneFrame frame = PlaneFrame::through(AcGePoint3d(5, 2, -2), normal);
    std::vector<AcGePoint3d> fit;
    for (const auto& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 6), AcGePoint2d(9, -3), AcGePoint2d(14, 2)})
        fit.push_back(frame.toWorld(p));
    PlanarCurve s = PlanarCurve::spline(Nurbs3d::interpolate(fit));
    // In frame coordinates the line rises from y = 1 to 1.5 while the fit points alternate between
    // 0, 6, −3 and 2. That gives the three expected crossings.
    PlanarCurve across = PlanarCurve::line(frame.toWorld(AcGePoint2d(-1, 1)), frame.toWorld(AcGePoint2d(15, 1.5)), normal);
    // Moving both ends by the unit normal lifts the line one unit out of the spline's plane, so it
    // must not meet the spline in either order.
    PlanarCurve above = PlanarCurve::line(frame.toWorld(AcGePoint2d(-1, 1)) + normal, frame.toWorld(AcGePoint2d(15, 1.5)) + normal,
                                          normal);
    for (int order = 0; order < 2; ++order) {
        auto pts = order == 0 ? across.intersect(s, kOn, tol) : s.intersect(across, kOn, tol);
        ASSERT_EQ(pts.size(), 3u) << order;
        for (const auto& q : pts) {
            EXPECT_LE(s.closestPoint(q).distanceTo(q), 1e-9);
            EXPECT_LE(across.closestPoint(q).distanceTo(q), 1e-9);
        }
        EXPECT_TRUE((order == 0 ? above.intersect(s, kOn, tol) : s.intersect(above, kOn, tol)).empty()) << order;
    }
}

TEST(Curve, RegionsAndIntersectionsShareOneFlattening)
{
    // The loop a region is bounded by is the chords intersections meet, made once per curve.
    Nurbs3d n = Nurbs3d::interpolate({AcGePoint3d(0, 0, 0), AcGePoint3d(30, 40, 0), AcGePoint3d(70, -20, 0),
                                      AcGePoint3d(120, 30, 0)});
    for (const PlanarCurve& c : {PlanarCurve::spline(n), ellipse10x5()}) {
        const PlanarCurve::Flattening* f = c.flattening();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->chordTol, c.flatteningTolerance());
        AcGePoint3d lo, hi;
        c.extents(lo, hi);
        // 1e-5 of the extents' diagonal, but never coarser than 0.001 (a placement's 0.01 kept).
        EXPECT_DOUBLE_EQ(f->chordTol, std::min(1e-5 * std::max(1.0, lo.distanceTo(hi)), 0.001));
        Path2d loop = c.toPath(c.flatteningTolerance());
        ASSERT_EQ(loop.count(), f->path.count());
        // There is one parameter per vertex, including the final end, so a path of n elements
        // carries n + 1 parameters.
        ASSERT_EQ(f->params.size(), static_cast<size_t>(f->path.count()) + 1);
        for (int i = 0; i < loop.count(); ++i) {
            EXPECT_LE(loop.elements[i].start.distanceTo(f->path.elements[i].start), 1e-12);
            // Every vertex is the curve's point at its parameter.
            EXPECT_LE(c.frame().toWorld(f->path.elements[i].start).distanceTo(c.pointAt(f->params[i])), 1e-9);
        }
        // A copy shares what the curve has made; a curve made again makes its own.
        PlanarCurve copy = c;
        // The check compares pointers, so the copy must return the very same flattening object.
        EXPECT_EQ(copy.flattening(), f);
    }
    // A straight line gets no flattening.
    EXPECT_EQ(seg(0, 0, 1, 1).flattening(), nullptr);
}

// A long path met by a short one through the long one's own index gives the hits of the walk over
// all its elements, to the bit and in the same order: lines across chords, through a vertex, along a
// chord, ending on one within the tolerance, an arc, a short path extended to reach the long one, a
// closed long path asked to extend (it never does), near the origin and in a national grid.
TEST(Intersect, ALongPathMetThroughItsIndexGivesTheHitsOfTheWalk)
{
    // The second origin puts every coordinate near −7.4e8 and −1.04e9. The index must still give
    // the walk's results bit for bit at that magnitude.
    for (const AcGePoint2d& o : {AcGePoint2d(0, 0), AcGePoint2d(-7.4e8, -1.04e9)}) {
        for (bool closed : {false, true}) {
            // 3,000 chords of a wavy loop of radius about 5,000, every tenth one an arc.
            std::vector<BulgeVertex> vertices;
            for (int i = 0; i < 3000; ++i) {
                double a = 2 * pi * i / 3000, r = 5000 + 40 * std::sin(7 * a);
                // Every vertex whose index ends in 3 carries a bulge of 0.01. Vertex 1200 has
                // none, so the chord from 1200 to 1201, which the short paths are built around, is
                // straight. Its length is about 2π·5000 / 3000 ≈ 10.5.
                vertices.push_back({{o.x + r * std::cos(a), o.y + r * std::sin(a)}, i % 10 == 3 ? 0.01 : 0.0});
            }
            const Path2d longPath = Path2d::fromBulges(vertices, closed);
            ElementIndex index;
            index.build(longPath);
            const AcGePoint2d v = vertices[1200].point, w = vertices[1201].point;
            const AcGePoint2d mid((v.x + w.x) / 2, (v.y + w.y) / 2);
            // along is a unit vector along the chord and across is perpendicular to it. The short
            // paths are placed in these two directions from mid and the chord ends.
            const AcGeVector2d along = (w - v).normal(), across = along.perpVector();
            struct Short {
                const char* what;
                Path2d path;
                bool extend;
            };
            auto line = [](const AcGePoint2d& a, const AcGePoint2d& b) {
                Path2d p;
                p.elements.push_back(Element2d::makeLine(a, b));
                return p;
            };
            Path2d piece;  // a piece's outline across the loop
            // These corners are measured along and across from mid. They give a closed 200 by 100
            // rectangle aligned with the chord.
            const std::pair<double, double> corners[] = {{-100.0, -50.0}, {100.0, -50.0}, {100.0, 50.0}, {-100.0, 50.0}};
            for (int k = 0; k < 4; ++k) {
                const auto [x0, y0] = corners[k];
                const auto [x1, y1] = corners[(k + 1) % 4];
                piece.elements.push_back(
                    Element2d::makeLine(mid + along * x0 + across * y0, mid + along * x1 + across * y1));
            }
            piece.closed = true;
            Path2d arc;
            // This is a full circle of radius 45 whose centre sits 30 off the chord. It crosses
            // the loop on either side of mid.
            arc.elements.push_back(Element2d::makeArc(mid + across * 30.0, 45.0, 0.0, 2 * pi));
            const Short shorts[] = {
                {"a line across a chord", line(mid - across * 60.0, mid + across * 60.0), false},
                {"a line through a vertex", line(v - across * 60.0, v + across * 60.0), false},
                {"a line along a chord", line(v - along * 5.0, w + along * 5.0), false},
                {"a line ending on a chord", line(mid + across * 60.0, mid + across * 1e-11), false},
                {"a line ending half the tolerance short of a chord", line(mid + across * 60.0, mid + across * 5e-4),
                 false},
                {"a line short of it, extended", line(mid + across * 60.0, mid + across * 20.0), true},
                {"a circle on a chord", arc, false},
                {"a piece's outline", piece, false},
            };
            for (const Short& s : shorts) {
                for (bool extendLong : {false, true}) {
                    if (extendLong && !closed) continue;  // an extended open path is walked, not looked up
                    SCOPED_TRACE(std::string(s.what) + (closed ? ", closed" : ", open") + " at " + std::to_string(o.x));
                    // The two calls differ only in the index passed last. The indexed result must
                    // have the same length, the same points bit for bit, and the same ta and tb in
                    // the same order.
                    const auto walked = intersectPaths(longPath, s.path, extendLong, s.extend, 1e-3, nullptr);
                    const auto looked = intersectPaths(longPath, s.path, extendLong, s.extend, 1e-3, nullptr, &index);
                    ASSERT_EQ(looked.size(), walked.size());
                    // Every short path is built to meet the loop, so an empty walk would make the
                    // comparison pass without checking anything.
                    EXPECT_FALSE(walked.empty());
                    for (size_t i = 0; i < walked.size(); ++i) {
                        EXPECT_TRUE(looked[i].point.x == walked[i].point.x && looked[i].point.y == walked[i].point.y) << i;
                        EXPECT_EQ(looked[i].ta, walked[i].ta) << i;
                        EXPECT_EQ(looked[i].tb, walked[i].tb) << i;
                    }
                }
            }
        }
    }
}
