// The shared geometry unit: small stateless helpers over the host geometry library.
#include "shared/geomutil.h"

#include <arx/db/line.h>
#include <arx/ge/composite_curve3d.h>
#include <arx/ge/linear_ent.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Parameter ranges are read with this interval tolerance.
constexpr double kIntervalTol = 1e-12;

AcGeInterval interval_of(const AcGeCurve3d& curve)
{
    // Built with the tolerance, then filled with the curve's range by getInterval.
    AcGeInterval interval(kIntervalTol);
    curve.getInterval(interval);
    return interval;
}

AcGeInterval interval_of(const AcGeCurve2d& curve)
{
    AcGeInterval interval(kIntervalTol);
    curve.getInterval(interval);
    return interval;
}

// The two ends of a curve's parameter range.
void append_interval_ends(const AcGeCurve3d& curve, AcGePoint3dArray& points)
{
    AcGeInterval interval = interval_of(curve);
    points.append(curve.evalPoint(interval.lowerBound()));
    points.append(curve.evalPoint(interval.upperBound()));
}

// Corner points from one curve of a trimmed offset: segments and offset curves count, other kinds not.
void collect_offset_points(const AcGeCurve3d& curve, AcGePoint3dArray& points)
{
    // A line segment gives its own end points, not its parameter ends.
    if (curve.type() == AcGe::kLineSeg3d) {
        const auto& segment = static_cast<const AcGeLineSeg3d&>(curve);
        points.append(segment.startPoint());
        points.append(segment.endPoint());
    } else if (curve.type() == AcGe::kOffsetCurve3d) {
        append_interval_ends(curve, points);
    } else if (curve.type() == AcGe::kCompositeCrv3d) {
        AcGeVoidPointerArray parts;
        static_cast<const AcGeCompositeCurve3d&>(curve).getCurveList(parts);
        for (int i = 0; i < parts.length(); ++i) {
            const auto* part = static_cast<const AcGeCurve3d*>(parts[i]);
            if (part->type() == AcGe::kLineSeg3d) {
                const auto* segment = static_cast<const AcGeLineSeg3d*>(part);
                if (i == 0)
                    points.append(segment->startPoint());
                points.append(segment->endPoint());
            } else if (part->type() == AcGe::kOffsetCurve3d) {
                AcGeInterval interval = interval_of(*part);
                if (i == 0)
                    points.append(part->evalPoint(interval.lowerBound()));
                points.append(part->evalPoint(interval.upperBound()));
            }
        }
    }
}

} // namespace

AcDbLine* lineFromSegment(const AcGeLineSeg3d& segment)
{
    // Allocated with plain new and in no database: the caller appends or deletes it.
    auto* line = new AcDbLine();
    line->setDatabaseDefaults();
    line->setStartPoint(segment.startPoint());
    line->setEndPoint(segment.endPoint());
    return line;
}

AcGePoint2d toPoint2d(const AcGePoint3d& point)
{
    return {point.x, point.y};
}

AcGePoint3d toPoint3d(const AcGePoint2d& point)
{
    return {point.x, point.y, 0.0};
}

AcGePoint3d midPoint(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
}

bool offsetPointList(const AcGePoint3dArray& points, double distance, const AcGeVector3d& normal,
                     AcGePoint3dArray& offsetPoints)
{
    // Cleared first, so a failed call leaves it empty.
    offsetPoints.removeAll();
    if (points.isEmpty())
        return false;

    AcGeVoidPointerArray segments;
    // n points make n-1 segments; a single point makes none and the call returns true with no
    // offset points.
    for (int i = 1; i < points.length(); ++i)
        segments.append(new AcGeLineSeg3d(points[i - 1], points[i]));

    AcGeVoidPointerArray offsets;
    if (!segments.isEmpty()) {
        AcGeCompositeCurve3d path(segments);
        // Offset curves are produced with the kExtend type; their corners are read below.
        path.getTrimmedOffset(distance, normal, offsets, AcGe::kExtend, AcGeContext::gTol);
    }
    for (int i = 0; i < offsets.length(); ++i)
        collect_offset_points(*static_cast<const AcGeCurve3d*>(offsets[i]), offsetPoints);

    // Both the input segments and the offset curves are deleted here after their points were
    // copied.
    for (int i = 0; i < segments.length(); ++i)
        delete static_cast<AcGeLineSeg3d*>(segments[i]);
    for (int i = 0; i < offsets.length(); ++i)
        delete static_cast<AcGeCurve3d*>(offsets[i]);
    return true;
}

int segmentCountByAngle(const AcGeCurve3d& curve, int segmentsPerTurn)
{
    // Example: a full circle with range length 2π and 36 per turn gives 36; a half circle gives
    // 18.
    double count = interval_of(curve).length() / (kTwoPi / segmentsPerTurn);
    // An unbounded range or a non-positive step must not reach the integer conversion.
    if (!(count >= 2.0))
        return 2;
    if (count >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(count);
}

int segmentCountByTolerance(double tolerance, double radius)
{
    // A non-positive tolerance, a radius at point tolerance or a tolerance not below the radius
    // falls back to 8; a negative radius fails the last test.
    if (tolerance <= 0.0 || std::fabs(radius) <= AcGeContext::gTol.equalPoint() || !(tolerance < radius))
        return 8;
    // Cosine of the half step: the sagitta stays within tolerance; the cap keeps acos above 0 so
    // the division is finite.
    double cosHalfStep = std::min(std::fabs(1.0 - tolerance / radius), 0.999999);
    // Example: tolerance 0.01 and radius 1 give acos(0.99) ≈ 0.1415, step ≈ 0.2831, 2π/0.2831 ≈
    // 22.2, truncated to 22.
    double count = std::trunc(kTwoPi / (2.0 * std::acos(cosHalfStep)));
    // The count is kept between 8 and 128.
    return static_cast<int>(std::clamp(count, 8.0, 128.0));
}

// The middle of the parameter range, also for ranges that do not start at 0.
AcGePoint2d curveMidPoint2d(const AcGeCurve2d& curve)
{
    AcGeInterval interval = interval_of(curve);
    // Example: range [2,6] is evaluated at 2 + 0.5·4 = 4.
    return curve.evalPoint(interval.lowerBound() + 0.5 * interval.length());
}

AcGePoint3d curveMidPoint3d(const AcGeCurve3d& curve)
{
    AcGeInterval interval = interval_of(curve);
    return curve.evalPoint(interval.lowerBound() + 0.5 * interval.length());
}

void sampleCurve(const AcGeCurve3d& curve, int count, AcGePoint3dArray& points)
{
    points.removeAll();
    // A line segment ignores count and gives only its two ends.
    if (curve.type() == AcGe::kLineSeg3d) {
        const auto& segment = static_cast<const AcGeLineSeg3d&>(curve);
        points.append(segment.startPoint());
        points.append(segment.endPoint());
        return;
    }
    AcGeInterval interval = interval_of(curve);
    if (count > 0) {
        // Example: count 4 over [0,1] samples 0, 0.25, 0.5 and 0.75, then the end 1 below: five
        // points.
        double step = interval.length() / count;
        for (int k = 0; k < count; ++k)
            points.append(curve.evalPoint(interval.lowerBound() + k * step));
    }
    // The upper end is always appended, so count 0 or less gives that single point.
    points.append(curve.evalPoint(interval.upperBound()));
}
