// Object coordinate systems of planar entities (the arbitrary-axis rule) and angle helpers.
#pragma once

#include <arx/ge/matrix3d.h>

#include <cmath>

namespace vorn::db {

inline bool is_world_z(const AcGeVector3d& n) { return n.x == 0.0 && n.y == 0.0 && n.z == 1.0; }
inline AcGePoint3d to_ocs(const AcGeVector3d& n, const AcGePoint3d& p) {
    return is_world_z(n) ? p : AcGeMatrix3d::worldToPlane(n) * p;
}
inline AcGePoint3d from_ocs(const AcGeVector3d& n, const AcGePoint3d& p) {
    return is_world_z(n) ? p : AcGeMatrix3d::planeToWorld(n) * p;
}
inline AcGeVector3d ocs_x(const AcGeVector3d& n) { return is_world_z(n) ? AcGeVector3d::kXAxis : n.perpVector().normal(); }
inline double deg(double rad) { return rad * 180.0 / M_PI; }
inline double rad(double deg) { return deg * M_PI / 180.0; }
// An angle in [0, 2π).
inline double norm_angle(double a) {
    a = std::fmod(a, 2.0 * M_PI);
    if (a < 0) a += 2.0 * M_PI;
    return a;
}
// A normal read from a file: a zero or broken one is the world Z axis.
inline AcGeVector3d safe_normal(const AcGeVector3d& n) {
    double l = n.length();
    if (!(l > 1e-12) || !std::isfinite(l)) return AcGeVector3d::kZAxis;
    AcGeVector3d u = n / l;
    return (std::fabs(u.x) < 1e-15 && std::fabs(u.y) < 1e-15 && u.z > 0) ? AcGeVector3d::kZAxis : u;
}
// The angle of a world direction in the object coordinate system of n.
inline double ocs_angle(const AcGeVector3d& n, const AcGeVector3d& dir) {
    AcGeVector3d x = ocs_x(n);
    AcGeVector3d y = n.crossProduct(x);
    return norm_angle(std::atan2(dir.dotProduct(y), dir.dotProduct(x)));
}
inline AcGeVector3d ocs_direction(const AcGeVector3d& n, double angle) {
    AcGeVector3d x = ocs_x(n);
    AcGeVector3d y = n.crossProduct(x);
    return x * std::cos(angle) + y * std::sin(angle);
}

}  // namespace vorn::db
