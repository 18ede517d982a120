// Inside the editor: what an entity draws, flattened into paths of the plan view, for picks and windows.
#pragma once

#include <arx/db/entity.h>
#include <arx/gi/recorder.h>

#include <vector>

namespace vorn::ed::detail {

struct Point2 {
    double x, y;
};

struct Shape {
    std::vector<std::vector<Point2>> paths;  // each an open chain; closed figures repeat their start
    bool empty() const;
    void bounds(Point2& min, Point2& max) const;
    // Least distance from the point to the drawn paths.
    double distance_to(Point2 p) const;
    // Every point inside the polygon (the window's boundary counts as inside).
    bool inside(const std::vector<Point2>& polygon) const;
    // A path crosses the chain (closed: also from the last point back to the first) or lies inside it.
    bool touches(const std::vector<Point2>& chain, bool closed) const;
};

// The entity's graphics in world coordinates, arcs and circles as chords.
Shape shape_of(const std::vector<vorn::gi::Primitive>& primitives);
bool shape_of(AcDbEntity* entity, Shape& out);
bool shape_of(AcDbObjectId id, Shape& out);

}  // namespace vorn::ed::detail
