// Elements and paths: closed-form evaluation, exact extents, closest points, splitting and offsets.
#include <arx/ge/path2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::ge {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;

// Reduces an angle into [0, 2π). std::fmod keeps the sign of its argument, so a negative remainder
// is lifted by one turn: −π/2 becomes 3π/2. A tiny negative remainder can round up to exactly
// two_pi, which projectParam folds back to zero.
double wrap(double a)
{
    a = std::fmod(a, two_pi);
    if (a < 0.0)
        a += two_pi;
    return a;
}

AcGePoint2d on_circle(const AcGePoint2d& c, double r, double a)
{
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

}  // namespace

// ---- Element2d ----

Element2d Element2d::makeLine(const AcGePoint2d& a, const AcGePoint2d& b)
{
    Element2d e;
    e.kind = kLine;
    e.start = a;
    e.end = b;
    return e;
}

// A positive sweep runs toward increasing angle. The sweep is clamped to one turn either way, and
// the start angle is reduced so that later angle differences can go through wrap. A full turn
// copies its end from its start, so the circle closes on the very same point instead of one that
// cos and sin rounding would move.
Element2d Element2d::makeArc(const AcGePoint2d& center, double radius, double startAngle, double sweep)
{
    Element2d e;
    e.kind = kArc;
    e.center = center;
    e.radius = radius;
    e.startAngle = wrap(startAngle);
    e.sweep = std::clamp(sweep, -two_pi, two_pi);
    e.start = on_circle(center, radius, e.startAngle);
    e.end = std::fabs(e.sweep) >= two_pi ? e.start : on_circle(center, radius, e.startAngle + e.sweep);
    return e;
}

// The bulge is tan(sweep/4), so sweep = 4·atan(bulge). Example: a chord of 2 with bulge 0.5 gives
// sweep ≈ 1.855, h = 0.5·2·0.75/1 = 0.75 and radius hypot(1, 0.75) = 1.25. Bulge 1 gives h = 0, a
// semicircle about the chord's midpoint. The given points become start and end unchanged, so
// neighbouring elements share vertices exactly. A zero or non-finite bulge, or a zero-length
// chord, gives a line.
Element2d Element2d::makeBulge(const AcGePoint2d& a, const AcGePoint2d& b, double bulge)
{
    double chord = a.distanceTo(b);
    if (bulge == 0.0 || chord == 0.0 || !std::isfinite(bulge))
        return makeLine(a, b);
    Element2d e;
    e.kind = kArc;
    e.start = a;
    e.end = b;
    e.sweep = 4.0 * std::atan(bulge);
    AcGeVector2d along = (b - a) / chord;
    AcGeVector2d left = along.perpVector();
    // Distance from the chord's midpoint to the centre, positive to the left of the chord.
    double h = 0.5 * chord * (1.0 - bulge * bulge) / (2.0 * bulge);
    AcGePoint2d mid(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
    e.center = mid + left * h;
    e.radius = std::hypot(0.5 * chord, h);
    e.startAngle = wrap(std::atan2(a.y - e.center.y, a.x - e.center.x));
    return e;
}

bool Element2d::isFullCircle() const { return kind == kArc && std::fabs(sweep) >= two_pi - 1e-12; }

double Element2d::length() const
{
    return kind == kLine ? start.distanceTo(end) : radius * std::fabs(sweep);
}

double Element2d::bulge() const { return kind == kLine ? 0.0 : std::tan(sweep / 4.0); }

// The two ends return the stored points rather than evaluating, so a path's shared vertices come
// back bit for bit. Values outside [0, 1] continue along the line or around the circle.
AcGePoint2d Element2d::pointAt(double t) const
{
    if (t == 0.0)
        return start;
    if (t == 1.0)
        return end;
    if (kind == kLine)
        return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
    return on_circle(center, radius, startAngle + sweep * t);
}

// The derivative is taken with respect to t, not arc length. For a line it is the whole chord
// vector; for an arc it has length radius·|sweep| and points along the direction of travel.
AcGeVector2d Element2d::derivAt(double t) const
{
    if (kind == kLine)
        return end - start;
    double a = startAngle + sweep * t;
    return {-radius * sweep * std::sin(a), radius * sweep * std::cos(a)};
}

AcGeVector2d Element2d::secondDerivAt(double t) const
{
    if (kind == kLine)
        return {0.0, 0.0};
    double a = startAngle + sweep * t;
    double k = radius * sweep * sweep;
    return {-k * std::cos(a), -k * std::sin(a)};
}

AcGeVector2d Element2d::tangentAt(double t) const { return derivAt(t).normal(); }

// Returns the unclamped parameter of p's foot. A line gives its projection, negative before the
// start, or 0 when the line has zero length. An arc gives the angle from the start to p, turned in
// the sweep's direction and divided by |sweep|, so values above 1 lie in the arc's gap. Example:
// start 0, sweep π/2 and p at angle π give t = 2. The centre has no direction and maps to 0.
double Element2d::projectParam(const AcGePoint2d& p) const
{
    if (kind == kLine) {
        AcGeVector2d d = end - start;
        double len2 = d.lengthSqrd();
        return len2 == 0.0 ? 0.0 : (p - start).dotProduct(d) / len2;
    }
    if (p.x == center.x && p.y == center.y)
        return 0.0;
    double a = std::atan2(p.y - center.y, p.x - center.x);
    double delta = wrap(sweep > 0.0 ? a - startAngle : startAngle - a);
    // A rounded full turn is the start itself.
    if (delta >= two_pi)
        delta = 0.0;
    return delta / std::fabs(sweep);
}

// A line clamps its projection. An arc whose foot falls in its gap takes whichever end lies the
// smaller angle away.
double Element2d::closestParam(const AcGePoint2d& p) const
{
    double t = projectParam(p);
    if (kind == kLine)
        return std::clamp(t, 0.0, 1.0);
    if (t <= 1.0)
        return t;
    // Beyond the end: the nearer end point by angle (the circle is symmetric about the foot's ray).
    double past_end = (t - 1.0) * std::fabs(sweep);
    double before_start = two_pi - t * std::fabs(sweep);
    return past_end <= before_start ? 1.0 : 0.0;
}

// The box holds the two ends plus each axis-extreme point of the circle (at angles 0, π/2, π and
// 3π/2) whose angle lies within the sweep, measured from the start in the sweep's direction. A
// full circle takes all four.
Box2d Element2d::extents() const
{
    Box2d box;
    box.add(start);
    box.add(end);
    if (kind == kArc) {
        const AcGePoint2d quadrant[4] = {{center.x + radius, center.y},
                                         {center.x, center.y + radius},
                                         {center.x - radius, center.y},
                                         {center.x, center.y - radius}};
        for (int k = 0; k < 4; ++k) {
            double q = k * pi / 2.0;
            double delta = wrap(sweep > 0.0 ? q - startAngle : startAngle - q);
            if (delta <= std::fabs(sweep))
                box.add(quadrant[k]);
        }
    }
    return box;
}

Element2d Element2d::reversed() const
{
    Element2d e = *this;
    std::swap(e.start, e.end);
    if (kind == kArc) {
        e.startAngle = wrap(startAngle + sweep);
        e.sweep = -sweep;
    }
    return e;
}

// The piece is this element with an arc's start angle and sweep rescaled. Its ends come from
// pointAt, so t = 0 and t = 1 reuse the stored ends exactly. If t1 < t0, the piece runs backwards.
Element2d Element2d::sub(double t0, double t1) const
{
    Element2d e = *this;
    e.start = pointAt(t0);
    e.end = pointAt(t1);
    if (kind == kArc) {
        e.startAngle = wrap(startAngle + sweep * t0);
        e.sweep = sweep * (t1 - t0);
    }
    return e;
}

// Offsets by d to the right of travel. A line moves both ends along the unit right normal, and a
// zero-length line fails. An arc keeps its centre, start angle and sweep and changes only its
// radius; it fails once that radius is at or below tol. The ends are scaled about the centre,
// which keeps their angles.
bool Element2d::offset(double d, Element2d& out, double tol) const
{
    if (kind == kLine) {
        AcGeVector2d dir = end - start;
        double len = dir.length();
        if (len == 0.0)
            return false;
        AcGeVector2d right(dir.y / len, -dir.x / len);
        out = makeLine(start + right * d, end + right * d);
        return true;
    }
    // Right of travel is away from the centre on a counter-clockwise arc.
    double r = radius + (sweep > 0.0 ? d : -d);
    if (r <= tol)
        return false;
    out = *this;
    out.radius = r;
    double k = r / radius;
    out.start = center + (start - center) * k;
    out.end = center + (end - center) * k;
    return true;
}

// Gives this element's share of a shoelace sum: half the cross product of its ends, plus, for an
// arc, the signed segment between chord and arc, ½r²(θ − sin θ). Over a closed loop the sum is the
// enclosed area, positive counter-clockwise. Example: a counter-clockwise half turn of radius 1
// adds π/2 as its segment.
double Element2d::areaTerm() const
{
    double chord = 0.5 * (start.x * end.y - end.x * start.y);
    if (kind == kLine)
        return chord;
    return chord + 0.5 * radius * radius * (sweep - std::sin(sweep));
}

// ---- Path2d ----

Path2d Path2d::fromBulges(const std::vector<BulgeVertex>& vertices, bool isClosed)
{
    // Each vertex's bulge shapes the segment leaving it, so n vertices give n − 1 elements. A
    // closed path adds one more element, from the last vertex back to the first, using the last
    // bulge. Fewer than two vertices give an empty path that still carries the closed flag.
    Path2d path;
    path.closed = isClosed;
    size_t n = vertices.size();
    if (n < 2)
        return path;
    path.elements.reserve(n);
    for (size_t i = 0; i + 1 < n; ++i)
        path.elements.push_back(Element2d::makeBulge(vertices[i].point, vertices[i + 1].point, vertices[i].bulge));
    if (isClosed)
        path.elements.push_back(Element2d::makeBulge(vertices[n - 1].point, vertices[0].point, vertices[n - 1].bulge));
    return path;
}

std::vector<BulgeVertex> Path2d::toBulges() const
{
    // Each element contributes its start and its bulge. An open path also adds its final end with
    // bulge 0; a closed path's last element already returns to the first vertex.
    std::vector<BulgeVertex> out;
    for (const auto& e : elements)
        out.push_back({e.start, e.bulge()});
    if (!closed && !elements.empty())
        out.push_back({elements.back().end, 0.0});
    return out;
}

double Path2d::length() const
{
    double sum = 0.0;
    for (const auto& e : elements)
        sum += e.length();
    return sum;
}

// The integer part of u picks the element and the fraction the place in it: 2.25 gives element 2
// at t = 0.25. A whole-number u = 2 gives the start of element 2, not the end of element 1. u ≤ 0
// or NaN gives (0, 0), and u ≥ count() gives the last element at t = 1. An empty path also yields
// (0, 0), so callers check for elements before indexing.
void Path2d::locate(double u, int& index, double& t) const
{
    int n = count();
    if (n == 0) {
        index = 0;
        t = 0.0;
        return;
    }
    if (!(u > 0.0)) {
        index = 0;
        t = 0.0;
        return;
    }
    if (u >= n) {
        index = n - 1;
        t = 1.0;
        return;
    }
    index = static_cast<int>(std::floor(u));
    t = u - index;
}

AcGePoint2d Path2d::pointAt(double u) const
{
    int i;
    double t;
    locate(u, i, t);
    return elements.empty() ? AcGePoint2d() : elements[i].pointAt(t);
}

AcGeVector2d Path2d::derivAt(double u) const
{
    int i;
    double t;
    locate(u, i, t);
    return elements.empty() ? AcGeVector2d() : elements[i].derivAt(t);
}

AcGeVector2d Path2d::secondDerivAt(double u) const
{
    int i;
    double t;
    locate(u, i, t);
    return elements.empty() ? AcGeVector2d() : elements[i].secondDerivAt(t);
}

double Path2d::distAt(double u) const
{
    int i;
    double t;
    locate(u, i, t);
    double sum = 0.0;
    for (int k = 0; k < i; ++k)
        sum += elements[k].length();
    return elements.empty() ? 0.0 : sum + t * elements[i].length();
}

// A linear scan finds the first element whose end lies at dist or beyond. Example: lengths 1, 2
// and 3 with dist 2 give element 1 at (2 − 1)/2, so 1.5. A zero-length element returns its whole
// index. A distance past the total gives count().
double Path2d::paramAtDist(double dist) const
{
    if (elements.empty() || dist <= 0.0)
        return 0.0;
    double sum = 0.0;
    for (int k = 0; k < count(); ++k) {
        double len = elements[k].length();
        if (dist <= sum + len)
            return len == 0.0 ? k : k + (dist - sum) / len;
        sum += len;
    }
    return count();
}

// Only a strictly nearer element replaces the best, so ties go to the lowest parameter. An empty
// path returns 0.
double Path2d::closestParam(const AcGePoint2d& p) const
{
    double best = 1e300, bestU = 0.0;
    for (int k = 0; k < count(); ++k) {
        double t = elements[k].closestParam(p);
        double d = elements[k].pointAt(t).distanceTo(p);
        if (d < best) {
            best = d;
            bestU = k + t;
        }
    }
    return bestU;
}

double Path2d::distanceTo(const AcGePoint2d& p) const
{
    double best = 1e300;
    for (const auto& e : elements)
        best = std::min(best, e.distanceTo(p));
    return best;
}

Box2d Path2d::extents() const
{
    Box2d box;
    for (const auto& e : elements)
        box.add(e.extents());
    return box;
}

// The sum is the signed enclosed area only for a loop that returns to its start. An open path
// lacks the closing chord.
double Path2d::signedArea() const
{
    double sum = 0.0;
    for (const auto& e : elements)
        sum += e.areaTerm();
    return sum;
}

Path2d Path2d::reversed() const
{
    Path2d out;
    out.closed = closed;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        out.elements.push_back(it->reversed());
    return out;
}

// Whole elements are copied, and Element2d::sub cuts the two end ones. An empty path, u1 ≤ u0 or a
// NaN bound gives an empty path. Example: u0 = 0.5 and u1 = 2 locate to (0, 0.5) and (2, 0); the
// end moves back to (1, 1), giving the second half of element 0 and then element 1 unchanged.
Path2d Path2d::sub(double u0, double u1) const
{
    Path2d out;
    if (elements.empty() || !(u1 > u0))
        return out;
    int i0, i1;
    double t0, t1;
    locate(u0, i0, t0);
    locate(u1, i1, t1);
    if (t1 == 0.0 && i1 > 0) {  // ends on a vertex: close the previous element instead
        --i1;
        t1 = 1.0;
    }
    if (t0 == 1.0 && i0 < i1) {
        ++i0;
        t0 = 0.0;
    }
    for (int k = i0; k <= i1; ++k) {
        double a = k == i0 ? t0 : 0.0;
        double b = k == i1 ? t1 : 1.0;
        // Empty ranges are skipped. The exception keeps a zero-length piece of the first element
        // when both bounds fall at or before the path's start.
        if (b > a || (a == 0.0 && b == 0.0 && i0 == i1))
            out.elements.push_back(a == 0.0 && b == 1.0 ? elements[k] : elements[k].sub(a, b));
    }
    return out;
}

// Cuts within 1e-12 of an end are dropped on an open path and become 0 on a closed one. The rest
// are sorted and near-duplicates merged. An open path gives the pieces between 0, the cuts and
// count(). A closed path with k cuts gives k pieces; the last runs from the final cut through the
// start to the first cut. Example: a closed path of 4 elements cut at 1 and 3 gives sub(1, 3) and
// then sub(3, 4) joined to sub(0, 1). A single cut gives one piece that starts and ends there.
std::vector<Path2d> Path2d::split(std::vector<double> params, double tol) const
{
    (void)tol;
    std::vector<Path2d> pieces;
    double n = count();
    const double ptol = 1e-12;
    std::vector<double> cuts;
    for (double u : params) {
        if (closed) {
            // On a closed path the start is a vertex like any other: n and 0 are one cut.
            if (u >= n - ptol || u <= ptol)
                u = 0.0;
        } else if (u <= ptol || u >= n - ptol) {
            continue;  // the ends of an open path are no cut
        }
        cuts.push_back(u);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [&](double a, double b) { return b - a <= ptol; }), cuts.end());
    if (cuts.empty()) {
        pieces.push_back(*this);
        return pieces;
    }
    if (!closed) {
        double from = 0.0;
        for (double u : cuts) {
            pieces.push_back(sub(from, u));
            from = u;
        }
        pieces.push_back(sub(from, n));
        return pieces;
    }
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
        pieces.push_back(sub(cuts[k], cuts[k + 1]));
    Path2d wrap = sub(cuts.back(), n);
    // When the first cut is 0, the last piece already ends at the start and nothing is appended.
    if (cuts.front() > 0.0) {
        Path2d head = sub(0.0, cuts.front());
        wrap.elements.insert(wrap.elements.end(), head.elements.begin(), head.elements.end());
    }
    pieces.push_back(wrap);
    return pieces;
}

}  // namespace vorn::ge
