// Planar regions bounded by loops of lines and arcs: construction from curves, area, Booleans,
// explode, and point classification over a prepared R-tree index.
//
// Contract, with tol the model tolerance:
// - A region is a set of faces; each face is an outer loop (counter-clockwise) with the holes inside
//   it (clockwise). Loops never cross; a loop that crosses itself is refused when a region is built.
// - A point within tol of a loop is on the boundary; otherwise it is inside when a ray from it crosses
//   the loops an odd number of times, so a point in a hole is outside.
// - Booleans split both boundaries where they meet and keep the pieces that bound the result:
//   union keeps what lies outside the other, intersection what lies inside, subtraction this outside
//   the other and the other's inside turned round. Overlapping loops give their true union,
//   intersection or difference; boundary stretches shared by both count once where both run the same
//   way (union, intersection) and are dropped where they run against each other (subtraction keeps
//   them only when they run against each other). Loops that merely touch at a point stay separate.
#pragma once

#include <arx/ge/intersect2d.h>
#include <arx/ge/matrix2d.h>

#include <memory>
#include <vector>

namespace vorn::ge {

enum class PointRelation { kInside, kOutside, kBoundary };

class VORN_API Region2d {
public:
    enum class BuildStatus { kOk, kNoCurves, kOpenLoop, kSelfIntersecting, kDegenerate };
    enum class BoolOp { kUnion, kIntersection, kSubtraction };

    Region2d();
    ~Region2d();
    Region2d(const Region2d&);
    Region2d& operator=(const Region2d&);
    Region2d(Region2d&&) noexcept;
    Region2d& operator=(Region2d&&) noexcept;

    // One region per closed loop: closed paths are loops by themselves; open paths are chained end to
    // end (either way round) into loops. Nested loops still give one region each. Any open chain left
    // over, a loop that crosses itself or one without area fails the whole call.
    static BuildStatus fromCurves(const std::vector<Path2d>& curves, double tol, std::vector<Region2d>& out);
    // The region of one closed loop (reoriented counter-clockwise).
    static BuildStatus fromLoop(const Path2d& loop, double tol, Region2d& out);

    bool isEmpty() const { return m_loops.empty(); }
    // Outer loops counter-clockwise, holes clockwise.
    const std::vector<Path2d>& loops() const { return m_loops; }
    // Faces: for each outer loop, the indices of its loop and of its holes.
    std::vector<std::vector<int>> faces() const;
    double area() const;
    double perimeter() const;
    Box2d extents() const;

    // This region combined with the other; false (this unchanged) when either boundary is unusable.
    bool booleanOper(BoolOp op, const Region2d& other, double tol);
    // The boundary as single elements, loop by loop.
    std::vector<Element2d> explode() const;
    // Applies a similarity (rotation, uniform scale, mirror, move) to the boundary.
    void transformBy(const AcGeMatrix2d& m);

    // Inside, outside or on the boundary (see the contract). The first query prepares an index that
    // stays with the region; each later query costs O(log N + crossings).
    PointRelation classify(const AcGePoint2d& p, double tol) const;
    // Where a path meets the boundary (ta: path parameter; tb: boundary element number + parameter),
    // through the same index.
    std::vector<Hit2d> intersect(const Path2d& path, double tol) const;

    // The raw form the boolean helpers and the brep stand-in share: loops taken as they are.
    static Region2d fromOrientedLoops(std::vector<Path2d> loops);

private:
    struct Prepared;
    const Prepared& prepared() const;
    std::vector<Path2d> m_loops;
    mutable std::shared_ptr<const Prepared> m_prepared;
};

}  // namespace vorn::ge
