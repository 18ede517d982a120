// Flattened entity graphics and the plane tests of picks, windows, polygons and fences.
#include "shapes.h"

#include <arx/db/open.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vorn::ed::detail {
namespace {

Point2 flat(const AcGePoint3d& p) { return {p.x, p.y}; }

double segment_distance(Point2 p, Point2 a, Point2 b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is where p projects onto a→b, clamped to the segment. For example, p=(1,1), a=(0,0),
    // b=(2,0) gives t=0.5, nearest point (1,0), distance 1. A zero-length segment gives t=0, which
    // is the distance to a.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Gives twice the signed area of o, a, b. It is positive when b lies counterclockwise of o→a, and
// zero when the three are collinear.
double cross(Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Only a bounding-box test, so it is used only after a zero cross product has shown p to be
// collinear with a and b.
bool on_segment(Point2 p, Point2 a, Point2 b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Segments that touch count as crossing (a window edge on an entity selects it).
bool segments_cross(Point2 a, Point2 b, Point2 c, Point2 d) {
    double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // A proper crossing, where each segment's ends lie strictly on opposite sides of the other's
    // line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Otherwise an end lying on the other segment still counts, collinear overlap included.
    return (d1 == 0 && on_segment(a, c, d)) || (d2 == 0 && on_segment(b, c, d)) || (d3 == 0 && on_segment(c, a, b)) ||
           (d4 == 0 && on_segment(d, a, b));
}

// Inside or on the boundary.
bool in_polygon(Point2 p, const std::vector<Point2>& poly) {
    bool in = false;
    // j trails i by one, so the first edge runs from the last vertex to the first. poly must be
    // non-empty, which the size checks in inside and touches ensure.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // Boundary points are caught first with an exact zero distance, because the crossing count
        // alone could go either way for them.
        if (segment_distance(p, poly[i], poly[j]) == 0.0) return true;
        // A ray cast toward +x toggles for each edge that straddles p's y and crosses to the right
        // of p. The straddle test also keeps the division away from horizontal edges.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

std::vector<Point2> arc_points(const AcGePoint3d& c, double r, const AcGeVector3d& normal, const AcGeVector3d& start,
                               double sweep) {
    // u and v span the arc's plane, with v a quarter turn from u about the normal, so a positive
    // sweep runs counterclockwise about it.
    AcGeVector3d u = start.normal(), v = normal.normal().crossProduct(u);
    // Uses 96 chords per full turn, with at least 8. A quarter turn gives ceil(24)=24 steps and 25
    // points, while a sweep of 0.1 gives 2, raised to 8.
    int steps = std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * 96)));
    std::vector<Point2> pts;
    for (int i = 0; i <= steps; ++i) {
        double t = sweep * i / steps;
        pts.push_back(flat(c + u * (r * std::cos(t)) + v * (r * std::sin(t))));
    }
    return pts;
}

}  // namespace

bool Shape::empty() const {
    return std::all_of(paths.begin(), paths.end(), [](const auto& p) { return p.empty(); });
}

// A shape with no points leaves min at +infinity and max at -infinity.
void Shape::bounds(Point2& min, Point2& max) const {
    double inf = std::numeric_limits<double>::infinity();
    min = {inf, inf};
    max = {-inf, -inf};
    for (auto& path : paths)
        for (auto& p : path) {
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
}

double Shape::distance_to(Point2 p) const {
    double best = std::numeric_limits<double>::infinity();
    for (auto& path : paths) {
        // A lone point has no segments, so it is measured directly. Empty paths add nothing, and a
        // shape with no points returns infinity.
        if (path.size() == 1) best = std::min(best, std::hypot(path[0].x - p.x, path[0].y - p.y));
        for (std::size_t i = 1; i < path.size(); ++i) best = std::min(best, segment_distance(p, path[i - 1], path[i]));
    }
    return best;
}

bool Shape::inside(const std::vector<Point2>& polygon) const {
    // Fewer than three corners enclose nothing, and an empty shape is never inside.
    if (polygon.size() < 3 || empty()) return false;
    for (auto& path : paths)
        for (auto& p : path)
            if (!in_polygon(p, polygon)) return false;
    return true;
}

bool Shape::touches(const std::vector<Point2>& chain, bool closed) const {
    if (chain.size() < 2 || empty()) return false;
    // An open chain of n points has n-1 edges. A closed one adds the edge from the last point back
    // to the first, through the modulo below.
    std::size_t edges = closed ? chain.size() : chain.size() - 1;
    for (auto& path : paths) {
        // Testing the first point is enough: a path that crosses no edge lies wholly inside or
        // wholly outside.
        if (closed && chain.size() >= 3 && !path.empty() && in_polygon(path[0], chain)) return true;
        for (std::size_t i = 1; i < path.size(); ++i)
            for (std::size_t e = 0; e < edges; ++e)
                if (segments_cross(path[i - 1], path[i], chain[e], chain[(e + 1) % chain.size()])) return true;
        // A single point has no segment to cross, so it touches only when it lies on an edge.
        if (path.size() == 1)
            for (std::size_t e = 0; e < edges; ++e)
                if (segment_distance(path[0], chain[e], chain[(e + 1) % chain.size()]) == 0.0) return true;
    }
    return false;
}

Shape shape_of(const std::vector<vorn::gi::Primitive>& primitives) {
    Shape s;
    for (auto& p : primitives) {
        switch (p.kind) {
        case vorn::gi::Primitive::kPolyline:
        case vorn::gi::Primitive::kPolygon: {
            std::vector<Point2> path;
            for (auto& q : p.points) path.push_back(flat(q));
            // Repeating the first point keeps every path an open chain, as distance_to and touches
            // expect.
            if (p.kind == vorn::gi::Primitive::kPolygon && !path.empty()) path.push_back(path.front());
            s.paths.push_back(std::move(path));
            break;
        }
        case vorn::gi::Primitive::kCircle: {
            // Any vector perpendicular to the normal serves as the start, since a full circle has
            // no starting angle.
            AcGeVector3d u = p.normal.perpVector();
            s.paths.push_back(arc_points(p.center, p.radius, p.normal, u, 2 * std::numbers::pi));
            break;
        }
        case vorn::gi::Primitive::kArc:
            s.paths.push_back(arc_points(p.center, p.radius, p.normal, p.startVector, p.sweep));
            break;
        case vorn::gi::Primitive::kText: {
            // The text's baseline, as long as its height times its letters at a usual width.
            AcGeVector3d d = p.direction.isZeroLength() ? AcGeVector3d::kXAxis : p.direction.normal();
            // Empty text still counts as one letter. For example, five letters at height 2.5 give
            // 5×2.5×0.8 = 10 units.
            double len = std::max<std::size_t>(1, p.text.size()) * p.height * 0.8;
            AcGePoint3d a = p.points.empty() ? p.center : p.points.front();
            s.paths.push_back({flat(a), flat(a + d * len)});
            break;
        }
        default: break;  // construction lines are not picked
        }
    }
    return s;
}

bool shape_of(AcDbEntity* entity, Shape& out) {
    if (!entity) return false;
    vorn::gi::Recorder rec;
    entity->worldDraw(&rec);
    out = shape_of(rec.primitives());
    return !out.empty();
}

bool shape_of(AcDbObjectId id, Shape& out) {
    AcDbEntity* e = nullptr;
    // If the open fails, nothing is closed. If it succeeds, the entity is closed after flattening,
    // whether or not it drew anything.
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
    bool ok = shape_of(e, out);
    e->close();
    return ok;
}

}  // namespace vorn::ed::detail
