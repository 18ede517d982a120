// Points, vectors, matrices, planes, intervals and arrays behave as the system's geometry code expects.
#include <arx/ge.h>

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Compares coordinates one by one with an absolute 1e-12, independent of the global tolerance that
// == uses.
void expect_point(const AcGePoint3d& got, double x, double y, double z)
{
    EXPECT_NEAR(got.x, x, 1e-12);
    EXPECT_NEAR(got.y, y, 1e-12);
    EXPECT_NEAR(got.z, z, 1e-12);
}

void expect_vector(const AcGeVector3d& got, double x, double y, double z)
{
    EXPECT_NEAR(got.x, x, 1e-12);
    EXPECT_NEAR(got.y, y, 1e-12);
    EXPECT_NEAR(got.z, z, 1e-12);
}

}  // namespace

// perpVector follows the arbitrary-axis choice without normalising. It gives (−y, x, 0), which is
// Z × v, unless |x| and |y| are both below 1/64; then it gives (z, 0, −x), which is Y × v. So
// (3,4,5) gives (−4,3,0) of length 5, and (0,0,−2) gives (−2,0,0).
TEST(Vector3d, PerpVectorSwitchesNearTheZAxis)
{
    struct Case {
        AcGeVector3d v;
        AcGeVector3d perp;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {-1, 0, 0}},
        {{3, 4, 5}, {-4, 3, 0}},
        {{0, 0, 1}, {1, 0, 0}},
        {{0.01, 0.01, 1}, {1, 0, -0.01}},           // both below 1/64
        {{1.0 / 64.0, 0.0, 1.0}, {0, 1.0 / 64.0, 0}},  // |x| not below 1/64
        {{0, 0, -2}, {-2, 0, 0}},
    };
    for (const auto& c : cases) {
        AcGeVector3d p = c.v.perpVector();
        expect_vector(p, c.perp.x, c.perp.y, c.perp.z);
        // Each result must also be perpendicular to its input.
        EXPECT_NEAR(p.dotProduct(c.v), 0.0, 1e-12);
    }
}

TEST(Vector3d, AnglesOnPlaneAndAboutReference)
{
    // A right-angled wall corner read both ways round gives π/2 and 3π/2.
    AcGeVector3d u(100, 0, 0);
    // The plane's axes are u = (100,0,0) and u.perpVector() = (0,100,0); angles are read
    // counter-clockwise from u in [0, 2π).
    AcGePlane plane(AcGePoint3d(5, 5, 0), u, u.perpVector());
    EXPECT_NEAR(AcGeVector3d(0, 50, 0).angleOnPlane(plane), pi / 2, 1e-12);
    // −Y comes out as 3π/2, not −π/2.
    EXPECT_NEAR(AcGeVector3d(0, -50, 0).angleOnPlane(plane), 3 * pi / 2, 1e-12);
    EXPECT_NEAR(AcGeVector3d(-1, 0, 7).angleOnPlane(plane), pi, 1e-12);  // z is projected away
    // A tiny positive y must give 0, not a value near 2π.
    EXPECT_NEAR(AcGeVector3d(1, 1e-300, 0).angleOnPlane(plane), 0.0, 1e-12);
    // (0,0,3) projects to a zero vector and gets exactly 0.
    EXPECT_EQ(AcGeVector3d(0, 0, 3).angleOnPlane(plane), 0.0);

    // Without a reference axis the angle is unsigned, at most π.
    EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(AcGeVector3d(-1, 0, 0)), pi, 1e-12);
    // With a reference axis the angle turns counter-clockwise about that axis: −Y is 3π/2 about +Z
    // and π/2 about −Z.
    EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(AcGeVector3d(0, -1, 0), AcGeVector3d::kZAxis), 3 * pi / 2, 1e-12);
    EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(AcGeVector3d(0, -1, 0), -AcGeVector3d::kZAxis), pi / 2, 1e-12);
}

TEST(Vector3d, ToleranceQueries)
{
    // The zero-length bound lies between 1e-11 and 1e-9.
    EXPECT_TRUE(AcGeVector3d(1e-11, 0, 0).isZeroLength());
    EXPECT_FALSE(AcGeVector3d(1e-9, 0, 0).isZeroLength());
    // Codirectional demands the same sense, while parallel accepts opposite ones; a zero vector is
    // parallel to nothing.
    EXPECT_TRUE(AcGeVector3d(2, 0, 0).isCodirectionalTo(AcGeVector3d(5, 0, 0)));
    EXPECT_FALSE(AcGeVector3d(2, 0, 0).isCodirectionalTo(AcGeVector3d(-5, 0, 0)));
    EXPECT_TRUE(AcGeVector3d(2, 0, 0).isParallelTo(AcGeVector3d(-5, 0, 0)));
    EXPECT_FALSE(AcGeVector3d(0, 0, 0).isParallelTo(AcGeVector3d(1, 0, 0)));
    EXPECT_TRUE(AcGeVector3d(0, 3, 0).isPerpendicularTo(AcGeVector3d(2, 0, 0)));
    // normal() of a zero vector keeps it rather than dividing by zero.
    expect_vector(AcGeVector3d(0, 0, 0).normal(), 0, 0, 0);
    // 3-4-5 triangle: length 5.
    expect_vector(AcGeVector3d(0, 3, 4).normal(), 0, 0.6, 0.8);
    expect_vector(AcGeVector3d(1, 0, 0).crossProduct(AcGeVector3d(0, 1, 0)), 0, 0, 1);
    AcGeVector3d turned = AcGeVector3d::kXAxis;
    // rotateBy is right-handed about the axis: +X turns to +Y.
    turned.rotateBy(pi / 2, AcGeVector3d::kZAxis);
    expect_vector(turned, 0, 1, 0);
}

TEST(Point3d, EqualityUsesTheGlobalTolerance)
{
    AcGePoint3d a(1, 2, 3);
    // == applies the global point tolerance: an offset of 5e-11 is equal, 5e-10 is not.
    EXPECT_TRUE(a == AcGePoint3d(1 + 5e-11, 2, 3));
    EXPECT_FALSE(a == AcGePoint3d(1 + 5e-10, 2, 3));
    AcGeTol loose;
    loose.setEqualPoint(1e-3);
    // An explicit AcGeTol with equal-point 1e-3 accepts a 5e-4 offset.
    EXPECT_TRUE(a.isEqualTo(AcGePoint3d(1.0005, 2, 3), loose));
    AcGePoint3d r(2, 0, 0);
    // The axis passes through (1,0,0); (2,0,0) sits one unit along +X from it, and a quarter turn
    // takes it to (1,1,0).
    r.rotateBy(pi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 0, 0));
    expect_point(r, 1, 1, 0);
}

TEST(Matrix3d, ProductAppliesTheRightFactorFirst)
{
    AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    AcGeMatrix3d turn = AcGeMatrix3d::rotation(pi / 2, AcGeVector3d::kZAxis);
    // Turn first: (1,0,0) → (0,1,0) → (10,1,0). Move first: (11,0,0) → (0,11,0).
    expect_point((move * turn) * AcGePoint3d(1, 0, 0), 10, 1, 0);  // turn, then move
    expect_point((turn * move) * AcGePoint3d(1, 0, 0), 0, 11, 0);  // move, then turn
    AcGePoint3d p(1, 0, 0);
    // transformBy(M) gives the same as M * p.
    p.transformBy(move * turn);
    expect_point(p, 10, 1, 0);
}

TEST(Matrix3d, StandardTransformations)
{
    AcGeMatrix3d rot = AcGeMatrix3d::rotation(pi, AcGeVector3d::kZAxis, AcGePoint3d(5, 5, 0));
    // Half turn about the vertical through (5,5): offset (1,0) becomes (−1,0), and z stays 2.
    expect_point(rot * AcGePoint3d(6, 5, 2), 4, 5, 2);
    AcGeMatrix3d sc = AcGeMatrix3d::scaling(2.0, AcGePoint3d(1, 1, 1));
    // Scaling by 2 about (1,1,1): offset (1,0,0) doubles to (2,0,0).
    expect_point(sc * AcGePoint3d(2, 1, 1), 3, 1, 1);
    EXPECT_NEAR(sc.scale(), 2.0, 1e-12);
    AcGeMatrix3d mir = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(1, 0, 0), AcGeVector3d::kXAxis));
    // Mirror in the plane x = 1: x = 3 lies 2 beyond it and lands at −1.
    expect_point(mir * AcGePoint3d(3, 2, 1), -1, 2, 1);
    // A mirror reverses orientation, so the determinant is negative.
    EXPECT_LT(mir.det(), 0.0);
    // Vectors ignore the translation.
    expect_vector(AcGeMatrix3d::translation(AcGeVector3d(9, 9, 9)) * AcGeVector3d(1, 2, 3), 1, 2, 3);
    AcGeMatrix3d sxyz = AcGeMatrix3d::scaling(AcGeScale3d(1, 2, 3));
    AcGeScale3d back;
    // extractScale recovers the per-axis factors of a non-uniform scaling.
    back.extractScale(sxyz);
    EXPECT_TRUE(back.isEqualTo(AcGeScale3d(1, 2, 3)));
}

TEST(Matrix3d, CoordinateSystemsAndInverse)
{
    AcGePoint3d origin(10, 20, 0);
    AcGeVector3d x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
    AcGeMatrix3d frame;
    frame.setCoordSystem(origin, x, y, z);
    // setCoordSystem maps local coordinates into world: origin + 2·x = (10,20,0) + (0,2,0).
    expect_point(frame * AcGePoint3d(2, 0, 0), 10, 22, 0);
    expect_point(frame.inverse() * AcGePoint3d(10, 22, 0), 2, 0, 0);
    EXPECT_TRUE((frame * frame.inverse()).isEqualTo(AcGeMatrix3d::kIdentity));

    AcGeMatrix3d align = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                     AcGeVector3d::kZAxis, origin, x, y, z);
    // alignCoordSys from the world axes to that frame builds the same matrix.
    EXPECT_TRUE(align.isEqualTo(frame));

    AcGePoint3d o;
    AcGeVector3d a, b, c;
    // getCoordSystem hands back the origin and axes; b is the y axis (−1,0,0) that was passed in.
    frame.getCoordSystem(o, a, b, c);
    expect_point(o, 10, 20, 0);
    expect_vector(b, -1, 0, 0);

    AcGeMatrix3d singular;
    singular.entry[0][0] = 0.0;
    // Zeroing entry[0][0] makes the matrix singular; inverse with a tolerance then reports failure
    // as false.
    EXPECT_TRUE(singular.isSingular());
    AcGeMatrix3d out;
    EXPECT_FALSE(singular.inverse(out, 1e-12));
}

TEST(Matrix3d, PlaneToWorldUsesTheArbitraryAxisRule)
{
    // planeToWorld builds a normal's plane system by the arbitrary-axis rule. Plane x is world Y ×
    // N when |Nx| and |Ny| are both below 1/64, otherwise world Z × N, and plane z is N. For +Z
    // that is the identity.
    AcGeMatrix3d ptw = AcGeMatrix3d::planeToWorld(AcGeVector3d::kZAxis);
    EXPECT_TRUE(ptw.isEqualTo(AcGeMatrix3d::kIdentity));
    AcGeMatrix3d down = AcGeMatrix3d::planeToWorld(-AcGeVector3d::kZAxis);
    // N = −Z: Y × (−Z) = (−1,0,0), so plane x runs along world −X.
    expect_point(down * AcGePoint3d(1, 0, 0), -1, 0, 0);
    AcGeMatrix3d tilted = AcGeMatrix3d::planeToWorld(AcGeVector3d(1, 0, 0));
    // N = +X: Z × X = (0,1,0) is plane x, and plane z maps to N itself.
    expect_point(tilted * AcGePoint3d(1, 0, 0), 0, 1, 0);
    expect_point(tilted * AcGePoint3d(0, 0, 1), 1, 0, 0);
    // worldToPlane is the inverse of planeToWorld for the same normal.
    EXPECT_TRUE((AcGeMatrix3d::worldToPlane(AcGeVector3d(1, 2, 3)) * AcGeMatrix3d::planeToWorld(AcGeVector3d(1, 2, 3)))
                    .isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST(Matrix2d, RotationMirrorAndAlign)
{
    AcGePoint2d p(2, 0);
    // Quarter turn about (1,0): (2,0) → (1,1).
    p.transformBy(AcGeMatrix2d::rotation(pi / 2, AcGePoint2d(1, 0)));
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    // The mirror line passes through (0,1) along +X, i.e. y = 1: (3,3) → (3,−1).
    AcGePoint2d m = AcGeMatrix2d::mirroring(AcGePoint2d(0, 1), AcGeVector2d(1, 0)) * AcGePoint2d(3, 3);
    EXPECT_NEAR(m.x, 3, 1e-12);
    EXPECT_NEAR(m.y, -1, 1e-12);
    AcGeMatrix2d a = AcGeMatrix2d::alignCoordSys(AcGePoint2d(1, 1), AcGeVector2d(1, 0), AcGeVector2d(0, 1),
                                                 AcGePoint2d(0, 0), AcGeVector2d(0, 1), AcGeVector2d(-1, 0));
    // (2,1) is (1,0) in the first frame, whose origin is (1,1); in the second frame that is (0,0)
    // + 1·(0,1).
    AcGePoint2d q = a * AcGePoint2d(2, 1);
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, 1, 1e-12);
    EXPECT_TRUE((a * a.inverse()).isEqualTo(AcGeMatrix2d::kIdentity));
    // angle() lies in [0, 2π), so (0,−1) gives 3π/2; angleTo runs counter-clockwise from (1,0) to
    // (−1,1).
    EXPECT_NEAR(AcGeVector2d(0, -1).angle(), 3 * pi / 2, 1e-12);
    EXPECT_NEAR(AcGeVector2d(1, 0).angleTo(AcGeVector2d(-1, 1)), 3 * pi / 4, 1e-12);
}

TEST(Plane, ProjectionDistanceAndIntersection)
{
    AcGePlane plane(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 0, 2));
    // The normal (0,0,2) is not unit, yet distance comes out in world units: z = 2 is 3 below z =
    // 5.
    EXPECT_NEAR(plane.signedDistanceTo(AcGePoint3d(1, 1, 2)), -3.0, 1e-12);
    expect_point(AcGePoint3d(1, 1, 2).orthoProject(plane), 1, 1, 5);
    double a, b, c, d;
    plane.getCoefficients(a, b, c, d);
    // d = −5 rather than −10 shows the coefficients come from the normal scaled to unit length: z
    // − 5 = 0.
    EXPECT_NEAR(d, -5.0, 1e-12);
    AcGePoint3d hit;
    // The line from the origin along (1,0,1) reaches z = 5 at (5,0,5); a direction parallel to the
    // plane gives false.
    ASSERT_TRUE(plane.intersectLine(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 1), hit));
    expect_point(hit, 5, 0, 5);
    EXPECT_FALSE(plane.intersectLine(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), hit));
    AcGePoint3d lp;
    AcGeVector3d ld;
    // The XY and YZ planes meet along the Y axis.
    ASSERT_TRUE(AcGePlane::kXYPlane.intersectWith(AcGePlane::kYZPlane, lp, ld));
    EXPECT_TRUE(ld.isParallelTo(AcGeVector3d::kYAxis));
    AcGePlane skew(AcGePoint3d(1, 2, 3), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 0, 3));
    // convert2d measures along each axis in units of that axis vector: (3,7,6) − (1,2,3) =
    // (2,5,3), so u = 2/2 and v = 3/3, and the 5 along Y, normal to the plane, drops out.
    AcGePoint2d uv = AcGePoint3d(3, 7, 6).convert2d(skew);
    EXPECT_NEAR(uv.x, 1.0, 1e-12);
    EXPECT_NEAR(uv.y, 1.0, 1e-12);
}

TEST(Interval, BoundsAndTolerance)
{
    AcGeInterval range(0.0, 10.0);
    // contains allows a tolerance at the bounds: 1e-13 past 10 counts, 1e-9 does not.
    EXPECT_TRUE(range.contains(10.0 + 1e-13));
    EXPECT_FALSE(range.contains(10.0 + 1e-9));
    EXPECT_DOUBLE_EQ(range.length(), 10.0);
    // Bounds given high-first are stored in order.
    AcGeInterval swapped(5.0, 1.0);
    EXPECT_DOUBLE_EQ(swapped.lowerBound(), 1.0);
    AcGeInterval open;
    EXPECT_TRUE(open.isUnBounded());
    // set(true, 2.0) bounds the interval only below, at 2; the upper end stays open.
    open.set(true, 2.0);
    EXPECT_TRUE(open.isBoundedBelow());
    EXPECT_FALSE(open.isBounded());
    EXPECT_TRUE(open.contains(1e9));
    EXPECT_FALSE(open.contains(1.0));
}

TEST(Arrays, SdkStyleOperations)
{
    AcGePoint3dArray pts;
    EXPECT_TRUE(pts.isEmpty());
    // append returns the new element's index.
    EXPECT_EQ(pts.append(AcGePoint3d(1, 0, 0)), 0);
    EXPECT_EQ(pts.append(AcGePoint3d(2, 0, 0)), 1);
    pts.insertAt(0, AcGePoint3d(0, 0, 0));
    ASSERT_EQ(pts.length(), 3);
    EXPECT_TRUE(pts.contains(AcGePoint3d(2, 0, 0)));
    int at = -1;
    EXPECT_TRUE(pts.find(AcGePoint3d(1, 0, 0), at));
    EXPECT_EQ(at, 1);
    // The search starts at index 2, past the match at index 1.
    EXPECT_FALSE(pts.find(AcGePoint3d(1, 0, 0), at, 2));
    EXPECT_EQ(at, 1);  // untouched when not found
    pts.reverse();
    EXPECT_TRUE(pts.first() == AcGePoint3d(2, 0, 0));
    EXPECT_TRUE(pts.last() == AcGePoint3d(0, 0, 0));
    // After reverse the order is (2,0,0), (1,0,0), (0,0,0); removing index 1 closes the gap.
    pts.removeAt(1);
    EXPECT_TRUE(pts[1] == AcGePoint3d(0, 0, 0));
    // Growing the logical length fills new slots with the origin; length 0 empties the array.
    pts.setLogicalLength(5);
    EXPECT_EQ(pts.length(), 5);
    EXPECT_TRUE(pts.at(4) == AcGePoint3d::kOrigin);
    pts.setLogicalLength(0);
    EXPECT_TRUE(pts.isEmpty());

    AcGeDoubleArray ds;
    ds.append(1.5);
    ds.append(2.5);
    AcGeDoubleArray more;
    more.append(3.5);
    // Appending an array concatenates it.
    ds.append(more);
    EXPECT_EQ(ds.length(), 3);
    EXPECT_EQ(ds.find(3.5), 2);
    // remove deletes by value and reports whether it found one.
    EXPECT_TRUE(ds.remove(1.5));
    EXPECT_FALSE(ds.remove(9.0));
    EXPECT_EQ(ds.length(), 2);
}
