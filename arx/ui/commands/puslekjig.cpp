// vpuslek: the piece of the edging, the jig that drags its runs, and the pieces laid for each run.
#include "puslekjig.h"

#include "commands.h"

#include "../dlgpieceprops.h"
#include "../service/vorndatamgr.h"
#include "../service/vornrecords.h"

#include "shared/autotrans.h"
#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/transaction.h>
#include <arx/ed/document.h>
#include <arx/ed/frame.h>
#include <arx/gi/world_draw.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Each piece shows at once, although the command's transaction is still open.
void flush_graphics() {
    AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
    if (AcTransactionManager* tm = doc ? doc->transactionManager() : nullptr) {
        // Queues and then flushes the pending graphics; with no current document or transaction
        // manager nothing is flushed.
        tm->queueForGraphicsFlush();
        tm->flushGraphics();
    }
}

}  // namespace

// Snaps the run's end to a whole number of pieces. k is the largest count, at least 1, with (k+1)
// pieces and k joints still not fitting in the projected distance. A projection just under
// 2·kPuslekLength+kPuslekJoint gives k = 1, and one equal to it gives k = 2. The end then lies k
// pieces, k−1 joints and the lead from the start. A cursor on the start gives a zero-length run.
void AcVornPuslekPreviewEnt::setEndFrom(const AcGePoint3d& cursor) {
    if (cursor.isEqualTo(m_start)) {
        m_end = cursor;
        return;
    }
    AcGeVector3d u = (cursor - m_start).normal();
    // After the first run the direction is fixed by the turn, and the cursor only sets the length.
    if (!m_turn.isZeroLength()) u = m_turn;
    double reach = cursor.distanceTo(m_start);
    // A cursor behind the start projects to 0, which still yields one piece.
    double along = std::clamp((cursor - m_start).dotProduct(u), 0.0, reach);
    int k = 1;
    while ((k + 1) * kPuslekLength + k * kPuslekJoint <= along) ++k;
    m_end = m_start + u * (k * kPuslekLength + (k - 1) * kPuslekJoint + m_dLead);
}

// Places one block reference per piece and returns how many were appended. There is nothing to
// place without a block or with a zero-length run.
int AcVornPuslekPreviewEnt::placeRun() {
    if (m_blockId.isNull() || m_end.isEqualTo(m_start)) return 0;
    AcGeVector3d u = (m_end - m_start).normal();
    AcGeVector3d p = u.perpVector();
    AcGeVector3d n = u.crossProduct(p);
    double length = m_end.distanceTo(m_start);
    int placed = 0;
    // Offsets run lead, lead+(L+J), … while they stay below the length. Because setEndFrom made
    // the length lead+kL+(k−1)J, this gives exactly k pieces.
    for (double d = m_dLead; d < length; d += kPuslekLength + kPuslekJoint) {
        AcDbBlockReference* ref = nullptr;
        // Made in the world, where the run's frame places it (not moved by the user's system twice).
        if (!InsertBlockInWorld(m_blockId, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) continue;
        // Turning the piece half around about the origin and shifting it by one length keeps it on
        // the same span along the run, but on the other side of the line.
        if (m_nSide == 1) {
            ref->transformBy(AcGeMatrix3d::rotation(kPi, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin));
            ref->transformBy(AcGeMatrix3d::translation(AcGeVector3d(kPuslekLength, 0, 0)));
        }
        // The block's x axis runs along the run, with its origin at the piece's offset.
        AcGeMatrix3d frame;
        frame.setCoordSystem(m_start + u * d, u, p, n);
        ref->transformBy(frame);
        ref->setColorIndex(static_cast<Adesk::UInt16>(m_nColorIndex), true);
        SetBlockAttribute(ref, L"ID", m_strPieceId);
        AcDbObjectId id;
        // A piece that cannot be appended is deleted and not counted.
        if (!AppendEntityToBlock(ref, id, ACDB_MODEL_SPACE)) {
            delete ref;
            continue;
        }
        ref->close();
        ++placed;
        flush_graphics();
    }
    return placed;
}

// Turns the next run by a right angle, mirrored for side 1. It starts kPuslekCornerOffset beyond
// the previous end along the old direction and uses that same offset as its lead. Each later run
// is thus perpendicular to the run before it.
void AcVornPuslekPreviewEnt::startNextRun() {
    AcGeVector3d u = (m_end - m_start).normal();
    m_turn = u.perpVector().normal();
    if (m_nSide == 1) m_turn = -m_turn;
    m_start = m_end + u * kPuslekCornerOffset;
    m_end = m_start;
    m_dLead = kPuslekCornerOffset;
}

// Draws the run as a rectangle kPuslekDepth deep, on the side chosen by m_nSide, as placeRun lays
// it.
bool AcVornPuslekPreviewEnt::subWorldDraw(AcGiWorldDraw* wd) {
    if (m_end.isEqualTo(m_start)) return true;
    AcGeVector3d v = (m_end - m_start).normal();
    AcGeVector3d p = v.perpVector();
    if (m_nSide == 1) p = -p;
    AcGePoint3d pts[4] = {m_start, m_end, m_end + p * kPuslekDepth, m_start + p * kPuslekDepth};
    wd->geometry().polygon(4, pts);
    return true;
}

AcVornPuslekJig::AcVornPuslekJig(AcDbObjectId blockId, const CString& pieceId, int colorIndex)
    : m_blockId(blockId), m_strPieceId(pieceId), m_nColorIndex(colorIndex) {}

AcVornPuslekJig::~AcVornPuslekJig() { delete m_pPreview; }

// Enter is accepted, ending the drag with a non-normal status that run treats as finishing. An
// unchanged point reports kNoChange, so the preview is not rebuilt.
AcEdJig::DragStatus AcVornPuslekJig::sampler() {
    setUserInputControls(AcEdJig::kNullResponseAccepted);
    if (!m_strKeywords.IsEmpty()) setKeywordList(m_strKeywords);
    AcGePoint3d point;
    DragStatus status = acquirePoint(point);
    if (status == kNormal) {
        if (point.isEqualTo(m_current)) return kNoChange;
        m_current = point;
    }
    return status;
}

bool AcVornPuslekJig::update() {
    // Before the first vertex the start follows the cursor, so the preview stays empty.
    if (m_nStage == 0) m_pPreview->m_start = m_current;
    m_pPreview->setEndFrom(m_current);
    return true;
}

AcDbEntity* AcVornPuslekJig::entity() const { return AcDbEntity::cast(m_pPreview); }

// Returns false only when no start vertex was given. Before the first run, the Up/Down keywords
// choose the side and prompt again. Afterwards, any non-normal answer (Enter, kOnec, cancel) ends
// the command, and the runs already placed stay.
bool AcVornPuslekJig::run() {
    delete m_pPreview;
    m_pPreview = new AcVornPuslekPreviewEnt;
    m_pPreview->setDatabaseDefaults();
    m_pPreview->m_blockId = m_blockId;
    m_pPreview->m_nColorIndex = m_nColorIndex;
    m_pPreview->m_strPieceId = m_strPieceId;
    m_nStage = 0;
    m_strKeywords.Empty();
    setDispPrompt(L"\nZadejte počáteční vrchol: ");
    if (drag() != kNormal) return false;
    m_pPreview->m_start = m_pPreview->m_end = m_current;
    m_lastVertex = m_current;
    m_nStage = 1;
    int runs = 0;
    for (;;) {
        if (runs == 0) {
            m_strKeywords = L"Nahoru Dolů _Up Down";
            setDispPrompt(L"\nZadejte vrchol nebo [Nahoru/Dolů] <zadejte vrchol>: ");
        } else {
            m_strKeywords = L"kOnec _Finish";
            setDispPrompt(L"\nZadejte vrchol nebo [kOnec] <kOnec>: ");
        }
        DragStatus status = drag();
        if (runs == 0 && status == kKW1) {
            m_pPreview->m_nSide = 0;
            continue;
        }
        if (runs == 0 && status == kKW2) {
            m_pPreview->m_nSide = 1;
            continue;
        }
        if (status != kNormal) return true;
        // A vertex equal to the previous one is ignored.
        if (m_current.isEqualTo(m_lastVertex)) continue;
        m_lastVertex = m_current;
        ++runs;
        // The answer itself is the run's cursor, also when no move preceded it.
        m_pPreview->setEndFrom(m_current);
        m_pPreview->placeRun();
        m_pPreview->startNextRun();
    }
}

namespace {

// Offers only pieces of the "VORN - PUSLEK" shape. It returns false on cancel or when no piece,
// manager or block is found, and true once the jig has run, whether or not it laid anything.
bool runPuslek() {
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgPieceProps dlg(acedGetAcadFrame());
    dlg.SetShapeName(L"VORN - PUSLEK");
    if (dlg.DoModal() != IDOK) return false;
    std::unique_ptr<CVornPiece> piece(dlg.GetPiece());
    if (!piece || !piece->m_pPiece) return false;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (!mgr) return false;
    AcDbObjectId blockId;
    mgr->getShapeBlock(blockId, piece.get());
    if (!blockId.isValid()) return false;
    AcVornPuslekJig jig(blockId, piece->m_pPiece->m_strPiece, mgr->colorToAci(piece->m_pPiece->m_nColor));
    jig.run();
    return true;
}

}  // namespace

void cmdPuslek() { RunWorkerInTransaction(runPuslek); }
