// A block's content kept as drawn (see drawn_content.h). Each call is kept with the arguments the
// recorder takes, made unit where the recorder makes them so before it applies its transform; the
// box is then grown through the recorder's own placing of arcs and texts and its own product of a
// point by its transform, in the order of the calls, so that every bit is the one drawing gives.
#include "drawn_content.h"
#include "reference_extents.h"

#include <arx/db/block_reference.h>
#include <arx/db/circle.h>
#include <arx/db/hatch.h>
#include <arx/db/line.h>
#include <arx/db/mtext.h>
#include <arx/db/point.h>
#include <arx/db/polyline.h>
#include <arx/db/polyline2d.h>
#include <arx/db/region.h>
#include <arx/db/spline.h>
#include <arx/db/text.h>
#include <arx/gi/recorder.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>

namespace vorn::db {

namespace {

// Built-in entities that draw in their own coordinates, whatever transform they are drawn through,
// and nest none but the block's own transform of a reference. The class must be the very one: a
// module's subclass may draw otherwise.
bool draws_alike_anywhere(const AcRxClass* c) {
    static const std::array<AcRxClass*, 17> classes = {
        AcDbLine::desc(),     AcDbCircle::desc(),     AcDbArc::desc(),          AcDbPoint::desc(),
        AcDbPolyline::desc(), AcDb2dPolyline::desc(), AcDb3dPolyline::desc(),   AcDbSpline::desc(),
        AcDbEllipse::desc(),  AcDbText::desc(),       AcDbAttributeDefinition::desc(),
        AcDbMText::desc(),    AcDbHatch::desc(),      AcDbSolid::desc(),        AcDbRegion::desc(),
        AcDbAttribute::desc(), AcDbBlockReference::desc()};
    return std::find(classes.begin(), classes.end(), c) != classes.end();
}

class NoTraits : public AcGiDrawableTraits {
public:
    void setColor(Adesk::UInt16) override {}
    Adesk::UInt16 color() const override { return 256; }
    void setLayer(const AcDbObjectId&) override {}
    AcDbObjectId layerId() const override { return AcDbObjectId(); }
    void setLineType(const AcDbObjectId&) override {}
    AcDbObjectId lineTypeId() const override { return AcDbObjectId(); }
    void setSelectionMarker(Adesk::LongPtr) override {}
    void setLineWeight(int) override {}
    int lineWeight() const override { return -1; }
    void setLineTypeScale(double) override {}
    double lineTypeScale() const override { return 1.0; }
    void setFillType(int f) override { m_fill = f; }
    int fillType() const override { return m_fill; }

private:
    int m_fill = 0;
};

}  // namespace

// The context the content is drawn into: it keeps each call, and draws a polyline of straight
// segments from its vertices without drawing it.
class DrawnContent::Capture : public AcGiWorldDraw, public KeptBlocks {
public:
    Capture(DrawnContent& kept, const Kept* blocks) : m_geometry(*this), m_kept(kept), m_blocks(blocks) {}

    AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
    AcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    AcGiGeometry* rawGeometry() const override { return &m_geometry; }
    bool isDragging() const override { return false; }
    AcGiWorldGeometry& geometry() const override { return m_geometry; }

    // False where the content must be drawn for each reference.
    bool kept() const { return !m_refused && m_depth == 0; }

    // A flat block kept before draws the same here: its calls are taken as they are.
    bool take(const AcDbBlockTableRecord* btr, AcGiWorldDraw* wd) override {
        const Range* r = wd == this && m_blocks ? m_blocks->range(btr) : nullptr;
        if (!r || !r->flat) return false;
        Call c;
        c.kind = Call::kBlock;
        c.first = r->first;
        c.count = r->last - r->first;
        m_kept.m_calls.push_back(c);
        return true;
    }

private:
    class Geometry : public AcGiWorldGeometry {
    public:
        explicit Geometry(Capture& c) : m_c(c) {}
        bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override {
            return circularArc(center, radius, normal, normal.perpVector(), 2.0 * M_PI, kAcGiArcSimple);
        }
        bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                         const AcGeVector3d& startVector, double sweepAngle, AcGiArcType) const override {
            Shape a;
            a.at = center;
            a.size = radius;
            a.normal = normal.normal();
            a.direction = startVector.normal();
            a.sweep = sweepAngle;
            m_c.shape(Call::kArc, a);
            return true;
        }
        bool polyline(Adesk::UInt32 n, const AcGePoint3d* pts, const AcGeVector3d*, Adesk::LongPtr) const override {
            return m_c.points(n, pts);
        }
        bool polygon(Adesk::UInt32 n, const AcGePoint3d* pts) const override { return m_c.points(n, pts); }
        bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                  double height, double, double, const ACHAR* msg) const override {
            Shape t;
            t.at = position;
            t.normal = normal;
            t.direction = direction;
            t.size = height;
            t.length = msg ? std::wcslen(msg) : 0;
            m_c.shape(Call::kText, t);
            return true;
        }
        bool alignedText(const AcGePoint3d& at, const AcGePoint3d&, const AcGeVector3d& normal,
                         const AcGeVector3d& direction, double height, double width, double oblique,
                         const ACHAR* msg, int, int) const override {
            return text(at, normal, direction, height, width, oblique, msg);
        }
        bool faceText(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const ACHAR* msg, int) const override {
            return text(position, normal, direction, height, width, oblique, msg);
        }
        // Xlines and rays have no box.
        bool xline(const AcGePoint3d&, const AcGePoint3d&) const override { return true; }
        bool ray(const AcGePoint3d&, const AcGePoint3d&) const override { return true; }
        bool pushModelTransform(const AcGeMatrix3d& m) override {
            Call c;
            c.kind = Call::kPush;
            c.first = static_cast<std::uint32_t>(m_c.m_kept.m_matrices.size());
            m_c.m_kept.m_matrices.push_back(m);
            m_c.m_kept.m_calls.push_back(c);
            ++m_c.m_depth;
            return true;
        }
        using AcGiGeometry::pushModelTransform;
        bool popModelTransform() override {
            // A pop below the content's own pushes would take the reference's transform away.
            if (m_c.m_depth == 0) {
                m_c.m_refused = true;
                return false;
            }
            --m_c.m_depth;
            Call c;
            c.kind = Call::kPop;
            m_c.m_kept.m_calls.push_back(c);
            return true;
        }
        // What is drawn where depends on no transform here: one asked for cannot be answered.
        AcGeMatrix3d getModelToWorldTransform() const override {
            m_c.m_refused = true;
            return AcGeMatrix3d::kIdentity;
        }
        bool draw(AcGiDrawable* d) const override { return d && m_c.draw(d); }

    private:
        Capture& m_c;
    };

    void shape(Call::Kind kind, const Shape& s) {
        Call c;
        c.kind = kind;
        c.first = static_cast<std::uint32_t>(m_kept.m_shapes.size());
        m_kept.m_shapes.push_back(s);
        m_kept.m_calls.push_back(c);
    }

    bool points(Adesk::UInt32 n, const AcGePoint3d* pts) {
        if (n == 0 || !pts) return false;
        auto& points = m_kept.m_points;
        const std::size_t first = points.size();
        points.insert(points.end(), pts, pts + n);
        m_kept.pointsFrom(first);
        return true;
    }

    bool draw(AcGiDrawable* d) {
        auto* e = AcDbEntity::cast(d);
        const AcRxClass* c = e ? e->isA() : nullptr;
        if (!c || !draws_alike_anywhere(c)) {
            m_refused = true;
            return true;
        }
        if (c == AcDbPolyline::desc()) {
            // The vertices the polyline's drawing would pass, without its curve's form.
            const std::size_t first = m_kept.m_points.size();
            if (append_drawn_points(static_cast<const AcDbPolyline*>(e), m_kept.m_points)) {
                m_kept.pointsFrom(first);
                return true;
            }
        }
        d->worldDraw(this);
        return true;
    }

    friend class DrawnContent;
    mutable Geometry m_geometry;
    mutable NoTraits m_traits;
    DrawnContent& m_kept;
    const Kept* m_blocks;
    int m_depth = 0;
    bool m_refused = false;
};

DrawnContent::Mark DrawnContent::mark() const {
    return {m_calls.size(), m_points.size(), m_shapes.size(), m_matrices.size()};
}

void DrawnContent::drop(const Mark& since) {
    m_calls.resize(since.calls);
    m_points.resize(since.points);
    m_shapes.resize(since.shapes);
    m_matrices.resize(since.matrices);
}

bool DrawnContent::close(const Mark& since, Range& range) {
    if (m_calls.size() > UINT32_MAX || m_points.size() > UINT32_MAX || m_shapes.size() > UINT32_MAX ||
        m_matrices.size() > UINT32_MAX) {
        drop(since);
        return false;
    }
    range.first = static_cast<std::uint32_t>(since.calls);
    range.last = static_cast<std::uint32_t>(m_calls.size());
    range.pointsOnly = true;
    range.flat = true;
    for (std::size_t i = since.calls; i < m_calls.size(); ++i) {
        const Call::Kind k = m_calls[i].kind;
        if (k != Call::kPoints) range.pointsOnly = false;
        // A block nested is drawn inside its reference's transform, pushed first.
        if (k == Call::kPush) range.flat = false;
    }
    return true;
}

void DrawnContent::pointsFrom(std::size_t first) {
    if (m_points.size() == first) return;
    Call c;
    c.first = static_cast<std::uint32_t>(first);
    c.count = static_cast<std::uint32_t>(m_points.size() - first);
    m_calls.push_back(c);
}

bool DrawnContent::keepOutline(const AcDbBlockTableRecord* btr, Range& range) {
    // The classes first: a block of others is left to the drawing at once, with nothing done twice.
    for (const AcDbObjectId& id : btr->entityIds()) {
        const AcDbObject* o = object_of(id);
        const AcRxClass* c = o ? o->isA() : nullptr;
        if (c != AcDbPolyline::desc() && c != AcDbLine::desc() && c != AcDbAttributeDefinition::desc()) return false;
    }
    const Mark since = mark();
    for (const AcDbObjectId& id : btr->entityIds()) {
        auto* e = AcDbEntity::cast(object_of(id));
        if (!drawn_in_reference(e)) continue;
        ReadGuard g(e);
        const AcRxClass* c = e->isA();
        const std::size_t first = m_points.size();
        if (c == AcDbLine::desc()) {
            append_drawn_points(static_cast<const AcDbLine*>(e), m_points);
        } else if (c != AcDbPolyline::desc() || !append_drawn_points(static_cast<const AcDbPolyline*>(e), m_points)) {
            drop(since);
            return false;
        }
        pointsFrom(first);
    }
    return close(since, range);
}

bool DrawnContent::keep(const AcDbBlockTableRecord* btr, const Kept* kept, Range& range) {
    // Most blocks are outlines, whose points are known without drawing; nothing of them nests, so no
    // block around them matters.
    if (keepOutline(btr, range)) return true;
    const Mark since = mark();
    Capture capture(*this, kept);
    set_kept_blocks(&capture);
    draw_referenced_block(nullptr, btr, &capture);
    set_kept_blocks(nullptr);
    if (!capture.kept()) {
        drop(since);
        return false;
    }
    return close(since, range);
}

// The recorder places the arc
// as c + u'·(R cos t) + v'·(R sin t): c = xf·centre, R = radius·|u|, u' = u/|u| of u = xf·start, and
// v' = n' × u' of n' = ±n/|n|, n = xf·normal (a vector not longer than the tolerance is left as it is,
// which only shortens). In a coordinate k, |u'_k cos t + v'_k sin t| <= sqrt(u'_k² + v'_k²), where
// |R·u'_k| is |radius·u_k| and |R·v'_k| at most |radius| (|n_i u_j| + |n_j u_i|) / |n|, up to
// roundings the margins hold many times over; a coordinate both of which are 0 is c_k itself. Tiny
// components, whose products could vanish where the recorder's do not, and anything not finite,
// leave no box (the arcs are then drawn).
void DrawnContent::bound(const AcGeMatrix3d& xf, const Shape& a, ArcsBox& arcs) {
    const AcGePoint3d c = xf * a.at;
    // u and n by the sums of AcGeMatrix3d's product of a vector, without a call for each.
    const auto& e = xf.entry;
    const AcGeVector3d& d = a.direction;
    const AcGeVector3d& z = a.normal;
    const AcGeVector3d u(e[0][0] * d.x + e[0][1] * d.y + e[0][2] * d.z, e[1][0] * d.x + e[1][1] * d.y + e[1][2] * d.z,
                         e[2][0] * d.x + e[2][1] * d.y + e[2][2] * d.z);
    const AcGeVector3d n(e[0][0] * z.x + e[0][1] * z.y + e[0][2] * z.z, e[1][0] * z.x + e[1][1] * z.y + e[1][2] * z.z,
                         e[2][0] * z.x + e[2][1] * z.y + e[2][2] * z.z);
    const double r = std::fabs(a.size), nl = n.length();
    for (unsigned k = 0; k < 3; ++k) {
        const double uk = std::fabs(u[k]), nk = std::fabs(n[k]);
        if ((uk != 0.0 && uk < 1e-150) || (nk != 0.0 && nk < 1e-150)) arcs.finite = false;
    }
    const double across[3] = {std::fabs(n.y * u.z) + std::fabs(n.z * u.y), std::fabs(n.z * u.x) + std::fabs(n.x * u.z),
                              std::fabs(n.x * u.y) + std::fabs(n.y * u.x)};
    // A backward sweep is drawn from another start, which the bound does not follow.
    if (!(a.sweep >= 0.0)) arcs.finite = false;
    for (unsigned k = 0; k < 3; ++k) {
        const double along = r * std::fabs(u[k]), off = r * across[k] / nl;
        double reach = 1e-15 * std::fabs(c[k]);
        if (along != 0.0 || across[k] != 0.0)
            reach += std::sqrt(along * along + off * off) * (1.0 + 1e-9) + (along + off) * 1e-9 + 1e-300;
        if (!std::isfinite(c[k] + reach)) arcs.finite = false;
        arcs.min[k] = std::min(arcs.min[k], c[k] - reach);
        arcs.max[k] = std::max(arcs.max[k], c[k] + reach);
    }
}

// An arc leaves a box as it is when none of its points could change it: each coordinate lies
// strictly inside the box the rest gives, or inside it where the rest had reached that side before
// the arc (a point is taken only where it is strictly beyond; of equal ones, the first stays).
template <bool arcsBounded>
bool DrawnContent::pass(const Range& range, const AcGeMatrix3d& m, Room& room, AcGePoint3d& min, AcGePoint3d& max,
                        ArcsBox& arcs) const {
    using vorn::gi::widen_extents;
    room.stack.clear();
    room.mirrors.clear();
    const AcGeMatrix3d* xf = &m;
    // Whether the transform mirrors, found once for each (the recorder asks its determinant at
    // every arc): 0 not yet known.
    int mirrors = 0;
    bool any = false;
    std::uint32_t i = range.first, last = range.last;
    // Where the calls go on after those of a flat block taken in (shapes alone); 0: none.
    std::uint32_t after = 0, afterLast = 0;
    for (;;) {
        if (i == last) {
            if (afterLast == 0) break;
            i = after;
            last = afterLast;
            afterLast = 0;
            continue;
        }
        const Call& c = m_calls[i++];
        switch (c.kind) {
        case Call::kPoints: {
            const AcGePoint3d* p = m_points.data() + c.first;
            if (xf == &AcGeMatrix3d::kIdentity) {
                // The identity's product of a finite point is the point plus +0 in each coordinate
                // (1 × x, then zeros of either sign added, the last +0): -0 becomes +0.
                for (std::uint32_t k = 0; k < c.count; ++k) {
                    const AcGePoint3d& q = p[k];
                    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
                        widen_extents(AcGePoint3d(q.x + 0.0, q.y + 0.0, q.z + 0.0), min, max);
                    else
                        widen_extents(*xf * q, min, max);
                }
            } else {
                for (std::uint32_t k = 0; k < c.count; ++k) widen_extents(*xf * p[k], min, max);
            }
            any = true;
            break;
        }
        case Call::kArc: {
            const Shape& a = m_shapes[c.first];
            if constexpr (arcsBounded) {
                if (!arcs.any) {
                    arcs.before = min;
                    arcs.beforeMax = max;
                }
                arcs.any = true;
                bound(*xf, a, arcs);
            } else {
                if (mirrors == 0) mirrors = xf->det() < 0 ? 1 : -1;
                vorn::gi::add_arc_extents(
                    vorn::gi::place_arc(*xf, mirrors > 0, a.at, a.size, a.normal, a.direction, a.sweep), min, max);
            }
            any = true;
            break;
        }
        case Call::kText: {
            const Shape& t = m_shapes[c.first];
            vorn::gi::add_text_extents(vorn::gi::place_text(*xf, t.at, t.normal, t.direction, t.size), t.length, min,
                                       max);
            any = true;
            break;
        }
        case Call::kPush:
            room.stack.push_back(*xf * m_matrices[c.first]);
            xf = &room.stack.back();
            room.mirrors.push_back(mirrors);
            mirrors = 0;
            break;
        case Call::kPop:
            room.stack.pop_back();
            xf = room.stack.empty() ? &m : &room.stack.back();
            mirrors = room.mirrors.back();
            room.mirrors.pop_back();
            break;
        case Call::kBlock:
            if (c.count == 0) break;
            after = i;
            afterLast = last;
            i = c.first;
            last = c.first + c.count;
            break;
        }
    }
    return any;
}

bool DrawnContent::widen(const Range& range, const AcGeMatrix3d& m, Room& room, AcGePoint3d& min,
                         AcGePoint3d& max) const {
    if (!range.pointsOnly) {
        // Most arcs of a piece lie inside its outline: placing each as drawn costs many times more
        // than the outline.
        const AcGePoint3d before = min, beforeMax = max;
        ArcsBox arcs;
        const bool any = pass<true>(range, m, room, min, max, arcs);
        bool inside = arcs.finite;
        for (unsigned k = 0; k < 3; ++k) {
            const bool low = arcs.min[k] > min[k] || (arcs.min[k] >= min[k] && min[k] == arcs.before[k]);
            const bool high = arcs.max[k] < max[k] || (arcs.max[k] <= max[k] && max[k] == arcs.beforeMax[k]);
            if (!low || !high) inside = false;
        }
        if (!arcs.any || inside) return any;
        min = before;
        max = beforeMax;
    }
    ArcsBox unused;
    return pass<false>(range, m, room, min, max, unused);
}

}  // namespace vorn::db
