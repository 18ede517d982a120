// The extents of block references without drawing each one: a block's content is drawn once in its
// own coordinates and carried to each reference, where that gives the very numbers drawing would.
#pragma once

#include "internal.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/extents.h>
#include <arx/gi/recorder.h>

#include <unordered_map>
#include <vector>

namespace vorn::db {

// What a reference draws of its block (before its own transform and attributes).
void draw_block_entities(const AcDbBlockTableRecord* btr, AcGiWorldDraw* wd);

// Remembers each block's content for as long as it lives: blocks must not change meanwhile (one
// save). The reference must be readable.
class ReferenceExtents {
public:
    // The reference's geometric extents, equal to getGeomExtents() to the last bit.
    Acad::ErrorStatus of(const AcDbBlockReference* ref, AcDbExtents& extents);

private:
    struct Block {
        // Whether each reference's transform may be applied to this content afterwards: its
        // entities draw alike whatever the transform, and none nests a transform of its own.
        bool carried = false;
        // Only points (polylines, polygons): their box moves as they do under any transform that
        // keeps the axes. Arcs and text move exactly only by a shift.
        bool pointsOnly = true;
        bool any = false;
        AcGePoint3d origin, min, max;
        std::vector<vorn::gi::Primitive> primitives;
    };
    const Block& block(const AcDbObjectId& id);
    // The reference's attributes as its drawing adds them.
    bool attributeExtents(const AcDbBlockReference* ref, AcGePoint3d& min, AcGePoint3d& max);

    std::unordered_map<const IdStub*, Block> m_blocks;
    const IdStub* m_lastStub = nullptr;
    const Block* m_last = nullptr;
    AcDbObjectIdArray m_owned;
    vorn::gi::Recorder m_attributes;
    vorn::gi::Primitive m_moved;
};

}  // namespace vorn::db
