// VornCore's drawing functions.
#include "vorndraw.h"

#include <arx/gi/geometry.h>

void drawLineSeg(AcGiWorldDraw* mode, const AcGeLineSeg3d& segment) {
    if (!mode) return;
    AcGePoint3d points[2] = {segment.startPoint(), segment.endPoint()};
    // Equal end points draw a one-point polyline instead of a zero-length line.
    Adesk::UInt32 count = points[0] == points[1] ? 1 : 2;
    mode->geometry().polyline(count, points, nullptr, -1);
}

void drawPoints(AcGiWorldDraw* mode, const AcGePoint3d* points, int count, bool filled) {
    if (!mode || !points || count <= 0) return;
    // One point, or an unfilled list, draws as a polyline.
    if (filled && count >= 2) mode->geometry().polygon(static_cast<Adesk::UInt32>(count), points);
    else mode->geometry().polyline(static_cast<Adesk::UInt32>(count), points, nullptr, -1);
}

void drawRect(AcGiWorldDraw* mode, const AcGePoint3d& c1, const AcGePoint3d& c2) {
    if (!mode) return;
    // Corners run c1, (c2.x, c1.y), c2, (c1.x, c2.y); every corner but c2 takes c1's z.
    AcGePoint3d corners[4] = {{c1.x, c1.y, c1.z}, {c2.x, c1.y, c1.z}, {c2.x, c2.y, c2.z}, {c1.x, c2.y, c1.z}};
    mode->geometry().polygon(4, corners);
}
