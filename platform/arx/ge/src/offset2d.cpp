// Path offsets: raw element offsets, corner joins, splitting at self-crossings and loop removal.
#include <arx/ge/offset2d.h>

#include <arx/ge/intersect2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::ge {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;

// Forward parameter of a point on an element's carrier (arcs: angle travelled from the start).
double forward_param(const Element2d& e, const AcGePoint2d& p) { return e.projectParam(p); }

// Parameter of a point on the carrier counted backwards from the start when that is the shorter way.
double backward_param(const Element2d& e, const AcGePoint2d& p)
{
    double t = e.projectParam(p);
    if (e.kind == Element2d::kArc && t > 1.0)
        t -= two_pi / std::fabs(e.sweep);
    return t;
}

void set_end(Element2d& e, const AcGePoint2d& x, double t)
{
    if (e.kind == Element2d::kArc)
        e.sweep *= t;
    e.end = x;
}

void set_start(Element2d& e, const AcGePoint2d& x, double t)
{
    if (e.kind == Element2d::kArc) {
        e.startAngle += e.sweep * t;
        e.sweep *= 1.0 - t;
        e.startAngle = std::fmod(e.startAngle + two_pi, two_pi);
    }
    e.start = x;
}

Element2d fillet(const AcGePoint2d& vertex, const AcGePoint2d& from, const AcGePoint2d& to)
{
    double a1 = std::atan2(from.y - vertex.y, from.x - vertex.x);
    double a2 = std::atan2(to.y - vertex.y, to.x - vertex.x);
    double sweep = std::remainder(a2 - a1, two_pi);  // the short way round, (−π, π]
    Element2d e = Element2d::makeArc(vertex, from.distanceTo(vertex), a1, sweep);
    e.start = from;
    e.end = to;
    return e;
}

struct RawElement {
    Element2d elem;
    int source;  // index of the original element
};

// Joins raw[i] to raw[j] (the next one) at the original vertex; appends a connector when needed.
void join_corner(Element2d& a, Element2d& b, const AcGePoint2d& vertex, double turn, double d, CornerJoin join,
                 double tol, std::vector<Element2d>& connector)
{
    if (a.end.distanceTo(b.start) <= tol) {
        b.start = a.end;
        return;
    }
    bool gap = turn * d > 0.0;  // the offset side is the outside of the corner
    if (gap && join == CornerJoin::kFillet) {
        connector.push_back(fillet(vertex, a.end, b.start));
        return;
    }
    if (gap && join == CornerJoin::kChamfer) {
        connector.push_back(Element2d::makeLine(a.end, b.start));
        return;
    }
    std::vector<Hit2d> hits;
    intersectElements(a, b, kExtendBoth, kExtendBoth, tol, hits);
    const Hit2d* best = nullptr;
    double bestDist = 1e300;
    for (const auto& h : hits) {
        double ta = forward_param(a, h.point), tb = backward_param(b, h.point);
        // The meeting point must lie ahead of a's start and behind b's end.
        if (ta <= 0.0 || tb >= 1.0)
            continue;
        double dist = h.point.distanceTo(vertex);
        if (dist < bestDist) {
            bestDist = dist;
            best = &h;
        }
    }
    if (best != nullptr) {
        AcGePoint2d x = best->point;
        set_end(a, x, forward_param(a, x));
        set_start(b, x, backward_param(b, x));
        return;
    }
    if (gap)
        connector.push_back(fillet(vertex, a.end, b.start));
    else
        connector.push_back(Element2d::makeLine(a.end, b.start));  // the loop this makes is removed later
}

// Distance from p to the original path, using its index.
double distance_to(const Path2d& path, const ElementIndex& index, const AcGePoint2d& p, double reach)
{
    std::vector<std::uint32_t> cands;
    Box2d box;
    box.add(p);
    index.query(box.grown(reach), cands);
    double best = 1e300;
    for (std::uint32_t i : cands)
        best = std::min(best, path.elements[i].distanceTo(p));
    return best;
}

// Joins neighbours that continue each other (collinear lines, arcs of one circle turning one way),
// which loop removal leaves behind where it cut a stretch into pieces.
void merge_continuations(Path2d& path, double tol)
{
    auto continues = [tol](const Element2d& a, const Element2d& b) {
        if (a.kind != b.kind || a.end.distanceTo(b.start) > tol)
            return false;
        if (a.kind == Element2d::kLine) {
            AcGeVector2d u = a.end - a.start, v = b.end - b.start;
            double lu = u.length(), lv = v.length();
            return lu > 0.0 && lv > 0.0 && u.dotProduct(v) > 0.0 && std::fabs(u.crossProduct(v)) <= tol * (lu + lv);
        }
        return a.center.distanceTo(b.center) <= tol && std::fabs(a.radius - b.radius) <= tol &&
               (a.sweep > 0.0) == (b.sweep > 0.0) && std::fabs(a.sweep + b.sweep) < two_pi;
    };
    auto merged = [](const Element2d& a, const Element2d& b) {
        Element2d m = a;
        m.end = b.end;
        if (m.kind == Element2d::kArc)
            m.sweep = a.sweep + b.sweep;
        return m;
    };
    std::vector<Element2d> out;
    for (const auto& e : path.elements) {
        if (!out.empty() && continues(out.back(), e))
            out.back() = merged(out.back(), e);
        else
            out.push_back(e);
    }
    if (path.closed && out.size() > 1 && continues(out.back(), out.front())) {
        out.front() = merged(out.back(), out.front());
        out.pop_back();
    }
    path.elements = std::move(out);
}

}  // namespace

std::vector<Path2d> offsetPath(const Path2d& input, double d, CornerJoin join, double tol)
{
    std::vector<Path2d> results;
    Path2d path;
    path.closed = input.closed;
    for (const auto& e : input.elements)
        if (e.length() > tol)
            path.elements.push_back(e);
    if (path.elements.empty())
        return results;
    if (d == 0.0) {
        results.push_back(path);
        return results;
    }
    int n = path.count();

    // 1. Raw offsets of the elements; an arc that collapses leaves a gap the corner join bridges.
    std::vector<RawElement> raw;
    for (int i = 0; i < n; ++i) {
        Element2d off;
        if (path.elements[i].offset(d, off, tol))
            raw.push_back({off, i});
    }
    if (raw.empty())
        return results;

    // 2. Corners: join each raw element to the next.
    Path2d rawPath;
    rawPath.closed = path.closed;
    size_t m = raw.size();
    std::vector<std::vector<Element2d>> connectors(m);
    for (size_t k = 0; k < m; ++k) {
        size_t next = k + 1;
        if (next == m) {
            if (!path.closed)
                break;
            next = 0;
        }
        if (m == 1 && !path.closed)
            break;
        const Element2d& ea = path.elements[static_cast<size_t>(raw[k].source)];
        const Element2d& eb = path.elements[static_cast<size_t>(raw[next].source)];
        // The vertex between them; with collapsed arcs between, the nearer ends are joined round it.
        AcGePoint2d vertex = ea.end;
        double turn = ea.tangentAt(1.0).crossProduct(eb.tangentAt(0.0));
        if (raw[next].source != (raw[k].source + 1) % n)
            vertex = AcGePoint2d(0.5 * (ea.end.x + eb.start.x), 0.5 * (ea.end.y + eb.start.y));
        if (m == 1) {
            // A single closed element (a full circle): nothing to join.
            break;
        }
        join_corner(raw[k].elem, raw[next].elem, vertex, turn, d, join, tol, connectors[k]);
    }
    for (size_t k = 0; k < m; ++k) {
        rawPath.elements.push_back(raw[k].elem);
        for (const auto& c : connectors[k])
            rawPath.elements.push_back(c);
    }
    if (m == 1 && !raw[0].elem.isFullCircle())
        rawPath.closed = false;  // all but one element collapsed: what is left is open
    if (rawPath.closed)
        rawPath.elements.back().end = rawPath.elements.front().start;

    // 3. Split where the raw offset crosses itself or an end circle of an open path.
    std::vector<double> cuts;
    for (const auto& h : selfIntersections(rawPath, tol)) {
        cuts.push_back(h.ta);
        cuts.push_back(h.tb);
    }
    if (!path.closed) {
        Path2d caps;
        caps.elements.push_back(Element2d::makeArc(path.startPoint(), std::fabs(d), 0.0, two_pi));
        caps.elements.push_back(Element2d::makeArc(path.endPoint(), std::fabs(d), 0.0, two_pi));
        for (const auto& h : intersectPaths(rawPath, caps, false, false, tol))
            cuts.push_back(h.ta);
    }
    std::vector<Path2d> pieces = rawPath.split(cuts, tol);

    // 4. Keep the pieces that stay |d| away from the path.
    std::vector<Box2d> boxes;
    for (const auto& e : path.elements)
        boxes.push_back(e.extents());
    ElementIndex index;
    index.build(boxes);
    double limit = std::fabs(d) * (1.0 - 1e-9) - tol;
    std::vector<Path2d> kept;
    for (auto& piece : pieces) {
        piece.closed = false;
        if (piece.length() <= tol)
            continue;
        AcGePoint2d mid = piece.pointAt(piece.paramAtDist(0.5 * piece.length()));
        if (distance_to(path, index, mid, std::fabs(d)) < limit)
            continue;
        // Raw offsets of two elements can run along each other (an extended corner on a line that is
        // offset from elsewhere too): one copy of such a piece is enough.
        bool duplicate = false;
        for (const auto& k : kept)
            if (k.startPoint().distanceTo(piece.startPoint()) <= tol && k.endPoint().distanceTo(piece.endPoint()) <= tol &&
                k.pointAt(k.paramAtDist(0.5 * k.length())).distanceTo(mid) <= tol)
                duplicate = true;
        if (!duplicate)
            kept.push_back(std::move(piece));
    }

    // 5. Chain the kept pieces end to end, preferring the next one in order.
    std::vector<bool> used(kept.size(), false);
    for (size_t k = 0; k < kept.size(); ++k) {
        if (used[k])
            continue;
        used[k] = true;
        Path2d chain = kept[k];
        bool grown = true;
        while (grown) {
            grown = false;
            for (size_t step = 1; step < kept.size(); ++step) {
                size_t j = (k + step) % kept.size();
                if (used[j] || chain.endPoint().distanceTo(kept[j].startPoint()) > tol)
                    continue;
                used[j] = true;
                kept[j].elements.front().start = chain.endPoint();
                chain.elements.insert(chain.elements.end(), kept[j].elements.begin(), kept[j].elements.end());
                grown = true;
                break;
            }
        }
        // An open path's offset stays open even where its ends happen to meet.
        if (path.closed && chain.count() > 0 && chain.endPoint().distanceTo(chain.startPoint()) <= tol) {
            chain.elements.back().end = chain.startPoint();
            chain.closed = true;
        }
        merge_continuations(chain, tol);
        results.push_back(std::move(chain));
    }
    (void)pi;
    return results;
}

}  // namespace vorn::ge
