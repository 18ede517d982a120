// AcGePoint2d: a position in the plane.
#pragma once

#include <arx/ge/vector2d.h>

class AcGeMatrix2d;

// A position held as two public doubles. Adding or subtracting a vector gives a point, and
// subtracting two points gives a vector. Equality is a distance test against a tolerance, not an
// exact comparison.
class VORN_API AcGePoint2d {
public:
    double x = 0.0;
    double y = 0.0;

    static const AcGePoint2d kOrigin;

    AcGePoint2d() = default;
    AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    AcGePoint2d& set(double xx, double yy)
    {
        x = xx;
        y = yy;
        return *this;
    }
    // Any index other than 0 selects y, so p[1] and p[7] both read y.
    double operator[](unsigned i) const { return i == 0 ? x : y; }
    double& operator[](unsigned i) { return i == 0 ? x : y; }

    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    // Goes through set, so it returns *this and can be chained.
    AcGePoint2d& operator+=(const AcGeVector2d& v) { return set(x + v.x, y + v.y); }
    AcGePoint2d& operator-=(const AcGeVector2d& v) { return set(x - v.x, y - v.y); }
    // Points compare within the global equal-point tolerance, as on the host platform.
    bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }

    AcGeVector2d asVector() const { return {x, y}; }
    // std::hypot avoids the overflow that squaring very large coordinates would cause before the
    // square root.
    double distanceTo(const AcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
    // Distances exactly at the tolerance still count as equal. Because == uses this test, equality
    // is not transitive: points 0.8 tol apart in a row make a==b and b==c while a!=c.
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const
    {
        return distanceTo(p) <= tol.equalPoint();
    }
    AcGePoint2d& setToSum(const AcGePoint2d& p, const AcGeVector2d& v) { return *this = p + v; }
    // Without wrpt, the turn is about the origin, not about the point itself.
    AcGePoint2d& rotateBy(double angle, const AcGePoint2d& wrtPoint = kOrigin);
    AcGePoint2d& scaleBy(double factor, const AcGePoint2d& wrtPoint = kOrigin);
    AcGePoint2d& mirror(const AcGePoint2d& linePoint, const AcGeVector2d& lineDirection);
    AcGePoint2d& transformBy(const AcGeMatrix2d& m);
};
