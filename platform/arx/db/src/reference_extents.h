// The extents of block references without drawing each one: a block's content is drawn once in its
// own coordinates and carried to each reference, where that gives the very numbers drawing would.
#pragma once

#include "internal.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/polyline.h>
#include <arx/gi/recorder.h>

#include <unordered_map>
#include <vector>

namespace vorn::db {

// What a reference draws of its block (before its own transform and attributes).
void draw_block_entities(const AcDbBlockTableRecord* btr, AcGiWorldDraw* wd);
// Whether a reference draws this entity of its block (draw_block_entities draws those alone).
bool drawn_in_reference(const AcDbEntity* e);

// Appends the points a line, or a polyline of straight segments without width, draws, in the order it
// draws them and before the recorder moves them through its transform. The entity must be readable.
// False for a polyline that must be drawn (bands or arcs); it has then appended nothing.
void append_drawn_points(const AcDbLine* line, std::vector<AcGePoint3d>& points);
bool append_drawn_points(const AcDbPolyline* pl, std::vector<AcGePoint3d>& points);

// Remembers each block's content for as long as it lives: blocks must not change meanwhile (one
// save). The reference must be readable.
class ReferenceExtents {
public:
    ReferenceExtents() = default;
    // For a thread working beside others: it takes the blocks `drawn` has drawn, draws nothing itself,
    // and opens a reference's attributes only when no one has them open.
    explicit ReferenceExtents(const ReferenceExtents* drawn) : m_drawn(drawn) {}

    // The reference's geometric extents, equal to getGeomExtents() to the last bit.
    Acad::ErrorStatus of(const AcDbBlockReference* ref, AcDbExtents& extents);
    // The same where they come from the block's drawn content without drawing the reference (es is
    // then what of() gives); false where it must be drawn.
    bool carried(const AcDbBlockReference* ref, AcDbExtents& extents, Acad::ErrorStatus& es);
    // Draws the content of every block but the layouts', for threads that take it from here.
    void drawBlocks(const AcDbBlockTable* table);

private:
    struct Block {
        // Whether each reference's transform may be applied to this content afterwards: its
        // entities draw alike whatever the transform, and none nests a transform of its own.
        bool carried = false;
        // Only points (polylines, polygons): their box moves as they do under any transform that
        // keeps the axes. Arcs and text move exactly only by a shift.
        bool pointsOnly = true;
        bool any = false;
        // Only lines and straight polylines: the points they draw (outlinePoints()) move through any
        // transform as drawing moves them, turned ones too.
        bool outline = false;
        // Whether all of the above is known: a block that is no outline is drawn only once a
        // reference that is not turned needs it.
        bool complete = false;
        AcGePoint3d origin, min, max;
        std::vector<vorn::gi::Primitive> primitives;
    };
    // drawn: a block that is no outline is drawn for it too.
    const Block& block(const AcDbObjectId& id, bool drawn = true);
    void drawContent(const AcDbObjectId& id, Block& b);
    // The block drawn before, by this or by the drawing one; null for none.
    const Block* drawnBlock(const AcDbObjectId& id, bool turned);
    // The points an outline block draws, in order, before the reference's transform.
    const std::vector<AcGePoint3d>& outlinePoints(const AcDbObjectId& id);
    // The reference's attributes as its drawing adds them; what a thread beside others cannot do
    // without drawing or opening what another may hold is left.
    enum class Attributes { kNone, kSome, kLeft };
    Attributes attributeExtents(const AcDbBlockReference* ref, AcGePoint3d& min, AcGePoint3d& max);

    const ReferenceExtents* m_drawn = nullptr;

    std::unordered_map<const IdStub*, Block> m_blocks;
    const IdStub* m_lastStub = nullptr;
    const Block* m_last = nullptr;
    AcDbObjectIdArray m_owned;
    vorn::gi::Recorder m_attributes;
    vorn::gi::Recorder m_content;  // a block's content as block() draws it
    vorn::gi::Primitive m_moved;
    // The points of the outline block last walked: a turned reference mostly follows its block's
    // first walk, and keeping every block's points costs more than walking one again.
    std::vector<AcGePoint3d> m_outline;
    const IdStub* m_outlineStub = nullptr;
};

}  // namespace vorn::db
