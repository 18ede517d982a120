// Block references' extents from their block's content kept once (see reference_extents.h).
//
// A reference draws its block's entities through its transform M: every point p becomes M * p.
// Where M keeps the axes (no rotation, the normal is Z, its off-diagonal entries are exactly zero)
// each coordinate of M * p grows or falls with that coordinate of p alone, and rounding keeps that
// order: the box of the moved points is the moved box of the points, to the last bit. Anything else
// (arcs, texts, nested transforms, turned references) is placed again from the kept calls through the
// recorder's transform, as drawing places it.
#include "reference_extents.h"
#include "ocs.h"

#include <arx/db/open.h>
#include <arx/db/polyline2d.h>
#include <arx/db/text.h>
#include <arx/ge/scale3d.h>

#include <cmath>

namespace vorn::db {

namespace {

using vorn::gi::kNoExtent;
using vorn::gi::widen_extents;

// What the recorder's transform is while a reference draws: the identity's product of the
// reference's. Where every entry is finite, each of its entries is the reference's, but a zero is +0
// (every sum has a term +0 × +0 or +0 × 1 besides the entry itself). A plain shift_scale_shift()
// has no zero other than +0 but in its last column, and no entry that could be other than finite
// but there.
AcGeMatrix3d recorded_shift(AcGeMatrix3d m) {
    for (unsigned r = 0; r < 3; ++r) {
        const double e = m.entry[r][3];
        if (e - e != 0.0) return AcGeMatrix3d::kIdentity * m;
        m.entry[r][3] = e + 0.0;
    }
    return m;
}

// The identity's product of T(position) · R(rotation about Z) · S(scale) · T(-origin) as the products
// of what the factories make give it, to the bit, for finite factors and products (false otherwise:
// it must be multiplied out). Where every entry is finite, the sign of a zero changes no other entry
// of a product (a zero term leaves a sum with another term as it is, and a product by a zero is a
// zero), and the identity's product makes every zero +0: each entry is then the factories' sums of
// products with their zero terms left out. R has cos, -sin, sin, cos and (1 - cos) + cos on and
// beside its diagonal, zeros elsewhere; S the scale on its diagonal; the translations add their
// vectors last.
bool recorded_turned(const AcGePoint3d& position, double rotation, const AcGeScale3d& scale,
                     const AcGePoint3d& origin, AcGeMatrix3d& out) {
    const double c = std::cos(rotation), s = std::sin(rotation), t = 1.0 - c;
    const double s0 = scale.sx, s1 = scale.sy, s2 = scale.sz;
    const double u0 = -origin.x, u1 = -origin.y, u2 = -origin.z;
    const double a00 = c * s0, a01 = -s * s1, a10 = s * s0, a11 = c * s1, a22 = (t + c) * s2;
    out = AcGeMatrix3d();
    out.entry[0][0] = a00 + 0.0;
    out.entry[0][1] = a01 + 0.0;
    out.entry[1][0] = a10 + 0.0;
    out.entry[1][1] = a11 + 0.0;
    out.entry[2][2] = a22 + 0.0;
    out.entry[0][3] = ((a00 * u0 + a01 * u1) + position.x) + 0.0;
    out.entry[1][3] = ((a10 * u0 + a11 * u1) + position.y) + 0.0;
    out.entry[2][3] = (a22 * u2 + position.z) + 0.0;
    // x - x is 0 for a finite x alone (NaN otherwise), and a sum of them 0 only when each is.
    const double finite = ((((position.x - position.x) + (position.y - position.y)) + (position.z - position.z)) +
                           (((s0 - s0) + (s1 - s1)) + (s2 - s2))) +
                          ((((u0 - u0) + (u1 - u1)) + (u2 - u2)) + (c - c)) +
                          (((out.entry[0][3] - out.entry[0][3]) + (out.entry[1][3] - out.entry[1][3])) +
                           ((out.entry[2][3] - out.entry[2][3]) + (a22 - a22)));
    return finite == 0.0;
}

}  // namespace

const ReferenceExtents::Block& ReferenceExtents::block(const AcDbObjectId& id) {
    // References of one block mostly come in runs.
    if (m_last != PointerNumbers::kNone && m_lastStub == id.stub()) return m_blocks[m_last];
    bool fresh = false;
    const std::uint32_t n = m_numbers.of(id.stub(), fresh);
    if (fresh) m_blocks.emplace_back();
    m_lastStub = id.stub();
    m_last = n;
    Block& b = m_blocks[n];
    if (!fresh) return b;
    auto* btr = AcDbBlockTableRecord::cast(object_of(id));
    if (!btr) return b;
    ReadGuard g(btr);
    b.origin = btr->origin();
    if (!m_content.keep(btr, this, b.content)) return b;
    b.carried = true;
    b.min.set(kNoExtent, kNoExtent, kNoExtent);
    b.max.set(-kNoExtent, -kNoExtent, -kNoExtent);
    // The box of the points as the recorder moves them through no transform.
    if (b.content.pointsOnly) b.any = m_content.widen(b.content, AcGeMatrix3d::kIdentity, m_room, b.min, b.max);
    return b;
}

const DrawnContent::Range* ReferenceExtents::range(const AcDbBlockTableRecord* btr) const {
    const std::uint32_t n = m_numbers.find(ObjectAccess::stub(btr));
    return n != PointerNumbers::kNone && m_blocks[n].carried ? &m_blocks[n].content : nullptr;
}

const ReferenceExtents::Block* ReferenceExtents::drawnBlock(const AcDbObjectId& id) {
    if (!m_drawn) return &block(id);
    if (m_last == PointerNumbers::kNone || m_lastStub != id.stub()) {
        const std::uint32_t n = m_drawn->m_numbers.find(id.stub());
        if (n == PointerNumbers::kNone) return nullptr;
        m_lastStub = id.stub();
        m_last = n;
    }
    return &m_drawn->m_blocks[m_last];
}

void ReferenceExtents::drawBlocks(const AcDbBlockTable* table) {
    for (const AcDbObjectId& id : table->recordIds())
        if (auto* btr = AcDbBlockTableRecord::cast(object_of(id)); btr && !btr->isLayout()) block(id);
}

ReferenceExtents::Attributes ReferenceExtents::attributeExtents(const AcDbBlockReference* ref, AcGePoint3d& min,
                                                                AcGePoint3d& max) {
    const OneOrMore<AcDbObjectId>& owned = ObjectAccess::attributes(ref);
    if (owned.empty()) return Attributes::kNone;
    if (!m_drawn) {
        // The box drawing them into a recorder gives, point by point in the same order, where each
        // draws as a plain text does.
        AcGePoint3d lo(kNoExtent, kNoExtent, kNoExtent), hi(-kNoExtent, -kNoExtent, -kNoExtent);
        bool any = false, plain = true;
        for (const AcDbObjectId& id : owned) {
            AcDbObject* o = object_of(id);
            if (!o) continue;
            // The class itself first: one comparison where a cast walks the class tree.
            AcRxClass* c = o->isA();
            const bool attribute = c == AcDbAttribute::desc();
            if (!attribute && !AcDbAttribute::cast(o)) continue;
            if (o->isErased()) continue;
            // A module's subclass of an attribute may draw otherwise: all are drawn then.
            if (!attribute) {
                plain = false;
                break;
            }
            auto* a = static_cast<AcDbAttribute*>(o);
            ReadGuard g(a);
            if (a->isInvisible()) continue;
            ObjectAccess::addDrawnTextExtents(a, lo, hi);
            any = true;
        }
        if (plain) {
            if (!any) return Attributes::kNone;
            widen_extents(lo, min, max);
            widen_extents(hi, min, max);
            return Attributes::kSome;
        }
    }
    m_attributes.clear();
    for (const AcDbObjectId& id : owned) {
        auto* a = AcDbAttribute::cast(object_of(id));
        if (!a || a->isErased()) continue;
        if (m_drawn) {
            // Beside other threads only invisible attributes are passed over; drawing is left.
            SoleReadGuard g(a);
            if (!g.held() || !a->isInvisible()) return Attributes::kLeft;
            continue;
        }
        ReadGuard g(a);
        // An invisible attribute draws nothing (most attributes of a fill are so).
        if (a->isInvisible()) continue;
        m_attributes.geometry().draw(a);
    }
    AcGePoint3d lo, hi;
    if (!m_attributes.extents(lo, hi)) return Attributes::kNone;
    widen_extents(lo, min, max);
    widen_extents(hi, min, max);
    return Attributes::kSome;
}

Acad::ErrorStatus ReferenceExtents::of(const AcDbBlockReference* ref, AcDbExtents& extents) {
    Acad::ErrorStatus es = Acad::eOk;
    return carried(ref, extents, es) ? es : ref->getGeomExtents(extents);
}

bool ReferenceExtents::carried(const AcDbBlockReference* ref, AcDbExtents& extents, Acad::ErrorStatus& es) {
    AcGePoint3d min(kNoExtent, kNoExtent, kNoExtent), max(-kNoExtent, -kNoExtent, -kNoExtent);
    bool any = false;
    if (!widen(ref, min, max, any)) return false;
    if (!any) {
        es = Acad::eInvalidExtents;
        return true;
    }
    extents.set(min, max);
    es = Acad::eOk;
    return true;
}

bool ReferenceExtents::widen(const AcDbBlockReference* ref, AcGePoint3d& min, AcGePoint3d& max, bool& any) {
    // A module's subclass of a reference may draw otherwise.
    if (ref->isA() != AcDbBlockReference::desc() || ref->visibility() == AcDb::kInvisible) return false;
    const Block* b = drawnBlock(ref->blockTableRecord());
    if (!b || !b->carried) return false;
    // Read enabled, as blockTableRecord() asked above.
    AcGePoint3d position;
    double rotation = 0.0;
    const ReferenceRarelySet& rarely = ObjectAccess::placement(ref, position, rotation);
    const AcGeScale3d& scale = rarely.scale;
    const bool alongZ = is_world_z(rarely.normal);
    const bool turned = rotation != 0.0 || !alongZ;
    any = false;
    AcGeMatrix3d m;
    bool plain = false;
    // blockTransform() without a rotation about Z: its rotation matrix is then exactly the identity,
    // and leaving its products out changes no bit where the factors are plain.
    if (!turned) m = shift_scale_shift(position, scale, b->origin, plain);
    // A plain shift and scale keeps the axes: its entries off the diagonal are zeros.
    if (plain && b->content.pointsOnly) {
        // Each moved coordinate follows one coordinate of the box: two corners give them all.
        if (b->any) {
            widen_extents(m * b->min, min, max);
            widen_extents(m * b->max, min, max);
            any = true;
        }
    } else {
        AcGeMatrix3d drawn;
        if (plain)
            drawn = recorded_shift(m);
        else if (!alongZ || !recorded_turned(position, rotation, scale, b->origin, drawn))
            drawn = AcGeMatrix3d::kIdentity * block_transform_of(ref, b->origin);
        const DrawnContent& content = m_drawn ? m_drawn->m_content : m_content;
        any = content.widen(b->content, drawn, m_room, min, max);
    }
    switch (attributeExtents(ref, min, max)) {
    case Attributes::kLeft: return false;
    case Attributes::kSome: any = true; break;
    case Attributes::kNone: break;
    }
    return true;
}

bool drawn_extents(const AcDbObjectIdArray& ids, AcGePoint3d& min, AcGePoint3d& max) {
    ReferenceExtents references;
    // A drawing of thousands of blocks would grow the blocks' table a dozen times.
    if (AcDbDatabase* db = ids.isEmpty() ? nullptr : ids[0].database())
        if (auto* table = AcDbBlockTable::cast(object_of(db->blockTableId()))) {
            ReadGuard g(table);
            references.reserve(static_cast<std::size_t>(table->recordIds().length()));
        }
    // What is drawn (turned references, other entities) is wanted only for its box: a list of every
    // primitive with its traits costs more than the drawing itself.
    vorn::gi::Recorder drawn;
    vorn::gi::ExtentsSink drawnBox;
    drawn.setSink(&drawnBox);
    AcGePoint3d lo(kNoExtent, kNoExtent, kNoExtent), hi(-kNoExtent, -kNoExtent, -kNoExtent);
    bool any = false;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        // A reference's box is the first of its points to reach each side: widened by each in turn,
        // the drawing's box is what widening it by each reference's box gives.
        // One whose attributes must be drawn after all has widened them by its content: it is drawn
        // from the box before it.
        auto* ref = AcDbBlockReference::cast(e);
        const AcGePoint3d lo0 = lo, hi0 = hi;
        bool boxed = false;
        if (ref && references.widen(ref, lo, hi, boxed)) {
            if (boxed) any = true;
        } else {
            lo = lo0;
            hi = hi0;
            e->worldDraw(&drawn);
        }
        e->close();
    }
    AcGePoint3d dlo, dhi;
    if (drawnBox.extents(dlo, dhi)) {
        widen_extents(dlo, lo, hi);
        widen_extents(dhi, lo, hi);
        any = true;
    }
    if (!any) return false;
    min = lo;
    max = hi;
    return true;
}

}  // namespace vorn::db
