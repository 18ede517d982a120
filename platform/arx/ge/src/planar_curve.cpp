// PlanarCurve: the host's curve parameterisation and queries over paths, ellipses and splines.
#include <arx/ge/planar_curve.h>
#include <arx/ge/tolerances.h>

#include <arx/ge/offset2d.h>
#include <arx/ge/plane.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::ge {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;

// Reduces an angle into [0, 2π), lifting a negative fmod remainder by one turn.
double norm_angle(double a)
{
    a = std::fmod(a, two_pi);
    return a < 0.0 ? a + two_pi : a;
}

}  // namespace

// ---- PlaneFrame ----

namespace {

// Builds an orthonormal frame about the normal, using +Z for a zero vector. The x axis is the unit
// perpendicular of the normal and y is normal × x, so (x, y, normal) is right-handed. The origin
// is left to the caller.
PlaneFrame axes_of(const AcGeVector3d& normal)
{
    PlaneFrame f;
    AcGeVector3d z = normal.isZeroLength() ? AcGeVector3d(0, 0, 1) : normal.normal();
    f.normal = z;
    f.xAxis = z.perpVector().normal();
    f.yAxis = z.crossProduct(f.xAxis).normal();
    return f;
}

bool is_plus_z(const AcGeVector3d& n)
{
    return n.x == 0.0 && !std::signbit(n.x) && n.y == 0.0 && !std::signbit(n.y) && n.z == 1.0;
}

}  // namespace

PlaneFrame PlaneFrame::fromNormal(const AcGeVector3d& normal, double elevation)
{
    // Most planes are the world's: their axes, worked out once, are the very ones worked out each
    // time (a zero's sign tells in them, so only +0 counts as the world's).
    static const PlaneFrame kWorld = axes_of(AcGeVector3d(0, 0, 1));
    PlaneFrame f = is_plus_z(normal) ? kWorld : axes_of(normal);
    // The origin lies on the normal, elevation units from the world origin.
    f.origin = AcGePoint3d::kOrigin + f.normal * elevation;
    return f;
}

// The axes are the ones fromNormal gives; the plane is moved to pass through origin, which maps to
// (0, 0).
PlaneFrame PlaneFrame::through(const AcGePoint3d& origin, const AcGeVector3d& normal)
{
    PlaneFrame f = fromNormal(normal);
    f.origin = origin;
    return f;
}

// The offset from the origin is projected on the two axes. Height along the normal is dropped, so
// a point off the plane lands on its projection.
AcGePoint2d PlaneFrame::toPlane(const AcGePoint3d& p) const
{
    AcGeVector3d d = p - origin;
    return {d.dotProduct(xAxis), d.dotProduct(yAxis)};
}

AcGeVector2d PlaneFrame::toPlane(const AcGeVector3d& v) const { return {v.dotProduct(xAxis), v.dotProduct(yAxis)}; }

// The result is a combination of the two axes; no origin is added.
AcGeVector3d PlaneFrame::toWorld(const AcGeVector2d& v) const { return xAxis * v.x + yAxis * v.y; }

// Gives the signed distance from the plane, positive on the normal's side.
double PlaneFrame::heightOf(const AcGePoint3d& p) const { return (p - origin).dotProduct(normal); }

// The normals must be parallel in either sense (a cross product ignores sign) within 1e-12, and
// the other origin must lie within tol of this plane. The axes may differ.
bool PlaneFrame::isCoplanarWith(const PlaneFrame& other, double tol) const
{
    return normal.crossProduct(other.normal).length() <= 1e-12 && std::fabs(heightOf(other.origin)) <= tol;
}

namespace {

// Moves a path between two planes' coordinates through the world. Radii are copied and heights
// dropped, so the result holds only when both frames lie in one plane. An arc's start angle is
// read again in the new axes. Its sweep changes sign when the normals face opposite ways, because
// the turning sense reverses when the plane is seen from the other side. A full circle's end is
// reset to its start so it still closes exactly.
Path2d map_path(const Path2d& path, const PlaneFrame& from, const PlaneFrame& to)
{
    Path2d out;
    out.closed = path.closed;
    double flip = from.normal.dotProduct(to.normal) < 0.0 ? -1.0 : 1.0;
    for (const auto& e : path.elements) {
        Element2d m = e;
        m.start = to.toPlane(from.toWorld(e.start));
        m.end = to.toPlane(from.toWorld(e.end));
        if (e.kind == Element2d::kArc) {
            m.center = to.toPlane(from.toWorld(e.center));
            m.startAngle = norm_angle(std::atan2(m.start.y - m.center.y, m.start.x - m.center.x));
            // A zero-radius arc has no direction from its centre, so its start angle is pinned to
            // 0.
            if (e.start.distanceTo(e.center) == 0.0)
                m.startAngle = 0.0;
            m.sweep = e.sweep * flip;
            if (e.isFullCircle())
                m.end = m.start;
        }
        out.elements.push_back(m);
    }
    return out;
}

// Solves A(s) = B(t) near a first guess by Newton's method on the plane coordinates. Where the curves
// touch, that system is singular; there Newton runs instead on "B's foot of A is at t and the tangents
// are parallel", which is regular at a touching point, so near-tangent guesses all reach the same point.
template <class EvalA, class EvalB>
void refine_meeting(EvalA a, EvalB b, double& s, double& t, double s0, double s1, double t0, double t1)
{
    AcGePoint2d pa, pb;
    AcGeVector2d da, db, dda, ddb;
    bool touching = false;
    // The first phase is plain Newton on f = A(s) − B(t) = 0. It solves [A', −B']·(ds, dt) = −f by
    // Cramer's rule and clamps each step into the brackets. It stops once the residual is within
    // 1e-15 of the coordinates' size. It moves to the second phase when the sine of the angle
    // between the tangents falls under 1e-4, where that matrix is nearly singular.
    for (int it = 0; it < 40; ++it) {
        a(s, pa, da, dda);
        b(t, pb, db, ddb);
        AcGeVector2d f = pa - pb;
        if (f.length() <= 1e-15 * std::max(1.0, std::fabs(pa.x) + std::fabs(pa.y)))
            break;
        double det = -da.crossProduct(db);  // det [da, −db]
        double sine = std::fabs(det) / std::max(1e-300, da.length() * db.length());
        if (sine < 1e-4) {
            touching = true;
            break;
        }
        double ds = (f.x * db.y - f.y * db.x) / det;
        double dt = (da.x * -f.y + da.y * f.x) / det;
        s = std::clamp(s + ds, s0, s1);
        t = std::clamp(t + dt, t0, t1);
    }
    if (!touching)
        return;
    // In the second phase, g1 = f·B' vanishes when A(s) is at B's foot and g2 = A' × B' vanishes
    // when the tangents are parallel. The Jacobian rows are their partial derivatives in s and t.
    // A singular Jacobian leaves s and t as they are; otherwise the loop stops once a step becomes
    // negligible.
    for (int it = 0; it < 60; ++it) {
        a(s, pa, da, dda);
        b(t, pb, db, ddb);
        AcGeVector2d f = pa - pb;
        double g1 = f.dotProduct(db), g2 = da.crossProduct(db);
        double j11 = da.dotProduct(db), j12 = -db.lengthSqrd() + f.dotProduct(ddb);
        double j21 = dda.crossProduct(db), j22 = da.crossProduct(ddb);
        double det = j11 * j22 - j12 * j21;
        if (det == 0.0)
            return;
        double ds = -(g1 * j22 - j12 * g2) / det;
        double dt = -(j11 * g2 - g1 * j21) / det;
        s = std::clamp(s + ds, s0, s1);
        t = std::clamp(t + dt, t0, t1);
        if (std::fabs(ds) + std::fabs(dt) <= 1e-15 * (1.0 + std::fabs(s) + std::fabs(t)))
            return;
    }
}

// Samples of an ellipse or spline: parameters whose chords stay within chordTol of the curve.
std::vector<double> sample_params(const PlanarCurve& c, double u0, double u1, double chordTol)
{
    std::vector<double> params;
    std::vector<double> breaks;
    // Spline span breaks inside (u0, u1) split the range first, so each stretch is smooth and gets
    // its own step size.
    if (c.kind() == PlanarCurve::Kind::kSpline) {
        for (double k : c.nurbs()->spanBreaks())
            if (k > u0 && k < u1)
                breaks.push_back(k);
    }
    breaks.insert(breaks.begin(), u0);
    breaks.push_back(u1);
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        double a = breaks[i], b = breaks[i + 1];
        // Curvature bound from the second derivative at a few places.
        double bend = 0.0, size = 0.0;
        for (int k = 0; k <= 4; ++k) {
            double u = a + (b - a) * k / 4.0;
            bend = std::max(bend, c.secondDeriv(u).length());
            size = std::max(size, c.firstDeriv(u).length());
        }
        // Chord error of a step h is about |C''| h² / 8.
        int steps = 4;
        if (bend > 0.0) {
            // Solving |C''|h²/8 = chordTol for h. Example: chordTol 1e-3 and |C''| = 2 give h ≈
            // 0.063, so a stretch of length 1 takes 16 steps. A straight stretch keeps 4.
            double h = std::sqrt(8.0 * chordTol / bend);
            steps = static_cast<int>(std::ceil((b - a) / h));
        }
        // Each stretch takes between 4 steps (16 for an ellipse) and 20000.
        steps = std::clamp(steps, c.kind() == PlanarCurve::Kind::kEllipse ? 16 : 4, 20000);
        // Each stretch adds its start and inner samples. The next stretch's start, or the final
        // u1, supplies its end, so no parameter repeats.
        for (int k = 0; k < steps; ++k)
            params.push_back(a + (b - a) * k / steps);
        (void)size;
    }
    params.push_back(u1);
    return params;
}

}  // namespace

Path2d mapPath(const Path2d& path, const PlaneFrame& from, const PlaneFrame& to) { return map_path(path, from, to); }

Region2d mapRegion(const Region2d& region, const PlaneFrame& from, const PlaneFrame& to)
{
    // A mirrored mapping reverses each loop's turning sense. Reversing each mapped loop restores
    // the orientation it had before the region is rebuilt.
    bool flipped = from.normal.dotProduct(to.normal) < 0.0;
    std::vector<Path2d> loops;
    for (const auto& loop : region.loops()) {
        Path2d m = map_path(loop, from, to);
        loops.push_back(flipped ? m.reversed() : m);
    }
    return Region2d::fromOrientedLoops(std::move(loops));
}

// ---- PlanarCurve: what an ellipse or spline keeps ----

struct PlanarCurve::Sampled {
    // Guards lo and hi, which extents() fills once for an ellipse or spline.
    bool hasExtents = false;
    AcGePoint3d lo, hi;
    std::unique_ptr<Flattening> flattening;
};

PlanarCurve::Sampled& PlanarCurve::sampled() const
{
    // The cache is created on first use. m_sampled is a shared pointer, so copies of the curve
    // made afterwards share one cache.
    if (!m_sampled)
        m_sampled = std::make_shared<Sampled>();
    return *m_sampled;
}

// Takes the smaller of kFlatteningShare times the box diagonal (at least one unit) and
// kFlattening. Ellipse and spline extents are cached, so repeated calls return the same bits, and
// toPath relies on that when it compares a tolerance with this one for equality.
double PlanarCurve::flatteningTolerance() const
{
    AcGePoint3d lo, hi;
    extents(lo, hi);
    // A share of the curve's size, so a small curve is sampled as finely as a large one, but never
    // coarser than what a placed piece may stray from it.
    return std::min(tolerance::kFlatteningShare * std::max(1.0, lo.distanceTo(hi)), tolerance::kFlattening);
}

// Builds, once per ellipse or spline, the sample parameters, a polyline through the points in this
// curve's frame, and an index over its chords. Other kinds get null. Vertex i lies at params[i],
// and intersect maps chord hits back to the curve through it.
const PlanarCurve::Flattening* PlanarCurve::flattening() const
{
    if (m_kind != Kind::kEllipse && m_kind != Kind::kSpline)
        return nullptr;
    Sampled& kept = sampled();
    if (!kept.flattening) {
        auto f = std::make_unique<Flattening>();
        f->chordTol = flatteningTolerance();
        f->params = sample_params(*this, startParam(), endParam(), f->chordTol);
        // Through the world point, as every other curve's points come into this frame.
        std::vector<AcGePoint2d> at;
        at.reserve(f->params.size());
        for (double u : f->params)
            at.push_back(m_frame.toPlane(pointAt(u)));
        for (size_t i = 0; i + 1 < at.size(); ++i)
            f->path.elements.push_back(Element2d::makeLine(at[i], at[i + 1]));
        f->index.build(f->path);
        kept.flattening = std::move(f);
    }
    return kept.flattening.get();
}

struct PlanarCurve::Measures {
    std::vector<double> dist;  // dist[i]: along the path to the start of element i, summed in order
    AcGePoint3d lo, hi;
};

// Kept only for polylines of 16 or more elements. dist holds count() + 1 prefix sums starting at
// 0, stored with the extents, and lets distAtParam and paramAtDist skip walking the elements.
const PlanarCurve::Measures* PlanarCurve::measures() const
{
    // A short polyline is summed as it is asked: keeping its measures would cost more.
    constexpr int kMeasured = 16;
    if (m_kind != Kind::kPolyline || m_path.count() < kMeasured)
        return nullptr;
    if (!m_measures) {
        auto m = std::make_shared<Measures>();
        m->dist.reserve(m_path.elements.size() + 1);
        double sum = 0.0;
        m->dist.push_back(sum);
        for (const auto& e : m_path.elements)
            m->dist.push_back(sum += e.length());
        extents(m->lo, m->hi);
        m_measures = std::move(m);
    }
    return m_measures.get();
}

// Uses the polyline measures cache when there is one; otherwise it calls extents, which caches
// ellipse and spline boxes on its own.
void PlanarCurve::keptExtents(AcGePoint3d& lo, AcGePoint3d& hi) const
{
    if (const Measures* m = measures()) {
        lo = m->lo;
        hi = m->hi;
        return;
    }
    extents(lo, hi);
}

// ---- PlanarCurve: construction ----

PlanarCurve::PlanarCurve() = default;
PlanarCurve::~PlanarCurve() = default;
PlanarCurve::PlanarCurve(const PlanarCurve&) = default;
PlanarCurve& PlanarCurve::operator=(const PlanarCurve&) = default;
PlanarCurve::PlanarCurve(PlanarCurve&&) noexcept = default;
PlanarCurve& PlanarCurve::operator=(PlanarCurve&&) noexcept = default;

// A line's parameter is distance from start, 0 to length. The frame passes through start, so the
// element begins at (0, 0). If the given normal is not perpendicular to the line (|cos| over
// 1e-12), dir × perp(dir) replaces it, so the frame holds both ends.
PlanarCurve PlanarCurve::line(const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& normal)
{
    PlanarCurve c;
    c.m_kind = Kind::kLine;
    c.m_p0 = start;
    c.m_p1 = end;
    AcGeVector3d dir = end - start;
    AcGeVector3d n = normal.isZeroLength() ? AcGeVector3d(0, 0, 1) : normal.normal();
    if (!dir.isZeroLength() && std::fabs(dir.normal().dotProduct(n)) > 1e-12)
        n = dir.crossProduct(dir.perpVector()).normal();  // a plane that holds the line
    c.m_frame = PlaneFrame::through(start, n);
    c.m_path.elements.push_back(Element2d::makeLine(c.m_frame.toPlane(start), c.m_frame.toPlane(end)));
    return c;
}

PlanarCurve PlanarCurve::arc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                             double endAngle)
{
    PlanarCurve c;
    c.m_kind = Kind::kArc;
    // The arc always turns counter-clockwise in a frame through its centre. Its sweep is the angle
    // difference reduced to (0, 2π], with equal angles giving a full turn. m_a1 may exceed 2π:
    // start 3π/2 and end π/2 give sweep π and m_a1 = 5π/2.
    c.m_frame = PlaneFrame::through(center, normal);
    c.m_radius = radius;
    c.m_a0 = norm_angle(startAngle);
    double sweep = norm_angle(endAngle - startAngle);
    if (sweep == 0.0)
        sweep = two_pi;
    c.m_a1 = c.m_a0 + sweep;
    c.m_path.elements.push_back(Element2d::makeArc(AcGePoint2d(0, 0), radius, c.m_a0, sweep));
    return c;
}

PlanarCurve PlanarCurve::circle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
{
    PlanarCurve c;
    // A full turn from angle 0, stored as a closed one-element path.
    c.m_kind = Kind::kCircle;
    c.m_frame = PlaneFrame::through(center, normal);
    c.m_radius = radius;
    c.m_a0 = 0.0;
    c.m_a1 = two_pi;
    c.m_path.closed = true;
    c.m_path.elements.push_back(Element2d::makeArc(AcGePoint2d(0, 0), radius, 0.0, two_pi));
    return c;
}

PlanarCurve PlanarCurve::polyline(const std::vector<BulgeVertex>& vertices, bool closed, const AcGeVector3d& normal,
                                  double elevation)
{
    return polyline(Path2d::fromBulges(vertices, closed), PlaneFrame::fromNormal(normal, elevation));
}

PlanarCurve PlanarCurve::polyline(const Path2d& path, const PlaneFrame& frame)
{
    PlanarCurve c;
    // The path is stored as given, and its parameters are the curve's: 0 to count().
    c.m_kind = Kind::kPolyline;
    c.m_frame = frame;
    c.m_path = path;
    return c;
}

PlanarCurve PlanarCurve::ellipse(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                                 double radiusRatio, double startParam, double endParam)
{
    // The major axis is kept as a plane vector, and the minor axis is its perpendicular times
    // radiusRatio. Parameters are angles u in centre + major·cos u + minor·sin u, wrapped like an
    // arc's. No path is stored; the ellipse is evaluated directly and flattened on demand.
    PlanarCurve c;
    c.m_kind = Kind::kEllipse;
    c.m_frame = PlaneFrame::through(center, normal);
    c.m_major = c.m_frame.toPlane(majorAxis);
    c.m_ratio = radiusRatio;
    c.m_a0 = norm_angle(startParam);
    double sweep = norm_angle(endParam - startParam);
    if (sweep == 0.0)
        sweep = two_pi;
    c.m_a1 = c.m_a0 + sweep;
    return c;
}

PlanarCurve PlanarCurve::spline(const Nurbs3d& nurbs)
{
    // A shared copy of the NURBS is kept with its parameter range. A planar spline's frame is its
    // own plane through the first control point. Any other spline works in its projection onto
    // world XY.
    PlanarCurve c;
    c.m_kind = Kind::kSpline;
    AcGeVector3d n;
    if (!nurbs.isPlanar(n, 1e-10))
        n.set(0, 0, 1);  // a space curve: plane work happens in its projection onto world XY
    c.m_frame = PlaneFrame::through(nurbs.points.empty() ? AcGePoint3d() : nurbs.points.front(), n);
    c.m_spline = std::make_shared<Nurbs3d>(nurbs);
    c.m_a0 = nurbs.startParam();
    c.m_a1 = nurbs.endParam();
    return c;
}

// ---- PlanarCurve: queries ----

AcGePoint3d PlanarCurve::center() const { return m_frame.toWorld(m_center); }

AcGeVector3d PlanarCurve::majorAxis() const { return m_frame.toWorld(m_major); }

bool PlanarCurve::isClosed() const
{
    // isEqualTo compares within the geometry library's default tolerance. A polyline also counts
    // as closed when it has more than one element and its ends meet. An ellipse counts when it
    // spans a full turn within 1e-12.
    switch (m_kind) {
    case Kind::kLine:
    case Kind::kArc:
        return false;
    case Kind::kCircle:
        return true;
    case Kind::kPolyline:
        return m_path.closed || (m_path.count() > 0 && m_path.startPoint().isEqualTo(m_path.endPoint()) &&
                                 m_path.count() > 1);
    case Kind::kEllipse:
        return m_a1 - m_a0 >= two_pi - 1e-12;
    case Kind::kSpline:
        return startPoint().isEqualTo(endPoint());
    }
    return false;
}

double PlanarCurve::startParam() const
{
    // A line runs over its length, a polyline over its element count, arcs, circles and ellipses
    // over their angles, and a spline over its own range.
    switch (m_kind) {
    case Kind::kLine:
    case Kind::kPolyline:
        return 0.0;
    default:
        return m_a0;
    }
}

double PlanarCurve::endParam() const
{
    switch (m_kind) {
    case Kind::kLine:
        return m_p0.distanceTo(m_p1);
    case Kind::kPolyline:
        return m_path.count();
    default:
        return m_a1;
    }
}

AcGePoint2d PlanarCurve::pointAt2d(double u) const
{
    // Arc and circle ends return the stored element ends, so both views agree exactly; other
    // angles are evaluated about m_center. A zero-length line returns its start. A spline point is
    // projected from the world.
    switch (m_kind) {
    case Kind::kLine: {
        double len = endParam();
        return len == 0.0 ? m_path.elements[0].start : m_path.elements[0].pointAt(u / len);
    }
    case Kind::kArc:
    case Kind::kCircle:
        if (u == m_a0)
            return m_path.elements[0].start;
        if (u == m_a1)
            return m_path.elements[0].end;
        return {m_center.x + m_radius * std::cos(u), m_center.y + m_radius * std::sin(u)};
    case Kind::kPolyline:
        return m_path.pointAt(u);
    case Kind::kEllipse: {
        AcGeVector2d minor = m_major.perpVector() * m_ratio;
        return m_center + m_major * std::cos(u) + minor * std::sin(u);
    }
    case Kind::kSpline:
        return m_frame.toPlane(m_spline->pointAt(u));
    }
    return {};
}

AcGeVector2d PlanarCurve::deriv2d(double u) const
{
    // Derivatives are taken with respect to the curve parameter. A line's is its unit direction,
    // because its parameter is distance; an arc's has length radius per radian.
    switch (m_kind) {
    case Kind::kLine: {
        double len = endParam();
        return len == 0.0 ? AcGeVector2d() : m_path.elements[0].derivAt(0.0) / len;
    }
    case Kind::kArc:
    case Kind::kCircle:
        return {-m_radius * std::sin(u), m_radius * std::cos(u)};
    case Kind::kPolyline:
        return m_path.derivAt(u);
    case Kind::kEllipse: {
        AcGeVector2d minor = m_major.perpVector() * m_ratio;
        return m_major * -std::sin(u) + minor * std::cos(u);
    }
    case Kind::kSpline:
        return m_frame.toPlane(firstDeriv(u));
    }
    return {};
}

AcGeVector2d PlanarCurve::second2d(double u) const
{
    switch (m_kind) {
    case Kind::kLine:
        return {};
    case Kind::kArc:
    case Kind::kCircle:
        return {-m_radius * std::cos(u), -m_radius * std::sin(u)};
    case Kind::kPolyline:
        return m_path.secondDerivAt(u);
    case Kind::kEllipse: {
        AcGeVector2d minor = m_major.perpVector() * m_ratio;
        return m_major * -std::cos(u) + minor * -std::sin(u);
    }
    case Kind::kSpline:
        return m_frame.toPlane(secondDeriv(u));
    }
    return {};
}

AcGePoint3d PlanarCurve::pointAt(double u) const
{
    // A line interpolates between its exact world ends. A spline is evaluated in the world, so a
    // non-planar one keeps its height. Other kinds come from plane coordinates.
    if (m_kind == Kind::kLine) {
        double len = endParam();
        if (u == 0.0 || len == 0.0)
            return m_p0;
        if (u == len)
            return m_p1;
        return m_p0 + (m_p1 - m_p0) * (u / len);
    }
    if (m_kind == Kind::kSpline)
        return m_spline->pointAt(u);
    return m_frame.toWorld(pointAt2d(u));
}

AcGeVector3d PlanarCurve::firstDeriv(double u) const
{
    if (m_kind == Kind::kSpline) {
        AcGePoint3d p;
        AcGeVector3d d1;
        m_spline->evaluate(u, p, &d1);
        return d1;
    }
    if (m_kind == Kind::kLine) {
        double len = endParam();
        return len == 0.0 ? AcGeVector3d() : (m_p1 - m_p0) / len;
    }
    return m_frame.toWorld(deriv2d(u));
}

AcGeVector3d PlanarCurve::secondDeriv(double u) const
{
    if (m_kind == Kind::kSpline) {
        AcGePoint3d p;
        AcGeVector3d d1, d2;
        m_spline->evaluate(u, p, &d1, &d2);
        return d2;
    }
    return m_frame.toWorld(second2d(u));
}

double PlanarCurve::distAtParam(double u) const
{
    // u is clamped to the range first. Lines and arcs are exact.
    u = std::clamp(u, startParam(), endParam());
    switch (m_kind) {
    case Kind::kLine:
        return u;
    case Kind::kArc:
    case Kind::kCircle:
        return m_radius * (u - m_a0);
    case Kind::kPolyline:
        if (const Measures* m = measures()) {
            // The path's own sum, read from the kept one: the same figures to the last bit.
            int i;
            double t;
            m_path.locate(u, i, t);
            return m->dist[i] + t * m_path.elements[i].length();
        }
        return m_path.distAt(u);
    case Kind::kEllipse: {
        // The ellipse as a rational-free integral: Gauss-Legendre on quarter turns is ample.
        Nurbs3d none;
        double sum = 0.0;
        // Each piece spans at most π/16, with at least eight pieces; a half turn gets 16. Each
        // piece uses five symmetric node pairs on [−1, 1], scaled to the piece.
        int pieces = std::max(8, static_cast<int>(std::ceil((u - m_a0) / (pi / 16))));
        double h = (u - m_a0) / pieces;
        static const double x[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                                    0.9739065285171717};
        static const double w[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                                    0.0666713443086881};
        for (int k = 0; k < pieces; ++k) {
            double mid = m_a0 + h * (k + 0.5);
            for (int i = 0; i < 5; ++i)
                sum += w[i] * (deriv2d(mid - 0.5 * h * x[i]).length() + deriv2d(mid + 0.5 * h * x[i]).length());
        }
        // Each piece adds (h/2)·Σ wᵢ(|C'(mid − h·xᵢ/2)| + |C'(mid + h·xᵢ/2)|).
        return sum * 0.5 * h;
    }
    case Kind::kSpline:
        return m_spline->length(m_a0, u);
    }
    return 0.0;
}

double PlanarCurve::paramAtDist(double dist) const
{
    // Lines and arcs are exact and clamped to the range; a zero radius gives the start.
    switch (m_kind) {
    case Kind::kLine:
        return std::clamp(dist, 0.0, endParam());
    case Kind::kArc:
    case Kind::kCircle:
        return m_radius > 0.0 ? std::clamp(m_a0 + dist / m_radius, m_a0, m_a1) : m_a0;
    case Kind::kPolyline:
        if (const Measures* m = measures()) {
            // The first element whose end lies at dist or beyond, as the path's own scan finds it.
            if (dist <= 0.0)
                return 0.0;
            // A NaN distance fails this test as well and goes to the end.
            if (!(dist <= m->dist.back()))
                return m_path.count();
            // Example: with dist = {0, 1, 3, 6} and a distance of 2, the search from dist[1] finds
            // 3 at position 2, so k = 1 and the result is 1 + (2 − 1)/2 = 1.5.
            auto end = std::lower_bound(m->dist.begin() + 1, m->dist.end(), dist);
            int k = static_cast<int>(end - m->dist.begin()) - 1;
            double len = m_path.elements[k].length();
            return len == 0.0 ? k : k + (dist - m->dist[k]) / len;
        }
        return m_path.paramAtDist(dist);
    default:
        break;
    }
    // Ellipse and spline: Newton on the arc length, kept inside a bisection bracket.
    double lo = startParam(), hi = endParam();
    double total = distAtParam(hi);
    if (dist <= 0.0)
        return lo;
    if (dist >= total)
        return hi;
    // The first guess assumes even speed. Each evaluation shrinks the bracket toward the root: a
    // length that is too long means u is past it.
    double u = lo + (hi - lo) * dist / total;
    for (int it = 0; it < 60; ++it) {
        double f = distAtParam(u) - dist;
        if (std::fabs(f) <= 1e-11 * std::max(1.0, total))
            break;
        if (f > 0.0)
            hi = u;
        else
            lo = u;
        // d(dist)/du is the speed |C'(u)|. A step that leaves the open bracket is replaced by
        // bisection, so u stays inside [lo, hi].
        double speed = firstDeriv(u).length();
        double next = speed > 0.0 ? u - f / speed : 0.5 * (lo + hi);
        u = (next > lo && next < hi) ? next : 0.5 * (lo + hi);
    }
    return u;
}

double PlanarCurve::closestParam(const AcGePoint3d& p) const
{
    // Arcs, circles and polylines measure in this curve's plane, so a point off it is projected
    // first. Lines, ellipses and splines measure in 3D.
    AcGePoint2d q = m_frame.toPlane(p);
    switch (m_kind) {
    case Kind::kLine:
        // firstDeriv of a line is its unit direction, so the dot product is distance along it.
        return std::clamp((p - m_p0).dotProduct(firstDeriv(0.0)), 0.0, endParam());
    case Kind::kArc:
    case Kind::kCircle: {
        const Element2d& e = m_path.elements[0];
        // The element's parameter times its sweep is the angle travelled from m_a0.
        return m_a0 + e.closestParam(q) * e.sweep;
    }
    case Kind::kPolyline: {
        const ElementIndex* idx = indexWhenReused();
        // indexWhenReused gives no index to a short path or to a first query, and those fall back
        // to the plain scan.
        if (idx == nullptr)
            return m_path.closestParam(q);
        // The nearest box gives an upper bound; only boxes within it can hold a nearer element.
        std::vector<std::uint32_t> cands;
        idx->nearest(q, 1, cands);
        if (cands.empty())
            return m_path.closestParam(q);
        double bound = m_path.elements[cands[0]].distanceTo(q);
        Box2d box;
        box.add(q);
        cands.clear();
        // Only elements whose boxes come within that bound of q can be nearer. The rest are never
        // evaluated.
        idx->query(box.grown(bound), cands);
        std::sort(cands.begin(), cands.end());  // ties go to the lowest parameter, as in the plain scan
        double best = 1e300, bestU = 0.0;
        for (std::uint32_t i : cands) {
            double t = m_path.elements[i].closestParam(q);
            double d = m_path.elements[i].pointAt(t).distanceTo(q);
            if (d < best) {
                best = d;
                bestU = i + t;
            }
        }
        return bestU;
    }
    default:
        break;
    }
    // Ellipse and spline (in 3D): the nearest sample, then Newton on (C(u) − p)·C'(u) = 0.
    std::vector<double> params = flattenParams(1e-3 * std::max(1e-6, std::max(m_major.length(), 1.0)));
    double best = startParam(), bestDist = 1e300;
    for (double u : params) {
        double d = pointAt(u).distanceTo(p);
        if (d < bestDist) {
            bestDist = d;
            best = u;
        }
    }
    double u = best;
    // Newton on f(u) = (C(u) − p)·C'(u), whose derivative is |C'|² + (C − p)·C''. A non-positive
    // derivative means the step would not head to a minimum, so the loop stops there. Steps are
    // clamped into the range.
    for (int it = 0; it < 30; ++it) {
        AcGeVector3d r = pointAt(u) - p;
        AcGeVector3d d1 = firstDeriv(u), d2 = secondDeriv(u);
        double f = r.dotProduct(d1), df = d1.dotProduct(d1) + r.dotProduct(d2);
        if (df <= 0.0)
            break;
        double next = std::clamp(u - f / df, startParam(), endParam());
        if (std::fabs(next - u) <= 1e-15 * std::max(1.0, std::fabs(u)))
            break;
        u = next;
    }
    // The refined parameter is kept only when it is no farther than the best sample, so a
    // diverging run cannot make the answer worse.
    return pointAt(u).distanceTo(p) <= bestDist ? u : best;
}

AcGePoint3d PlanarCurve::closestPoint(const AcGePoint3d& p, bool extend) const
{
    // With extend, a line counts as infinite and an arc as its whole circle; the centre itself
    // maps to the start point. Other kinds ignore extend.
    if (extend && m_kind == Kind::kLine) {
        AcGeVector3d dir = firstDeriv(0.0);
        if (dir.isZeroLength())
            return m_p0;
        return m_p0 + dir * (p - m_p0).dotProduct(dir);
    }
    if (extend && m_kind == Kind::kArc) {
        AcGePoint2d q = m_frame.toPlane(p);
        if (q.distanceTo(m_center) == 0.0)
            return startPoint();
        return m_frame.toWorld(m_center + (q - m_center).normal() * m_radius);
    }
    return pointAt(closestParam(p));
}

bool PlanarCurve::paramAtPoint(const AcGePoint3d& p, double& u, double tol) const
{
    // Returns true only when the nearest curve point is within tol of p. Otherwise u is untouched.
    double c = closestParam(p);
    if (pointAt(c).distanceTo(p) > tol)
        return false;
    u = c;
    return true;
}

namespace {

// The box from lo to hi grown to take p.
void widen_box(const AcGePoint3d& p, AcGePoint3d& lo, AcGePoint3d& hi)
{
    for (unsigned k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
    }
}

// Extremes along each world axis of an arc (angles where the axis component has zero derivative).
void add_arc_extents(const PlaneFrame& f, const Element2d& e, AcGePoint3d& lo, AcGePoint3d& hi)
{
    auto add = [&](const AcGePoint3d& p) { widen_box(p, lo, hi); };
    add(f.toWorld(e.start));
    add(f.toWorld(e.end));
    if (e.kind != Element2d::kArc)
        return;
    // Along world axis k, a circle point is c_k + r(cos a·x_k + sin a·y_k). It is extreme at a =
    // atan2(y_k, x_k) and at that plus π. An axis along the normal has no extreme. Each extreme
    // counts only within the sweep.
    for (unsigned k = 0; k < 3; ++k) {
        double base = std::atan2(f.yAxis[k], f.xAxis[k]);
        if (f.xAxis[k] == 0.0 && f.yAxis[k] == 0.0)
            continue;
        for (double a : {base, base + pi}) {
            double delta = norm_angle(e.sweep > 0.0 ? a - e.startAngle : e.startAngle - a);
            if (delta <= std::fabs(e.sweep))
                add(f.toWorld(AcGePoint2d(e.center.x + e.radius * std::cos(a), e.center.y + e.radius * std::sin(a))));
        }
    }
}

}  // namespace

void PlanarCurve::extents(AcGePoint3d& lo, AcGePoint3d& hi) const
{
    // lo starts at +1e300 and hi at −1e300, so a curve with no elements returns that inverted box.
    // Exact kinds are boxed element by element. Ellipse and spline boxes are sampled once and
    // cached.
    lo.set(1e300, 1e300, 1e300);
    hi.set(-1e300, -1e300, -1e300);
    auto add = [&](const AcGePoint3d& p) { widen_box(p, lo, hi); };
    switch (m_kind) {
    case Kind::kLine:
        add(m_p0);
        add(m_p1);
        return;
    case Kind::kArc:
    case Kind::kCircle:
    case Kind::kPolyline:
        for (const auto& e : m_path.elements)
            add_arc_extents(m_frame, e, lo, hi);
        return;
    case Kind::kEllipse:
    case Kind::kSpline:
        break;
    }
    // An ellipse's or spline's extents are sampled (a spline's finely): once per curve.
    Sampled& kept = sampled();
    if (kept.hasExtents) {
        lo = kept.lo;
        hi = kept.hi;
        return;
    }
    sampledExtents(lo, hi);
    kept.lo = lo;
    kept.hi = hi;
    kept.hasExtents = true;
}

void PlanarCurve::sampledExtents(AcGePoint3d& lo, AcGePoint3d& hi) const
{
    lo.set(1e300, 1e300, 1e300);
    hi.set(-1e300, -1e300, -1e300);
    auto add = [&](const AcGePoint3d& p) { widen_box(p, lo, hi); };
    switch (m_kind) {
    case Kind::kLine:
    case Kind::kArc:
    case Kind::kCircle:
    case Kind::kPolyline:
        return;
    case Kind::kEllipse: {
        // Along world axis k, the point is c_k + major_k·cos u + minor_k·sin u. It is extreme at u
        // = atan2(minor_k, major_k) and at that plus π, and each extreme counts when it falls
        // within the range from m_a0.
        add(startPoint());
        add(endPoint());
        AcGeVector3d major = majorAxis(), minor = m_frame.toWorld(m_major.perpVector() * m_ratio);
        for (unsigned k = 0; k < 3; ++k) {
            double base = std::atan2(minor[k], major[k]);
            for (double a : {base, base + pi}) {
                double delta = norm_angle(a - m_a0);
                if (delta <= m_a1 - m_a0)
                    add(pointAt(m_a0 + delta));
            }
        }
        return;
    }
    case Kind::kSpline: {
        // Extremes inside spans: where a coordinate's derivative changes sign, found by bisection.
        // The control points' box holds the curve: a millionth of its size resolves the spans, where the
        // distance between the ends would make a closed spline's samples a millionth of a unit apart.
        AcGePoint3d clo(1e300, 1e300, 1e300), chi(-1e300, -1e300, -1e300);
        for (const AcGePoint3d& q : m_spline->points)
            widen_box(q, clo, chi);
        std::vector<double> params = flattenParams(1e-6 * std::max(1.0, clo.distanceTo(chi)));
        // The samples are many: each is evaluated once, point and derivative together, and only the
        // spans where a coordinate's derivative changes sign are kept for the bisection.
        struct Bracket {
            size_t i;
            unsigned k;
            double fa;
        };
        std::vector<Bracket> brackets;
        AcGeVector3d before;
        for (size_t i = 0; i < params.size(); ++i) {
            AcGePoint3d p;
            AcGeVector3d d;
            m_spline->evaluate(params[i], p, &d);
            add(p);
            if (i > 0)
                for (unsigned k = 0; k < 3; ++k)
                    if (before[k] * d[k] < 0.0)
                        brackets.push_back({i - 1, k, before[k]});
            before = d;
        }
        // Each bracket holds one sign change of coordinate k's derivative. Sixty halvings shrink
        // it by 2⁻⁶⁰, and its midpoint stands for the extreme.
        for (const Bracket& br : brackets) {
            double a = params[br.i], b = params[br.i + 1];
            double fa = br.fa;
            for (int it = 0; it < 60; ++it) {
                double m = 0.5 * (a + b);
                double fm = firstDeriv(m)[br.k];
                if ((fm < 0.0) == (fa < 0.0)) {
                    a = m;
                    fa = fm;
                } else {
                    b = m;
                }
            }
            add(pointAt(0.5 * (a + b)));
        }
        return;
    }
    }
}

double PlanarCurve::area() const
{
    // The result is unsigned.
    switch (m_kind) {
    case Kind::kLine:
        return 0.0;
    case Kind::kCircle:
        return pi * m_radius * m_radius;
    case Kind::kArc:
    case Kind::kPolyline: {
        // An open curve counts as closed by the chord from its end back to its start.
        double sum = m_path.signedArea();
        if (!m_path.closed && !m_path.isEmpty())
            sum += Element2d::makeLine(m_path.endPoint(), m_path.startPoint()).areaTerm();
        return std::fabs(sum);
    }
    default: {
        // Ellipses and splines are flattened at 1e-9 of the distance from the start to the
        // mid-parameter point (at least one unit) and closed by a chord. A full ellipse instead
        // returns π·a·b, with a the major length and b = a·|ratio|.
        Path2d flat = toPath(1e-9 * std::max(1.0, startPoint().distanceTo(pointAt(0.5 * (m_a0 + m_a1)))));
        double sum = flat.signedArea();
        if (!flat.isEmpty())
            sum += Element2d::makeLine(flat.endPoint(), flat.startPoint()).areaTerm();
        if (m_kind == Kind::kEllipse && isClosed())
            return pi * m_major.length() * m_major.length() * std::fabs(m_ratio);
        return std::fabs(sum);
    }
    }
}

// ---- PlanarCurve: flattening ----

std::vector<double> PlanarCurve::flattenParams(double chordTol) const
{
    // Only ellipses and splines are sampled; other kinds get no parameters.
    if (m_kind != Kind::kEllipse && m_kind != Kind::kSpline)
        return {};
    return sample_params(*this, startParam(), endParam(), chordTol);
}

Path2d PlanarCurve::toPath(double chordTol) const
{
    // Exact kinds return their stored path whatever the tolerance. Ellipses and splines become
    // chords. A tolerance bitwise equal to flatteningTolerance() reuses the cached parameters. A
    // closed curve's last chord ends exactly at its first start.
    if (m_kind != Kind::kEllipse && m_kind != Kind::kSpline)
        return m_path;
    Path2d out;
    // A region's loop is flattened as intersections flatten the curve: sampled once.
    const Flattening* kept = chordTol == flatteningTolerance() ? flattening() : nullptr;
    std::vector<double> params = kept ? kept->params : flattenParams(chordTol);
    for (size_t i = 0; i + 1 < params.size(); ++i)
        out.elements.push_back(Element2d::makeLine(pointAt2d(params[i]), pointAt2d(params[i + 1])));
    if (isClosed() && !out.isEmpty()) {
        out.closed = true;
        out.elements.back().end = out.elements.front().start;
    }
    return out;
}

Path2d PlanarCurve::carrierPath(bool extend) const
{
    (void)extend;
    return m_path;
}

double PlanarCurve::pathParamToParam(double u) const
{
    // Converts a stored path's parameter to a curve parameter. A line's element runs 0..1 over its
    // length and an arc's over its angles: an arc from 1 to 3 at 0.5 is angle 2. Other kinds share
    // parameters.
    switch (m_kind) {
    case Kind::kLine:
        return u * endParam();
    case Kind::kArc:
    case Kind::kCircle:
        return m_a0 + u * (m_a1 - m_a0);
    default:
        return u;
    }
}

double PlanarCurve::paramToPathParam(double u) const
{
    // This is the inverse, and a zero-length line maps to 0.
    switch (m_kind) {
    case Kind::kLine: {
        double len = endParam();
        return len == 0.0 ? 0.0 : u / len;
    }
    case Kind::kArc:
    case Kind::kCircle:
        return (u - m_a0) / (m_a1 - m_a0);
    default:
        return u;
    }
}

bool PlanarCurve::pathIn(const PlaneFrame& frame, double chordTol, double tol, Path2d& out) const
{
    // Returns false when the curve is not within tol of the target plane. A line checks both ends,
    // a spline checks each sample's height, and other kinds need coplanar frames. The result is
    // closed when either the path or the curve is.
    if (m_kind == Kind::kLine) {
        if (std::fabs(frame.heightOf(m_p0)) > tol || std::fabs(frame.heightOf(m_p1)) > tol)
            return false;
        out = Path2d({Element2d::makeLine(frame.toPlane(m_p0), frame.toPlane(m_p1))});
        return true;
    }
    if (m_kind == Kind::kSpline) {
        // A spline's own frame is only a plane it lies in: check its points against the target.
        for (double u : flattenParams(chordTol))
            if (std::fabs(frame.heightOf(pointAt(u))) > tol)
                return false;
    } else if (!frame.isCoplanarWith(m_frame, tol)) {
        return false;
    }
    Path2d own = toPath(chordTol);
    out = map_path(own, m_frame, frame);
    out.closed = own.closed || isClosed();
    return true;
}

PlanarCurve PlanarCurve::fromElement(const Element2d& e, const PlaneFrame& frame)
{
    // arc() always turns counter-clockwise, so an element turning the other way in its frame
    // passes its angles swapped. Example: a clockwise quarter turn from angle π/2 to 0 becomes
    // arc(0, π/2). The angles are read in a frame through the centre with the same normal.
    if (e.kind == Element2d::kLine)
        return line(frame.toWorld(e.start), frame.toWorld(e.end), frame.normal);
    AcGePoint3d c = frame.toWorld(e.center);
    PlaneFrame ocs = PlaneFrame::through(c, frame.normal);
    AcGePoint2d s = ocs.toPlane(frame.toWorld(e.start)), t = ocs.toPlane(frame.toWorld(e.end));
    double a0 = std::atan2(s.y, s.x), a1 = std::atan2(t.y, t.x);
    // In the frame's own sense; a mirrored frame (normal against its axes) turns the sense round.
    bool ccw = (e.sweep > 0.0) == (frame.xAxis.crossProduct(frame.yAxis).dotProduct(frame.normal) > 0.0);
    if (e.isFullCircle())
        return circle(c, frame.normal, e.radius);
    return ccw ? arc(c, frame.normal, e.radius, a0, a1) : arc(c, frame.normal, e.radius, a1, a0);
}

// ---- PlanarCurve: split and offset ----

std::vector<PlanarCurve> PlanarCurve::splitAt(std::vector<double> params, double tol) const
{
    // On an open curve, cuts within a relative 1e-12 of the ends are dropped; the rest are sorted
    // and near-duplicates merged. A circle or full ellipse wraps its cuts into one turn from m_a0
    // and needs at least two. k cuts give k pieces: cuts 1 and 4 on a circle give arc(1, 4) and
    // arc(4, 1 + 2π). A polyline defers to Path2d::split. A spline is split again from its tail,
    // and a failed split leaves that part in the next piece.
    std::vector<PlanarCurve> out;
    double u0 = startParam(), u1 = endParam();
    double ptol = 1e-12 * std::max(1.0, std::fabs(u1 - u0));
    std::vector<double> cuts;
    bool periodic = m_kind == Kind::kCircle || (m_kind == Kind::kEllipse && isClosed());
    for (double u : params) {
        if (periodic)
            u = m_a0 + norm_angle(u - m_a0);
        if (!periodic && (u <= u0 + ptol || u >= u1 - ptol))
            continue;
        cuts.push_back(u);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [&](double a, double b) { return b - a <= ptol; }), cuts.end());
    if (periodic) {
        if (cuts.size() < 2) {
            out.push_back(*this);
            return out;
        }
        for (size_t i = 0; i < cuts.size(); ++i) {
            double a = cuts[i], b = i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + two_pi;
            if (m_kind == Kind::kCircle)
                out.push_back(arc(center(), m_frame.normal, m_radius, a, b));
            else
                out.push_back(ellipse(center(), m_frame.normal, majorAxis(), m_ratio, a, b));
        }
        return out;
    }
    if (cuts.empty()) {
        out.push_back(*this);
        return out;
    }
    cuts.insert(cuts.begin(), u0);
    cuts.push_back(u1);
    switch (m_kind) {
    case Kind::kLine:
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            out.push_back(line(pointAt(cuts[i]), pointAt(cuts[i + 1]), m_frame.normal));
        break;
    case Kind::kArc:
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            out.push_back(arc(center(), m_frame.normal, m_radius, cuts[i], cuts[i + 1]));
        break;
    case Kind::kEllipse:
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            out.push_back(ellipse(center(), m_frame.normal, majorAxis(), m_ratio, cuts[i], cuts[i + 1]));
        break;
    case Kind::kPolyline: {
        std::vector<double> inner(cuts.begin() + 1, cuts.end() - 1);
        for (auto& piece : m_path.split(inner, tol))
            out.push_back(polyline(piece, m_frame));
        break;
    }
    case Kind::kSpline: {
        Nurbs3d rest = *m_spline;
        for (size_t i = 1; i + 1 < cuts.size(); ++i) {
            Nurbs3d before, after;
            if (!rest.split(cuts[i], before, after))
                continue;
            out.push_back(spline(before));
            rest = after;
        }
        out.push_back(spline(rest));
        break;
    }
    default:
        break;
    }
    return out;
}

std::vector<PlanarCurve> PlanarCurve::offset(double d, double tol) const
{
    // Sign conventions differ by kind. A line moves left about the frame normal. An arc or circle
    // grows with positive d and gives nothing once its radius is at or below tol. A polyline goes
    // through offsetPath with extended corners and may give several paths. An ellipse or spline
    // moves right of travel.
    std::vector<PlanarCurve> out;
    switch (m_kind) {
    case Kind::kLine: {
        AcGeVector3d dir = m_p1 - m_p0;
        if (dir.isZeroLength())
            return out;
        AcGeVector3d left = m_frame.normal.crossProduct(dir).normal();
        out.push_back(line(m_p0 + left * d, m_p1 + left * d, m_frame.normal));
        return out;
    }
    case Kind::kArc:
    case Kind::kCircle: {
        double r = m_radius + d;
        if (r <= tol)
            return out;
        PlanarCurve c = *this;
        c.m_radius = r;
        c.m_path.elements[0] = Element2d::makeArc(m_center, r, m_path.elements[0].startAngle,
                                                  m_path.elements[0].sweep);
        out.push_back(c);
        return out;
    }
    case Kind::kPolyline:
        for (auto& p : offsetPath(m_path, d, CornerJoin::kExtend, tol))
            out.push_back(polyline(p, m_frame));
        return out;
    default: {
        // Ellipse and spline: a cubic spline through offset points of the curve, as the host does.
        std::vector<double> params = sample_params(*this, startParam(), endParam(), 1e-4 * std::max(1.0, std::fabs(d)));
        if (params.size() > 4000) {
            // Enough fit points for any drawing: thin them, keeping both ends.
            std::vector<double> thin;
            // Example: 5000 samples give a stride of 2. That keeps 2500 samples, and the last is
            // appended because the stride skips it.
            size_t step = params.size() / 2000;
            for (size_t i = 0; i < params.size(); i += step)
                thin.push_back(params[i]);
            if (thin.back() != params.back())
                thin.push_back(params.back());
            params.swap(thin);
        }
        std::vector<AcGePoint3d> pts;
        for (double u : params) {
            AcGeVector2d t = deriv2d(u);
            // Where the curve stops, the tangent has zero length and there is no normal, so that
            // sample is skipped.
            if (t.isZeroLength())
                continue;
            AcGeVector2d right(t.y, -t.x);
            pts.push_back(m_frame.toWorld(pointAt2d(u) + right.normal() * d));
        }
        Nurbs3d fit = Nurbs3d::interpolate(pts, 3);
        // An invalid fit gives no curve.
        if (fit.isValid())
            out.push_back(spline(fit));
        return out;
    }
    }
}

std::vector<PlanarCurve> PlanarCurve::offsetGivenPlaneNormal(double d, const AcGeVector3d& planeNormal,
                                                             double tol) const
{
    // A line must be perpendicular to the given normal (|cos| ≤ 1e-12) and moves left about it.
    // Other kinds need the normal parallel to their own. When it points the other way, d is
    // negated before offset.
    AcGeVector3d n = planeNormal.normal();
    if (m_kind == Kind::kLine) {
        AcGeVector3d dir = m_p1 - m_p0;
        if (dir.isZeroLength() || std::fabs(dir.normal().dotProduct(n)) > 1e-12)
            return {};
        AcGeVector3d left = n.crossProduct(dir).normal();
        return {line(m_p0 + left * d, m_p1 + left * d, n)};
    }
    if (!n.isParallelTo(m_frame.normal))
        return {};
    return offset(n.dotProduct(m_frame.normal) > 0.0 ? d : -d, tol);
}

// ---- PlanarCurve: intersections ----

const ElementIndex* PlanarCurve::index() const
{
    // The index is built on first call and shared by later copies. Paths of 32 or fewer elements
    // get none.
    if (m_path.count() <= 32)
        return nullptr;
    if (!m_index) {
        auto idx = std::make_shared<ElementIndex>();
        idx->build(m_path);
        m_index = idx;
    }
    return m_index.get();
}

const ElementIndex* PlanarCurve::indexWhenReused() const
{
    // Calls are counted in m_queries, and the index is built only once that count reaches 2, so a
    // curve queried once never builds it.
    if (m_index || m_path.count() <= 32)
        return m_index.get();
    return ++m_queries >= 2 ? index() : nullptr;
}

namespace {

bool is_exact(PlanarCurve::Kind k)
{
    // These kinds hold exact lines and arcs in m_path. Ellipses and splines must be flattened.
    return k == PlanarCurve::Kind::kLine || k == PlanarCurve::Kind::kArc || k == PlanarCurve::Kind::kCircle ||
           k == PlanarCurve::Kind::kPolyline;
}

bool same_frame(const PlaneFrame& a, const PlaneFrame& b)
{
    // Compares bitwise. When it holds, plane coordinates are shared with no round trip through the
    // world, which would add rounding.
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.origin.z == b.origin.z &&
           a.xAxis.x == b.xAxis.x && a.xAxis.y == b.xAxis.y && a.xAxis.z == b.xAxis.z && a.yAxis.x == b.yAxis.x &&
           a.yAxis.y == b.yAxis.y && a.yAxis.z == b.yAxis.z;
}

void add_unique(std::vector<AcGePoint3d>& out, const AcGePoint3d& p, double tol)
{
    // p is added unless a point within tol is already there, so the first of close points stays.
    for (const auto& q : out)
        if (q.distanceTo(p) <= tol)
            return;
    out.push_back(p);
}

// Intersections of two lines in space: one point where they meet within tol.
void line_line_3d(const PlanarCurve& a, const PlanarCurve& b, bool ea, bool eb, double tol,
                  std::vector<AcGePoint3d>& out)
{
    AcGePoint3d p = a.lineStart(), q = b.lineStart();
    AcGeVector3d r = a.lineEnd() - p, s = b.lineEnd() - q;
    AcGeVector3d n = r.crossProduct(s);
    double nn = n.lengthSqrd();
    if (nn == 0.0)
        return;
    AcGeVector3d qp = q - p;
    // t and u are the parameters (0 at start, 1 at end) of the two lines' mutually nearest points.
    // Parallel lines give nothing.
    double t = qp.crossProduct(s).dotProduct(n) / nn;
    double u = qp.crossProduct(r).dotProduct(n) / nn;
    AcGePoint3d pa = p + r * t, pb = q + s * u;
    if (pa.distanceTo(pb) > tol)
        return;
    // Slack equal to tol in length: a 10-unit line with tol 1e-3 may be met up to 1e-4 past an end
    // when not extended. The reported point lies on a.
    double sa = tol / r.length(), sb = tol / s.length();
    if (!ea && (t < -sa || t > 1 + sa))
        return;
    if (!eb && (u < -sb || u > 1 + sb))
        return;
    out.push_back(pa);
}

}  // namespace

double PlanarCurve::coordinateMagnitude() const
{
    using tolerance::magnitudeOf;
    // The intersection tolerance is scaled to this size.
    return std::max({magnitudeOf(m_frame.origin), magnitudeOf(startPoint()), magnitudeOf(endPoint())});
}

std::vector<AcGePoint3d> PlanarCurve::intersect(const PlanarCurve& other, IntersectMode mode, double tol) const
{
    std::vector<AcGePoint3d> out;
    // Merges duplicates within tol. Non-coplanar curves meet only on their planes' common line, or
    // at a line's pierce point. Coplanar exact curves meet through intersectPaths. Ellipses and
    // splines meet as chords and are then refined.
    tol = tolerance::forMagnitude(tol, std::max(coordinateMagnitude(), other.coordinateMagnitude()));
    bool extThis = mode == IntersectMode::kExtendThis || mode == IntersectMode::kExtendBoth;
    bool extOther = mode == IntersectMode::kExtendArgument || mode == IntersectMode::kExtendBoth;

    // The common plane: this curve's, or the other's when this is a line that lies in it.
    PlaneFrame plane = m_frame;
    bool ownPlane = true;
    bool thisLine = m_kind == Kind::kLine, otherLine = other.m_kind == Kind::kLine;
    auto in_plane = [&](const PlanarCurve& c, const PlaneFrame& f) {
        if (c.m_kind == Kind::kLine)
            return std::fabs(f.heightOf(c.m_p0)) <= tol && std::fabs(f.heightOf(c.m_p1)) <= tol;
        return f.isCoplanarWith(c.m_frame, tol);
    };
    bool coplanar = in_plane(other, plane);
    if (!coplanar && thisLine && in_plane(*this, other.m_frame)) {
        plane = other.m_frame;
        ownPlane = false;
        coplanar = true;
    }
    if (!coplanar && thisLine && otherLine) {
        line_line_3d(*this, other, extThis, extOther, tol, out);
        return out;
    }
    if (!coplanar) {
        // Curves in different planes meet only on the line where the planes cross: intersect each
        // with that line in its own plane and keep the points both share.
        AcGeVector3d dir = m_frame.normal.crossProduct(other.m_frame.normal);
        if (thisLine || otherLine) {
            const PlanarCurve& ln = thisLine ? *this : other;
            const PlanarCurve& cv = thisLine ? other : *this;
            AcGeVector3d ld = ln.m_p1 - ln.m_p0;
            double along = ld.dotProduct(cv.m_frame.normal);
            if (std::fabs(along) <= 1e-300)
                return out;
            // t is the line's parameter where it crosses the curve's plane.
            double t = -cv.m_frame.heightOf(ln.m_p0) / along;
            AcGePoint3d pierce = ln.m_p0 + ld * t;
            bool lnExt = thisLine ? extThis : extOther, cvExt = thisLine ? extOther : extThis;
            double slack = tol / ld.length();
            if (!lnExt && (t < -slack || t > 1 + slack))
                return out;
            // The pierce point counts when the curve, extended if asked, passes within tol of it.
            if (cv.closestPoint(pierce, cvExt).distanceTo(pierce) <= tol)
                out.push_back(pierce);
            return out;
        }
        if (dir.isZeroLength())
            return out;  // parallel planes
        AcGePlane pa(m_frame.origin, m_frame.normal), pb(other.m_frame.origin, other.m_frame.normal);
        AcGePoint3d lp;
        AcGeVector3d ld;
        if (!pa.intersectWith(pb, lp, ld))
            return out;
        // The carrier lies in this curve's plane on the common line and is always extended, so
        // only this curve's own setting limits the first hits. The other curve then filters them.
        PlanarCurve carrier = line(lp - ld * 1e6, lp + ld * 1e6, m_frame.normal);
        std::vector<AcGePoint3d> first = intersect(carrier, mode == IntersectMode::kExtendThis || mode == IntersectMode::kExtendBoth
                                                                ? IntersectMode::kExtendBoth
                                                                : IntersectMode::kExtendArgument,
                                                   tol);
        for (const auto& p : first)
            if (other.closestPoint(p, extOther).distanceTo(p) <= tol)
                add_unique(out, p, tol);
        return out;
    }

    if (is_exact(m_kind) && is_exact(other.m_kind)) {
        // The shorter path comes into the longer one's frame (a line into a boundary's) and meets it
        // there, through the longer one's index once it is kept.
        bool thisHosts = m_path.count() >= other.m_path.count();
        // The host's frame must hold the guest (a line's own frame need not be the common plane).
        if (thisHosts && !ownPlane)
            thisHosts = false;
        else if (!thisHosts && !in_plane(*this, other.m_frame))
            thisHosts = true;
        const PlanarCurve& host = thisHosts ? *this : other;
        const PlanarCurve& guest = thisHosts ? other : *this;
        // Bitwise-equal frames skip mapping, so a guest in the host's frame keeps its exact
        // coordinates.
        Path2d moved = same_frame(guest.m_frame, host.m_frame) ? guest.m_path
                                                               : map_path(guest.m_path, guest.m_frame, host.m_frame);
        bool extGuest = thisHosts ? extOther : extThis, extHost = thisHosts ? extThis : extOther;
        std::vector<Hit2d> hits = intersectPaths(moved, host.m_path, extGuest, extHost, tol, host.indexWhenReused());
        // ta belongs to the guest and tb to the host. When this curve hosts, they are swapped and
        // sorted by this curve's parameter.
        if (thisHosts) {
            for (auto& h : hits)
                std::swap(h.ta, h.tb);
            std::sort(hits.begin(), hits.end(), [](const Hit2d& x, const Hit2d& y) { return x.ta < y.ta; });
        }
        for (const auto& h : hits)
            add_unique(out, host.m_frame.toWorld(h.point), tol);
        return out;
    }

    // Ellipses and splines: meet the flattened curves, then refine every candidate on the exact curves.
    // A curve that is flattened lends the work its plane when this one is a line or other exact
    // curve lying in it, so that its kept chords (and their index) are met as they are.
    const bool thisSampled = !is_exact(m_kind), otherSampled = !is_exact(other.m_kind);
    if (!thisSampled && otherSampled && !same_frame(plane, other.m_frame) && in_plane(*this, other.m_frame)) {
        plane = other.m_frame;
    }
    // Candidates are looked for within four times the flattened curve's chord tolerance (this
    // curve's, where both are flattened), as the regions made of it are flattened.
    const double chord = thisSampled ? flatteningTolerance() : other.flatteningTolerance();
    // A curve's path in the plane: its own (exact kinds), its kept flattening, or, for an elliptical
    // arc extended to its whole ellipse, a flattening of that ellipse made for this call.
    struct Flat {
        const Path2d* kept = nullptr;
        const ElementIndex* index = nullptr;  // over the kept path, when it is in the plane as kept
        const std::vector<double>* params = nullptr;  // curve parameter of each vertex (sampled kinds)
        Path2d own;
        std::vector<double> ownParams;
        bool sampled = false;
        const Path2d& path() const { return kept ? *kept : own; }
        double param(size_t i) const { return (params ? *params : ownParams)[i]; }
        double firstParam() const { return params ? params->front() : ownParams.front(); }
        double lastParam() const { return params ? params->back() : ownParams.back(); }
    };
    // An exact curve is mapped into the work plane. An extended ellipse gets a full-turn
    // flattening from its start, made for this call. Other sampled curves borrow their cached
    // chords and index when their frame is the work plane bitwise, and are mapped otherwise.
    auto flatten = [&](const PlanarCurve& c, bool extend, Flat& f) {
        if (is_exact(c.m_kind)) {
            f.own = map_path(c.m_path, c.m_frame, plane);
            return;
        }
        f.sampled = true;
        if (extend && c.m_kind == Kind::kEllipse) {
            double u0 = c.startParam();
            f.ownParams = sample_params(c, u0, u0 + two_pi, c.flatteningTolerance());  // the whole ellipse
            for (size_t i = 0; i + 1 < f.ownParams.size(); ++i)
                f.own.elements.push_back(Element2d::makeLine(plane.toPlane(c.pointAt(f.ownParams[i])),
                                                             plane.toPlane(c.pointAt(f.ownParams[i + 1]))));
            return;
        }
        const Flattening* kept = c.flattening();
        f.params = &kept->params;
        if (same_frame(c.m_frame, plane)) {
            f.kept = &kept->path;
            f.index = &kept->index;
        } else {
            f.own = map_path(kept->path, c.m_frame, plane);
        }
    };
    // Only exact kinds extend as paths. An ellipse's extension is its full-turn flattening, and a
    // spline does not extend.
    bool extA = extThis && m_kind != Kind::kSpline && m_kind != Kind::kEllipse;
    bool extB = extOther && other.m_kind != Kind::kSpline && other.m_kind != Kind::kEllipse;
    Flat fa, fb;
    flatten(*this, extThis, fa);
    flatten(other, extOther, fb);
    // Exact curves are evaluated by path parameter, with the element taken as floor(u) clamped to
    // the path. Parameters beyond [0, count] therefore run on past the first or last element,
    // which is how extended ends continue. Sampled curves are evaluated exactly and projected.
    auto eval = [&](const PlanarCurve& c, const Flat& f) {
        return [&c, &f, &plane](double u, AcGePoint2d& p, AcGeVector2d& d, AcGeVector2d& dd) {
            if (!f.sampled) {
                // Path parameter of an exact curve; extended end elements continue past the ends.
                const Path2d& path = f.path();
                int n = path.count();
                int i = std::clamp(static_cast<int>(std::floor(u)), 0, n - 1);
                double t = u - i;
                p = path.elements[static_cast<size_t>(i)].pointAt(t);
                d = path.elements[static_cast<size_t>(i)].derivAt(t);
                dd = path.elements[static_cast<size_t>(i)].secondDerivAt(t);
                return;
            }
            if (c.m_kind == Kind::kSpline) {
                // One evaluation gives what three would (the same numbers).
                AcGePoint3d wp;
                AcGeVector3d d1, d2;
                c.m_spline->evaluate(u, wp, &d1, &d2);
                p = plane.toPlane(wp);
                d = plane.toPlane(d1);
                dd = plane.toPlane(d2);
                return;
            }
            p = plane.toPlane(c.pointAt(u));
            d = plane.toPlane(c.firstDeriv(u));
            dd = plane.toPlane(c.secondDeriv(u));
        };
    };
    // Interpolates linearly between vertex parameters: 2.5 lies halfway between those of vertices
    // 2 and 3.
    auto to_curve_param = [](const Flat& f, double u) {
        if (!f.sampled)
            return u;
        int n = f.path().count();
        int i = std::clamp(static_cast<int>(std::floor(u)), 0, n - 1);
        double t = u - i;
        return f.param(static_cast<size_t>(i)) +
               t * (f.param(static_cast<size_t>(i + 1)) - f.param(static_cast<size_t>(i)));
    };
    // A sampled curve uses its first and last vertex parameters. An exact curve uses [0, count],
    // widened to ±1e9 when extended.
    auto range = [](const Flat& f, bool ext, double& lo, double& hi) {
        if (f.sampled) {
            lo = f.firstParam();
            hi = f.lastParam();
        } else {
            lo = ext ? -1e9 : 0.0;
            hi = ext ? 1e9 : f.path().count();
        }
    };
    double sLo, sHi, tLo, tHi;
    range(fa, extA, sLo, sHi);
    range(fb, extB, tLo, tHi);
    auto ea = eval(*this, fa);
    auto eb = eval(other, fb);
    // The other curve's kept chords are looked up through their index; this curve's chords are
    // walked in order, each against the other's boxes, so that the hits come in this curve's order
    // (through this curve's index, when its kept chords meet a short path).
    for (const auto& h : intersectPaths(fa.path(), fb.path(), extA, extB, chord * 4.0, fb.index, fa.index)) {
        double s = to_curve_param(fa, h.ta), t = to_curve_param(fb, h.tb);
        refine_meeting(ea, eb, s, t, sLo, sHi, tLo, tHi);
        AcGePoint2d pa, pb;
        AcGeVector2d da, db, dda, ddb;
        ea(s, pa, da, dda);
        eb(t, pb, db, ddb);
        // Sampled curves are checked at their world points, so a space spline's height counts
        // against tol.
        AcGePoint3d wa = fa.sampled ? pointAt(s) : plane.toWorld(pa);
        AcGePoint3d wb = fb.sampled ? other.pointAt(t) : plane.toWorld(pb);
        if (wa.distanceTo(wb) <= tol)
            add_unique(out, wa, tol);
    }
    return out;
}

}  // namespace vorn::ge
