// A block's content as a reference draws it, kept once in the block's own coordinates: the calls its
// entities make of the drawing context. Its box under any reference's transform is then found as the
// recorder would find it drawing the reference, to the last bit, without drawing again.
#pragma once

#include "internal.h"

#include <arx/db/block_table.h>
#include <arx/ge/matrix3d.h>
#include <arx/gi/recorder.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn::db {

class DrawnContent {
public:
    // Where one block's calls lie among all kept.
    struct Range {
        std::uint32_t first = 0, last = 0;
        // Only points, under no transform of its own: their box moves as they do under a transform
        // that keeps the axes.
        bool pointsOnly = true;
        // No block nested: it draws the same wherever a reference draws it, however deep.
        bool flat = true;
    };
    // The blocks kept before, whose content a block nesting them takes in place of drawing it again.
    class Kept {
    public:
        // The range of btr's content, kept; null for none.
        virtual const Range* range(const AcDbBlockTableRecord* btr) const = 0;

    protected:
        ~Kept() = default;
    };

    // Keeps what a reference draws of btr (readable), after what was kept before, taking the flat
    // blocks of kept (which may be null) where it nests them; false, keeping nothing, where some of
    // it could draw otherwise under another transform (a class that is not one of those known to
    // draw alike anywhere, a transform asked for or left unbalanced).
    bool keep(const AcDbBlockTableRecord* btr, const Kept* kept, Range& range);
    // The caller's room for what widening a range nests (threads widen from one content at once):
    // the transforms, and whether each mirrors.
    struct Room {
        std::vector<AcGeMatrix3d> stack;
        std::vector<int> mirrors;
    };
    // Widens min and max by what the range draws where the recorder's transform is m, as drawing it
    // into the recorder after them would; false where it draws nothing that has a box.
    bool widen(const Range& range, const AcGeMatrix3d& m, Room& room, AcGePoint3d& min, AcGePoint3d& max) const;

private:
    class Capture;
    // keep() for a block of lines and polylines of straight segments alone, without drawing them.
    bool keepOutline(const AcDbBlockTableRecord* btr, Range& range);
    // How much was kept before a block's content: what it adds is dropped again, or closed into its
    // range (false, dropped, where the numbers of a range would not hold it).
    struct Mark {
        std::size_t calls, points, shapes, matrices;
    };
    Mark mark() const;
    void drop(const Mark& since);
    bool close(const Mark& since, Range& range);
    // A call for the points kept from `first` on, if any.
    void pointsFrom(std::size_t first);
    struct Call {
        enum Kind : std::uint8_t { kPoints, kArc, kText, kPush, kPop, kBlock };
        Kind kind = kPoints;
        // kPoints: the run of m_points; kArc, kText: the index of its shape in m_shapes; kPush: the
        // index of its matrix in m_matrices; kBlock: the run of calls of a flat block's range.
        std::uint32_t first = 0, count = 0;
    };
    // An arc: the centre, unit normal and unit start vector, radius and sweep as drawn; a text: the
    // position, normal, direction, height, and the number of its characters.
    struct Shape {
        AcGePoint3d at;
        AcGeVector3d normal, direction;
        double size = 0.0, sweep = 0.0;
        std::size_t length = 0;
    };
    // A box that holds every arc of a range (finite: it could be found), and the range's box when
    // the first came.
    struct ArcsBox {
        AcGePoint3d min{vorn::gi::kNoExtent, vorn::gi::kNoExtent, vorn::gi::kNoExtent};
        AcGePoint3d max{-vorn::gi::kNoExtent, -vorn::gi::kNoExtent, -vorn::gi::kNoExtent};
        AcGePoint3d before, beforeMax;
        bool any = false, finite = true;
    };
    // Widens arcs by a box that holds the arc a as the recorder places it under xf.
    static void bound(const AcGeMatrix3d& xf, const Shape& a, ArcsBox& arcs);
    // widen() in the order of the calls; with arcsBounded, each arc only grows arcs, which must then
    // leave the range's box as it is for that box to be the one drawing gives.
    template <bool arcsBounded>
    bool pass(const Range& range, const AcGeMatrix3d& m, Room& room, AcGePoint3d& min, AcGePoint3d& max,
              ArcsBox& arcs) const;

    std::vector<Call> m_calls;
    std::vector<Shape> m_shapes;
    std::vector<AcGePoint3d> m_points;
    std::vector<AcGeMatrix3d> m_matrices;
};

}  // namespace vorn::db
