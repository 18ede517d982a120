// AcDbExtents and AcCmColor.
#include "internal.h"

#include <arx/db/block_table.h>
#include <arx/db/color.h>
#include <arx/db/extents.h>
#include <arx/db/open.h>

#include <algorithm>

// Min at 1e20 and max at -1e20 make the box empty until a point is added: the first addPoint puts
// both corners on that point, since any coordinate under 1e20 wins the min and any over -1e20 the
// max.
AcDbExtents::AcDbExtents() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}
AcDbExtents::AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) { set(min, max); }

// Each axis is sorted on its own, so any two opposite corners will do: a=(5,0,2), b=(1,3,-1) give
// min (1,0,-1) and max (5,3,2).
Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& a, const AcGePoint3d& b) {
    m_min.set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    m_max.set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return Acad::eOk;
}

void AcDbExtents::addPoint(const AcGePoint3d& p) {
    for (unsigned i = 0; i < 3; ++i) {
        m_min[i] = std::min(m_min[i], p[i]);
        m_max[i] = std::max(m_max[i], p[i]);
    }
}

void AcDbExtents::addExt(const AcDbExtents& src) {
    // An invalid source adds nothing; otherwise its two corners suffice, since min and max bound
    // all of it.
    if (!src.isValid()) return;
    addPoint(src.m_min);
    addPoint(src.m_max);
}

// Grows this box by the geometric extents of each entity of the block table record that is not
// erased; entities whose extents fail are skipped, eInvalidExtents means none gave any, and the
// box is added to, not reset.
Acad::ErrorStatus AcDbExtents::addBlockExt(const AcDbObjectId& id) {
    auto* btr = AcDbBlockTableRecord::cast(vorn::db::object_of(id));
    if (!btr) return Acad::eInvalidInput;
    vorn::db::ReadGuard g(btr);
    bool any = false;
    for (const AcDbObjectId& eid : btr->entityIds()) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(eid));
        if (!e || e->isErased()) continue;
        vorn::db::ReadGuard ge(e);
        AcDbExtents one;
        if (e->getGeomExtents(one) == Acad::eOk) {
            addExt(one);
            any = true;
        }
    }
    return any ? Acad::eOk : Acad::eInvalidExtents;
}

void AcDbExtents::transformBy(const AcGeMatrix3d& m) {
    if (!isValid()) return;
    AcGePoint3d a = m_min, b = m_max;
    *this = AcDbExtents();
    // Bits 0, 1 and 2 of i pick the max x, y and z: i=5 (101) gives (b.x, a.y, b.z).
    for (int i = 0; i < 8; ++i) addPoint(m * AcGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
}

// The box grows to cover itself moved by v: (0,0,0)-(1,1,1) expanded by (2,0,0) becomes
// (0,0,0)-(3,1,1).
void AcDbExtents::expandBy(const AcGeVector3d& v) {
    addPoint(m_min + v);
    addPoint(m_max + v);
}

// Methods without an index report fixed values: 256 by layer, 0 by block, 257 none, 7 for a true
// colour or foreground.
Adesk::UInt16 AcCmColor::colorIndex() const {
    switch (m_method) {
    case kByLayer: return 256;
    case kByBlock: return 0;
    case kByColor: return 7;
    case kForeground: return 7;
    case kNone: return 257;
    default: return m_index;
    }
}

Acad::ErrorStatus AcCmColor::setColorIndex(Adesk::UInt16 index) {
    // Over 257 is refused and the colour stays as it was; 1 to 255 become an ACI colour.
    if (index > 257) return Acad::eInvalidInput;
    m_rgb = 0;
    m_index = index;
    if (index == 256) m_method = kByLayer;
    else if (index == 0) m_method = kByBlock;
    else if (index == 257) m_method = kNone;
    else m_method = kByACI;
    return Acad::eOk;
}

Acad::ErrorStatus AcCmColor::setRGB(Adesk::UInt8 r, Adesk::UInt8 g, Adesk::UInt8 b) {
    m_method = kByColor;
    m_index = 7;
    // Packed as 0xRRGGBB: (255,128,0) gives 0xFF8000.
    m_rgb = (static_cast<Adesk::UInt32>(r) << 16) | (static_cast<Adesk::UInt32>(g) << 8) | b;
    return Acad::eOk;
}
