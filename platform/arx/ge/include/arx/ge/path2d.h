// Planar paths of straight and circular elements: evaluation, extents, closest points, splitting.
//
// This is the exact curve mathematics (closed forms only) that lines, arcs, circles and bulged
// polylines share. Points are in the coordinates of the curve's own plane.
#pragma once

#include <arx/ge/point2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::ge {

// An axis-aligned box; empty until a point is added.
struct VORN_API Box2d {
    AcGePoint2d lo{1e300, 1e300};
    AcGePoint2d hi{-1e300, -1e300};

    bool isEmpty() const { return lo.x > hi.x; }
    void add(const AcGePoint2d& p)
    {
        if (p.x < lo.x) lo.x = p.x;
        if (p.y < lo.y) lo.y = p.y;
        if (p.x > hi.x) hi.x = p.x;
        if (p.y > hi.y) hi.y = p.y;
    }
    void add(const Box2d& b)
    {
        if (!b.isEmpty()) {
            add(b.lo);
            add(b.hi);
        }
    }
    Box2d grown(double by) const
    {
        Box2d b = *this;
        b.lo.x -= by;
        b.lo.y -= by;
        b.hi.x += by;
        b.hi.y += by;
        return b;
    }
    bool overlaps(const Box2d& b) const
    {
        return lo.x <= b.hi.x && b.lo.x <= hi.x && lo.y <= b.hi.y && b.lo.y <= hi.y;
    }
    bool contains(const AcGePoint2d& p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
};

// One element of a path: a straight segment or a circular arc, run from start to end.
// The element parameter t runs from 0 at start to 1 at end, proportional to length (and so to angle on
// arcs). The end points are kept exactly as given, so that consecutive elements share their vertex.
struct VORN_API Element2d {
    enum Kind : std::uint8_t { kLine, kArc };

    Kind kind = kLine;
    AcGePoint2d start;
    AcGePoint2d end;
    AcGePoint2d center;       // arcs only
    double radius = 0.0;      // arcs only
    double startAngle = 0.0;  // arcs only: angle of start seen from the centre
    double sweep = 0.0;       // arcs only: signed, positive counter-clockwise, 0 < |sweep| <= 2π

    static Element2d makeLine(const AcGePoint2d& a, const AcGePoint2d& b);
    // An arc from startAngle through sweep (negative: clockwise); a sweep of ±2π is a full circle.
    static Element2d makeArc(const AcGePoint2d& center, double radius, double startAngle, double sweep);
    // The segment of a polyline from a to b with the given bulge (tan of a quarter of the included
    // angle, negative clockwise); bulge 0 or coincident points give a line.
    static Element2d makeBulge(const AcGePoint2d& a, const AcGePoint2d& b, double bulge);

    bool isArc() const { return kind == kArc; }
    bool isClockwise() const { return kind == kArc && sweep < 0.0; }
    bool isFullCircle() const;
    double length() const;
    double bulge() const;

    // Evaluation on the carrier: t outside [0, 1] continues along the line or around the circle.
    AcGePoint2d pointAt(double t) const;
    AcGeVector2d derivAt(double t) const;
    AcGeVector2d secondDerivAt(double t) const;
    // Unit direction of travel.
    AcGeVector2d tangentAt(double t) const;

    // Parameter of the foot of p on the carrier: unbounded on lines; on arcs the angle from start in
    // the direction of travel as a fraction of the sweep, in [0, 2π/|sweep|).
    double projectParam(const AcGePoint2d& p) const;
    // Parameter and point of the element (not its carrier) nearest p.
    double closestParam(const AcGePoint2d& p) const;
    AcGePoint2d closestPoint(const AcGePoint2d& p) const { return pointAt(closestParam(p)); }
    double distanceTo(const AcGePoint2d& p) const { return closestPoint(p).distanceTo(p); }

    // Exact extents: the end points and the quadrant points the arc passes.
    Box2d extents() const;
    Element2d reversed() const;
    // The piece between two parameters (t0 < t1 within [0, 1]); t0 = 0 and t1 = 1 keep the exact ends.
    Element2d sub(double t0, double t1) const;
    // The parallel element at distance d to the right of the direction of travel (so a counter-clockwise
    // arc grows by d, a clockwise one shrinks). False when an arc collapses (radius not above tol).
    bool offset(double d, Element2d& out, double tol) const;
    // Signed area contribution (shoelace over the element): the sum over a closed loop is its area,
    // positive for counter-clockwise loops.
    double areaTerm() const;
};

// A polyline vertex: a point and the bulge of the segment that starts there.
struct BulgeVertex {
    AcGePoint2d point;
    double bulge = 0.0;
};

// A chain of elements, each starting where the previous one ends.
// Path parameter u in [0, n] for n elements: element i covers [i, i + 1], as a polyline's parameter.
class VORN_API Path2d {
public:
    std::vector<Element2d> elements;
    bool closed = false;

    Path2d() = default;
    explicit Path2d(std::vector<Element2d> elems, bool isClosed = false)
        : elements(std::move(elems)), closed(isClosed)
    {
    }
    // From polyline vertices; a closed polyline gets its closing segment (with the last bulge).
    // Zero-length segments are kept so that parameters still count vertices.
    static Path2d fromBulges(const std::vector<BulgeVertex>& vertices, bool closed);
    // The vertices and bulges of a path (open: the last vertex gets bulge 0).
    std::vector<BulgeVertex> toBulges() const;

    int count() const { return static_cast<int>(elements.size()); }
    bool isEmpty() const { return elements.empty(); }
    AcGePoint2d startPoint() const { return elements.front().start; }
    AcGePoint2d endPoint() const { return elements.back().end; }
    double length() const;
    // Element index and element parameter of a path parameter (clamped to the path).
    void locate(double u, int& index, double& t) const;
    AcGePoint2d pointAt(double u) const;
    AcGeVector2d derivAt(double u) const;
    AcGeVector2d secondDerivAt(double u) const;
    double distAt(double u) const;
    double paramAtDist(double dist) const;
    // Path parameter of the point nearest p, and the point.
    double closestParam(const AcGePoint2d& p) const;
    AcGePoint2d closestPoint(const AcGePoint2d& p) const { return pointAt(closestParam(p)); }
    double distanceTo(const AcGePoint2d& p) const;
    Box2d extents() const;
    // Signed enclosed area (closed paths; positive counter-clockwise).
    double signedArea() const;
    Path2d reversed() const;
    // The piece between two path parameters u0 < u1.
    Path2d sub(double u0, double u1) const;
    // Pieces between consecutive split parameters (sorted, duplicates dropped). A closed path split at
    // k ≥ 1 interior parameters gives k pieces, the last running through the start back to the first
    // split parameter.
    std::vector<Path2d> split(std::vector<double> params, double tol) const;
};

class Path2d;

// An R-tree over the elements of a path (or several), kept with the prepared boundary so that a query
// near one place costs O(log N + hits), not O(N).
class VORN_API ElementIndex {
public:
    ElementIndex();
    ~ElementIndex();
    ElementIndex(ElementIndex&&) noexcept;
    ElementIndex& operator=(ElementIndex&&) noexcept;

    // Rebuilds the index over boxes; each value is reported back by queries.
    void build(const std::vector<Box2d>& boxes);
    // Over the exact extents of a path's elements, valued by element number.
    void build(const Path2d& path);
    bool isEmpty() const;
    // Values whose boxes overlap the box (appended in no particular order).
    void query(const Box2d& box, std::vector<std::uint32_t>& out) const;
    // Values of the k boxes nearest the point.
    void nearest(const AcGePoint2d& p, unsigned k, std::vector<std::uint32_t>& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vorn::ge
