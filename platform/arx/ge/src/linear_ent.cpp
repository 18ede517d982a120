// Lines and line segments in the plane and in space: evaluation, projection and intersection.
#include <arx/ge/linear_ent.h>

#include <arx/ge/plane.h>

#include <algorithm>
#include <cmath>

// ---- 2D ----

AcGePoint2d AcGeLinearEnt2d::evalPoint(double param, int numDeriv, AcGeVector2dArray& derivatives) const
{
    // The first derivative of a linear entity is the constant m_dir and the second is zero. No
    // entries are appended beyond the second, whatever numDeriv asks for.
    derivatives.removeAll();
    if (numDeriv >= 1)
        derivatives.append(m_dir);
    if (numDeriv >= 2)
        derivatives.append(AcGeVector2d());
    return evalPoint(param);
}

double AcGeLinearEnt2d::paramOf(const AcGePoint2d& p, const AcGeTol&) const
{
    double len2 = m_dir.lengthSqrd();
    // Projects p onto the line as t = (p - m_point)·dir / |dir|². For example, with start (0,0),
    // dir (2,0) and p (1,5), t = 2 / 4 = 0.5. A zero-length direction yields 0 instead of dividing
    // by zero.
    double t = len2 == 0.0 ? 0.0 : (p - m_point).dotProduct(m_dir) / len2;
    // Segments use parameters 0 to 1 from start to end, so clamping turns the foot of the
    // perpendicular into the nearest end point when it falls outside.
    return isBounded() ? std::clamp(t, 0.0, 1.0) : t;
}

AcGePoint2d AcGeLinearEnt2d::closestPointTo(const AcGePoint2d& p, const AcGeTol& tol) const
{
    return evalPoint(paramOf(p, tol));
}

double AcGeLinearEnt2d::length(double fromParam, double toParam, double) const
{
    // The parameter is scaled by |m_dir|, so the arc length is |Δt| · |dir|. For example, a
    // segment of length 5 from t = 0.2 to 0.6 gives 2.
    return std::fabs(toParam - fromParam) * m_dir.length();
}

AcGeEntity2d& AcGeLinearEnt2d::transformBy(const AcGeMatrix2d& m)
{
    // The direction is rebuilt from two transformed points, not by multiplying m_dir. This way the
    // translation and any homogeneous division applied to points also govern where the second
    // point lands.
    AcGePoint2d end = m * (m_point + m_dir);
    m_point = m * m_point;
    m_dir = end - m_point;
    return *this;
}

bool AcGeLinearEnt2d::intersectWith(const AcGeLinearEnt2d& other, AcGePoint2d& point, const AcGeTol& tol) const
{
    // The 2D cross product of the two directions is the Cramer denominator. The test compares it
    // with |d1||d2| times the tolerance, which makes it a test on the sine of the angle between
    // the lines and independent of their lengths.
    double denom = m_dir.crossProduct(other.m_dir);
    if (std::fabs(denom) <= tol.equalVector() * m_dir.length() * other.m_dir.length())
        return false;  // parallel or collinear: no single point
    AcGeVector2d qp = other.m_point - m_point;
    // t and u are the parameters of the crossing point on this entity and on other, solved from
    // m_point + t·d1 = other.m_point + u·d2.
    double t = qp.crossProduct(other.m_dir) / denom;
    double u = qp.crossProduct(m_dir) / denom;
    // equalPoint is a distance, so it is turned into parameter slack per entity. For example, with
    // |dir| = 10 and equalPoint 1e-6, a segment accepts t from -1e-7 to 1 + 1e-7.
    double st = tol.equalPoint() / m_dir.length(), su = tol.equalPoint() / other.m_dir.length();
    if (isBounded() && (t < -st || t > 1 + st))
        return false;
    if (other.isBounded() && (u < -su || u > 1 + su))
        return false;
    // A bounded entity's t is clamped to [0,1], so a hit inside the slack lands exactly on the end
    // point. An unbounded entity's t passes through unchanged, because both clamp limits equal t.
    point = evalPoint(std::clamp(t, isBounded() ? 0.0 : t, isBounded() ? 1.0 : t));
    return true;
}

bool AcGeLinearEnt2d::isParallelTo(const AcGeLinearEnt2d& other, const AcGeTol& tol) const
{
    return m_dir.isParallelTo(other.m_dir, tol);
}

bool AcGeLinearEnt2d::isColinearTo(const AcGeLinearEnt2d& other, const AcGeTol& tol) const
{
    if (!isParallelTo(other, tol))
        return false;
    AcGeVector2d u = m_dir.normal();
    // The cross product of the unit direction with the offset between base points is the
    // perpendicular distance of other's base point from this line.
    return std::fabs(u.crossProduct(other.m_point - m_point)) <= tol.equalPoint();
}

AcGeLine2d& AcGeLine2d::set(const AcGePoint2d& point, const AcGeVector2d& direction)
{
    m_point = point;
    m_dir = direction;
    return *this;
}

AcGeLineSeg2d& AcGeLineSeg2d::set(const AcGePoint2d& p1, const AcGePoint2d& p2)
{
    m_point = p1;
    m_end = p2;
    // m_end is stored alongside m_dir so that evalPoint(1.0) returns the exact end point instead
    // of a rounded start + dir.
    m_dir = p2 - p1;
    return *this;
}

AcGePoint2d AcGeLineSeg2d::evalPoint(double param) const
{
    return param == 1.0 ? m_end : m_point + m_dir * param;
}

AcGeEntity2d& AcGeLineSeg2d::transformBy(const AcGeMatrix2d& m)
{
    set(m * m_point, m * m_end);
    return *this;
}

// ---- 3D ----

AcGePoint3d AcGeLinearEnt3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const
{
    derivatives.removeAll();
    if (numDeriv >= 1)
        derivatives.append(m_dir);
    if (numDeriv >= 2)
        derivatives.append(AcGeVector3d());
    return evalPoint(param);
}

double AcGeLinearEnt3d::paramOf(const AcGePoint3d& p, const AcGeTol&) const
{
    double len2 = m_dir.lengthSqrd();
    double t = len2 == 0.0 ? 0.0 : (p - m_point).dotProduct(m_dir) / len2;
    return isBounded() ? std::clamp(t, 0.0, 1.0) : t;
}

AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const
{
    return evalPoint(paramOf(p, tol));
}

double AcGeLinearEnt3d::length(double fromParam, double toParam, double) const
{
    return std::fabs(toParam - fromParam) * m_dir.length();
}

double AcGeLinearEnt3d::paramAtLength(double datumParam, double len, bool posParamDir, double) const
{
    double l = m_dir.length();
    // A zero-length entity cannot be measured along, so the datum parameter comes back unchanged.
    if (l == 0.0)
        return datumParam;
    // The length is divided by |dir| to get a parameter step. For example, with |dir| = 4 and len
    // 2, the result is datumParam ± 0.5.
    return datumParam + (posParamDir ? len : -len) / l;
}

AcGeEntity3d& AcGeLinearEnt3d::transformBy(const AcGeMatrix3d& m)
{
    AcGePoint3d end = m * (m_point + m_dir);
    m_point = m * m_point;
    m_dir = end - m_point;
    return *this;
}

bool AcGeLinearEnt3d::intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point, const AcGeTol& tol) const
{
    AcGeVector3d n = m_dir.crossProduct(other.m_dir);
    double nn = n.lengthSqrd();
    // The magnitude of d1 × d2 relative to |d1||d2| is the sine of the angle between them.
    // Parallel lines give no single solution.
    if (n.length() <= tol.equalVector() * m_dir.length() * other.m_dir.length())
        return false;  // parallel or collinear
    AcGeVector3d qp = other.m_point - m_point;
    // These are the closest-approach parameters of the two 3D lines, found by dotting with n = d1
    // × d2 and dividing by |n|². For skew lines they locate the nearest pair of points, not a
    // common point.
    double t = qp.crossProduct(other.m_dir).dotProduct(n) / nn;
    double u = qp.crossProduct(m_dir).dotProduct(n) / nn;
    double st = tol.equalPoint() / m_dir.length(), su = tol.equalPoint() / other.m_dir.length();
    if (isBounded() && (t < -st || t > 1 + st))
        return false;
    if (other.isBounded() && (u < -su || u > 1 + su))
        return false;
    if (isBounded())
        t = std::clamp(t, 0.0, 1.0);
    if (other.isBounded())
        u = std::clamp(u, 0.0, 1.0);
    AcGePoint3d a = evalPoint(t), b = other.evalPoint(u);
    // Closest approach alone does not prove contact, so the two points, after any end-point
    // clamping, must coincide within equalPoint.
    if (a.distanceTo(b) > tol.equalPoint())
        return false;  // skew
    point = a;
    return true;
}

bool AcGeLinearEnt3d::intersectWith(const AcGePlane& plane, AcGePoint3d& point, const AcGeTol& tol) const
{
    AcGePoint3d hit;
    // The plane is intersected with the infinite carrier line first. For a segment, the hit's
    // parameter is then checked against [0,1] with the same distance-based slack as intersectWith.
    if (!plane.intersectLine(m_point, m_dir, hit, tol))
        return false;
    if (isBounded()) {
        double t = (hit - m_point).dotProduct(m_dir) / m_dir.lengthSqrd();
        double s = tol.equalPoint() / m_dir.length();
        if (t < -s || t > 1 + s)
            return false;
    }
    point = hit;
    return true;
}

bool AcGeLinearEnt3d::isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const
{
    return m_dir.isParallelTo(other.m_dir, tol);
}

bool AcGeLinearEnt3d::isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const
{
    if (!isParallelTo(other, tol))
        return false;
    return m_dir.normal().crossProduct(other.m_point - m_point).length() <= tol.equalPoint();
}

bool AcGeLinearEnt3d::isPerpendicularTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const
{
    return m_dir.isPerpendicularTo(other.m_dir, tol);
}

bool AcGeLinearEnt3d::appendPlanarElements(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, std::vector<vorn::ge::Element2d>& out,
                                           double tol) const
{
    if (!isBounded())
        return false;
    // n is not normalised, so the test below measures distance in units of |n|. This equals the
    // true distance from the plane only when xAxis and yAxis are perpendicular unit vectors.
    AcGeVector3d n = xAxis.crossProduct(yAxis);
    AcGePoint3d a = m_point, b = evalPoint(1.0);
    if (std::fabs((a - origin).dotProduct(n)) > tol || std::fabs((b - origin).dotProduct(n)) > tol)
        return false;
    // Maps a 3D point to plane coordinates by dotting its offset from origin with each axis.
    auto plane = [&](const AcGePoint3d& p) {
        AcGeVector3d d = p - origin;
        return AcGePoint2d(d.dotProduct(xAxis), d.dotProduct(yAxis));
    };
    out.push_back(vorn::ge::Element2d::makeLine(plane(a), plane(b)));
    return true;
}

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& point, const AcGeVector3d& direction)
{
    m_point = point;
    m_dir = direction;
    return *this;
}

AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2)
{
    m_point = p1;
    m_end = p2;
    m_dir = p2 - p1;
    return *this;
}

AcGePoint3d AcGeLineSeg3d::evalPoint(double param) const
{
    return param == 1.0 ? m_end : m_point + m_dir * param;
}

AcGeEntity3d& AcGeLineSeg3d::transformBy(const AcGeMatrix3d& m)
{
    set(m * m_point, m * m_end);
    return *this;
}

void AcGeLineSeg3d::getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const
{
    piece1 = piece2 = nullptr;
    // Both pieces stay null unless param lies strictly inside (0,1). Otherwise a split would
    // produce a zero-length piece.
    if (!(param > 0.0 && param < 1.0))
        return;
    AcGePoint3d mid = evalPoint(param);
    // The two pieces are allocated with new and handed to the caller through the reference
    // parameters.
    piece1 = new AcGeLineSeg3d(m_point, mid);
    piece2 = new AcGeLineSeg3d(mid, m_end);
}
