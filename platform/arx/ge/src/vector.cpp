// Points and vectors in the plane and in space: angles, perpendiculars, rotations, projections.
#include <arx/ge/vector3d.h>

#include <arx/ge/matrix2d.h>
#include <arx/ge/matrix3d.h>
#include <arx/ge/plane.h>

#include <algorithm>
#include <numbers>

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// It shifts by at most one turn, which is enough for atan2's range [-π, π]: -π/2 becomes 3π/2.
double wrap_angle(double a)
{
    if (a < 0.0)
        a += two_pi;
    if (a >= two_pi)
        a -= two_pi;
    return a;
}

}  // namespace

// ---- AcGeVector2d ----

double AcGeVector2d::angle() const { return wrap_angle(std::atan2(y, x)); }

double AcGeVector2d::angleTo(const AcGeVector2d& v) const
{
    // atan2 of cross and dot gives the signed angle in [-π, π], and fabs drops the sense, so (1,0)
    // to (0,-1) gives π/2.
    return std::fabs(std::atan2(crossProduct(v), dotProduct(v)));
}

AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const
{
    double len = length();
    // A vector no longer than equalVector comes back unchanged, which avoids dividing by zero; the
    // result is then not unit length.
    if (len <= tol.equalVector())
        return *this;
    return {x / len, y / len};
}

AcGeVector2d& AcGeVector2d::rotateBy(double angle)
{
    // Positive angles turn counter-clockwise: (1,0) rotated by π/2 gives (0,1).
    double c = std::cos(angle), s = std::sin(angle);
    return set(c * x - s * y, s * x + c * y);
}

AcGeVector2d& AcGeVector2d::mirror(const AcGeVector2d& line)
{
    AcGeVector2d u = line.normal();
    double d = dotProduct(u);
    // This reflects across the line through the origin along u, as 2(v·u)u − v: line (1,0) and v
    // (1,1) give (1,-1).
    return set(2.0 * d * u.x - x, 2.0 * d * u.y - y);
}

AcGeVector2d& AcGeVector2d::transformBy(const AcGeMatrix2d& m) { return *this = m * *this; }

bool AcGeVector2d::isParallelTo(const AcGeVector2d& v, const AcGeTol& tol) const
{
    // Zero-length vectors are never parallel, codirectional or perpendicular. Parallel tests the
    // sine of the angle between unit vectors, so opposite directions count.
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return std::fabs(normal().crossProduct(v.normal())) <= tol.equalVector();
}

bool AcGeVector2d::isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    // Unit vectors are compared component by component, so opposite directions fail here.
    return normal().isEqualTo(v.normal(), tol);
}

bool AcGeVector2d::isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}

// ---- AcGePoint2d ----

AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& wrtPoint)
{
    AcGeVector2d v = *this - wrtPoint;
    return *this = wrtPoint + v.rotateBy(angle);
}

AcGePoint2d& AcGePoint2d::scaleBy(double factor, const AcGePoint2d& wrtPoint)
{
    return *this = wrtPoint + (*this - wrtPoint) * factor;
}

AcGePoint2d& AcGePoint2d::mirror(const AcGePoint2d& linePoint, const AcGeVector2d& lineDirection)
{
    AcGeVector2d v = *this - linePoint;
    return *this = linePoint + v.mirror(lineDirection);
}

AcGePoint2d& AcGePoint2d::transformBy(const AcGeMatrix2d& m) { return *this = m * *this; }

// ---- AcGeVector3d ----

double AcGeVector3d::angleTo(const AcGeVector3d& v) const
{
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const
{
    AcGeVector3d c = crossProduct(v);
    double a = std::atan2(c.length(), dotProduct(v));
    // The reference picks the sense: when the cross product points against it, the angle is taken
    // the long way. So x to y gives π/2 with reference +z and 3π/2 with -z.
    if (c.dotProduct(reference) < 0.0)
        a = two_pi - a;
    return a >= two_pi ? 0.0 : a;
}

double AcGeVector3d::angleOnPlane(const AcGePlanarEnt& plane) const
{
    AcGePoint3d origin;
    AcGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    AcGeVector3d n = plane.normal();
    // Projecting u off the normal and normalizing keeps the in-plane frame orthonormal even if u
    // is not exactly perpendicular to n; uy then completes it a quarter turn about n.
    AcGeVector3d ux = u.orthoProject(n).normal();
    AcGeVector3d uy = n.crossProduct(ux);
    AcGeVector3d p = orthoProject(n);
    // A vector along the normal has no in-plane direction, so 0 is returned.
    if (p.isZeroLength())
        return 0.0;
    return wrap_angle(std::atan2(p.dotProduct(uy), p.dotProduct(ux)));
}

AcGeVector3d AcGeVector3d::perpVector() const
{
    // Both candidates are perpendicular to v, since (-y,x,0)·v and (z,0,-x)·v are zero. The first
    // is near zero when x and y are small, so the second is used then. The result is not
    // normalized: (0,0,1) gives (1,0,0).
    constexpr double limit = 1.0 / 64.0;
    if (std::fabs(x) < limit && std::fabs(y) < limit)
        return {z, 0.0, -x};
    return {-y, x, 0.0};
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const
{
    double len = length();
    if (len <= tol.equalVector())
        return *this;
    return {x / len, y / len, z / len};
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis)
{
    return *this = AcGeMatrix3d::rotation(angle, axis) * *this;
}

AcGeVector3d& AcGeVector3d::mirror(const AcGeVector3d& normalToPlane)
{
    AcGeVector3d n = normalToPlane.normal();
    // This subtracts twice the component along the unit normal: normal (0,0,2) turns (1,2,3) into
    // (1,2,-3).
    return *this = *this - n * (2.0 * dotProduct(n));
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal) const
{
    AcGeVector3d n = planeNormal.normal();
    // This removes the component along the normal. A zero normal stays zero in normal(), so the
    // vector comes back unchanged.
    return *this - n * dotProduct(n);
}

AcGeVector3d& AcGeVector3d::setToProduct(const AcGeMatrix3d& m, const AcGeVector3d& v) { return *this = m * v; }

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return normal().crossProduct(v.normal()).length() <= tol.equalVector();
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return normal().isEqualTo(v.normal(), tol);
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}

// ---- AcGePoint3d ----

AcGePoint3d::AcGePoint3d(const AcGePlanarEnt& plane, const AcGePoint2d& p) { *this = plane.evalPoint(p); }

AcGePoint2d AcGePoint3d::convert2d(const AcGePlanarEnt& plane) const { return plane.paramOf(*this); }

AcGePoint3d& AcGePoint3d::setToProduct(const AcGeMatrix3d& m, const AcGePoint3d& p) { return *this = m * p; }

AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& wrtPoint)
{
    return *this = AcGeMatrix3d::rotation(angle, axis, wrtPoint) * *this;
}

AcGePoint3d& AcGePoint3d::scaleBy(double factor, const AcGePoint3d& wrtPoint)
{
    return *this = wrtPoint + (*this - wrtPoint) * factor;
}

AcGePoint3d& AcGePoint3d::mirror(const AcGePlanarEnt& plane)
{
    AcGeVector3d n = plane.normal();
    // d is the signed distance when plane.normal() has unit length: plane z = 0 and point (1,1,3)
    // give d = 3 and (1,1,-3).
    double d = (*this - plane.pointOnPlane()).dotProduct(n);
    return *this = *this - n * (2.0 * d);
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

AcGePoint3d AcGePoint3d::orthoProject(const AcGePlanarEnt& plane) const { return plane.closestPointTo(*this); }

AcGePoint3d AcGePoint3d::project(const AcGePlanarEnt& plane, const AcGeVector3d& direction) const
{
    AcGeVector3d n = plane.normal();
    double along = direction.dotProduct(n);
    // A direction lying in the plane, or a zero direction, has no intersection, so the point comes
    // back unchanged. Scaling the tolerance by the direction's length makes the test independent
    // of its magnitude.
    if (std::fabs(along) <= AcGeContext::gTol.equalVector() * direction.length())
        return *this;
    // d solves (p + d·dir − q)·n = 0: plane z = 0, point (0,0,5) and direction (1,0,-1) give along
    // = -1, d = 5 and (5,0,0).
    double d = (plane.pointOnPlane() - *this).dotProduct(n) / along;
    return *this + direction * d;
}
