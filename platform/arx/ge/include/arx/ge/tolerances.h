// The geometry's named tolerances, each with its unit and the reason for its size, for the platform
// and the system alike; and the rule that makes a point tolerance follow the size of coordinates.
#pragma once

#include <arx/ge/point2d.h>
#include <arx/ge/point3d.h>

#include <algorithm>
#include <cmath>

namespace vorn::ge::tolerance {

// Drawing units. Two points closer than this are one point: the model tolerance (AcGeTol's
// default), far below any size a drawing in millimetres means.
inline constexpr double kEqualPoint = 1e-10;

// Dimensionless. Two unit vectors that differ by less than this are one direction.
inline constexpr double kEqualVector = 1e-10;

// Dimensionless, relative to the size of the coordinates. A point computed from coordinates of size
// M (a meeting point, a point turned into a plane and back) is off by some ulps of M, about 2.2e-16 M
// each: a thousand and more of them after a few steps. A point tolerance below this share of M
// cannot tell a point on a curve from one beside it, so site plans drawn in a national grid (M about
// 1e9 mm) would be judged by rounding. 1e-12 of 1e9 mm is a micrometre.
inline constexpr double kCoordinateRounding = 1e-12;

// Drawing units. Below this a length, a step, a gap or a size counts as none: the smallest
// difference the system's commands tell apart (a hundredth of a micrometre in millimetres).
inline constexpr double kSmallLength = 1e-5;

// Radians. Angles closer than this are one angle (a cut at an arc's end, a drag that did not turn).
inline constexpr double kSmallAngle = 1e-5;

// Radians. The rounding of a sweep summed from angles: an arc this close to a full turn is closed.
inline constexpr double kAngleRounding = 1e-12;

// Dimensionless. Unit vectors whose cross product is below this are parallel; a denominator below
// this (of unit-sized terms) is none.
inline constexpr double kParallel = 1e-12;

// Drawing units. Planes whose distance is below this are one plane (curves drawn by other programs
// round their elevations and normals).
inline constexpr double kCoplanar = 1e-9;

// Drawing units. The farthest a placed piece may reach beyond its boundary, and the farthest a
// piece laid along a curve may stand off it, whatever the boundary's or curve's kind and size: the
// chords an ellipse or a spline is flattened into keep within a tenth of it.
inline constexpr double kPlacement = 0.01;
inline constexpr double kFlattening = 0.1 * kPlacement;

// Dimensionless, of a curve's extents' diagonal. The chords of a small ellipse or spline keep within
// this share of its size (kFlattening bounds large ones).
inline constexpr double kFlatteningShare = 1e-5;

// Dimensionless, of an outline's length. An open curve whose ends are closer than this share of its
// length is a closed outline: other programs write closed outlines as open polylines whose last
// vertex repeats the first, and round a full ellipse's end angle (6.28 for 2 pi, a gap of 5e-4).
inline constexpr double kOutlineClosure = 1e-3;

// Dimensionless, of a curve's length. A piece laid along a curve points along its tangent this share
// of the length on from its centre: far below a piece on any curve a run follows, and far above the
// rounding of a distance along it.
inline constexpr double kFrameStepShare = 1e-5;

// Drawing units. A run whose length is closer than this to a whole number of pieces and joints holds
// that number (its distances carry the rounding of their sums). Taken for the run's coordinates
// (forMagnitude): far from the origin a length carries the rounding of the points it was measured
// between.
inline constexpr double kPieceFit = 1e-6;

// Drawing units. Lengths of a path that must be whole multiples of a piece's module may miss by this
// much: a thousandth of a millimetre, below anything a designer draws, far above the rounding of a
// segment's length even in a national grid (about 1e-7 at 1e9).
inline constexpr double kModuleFit = 1e-3;

// Dimensionless (a bulge, the tangent of a quarter of the sweep). A polyline segment whose bulge is
// below this is straight: its sagitta is below 1e-5 of half its chord.
inline constexpr double kStraightBulge = 1e-5;

// Degrees. A corner this close to a multiple of 90 degrees is square.
inline constexpr double kSquareCornerDegrees = 1e-5;

// Dimensionless, of a segment's parameter. A meeting point this close beyond a segment's end lies on
// it (the parameter of a point computed on the segment's line is off by rounding only).
inline constexpr double kSegmentEndShare = 1e-10;

// Dimensionless. Unit directions taken from picked points whose cross product is below this run in
// one line: far from the origin a direction between points a run apart carries their rounding
// (1e-7 at 1e9 mm over a metre is 1e-10), far above kParallel.
inline constexpr double kRunsInLine = 1e-9;

// Drawing units. A point this close to a run's line lies on it; taken for the run's coordinates
// (forMagnitude), as the corners of pieces far from the origin carry their rounding.
inline constexpr double kOnRunLine = 1e-6;

// Drawing units. Boxes of pieces are grown by this before they are looked up as candidates for a
// cut against each other: above the point tolerance of the intersections that decide the cut, which
// follows the coordinates (so the margin is taken for them too).
inline constexpr double kCandidateMargin = 1e-3;

// The largest absolute coordinate of a point.
inline double magnitudeOf(const AcGePoint3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }
inline double magnitudeOf(const AcGePoint2d& p) { return std::max(std::fabs(p.x), std::fabs(p.y)); }

// The point tolerance for work on coordinates of size up to `magnitude`: `tol`, or the rounding such
// coordinates carry, whichever is larger. Near the origin this is `tol` itself.
inline double forMagnitude(double tol, double magnitude) { return std::max(tol, kCoordinateRounding * magnitude); }

}  // namespace vorn::ge::tolerance
