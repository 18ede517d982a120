// Wall-vertex helpers: the direction and the corner angle at a wall vertex (compiled into VornCore
// and VornUi alike).
#pragma once

#include <arx/ge/vector3d.h>
#include <arx/rx/error_status.h>

class AcVornWall;

// The unit direction from vertex i towards vertex i + 1, at the last vertex that of the last segment.
// eInvalidIndex for a vertex the wall lacks (or a wall of fewer than 2 vertices), eDegenerateGeometry
// for a segment of zero length; the direction is left untouched then.
Acad::ErrorStatus WallSegmentDirection(const AcVornWall* wall, int i, AcGeVector3d& direction);

// The angle at inner vertex i from the next segment to the previous one, counter-clockwise, in
// [0, 2π). eInvalidIndex for a first, last or missing vertex; the angle is left untouched then.
Acad::ErrorStatus WallVertexAngle(const AcVornWall* wall, int i, double& angle);
