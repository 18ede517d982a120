// vfola: the kerb dialog's piece, the jig that drags straight runs, arcs and ring pieces, and the
// pieces laid for each of them.
#include "folajig.h"

#include "../dlgfolacurve.h"
#include "../dlginsertshape.h"
#include "../service/vorndatamgr.h"
#include "../service/vornqueries.h"
#include "../service/vornrecords.h"

#include "shared/autotrans.h"
#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/line.h>
#include <arx/db/transaction.h>
#include <arx/ed/document.h>
#include <arx/ed/frame.h>
#include <arx/gi/world_draw.h>
#include <arx/ge/tolerances.h>
#include <arx/rx/print.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Angles below are in radians.
constexpr double kPi = std::numbers::pi;

// One ring-piece shape: four corner points, inner and outer radius, inner and outer arc length,
// and whether it is an outer piece (1) or an inner one (0). The constructor copies each row into
// m_rings.
struct RingShape {
    const wchar_t* type;
    int outer;
    double c1x, c1y, c2x, c2y, c3x, c3y, c4x, c4y;
    double inner, outerRadius, innerArc, outerArc;
};

// Exactly five rows; the constructor, insertRingPiece and the dialog all rely on that count. Each
// type string is matched against the catalogue by setPiece.
const RingShape kRingShapes[5] = {
    {L"VORN - FOLA II R0,5 VNĚJŠÍ", 1, -245.35, 249.6064, 245.35, 249.6064, -350.5, 356.5806, 350.5, 356.5806, 350.0,
     500.0, 543.7591, 776.7987},
    {L"VORN - FOLA II R0,5 VNITŘNÍ", 0, -350.5, 356.5806, 350.5, 356.5806, -455.65, 463.5548, 455.65, 463.5548, 500.0,
     650.0, 776.7987, 1009.8384},
    {L"VORN - FOLA II R1 VNĚJŠÍ", 1, -322.15, 786.5872, 322.15, 786.5872, -379.0, 925.3967, 379.0, 925.3967, 850.0,
     1000.0, 660.8162, 777.4309},
    {L"VORN - FOLA II R1 VNITŘNÍ", 0, -379.0, 925.3967, 379.0, 925.3967, -435.85, 1064.2062, 435.85, 1064.2062, 1000.0,
     1150.0, 777.4309, 894.0455},
    {L"VORN - FOLA II R2 VNĚJŠÍ", 1, -358.4659, 1822.4159, 358.4659, 1822.4159, -386.0, 1962.3975, 386.0, 1962.3975,
     1857.3361, 2000.0, 721.4589, 776.8749},
};

// The comparison ignores case. A null piece or a piece without a shape never matches.
bool shape_is(const CVornPiece* piece, const wchar_t* name) {
    return piece && piece->m_pShape && piece->m_pShape->m_strName.CompareNoCase(name) == 0;
}

// The first catalogue piece of the shape in the piece's colour and finish, a new copy, or null.
CVornPiece* matching_piece(const CVornPiece* piece, const wchar_t* shape) {
    // The query filters by shape name, colour and finish; the first row is copied with new, so the
    // caller must delete the copy. It returns null when the data manager, the database, the piece
    // or its record is missing, or when nothing matches.
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    CVornDatabase* db = mgr ? mgr->getDatabase() : nullptr;
    if (!db || !piece || !piece->m_pPiece) return nullptr;
    CVornQryPiece query(shape, piece->m_pPiece->m_nColor, piece->m_pPiece->m_nFinish);
    db->ExecutePieceQuery(query);
    query.MoveFirst();
    return query.IsEOF() ? nullptr : new CVornPiece(*query.GetCurrent());
}

// Maps local x and y onto the given vectors at origin, with z as their cross product. It is a
// rigid placement only when x and y are unit length and perpendicular.
AcGeMatrix3d frame_of(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y) {
    AcGeMatrix3d m;
    m.setCoordSystem(origin, x, y, x.crossProduct(y));
    return m;
}

AcGeVector3d unit_perp(const AcGeVector3d& v) { return v.perpVector().normal(); }

// Asks the current document's transaction manager to redraw now, so newly appended pieces show
// during the jig. With no document it does nothing.
void flush_graphics() {
    AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
    if (AcTransactionManager* tm = doc ? doc->transactionManager() : nullptr) {
        tm->queueForGraphicsFlush();
        tm->flushGraphics();
    }
}

}  // namespace

// Where the line through a along u meets the line through b along v (in the XY plane).
bool line_meets_line(const AcGePoint3d& a, const AcGeVector3d& u, const AcGePoint3d& b, const AcGeVector3d& v,
                     AcGePoint3d& at) {
    // The z component of u × v. Zero means the two lines are parallel.
    double det = u.x * v.y - u.y * v.x;
    // The threshold scales with |u|·|v| (never below 1×), so long direction vectors are not
    // wrongly taken as crossing.
    if (std::fabs(det) < vorn::ge::tolerance::kParallel * std::max(1.0, u.length() * v.length())) return false;
    // Solves a + u·t = b + v·s for t. For a = (0,0), u = (1,0), b = (2,−1), v = (0,1): det = 1, t
    // = (2·1 − (−1)·0) / 1 = 2, so at = (2,0).
    double t = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / det;
    at = a + u * t;
    return true;
}

// Where the unbounded line through a along u meets the segment from p to q.
bool line_meets_segment(const AcGePoint3d& a, const AcGeVector3d& u, const AcGePoint3d& p, const AcGePoint3d& q,
                        AcGePoint3d& at) {
    // A zero-length segment never meets anything.
    AcGeVector3d v = q - p;
    if (v.isZeroLength() || !line_meets_line(a, u, p, v, at)) return false;
    // s is the hit's position along p→q, from 0 at p to 1 at q; e.g. p = (0,0), q = (10,0), at =
    // (5,0) gives s = 0.5.
    double s = (at - p).dotProduct(v) / v.dotProduct(v);
    const double tol = vorn::ge::tolerance::kSegmentEndShare;
    return s >= -tol && s <= 1 + tol;
}

// ---- the preview and its runs ----

AcVornFolaPreviewEnt::AcVornFolaPreviewEnt() {
    // Fills all five ring slots from kRingShapes. Their block ids and piece ids are resolved later
    // by setPiece.
    for (int i = 0; i < 5; ++i) {
        const RingShape& s = kRingShapes[i];
        VornRingPiece& r = m_rings[i];
        r.type = s.type;
        r.corner1 = AcGePoint3d(s.c1x, s.c1y, 0);
        r.corner2 = AcGePoint3d(s.c2x, s.c2y, 0);
        r.corner3 = AcGePoint3d(s.c3x, s.c3y, 0);
        r.corner4 = AcGePoint3d(s.c4x, s.c4y, 0);
        r.innerRadius = s.inner;
        r.outerRadius = s.outerRadius;
        r.innerArcLength = s.innerArc;
        r.outerArcLength = s.outerArc;
        r.outer = s.outer;
    }
}

// The piece is not owned. A shape other than the three named here leaves m_dLength as it was, and
// insertion of ring pieces stays off.
void AcVornFolaPreviewEnt::setPiece(const CVornPiece* piece) {
    m_strHalfPieceId.Empty();
    m_pPiece = piece;
    m_blockId = AcDbObjectId::kNull;
    // If the shape block cannot be got, m_blockId stays null, and placeStraightRun and placeArcRun
    // then lay nothing.
    if (AcVornDataMgr* mgr = AcVornDataMgr::find(); mgr && piece) mgr->getShapeBlock(m_blockId, piece);
    m_bInsertAllowed = false;
    if (shape_is(piece, L"VORN - FOLA I")) {
        m_dLength = 1000.0;
    } else if (shape_is(piece, L"VORN - FOLA II")) {
        m_dLength = 1000.0;
        // Only the half piece's id is kept; the copy is freed at the end of this branch.
        // makeCutPiece uses that id to mark short cut pieces.
        std::unique_ptr<CVornPiece> half(matching_piece(piece, L"VORN - FOLA půlka"));
        if (half && half->m_pPiece) m_strHalfPieceId = half->m_pPiece->m_strPiece;
        m_bInsertAllowed = true;
    } else if (shape_is(piece, L"VORN - FOLA půlka")) {
        m_dLength = 500.0;
        m_bInsertAllowed = true;
    }
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    // Each ring type is looked up in the current piece's colour and finish. A ring with no match
    // keeps a null block id, and insertRingPiece refuses to use it.
    for (VornRingPiece& r : m_rings) {
        r.blockId = AcDbObjectId::kNull;
        r.pieceId.Empty();
        std::unique_ptr<CVornPiece> ring(matching_piece(piece, r.type));
        if (!ring || !ring->m_pPiece || !mgr) continue;
        mgr->getShapeBlock(r.blockId, ring.get());
        r.pieceId = ring->m_pPiece->m_strPiece;
    }
}

// In arc mode the arc starts at m_start tangent to the previous run and passes through p. Its
// centre is where the chord's perpendicular bisector meets the normal at the start.
void AcVornFolaPreviewEnt::setEnd(const AcGePoint3d& p) {
    m_end = p;
    if (m_nArcMode != 1) return;
    m_bArcValid = false;
    // With no previous direction, or with p on the start, the arc stays invalid, and the run is
    // drawn and laid straight.
    if (m_previousDir.isZeroLength() || p.isEqualTo(m_start)) return;
    AcGeVector3d along = m_previousDir.normal();
    AcGeVector3d n = unit_perp(along);
    AcGePoint3d mid = m_start + (p - m_start) / 2;
    // An end on the tangent line gives no centre: the run is then laid straight.
    if (!line_meets_line(mid, (p - m_start).perpVector(), m_start, n, m_arcCentre)) return;
    m_dArcRadius = m_start.distanceTo(m_arcCentre);
    // The middle point lies on the circle, in the direction from the centre to the chord midpoint.
    // For a half circle that midpoint is the centre itself, so the previous direction is used
    // instead.
    AcGeVector3d m = mid - m_arcCentre;
    m = m.isZeroLength() ? along : m.normal();
    m_arcMiddle = m_arcCentre + m * m_dArcRadius;
    AcGeVector3d toCentre = (m_arcCentre - m_start).normal();
    AcGePoint3d x;
    // x is the foot of the middle point on the start–centre line, so middle − x runs along the
    // start tangent. If that does not match the previous direction, the arc leaving along it is
    // the long one, and its middle lies on the opposite side.
    if (line_meets_line(m_arcMiddle, toCentre.perpVector(), m_start, toCentre, x) && !x.isEqualTo(m_arcMiddle) &&
        !(m_arcMiddle - x).normal().isEqualTo(along, AcGeTol()))
        m_arcMiddle = m_arcCentre - m * m_dArcRadius;
    // Tiny radii are rejected, so the run is then laid straight.
    m_bArcValid = m_dArcRadius > vorn::ge::tolerance::kSmallLength;
}

// The catalogue colour becomes an ACI colour only when the data manager is available. The ID
// attribute is set only on block references and only for a non-null id.
void AcVornFolaPreviewEnt::markPiece(AcDbEntity* ent, DWORD colorId, const ACHAR* pieceId) const {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (mgr) ent->setColorIndex(static_cast<Adesk::UInt16>(mgr->colorToAci(colorId)), true);
    if (auto* ref = AcDbBlockReference::cast(ent); ref && pieceId) SetBlockAttribute(ref, L"ID", pieceId);
}

// On failure the entity is deleted here, so callers must not touch ref once a null id comes back.
AcDbObjectId AcVornFolaPreviewEnt::appendPiece(AcDbEntity* ref) {
    AcDbObjectId id;
    if (!AppendEntityToBlock(ref, id, ACDB_MODEL_SPACE)) {
        delete ref;
        return AcDbObjectId::kNull;
    }
    ref->close();
    return id;
}

// Clearing m_bJustInserted stops the next ring insertion from flipping its side as if it followed
// a ring directly.
void AcVornFolaPreviewEnt::placeRun() {
    if (m_nArcMode == 1 && m_bArcValid) placeArcRun();
    else placeStraightRun();
    flush_graphics();
    m_bJustInserted = false;
}

// Lays k whole pieces at a spacing of piece length plus joint, then a cut piece for any remainder.
// For example D = 2600, length 1000, joint 10: module 1010, k = 2, rest 2600 − 2020 = 580, cut
// from 2020.
void AcVornFolaPreviewEnt::placeStraightRun() {
    if (m_blockId.isNull() || !m_pPiece || !m_pPiece->m_pPiece || m_end.isEqualTo(m_start)) return;
    const CVornPieceRec& rec = *m_pPiece->m_pPiece;
    const double D = m_end.distanceTo(m_start);
    const AcGeVector3d u = (m_end - m_start).normal();
    const AcGeVector3d p = u.perpVector();
    m_currentDir = u;
    const double module = m_dLength + m_dJoint;
    const int k = static_cast<int>(D / module);
    m_lastPiecePos = AcGePoint3d::kOrigin;
    for (int i = 0; i < k; ++i) {
        AcGePoint3d at = m_start + u * (i * module);
        AcDbBlockReference* ref = nullptr;
        if (!InsertBlockInWorld(m_blockId, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) continue;
        // On side 1 the block is turned half round about its origin and then shifted by one
        // length. The piece therefore covers the same span of the run, on the other side of the
        // run line.
        if (m_nSide == 1) {
            ref->transformBy(AcGeMatrix3d::rotation(kPi, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin));
            ref->transformBy(AcGeMatrix3d::translation(AcGeVector3d(m_dLength, 0, 0)));
        }
        ref->transformBy(frame_of(at, u, p));
        markPiece(ref, rec.m_nColor, rec.m_strPiece);
        m_newPieceId = appendPiece(ref);
        if (m_newPieceId.isNull()) continue;
        // Only the first piece of a run can form a corner with the previous run's last piece. When
        // joinCorner succeeds it sets m_lastPieceId itself; otherwise this piece becomes the last
        // one.
        if (!(i == 0 && m_lastPieceId.isValid() && joinCorner(at))) m_lastPieceId = m_newPieceId;
        m_lastPiecePos = at;
        // Each later piece is the partner of the next corner.
        m_previousDir = u;
    }
    double rest = D - k * module;
    if (rest > vorn::ge::tolerance::kSmallLength) {
        const double s = m_nSide == 1 ? -1.0 : 1.0;
        AcGePoint3d at = m_start + u * (k * module);
        // s puts the depth on the same side as the whole pieces.
        AcGePoint3d q0 = at, q1 = at + u * rest, q2 = q1 + p * (s * m_dDepth), q3 = at + p * (s * m_dDepth);
        AcGePoint3d outline[4] = {q0, q1, q2, q3};
        AcDbVoidPtrArray lines;
        outlineLines(outline, 4, lines);
        auto* inner = new AcDbLine(q1 + p * (s * m_dInnerOffset), q0 + p * (s * m_dInnerOffset));
        inner->setDatabaseDefaults();
        lines.append(inner);
        // makeCutPiece deletes the lines in every case and returns null when no block could be
        // made.
        if (AcDbBlockReference* ref = makeCutPiece(lines, q0, q1)) {
            m_newPieceId = appendPiece(ref);
            if (m_newPieceId.isValid()) {
                // The cut piece forms a corner only when it is the whole run (k = 0).
                if (!(k == 0 && m_lastPieceId.isValid() && joinCorner(at))) m_lastPieceId = m_newPieceId;
            }
        }
    }
    // Stored even when nothing could be laid, so an arc or a ring piece can still continue from
    // this run.
    m_previousDir = u;
}

// The arc is laid as chords, one piece long each, measured along the arc, with no joint gap
// between them.
void AcVornFolaPreviewEnt::placeArcRun() {
    if (m_blockId.isNull() || !m_pPiece || !m_pPiece->m_pPiece) return;
    const CVornPieceRec& rec = *m_pPiece->m_pPiece;
    const AcGePoint3d c = m_arcCentre;
    const double r = m_dArcRadius;
    // The arc turns to the side of its centre, from the start to the end.
    AcGeVector3d along = m_previousDir.normal();
    // The arc turns towards its centre: anticlockwise when the centre lies to the left of the
    // previous direction.
    bool ccw = along.crossProduct(c - m_start).z > 0;
    double a0 = std::atan2(m_start.y - c.y, m_start.x - c.x);
    double a1 = std::atan2(m_end.y - c.y, m_end.x - c.x);
    // Adding 4π keeps fmod's argument positive, so |sweep| < 2π with its sign set by ccw. E.g. a0
    // = 0, a1 = −π/2, ccw: fmod(3.5π, 2π) = 1.5π.
    double sweep = ccw ? std::fmod(a1 - a0 + 4 * kPi, 2 * kPi) : -std::fmod(a0 - a1 + 4 * kPi, 2 * kPi);
    const double l = r * std::fabs(sweep);
    auto pointAt = [&](double d) {
        double a = a0 + (ccw ? 1 : -1) * d / r;
        return AcGePoint3d(c.x + r * std::cos(a), c.y + r * std::sin(a), m_start.z);
    };
    for (double d = 0.0; d < l; d += m_dLength) {
        AcGePoint3d q1 = pointAt(d);
        // The last chord ends exactly at m_end, even when the arc's remainder is shorter than a
        // piece.
        AcGePoint3d q2 = d + m_dLength >= l ? m_end : pointAt(d + m_dLength);
        // A last chord shorter than a joint would be a sliver, not a kerb.
        if (q1.distanceTo(q2) < m_dJoint) break;
        AcGeVector3d u = (q2 - q1).normal();
        m_currentDir = u;
        AcDbBlockReference* ref = nullptr;
        if (!InsertBlockInWorld(m_blockId, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) continue;
        ref->transformBy(frame_of(q1, u, u.perpVector()));
        markPiece(ref, rec.m_nColor, rec.m_strPiece);
        m_newPieceId = appendPiece(ref);
        if (m_newPieceId.isNull()) continue;
        // Every chord, not just the first, is mitred against the piece before it.
        if (!(m_lastPieceId.isValid() && joinCorner(q1))) m_lastPieceId = m_newPieceId;
        m_previousDir = u;
        m_lastPiecePos = q1;
    }
}

// The ring piece is placed tangent at m_start. Afterwards m_end and m_previousDir move to the
// ring's far end, and the caller restarts the run there.
bool AcVornFolaPreviewEnt::insertRingPiece() {
    CDlgInsertShape dlg(acedGetAcadFrame());
    {
        CMkResourceOverride resources(MkModuleResourceHandle());
        dlg.SetShapes(m_rings, 5);
        if (dlg.DoModal() != IDOK) return false;
    }
    int chosen = dlg.GetSelection();
    // Besides an in-range choice, the ring's block must have been found by setPiece, and a current
    // piece record must be present.
    if (chosen < 0 || chosen >= 5 || m_rings[chosen].blockId.isNull() || !m_pPiece || !m_pPiece->m_pPiece) return false;
    const VornRingPiece& ring = m_rings[chosen];
    // The centre lies beside the previous direction. It goes to the other side for inner rings,
    // and flips again when an outer ring was the last thing inserted.
    AcGeVector3d t = unit_perp(m_previousDir);
    if (!ring.outer) t = -t;
    if (m_bJustInserted && m_nLastRingKind == 1) t = -t;
    double radius = ring.outer ? ring.outerRadius : ring.innerRadius;
    AcGePoint3d reference = ring.outer ? ring.corner1 : ring.corner2;
    AcGePoint3d endCorner = ring.outer ? ring.corner3 : ring.corner2;
    AcGePoint3d centre = m_start + t * radius;
    AcGeVector3d g = (reference - AcGePoint3d::kOrigin).normal();
    AcGeVector3d h = (m_start - centre).normal();
    // Combines a frame at the centre with y along h with a frame built from the block's reference
    // direction g. The product is applied to the block inserted at the origin.
    AcGeMatrix3d placement = frame_of(centre, -h.perpVector(), h) * frame_of(AcGePoint3d::kOrigin, -g.perpVector(), g);
    AcDbBlockReference* ref = nullptr;
    if (!InsertBlockInWorld(ring.blockId, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) return false;
    ref->transformBy(placement);
    markPiece(ref, m_pPiece->m_pPiece->m_nColor, ring.pieceId);
    if (appendPiece(ref).isNull()) return false;
    // The run goes on from where the ring's end corner lands, in the direction at right angles to
    // the radius there.
    m_end = placement * endCorner;
    m_previousDir = -unit_perp(m_end - centre);
    // A null last piece keeps the next run from trying to mitre against the ring.
    m_lastPieceId = AcDbObjectId::kNull;
    m_lastPiecePos = AcGePoint3d::kOrigin;
    m_bJustInserted = true;
    m_nLastRingKind = ring.outer;
    flush_graphics();
    return true;
}

void AcVornFolaPreviewEnt::drawOutline(AcGiWorldDraw* wd, const AcGePoint3d& at, const AcGeVector3d& u,
                                       double length) const {
    // s puts the depth and the inner line on the side chosen with setSide.
    const double s = m_nSide == 1 ? -1.0 : 1.0;
    wd->geometry().pushModelTransform(frame_of(at, u, u.perpVector()));
    AcGePoint3d outline[4] = {AcGePoint3d(0, 0, 0), AcGePoint3d(length, 0, 0), AcGePoint3d(length, s * m_dDepth, 0),
                              AcGePoint3d(0, s * m_dDepth, 0)};
    wd->geometry().polygon(4, outline);
    AcGePoint3d inner[2] = {AcGePoint3d(0, s * m_dInnerOffset, 0), AcGePoint3d(length, s * m_dInnerOffset, 0)};
    wd->geometry().polyline(2, inner);
    wd->geometry().popModelTransform();
}

// In arc mode only the arc itself is previewed, without piece outlines.
bool AcVornFolaPreviewEnt::subWorldDraw(AcGiWorldDraw* wd) {
    if (m_nArcMode == 1 && m_bArcValid) {
        wd->geometry().circularArc(m_start, m_arcMiddle, m_end, kAcGiArcChord);
        return true;
    }
    if (m_end.isEqualTo(m_start)) return true;
    AcGeVector3d u = (m_end - m_start).normal();
    double D = m_end.distanceTo(m_start);
    double d = 0.0;
    // A whole outline is drawn while more than a piece length remains, stepping by length plus
    // joint. For D = 2600, L = 1000, J = 10, outlines go at 0 and 1010, and the loop stops at
    // 2020.
    for (; d < D - m_dLength; d += m_dLength + m_dJoint) drawOutline(wd, m_start + u * d, u, m_dLength);
    // Continuing that example: d becomes 2030, and a final outline 570 long is drawn.
    d += m_dJoint;
    if (D - d > vorn::ge::tolerance::kSmallLength) drawOutline(wd, m_start + u * d, u, D - d);
    return true;
}

// ---- the jig ----

AcVornFolaJig::AcVornFolaJig() = default;

// The jig owns the preview and the half-piece copy; m_pPiece belongs to runFola.
AcVornFolaJig::~AcVornFolaJig() {
    delete m_pPreview;
    delete m_pHalfPiece;
}

// A half piece is found only for "VORN - FOLA II"; for any other piece it stays null, which hides
// the Half keyword's effect.
void AcVornFolaJig::setPiece(const CVornPiece* piece) {
    delete m_pHalfPiece;
    m_pHalfPiece = nullptr;
    m_pPiece = piece;
    if (shape_is(piece, L"VORN - FOLA II")) m_pHalfPiece = matching_piece(piece, L"VORN - FOLA půlka");
}

// The host's resources are used when available, presumably for the jig's prompts and keywords.
// Ortho applies, and Enter is accepted as a null response.
AcEdJig::DragStatus AcVornFolaJig::sampler() {
    HINSTANCE hostResources = acedGetAcadResourceInstance();
    CMkResourceOverride resources(hostResources ? hostResources : MkModuleResourceHandle());
    setUserInputControls(static_cast<UserInputControls>(kGovernedByOrthoMode | kNullResponseAccepted));
    // The keyword list is empty only for the first drag, which picks the start.
    if (!m_strKeywords.IsEmpty()) setKeywordList(m_strKeywords);
    AcGePoint3d point;
    DragStatus status = acquirePoint(point);
    if (status == kNormal) {
        // An unchanged cursor reports kNoChange, so the preview is not redrawn.
        if (point.isEqualTo(m_current)) return kNoChange;
        m_current = point;
    }
    return status;
}

// Before the start is picked, the preview collapses onto the cursor. Afterwards only its end
// follows the cursor, as an arc in stage 2.
bool AcVornFolaJig::update() {
    if (m_nStage == 0) {
        m_pPreview->setStart(m_current);
        m_pPreview->setEnd(m_current);
    } else {
        m_pPreview->setArcMode(m_nStage == 2 ? 1 : 0);
        m_pPreview->setEnd(m_current);
    }
    return true;
}

AcDbEntity* AcVornFolaJig::entity() const { return AcDbEntity::cast(m_pPreview); }

// A new preview is made on each run. The first drag takes the start point; any other result ends
// without laying anything.
bool AcVornFolaJig::run() {
    delete m_pPreview;
    m_pPreview = new AcVornFolaPreviewEnt;
    m_pPreview->setDatabaseDefaults();
    m_pPreview->setPiece(m_pPiece);
    m_nStage = 0;
    m_strKeywords.Empty();
    setDispPrompt(L"\nZadejte počáteční vrchol: ");
    if (drag() != kNormal) return false;
    m_pPreview->setStart(m_current);
    m_pPreview->setEnd(m_current);
    m_nStage = 1;
    int vertices = 0;
    int arcStep = 0;
    for (;;) {
        // Once an arc's end has been placed, the loop returns to straight runs and restores the
        // full piece in case Half was chosen.
        if (m_nStage == 2 && arcStep == 2) {
            m_nStage = 1;
            m_pPreview->setPiece(m_pPiece);
            arcStep = 0;
        }
        // The keyword order fixes the drag results: Nahoru is kKW1, Dolů kKW2, oBlouk kKW3, kOnec
        // kKW4, Vložit kKW5, Celý kKW6, Poloviční kKW7. The English names after "_" are the global
        // ones.
        m_strKeywords = L"Nahoru Dolů oBlouk kOnec Vložit Celý Poloviční Akceptovat obRátit _Up Down ARc Finish Insert "
                        L"Full Half Accept Flip";
        if (vertices == 0) setDispPrompt(L"\nZadejte vrchol nebo [Nahoru/Dolů] <zadejte vrchol>: ");
        else if (m_nStage == 1 && m_pPreview->insertAllowed())
            setDispPrompt(L"\nZadejte vrchol nebo [oBlouk/Vložit prvek/kOnec] <kOnec>: ");
        else if (m_nStage == 1) setDispPrompt(L"\nZadejte vrchol nebo [oBlouk/kOnec] <kOnec>: ");
        else if (m_pHalfPiece)
            setDispPrompt(L"\nZadejte koncový bod oblouku nebo zvolte typ kamene [Celý - (VORN - FOLA II)/Poloviční - "
                          L"(VORN - FOLA II půlka)]: ");
        else setDispPrompt(L"\nZadejte koncový bod oblouku: ");
        DragStatus status = drag();
        // Outside the arc stage the full piece is restored after every drag, so a Half choice
        // lasts only for one arc.
        if (m_nStage != 2) m_pPreview->setPiece(m_pPiece);
        switch (status) {
        case kKW1: m_pPreview->setSide(0); break;
        case kKW2: m_pPreview->setSide(1); break;
        case kKW3:
        case kKW5:
            // An arc or a ring piece continues the kerb laid before it: without one there is no
            // direction to go on in.
            if (!m_pPreview->hasDirection()) {
                acutPrintf(L"\nNejprve zadejte první úsek obrubníku.");
                break;
            }
            if (status == kKW3) {
                m_nStage = 2;
                arcStep = 1;
            } else if (m_pPreview->insertRingPiece()) {
                m_pPreview->setStart(m_pPreview->end());
            }
            break;
        case kKW4: return true;
        case kKW6: m_pPreview->setPiece(m_pPiece); break;
        case kKW7:
            if (m_pHalfPiece) m_pPreview->setPiece(m_pHalfPiece);
            break;
        case kNormal:
            ++vertices;
            // Lays the run up to the picked point, then starts the next run there.
            m_pPreview->setArcMode(m_nStage == 2 ? 1 : 0);
            m_pPreview->setEnd(m_current);
            m_pPreview->placeRun();
            m_pPreview->setStart(m_pPreview->end());
            // Marks the arc as finished, so the next pass of the loop goes back to straight mode.
            if (m_nStage == 2) arcStep = 2;
            break;
        // Any other status ends the command, whatever has been laid so far stays.
        default: return true;
        }
    }
}

namespace {

// The dialog runs under the module's resources. The chosen piece stays owned here while the jig
// uses it. The jig's result is ignored, so the function returns true once the dialog is accepted.
bool runFola() {
    std::unique_ptr<CVornPiece> piece;
    {
        CMkResourceOverride resources(MkModuleResourceHandle());
        CDlgFolaCurve dlg(acedGetAcadFrame());
        if (dlg.DoModal() != IDOK) return false;
        piece.reset(dlg.GetPiece());
    }
    if (!piece) return false;
    AcVornFolaJig jig;
    jig.setPiece(piece.get());
    jig.run();
    return true;
}

}  // namespace

// runFola is passed to RunWorkerInTransaction, which runs it.
void cmdFola() { RunWorkerInTransaction(runFola); }
