// The curve behaviour that drawing entities delegate to: lines, arcs, circles, bulged polylines,
// ellipses and splines with the host's parameterisation, in world coordinates.
//
// Parameters, as the host defines them:
//   line      0 .. length (distance from the start point)
//   arc       start angle .. end angle, in radians about the arc's normal (end > start)
//   circle    0 .. 2π
//   polyline  0 .. number of segments (vertex i at i; along a segment, proportional to its length)
//   ellipse   start .. end parameter: point = centre + cos(u)·major + sin(u)·minor
//   spline    the knot range of its NURBS
// Offsets: a positive distance moves a line to its left (seen from its normal, the side of
// normal × direction), an arc or circle outwards (radius + d), a polyline, ellipse or spline to the
// right of its direction of travel (so outwards for a counter-clockwise loop).
#pragma once

#include <arx/ge/intersect2d.h>
#include <arx/ge/nurbs.h>
#include <arx/ge/region2d.h>
#include <arx/ge/point3d.h>

#include <memory>
#include <vector>

namespace vorn::ge {

// The plane a curve lies in, with orthonormal axes.
struct VORN_API PlaneFrame {
    AcGePoint3d origin;
    AcGeVector3d xAxis{1, 0, 0};
    AcGeVector3d yAxis{0, 1, 0};
    AcGeVector3d normal{0, 0, 1};

    // The object coordinate system of a normal (arbitrary-axis rule), origin at elevation × normal.
    static PlaneFrame fromNormal(const AcGeVector3d& normal, double elevation = 0.0);
    // The same axes, through the given point.
    static PlaneFrame through(const AcGePoint3d& origin, const AcGeVector3d& normal);

    AcGePoint2d toPlane(const AcGePoint3d& p) const;
    AcGeVector2d toPlane(const AcGeVector3d& v) const;
    // Inline: a polyline's drawing and its box move every vertex through it.
    AcGePoint3d toWorld(const AcGePoint2d& p) const { return origin + xAxis * p.x + yAxis * p.y; }
    AcGeVector3d toWorld(const AcGeVector2d& v) const;
    // Signed distance of p above the plane.
    double heightOf(const AcGePoint3d& p) const;
    bool isCoplanarWith(const PlaneFrame& other, double tol) const;
};

// Which operands an intersection extends; the values are the host's intersect modes.
enum class IntersectMode { kOnBothOperands = 0, kExtendThis = 1, kExtendArgument = 2, kExtendBoth = 3 };

class VORN_API PlanarCurve {
public:
    enum class Kind { kLine, kArc, kCircle, kPolyline, kEllipse, kSpline };

    PlanarCurve();
    ~PlanarCurve();
    PlanarCurve(const PlanarCurve&);
    PlanarCurve& operator=(const PlanarCurve&);
    PlanarCurve(PlanarCurve&&) noexcept;
    PlanarCurve& operator=(PlanarCurve&&) noexcept;

    static PlanarCurve line(const AcGePoint3d& start, const AcGePoint3d& end,
                            const AcGeVector3d& normal = AcGeVector3d(0, 0, 1));
    // Angles are measured in the object coordinate system of the normal, counter-clockwise about it;
    // equal angles give a whole turn.
    static PlanarCurve arc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                           double endAngle);
    static PlanarCurve circle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    // Vertices in the object coordinate system of the normal, at the elevation.
    static PlanarCurve polyline(const std::vector<BulgeVertex>& vertices, bool closed,
                                const AcGeVector3d& normal = AcGeVector3d(0, 0, 1), double elevation = 0.0);
    // A path already in a frame's coordinates (what offsets and splits of polylines give).
    static PlanarCurve polyline(const Path2d& path, const PlaneFrame& frame);
    static PlanarCurve ellipse(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                               double radiusRatio, double startParam, double endParam);
    static PlanarCurve spline(const Nurbs3d& nurbs);

    Kind kind() const { return m_kind; }
    const PlaneFrame& frame() const { return m_frame; }
    bool isClosed() const;
    bool isPeriodic() const { return m_kind == Kind::kCircle; }

    double startParam() const;
    double endParam() const;
    AcGePoint3d startPoint() const { return pointAt(startParam()); }
    AcGePoint3d endPoint() const { return pointAt(endParam()); }
    AcGePoint3d pointAt(double u) const;
    AcGeVector3d firstDeriv(double u) const;
    AcGeVector3d secondDeriv(double u) const;
    double length() const { return distAtParam(endParam()); }
    double distAtParam(double u) const;
    double paramAtDist(double dist) const;
    // The parameter of a point on the curve; false when p is farther than tol from it.
    bool paramAtPoint(const AcGePoint3d& p, double& u, double tol) const;
    // The curve's point nearest p (the carrier's with extend: a line's infinite line, an arc's circle).
    AcGePoint3d closestPoint(const AcGePoint3d& p, bool extend = false) const;
    double closestParam(const AcGePoint3d& p) const;
    // Exact extents (arc quadrant points, ellipse axis extremes, spline extremes).
    void extents(AcGePoint3d& lo, AcGePoint3d& hi) const;
    // The same, kept with a long polyline from the first call on (as its index: that first call is
    // not thread-safe), for questions asked at every step along it.
    void keptExtents(AcGePoint3d& lo, AcGePoint3d& hi) const;
    // Enclosed area of a closed curve (absolute); 0 for open ones.
    double area() const;

    // Pieces between the given parameters, as the host splits: a line or open curve into consecutive
    // pieces; a circle into arcs between consecutive parameters (one parameter: nothing to split);
    // a closed polyline into pieces, the last running through the start.
    std::vector<PlanarCurve> splitAt(std::vector<double> params, double tol) const;
    // Offset curves with the sign convention above; empty when the offset collapses or is not
    // supported for the kind (see isOffsetSupported).
    std::vector<PlanarCurve> offset(double d, double tol) const;
    // The same, sides taken as seen from planeNormal: a line goes to planeNormal × direction; other
    // curves offset by −d when planeNormal points against their own normal. A planeNormal that is not
    // the curve's plane's (either way) gives nothing.
    std::vector<PlanarCurve> offsetGivenPlaneNormal(double d, const AcGeVector3d& planeNormal, double tol) const;
    // Where the two curves meet (see intersect2d.h for what counts as meeting); tol grows with the
    // size of both curves' coordinates (tolerance::forMagnitude), so curves far from the origin meet
    // as they do near it.
    std::vector<AcGePoint3d> intersect(const PlanarCurve& other, IntersectMode mode, double tol) const;
    // The size of the curve's coordinates: the largest absolute world coordinate of its frame's origin
    // and its ends.
    double coordinateMagnitude() const;

    // Line, arc and polyline data (plane coordinates).
    const Path2d& path() const { return m_path; }
    // The curve as lines and arcs: exact for lines, arcs, circles and polylines; ellipses and splines
    // are flattened to chords no farther than chordTol from the curve.
    Path2d toPath(double chordTol) const;
    // Parameters of the flattened points (one per vertex of toPath, ellipse and spline only).
    std::vector<double> flattenParams(double chordTol) const;

    // An ellipse or spline as chords, the way regions are bounded by it and other curves meet it:
    // chords within the curve's flattening tolerance, the curve parameter of each vertex, and an
    // index over the chords. The chords are in the curve's own frame and the path is open (closed
    // curves end where they start).
    struct Flattening {
        double chordTol = 0.0;
        std::vector<double> params;
        Path2d path;
        ElementIndex index;
    };
    // The chord tolerance of that flattening: 1e-5 of the extents' diagonal (of 1 at the least), and
    // at most tolerance::kFlattening.
    double flatteningTolerance() const;
    // The flattening, made on first use and kept with the curve and its copies (a curve never changes
    // once made, so nothing invalidates it; an entity that changes makes a new curve). Null for
    // lines, arcs, circles and polylines, which are exact.
    const Flattening* flattening() const;
    // The curve as lines and arcs in the coordinates of the given frame (ellipses and splines
    // flattened to chordTol); false when the curve does not lie in that frame's plane within tol.
    // This is how curves become region loops: all of them in the first curve's frame.
    bool pathIn(const PlaneFrame& frame, double chordTol, double tol, Path2d& out) const;
    // A line or arc element of a frame's plane as a curve, as a region explodes. Arcs always turn
    // counter-clockwise about the frame's normal: a clockwise element comes back from its end to its
    // start.
    static PlanarCurve fromElement(const Element2d& e, const PlaneFrame& frame);

    // Line ends in world coordinates.
    AcGePoint3d lineStart() const { return m_p0; }
    AcGePoint3d lineEnd() const { return m_p1; }
    // Arc and circle data.
    double radius() const { return m_radius; }
    double startAngle() const { return m_a0; }
    double endAngle() const { return m_a1; }
    AcGePoint3d center() const;
    // Ellipse data.
    AcGeVector3d majorAxis() const;
    double radiusRatio() const { return m_ratio; }
    const Nurbs3d* nurbs() const { return m_spline.get(); }

    // The R-tree over a long polyline's segments, made on first use and kept with the curve (so keep
    // the curve, not a copy made per call, where it is queried often). Null for short curves.
    const ElementIndex* index() const;
    // The same, but made only once the curve is queried a second time: a curve made for one query
    // is scanned instead, which costs less than building its tree.
    const ElementIndex* indexWhenReused() const;

private:
    AcGePoint2d pointAt2d(double u) const;
    AcGeVector2d deriv2d(double u) const;
    AcGeVector2d second2d(double u) const;
    Path2d carrierPath(bool extend) const;
    void sampledExtents(AcGePoint3d& lo, AcGePoint3d& hi) const;
    double pathParamToParam(double u) const;
    double paramToPathParam(double u) const;

    Kind m_kind = Kind::kLine;
    PlaneFrame m_frame;
    Path2d m_path;              // line, arc, circle, polyline: in plane coordinates
    AcGePoint3d m_p0, m_p1;     // line ends
    AcGePoint2d m_center;       // arc, circle, ellipse: plane coordinates
    double m_radius = 0.0;
    double m_a0 = 0.0, m_a1 = 0.0;  // arc angles, ellipse parameters
    AcGeVector2d m_major;       // ellipse major axis in plane coordinates
    double m_ratio = 1.0;
    std::shared_ptr<const Nurbs3d> m_spline;  // shared: copies of a curve never change it
    mutable std::shared_ptr<const ElementIndex> m_index;
    mutable int m_queries = 0;
    // Ellipse and spline: the extents and the flattening, each made on first use. Sampling them is
    // what an ellipse or spline costs, so copies share what either has made.
    struct Sampled;
    mutable std::shared_ptr<Sampled> m_sampled;
    Sampled& sampled() const;
    // A long polyline: the distance along it at each vertex and its extents, made on first use (not
    // thread-safe), so that a walk along it costs a search per step, not a sum over its segments.
    struct Measures;
    mutable std::shared_ptr<const Measures> m_measures;
    const Measures* measures() const;
};

// A path of one frame in the coordinates of another frame of the same plane (exact for lines and
// arcs; arcs keep their sense as seen from the source frame's normal).
VORN_API Path2d mapPath(const Path2d& path, const PlaneFrame& from, const PlaneFrame& to);
// A region of one frame in the coordinates of another frame of the same plane; when the normals
// point against each other the loops are turned round, so outer loops stay counter-clockwise.
VORN_API Region2d mapRegion(const Region2d& region, const PlaneFrame& from, const PlaneFrame& to);

}  // namespace vorn::ge
