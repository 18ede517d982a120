// The geometry unit shared by the placement engines, the spline conversion, the kerb jig and the wall
// elevation: conversions, midpoints, offset corner points, segment counts and curve sampling.
#pragma once

#include <arx/ge/arrays.h>

class AcDbLine;
class AcGeCurve2d;
class AcGeCurve3d;
class AcGeLineSeg3d;

// A new line (database defaults) from the segment's start to its end point; the caller owns it.
AcDbLine* lineFromSegment(const AcGeLineSeg3d& segment);

AcGePoint2d toPoint2d(const AcGePoint3d& point);
AcGePoint3d toPoint3d(const AcGePoint2d& point);
AcGePoint3d midPoint(const AcGePoint3d& a, const AcGePoint3d& b);

// The corner points of the polyline through points, offset by distance in the plane of normal, with
// the offset segments extended to meet. False (and an empty output) when there are no points.
bool offsetPointList(const AcGePoint3dArray& points, double distance, const AcGeVector3d& normal,
                     AcGePoint3dArray& offsetPoints);

// Segments for a curve's parameter range at segmentsPerTurn per full turn; at least 2.
int segmentCountByAngle(const AcGeCurve3d& curve, int segmentsPerTurn);
// Segments of a full circle of the radius whose chords stay within the tolerance, 8 to 128.
int segmentCountByTolerance(double tolerance, double radius);

AcGePoint2d curveMidPoint2d(const AcGeCurve2d& curve);
AcGePoint3d curveMidPoint3d(const AcGeCurve3d& curve);

// A line segment gives its two end points; any other curve count + 1 points at equal parameter steps,
// both ends included.
void sampleCurve(const AcGeCurve3d& curve, int count, AcGePoint3dArray& points);
