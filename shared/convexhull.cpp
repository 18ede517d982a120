// CConvexHull: gift wrapping over the added points.
#include "shared/convexhull.h"

#include <cmath>

namespace {

// Absolute tolerance of the orientation value, in square drawing units.
constexpr double kCollinearTol = 1e-5;
// Two heights this close (drawing units) are one: over an edge up to 10,000 long the difference stays
// within the collinear tolerance, and it is above the rounding of coordinates far from the origin.
constexpr double kLevelTol = 1e-9;

// (b.y - a.y)(p.x - a.x) - (b.x - a.x)(p.y - a.y): positive for a right turn a -> b -> p.
double orientation(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& p)
{
    return (b.y - a.y) * (p.x - a.x) - (b.x - a.x) * (p.y - a.y);
}

} // namespace

CConvexHull::CConvexHull() : m_points(0, 8) {}

CConvexHull::~CConvexHull() = default;

void CConvexHull::addPoint(const AcGePoint2d& point)
{
    m_points.append(point);
}

AcGePoint2d CConvexHull::nextPoint(const AcGePoint2d& current) const
{
    AcGePoint2d candidate = m_points[0];
    for (int i = 1; i < m_points.length(); ++i) {
        const AcGePoint2d& p = m_points[i];
        double v = orientation(current, candidate, p);
        if (v > kCollinearTol)
            continue;
        if (v < -kCollinearTol || current.distanceTo(p) > current.distanceTo(candidate))
            candidate = p;
    }
    return candidate;
}

bool CConvexHull::compute(AcGePoint2dArray& hull)
{
    if (m_points.isEmpty())
        return false;

    // The lowest point, and of several the leftmost: always a corner of the hull. A lowest point
    // inside the bottom edge would start the wrapping off the hull and cross it. Heights that differ
    // by rounding only count as one.
    int startIndex = 0;
    for (int i = 1; i < m_points.length(); ++i) {
        const AcGePoint2d& p = m_points[i];
        const AcGePoint2d& s = m_points[startIndex];
        if (p.y < s.y - kLevelTol || (std::fabs(p.y - s.y) <= kLevelTol && p.x < s.x))
            startIndex = i;
    }
    const AcGePoint2d start = m_points[startIndex];

    AcGePoint2dArray result;
    result.append(start);
    AcGePoint2d current = start;
    while (!m_points.isEmpty()) {
        AcGePoint2d next = nextPoint(current);
        if (next == start)
            break;
        result.append(next);
        m_points.remove(next);
        current = next;
    }

    hull = result;
    return !hull.isEmpty();
}
