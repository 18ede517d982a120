// CConvexHull: the planar convex hull of a point set by gift wrapping, clockwise from the lowest, then leftmost point.
#pragma once

#include <arx/ge/arrays.h>

class CConvexHull {
public:
    CConvexHull();
    virtual ~CConvexHull();

    void addPoint(const AcGePoint2d& point);

    // Consumes the point set: hull points are taken out of it as they are found. Points that lie on a
    // hull edge (orientation within 1e-5 square units) are left out. False for an empty set.
    bool compute(AcGePoint2dArray& hull);

private:
    AcGePoint2d nextPoint(const AcGePoint2d& current) const;

    AcGePoint2dArray m_points;
};
