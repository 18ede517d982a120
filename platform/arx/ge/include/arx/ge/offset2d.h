// Offsets of planar paths of lines and arcs, with corners joined and loops removed.
//
// Sign: a positive distance offsets to the right of the direction of travel (seen from the plane's
// normal), so a counter-clockwise arc or loop grows and a clockwise one shrinks.
//
// Contract: the result is the set of points at exactly |d| from the path that are nearer to no other
// part of it, i.e. the raw offset of each element, joined at the corners, split where it crosses
// itself (or, for an open path, the circles of radius |d| round its ends) and cleared of every piece
// that comes closer than |d| to the path. The remaining pieces are chained end to end; when the offset
// breaks up, several paths come back, in the order the raw offset meets them.
#pragma once

#include <arx/ge/path2d.h>

#include <vector>

namespace vorn::ge {

// How the offsets of two elements are joined where they part at a corner.
enum class CornerJoin {
    kFillet,   // an arc round the corner vertex
    kChamfer,  // a straight line between the two offset ends
    kExtend,   // both carried on until they meet (an arc round the vertex where they never do)
};

VORN_API std::vector<Path2d> offsetPath(const Path2d& path, double d, CornerJoin join, double tol);

}  // namespace vorn::ge
