// CCurvePlacement's shaping of its pieces: the outlines of the strip, the mitre cutter of a corner,
// the cutting and rebuilding of one piece, and the mutual and boundary trimming of all pieces.
#include "curveplacement.h"

#include "../fill/trimmer.h"
#include "../fill/trimutil.h"

#include "shared/blkutil.h"
#include "shared/convexhull.h"
#include "shared/dbutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/point.h>
#include <arx/db/polyline.h>
#include <arx/db/region.h>

#include <arx/ge/path2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Deletes every entry as an AcRxObject and empties the array; a null entry passes through delete
// harmlessly.
void delete_entities(AcDbVoidPtrArray& items) {
    for (int i = 0; i < items.length(); ++i) delete static_cast<AcRxObject*>(items[i]);
    items.removeAll();
}

// The piece's extents in its own block coordinates, grown by -margin on every side, as a closed
// polyline placed where the piece lies.
AcDbPolyline* piece_box(const AcDbBlockReference* piece, double margin) {
    // The clone is moved back by the inverse block transform, so the extents are taken in the
    // piece's own axes, and the box is built there and carried back to turn with the piece.
    // Example: margin -1.5 on x extents 0..20 gives -1.5..21.5. Returns null when the clone or
    // extents fail; the caller owns the box.
    AcGeMatrix3d toWorld = piece->blockTransform();
    std::unique_ptr<AcDbBlockReference> local(static_cast<AcDbBlockReference*>(piece->clone()));
    if (!local || local->transformBy(toWorld.inverse()) != Acad::eOk) return nullptr;
    AcDbExtents ext;
    if (local->getGeomExtents(ext) != Acad::eOk || !ext.isValid()) return nullptr;
    AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    auto* box = new AcDbPolyline;
    box->setDatabaseDefaults();
    box->addVertexAt(0, AcGePoint2d(lo.x + margin, lo.y + margin));
    box->addVertexAt(1, AcGePoint2d(lo.x + margin, hi.y - margin));
    box->addVertexAt(2, AcGePoint2d(hi.x - margin, hi.y - margin));
    box->addVertexAt(3, AcGePoint2d(hi.x - margin, lo.y + margin));
    box->setClosed(true);
    box->transformBy(toWorld);
    return box;
}

AcDbPolyline* as_polyline(AcDbEntity* ent) { return AcDbPolyline::cast(ent); }

// The one point where the curve meets the other without extension, if there is exactly one.
bool single_meeting(const AcDbEntity* a, const AcDbEntity* b, AcGePoint3d& point) {
    // No crossing, or more than one, gives false.
    AcGePoint3dArray hits;
    if (a->intersectWith(b, AcDb::kOnBothOperands, hits) != Acad::eOk || hits.length() != 1) return false;
    point = hits[0];
    return true;
}

AcDbPolyline* open_edge(const AcGePoint3d& a, const AcGePoint3d& b, double bulge) {
    auto* edge = new AcDbPolyline;
    // The bulge is kept only when it is not straight within tolerance; the caller owns the new
    // edge.
    edge->addVertexAt(0, AcGePoint2d(a.x, a.y), std::fabs(bulge) > vorn::ge::tolerance::kStraightBulge ? bulge : 0.0);
    edge->addVertexAt(1, AcGePoint2d(b.x, b.y));
    return edge;
}

}  // namespace

void ExtendLineEnd(AcDbLine* line, double distance) {
    AcGePoint3d s = line->startPoint(), e = line->endPoint();
    // The direction is normalised, so the distance is in drawing units.
    AcGeVector3d dir = (e - s).normal();
    line->setEndPoint(e + dir * distance);
}

void ExtendLineBothEnds(AcDbLine* line, double distance) {
    AcGePoint3d s = line->startPoint(), e = line->endPoint();
    // Both ends use the direction taken before either moves.
    AcGeVector3d dir = (e - s).normal();
    line->setEndPoint(e + dir * distance);
    line->setStartPoint(s - dir * distance);
}

// Builds the strip's two edges. Placement 0 uses the picked curve and its offset by the full
// depth, and placement 2 does the same to the other side. Any other placement offsets the curve
// half a depth each way, matching GetPlacementCurve's centre line. Outlines that fail are left
// out, so m_outlines may hold fewer than two.
void CCurvePlacement::BuildOutlines(double depth) {
    ClearOutlines();
    AcDbCurve* picked = nullptr;
    if (acdbOpenObject(picked, m_curveId, AcDb::kForRead) != Acad::eOk) return;
    auto offsetOutline = [&](double distance) -> AcDbEntity* {
        AcDbVoidPtrArray pieces;
        AcDbCurve* outline = nullptr;
        // CurvesToPolyline sets m_bApproximated when an offset comes back in several pieces.
        // Generate calls this after GetPlacementCurve, so that flag also follows the outlines.
        if (picked->getOffsetCurves(distance, pieces) == Acad::eOk && !pieces.isEmpty()) outline = CurvesToPolyline(pieces);
        // The offset pieces were copied or sampled, so they are deleted here.
        delete_entities(pieces);
        return outline;
    };
    auto copyOf = [&]() -> AcDbEntity* {
        AcRxObject* copy = picked->clone();
        if (AcDbEntity* ent = AcDbEntity::cast(copy)) return ent;
        delete copy;
        return nullptr;
    };
    AcDbEntity* first = nullptr;
    AcDbEntity* second = nullptr;
    if (m_nPlacement == 0) {
        first = copyOf();
        second = offsetOutline(depth);
    } else if (m_nPlacement == 2) {
        first = copyOf();
        second = offsetOutline(-depth);
    } else {
        first = offsetOutline(depth / 2);
        second = offsetOutline(-depth / 2);
    }
    if (first) m_outlines.append(first);
    if (second) m_outlines.append(second);
    picked->close();
}

bool CCurvePlacement::GetOutlines(AcDbVoidPtrArray& outlines) {
    for (int i = 0; i < m_outlines.length(); ++i) {
        // Each clone belongs to the caller; m_outlines keeps its own.
        AcRxObject* copy = static_cast<AcRxObject*>(m_outlines[i])->clone();
        if (AcDbEntity::cast(copy)) outlines.append(copy);
        else delete copy;
    }
    return true;
}

bool CCurvePlacement::MakeCornerCutter(AcDbEntity* firstCopy, AcDbEntity* lastCopy, int segment, AcDbPolyline*& cutter,
                                       bool firstPiece) {
    // Both copies are owned here and freed on return. The outlines must be polylines with equal
    // vertex counts above 1.
    std::unique_ptr<AcDbEntity> ownP(firstCopy), ownQ(lastCopy);
    cutter = nullptr;
    AcDbPolyline* p = as_polyline(firstCopy);
    AcDbPolyline* q = as_polyline(lastCopy);
    if (!p || !q) return false;
    const int n = static_cast<int>(p->numVerts());
    if (segment > n || n != static_cast<int>(q->numVerts()) || n <= 1) return false;
    const bool closing = p->isClosed() && n == segment;
    const int s = segment - 1;
    // The closing segment of a closed outline ends at vertex 0.
    const int e = closing ? 0 : segment;
    AcGePoint3d p0, p1, q0, q1;
    p->getPointAt(s, p0);
    p->getPointAt(e, p1);
    q->getPointAt(s, q0);
    q->getPointAt(e, q1);
    double kP = 0, kQ = 0;
    p->getBulgeAt(s, kP);
    q->getBulgeAt(s, kQ);

    // The segment's quadrilateral runs along the first outline from p0 to p1 with its bulge,
    // across to q1, and back along the second outline to q0. The second bulge is negated because
    // that edge is traversed backwards.
    AcDbPolyline r;
    r.addVertexAt(0, AcGePoint2d(p0.x, p0.y), std::fabs(kP) > vorn::ge::tolerance::kStraightBulge ? kP : 0.0);
    r.addVertexAt(1, AcGePoint2d(p1.x, p1.y));
    r.addVertexAt(2, AcGePoint2d(q1.x, q1.y), std::fabs(kQ) > vorn::ge::tolerance::kStraightBulge ? -kQ : 0.0);
    r.addVertexAt(3, AcGePoint2d(q0.x, q0.y));
    r.setClosed(true);
    std::unique_ptr<AcDbPolyline> edgeA(open_edge(p0, p1, kP));
    std::unique_ptr<AcDbPolyline> edgeB(open_edge(q1, q0, -kQ));
    const double g = m_dSpacing;
    const AcGeVector3d normal = p->normal();

    // Moves the strip's end at one corner back from the line joining the outlines' vertices.
    auto mitre = [&](const AcGePoint3d& from, const AcGePoint3d& to, int vertexA, int vertexB) -> bool {
        // The corner line joins the two outlines' vertices. It is extended 175 units each way so
        // that its offsets by the gap, one to each side, cross both edges. The first offset
        // meeting edgeA exactly once is used, and its single crossings with edgeA and edgeB
        // replace the quadrilateral's corner vertices. This pulls the strip's end a gap back from
        // the corner line.
        AcDbLine corner(from, to);
        // Only the first piece draws the corner line, in colour 1, closing it once it is appended
        // and deleting it if appending fails.
        if (firstPiece) {
            auto* drawn = new AcDbLine(from, to);
            drawn->setDatabaseDefaults();
            AcDbObjectId id;
            if (AppendEntityToBlock(drawn, id, L"*Model_Space")) {
                drawn->setColorIndex(1, true);
                drawn->close();
            } else {
                delete drawn;
            }
        }
        ExtendLineBothEnds(&corner, 175.0);
        AcDbVoidPtrArray offsets;
        bool two = corner.getOffsetCurvesGivenPlaneNormal(normal, g, offsets) == Acad::eOk &&
                   corner.getOffsetCurvesGivenPlaneNormal(normal, -g, offsets) == Acad::eOk && offsets.length() == 2;
        if (!two) {
            delete_entities(offsets);
            return false;
        }
        auto* plus = static_cast<AcDbEntity*>(offsets[0]);
        auto* minus = static_cast<AcDbEntity*>(offsets[1]);
        AcGePoint3d onA, onB;
        AcDbEntity* m = nullptr;
        if (single_meeting(plus, edgeA.get(), onA)) m = plus;
        else if (single_meeting(minus, edgeA.get(), onA)) m = minus;
        bool ok = m && single_meeting(m, edgeB.get(), onB);
        if (ok) {
            r.setPointAt(vertexA, AcGePoint2d(onA.x, onA.y));
            r.setPointAt(vertexB, AcGePoint2d(onB.x, onB.y));
        }
        delete_entities(offsets);
        return ok;
    };
    // The end mitre is skipped at the last segment of an open polyline, and the start mitre at its
    // first, since open ends have no corner.
    if (!(segment >= n - 1 && !p->isClosed()) && !mitre(p1, q1, 1, 2)) return false;
    if (!(segment == 1 && !p->isClosed()) && !mitre(p0, q0, 0, 3)) return false;

    AcDbVoidPtrArray inner, outer;
    // Offsetting by half a gap both ways and keeping the larger area grows the quadrilateral
    // outward whatever its winding. Its mitred ends then sit half a gap from each corner line,
    // leaving a full gap between neighbouring strips.
    r.getOffsetCurves(-g / 2, inner);
    r.getOffsetCurves(g / 2, outer);
    if (inner.length() != 1 || outer.length() != 1) {
        delete_entities(inner);
        delete_entities(outer);
        return false;
    }
    auto* a = AcDbPolyline::cast(static_cast<AcRxObject*>(inner[0]));
    auto* b = AcDbPolyline::cast(static_cast<AcRxObject*>(outer[0]));
    double areaA = 0, areaB = 0;
    if (a) a->getArea(areaA);
    if (b) b->getArea(areaB);
    AcDbPolyline* chosen = areaA > areaB ? a : b;
    if (!chosen) {
        delete_entities(inner);
        delete_entities(outer);
        return false;
    }
    // The chosen offset is removed from its array first, so the deletion below spares it.
    if (chosen == a) inner.removeAll();
    else outer.removeAll();
    delete_entities(inner);
    delete_entities(outer);
    cutter = chosen;
    return true;
}

// Moves the world-space parts into block coordinates, sets them to colour 0, and defines a new
// block under a unique name made from the original's. It inserts that block at the origin, refills
// the attributes from the original's values and places the reference where the piece was. Returns
// null on any failure.
AcDbBlockReference* CCurvePlacement::RebuildTrimmedPiece(const AcDbBlockReference* piece, AcDbVoidPtrArray& parts) {
    if (parts.isEmpty()) return nullptr;
    CStringMap attributes;
    if (!GetBlockAttributes(piece, attributes)) return nullptr;
    const AcGeMatrix3d toWorld = piece->blockTransform();
    const AcGeMatrix3d toBlock = toWorld.inverse();
    for (int i = 0; i < parts.length(); ++i) {
        auto* part = AcDbEntity::cast(static_cast<AcRxObject*>(parts[i]));
        if (!part) continue;
        part->transformBy(toBlock);
        part->setColorIndex(0, true);
    }
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, piece->blockTableRecord(), AcDb::kForRead) != Acad::eOk) return nullptr;
    const ACHAR* name = nullptr;
    block->getName(name);
    ACHAR unique[256];
    bool named = name && MakeUniqueBlockName(name, unique);
    block->close();
    AcDbObjectId newBlock;
    if (!named || !CreateBlockDefinition(parts, unique, newBlock)) return nullptr;
    AcDbBlockReference* ref = nullptr;
    if (!InsertBlockWithAttributes(newBlock, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) return nullptr;
    if (!attributes.empty()) SetBlockAttributesFromMap(ref, attributes);
    // Applying toWorld * M⁻¹ to a reference whose transform is M leaves its transform at toWorld,
    // the piece's own placement.
    ref->transformBy(toWorld * ref->blockTransform().inverse());
    ref->setPropertiesFrom(piece);
    return ref;
}

// The boundary serves as a region copy only for a quick test: unless the piece's box, shrunk by
// the small length, crosses it, the piece stays as it is. The cut itself runs CTrimmer on the
// boundary.
void CCurvePlacement::TrimPiece(AcDbBlockReference*& piece, const AcDbEntity* boundary, int mode) {
    if (!piece || !boundary) return;
    std::unique_ptr<AcDbRegion> region;
    if (const AcDbRegion* given = AcDbRegion::cast(boundary)) {
        region.reset(static_cast<AcDbRegion*>(given->clone()));
    } else if (const AcDbCurve* curve = AcDbCurve::cast(boundary)) {
        std::unique_ptr<AcRxObject> copy(curve->clone());
        AcDbRegion* made = nullptr;
        if (AcDbCurve* c = AcDbCurve::cast(copy.get()); c && CreateRegionFromCurve(c, made)) region.reset(made);
    }
    if (!region) return;
    std::unique_ptr<AcDbPolyline> box(piece_box(piece, vorn::ge::tolerance::kSmallLength));
    if (!box) return;
    AcGePoint3dArray hits;
    if (box->intersectWith(region.get(), AcDb::kOnBothOperands, hits) != Acad::eOk || hits.isEmpty()) return;

    CTrimmer trimmer;
    if (!trimmer.setBoundary(const_cast<AcDbEntity*>(boundary)) || !trimmer.setEntity(piece) || !trimmer.trim()) return;
    AcDbVoidPtrArray parts;
    trimmer.getResults(parts, mode);
    bool anyGeometry = false;
    for (int i = 0; i < parts.length(); ++i)
        if (!AcDbAttributeDefinition::cast(static_cast<AcRxObject*>(parts[i]))) anyGeometry = true;
    if (!anyGeometry) {
        // Nothing of the piece lies on the kept side.
        delete_entities(parts);
        delete piece;
        piece = nullptr;
        return;
    }
    AcDbBlockReference* rebuilt = RebuildTrimmedPiece(piece, parts);
    delete_entities(parts);
    // A piece that cannot be rebuilt stays whole rather than vanish.
    if (!rebuilt) return;
    delete piece;
    piece = rebuilt;
}

// The extended p and q must cross at exactly two points. The hull of those points and of p's
// vertices outside q's region is the part of p beyond q, which is then offset by half the spacing
// less the small length. A given out is reused, otherwise a new polyline is made; the caller owns
// it.
bool CCurvePlacement::ClipBoxByNeighbour(const AcDbPolyline* p, const AcDbPolyline* q, AcDbPolyline*& out,
                                         double halfSpacing) {
    AcGePoint3dArray hits;
    if (p->intersectWith(q, AcDb::kExtendBoth, hits) != Acad::eOk || hits.length() != 2) return false;
    CConvexHull hull;
    hull.addPoint(AcGePoint2d(hits[0].x, hits[0].y));
    hull.addPoint(AcGePoint2d(hits[1].x, hits[1].y));
    AcDbRegion* rawRegion = nullptr;
    if (!CreateRegionFromCurve(q, rawRegion)) return false;
    std::unique_ptr<AcDbRegion> region(rawRegion);
    for (unsigned int i = 0; i < p->numVerts(); ++i) {
        AcGePoint3d v;
        p->getPointAt(i, v);
        AcDbPoint point(v);
        if (IsOutsideRegion(region.get(), &point)) hull.addPoint(AcGePoint2d(v.x, v.y));
    }
    AcGePoint2dArray points;
    if (!hull.compute(points)) return false;
    // out is cleared while the polyline is held here, so a replacement by its offset leaves no
    // second owner.
    std::unique_ptr<AcDbPolyline> polygon(out ? out : new AcDbPolyline);
    out = nullptr;
    polygon->reset(false, 0);
    polygon->setDatabaseDefaults();
    for (int i = 0; i < points.length(); ++i) polygon->addVertexAt(static_cast<unsigned int>(i), points[i]);
    polygon->setClosed(true);
    AcDbVoidPtrArray offsets;
    if (polygon->getOffsetCurves(halfSpacing - vorn::ge::tolerance::kSmallLength, offsets) == Acad::eOk && !offsets.isEmpty()) {
        if (auto* first = AcDbPolyline::cast(static_cast<AcRxObject*>(offsets[0]))) {
            // The first offset is detached before the array is deleted.
            offsets[0] = nullptr;
            polygon.reset(first);
        }
        delete_entities(offsets);
    }
    out = polygon.release();
    return true;
}

// The boxes are grown by half the spacing. When they cross, each is clipped to its part outside
// the other, and both clips read the unclipped boxes because replacement comes after both. Each
// piece is then cut to its box, so either pointer may come back replaced or null.
void CCurvePlacement::TrimPair(AcDbBlockReference*& a, AcDbBlockReference*& b, double spacing) {
    if (!a || !b) return;
    const double h = spacing / 2;
    std::unique_ptr<AcDbPolyline> boxA(piece_box(a, -h)), boxB(piece_box(b, -h));
    if (!boxA || !boxB) return;
    AcGePoint3dArray hits;
    if (boxA->intersectWith(boxB.get(), AcDb::kOnBothOperands, hits) != Acad::eOk || hits.isEmpty()) return;
    AcDbPolyline* newA = nullptr;
    AcDbPolyline* newB = nullptr;
    bool clippedB = ClipBoxByNeighbour(boxB.get(), boxA.get(), newB, h);
    bool clippedA = ClipBoxByNeighbour(boxA.get(), boxB.get(), newA, h);
    if (clippedA) boxA.reset(newA);
    if (clippedB) boxB.reset(newB);
    TrimPiece(a, boxA.get(), 0);
    TrimPiece(b, boxB.get(), 0);
}

namespace {

// Runs the cut on the piece held in the entry and writes back what replaced it; entries that are not
// pieces (a trim removed them) are passed over.
template <class Cut>
void with_piece(AcDbVoidPtrArray& results, int i, Cut cut) {
    // The entry is written back because the cut may replace the piece or set it to null.
    AcDbBlockReference* piece = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
    if (!piece) return;
    cut(piece);
    results[i] = piece;
}

}  // namespace

bool CCurvePlacement::TrimMutually(AcDbVoidPtrArray& results) {
    const int n = results.length();
    if (n < 2) return false;
    auto pair = [&](int i, int j) {
        AcDbBlockReference* a = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        AcDbBlockReference* b = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[j]));
        if (!a || !b) return;
        TrimPair(a, b, m_dSpacing);
        results[i] = a;
        results[j] = b;
    };
    // Every pair is met in the order of the results, but only pairs whose grown boxes may cross are
    // handed to TrimPair: a trim only takes from a piece, so the boxes of two pieces that miss each
    // other now miss each other after any trim too, and TrimPair would leave them alone. The
    // candidates come from an index over the boxes' world extents, grown a little beyond any
    // intersection tolerance (which follows the coordinates: ten times its rounding share of them).
    const double h = m_dSpacing / 2;
    std::vector<vorn::ge::Box2d> boxes;
    std::vector<int> owners;
    std::vector<vorn::ge::Box2d> boxOf(n);
    for (int i = 0; i < n; ++i) {
        auto* piece = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        std::unique_ptr<AcDbPolyline> box(piece ? piece_box(piece, -h) : nullptr);
        if (!box) continue;
        for (unsigned int k = 0; k < box->numVerts(); ++k) {
            AcGePoint3d v;
            box->getPointAt(k, v);
            boxOf[i].add(AcGePoint2d(v.x, v.y));
        }
        // size is the box's largest absolute coordinate; for example, a box reaching x = 2000
        // scales the margin for a magnitude of 20000.
        const double size = std::max({std::fabs(boxOf[i].lo.x), std::fabs(boxOf[i].lo.y), std::fabs(boxOf[i].hi.x),
                                      std::fabs(boxOf[i].hi.y)});
        boxOf[i] = boxOf[i].grown(vorn::ge::tolerance::forMagnitude(vorn::ge::tolerance::kCandidateMargin, 10.0 * size));
        boxes.push_back(boxOf[i]);
        owners.push_back(i);
    }
    vorn::ge::ElementIndex index;
    index.build(boxes);
    std::vector<std::uint32_t> near;
    std::vector<int> partners;
    for (int i = 0; i < n; ++i) {
        if (!boxOf[i].isEmpty()) {
            near.clear();
            index.query(boxOf[i], near);
            partners.clear();
            // Only partners of higher index are taken, so each pair is handled once, and sorting
            // keeps them in the results' order.
            for (std::uint32_t k : near)
                if (owners[k] > i) partners.push_back(owners[k]);
            std::sort(partners.begin(), partners.end());
            for (int j : partners) pair(i, j);
        }
        Report(n, i);
    }
    // The first and last pieces are paired once more whatever the index found, which closes a run
    // around a closed curve.
    pair(0, n - 1);
    return true;
}

bool CCurvePlacement::TrimByBoundary(AcDbVoidPtrArray& results, const AcDbRegion* boundary) {
    // A run of one piece is cut to the strip as any other.
    const int n = results.length();
    if (n < 1 || !boundary) return false;
    for (int i = 0; i < n; ++i) {
        // Pieces removed entirely become null entries.
        with_piece(results, i, [&](AcDbBlockReference*& piece) { TrimPiece(piece, boundary, 0); });
        Report(n, i);
    }
    return true;
}
