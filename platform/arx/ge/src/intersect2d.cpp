// Closed-form intersections of lines and circular arcs, and their use on whole paths.
#include <arx/ge/intersect2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vorn::ge {
namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// Only the first and last elements of an open path may run past their ends, and only when extend
// is asked; a one-element path gets both flags.
unsigned element_extend(const Path2d& path, int index, bool extend)
{
    if (!extend || path.closed)
        return kExtendNone;
    unsigned flags = kExtendNone;
    if (index == 0)
        flags |= kExtendStart;
    if (index == path.count() - 1)
        flags |= kExtendEnd;
    return flags;
}

// Whether an element parameter (from projectParam) lies on the element, its carrier extended as asked.
bool param_in_range(const Element2d& e, double t, unsigned extend, double tol)
{
    double len = e.length();
    if (e.kind == Element2d::kLine) {
        // Line parameters run 0 to 1 along the segment, so slack turns the distance tol into
        // parameter units: length 10 and tol 0.01 give 0.001.
        double slack = len > 0.0 ? tol / len : 0.0;
        if (!(extend & kExtendStart) && t < -slack)
            return false;
        if (!(extend & kExtendEnd) && t > 1.0 + slack)
            return false;
        return true;
    }
    // An arc extended at either end stands for its whole circle.
    if (extend != kExtendNone || e.isFullCircle())
        return true;
    double slack = len > 0.0 ? tol / len : 0.0;
    // Arc parameters are fractions of the sweep, so a full turn is 2π/|sweep|. With a quarter
    // sweep the turn is 4: t up to 1 + slack is on the arc, and t within slack of 4 is its start
    // approached from behind.
    return t <= 1.0 + slack || t >= two_pi / std::fabs(e.sweep) - slack;
}

// Snaps p to an end point of a or b within tol, so shared vertices come out exactly.
AcGePoint2d snap(const AcGePoint2d& p, const Element2d& a, const Element2d& b, double tol)
{
    // a's ends are tried before b's, and the first within tol wins.
    const AcGePoint2d* ends[4] = {&a.start, &a.end, &b.start, &b.end};
    for (const AcGePoint2d* q : ends)
        if (p.distanceTo(*q) <= tol)
            return *q;
    return p;
}

// Element parameter of a point known to lie on the element (carrier), end points exact.
double param_of(const Element2d& e, const AcGePoint2d& p, unsigned extend, double tol)
{
    // End points within tol read as exactly 0 and 1, so vertex hits carry no rounding.
    if (p.distanceTo(e.start) <= tol)
        return 0.0;
    if (p.distanceTo(e.end) <= tol)
        return 1.0;
    double t = e.projectParam(p);
    if (e.kind == Element2d::kArc && extend != kExtendNone && t > 1.0) {
        // On an extended arc a point behind the start reads as a negative parameter.
        double behind = two_pi / std::fabs(e.sweep) - t;
        if (behind < t - 1.0)
            t = -behind;
    }
    return t;
}

void add_candidate(const Element2d& a, const Element2d& b, unsigned ea, unsigned eb, double tol, AcGePoint2d p,
                   std::vector<Hit2d>& out)
{
    p = snap(p, a, b, tol);
    // The raw projections only decide the range test; the stored parameters come from param_of,
    // which pins ends and signs points behind an extended arc.
    double ta = a.projectParam(p), tb = b.projectParam(p);
    if (!param_in_range(a, ta, ea, tol) || !param_in_range(b, tb, eb, tol))
        return;
    out.push_back({p, param_of(a, p, ea, tol), param_of(b, p, eb, tol)});
}

void overlap_ends(const Element2d& a, const Element2d& b, unsigned ea, unsigned eb, double tol,
                  std::vector<Hit2d>& out)
{
    if (a.kind == Element2d::kArc) {
        // On one circle: an extended arc is the whole circle, so the overlap is the other arc.
        bool fullA = ea != kExtendNone || a.isFullCircle(), fullB = eb != kExtendNone || b.isFullCircle();
        if (fullA && fullB)
            return;  // the whole circle: no end points
        std::vector<AcGePoint2d> cands;
        if (!fullA)
            cands.insert(cands.end(), {a.start, a.end});
        if (!fullB)
            cands.insert(cands.end(), {b.start, b.end});
        // A point counts when it lies on both elements; duplicates such as shared ends are dropped
        // later by merge_hits in intersectElements.
        for (const auto& p : cands)
            if (isOnElement(a, p, ea, tol) && isOnElement(b, p, eb, tol))
                out.push_back({p, param_of(a, p, ea, tol), param_of(b, p, eb, tol)});
        return;
    }
    // On one line: intersect the parameter ranges along a (infinite where extended).
    constexpr double inf = 1e300;
    double lo = (ea & kExtendStart) ? -inf : 0.0, hi = (ea & kExtendEnd) ? inf : 1.0;
    // When b runs against a, its extended start lies at the high end of a's parameter, hence the
    // swapped flags in the else branch.
    double t0 = a.projectParam(b.start), t1 = a.projectParam(b.end);
    double blo, bhi;
    if (t0 <= t1) {
        blo = (eb & kExtendStart) ? -inf : t0;
        bhi = (eb & kExtendEnd) ? inf : t1;
    } else {
        blo = (eb & kExtendEnd) ? -inf : t1;
        bhi = (eb & kExtendStart) ? inf : t0;
    }
    lo = std::max(lo, blo);
    hi = std::min(hi, bhi);
    // The slack in a's parameter units; line_line reaches here only with a non-zero length.
    double slack = tol / a.length();
    if (hi < lo - slack || lo <= -inf || hi >= inf)
        return;  // apart, or an unbounded overlap that has no end point
    auto point_at = [&](double t) {
        AcGePoint2d p = a.pointAt(t);
        return snap(p, a, b, tol);
    };
    AcGePoint2d p = point_at(lo);
    out.push_back({p, param_of(a, p, ea, tol), param_of(b, p, eb, tol)});
    // A second end is added only when the overlap is longer than slack, so segments that merely
    // touch give one hit.
    if (hi > lo + slack) {
        AcGePoint2d q = point_at(hi);
        out.push_back({q, param_of(a, q, ea, tol), param_of(b, q, eb, tol)});
    }
}

void line_line(const Element2d& a, const Element2d& b, unsigned ea, unsigned eb, double tol, std::vector<Hit2d>& out)
{
    AcGeVector2d r = a.end - a.start, s = b.end - b.start;
    double lr = r.length(), ls = s.length();
    if (lr == 0.0 || ls == 0.0) {
        // A point element meets where it lies on the other.
        const Element2d& pt = lr == 0.0 ? a : b;
        const Element2d& other = lr == 0.0 ? b : a;
        if (isOnElement(other, pt.start, lr == 0.0 ? eb : ea, tol) && isOnElement(pt, pt.start, kExtendNone, tol))
            out.push_back({pt.start, lr == 0.0 ? 0.0 : param_of(a, pt.start, ea, tol),
                           lr == 0.0 ? param_of(b, pt.start, eb, tol) : 0.0});
        return;
    }
    AcGeVector2d qp = b.start - a.start;
    double denom = r.crossProduct(s);
    // Collinear when both ends of each lie within tol of the other's carrier.
    double db0 = std::fabs(r.crossProduct(b.start - a.start)) / lr;
    double db1 = std::fabs(r.crossProduct(b.end - a.start)) / lr;
    if (db0 <= tol && db1 <= tol) {
        overlap_ends(a, b, ea, eb, tol, out);
        return;
    }
    // Exactly parallel but apart: no hit.
    if (denom == 0.0)
        return;
    // Solves a.start + r·t = b.start + s·v for t. Example: a (0,0)-(2,0), b (1,−1)-(1,1): r =
    // (2,0), s = (0,2), qp = (1,−1), qp×s = 2, r×s = 4, t = 0.5, point (1,0).
    double t = qp.crossProduct(s) / denom;
    add_candidate(a, b, ea, eb, tol, a.start + r * t, out);
}

void line_arc(const Element2d& line, const Element2d& arc, unsigned el, unsigned ec, double tol, bool swapped,
              std::vector<Hit2d>& out)
{
    AcGeVector2d d = line.end - line.start;
    double len = d.length();
    // a and b are restored to the caller's order, so ta always belongs to the caller's first
    // element.
    const Element2d& a = swapped ? arc : line;
    const Element2d& b = swapped ? line : arc;
    unsigned ea = swapped ? ec : el, eb = swapped ? el : ec;
    if (len == 0.0) {
        if (isOnElement(arc, line.start, ec, tol))
            add_candidate(a, b, ea, eb, tol, line.start, out);
        return;
    }
    AcGeVector2d u = d / len;
    // foot is the projection of the centre onto the line's carrier, and h is the centre's distance
    // from it.
    double along = (arc.center - line.start).dotProduct(u);
    AcGePoint2d foot = line.start + u * along;
    double h = foot.distanceTo(arc.center);
    double r = arc.radius;
    if (h > r + tol)
        return;
    if (std::fabs(h - r) <= tol) {
        add_candidate(a, b, ea, eb, tol, foot, out);  // tangency: one point
        return;
    }
    // Half the chord: r = 5, h = 3 gives w = 4, points at foot ∓ 4u.
    double w = std::sqrt(std::max(0.0, r * r - h * h));
    add_candidate(a, b, ea, eb, tol, foot - u * w, out);
    add_candidate(a, b, ea, eb, tol, foot + u * w, out);
}

void arc_arc(const Element2d& a, const Element2d& b, unsigned ea, unsigned eb, double tol, std::vector<Hit2d>& out)
{
    AcGeVector2d cc = b.center - a.center;
    double d = cc.length();
    double r1 = a.radius, r2 = b.radius;
    // Concentric: equal radii are one circle and give the overlap's ends; different radii never
    // meet.
    if (d <= tol) {
        if (std::fabs(r1 - r2) <= tol)
            overlap_ends(a, b, ea, eb, tol, out);  // one circle: the overlap's ends
        return;
    }
    // Too far apart, or one circle inside the other.
    if (d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol)
        return;
    AcGeVector2d u = cc / d;
    if (std::fabs(d - (r1 + r2)) <= tol) {
        add_candidate(a, b, ea, eb, tol, a.center + u * r1, out);
        return;
    }
    if (std::fabs(d - std::fabs(r1 - r2)) <= tol) {
        // Internal tangency: the point is r1 along u when a is the larger circle, otherwise r1
        // away from b. Example: r1 = 1, r2 = 3, d = 2 give a.center − u, which is 3 from b.center.
        add_candidate(a, b, ea, eb, tol, a.center + u * (r1 >= r2 ? r1 : -r1), out);
        return;
    }
    // x is the distance from a.center along u to the common chord. Example: d = 5, r1 = 3, r2 = 4
    // give x = 1.8 and h = 2.4.
    double x = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
    double h = std::sqrt(std::max(0.0, r1 * r1 - x * x));
    AcGePoint2d base = a.center + u * x;
    AcGeVector2d n = u.perpVector();
    add_candidate(a, b, ea, eb, tol, base + n * h, out);
    add_candidate(a, b, ea, eb, tol, base - n * h, out);
}

// Removes near-duplicates among the hits from position from on, keeping the first of each cluster
// within tol; entries before from are kept as they are and never compared.
void merge_hits(std::vector<Hit2d>& hits, size_t from, double tol)
{
    std::vector<Hit2d> kept(hits.begin(), hits.begin() + static_cast<long>(from));
    for (size_t i = from; i < hits.size(); ++i) {
        bool dup = false;
        for (size_t k = from; k < kept.size(); ++k)
            if (kept[k].point.distanceTo(hits[i].point) <= tol) {
                dup = true;
                break;
            }
        if (!dup)
            kept.push_back(hits[i]);
    }
    hits.swap(kept);
}

// An extended element gets a box covering everything, so it is a candidate against every element
// of the other path.
Box2d element_box(const Element2d& e, unsigned extend)
{
    if (extend == kExtendNone)
        return e.extents();
    Box2d all;
    all.add(AcGePoint2d(-1e300, -1e300));
    all.add(AcGePoint2d(1e300, 1e300));
    return all;
}

}  // namespace

bool isOnElement(const Element2d& e, const AcGePoint2d& p, unsigned extend, double tol)
{
    if (e.kind == Element2d::kLine) {
        double len = e.length();
        if (len == 0.0)
            return p.distanceTo(e.start) <= tol;
        AcGeVector2d d = e.end - e.start;
        // Distance from the carrier line first, then the parameter range.
        if (std::fabs(d.crossProduct(p - e.start)) / len > tol)
            return false;
        return param_in_range(e, e.projectParam(p), extend, tol);
    }
    if (std::fabs(p.distanceTo(e.center) - e.radius) > tol)
        return false;
    // A point near either end counts even where projectParam would place it just outside the
    // sweep.
    if (p.distanceTo(e.start) <= tol || p.distanceTo(e.end) <= tol)
        return true;
    return param_in_range(e, e.projectParam(p), extend, tol);
}

void intersectElements(const Element2d& a, const Element2d& b, unsigned extendA, unsigned extendB, double tol,
                       std::vector<Hit2d>& out)
{
    size_t from = out.size();
    if (a.kind == Element2d::kLine && b.kind == Element2d::kLine)
        line_line(a, b, extendA, extendB, tol, out);
    else if (a.kind == Element2d::kLine)
        line_arc(a, b, extendA, extendB, tol, false, out);
    else if (b.kind == Element2d::kLine)
        line_arc(b, a, extendB, extendA, tol, true, out);
    else
        arc_arc(a, b, extendA, extendB, tol, out);
    // Only the hits this call appended are merged.
    merge_hits(out, from, tol);
}

std::vector<Hit2d> intersectPaths(const Path2d& a, const Path2d& b, bool extendA, bool extendB, double tol)
{
    return intersectPaths(a, b, extendA, extendB, tol, nullptr);
}

std::vector<Hit2d> intersectPaths(const Path2d& a, const Path2d& b, bool extendA, bool extendB, double tol,
                                  const ElementIndex* indexB, const ElementIndex* indexA)
{
    // Hit parameters use path scale: element index plus element parameter, so 2.5 is halfway along
    // element 2.
    std::vector<Hit2d> hits, local;
    std::vector<Box2d> boxB;
    ElementIndex own;
    // Building a tree pays only when many elements of a are looked up in it.
    bool indexed = indexB != nullptr || (b.count() > 32 && a.count() > 4);
    // Without a prepared index the boxes of b are computed here, with extended end elements
    // unbounded; own is built only when the tree pays.
    if (indexB == nullptr) {
        boxB.reserve(b.elements.size());
        for (int j = 0; j < b.count(); ++j)
            boxB.push_back(element_box(b.elements[j], element_extend(b, j, extendB)).grown(tol));
        if (indexed)
            own.build(boxB);
        indexB = &own;
    }
    // A prepared index holds the elements' own boxes: extended end elements are added by hand.
    bool extraEnds = indexB != &own && extendB && !b.closed && b.count() > 0;
    std::vector<std::uint32_t> cands;
    auto meet = [&](int i, unsigned ea, std::uint32_t j) {
        local.clear();
        intersectElements(a.elements[static_cast<size_t>(i)], b.elements[j], ea,
                          element_extend(b, static_cast<int>(j), extendB), tol, local);
        for (auto& h : local)
            hits.push_back({h.point, i + h.ta, j + h.tb});
    };
    if (!indexed && indexA != nullptr && (!extendA || a.closed) && 8 * b.count() < a.count()) {
        // A long a met by a few elements of b (a boundary by a piece's edge): a's elements near each
        // of b's come from a's index, and are then met in a's order under the very test of the walk
        // below, so that the hits are the same. The query box is wider than that test by the
        // rounding of growing both boxes, so that it misses none.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        for (int j = 0; j < b.count(); ++j) {
            const Box2d& q = boxB[static_cast<size_t>(j)];
            double size = std::max({std::fabs(q.lo.x), std::fabs(q.lo.y), std::fabs(q.hi.x), std::fabs(q.hi.y)});
            cands.clear();
            indexA->query(q.grown(2.0 * tol + 8.0 * std::numeric_limits<double>::epsilon() * size), cands);
            for (std::uint32_t i : cands)
                pairs.emplace_back(i, static_cast<std::uint32_t>(j));
        }
        // Sorting by (i, j) reproduces the order of the walk below.
        std::sort(pairs.begin(), pairs.end());
        for (const auto& [i, j] : pairs) {
            unsigned ea = element_extend(a, static_cast<int>(i), extendA);
            if (element_box(a.elements[i], ea).grown(tol).overlaps(boxB[j]))
                meet(static_cast<int>(i), ea, j);
        }
    } else {
        for (int i = 0; i < a.count(); ++i) {
            unsigned ea = element_extend(a, i, extendA);
            Box2d boxA = element_box(a.elements[i], ea).grown(tol);
            cands.clear();
            if (indexed) {
                indexB->query(boxA, cands);
                if (extraEnds) {
                    // Extended end elements of b have unbounded boxes that a prepared index does
                    // not hold, so they are always tried.
                    cands.push_back(0);
                    cands.push_back(static_cast<std::uint32_t>(b.count() - 1));
                }
                // Query order is arbitrary and the end elements may repeat, so candidates are
                // sorted and deduplicated.
                std::sort(cands.begin(), cands.end());
                cands.erase(std::unique(cands.begin(), cands.end()), cands.end());
            } else {
                for (int j = 0; j < b.count(); ++j)
                    if (boxA.overlaps(boxB[j]))
                        cands.push_back(static_cast<std::uint32_t>(j));
            }
            for (std::uint32_t j : cands)
                meet(i, ea, j);
        }
    }
    // Sorted by a's path parameter, with equal ones keeping their discovery order; the merge then
    // collapses the same vertex reached through two neighbouring elements.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit2d& x, const Hit2d& y) { return x.ta < y.ta; });
    merge_hits(hits, 0, tol);
    return hits;
}

std::vector<Hit2d> selfIntersections(const Path2d& path, double tol)
{
    std::vector<Hit2d> hits, local;
    // Zero-length elements carry no geometry; neighbours across them still count as consecutive.
    std::vector<int> live;
    // Elements no longer than tol count as zero length here.
    for (int i = 0; i < path.count(); ++i)
        if (path.elements[static_cast<size_t>(i)].length() > tol)
            live.push_back(i);
    size_t n = live.size();
    std::vector<Box2d> boxes;
    boxes.reserve(n);
    for (int i : live)
        boxes.push_back(path.elements[static_cast<size_t>(i)].extents().grown(tol));
    ElementIndex index;
    index.build(boxes);
    std::vector<std::uint32_t> cands;
    for (size_t li = 0; li < n; ++li) {
        cands.clear();
        index.query(boxes[li], cands);
        std::sort(cands.begin(), cands.end());
        for (std::uint32_t lj : cands) {
            // Each unordered pair once, and never an element with itself.
            if (lj <= li)
                continue;
            int i = live[li], j = live[lj];
            const Element2d& a = path.elements[static_cast<size_t>(i)];
            const Element2d& b = path.elements[static_cast<size_t>(j)];
            // Neighbourhood is taken on live positions, so the elements on either side of a
            // dropped zero-length element count as consecutive.
            bool next = lj == li + 1;
            bool wrap = path.closed && li == 0 && lj == n - 1;
            local.clear();
            intersectElements(a, b, kExtendNone, kExtendNone, tol, local);
            for (const auto& h : local) {
                // Only the end of a meeting the start of b is skipped; other contacts between
                // neighbours, such as an overlap, are kept.
                if (next && h.ta >= 1.0 && h.tb <= 0.0)
                    continue;  // the shared vertex
                if (wrap && h.ta <= 0.0 && h.tb >= 1.0)
                    continue;  // the closing vertex
                hits.push_back({h.point, i + h.ta, j + h.tb});
            }
        }
    }
    // No merge follows, unlike intersectPaths, so the same point found by different pairs appears
    // once per pair.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit2d& x, const Hit2d& y) { return x.ta < y.ta; });
    return hits;
}

}  // namespace vorn::ge
