// The geometry library's curve classes as the shared CAD utilities, the wall code and the kerb
// corners call them.
#include <arx/ge.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// The points the wall elevation takes from trimmed offsets: start of the first piece, end of each.
std::vector<AcGePoint3d> offset_corner_points(const std::vector<AcGePoint3d>& pts, double d)
{
    // One segment is built per consecutive pair of points, so n points give n − 1 segments, and a
    // list of fewer than two points leaves the array empty.
    AcGeVoidPointerArray segs;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        segs.append(new AcGeLineSeg3d(pts[i], pts[i + 1]));
    AcGeCompositeCurve3d composite(segs);
    // The heap segments are freed as soon as the composite is built; nothing below reads them
    // again.
    for (void* s : segs)
        delete static_cast<AcGeLineSeg3d*>(s);
    AcGeVoidPointerArray out;
    // The offset is taken about +Z. As the first test shows, a positive distance lands on the
    // right of the direction of travel: a run along +x moves to y = −d. The curves placed in out
    // are heap objects that this loop deletes.
    composite.getTrimmedOffset(d, AcGeVector3d::kZAxis, out, AcGe::kExtend);
    std::vector<AcGePoint3d> result;
    for (void* p : out) {
        auto* c = static_cast<AcGeCurve3d*>(p);
        // A single input segment comes back as a plain line segment, and several come back as a
        // composite. A curve of any other type adds no points but is still deleted.
        if (c->type() == AcGe::kLineSeg3d) {
            result.push_back(static_cast<AcGeLineSeg3d*>(c)->startPoint());
            result.push_back(static_cast<AcGeLineSeg3d*>(c)->endPoint());
        } else if (c->type() == AcGe::kCompositeCrv3d) {
            AcGeVoidPointerArray parts;
            static_cast<AcGeCompositeCurve3d*>(c)->getCurveList(parts);
            // Consecutive pieces share their joining point, so only the first piece's start is
            // taken, followed by every piece's end. Three pieces therefore give four points.
            for (int i = 0; i < parts.length(); ++i) {
                auto* seg = static_cast<AcGeLineSeg3d*>(parts[i]);
                if (i == 0)
                    result.push_back(seg->startPoint());
                result.push_back(seg->endPoint());
            }
        }
        delete c;
    }
    return result;
}

}  // namespace

TEST(GeCurves, TrimmedOffsetOfAWallCornerIsExtended)
{
    // A right-angled wall 300 wide: the outer outline reaches 150 beyond the corner.
    std::vector<AcGePoint3d> centre = {AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 1000, 0)};
    // With an offset of 150 to the right, the first leg moves to y = −150 and the second to x =
    // 1150. Extending both legs until they meet gives the corner (1150, −150).
    auto right = offset_corner_points(centre, 150);
    ASSERT_EQ(right.size(), 3u);
    EXPECT_TRUE(right[0].isEqualTo(AcGePoint3d(0, -150, 0)));
    EXPECT_TRUE(right[1].isEqualTo(AcGePoint3d(1150, -150, 0)));
    EXPECT_TRUE(right[2].isEqualTo(AcGePoint3d(1150, 1000, 0)));
    // On the inside of the turn, the legs shift to y = 150 and x = 850. Trimming them where they
    // meet gives (850, 150), so the point list still has three entries.
    auto left = offset_corner_points(centre, -150);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(left[1].isEqualTo(AcGePoint3d(850, 150, 0)));
    // A single segment gives a line segment; an empty list nothing.
    auto one = offset_corner_points({AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)}, 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_TRUE(one[0].isEqualTo(AcGePoint3d(0, -1, 0)));
    // A single point makes no segment, so the composite is empty and no offset curves come back.
    EXPECT_TRUE(offset_corner_points({AcGePoint3d(0, 0, 0)}, 1).empty());
}

TEST(GeCurves, FilletJoinsTheCornerWithAnArc)
{
    AcGeVoidPointerArray segs;
    AcGeLineSeg3d a(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), b(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0));
    // The stack segments are only appended by address; only the returned curve is deleted at the
    // end.
    segs.append(&a);
    segs.append(&b);
    AcGeCompositeCurve3d composite(segs);
    AcGeVoidPointerArray out;
    // The offset of 2 falls on the outside of the left turn at (10, 0). There the filleted join is
    // an arc of radius 2 centred on the corner. Each straight piece keeps its length of 10, and
    // the quarter arc adds 2·π/4 = π.
    composite.getTrimmedOffset(2, AcGeVector3d::kZAxis, out, AcGe::kFillet);
    ASSERT_EQ(out.length(), 1);
    auto* c = static_cast<AcGeCompositeCurve3d*>(out[0]);
    ASSERT_EQ(c->numCurves(), 3);
    ASSERT_EQ(c->curveAt(1)->type(), AcGe::kCircArc3d);
    auto* arc = static_cast<const AcGeCircArc3d*>(c->curveAt(1));
    EXPECT_NEAR(arc->radius(), 2.0, 1e-12);
    EXPECT_TRUE(arc->center().isEqualTo(AcGePoint3d(10, 0, 0)));
    EXPECT_NEAR(c->length(), 10 + 10 + pi, 1e-9);
    delete c;
}

TEST(GeCurves, LineSegmentIntersectionStaysWithinTheSegments)
{
    AcGeLineSeg3d a(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    AcGeLineSeg3d b(AcGePoint3d(5, -5, 0), AcGePoint3d(5, 5, 0));
    AcGeLineSeg3d shortB(AcGePoint3d(5, 1, 0), AcGePoint3d(5, 5, 0));
    AcGeLine3d unbounded(AcGePoint3d(5, 1, 0), AcGeVector3d(0, 1, 0));
    AcGePoint3d p(99, 99, 99);
    ASSERT_TRUE(a.intersectWith(b, p));
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(5, 0, 0)));
    p.set(99, 99, 99);
    // The segment from (5, 1) up stops short of y = 0. A miss returns false and leaves p exactly
    // as it was set.
    EXPECT_FALSE(a.intersectWith(shortB, p));
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(99, 99, 99)));  // untouched
    // The unbounded line through (5, 1) pointing along +y reaches y = 0 at (5, 0), which lies
    // within a.
    ASSERT_TRUE(a.intersectWith(unbounded, p));
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(5, 0, 0)));
    // Touching at an end counts; parallel lines do not meet.
    AcGeLineSeg3d touching(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0));
    EXPECT_TRUE(a.intersectWith(touching, p));
    EXPECT_FALSE(a.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 1, 0), AcGePoint3d(10, 1, 0)), p));
    EXPECT_FALSE(a.intersectWith(AcGeLineSeg3d(AcGePoint3d(5, -5, 1), AcGePoint3d(5, 5, 1)), p));  // skew
    // The perpendicular foot of (20, 3) would be at x = 20, past the end, so the result is clamped
    // to the end point (10, 0).
    EXPECT_TRUE(a.closestPointTo(AcGePoint3d(20, 3, 0)).isEqualTo(AcGePoint3d(10, 0, 0)));
    EXPECT_DOUBLE_EQ(a.length(), 10.0);
    AcGeInterval range;
    a.getInterval(range);
    // The segment is 10 long but its parameter ends at 1, so a parameter here is not an arc
    // length.
    EXPECT_DOUBLE_EQ(range.upperBound(), 1.0);
}

TEST(GeCurves, CircArc2dDirectionAndBulgeArcs)
{
    // The sense comes from the order of the three points. Going (1,0), (0,1), (−1,0) turns
    // counter-clockwise through π.
    AcGeCircArc2d ccw(AcGePoint2d(1, 0), AcGePoint2d(0, 1), AcGePoint2d(-1, 0));
    EXPECT_FALSE(ccw.isClockWise());
    EXPECT_NEAR(ccw.radius(), 1.0, 1e-12);
    EXPECT_NEAR(ccw.endAng() - ccw.startAng(), pi, 1e-12);
    AcGeCircArc2d cw(AcGePoint2d(-1, 0), AcGePoint2d(0, 1), AcGePoint2d(1, 0));
    EXPECT_TRUE(cw.isClockWise());
    EXPECT_TRUE(cw.startPoint().isEqualTo(AcGePoint2d(-1, 0)));
    EXPECT_TRUE(cw.endPoint().isEqualTo(AcGePoint2d(1, 0)));
    // The point at the mean of the two angles is the arc's middle. For the clockwise half going
    // over the top, that middle is (0, 1).
    EXPECT_TRUE(cw.evalPoint(0.5 * (cw.startAng() + cw.endAng())).isEqualTo(AcGePoint2d(0, 1)));

    // A polyline's clockwise bulge as an arc: same ends, same middle.
    vorn::ge::Element2d e = vorn::ge::Element2d::makeBulge(AcGePoint2d(0, 0), AcGePoint2d(10, 0), -0.5);
    // A bulge of −0.5 means a clockwise arc. The last check recovers its size from tan(sweep / 4)
    // = |bulge| = 0.5.
    AcGeCircArc2d arc = AcGeCircArc2d::fromElement(e);
    EXPECT_TRUE(arc.isClockWise());
    EXPECT_TRUE(arc.startPoint().isEqualTo(AcGePoint2d(0, 0)));
    EXPECT_TRUE(arc.endPoint().isEqualTo(AcGePoint2d(10, 0)));
    EXPECT_TRUE(arc.evalPoint(0.5 * (arc.startAng() + arc.endAng())).isEqualTo(e.pointAt(0.5)));
    EXPECT_NEAR(std::tan((arc.endAng() - arc.startAng()) / 4), 0.5, 1e-12);

    // A mirror turns the arc's sense round and keeps its ends.
    AcGeCircArc2d quarter(AcGePoint2d(0, 0), 1, 0, pi / 2);
    // The mirror is in the x-axis. It sends (1, 0) to itself and (0, 1) to (0, −1), so the
    // counter-clockwise quarter becomes a clockwise one.
    quarter.transformBy(AcGeMatrix2d::mirroring(AcGePoint2d(0, 0), AcGeVector2d(1, 0)));
    EXPECT_TRUE(quarter.isClockWise());
    EXPECT_TRUE(quarter.startPoint().isEqualTo(AcGePoint2d(1, 0)));
    EXPECT_TRUE(quarter.endPoint().isEqualTo(AcGePoint2d(0, -1)));

    int n = 0;
    AcGePoint2d p1, p2;
    // The unbounded line y = 0.5 cuts the upper unit half circle at x = ±√0.75, which gives n = 2.
    ASSERT_TRUE(ccw.intersectWith(AcGeLine2d(AcGePoint2d(0, 0.5), AcGePoint2d(1, 0.5)), n, p1, p2));
    EXPECT_EQ(n, 2);
    // The segment at y = −0.5 lies wholly below the upper half arc. The call returns false and
    // sets n to 0.
    EXPECT_FALSE(ccw.intersectWith(AcGeLineSeg2d(AcGePoint2d(-2, -0.5), AcGePoint2d(2, -0.5)), n, p1, p2));
    EXPECT_EQ(n, 0);
}

TEST(GeCurves, CircArc3dThreePointsAndTransform)
{
    AcGeCircArc3d arc(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0));
    EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
    EXPECT_TRUE(arc.normal().isCodirectionalTo(AcGeVector3d::kZAxis));
    EXPECT_NEAR(arc.length(), pi, 1e-12);
    EXPECT_TRUE(arc.endPoint().isEqualTo(AcGePoint3d(-1, 0, 0)));
    // The mirror is in the XZ plane. Both ends lie on y = 0 and stay put, while the top (0, 1, 0)
    // moves to (0, −1, 0). Because the parameter is an angle, evaluating at π/2 still gives the
    // arc's middle.
    arc.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis)));
    EXPECT_TRUE(arc.startPoint().isEqualTo(AcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(arc.endPoint().isEqualTo(AcGePoint3d(-1, 0, 0)));
    EXPECT_TRUE(arc.evalPoint(pi / 2).isEqualTo(AcGePoint3d(0, -1, 0)));
    // The point (0, −5, 3) first drops to the arc's plane at (0, −5, 0), and the nearest point of
    // the mirrored arc to that is (0, −1, 0).
    EXPECT_TRUE(arc.closestPointTo(AcGePoint3d(0, -5, 3)).isEqualTo(AcGePoint3d(0, -1, 0)));
}

TEST(GeCurves, NurbsEvaluationLengthAndSplit)
{
    // The quadratic Bézier (0,0) (1,2) (2,0): x = 2t, y = 4t(1 − t).
    AcGeKnotVector knots;
    // The knots are clamped: a degree of 2 and 3 control points need 3 + 2 + 1 = 6 knots.
    // Repeating each end value three times pins the curve to its first and last points.
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        knots.append(k);
    AcGePoint3dArray ctrl;
    ctrl.append(AcGePoint3d(0, 0, 0));
    ctrl.append(AcGePoint3d(1, 2, 0));
    ctrl.append(AcGePoint3d(2, 0, 0));
    AcGeNurbCurve3d curve(2, knots, ctrl);
    ASSERT_TRUE(curve.isValid());
    // At t = 0.25, x = 2·0.25 = 0.5 and y = 4·0.25·0.75 = 0.75.
    EXPECT_TRUE(curve.evalPoint(0.25).isEqualTo(AcGePoint3d(0.5, 0.75, 0)));
    AcGeVector3dArray d;
    // Asking for two derivatives fills d with the first, (2, 4 − 8t) = (2, 2), and then the
    // second, whose y is −8.
    curve.evalPoint(0.25, 2, d);
    ASSERT_EQ(d.length(), 2);
    EXPECT_NEAR(d[0].x, 2.0, 1e-12);
    EXPECT_NEAR(d[0].y, 2.0, 1e-12);  // 4 − 8t
    EXPECT_NEAR(d[1].y, -8.0, 1e-12);
    // Arc length of y = x(2 − x) over [0, 2]: ∫ √(1 + (2 − 2x)²) dx = √5 + asinh(2) / 2.
    EXPECT_NEAR(curve.length(), std::sqrt(5.0) + std::asinh(2.0) / 2.0, 1e-10);
    // The curve peaks at (1, 1) directly below (1, 5), so that peak is the closest point.
    EXPECT_TRUE(curve.closestPointTo(AcGePoint3d(1, 5, 0)).isEqualTo(AcGePoint3d(1, 1, 0)));

    // A rational quadratic with the middle weight √2/2 is exactly a quarter circle.
    AcGePoint3dArray q;
    q.append(AcGePoint3d(1, 0, 0));
    q.append(AcGePoint3d(1, 1, 0));
    q.append(AcGePoint3d(0, 1, 0));
    AcGeDoubleArray w;
    w.append(1.0);
    w.append(std::sqrt(0.5));
    w.append(1.0);
    // With the end weights at 1 and the middle at √½, every evaluated point lies at distance 1
    // from the origin, checked to 1e-14.
    AcGeNurbCurve3d quarter(2, knots, q, w);
    for (double t : {0.1, 0.37, 0.5, 0.9})
        EXPECT_NEAR(quarter.evalPoint(t).distanceTo(AcGePoint3d::kOrigin), 1.0, 1e-14);
    EXPECT_NEAR(quarter.length(), pi / 2, 1e-10);

    AcGeCurve3d *a = nullptr, *b = nullptr;
    // The first half keeps the original parameters, so evaluating it at 0.5 gives the split point
    // (1, 1).
    curve.getSplitCurves(0.5, a, b);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(static_cast<AcGeNurbCurve3d*>(a)->evalPoint(0.5).isEqualTo(AcGePoint3d(1, 1, 0)));
    EXPECT_NEAR(a->length() + b->length(), curve.length(), 1e-10);
    delete a;
    delete b;

    // Through fit points: the curve passes every one of them.
    AcGePoint3dArray fit;
    for (int i = 0; i < 6; ++i)
        fit.append(AcGePoint3d(i * 10.0, std::sin(i) * 5.0, 0));
    // The fit points sample 5·sin(i) every 10 units in x. The interpolated curve must pass within
    // 1e-9 of each of them.
    AcGeNurbCurve3d through(fit);
    ASSERT_TRUE(through.isValid());
    for (int i = 0; i < fit.length(); ++i)
        EXPECT_LE(through.distanceTo(fit[i]), 1e-9);
}
