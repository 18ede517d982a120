// Wall-vertex helpers.
#include "wallvertex.h"

#include "vornwall.h"

#include <arx/ge/plane.h>

// Uses only the wall's public accessors; it picks the same segment as
// AcVornWall::getSegmentDirection but answers eInvalidIndex rather than eInvalidInput.
Acad::ErrorStatus WallSegmentDirection(const AcVornWall* wall, int i, AcGeVector3d& direction) {
    if (!wall) return Acad::eNullObjectPointer;
    const int n = wall->numVerts();
    if (n < 2 || i < 0 || i >= n) return Acad::eInvalidIndex;
    const int from = i == n - 1 ? i - 1 : i;
    AcGePoint3d a, b;
    if (wall->vertexAt(from, a) != Acad::eOk || wall->vertexAt(from + 1, b) != Acad::eOk) return Acad::eInvalidIndex;
    AcGeVector3d d = b - a;
    if (d.isZeroLength()) return Acad::eDegenerateGeometry;
    direction = d.normal(AcGeContext::gTol);
    return Acad::eOk;
}

Acad::ErrorStatus WallVertexAngle(const AcVornWall* wall, int i, double& angle) {
    if (!wall) return Acad::eNullObjectPointer;
    const int n = wall->numVerts();
    // Only inner vertices have both neighbours: index 0 and n − 1 are refused, as is every index
    // on a wall of fewer than 3 vertices.
    if (i <= 0 || i >= n - 1) return Acad::eInvalidIndex;
    AcGePoint3d p, next, prev;
    if (wall->vertexAt(i, p) != Acad::eOk || wall->vertexAt(i + 1, next) != Acad::eOk ||
        wall->vertexAt(i - 1, prev) != Acad::eOk)
        return Acad::eInvalidIndex;
    const AcGeVector3d u = next - p;
    if (u.isZeroLength()) return Acad::eDegenerateGeometry;
    const AcGeVector3d v = u.perpVector();
    const AcGeVector3d w = prev - p;
    AcGePlane plane;
    plane.set(p, u, v);
    // Measured in the plane through p spanned by u and a perpendicular v; a straight run gives π,
    // since w points opposite u.
    angle = w.angleOnPlane(plane);
    return Acad::eOk;
}
