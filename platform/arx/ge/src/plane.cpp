// AcGePlanarEnt and AcGePlane: construction, projection, distances and intersections.
#include <arx/ge/plane.h>

#include <cmath>

// Literal values: the named constants of other files may not be constructed yet.
const AcGePlane AcGePlane::kXYPlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0));
// The YZ plane: u = +y and v = +z give a normal of +x through the cross product in setFrame. For
// the XY and ZX planes the same rule gives +z and +y.
const AcGePlane AcGePlane::kYZPlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1));
const AcGePlane AcGePlane::kZXPlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0));

// The default frame is the XY plane through the world origin, with u × v = +z, the same frame
// kXYPlane builds.
AcGePlanarEnt::AcGePlanarEnt()
    : m_origin(0, 0, 0), m_u(1, 0, 0), m_v(0, 1, 0), m_normal(0, 0, 1)
{
}

// u and v are stored exactly as given, with no scaling or orthogonalising, so paramOf and the 3‑D
// points they span use the caller's units. Only the normal is made unit length, and swapping u and
// v flips it.
void AcGePlanarEnt::setFrame(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v)
{
    m_origin = origin;
    m_u = u;
    m_v = v;
    m_normal = u.crossProduct(v).normal();
}

// This solves the 2×2 normal equations [uu uv; uv vv]·(s,t) = (du,dv) by Cramer's rule, and the
// part of d along the normal drops out. Example: origin 0, u=(2,0,0), v=(0,1,0), p=(4,3,5) gives
// uu=4, uv=0, vv=1, du=8, dv=3, det=4, so s=2 and t=3. When u and v are parallel, det is 0 and
// (0,0) is returned.
AcGePoint2d AcGePlanarEnt::paramOf(const AcGePoint3d& p) const
{
    // Solve p − origin = s·u + t·v in the least-squares sense (u and v need not be orthogonal).
    AcGeVector3d d = p - m_origin;
    double uu = m_u.dotProduct(m_u), uv = m_u.dotProduct(m_v), vv = m_v.dotProduct(m_v);
    double du = d.dotProduct(m_u), dv = d.dotProduct(m_v);
    double det = uu * vv - uv * uv;
    if (det == 0.0)
        return {0.0, 0.0};
    return {(du * vv - dv * uv) / det, (dv * uu - du * uv) / det};
}

AcGePoint3d AcGePlanarEnt::closestPointTo(const AcGePoint3d& p) const
{
    // This subtracts the signed height of p above the plane along the normal. It depends on
    // m_normal being unit length, which setFrame keeps.
    return p - m_normal * (p - m_origin).dotProduct(m_normal);
}

// This is the unsigned form of signedDistanceTo and is exact only because the normal is a unit
// vector.
double AcGePlanarEnt::distanceTo(const AcGePoint3d& p) const { return std::fabs((p - m_origin).dotProduct(m_normal)); }

bool AcGePlanarEnt::isCoplanarTo(const AcGePlanarEnt& other, const AcGeTol& tol) const
{
    // Parallel normals alone would also match offset planes, so the other plane's origin must lie
    // on this plane too.
    return isParallelTo(other, tol) && isOn(other.m_origin, tol);
}

AcGePlane::AcGePlane() = default;

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) { set(origin, normal); }

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis)
{
    set(origin, uAxis, vAxis);
}

AcGePlane::AcGePlane(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) { set(p1, p2, p3); }

AcGePlane::AcGePlane(double a, double b, double c, double d) { set(a, b, c, d); }

// This builds an orthonormal frame from the normal alone. Since u ⊥ n and both are unit vectors, u
// × (n × u) = n, so setFrame recomputes the same normal that was passed in.
AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal)
{
    AcGeVector3d n = normal.normal();
    AcGeVector3d u = n.perpVector().normal();
    setFrame(origin, u, n.crossProduct(u));
    return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis)
{
    setFrame(origin, uAxis, vAxis);
    return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
{
    // Edges from p1 become the axes, so the normal follows the right-hand rule p1→p2→p3. Collinear
    // points give parallel axes, and paramOf then returns (0,0).
    return set(p1, p2 - p1, p3 - p1);
}

// For a·x + b·y + c·z + d = 0, the origin is the foot of the perpendicular from the world origin.
// Example: (0,0,2,−4) gives len2=4 and origin (0,0,2)·1 = (0,0,2), which satisfies 2·2−4=0. An
// all-zero normal leaves the plane unchanged.
AcGePlane& AcGePlane::set(double a, double b, double c, double d)
{
    AcGeVector3d n(a, b, c);
    double len2 = n.lengthSqrd();
    if (len2 == 0.0)
        return *this;
    return set(AcGePoint3d::kOrigin + n * (-d / len2), n);
}

double AcGePlane::signedDistanceTo(const AcGePoint3d& p) const { return (p - m_origin).dotProduct(m_normal); }

void AcGePlane::getCoefficients(double& a, double& b, double& c, double& d) const
{
    a = m_normal.x;
    b = m_normal.y;
    c = m_normal.z;
    // The coefficients come back normalised. The plane set from (0,0,2,−4) reports (0,0,1,−2).
    d = -m_normal.dotProduct(m_origin.asVector());
}

bool AcGePlane::intersectWith(const AcGePlane& other, AcGePoint3d& linePoint, AcGeVector3d& lineDirection,
                              const AcGeTol& tol) const
{
    AcGeVector3d dir = m_normal.crossProduct(other.m_normal);
    // The normals are unit vectors, so |n1×n2| is the sine of the angle between them. Nearly
    // parallel planes give no line.
    if (dir.length() <= tol.equalVector())
        return false;
    double d1 = m_normal.dotProduct(m_origin.asVector());
    double d2 = other.m_normal.dotProduct(other.m_origin.asVector());
    // The point of the line nearest the world origin.
    AcGeVector3d p = (other.m_normal.crossProduct(dir) * d1 + dir.crossProduct(m_normal) * d2) / dir.lengthSqrd();
    linePoint = AcGePoint3d::kOrigin + p;
    lineDirection = dir.normal();
    return true;
}

bool AcGePlane::intersectLine(const AcGePoint3d& point, const AcGeVector3d& direction, AcGePoint3d& result,
                              const AcGeTol& tol) const
{
    double along = direction.dotProduct(m_normal);
    // The bound is scaled by |direction|, so the test compares the sine of the angle between the
    // line and the plane with the tolerance, whatever the direction's length.
    if (std::fabs(along) <= tol.equalVector() * direction.length())
        return false;
    // The line is unbounded, so the parameter may be negative and the result can lie behind point.
    result = point + direction * ((m_origin - point).dotProduct(m_normal) / along);
    return true;
}

AcGePlane& AcGePlane::transformBy(const AcGeMatrix3d& m)
{
    // The normal is not transformed directly. setFrame recomputes it from the mapped axes, so a
    // mirroring matrix flips it.
    setFrame(m * m_origin, m * m_u, m * m_v);
    return *this;
}
