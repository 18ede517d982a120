// The kerb jig's cut pieces and mitred corners: pieces drawn as their outline and inner line, made
// blocks of their own ("fola" and a GUID), and the two pieces of a corner cut at its bisector.
#include "folajig.h"

#include "../service/vornrecords.h"

#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/geomutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/text.h>
#include <arx/ge/linear_ent.h>
#include <arx/ge/tolerances.h>

#include <cmath>
#include <memory>

namespace {

void delete_entities(AcDbVoidPtrArray& items) {
    for (int i = 0; i < items.length(); ++i) delete static_cast<AcRxObject*>(items[i]);
    items.removeAll();
}


}  // namespace

void AcVornFolaPreviewEnt::outlineLines(const AcGePoint3d* pts, int count, AcDbVoidPtrArray& lines) const {
    for (int i = 0; i < count; ++i) {
        auto* line = new AcDbLine(pts[i], pts[(i + 1) % count]);
        line->setDatabaseDefaults();
        lines.append(line);
    }
}

bool AcVornFolaPreviewEnt::innerLine(const AcGePoint3d& q0, const AcGePoint3d& q1, const AcGePoint3d& q2,
                                     const AcGePoint3d& q3, AcDbVoidPtrArray& lines) const {
    AcGePoint3d mid = midPoint(q0, q1);
    AcGeVector3d u = (q1 - q0).normal();
    AcGeVector3d across = u.perpVector() * m_dInnerOffset;
    AcGePoint3d m = m_nSide == 1 ? mid - across : mid + across;
    AcGePoint3d a, b;
    if (!line_meets_line(m, u, q0, q3 - q0, a) || !line_meets_line(m, u, q1, q2 - q1, b)) return false;
    AcDbLine* line = lineFromSegment(AcGeLineSeg3d(a, b));
    if (!line) return false;
    lines.append(line);
    return true;
}

AcDbBlockReference* AcVornFolaPreviewEnt::makeCutPiece(AcDbVoidPtrArray& lines, const AcGePoint3d& c0,
                                                       const AcGePoint3d& c1) {
    auto* id = new AcDbAttributeDefinition(AcGePoint3d::kOrigin, L"", L"ID", L"ID");
    id->setDatabaseDefaults();
    id->setInvisible(true);
    id->setFieldLength(10);
    lines.append(id);
    AcGeVector3d u = (c1 - c0).normal();
    AcGeVector3d p = u.perpVector();
    AcGeMatrix3d frame;
    frame.setCoordSystem(c0, u, p, u.crossProduct(p));
    const AcGeMatrix3d toPiece = frame.inverse();
    for (int i = 0; i < lines.length(); ++i) {
        auto* ent = static_cast<AcDbEntity*>(lines[i]);
        ent->setColorIndex(0, true);
        ent->transformBy(toPiece);
    }
    ACHAR name[64];
    AcDbObjectId blockId;
    bool made = MakeUniqueBlockName(L"fola", name) && CreateBlockDefinition(lines, name, blockId);
    delete_entities(lines);
    AcDbBlockReference* ref = nullptr;
    if (!made || !InsertBlockInWorld(blockId, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) return nullptr;
    if (!m_pPiece || !m_pPiece->m_pPiece) return ref;
    CString text = m_pPiece->m_pPiece->m_strPiece;
    AcDbExtents ext;
    // A cut piece no longer than half a piece counts as a half piece.
    if (!m_strHalfPieceId.IsEmpty() && ref->getGeomExtents(ext) == Acad::eOk &&
        m_dLength / 2 >= ext.maxPoint().x - ext.minPoint().x)
        text = m_strHalfPieceId;
    ref->transformBy(frame);
    markPiece(ref, m_pPiece->m_pPiece->m_nColor, text);
    return ref;
}

AcDbBlockReference* AcVornFolaPreviewEnt::cutPiece(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                                                   const AcGePoint3d& d) {
    AcGePoint3d outline[4] = {a, b, c, d};
    AcDbVoidPtrArray lines;
    outlineLines(outline, 4, lines);
    innerLine(a, b, c, d, lines);
    return makeCutPiece(lines, a, b);
}

bool AcVornFolaPreviewEnt::outlineCorners(AcDbObjectId pieceId, AcGePoint3d corners[4]) const {
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, pieceId, AcDb::kForRead) != Acad::eOk) return false;
    AcDbVoidPtrArray parts;
    bool ok = ref->explode(parts) == Acad::eOk;
    ref->close();
    int found = 0;
    for (int i = 0; ok && i < parts.length() && found < 4; ++i)
        if (auto* line = AcDbLine::cast(static_cast<AcRxObject*>(parts[i]))) corners[found++] = line->startPoint();
    delete_entities(parts);
    return found == 4;
}

bool AcVornFolaPreviewEnt::joinCorner(const AcGePoint3d& P) {
    const AcGeVector3d g = m_previousDir.isZeroLength() ? m_previousDir : m_previousDir.normal();
    const AcGeVector3d h = m_currentDir.isZeroLength() ? m_currentDir : m_currentDir.normal();
    if (g.isZeroLength() || h.isZeroLength()) return false;
    // Two runs in the same direction meet square: there is no corner to mitre.
    if (std::fabs(g.crossProduct(h).z) < vorn::ge::tolerance::kRunsInLine && g.dotProduct(h) > 0) return false;
    // Pieces on a locked layer (a locked current layer takes new ones) cannot be replaced: the corner
    // stays as laid rather than gain its mitred pieces beside the old ones.
    for (AcDbObjectId old : {m_lastPieceId, m_newPieceId}) {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, old, AcDb::kForRead) != Acad::eOk) continue;
        const bool locked = IsOnLockedLayer(ent);
        ent->close();
        if (!locked) continue;
        if (!m_bLockedReported) ReportLockedLayer();
        m_bLockedReported = true;
        return false;
    }
    const AcGeVector3d k = (g - h) * 0.5;
    const double W = m_dDepth, L = m_dLength;
    AcGeVector3d nA = g.perpVector().normal();
    if (m_nSide == 1) nA = -nA;

    // The last piece's start on the run line and its far start, from its own outline where it has one:
    // a piece mitred at its start keeps that mitre. The corners are found by where they lie, not by the
    // order of the lines, as a whole piece laid "Dolů" is its block turned half round.
    AcGePoint3d A = m_lastPiecePos;
    AcGePoint3d D = A + nA * W;
    AcGePoint3d corners[4];
    if (outlineCorners(m_lastPieceId, corners)) {
        const double onLine = vorn::ge::tolerance::forMagnitude(vorn::ge::tolerance::kOnRunLine, vorn::ge::tolerance::magnitudeOf(P));
        auto onRunLine = [&](const AcGePoint3d& q) { return std::fabs((q - P).crossProduct(g).z) <= onLine; };
        int start = -1;
        for (int i = 0; i < 4; ++i) {
            if (!onRunLine(corners[i])) continue;
            if (start < 0 || (corners[i] - corners[start]).dotProduct(g) < 0) start = i;
        }
        if (start >= 0) {
            A = corners[start];
            const AcGePoint3d& before = corners[(start + 3) % 4];
            const AcGePoint3d& after = corners[(start + 1) % 4];
            D = onRunLine(after) ? before : after;
            if (onRunLine(D)) D = A + nA * W;
        }
    }
    AcGePoint3d B = P, C = P + nA * W;
    AcGePoint3d Y;
    bool farEdge = line_meets_segment(P, k, D, C, C);
    if (!farEdge) {
        if (!line_meets_segment(P, k, D, D + g * (4 * L), Y)) return false;
        B = Y - nA * W;
        AcGePoint3d onRun;
        if (line_meets_segment(P, k, A, B, onRun)) B = onRun;
        C = Y;
    }
    AcGeVector3d nB = h.perpVector().normal();
    if (m_nSide == 1) nB = -nB;
    AcGePoint3d A2, B2 = P + h * L, C2 = B2 + nB * W, D2;
    AcGePoint3d hit;
    if (farEdge) {
        A2 = P;
        D2 = P + nB * W;
        if (line_meets_segment(P, k, C2, D2, hit)) D2 = hit;
    } else {
        A2 = Y - nB * W;
        D2 = Y;
        if (line_meets_segment(P, k, A2, B2, hit)) A2 = hit;
    }

    // Both replacements exist before either piece goes: a block that cannot be made leaves the kerb whole.
    std::unique_ptr<AcDbBlockReference> last(cutPiece(A, B, C, D));
    std::unique_ptr<AcDbBlockReference> next(last ? cutPiece(A2, B2, C2, D2) : nullptr);
    if (!last || !next) return false;
    for (AcDbObjectId old : {m_lastPieceId, m_newPieceId}) {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, old, AcDb::kForWrite) != Acad::eOk) continue;
        ent->erase();
        ent->close();
    }
    AcDbObjectId id;
    if (AppendEntityToBlock(last.get(), id, ACDB_MODEL_SPACE)) last.release()->close();
    if (AppendEntityToBlock(next.get(), id, ACDB_MODEL_SPACE)) {
        next.release()->close();
        m_lastPieceId = id;
    }
    return true;
}
