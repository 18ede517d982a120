// How entities kept as read are drawn: 3D faces and traces by their edges, leaders by their
// vertices, dimensions through the blocks their writer made for them.
#include "internal.h"

#include <arx/db/block_table.h>
#include <arx/db/proxy.h>
#include <arx/gi/world_draw.h>

#include <vector>

namespace {

// Dimension blocks may hold dimensions; a damaged file's blocks may hold themselves.
thread_local int g_keptDepth = 0;
constexpr int kMaxKeptDepth = 8;

void draw_edges(AcGiWorldDraw* wd, const std::vector<vorn::db::Tag>& tags, bool face) {
    AcGePoint3d corner[4];
    bool have[4] = {false, false, false, false};
    int hidden = 0;
    for (const auto& t : tags) {
        if (t.code >= 10 && t.code <= 13 && t.dims >= 2) {
            corner[t.code - 10] = t.point();
            have[t.code - 10] = true;
        }
        if (t.code == 70) hidden = static_cast<int>(t.i);
    }
    if (!have[0] || !have[1] || !have[2]) return;
    if (!have[3]) corner[3] = corner[2];
    if (face) {
        // Edges 1-2, 2-3, 3-4, 4-1; bits 1, 2, 4, 8 of group 70 hide them.
        for (int k = 0; k < 4; ++k) {
            if (hidden & (1 << k)) continue;
            AcGePoint3d edge[2] = {corner[k], corner[(k + 1) % 4]};
            if (edge[0] != edge[1]) wd->geometry().polyline(2, edge);
        }
        return;
    }
    // A trace, like a solid, goes round its corners in the order 1 2 4 3.
    AcGePoint3d pts[4] = {corner[0], corner[1], corner[3], corner[2]};
    int fill = wd->subEntityTraits().fillType();
    wd->subEntityTraits().setFillType(kAcGiFillAlways);
    wd->geometry().polygon(4, pts);
    wd->subEntityTraits().setFillType(fill);
}

void draw_leader(AcGiWorldDraw* wd, const std::vector<vorn::db::Tag>& tags) {
    std::vector<AcGePoint3d> pts;
    for (const auto& t : tags)
        if (t.code == 10 && t.dims >= 2) pts.push_back(t.point());
    if (pts.size() >= 2) wd->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
}

void draw_block(AcGiWorldDraw* wd, AcDbDatabase* db, const std::vector<vorn::db::Tag>& tags) {
    std::wstring name;
    for (const auto& t : tags)
        if (t.code == 2 && name.empty()) name = t.s;
    if (name.empty() || !db || g_keptDepth >= kMaxKeptDepth) return;
    AcDbBlockTable* bt = vorn::db::impl_of(db) ? AcDbBlockTable::cast(vorn::db::object_of(vorn::db::impl_of(db)->blockTable)) : nullptr;
    if (!bt) return;
    AcDbObjectId id;
    {
        vorn::db::ReadGuard g(bt);
        bt->getAt(name.c_str(), id);
    }
    auto* btr = AcDbBlockTableRecord::cast(vorn::db::object_of(id));
    if (!btr) return;
    ++g_keptDepth;
    vorn::db::ReadGuard g(btr);
    // The block of a dimension is drawn where it lies, in world coordinates.
    for (const AcDbObjectId& eid : btr->entityIds()) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(eid));
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible) continue;
        vorn::db::ReadGuard ge(e);
        wd->geometry().draw(e);
    }
    --g_keptDepth;
}

}  // namespace

bool AcDbKeptEntity::subWorldDraw(AcGiWorldDraw* wd) {
    const vorn::db::KeptRecord* rec = keptRecord();
    if (!rec) return true;
    const std::wstring& kind = rec->dxfName;
    if (kind == L"3DFACE") draw_edges(wd, rec->tags, true);
    else if (kind == L"TRACE") draw_edges(wd, rec->tags, false);
    else if (kind == L"LEADER") draw_leader(wd, rec->tags);
    else if (kind == L"DIMENSION" || kind == L"ARC_DIMENSION") draw_block(wd, database(), rec->tags);
    return true;
}
