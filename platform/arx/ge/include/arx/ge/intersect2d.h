// Intersections of planar elements and paths in closed form, with carrier extension.
//
// Contract (what counts as meeting, with tol the model tolerance, normally 1e-10):
// - Two elements meet where their points lie within tol of each other; a point within tol of an
//   element's end point is reported as that end point exactly, so paths meeting at a shared vertex
//   give the vertex once.
// - A tangency (a line or circle whose gap to a circle at the touching place is at most tol) gives one
//   point: the foot of the perpendicular from the centre, or the touching point of the circles.
// - A collinear overlap (lines on one carrier, arcs on one circle) gives the end points of the
//   overlap, extensions included; an overlap without end points (two extended carriers, or a
//   whole circle on a whole circle) gives none.
// - Points closer than tol to an earlier one are merged (the first is kept).
#pragma once

#include <arx/ge/path2d.h>

#include <vector>

namespace vorn::ge {

// Extension of one element's carrier: a line continues beyond the flagged end (a ray, or the whole
// line with both); an arc with either flag becomes its whole circle.
enum ElementExtend : unsigned { kExtendNone = 0, kExtendStart = 1, kExtendEnd = 2, kExtendBoth = 3 };

// A meeting point with the parameters on both operands (element parameters for elements, path
// parameters for paths; below 0 or above the range where an extension was used).
struct Hit2d {
    AcGePoint2d point;
    double ta = 0.0;
    double tb = 0.0;
};

VORN_API void intersectElements(const Element2d& a, const Element2d& b, unsigned extendA, unsigned extendB,
                                double tol, std::vector<Hit2d>& out);

// Paths meet element by element. Extending an open path extends its first element backwards and
// its last element forwards (a one-element path both ways); closed paths are never extended.
// Hits are merged within tol and ordered by their parameter on a.
VORN_API std::vector<Hit2d> intersectPaths(const Path2d& a, const Path2d& b, bool extendA, bool extendB,
                                           double tol);
// The same with an index prepared over b's elements (ElementIndex::build(b)), so that a short a costs
// O(log N) against a long b; and with one over a's, so that a long a that is not extended costs as
// much against a short b (the same hits, in the same order, as a walk of all of a's elements).
VORN_API std::vector<Hit2d> intersectPaths(const Path2d& a, const Path2d& b, bool extendA, bool extendB,
                                           double tol, const ElementIndex* indexB,
                                           const ElementIndex* indexA = nullptr);

// The crossings of a path with itself: pairs of path parameters ua < ub where two elements meet,
// other than the vertex that consecutive elements share (and the closing vertex of a closed path).
VORN_API std::vector<Hit2d> selfIntersections(const Path2d& path, double tol);

// True when p lies within tol of the element (its carrier extended as given).
VORN_API bool isOnElement(const Element2d& e, const AcGePoint2d& p, unsigned extend, double tol);

}  // namespace vorn::ge
