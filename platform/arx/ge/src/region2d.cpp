// Regions: loop assembly, orientation, classification by ray crossings over an R-tree, Booleans by
// splitting and selecting boundary pieces.
#include <arx/ge/region2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::ge {
namespace {

// One full turn, used by wrap to bring angles into [0, 2π).
constexpr double two_pi = 2.0 * std::numbers::pi;

double wrap(double a)
{
    a = std::fmod(a, two_pi);
    // fmod keeps the sign of its argument, so negatives are shifted up. For example, −π/2 becomes
    // 3π/2.
    return a < 0.0 ? a + two_pi : a;
}

// A y-monotone piece of the boundary, for ray crossings: a line or a quarter-or-less arc.
struct Mono {
    AcGePoint2d lo, hi;  // lower and upper end (by y)
    AcGePoint2d center;
    double radius = 0.0;
    // The arc flag and rightHalf select which formula crossing_x uses. rightHalf picks the sign of
    // the square root.
    bool arc = false;
    bool rightHalf = false;  // arcs: on the side x ≥ centre
};

// This appends the y-monotone pieces of one element to out. Within each piece a horizontal line
// meets it at most once, which the ray-crossing count relies on.
void add_monos(const Element2d& e, std::vector<Mono>& out)
{
    std::vector<Element2d> parts;
    if (e.kind == Element2d::kArc) {
        // Split where the circle turns in y: at angles π/2 and 3π/2.
        std::vector<double> cuts;
        for (double a : {std::numbers::pi / 2, 3 * std::numbers::pi / 2}) {
            // delta is the angle travelled from the start, in the sweep's direction, to reach
            // angle a, and t is that angle as a fraction of the sweep. Example: start 0 with sweep
            // +π gives t=0.5 at π/2 and t=1.5 at 3π/2, so only one cut is made and the result is
            // sub(0,0.5) and sub(0.5,1).
            double delta = wrap(e.sweep > 0.0 ? a - e.startAngle : e.startAngle - a);
            double t = delta / std::fabs(e.sweep);
            if (t > 0.0 && t < 1.0)
                cuts.push_back(t);
        }
        // A clockwise arc or a late start angle can find 3π/2 before π/2, and the pieces must be
        // cut in increasing t.
        std::sort(cuts.begin(), cuts.end());
        double from = 0.0;
        for (double t : cuts) {
            parts.push_back(e.sub(from, t));
            from = t;
        }
        // An arc with no interior turning point is kept whole instead of being re-cut through sub.
        parts.push_back(from == 0.0 ? e : e.sub(from, 1.0));
    } else {
        parts.push_back(e);
    }
    for (const auto& p : parts) {
        // The comparison is exact, so only pieces with exactly equal end heights are dropped.
        if (p.start.y == p.end.y)
            continue;  // horizontal: a ray along it crosses nothing
        Mono m;
        bool up = p.start.y < p.end.y;
        m.lo = up ? p.start : p.end;
        m.hi = up ? p.end : p.start;
        if (p.kind == Element2d::kArc) {
            m.arc = true;
            m.center = p.center;
            m.radius = p.radius;
            // A piece between two y-turning points lies on one side of the centre, so its midpoint
            // decides the side.
            m.rightHalf = p.pointAt(0.5).x >= p.center.x;
        }
        out.push_back(m);
    }
}

double crossing_x(const Mono& m, double y)
{
    if (!m.arc)
        return m.lo.x + (y - m.lo.y) * (m.hi.x - m.lo.x) / (m.hi.y - m.lo.y);
    double dy = y - m.center.y;
    // Clamping at 0 absorbs rounding when y sits at the top or bottom of the circle.
    double dx = std::sqrt(std::max(0.0, m.radius * m.radius - dy * dy));
    return m.rightHalf ? m.center.x + dx : m.center.x - dx;
}

// This drops elements no longer than tol and keeps the rest in order. The closing join is left to
// fromLoop.
Path2d clean_loop(const Path2d& loop, double tol)
{
    Path2d out;
    out.closed = true;
    for (const auto& e : loop.elements)
        if (e.length() > tol)
            out.elements.push_back(e);
    return out;
}

// This is the point halfway along the path by length. It serves as a representative point for
// inside/outside tests.
AcGePoint2d mid_point(const Path2d& p) { return p.pointAt(p.paramAtDist(0.5 * p.length())); }

AcGeVector2d mid_tangent(const Path2d& p)
{
    return p.derivAt(p.paramAtDist(0.5 * p.length())).normal();
}

// Joins pieces end to end into closed loops; false when some piece cannot be closed.
bool chain_loops(std::vector<Path2d> pieces, double tol, std::vector<Path2d>& loops)
{
    // The matching is greedy. Each piece is taken once, the first unused piece whose start lies
    // within tol of the chain's end is appended, and pieces are never reversed here.
    std::vector<bool> used(pieces.size(), false);
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (used[k])
            continue;
        used[k] = true;
        Path2d chain = pieces[k];
        chain.closed = false;
        while (chain.endPoint().distanceTo(chain.startPoint()) > tol) {
            bool found = false;
            for (size_t j = 0; j < pieces.size(); ++j) {
                if (used[j] || pieces[j].startPoint().distanceTo(chain.endPoint()) > tol)
                    continue;
                used[j] = true;
                Path2d next = pieces[j];
                // The appended piece is snapped onto the chain's end, so gaps within tol disappear
                // instead of accumulating.
                next.elements.front().start = chain.endPoint();
                chain.elements.insert(chain.elements.end(), next.elements.begin(), next.elements.end());
                found = true;
                break;
            }
            if (!found)
                return false;
        }
        // The loop is closed exactly, in case the last end was only within tol of the start.
        chain.elements.back().end = chain.startPoint();
        chain.closed = true;
        loops.push_back(std::move(chain));
    }
    return true;
}

// Horizontal bands over the boxes' y-range, each listing the boxes that reach into it: a query at one
// height reads one short list. Where boxes are so tall that the lists would grow past a few times the
// box count, build() declines and the R-tree answers instead.
struct YBands {
    double y0 = 0.0;
    double scale = 0.0;
    int count = 0;
    std::vector<std::uint32_t> offsets;  // count + 1 entries
    std::vector<std::uint32_t> ids;

    // Heights outside the range clamp to the first or last band. When scale is 0 (all boxes at one
    // height), every height maps to band 0.
    int band(double y) const
    {
        int b = static_cast<int>((y - y0) * scale);
        return b < 0 ? 0 : (b >= count ? count - 1 : b);
    }

    bool build(const std::vector<Box2d>& boxes)
    {
        if (boxes.empty())
            return false;
        double lo = 1e300, hi = -1e300;
        for (const auto& b : boxes) {
            lo = std::min(lo, b.lo.y);
            hi = std::max(hi, b.hi.y);
        }
        // The number of bands is half the box count, at least 1 and at most 2^20. For example, 10
        // boxes give 5 bands.
        count = static_cast<int>(std::clamp<size_t>(boxes.size() / 2, 1, size_t(1) << 20));
        y0 = lo;
        scale = hi > lo ? count / (hi - lo) : 0.0;
        std::vector<std::uint32_t> sizes(static_cast<size_t>(count), 0);
        size_t total = 0;
        for (const auto& b : boxes) {
            total += static_cast<size_t>(band(b.hi.y) - band(b.lo.y) + 1);
            // This is a dry run over the entry total. The build gives up once the total passes 16
            // entries per box plus 1024, leaving classify to use the R-tree.
            if (total > 16 * boxes.size() + 1024)
                return false;
        }
        // This is a counting sort in three passes: per-band sizes, prefix sums into offsets, then
        // a fill. The ids of band k end up in ids[offsets[k], offsets[k+1]).
        for (const auto& b : boxes)
            for (int k = band(b.lo.y); k <= band(b.hi.y); ++k)
                ++sizes[static_cast<size_t>(k)];
        offsets.assign(static_cast<size_t>(count) + 1, 0);
        for (int k = 0; k < count; ++k)
            offsets[static_cast<size_t>(k) + 1] = offsets[static_cast<size_t>(k)] + sizes[static_cast<size_t>(k)];
        ids.assign(total, 0);
        // fill holds a moving write cursor for each band, starting at that band's offset.
        std::vector<std::uint32_t> fill(offsets.begin(), offsets.end() - 1);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (int k = band(boxes[i].lo.y); k <= band(boxes[i].hi.y); ++k)
                ids[fill[static_cast<size_t>(k)]++] = static_cast<std::uint32_t>(i);
        return true;
    }
};

}  // namespace

struct Region2d::Prepared {
    std::vector<Element2d> elements;
    // The boxes are grown by bandTol so the banded boundary test finds points up to that distance
    // from an element.
    std::vector<Box2d> elementBoxes;  // grown by the tolerance the bands were made for
    ElementIndex elementIndex;
    // These are the y-monotone pieces of every element, built by add_monos. monoBoxes and
    // monoIndex are parallel to them.
    std::vector<Mono> monos;
    std::vector<Box2d> monoBoxes;
    ElementIndex monoIndex;
    YBands elementBands, monoBands;
    // banded is true only when both band builds succeeded.
    bool banded = false;
    double bandTol = 0.0;
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
};

Region2d::Region2d() = default;
Region2d::~Region2d() = default;
Region2d::Region2d(const Region2d&) = default;
Region2d& Region2d::operator=(const Region2d&) = default;
Region2d::Region2d(Region2d&&) noexcept = default;
Region2d& Region2d::operator=(Region2d&&) noexcept = default;

// Loops are taken as given, with no checks. Outer loops must have positive signed area and holes
// negative, since faces and area read orientation from the sign.
Region2d Region2d::fromOrientedLoops(std::vector<Path2d> loops)
{
    Region2d r;
    r.m_loops = std::move(loops);
    return r;
}

Region2d::BuildStatus Region2d::fromLoop(const Path2d& loop, double tol, Region2d& out)
{
    if (loop.isEmpty())
        return BuildStatus::kNoCurves;
    // The checks run in order: empty, open, degenerate after cleaning, self-intersecting, then too
    // small in area.
    if (loop.startPoint().distanceTo(loop.endPoint()) > tol)
        return BuildStatus::kOpenLoop;
    Path2d clean = clean_loop(loop, tol);
    if (clean.isEmpty())
        return BuildStatus::kDegenerate;
    // The cleaned loop is snapped closed so the last element ends exactly where the first begins.
    clean.elements.back().end = clean.elements.front().start;
    if (!selfIntersections(clean, tol).empty())
        return BuildStatus::kSelfIntersecting;
    double area = clean.signedArea();
    // The area threshold grows with size. With tol=1e-6 and length 10, the area must exceed 1e-5.
    if (std::fabs(area) <= tol * std::max(tol, clean.length()))
        return BuildStatus::kDegenerate;
    // Clockwise input is reversed so the stored outer loop has positive area.
    if (area < 0.0)
        clean = clean.reversed();
    out = Region2d();
    out.m_loops.push_back(std::move(clean));
    return BuildStatus::kOk;
}

Region2d::BuildStatus Region2d::fromCurves(const std::vector<Path2d>& curves, double tol, std::vector<Region2d>& out)
{
    std::vector<Path2d> loops, open;
    for (const auto& c : curves) {
        if (c.isEmpty())
            continue;
        // A curve counts as closed if flagged, or if its ends meet and it is longer than 2·tol.
        // The length condition keeps a tiny open curve whose ends are close from passing as a
        // loop.
        bool closed = c.closed || (c.startPoint().distanceTo(c.endPoint()) <= tol && c.length() > 2 * tol);
        (closed ? loops : open).push_back(c);
    }
    if (loops.empty() && open.empty())
        return BuildStatus::kNoCurves;
    // Chain the open curves, turning them round where that makes them meet.
    std::vector<bool> used(open.size(), false);
    for (size_t k = 0; k < open.size(); ++k) {
        if (used[k])
            continue;
        used[k] = true;
        Path2d chain = open[k];
        while (chain.endPoint().distanceTo(chain.startPoint()) > tol) {
            bool found = false;
            for (size_t j = 0; j < open.size() && !found; ++j) {
                if (used[j])
                    continue;
                Path2d next;
                // A curve is turned round when its end, not its start, meets the chain. The first
                // match wins.
                if (open[j].startPoint().distanceTo(chain.endPoint()) <= tol)
                    next = open[j];
                else if (open[j].endPoint().distanceTo(chain.endPoint()) <= tol)
                    next = open[j].reversed();
                else
                    continue;
                used[j] = true;
                found = true;
                next.elements.front().start = chain.endPoint();
                chain.elements.insert(chain.elements.end(), next.elements.begin(), next.elements.end());
            }
            // One curve that cannot be closed fails the whole call, and out is left untouched.
            if (!found)
                return BuildStatus::kOpenLoop;
        }
        loops.push_back(std::move(chain));
    }
    std::vector<Region2d> made;
    for (auto& loop : loops) {
        loop.closed = true;
        Region2d r;
        // Each loop becomes its own one-loop region, so nested loops are not made into holes here.
        // out is appended only after every loop succeeds.
        BuildStatus st = fromLoop(loop, tol, r);
        if (st != BuildStatus::kOk)
            return st;
        made.push_back(std::move(r));
    }
    out.insert(out.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    return BuildStatus::kOk;
}

std::vector<std::vector<int>> Region2d::faces() const
{
    std::vector<std::vector<int>> out;
    std::vector<int> outerOf(m_loops.size(), -1);
    std::vector<int> outers;
    // Positive signed area marks an outer loop, and each outer loop starts a face.
    for (size_t i = 0; i < m_loops.size(); ++i)
        if (m_loops[i].signedArea() > 0.0)
            outers.push_back(static_cast<int>(i));
    for (int o : outers)
        out.push_back({o});
    for (size_t i = 0; i < m_loops.size(); ++i) {
        if (m_loops[i].signedArea() > 0.0)
            continue;
        // The smallest outer loop that holds the hole's first vertex.
        AcGePoint2d p = mid_point(m_loops[i]);
        int best = -1;
        double bestArea = 1e300;
        for (size_t k = 0; k < outers.size(); ++k) {
            Region2d single = fromOrientedLoops({m_loops[static_cast<size_t>(outers[k])]});
            double a = single.area();
            if (single.classify(p, 1e-9) != PointRelation::kOutside && a < bestArea) {
                bestArea = a;
                best = static_cast<int>(k);
            }
        }
        // A hole inside no outer loop is left out of every face.
        if (best >= 0)
            out[static_cast<size_t>(best)].push_back(static_cast<int>(i));
    }
    return out;
}

double Region2d::area() const
{
    double sum = 0.0;
    // Holes have negative signed area, so they subtract from the total.
    for (const auto& l : m_loops)
        sum += l.signedArea();
    return sum;
}

double Region2d::perimeter() const
{
    double sum = 0.0;
    for (const auto& l : m_loops)
        sum += l.length();
    return sum;
}

Box2d Region2d::extents() const
{
    Box2d box;
    for (const auto& l : m_loops)
        box.add(l.extents());
    return box;
}

std::vector<Element2d> Region2d::explode() const
{
    std::vector<Element2d> out;
    for (const auto& l : m_loops)
        out.insert(out.end(), l.elements.begin(), l.elements.end());
    return out;
}

void Region2d::transformBy(const AcGeMatrix2d& m)
{
    // A negative determinant means the matrix mirrors. Such arcs change turning direction, and
    // loops are reversed to keep their area signs.
    bool mirrored = m.det() < 0.0;
    double scale = m.scale();
    for (auto& loop : m_loops) {
        for (auto& e : loop.elements) {
            e.start = m * e.start;
            e.end = m * e.end;
            if (e.kind == Element2d::kArc) {
                e.center = m * e.center;
                e.radius *= scale;
                // The start angle is re-derived from the mapped points, not transformed directly.
                e.startAngle = wrap(std::atan2(e.start.y - e.center.y, e.start.x - e.center.x));
                if (mirrored)
                    e.sweep = -e.sweep;
            }
        }
        if (mirrored)
            loop = loop.reversed();  // outer loops stay counter-clockwise
    }
    // Any cached prepared data describes the old geometry and must be rebuilt.
    m_prepared.reset();
}

// This builds and caches the classification and intersection data once, and reuses it until
// transformBy or booleanOper resets it.
const Region2d::Prepared& Region2d::prepared() const
{
    if (m_prepared)
        return *m_prepared;
    auto p = std::make_shared<Prepared>();
    std::vector<Box2d> boxes;
    for (const auto& loop : m_loops)
        for (const auto& e : loop.elements) {
            p->elements.push_back(e);
            boxes.push_back(e.extents());
            add_monos(e, p->monos);
        }
    p->elementIndex.build(boxes);
    std::vector<Box2d> monoBoxes;
    monoBoxes.reserve(p->monos.size());
    p->xmax = p->ymax = -1e300;
    p->xmin = p->ymin = 1e300;
    for (const auto& m : p->monos) {
        Box2d b;
        b.add(m.lo);
        b.add(m.hi);
        if (m.arc) {
            // The arc bulges sideways between its ends.
            double y = std::clamp(m.center.y, m.lo.y, m.hi.y);
            b.add(AcGePoint2d(crossing_x(m, y), y));
        }
        monoBoxes.push_back(b);
        // The x range comes from the mono boxes, and the y range below comes from all element
        // boxes.
        p->xmax = std::max(p->xmax, b.hi.x);
        p->xmin = std::min(p->xmin, b.lo.x);
    }
    for (const auto& b : boxes) {
        p->ymin = std::min(p->ymin, b.lo.y);
        p->ymax = std::max(p->ymax, b.hi.y);
    }
    // Bands for the usual model tolerance; other tolerances use the R-tree.
    p->bandTol = 1e-9;
    for (const auto& b : boxes)
        p->elementBoxes.push_back(b.grown(p->bandTol));
    p->monoBoxes = monoBoxes;
    // Mono bands are built only if the element bands succeeded.
    p->banded = p->elementBands.build(p->elementBoxes) && p->monoBands.build(p->monoBoxes);
    p->monoIndex.build(monoBoxes);
    m_prepared = p;
    return *m_prepared;
}

PointRelation Region2d::classify(const AcGePoint2d& pt, double tol) const
{
    if (m_loops.empty())
        return PointRelation::kOutside;
    const Prepared& p = prepared();
    // This is a quick reject against the prepared extents grown by tol.
    if (pt.y < p.ymin - tol || pt.y > p.ymax + tol || pt.x < p.xmin - tol || pt.x > p.xmax + tol)
        return PointRelation::kOutside;
    // The grown element boxes only cover tolerances up to bandTol. Larger tolerances use the
    // R-tree path.
    if (p.banded && tol <= p.bandTol) {
        int band = p.elementBands.band(pt.y);
        for (std::uint32_t k = p.elementBands.offsets[static_cast<size_t>(band)];
             k < p.elementBands.offsets[static_cast<size_t>(band) + 1]; ++k) {
            std::uint32_t i = p.elementBands.ids[k];
            // The cheap box test comes before the distance computation.
            if (p.elementBoxes[i].contains(pt) && p.elements[i].distanceTo(pt) <= tol)
                return PointRelation::kBoundary;
        }
        // Crossings of the ray to +x; each piece counts over y in [low, high).
        int crossings = 0;
        band = p.monoBands.band(pt.y);
        for (std::uint32_t k = p.monoBands.offsets[static_cast<size_t>(band)];
             k < p.monoBands.offsets[static_cast<size_t>(band) + 1]; ++k) {
            const Mono& m = p.monos[p.monoBands.ids[k]];
            // Counting each piece over the half-open range [lo.y, hi.y) means a vertex shared by
            // two pieces is crossed once, not twice.
            if (pt.y < m.lo.y || pt.y >= m.hi.y)
                continue;
            if (crossing_x(m, pt.y) > pt.x)
                ++crossings;
        }
        // An odd number of crossings means the point is inside.
        return (crossings & 1) ? PointRelation::kInside : PointRelation::kOutside;
    }
    // The buffer is reused per thread to avoid allocating on every call.
    thread_local std::vector<std::uint32_t> cands;
    cands.clear();
    Box2d near;
    near.add(pt);
    p.elementIndex.query(near.grown(tol), cands);
    for (std::uint32_t i : cands)
        if (p.elements[i].distanceTo(pt) <= tol)
            return PointRelation::kBoundary;
    // Crossings of a ray to the nearer side, which meets fewer index nodes; each piece counts over
    // y in [low, high).
    bool right = p.xmax - pt.x <= pt.x - p.xmin;
    cands.clear();
    Box2d ray;
    ray.add(pt);
    // The ray ends 1 unit past the extents, so it spans every piece on that side.
    ray.add(AcGePoint2d(right ? p.xmax + 1.0 : p.xmin - 1.0, pt.y));
    p.monoIndex.query(ray, cands);
    int crossings = 0;
    for (std::uint32_t i : cands) {
        const Mono& m = p.monos[i];
        if (pt.y < m.lo.y || pt.y >= m.hi.y)
            continue;
        double x = crossing_x(m, pt.y);
        if (right ? x > pt.x : x < pt.x)
            ++crossings;
    }
    return (crossings & 1) ? PointRelation::kInside : PointRelation::kOutside;
}

std::vector<Hit2d> Region2d::intersect(const Path2d& path, double tol) const
{
    std::vector<Hit2d> hits, local;
    if (m_loops.empty())
        return hits;
    const Prepared& p = prepared();
    std::vector<std::uint32_t> cands;
    for (int i = 0; i < path.count(); ++i) {
        const Element2d& e = path.elements[static_cast<size_t>(i)];
        cands.clear();
        p.elementIndex.query(e.extents().grown(tol), cands);
        for (std::uint32_t j : cands) {
            local.clear();
            intersectElements(e, p.elements[j], kExtendNone, kExtendNone, tol, local);
            for (const auto& h : local)
                hits.push_back({h.point, i + h.ta, j + h.tb});
        }
    }
    // After sorting by ta, a later hit within tol of one already kept is dropped, so the hit with
    // the lowest ta survives.
    std::sort(hits.begin(), hits.end(), [](const Hit2d& a, const Hit2d& b) { return a.ta < b.ta; });
    std::vector<Hit2d> merged;
    for (const auto& h : hits) {
        bool dup = false;
        for (const auto& m : merged)
            if (m.point.distanceTo(h.point) <= tol)
                dup = true;
        if (!dup)
            merged.push_back(h);
    }
    return merged;
}

bool Region2d::booleanOper(BoolOp op, const Region2d& other, double tol)
{
    // An empty operand short-circuits. Intersection with nothing empties this region, and union or
    // subtraction leaves it as is. An empty this region only changes under union.
    if (other.isEmpty()) {
        if (op == BoolOp::kIntersection) {
            m_loops.clear();
            m_prepared.reset();
        }
        return true;
    }
    if (isEmpty()) {
        if (op == BoolOp::kUnion) {
            m_loops = other.m_loops;
            m_prepared.reset();
        }
        return true;
    }
    const std::vector<Path2d>& A = m_loops;
    const std::vector<Path2d>& B = other.m_loops;
    std::vector<std::vector<double>> cutsA(A.size()), cutsB(B.size());
    // Every crossing between a loop of A and a loop of B becomes a split parameter on both loops.
    for (size_t i = 0; i < A.size(); ++i)
        for (size_t j = 0; j < B.size(); ++j)
            for (const auto& h : intersectPaths(A[i], B[j], false, false, tol)) {
                cutsA[i].push_back(h.ta);
                cutsB[j].push_back(h.tb);
            }

    enum class Side { kIn, kOut, kSame, kOpposite };
    // A piece is judged by its midpoint. On the other boundary, kSame or kOpposite tells whether
    // the nearest boundary element runs the same way as the piece.
    auto side_of = [tol](const Path2d& piece, const Region2d& region) {
        AcGePoint2d mid = mid_point(piece);
        PointRelation rel = region.classify(mid, tol);
        if (rel == PointRelation::kInside)
            return Side::kIn;
        if (rel == PointRelation::kOutside)
            return Side::kOut;
        // On the other boundary: compare directions with the nearest boundary element.
        const Prepared& p = region.prepared();
        std::vector<std::uint32_t> cands;
        Box2d near;
        near.add(mid);
        p.elementIndex.query(near.grown(tol), cands);
        double best = 1e300;
        AcGeVector2d dir;
        for (std::uint32_t i : cands) {
            double t = p.elements[i].closestParam(mid);
            double d = p.elements[i].pointAt(t).distanceTo(mid);
            if (d < best) {
                best = d;
                dir = p.elements[i].tangentAt(t);
            }
        }
        return dir.dotProduct(mid_tangent(piece)) > 0.0 ? Side::kSame : Side::kOpposite;
    };

    std::vector<Path2d> keep;
    auto collect = [&](const std::vector<Path2d>& loops, const std::vector<std::vector<double>>& cuts,
                       const Region2d& against, bool first) {
        for (size_t i = 0; i < loops.size(); ++i) {
            for (auto& piece : loops[i].split(cuts[i], tol)) {
                if (piece.length() <= tol)
                    continue;
                Side s = side_of(piece, against);
                bool take = false, reverse = false;
                switch (op) {
                case BoolOp::kUnion:
                    // A shared boundary with the same direction is taken only from the first
                    // region, so it appears once.
                    take = s == Side::kOut || (first && s == Side::kSame);
                    break;
                case BoolOp::kIntersection:
                    take = s == Side::kIn || (first && s == Side::kSame);
                    break;
                case BoolOp::kSubtraction:
                    // For subtraction, B's pieces inside A are reversed so they run clockwise and
                    // bound the removed part. A's pieces lying on B's boundary in the opposite
                    // direction are kept.
                    if (first)
                        take = s == Side::kOut || s == Side::kOpposite;
                    else
                        take = reverse = s == Side::kIn;
                    break;
                }
                if (take)
                    keep.push_back(reverse ? piece.reversed() : piece);
            }
        }
    };
    collect(A, cutsA, other, true);
    // side_of against *this still sees the original loops, because m_loops is replaced only after
    // chaining.
    collect(B, cutsB, *this, false);

    std::vector<Path2d> loops;
    // If the kept pieces cannot be chained into closed loops, the region is left unchanged and
    // false is returned.
    if (!chain_loops(std::move(keep), tol, loops))
        return false;
    std::vector<Path2d> result;
    for (auto& l : loops)
        if (std::fabs(l.signedArea()) > tol * std::max(tol, l.length()))
            result.push_back(std::move(l));
    m_loops = std::move(result);
    m_prepared.reset();
    return true;
}

}  // namespace vorn::ge
