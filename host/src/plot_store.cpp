// The plot's compact keeping of recorded primitives.
#include "plot_store.h"

#include <algorithm>
#include <functional>

namespace vorn::host {

using vorn::gi::Primitive;
using vorn::gi::Traits;

// Over the traits the plot's colour, lineweight, linetype and fill are taken from; the rest (the
// selection marker, the values before "by block" and "by layer" were resolved) changes no pixel.
std::size_t PlotStore::StyleKey::operator()(const Traits& t) const {
    // The seed and each mixed value cover the same nine fields that the equality below compares,
    // so traits that compare equal always hash alike; each step multiplies by 1000003 and XORs in
    // the next value.
    std::size_t h = std::hash<Adesk::Int32>()(t.resolvedTrueColor);
    auto mix = [&h](std::size_t v) { h = h * 1000003u ^ v; };
    mix(t.resolvedColor);
    mix(std::hash<AcDbObjectId>()(t.colorLayer));
    mix(static_cast<std::size_t>(t.resolvedLineWeight));
    mix(std::hash<AcDbObjectId>()(t.weightLayer));
    mix(std::hash<AcDbObjectId>()(t.linetype));
    mix(std::hash<AcDbObjectId>()(t.effectiveLayer));
    mix(std::hash<double>()(t.linetypeScale));
    mix(static_cast<std::size_t>(t.fillType));
    return h;
}

bool PlotStore::StyleKey::operator()(const Traits& a, const Traits& b) const {
    return a.resolvedTrueColor == b.resolvedTrueColor && a.resolvedColor == b.resolvedColor &&
           a.colorLayer == b.colorLayer && a.resolvedLineWeight == b.resolvedLineWeight &&
           a.weightLayer == b.weightLayer && a.linetype == b.linetype && a.effectiveLayer == b.effectiveLayer &&
           a.linetypeScale == b.linetypeScale && a.fillType == b.fillType;
}

// m_recent holds up to four style indices, with kNoShape marking an empty slot, and is searched
// before the map. On a miss the traits are added only if the map lacks them, taking the next index
// (m_styles.size()).
std::uint32_t PlotStore::style_of(const Traits& t) {
    // A fill's pieces take turns with the same few looks (an outline, its attribute): the styles last
    // asked for answer most.
    for (std::uint32_t& s : m_recent)
        if (s != kNoShape && StyleKey()(m_styles[s], t)) {
            // The hit moves to slot 0 and the old first takes the hit's slot, so the order of the
            // other slots is only roughly by age.
            std::swap(s, m_recent[0]);
            return m_recent[0];
        }
    auto [it, added] = m_styleIndex.emplace(t, static_cast<std::uint32_t>(m_styles.size()));
    if (added) m_styles.push_back(t);
    // Slots 0 to 2 shift to 1 to 3, dropping the oldest, before the answer goes first.
    std::copy_backward(m_recent, m_recent + 3, m_recent + 4);
    m_recent[0] = it->second;
    return it->second;
}

// Points are handed out from blocks of 65536, and a run longer than that gets a block of exactly
// n. When fewer than n remain, the rest of the block is left unused: with 65000 used and n = 600,
// 65600 > 65536 starts a new block. Blocks never move, so item.points stay valid.
PlotPoint* PlotStore::points_for(std::size_t n) {
    if (m_pointBlocks.empty() || m_blockUsed + n > m_blockSize) {
        constexpr std::size_t kBlock = 1 << 16;
        m_blockSize = std::max(kBlock, n);
        m_pointBlocks.push_back(std::make_unique_for_overwrite<PlotPoint[]>(m_blockSize));
        m_blockUsed = 0;
    }
    PlotPoint* at = m_pointBlocks.back().get() + m_blockUsed;
    m_blockUsed += n;
    return at;
}

void PlotStore::take(Primitive&& p) {
    // The extents grow for every primitive, including texts that later get kNoShape.
    if (vorn::gi::add_primitive_extents(p, m_min, m_max)) m_any = true;
    PlotItem item{p.kind, style_of(p.traits), p.drawable, 0, 0, nullptr};
    if (p.kind == Primitive::kPolyline || p.kind == Primitive::kPolygon) {
        item.count = static_cast<std::uint32_t>(p.points.size());
        PlotPoint* to = points_for(p.points.size());
        item.points = to;
        for (const AcGePoint3d& q : p.points) *to++ = {q.x, q.y};
    } else if (p.kind == Primitive::kText && (p.points.empty() || p.text.empty() || p.height <= 0)) {
        item.shape = kNoShape;
    } else if (p.kind == Primitive::kCircle || p.kind == Primitive::kArc || p.kind == Primitive::kText) {
        item.shape = static_cast<std::uint32_t>(m_shapes.size());
        Shape s{};
        s.center = p.center;
        s.radius = p.radius;
        s.normal = p.normal;
        s.startVector = p.startVector;
        s.sweep = p.sweep;
        if (p.kind == Primitive::kText) {
            // At most two points are kept: the first in `at`, the second in `start`.
            s.pointCount = static_cast<std::uint32_t>(std::min<std::size_t>(p.points.size(), 2));
            if (s.pointCount > 0) s.at = p.points[0];
            if (s.pointCount > 1) s.start = p.points[1];
            s.height = p.height;
            s.widthFactor = p.widthFactor;
            s.direction = p.direction;
            s.face = p.face;
            s.hMode = p.hMode;
            s.vMode = p.vMode;
            // The letters are appended to the shared string and found again by offset and length.
            s.textFirst = static_cast<std::uint32_t>(m_letters.size());
            s.textCount = static_cast<std::uint32_t>(p.text.size());
            m_letters += p.text;
        }
        m_shapes.push_back(s);
    }
    m_items.push_back(item);
}

// `points` and `text` are cleared so a reused `out` carries nothing over. For arcs and circles the
// text fields of `out` are left as they were. The traits are never set here.
void PlotStore::shape(const PlotItem& item, Primitive& out) const {
    const Shape& s = m_shapes[item.shape];
    out.kind = item.kind;
    out.drawable = item.drawable;
    out.center = s.center;
    out.radius = s.radius;
    out.normal = s.normal;
    out.startVector = s.startVector;
    out.sweep = s.sweep;
    out.points.clear();
    out.text.clear();
    if (item.kind != Primitive::kText) return;
    if (s.pointCount > 0) out.points.push_back(s.at);
    if (s.pointCount > 1) out.points.push_back(s.start);
    out.height = s.height;
    out.widthFactor = s.widthFactor;
    out.direction = s.direction;
    out.face = s.face;
    out.hMode = s.hMode;
    out.vMode = s.vMode;
    out.text.assign(m_letters, s.textFirst, s.textCount);
}

// With nothing taken, min and max are the ±1e300 start values, and the result is false.
bool PlotStore::extents(AcGePoint3d& min, AcGePoint3d& max) const {
    min = m_min;
    max = m_max;
    return m_any;
}

}  // namespace vorn::host
