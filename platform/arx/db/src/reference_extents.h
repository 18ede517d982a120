// The extents of block references without drawing each one: a block's content is kept once in its
// own coordinates as it is drawn and carried to each reference, where that gives the very numbers
// drawing would.
#pragma once

#include "drawn_content.h"
#include "internal.h"
#include "pointer_numbers.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/polyline.h>
#include <arx/ge/scale3d.h>
#include <arx/gi/recorder.h>

#include <vector>

namespace vorn::db {

// What a reference draws of its block (before its own transform and attributes).
void draw_block_entities(const AcDbBlockTableRecord* btr, AcGiWorldDraw* wd);
// What drawing ref draws of btr, its block, as its own drawing does: inside its transform pushed and
// popped again (ref null: no transform, for one who moves what is drawn itself); nothing and false for
// a block missing, nested too deep or drawn around it already.
bool draw_referenced_block(const AcDbBlockReference* ref, const AcDbBlockTableRecord* btr, AcGiWorldDraw* wd);
// T(position) · S(scale) · T(-origin), as AcGeMatrix3d's products of what its factories make give it,
// to the bit, for finite factors and scales other than 0 (anything else is multiplied out). Each
// entry of a product is a sum, in order, of four products of which most have a factor 1 (the other
// factor itself) or +0 (a zero of the other's sign, for a finite other):
// - T(p) · S(s): the diagonal s (a nonzero s plus zeros), off it +0 (every such sum has a term
//   1 × +0 = +0, and a sum of zeros with a +0 among them is +0); the last column a_r = z + p_r, where
//   z = (t0 + t1) + t2 sums the scaling's own translations t_i = 0 · (1 - s_i) (the 1 × t_r and the
//   +0 × t_k are each t_k); the last row (+0, +0, +0, 1).
// - that · T(u), u = -origin: again the diagonal s and +0 off it; the last column
//   ((x0 + x1) + x2) + a_r, where x_r = s_r · u_r and x_k = +0 · u_k beside it; the last row as before.
// plain: the factors were such; otherwise the matrix is the products of the factories' matrices.
// Inline: the fit asks it for every reference.
inline AcGeMatrix3d shift_scale_shift(const AcGePoint3d& position, const AcGeScale3d& scale, const AcGePoint3d& origin,
                                      bool& plain) {
    const double p0 = position.x, p1 = position.y, p2 = position.z;
    const double s0 = scale.sx, s1 = scale.sy, s2 = scale.sz;
    const double u0 = -origin.x, u1 = -origin.y, u2 = -origin.z;
    // x - x is 0 for a finite x alone (NaN otherwise), and a sum of them 0 only when each is.
    const double finite = (((p0 - p0) + (p1 - p1)) + ((p2 - p2) + (s0 - s0))) +
                          (((s1 - s1) + (s2 - s2)) + ((u0 - u0) + ((u1 - u1) + (u2 - u2))));
    plain = finite == 0.0 && s0 != 0.0 && s1 != 0.0 && s2 != 0.0;
    if (!plain)
        return AcGeMatrix3d::translation(position.asVector()) * AcGeMatrix3d::scaling(scale) *
               AcGeMatrix3d::translation(-origin.asVector());
    const double z = (0.0 * (1.0 - s0) + 0.0 * (1.0 - s1)) + 0.0 * (1.0 - s2);
    const double z0 = 0.0 * u0, z1 = 0.0 * u1, z2 = 0.0 * u2;
    AcGeMatrix3d m;
    m.entry[0][0] = s0;
    m.entry[1][1] = s1;
    m.entry[2][2] = s2;
    m.entry[0][3] = ((s0 * u0 + z1) + z2) + (z + p0);
    m.entry[1][3] = ((z0 + s1 * u1) + z2) + (z + p1);
    m.entry[2][3] = ((z0 + z1) + s2 * u2) + (z + p2);
    return m;
}

// Whether a reference draws this entity of its block (draw_block_entities draws those alone).
bool drawn_in_reference(const AcDbEntity* e);

// What keeps the content of blocks as they are drawn may take a block's content kept before where a
// reference nested in the block being kept draws it, in place of drawing its entities again.
class KeptBlocks {
public:
    // Whether wd took btr's content, drawn where wd's transform is now.
    virtual bool take(const AcDbBlockTableRecord* btr, AcGiWorldDraw* wd) = 0;

protected:
    ~KeptBlocks() = default;
};
// The one this thread's references ask while it keeps a block (null: none).
void set_kept_blocks(KeptBlocks* kept);

// Appends the points a line, or a polyline of straight segments without width, draws, in the order it
// draws them and before the recorder moves them through its transform. The entity must be readable.
// False for a polyline that must be drawn (bands or arcs); it has then appended nothing.
void append_drawn_points(const AcDbLine* line, std::vector<AcGePoint3d>& points);
bool append_drawn_points(const AcDbPolyline* pl, std::vector<AcGePoint3d>& points);

// Remembers each block's content for as long as it lives: blocks must not change meanwhile (one
// save). The reference must be readable.
class ReferenceExtents : private DrawnContent::Kept {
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
    // carried() widening min and max by the box in place (any: there is one); false where the
    // reference must be drawn, min and max then perhaps widened by part of it.
    bool widen(const AcDbBlockReference* ref, AcGePoint3d& min, AcGePoint3d& max, bool& any);
    // Keeps the content of every block but the layouts', for threads that take it from here.
    void drawBlocks(const AcDbBlockTable* table);
    // Room for the blocks of a table of n, kept without growing again.
    void reserve(std::size_t n) {
        m_numbers.reserve(n);
        m_blocks.reserve(n);
    }

private:
    struct Block {
        // Whether each reference's transform may be applied to this content afterwards: its
        // entities draw alike whatever the transform (content then holds what they draw).
        bool carried = false;
        // Whether the content's box under no transform (min, max) holds anything.
        bool any = false;
        DrawnContent::Range content;
        AcGePoint3d origin, min, max;
    };
    const Block& block(const AcDbObjectId& id);
    const DrawnContent::Range* range(const AcDbBlockTableRecord* btr) const override;
    // The block kept before, by this or by the drawing one; null for none.
    const Block* drawnBlock(const AcDbObjectId& id);
    // The reference's attributes as its drawing adds them; what a thread beside others cannot do
    // without drawing or opening what another may hold is left.
    enum class Attributes { kNone, kSome, kLeft };
    Attributes attributeExtents(const AcDbBlockReference* ref, AcGePoint3d& min, AcGePoint3d& max);

    const ReferenceExtents* m_drawn = nullptr;

    // Each block by its stub's number.
    PointerNumbers m_numbers;
    std::vector<Block> m_blocks;
    const IdStub* m_lastStub = nullptr;
    std::uint32_t m_last = PointerNumbers::kNone;
    DrawnContent m_content;  // every block's, as block() keeps it
    DrawnContent::Room m_room;  // for what a block's content nests
    vorn::gi::Recorder m_attributes;
};

}  // namespace vorn::db
