// AcGePlanarEnt and AcGePlane: planes with an origin and two in-plane axes.
#pragma once

#include <arx/ge/matrix3d.h>

// A plane keeps the axes it was given: uAxis is the reference direction of angles on it, normal is
// uAxis × vAxis made unit length.
class VORN_API AcGePlanarEnt {
public:
    AcGePoint3d pointOnPlane() const { return m_origin; }
    AcGeVector3d normal() const { return m_normal; }
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const
    {
        origin = m_origin;
        axis1 = m_u;
        axis2 = m_v;
    }
    AcGePoint3d evalPoint(const AcGePoint2d& p) const { return m_origin + m_u * p.x + m_v * p.y; }
    // Plane coordinates of the orthogonal projection of p.
    AcGePoint2d paramOf(const AcGePoint3d& p) const;
    AcGePoint3d closestPointTo(const AcGePoint3d& p) const;
    double distanceTo(const AcGePoint3d& p) const;
    bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const
    {
        return distanceTo(p) <= tol.equalPoint();
    }
    bool isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const
    {
        return m_normal.isParallelTo(other.m_normal, tol);
    }
    bool isCoplanarTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const;

protected:
    AcGePlanarEnt();
    void setFrame(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v);

    AcGePoint3d m_origin;
    AcGeVector3d m_u;
    AcGeVector3d m_v;
    AcGeVector3d m_normal;
};

class VORN_API AcGePlane : public AcGePlanarEnt {
public:
    static const AcGePlane kXYPlane;
    static const AcGePlane kYZPlane;
    static const AcGePlane kZXPlane;

    AcGePlane();
    // Axes from the normal by the arbitrary-axis rule.
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    // Through three points: origin p1, uAxis p2 − p1, vAxis p3 − p1.
    AcGePlane(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    // a·x + b·y + c·z + d = 0.
    AcGePlane(double a, double b, double c, double d);

    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    AcGePlane& set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    AcGePlane& set(double a, double b, double c, double d);

    // Positive on the side the normal points to.
    double signedDistanceTo(const AcGePoint3d& p) const;
    void getCoefficients(double& a, double& b, double& c, double& d) const;
    // The line of intersection of two planes; false when they are parallel.
    bool intersectWith(const AcGePlane& other, AcGePoint3d& linePoint, AcGeVector3d& lineDirection,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    // Where the line through point along direction meets the plane; false when parallel.
    bool intersectLine(const AcGePoint3d& point, const AcGeVector3d& direction, AcGePoint3d& result,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    AcGePlane& transformBy(const AcGeMatrix3d& m);
};
