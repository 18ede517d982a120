// vfill and vtest: the boundary, the fill dialog, the fill engine and the placing of its results.
#include "fillcmd.h"

#include "../dlgfillparams.h"
#include "../fill/filler.h"
#include "../fill/fillplace.h"
#include "../fill/trimutil.h"
#include "../service/vorndatamgr.h"
#include "../service/vornrecords.h"

#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"

#include <arx/ed/input.h>
#include <arx/db/ads.h>
#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/curve.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>
#include <arx/ed/ads.h>
#include <arx/ed/frame.h>
#include <arx/ed/prompt.h>
#include <arx/ed/selection.h>
#include <arx/rx/print.h>

#include <memory>
#include <numbers>

namespace {

// Closes the picked boundary once, also when the fill is left by an exception.
class BoundaryCloser {
public:
    // Holds the boundary without owning it: it only closes it and never deletes it.
    explicit BoundaryCloser(AcDbCurve* boundary) : m_boundary(boundary) {}
    ~BoundaryCloser() { close(); }
    // Clearing the pointer after the first close makes close() idempotent, so the destructor does
    // nothing after an explicit close.
    void close() {
        if (m_boundary) m_boundary->close();
        m_boundary = nullptr;
    }

private:
    // Null once the boundary has been closed, or if null was passed in.
    AcDbCurve* m_boundary;
};

// Results not yet placed are deleted when the placing is left by an exception.
struct OwnedResults {
    // Refers to the caller's array. The destructor runs on every way out of the scope, a normal
    // return included, and deletes whatever entries the array still holds at that moment.
    AcDbVoidPtrArray& results;
    ~OwnedResults() { delete_all(results); }
};

// The failed fill's line, with the reason the engine gave.
void reportFillFailure(const CBlockFiller& filler) {
    // A cancelled command prints nothing, not even the general failure line.
    if (acedUsrBrk()) return;  // the host says that the command was cancelled
    acutPrintf(L"\nCHYBA: Vyplnění se nezdařilo.");
    // The engine's reason is appended to the same line, and only when it is non-empty.
    if (!filler.failureReason().empty()) acutPrintf(L" %s", filler.failureReason().c_str());
}

}  // namespace

// The curve comes back open for read and the caller must close it. The failures before the entity
// is opened return null silently; the failures after it is opened close it first and print a
// message.
AcDbCurve* selectFillBoundary() {
    ads_name name;
    ads_point picked;
    // A cancel or an empty pick returns null with no message.
    if (acedEntSel(L"\nVyberte vyplňovanou křivku: ", name, picked) != RTNORM) return nullptr;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk) return nullptr;
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) return nullptr;
    // The entity is already open, so a non-curve has to be closed here before returning.
    AcDbCurve* curve = AcDbCurve::cast(ent);
    if (!curve) {
        acutPrintf(L"\nCHYBA: Chybný typ entity.");
        ent->close();
        return nullptr;
    }
    // An outline another program wrote as an open curve ending where it starts is closed.
    if (!IsClosedOutline(curve)) {
        acutPrintf(L"\nCHYBA: Hranice musí být uzavřená.");
        ent->close();
        return nullptr;
    }
    // Left open for read; cmdFill hands it to the filler and closes it after the fill.
    return curve;
}

// The dialog can return a piece or pattern whose record has no shape. The out-parameter is then
// already set while the function returns false, so the caller owns it either way.
bool runFillParamsDialog(CBlockFiller& filler, CVornPiece*& piece, CVornPattern*& pattern) {
    piece = nullptr;
    pattern = nullptr;
    // The resource override lasts to the end of the function, so the dialog is built while it is
    // in force.
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgFillParams dlg(acedGetAcadFrame());
    if (dlg.DoModal() != IDOK) return false;
    const CVornPlacement* placement = nullptr;
    if (dlg.GetKind() == fill_layout::kOnePiece) {
        piece = dlg.GetPiece();
        // piece stays set on this failure; cmdFill takes ownership before it looks at the result.
        if (!piece || !piece->m_pShape) return false;
        filler.setType(fill_layout::kOnePiece);
        filler.setBlockName(piece->m_pShape->m_strFileName);
        placement = &piece->m_pShape->m_placement;
    } else if (dlg.GetKind() == fill_layout::kPattern) {
        pattern = dlg.GetPattern();
        if (!pattern || !pattern->m_pPattern) return false;
        filler.setType(fill_layout::kPattern);
        filler.setBlockName(pattern->m_pPattern->m_strFileName);
        placement = &pattern->m_pPattern->m_placement;
    } else {
        // A dialog kind other than one piece or pattern leaves the filler unconfigured.
        return false;
    }
    // The cell size comes from the chosen shape's or pattern's placement record, not from the
    // dialog.
    filler.setSizeX(placement->m_dWidth);
    filler.setSizeY(placement->m_dHeight);
    filler.setScale(1.0);
    filler.setFlags(dlg.GetMethod());
    filler.setOffsetX(dlg.GetOffsetX());
    filler.setOffsetY(dlg.GetOffsetY());
    filler.setJointGap(dlg.GetSpacing());
    // The dialog gives degrees and the filler takes radians, e.g. 90 becomes 90 × π / 180 ≈
    // 1.5708.
    filler.setRotation(dlg.GetRotation() * std::numbers::pi / 180.0);
    return true;
}

// The flow is pick, then dialog, then fill. The boundary is open for read from the pick until the
// fill is done.
void cmdFill() {
    CBlockFiller filler;
    AcDbCurve* boundary = selectFillBoundary();
    if (!boundary) return;
    CVornPiece* pieceRaw = nullptr;
    CVornPattern* patternRaw = nullptr;
    bool ok = runFillParamsDialog(filler, pieceRaw, patternRaw);
    // The copies are owned before ok is tested, because a false result can still have handed one
    // out.
    std::unique_ptr<CVornPiece> piece(pieceRaw);
    std::unique_ptr<CVornPattern> pattern(patternRaw);
    if (!ok) {
        // Nothing else closes the boundary on this path, so it is closed here.
        boundary->close();
        return;
    }
    filler.setBoundary(boundary);
    // -1 and a null id stand for "none". This is what a pattern fill, or a missing data manager,
    // passes on to PlaceFillResults.
    int colorIndex = -1;
    const ACHAR* pieceId = nullptr;
    if (piece && piece->m_pPiece) {
        pieceId = piece->m_pPiece->m_strPiece;
        if (AcVornDataMgr* mgr = AcVornDataMgr::find()) colorIndex = mgr->colorToAci(piece->m_pPiece->m_nColor);
    }
    RunFillWork(filler, [&] {
        BoundaryCloser closer(boundary);
        bool filled = filler.fill();
        // The boundary is closed as soon as the fill ends, so it is no longer open while the
        // results are placed.
        closer.close();
        // A fill that failed places nothing: a part of a fill would pass for the whole.
        if (!filled) {
            reportFillFailure(filler);
            return false;
        }
        AcDbVoidPtrArray results;
        // The results are moved into a local array that owner deletes from on any exit.
        filler.takeResults(results);
        OwnedResults owner(results);
        if (!PlaceFillResults(results, colorIndex, pieceId)) {
            if (!acedUsrBrk())
                acutPrintf(L"\nCHYBA: Výplň se nepodařilo vložit do výkresu, výkres zůstal beze změny.");
            return false;
        }
        return true;
    });
}

void cmdTest() {
    // acedGetString with a non-zero first argument accepts spaces, so block names may contain
    // them. The answer is limited to the buffer's 134 characters.
    ACHAR blockName[134] = {};
    if (acedGetString(1, L"Název bloku: ", blockName) != RTNORM) return;
    ads_name name;
    ads_point picked;
    // The boundary is only picked here. It is opened after every number has been answered, so a
    // cancel in between leaves nothing open.
    if (acedEntSel(L"\nVyberte hranici: ", name, picked) != RTNORM) return;
    ads_real sizeX = 0, sizeY = 0, offsetX = 0, offsetY = 0;
    if (acedGetReal(L"\nVelikost X: ", &sizeX) != RTNORM) return;
    if (acedGetReal(L"\nVelikost Y: ", &sizeY) != RTNORM) return;
    if (acedGetReal(L"\nOdsazení X: ", &offsetX) != RTNORM) return;
    if (acedGetReal(L"\nOdsazení Y: ", &offsetY) != RTNORM) return;

    AcDbObjectId id;
    AcDbCurve* boundary = nullptr;
    // It is opened straight as an AcDbCurve, which fails for other entity types. Unlike
    // selectFillBoundary, there is no check that the curve is closed.
    if (acdbGetObjectId(id, name) != Acad::eOk || acdbOpenObject(boundary, id, AcDb::kForRead) != Acad::eOk) {
        acutPrintf(L"\nfailed to open boundary !");
        return;
    }
    CBlockFiller filler;
    filler.setBlockName(blockName);
    filler.setBoundary(boundary);
    filler.setType(fill_layout::kPattern);
    // The layout and the 3.0 joint gap are fixed here, not asked for.
    filler.setFlags(fill_layout::kStepped | fill_layout::kRows);
    filler.setOffsetX(offsetX);
    filler.setOffsetY(offsetY);
    filler.setSizeX(sizeX);
    filler.setSizeY(sizeY);
    filler.setScale(1.0);
    filler.setRotation(0.0);
    filler.setJointGap(3.0);
    RunFillWork(filler, [&] {
        BoundaryCloser closer(boundary);
        // What a failed fill laid is still placed, for a look at the block tried out; the user
        // learns that it failed (a block found nowhere lays nothing at all).
        if (!filler.fill()) reportFillFailure(filler);
        // Closed before placing, as in cmdFill.
        closer.close();
        AcDbVoidPtrArray results;
        filler.takeResults(results);
        OwnedResults owner(results);
        // Placed without a colour or piece id, unlike cmdFill.
        if (!AppendFillResults(results)) {
            acutPrintf(L"\nCHYBA: Výplň se nepodařilo vložit do výkresu, výkres zůstal beze změny.");
            return false;
        }
        return true;
    });
}
