// Circular arcs in the plane and in space: evaluation, three-point construction, projection.
#include <arx/ge/circ_arc.h>

#include <arx/ge/intersect2d.h>
#include <arx/ge/linear_ent.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One full turn, the range of every arc parameter and the cap on every sweep.
constexpr double two_pi = 2.0 * std::numbers::pi;

// std::fmod keeps the sign of a, so a negative remainder is lifted by one turn: -π/2 becomes 3π/2.
double wrap(double a)
{
    a = std::fmod(a, two_pi);
    return a < 0.0 ? a + two_pi : a;
}

// The parameter of angle a (measured like the arc's parameter) nearest to [start, end].
double nearest_param(double a, double start, double end)
{
    // u is the copy of a that lies in [start, start + 2π). Example: start 0, end π/2, a = -0.1
    // gives u ≈ 6.18. That is past the end by 4.61 and short of the next start by 0.1, so the
    // function returns start.
    double u = start + wrap(a - start);
    if (u <= end)
        return u;
    // Ties go to the end.
    double past_end = u - end, before_start = start + two_pi - u;
    return past_end <= before_start ? end : start;
}

// d is four times the signed area of the triangle. Only exactly collinear points are refused;
// nearly collinear ones give a far-off centre.
bool circumcircle(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, AcGePoint2d& center)
{
    double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (d == 0.0)
        return false;
    double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    center.set((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
               (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d);
    return true;
}

}  // namespace

// ---- AcGeCircArc2d ----

AcGeCircArc2d::AcGeCircArc2d() = default;

// Makes a full circle with parameters from 0 to 2π.
AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& center, double radius) { set(center, radius, 0.0, two_pi); }

AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                             const AcGeVector2d& refVec, bool isClockWise)
{
    set(center, radius, startAngle, endAngle, refVec, isClockWise);
}

AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint)
{
    set(startPoint, point, endPoint);
}

// The reference vector is made unit length here, and setAngles then brings the end to at least the
// start.
AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                                  const AcGeVector2d& refVec, bool isClockWise)
{
    m_center = center;
    m_radius = radius;
    m_ref = refVec.normal();
    m_clockwise = isClockWise;
    return setAngles(startAngle, endAngle);
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint)
{
    AcGePoint2d c;
    // For collinear points this leaves a zero-radius arc at startPoint and does not change m_ref
    // or m_clockwise.
    if (!circumcircle(startPoint, point, endPoint, c)) {
        m_center = startPoint;
        m_radius = 0.0;
        m_start = m_end = 0.0;
        return *this;
    }
    m_center = c;
    m_radius = c.distanceTo(startPoint);
    m_ref = AcGeVector2d::kXAxis;
    // The arc runs clockwise when end − start turns clockwise from point − start. Example: (1,0),
    // (0,1), (-1,0) gives a cross product of 2, so the arc is counter-clockwise.
    m_clockwise = (point - startPoint).crossProduct(endPoint - startPoint) < 0.0;
    double sign = m_clockwise ? -1.0 : 1.0;
    // Clockwise arcs store negated angles so their parameters still grow along the arc. evalPoint
    // turns by −param to match.
    double a0 = wrap(sign * (startPoint - c).angle());
    double a1 = wrap(sign * (endPoint - c).angle());
    m_start = a0;
    // The sweep lies in [0, 2π), so equal start and end angles give a sweep of zero.
    m_end = a0 + wrap(a1 - a0);
    return *this;
}

AcGeCircArc2d& AcGeCircArc2d::setCenter(const AcGePoint2d& center)
{
    m_center = center;
    return *this;
}

AcGeCircArc2d& AcGeCircArc2d::setRadius(double radius)
{
    m_radius = radius;
    return *this;
}

// An end below the start is raised by whole turns: start 3 and end 1 give end 1 + 2π. Equal angles
// keep a zero sweep, unlike the 3D version.
AcGeCircArc2d& AcGeCircArc2d::setAngles(double startAngle, double endAngle)
{
    if (endAngle < startAngle)
        endAngle += two_pi * std::ceil((startAngle - endAngle) / two_pi);
    if (endAngle - startAngle > two_pi)
        endAngle = startAngle + two_pi;
    m_start = startAngle;
    m_end = endAngle;
    return *this;
}

AcGePoint2d AcGeCircArc2d::evalPoint(double param) const
{
    AcGeVector2d v = m_ref;
    v.rotateBy(m_clockwise ? -param : param);
    return m_center + v * m_radius;
}

// The first derivative is tangent along the direction of travel and has length radius. The second
// derivative points at the centre. The array is cleared first.
AcGePoint2d AcGeCircArc2d::evalPoint(double param, int numDeriv, AcGeVector2dArray& derivatives) const
{
    derivatives.removeAll();
    double s = m_clockwise ? -1.0 : 1.0;
    AcGeVector2d v = m_ref;
    v.rotateBy(s * param);
    if (numDeriv >= 1)
        derivatives.append(v.perpVector() * (s * m_radius));
    if (numDeriv >= 2)
        derivatives.append(v * -m_radius);
    return m_center + v * m_radius;
}

// A point at the centre has no direction, so it maps to the start.
double AcGeCircArc2d::paramOf(const AcGePoint2d& p, const AcGeTol&) const
{
    if (p.isEqualTo(m_center))
        return m_start;
    AcGeVector2d d = p - m_center;
    // atan2 of the cross and dot products gives the signed angle from m_ref in (−π, π].
    // nearest_param then clamps angles off the arc to the nearer end.
    double a = std::atan2(m_ref.crossProduct(d), m_ref.dotProduct(d));
    return nearest_param(m_clockwise ? -a : a, m_start, m_end);
}

AcGePoint2d AcGeCircArc2d::closestPointTo(const AcGePoint2d& p, const AcGeTol& tol) const
{
    return evalPoint(paramOf(p, tol));
}

// Uses the absolute difference, so the order of the parameters does not matter. The tolerance
// argument is not used.
double AcGeCircArc2d::length(double fromParam, double toParam, double) const
{
    return m_radius * std::fabs(toParam - fromParam);
}

bool AcGeCircArc2d::hasStartPoint(AcGePoint2d& p) const
{
    if (isClosed())
        return false;
    p = startPoint();
    return true;
}

bool AcGeCircArc2d::hasEndPoint(AcGePoint2d& p) const
{
    if (isClosed())
        return false;
    p = endPoint();
    return true;
}

// Ignores the tolerance. The fixed 1e-12 slack lets a sweep summed to 2π with rounding count as
// closed.
bool AcGeCircArc2d::isClosed(const AcGeTol&) const { return m_end - m_start >= two_pi - 1e-12; }

// Tests the whole disc, not the arc's angular range. A point must be more than the tolerance
// inside the circle.
bool AcGeCircArc2d::isInside(const AcGePoint2d& p, const AcGeTol& tol) const
{
    return p.distanceTo(m_center) < m_radius - tol.equalPoint();
}

AcGeEntity2d& AcGeCircArc2d::transformBy(const AcGeMatrix2d& m)
{
    AcGePoint2d s = m * startPoint(), e = m * endPoint();
    AcGeVector2d ref = m * m_ref;
    // A negative determinant reverses orientation. Flipping m_clockwise keeps each point at the
    // same parameter, measured from the mapped reference vector.
    bool mirrored = m.det() < 0.0;
    double span = m_end - m_start;
    m_center = m * m_center;
    // m_ref is unit length, so the length of its image is the factor by which a similarity scales
    // lengths.
    m_radius *= ref.length();
    m_ref = ref.normal();
    if (mirrored)
        m_clockwise = !m_clockwise;
    (void)s;
    (void)e;
    m_end = m_start + span;
    return *this;
}

// The element measures its start angle from +X, and its sweep is negative for a clockwise arc.
vorn::ge::Element2d AcGeCircArc2d::toElement() const
{
    double sweep = m_end - m_start;
    vorn::ge::Element2d e =
        vorn::ge::Element2d::makeArc(m_center, m_radius, (startPoint() - m_center).angle(), m_clockwise ? -sweep : sweep);
    return e;
}

// Clockwise parameters are negated angles, so the start angle is negated and wrapped. Example:
// startAngle π/2 with sweep −π/2 gives start 3π/2, which evalPoint maps back to angle π/2.
AcGeCircArc2d AcGeCircArc2d::fromElement(const vorn::ge::Element2d& arc)
{
    bool cw = arc.sweep < 0.0;
    double start = cw ? wrap(-arc.startAngle) : arc.startAngle;
    return AcGeCircArc2d(arc.center, arc.radius, start, start + std::fabs(arc.sweep), AcGeVector2d::kXAxis, cw);
}

bool AcGeCircArc2d::intersectWith(const AcGeLinearEnt2d& line, int& numInt, AcGePoint2d& p1, AcGePoint2d& p2,
                                  const AcGeTol& tol) const
{
    numInt = 0;
    AcGePoint2d a = line.pointOnLine();
    AcGeVector2d d = line.direction();
    unsigned ext = vorn::ge::kExtendNone;
    vorn::ge::Element2d seg;
    AcGePoint2d s, e;
    // Only a line with both ends is cut as a segment. Anything else becomes the line through
    // pointOnLine along direction, extended both ways.
    if (line.hasStartPoint(s) && line.hasEndPoint(e)) {
        seg = vorn::ge::Element2d::makeLine(s, e);
    } else {
        seg = vorn::ge::Element2d::makeLine(a, a + d);
        ext = vorn::ge::kExtendBoth;
    }
    std::vector<vorn::ge::Hit2d> hits;
    vorn::ge::intersectElements(toElement(), seg, vorn::ge::kExtendNone, ext, tol.equalPoint(), hits);
    // At most two hits are reported, in the order intersectElements returns them.
    numInt = static_cast<int>(std::min<size_t>(hits.size(), 2));
    if (numInt >= 1)
        p1 = hits[0].point;
    if (numInt >= 2)
        p2 = hits[1].point;
    return numInt > 0;
}

// Neither arc is extended, and only the first two hits are kept.
bool AcGeCircArc2d::intersectWith(const AcGeCircArc2d& arc, int& numInt, AcGePoint2d& p1, AcGePoint2d& p2,
                                  const AcGeTol& tol) const
{
    std::vector<vorn::ge::Hit2d> hits;
    vorn::ge::intersectElements(toElement(), arc.toElement(), vorn::ge::kExtendNone, vorn::ge::kExtendNone,
                                tol.equalPoint(), hits);
    numInt = static_cast<int>(std::min<size_t>(hits.size(), 2));
    if (numInt >= 1)
        p1 = hits[0].point;
    if (numInt >= 2)
        p2 = hits[1].point;
    return numInt > 0;
}

// ---- AcGeCircArc3d ----

AcGeCircArc3d::AcGeCircArc3d() = default;

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
{
    set(center, normal, radius);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                             double radius, double startAngle, double endAngle)
{
    set(center, normal, refVec, radius, startAngle, endAngle);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& point, const AcGePoint3d& endPoint)
{
    set(startPoint, point, endPoint);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
{
    // normal.perpVector() supplies a reference direction that lies in the plane.
    return set(center, normal, normal.perpVector(), radius, 0.0, two_pi);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                                  double radius, double startAngle, double endAngle)
{
    m_center = center;
    m_normal = normal.normal();
    // A refVec along the normal projects to zero. normal() returns it unchanged, so the next test
    // catches it.
    m_ref = refVec.orthoProject(m_normal).normal();
    if (m_ref.isZeroLength())
        m_ref = m_normal.perpVector().normal();
    m_radius = radius;
    return setAngles(startAngle, endAngle);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& startPoint, const AcGePoint3d& point, const AcGePoint3d& endPoint)
{
    AcGeVector3d n = (point - startPoint).crossProduct(endPoint - startPoint);
    // Collinear points leave a zero-radius arc at startPoint.
    if (n.isZeroLength()) {
        m_center = startPoint;
        m_radius = 0.0;
        m_start = m_end = 0.0;
        return *this;
    }
    n = n.normal();
    // Builds an in-plane frame, with x toward the middle point and y = n × x, so the 2D
    // circumcircle can be used.
    AcGeVector3d x = (point - startPoint).normal(), y = n.crossProduct(x);
    auto plane = [&](const AcGePoint3d& p) {
        AcGeVector3d d = p - startPoint;
        return AcGePoint2d(d.dotProduct(x), d.dotProduct(y));
    };
    AcGePoint2d c2;
    circumcircle(plane(startPoint), plane(point), plane(endPoint), c2);
    AcGePoint3d c = startPoint + x * c2.x + y * c2.y;
    // The reference vector points at startPoint, so the start is parameter 0 and the end angle
    // comes from atan2 about n.
    AcGeVector3d ref = (startPoint - c).normal();
    // The points run counter-clockwise about n by its construction.
    AcGeVector3d toEnd = endPoint - c;
    double end = std::atan2(n.crossProduct(ref).dotProduct(toEnd), ref.dotProduct(toEnd));
    return set(c, n, ref, c.distanceTo(startPoint), 0.0, wrap(end));
}

// Unlike the 2D version, equal angles become a full turn: start 1 and end 1 give end 1 + 2π. An
// end below the start rises by at least one turn.
AcGeCircArc3d& AcGeCircArc3d::setAngles(double startAngle, double endAngle)
{
    if (endAngle <= startAngle)
        endAngle += two_pi * std::max(1.0, std::ceil((startAngle - endAngle) / two_pi));
    if (endAngle - startAngle > two_pi)
        endAngle = startAngle + two_pi;
    m_start = startAngle;
    m_end = endAngle;
    return *this;
}

AcGeCircArc3d& AcGeCircArc3d::setRadius(double radius)
{
    m_radius = radius;
    return *this;
}

AcGePoint3d AcGeCircArc3d::evalPoint(double param) const
{
    // Angles run from m_ref toward yAxis().
    return m_center + (m_ref * std::cos(param) + yAxis() * std::sin(param)) * m_radius;
}

// These are the derivatives of c·x + s·y with respect to param. The array is cleared first.
AcGePoint3d AcGeCircArc3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const
{
    derivatives.removeAll();
    AcGeVector3d x = m_ref * m_radius, y = yAxis() * m_radius;
    double c = std::cos(param), s = std::sin(param);
    if (numDeriv >= 1)
        derivatives.append(x * -s + y * c);
    if (numDeriv >= 2)
        derivatives.append(x * -c + y * -s);
    return m_center + x * c + y * s;
}

double AcGeCircArc3d::paramOf(const AcGePoint3d& p, const AcGeTol&) const
{
    // The point is projected into the arc's plane first, so only its direction about the axis
    // counts. A point on the axis maps to the start.
    AcGeVector3d d = (p - m_center).orthoProject(m_normal);
    if (d.isZeroLength())
        return m_start;
    double a = std::atan2(yAxis().dotProduct(d), m_ref.dotProduct(d));
    return nearest_param(a, m_start, m_end);
}

AcGePoint3d AcGeCircArc3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const
{
    return evalPoint(paramOf(p, tol));
}

double AcGeCircArc3d::length(double fromParam, double toParam, double) const
{
    return m_radius * std::fabs(toParam - fromParam);
}

// Divides the length by the radius: radius 2 and length π move the datum by π/2. A zero radius
// returns the datum.
double AcGeCircArc3d::paramAtLength(double datumParam, double len, bool posParamDir, double) const
{
    if (m_radius == 0.0)
        return datumParam;
    return datumParam + (posParamDir ? len : -len) / m_radius;
}

bool AcGeCircArc3d::hasStartPoint(AcGePoint3d& p) const
{
    if (isClosed())
        return false;
    p = startPoint();
    return true;
}

bool AcGeCircArc3d::hasEndPoint(AcGePoint3d& p) const
{
    if (isClosed())
        return false;
    p = endPoint();
    return true;
}

bool AcGeCircArc3d::isClosed(const AcGeTol&) const { return m_end - m_start >= two_pi - 1e-12; }

AcGeEntity3d& AcGeCircArc3d::transformBy(const AcGeMatrix3d& m)
{
    // The arc keeps its direction of travel: its new normal comes from the transformed axes.
    AcGeVector3d x = m * m_ref, y = m * yAxis();
    m_center = m * m_center;
    // m_ref is unit length, so the length of its image is the scale. The angles are unchanged.
    m_radius *= x.length();
    m_ref = x.normal();
    m_normal = x.crossProduct(y).normal();
    return *this;
}

void AcGeCircArc3d::getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const
{
    piece1 = piece2 = nullptr;
    // Only a parameter strictly inside the arc splits it. Otherwise both pieces stay null.
    if (!(param > m_start && param < m_end))
        return;
    // The pieces are allocated with new and handed to the caller.
    piece1 = new AcGeCircArc3d(m_center, m_normal, m_ref, m_radius, m_start, param);
    piece2 = new AcGeCircArc3d(m_center, m_normal, m_ref, m_radius, param, m_end);
}

bool AcGeCircArc3d::appendPlanarElements(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                         const AcGeVector3d& yAxis, std::vector<vorn::ge::Element2d>& out,
                                         double tol) const
{
    AcGeVector3d n = xAxis.crossProduct(yAxis);
    // The arc is refused unless its normal is parallel to xAxis × yAxis and its centre lies within
    // tol of the plane.
    if (!m_normal.isParallelTo(n) || std::fabs((m_center - origin).dotProduct(n)) > tol)
        return false;
    auto plane = [&](const AcGePoint3d& p) {
        AcGeVector3d d = p - origin;
        return AcGePoint2d(d.dotProduct(xAxis), d.dotProduct(yAxis));
    };
    AcGePoint2d c = plane(m_center), s = plane(startPoint());
    // A normal opposite to the plane's makes the 2D sweep negative, so the arc turns clockwise.
    double sweep = (m_end - m_start) * (m_normal.dotProduct(n) > 0.0 ? 1.0 : -1.0);
    vorn::ge::Element2d e = vorn::ge::Element2d::makeArc(c, m_radius, (s - c).angle(), sweep);
    // The exact projected start point replaces the one makeArc computed. The end is replaced only
    // for an open arc.
    e.start = s;
    if (!isClosed())
        e.end = plane(endPoint());
    out.push_back(e);
    return true;
}
