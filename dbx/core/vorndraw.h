// VornCore's drawing functions, through which walls and columns draw their outlines.
#pragma once

#include "vorncoreexport.h"

#include <arx/ge/linear_ent.h>
#include <arx/gi/world_draw.h>

// The segment as a polyline of its two points (one point when they are equal).
VORNCORE_API void drawLineSeg(AcGiWorldDraw* mode, const AcGeLineSeg3d& segment);
// A polygon of the points when filled and there are at least two, else a polyline of them.
VORNCORE_API void drawPoints(AcGiWorldDraw* mode, const AcGePoint3d* points, int count, bool filled);
// The filled rectangle between two corners.
VORNCORE_API void drawRect(AcGiWorldDraw* mode, const AcGePoint3d& corner1, const AcGePoint3d& corner2);
