// vcurve: picks the curve, asks the curve dialog, runs the curve placement engine with its trimming
// and places the pieces in model space with the piece's colour and id.
#include "curvecmd.h"

#include "curveplacement.h"

#include "../dlgcurve.h"
#include "../fill/fillplace.h"
#include "../fill/trimutil.h"
#include "../service/vorndatamgr.h"
#include "../service/vornrecords.h"

#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"

#include <arx/db/ads.h>
#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/curve.h>
#include <arx/db/region.h>
#include <arx/ed/frame.h>
#include <arx/ed/prompt.h>
#include <arx/ed/selection.h>
#include <arx/ed/input.h>
#include <arx/ed/status_bar.h>
#include <arx/rx/print.h>

#include <memory>

namespace {

// Only for objects not in a database. Null entries, left by pieces already handed over, are
// harmless to delete, and the array ends up empty.
void delete_entities(AcDbVoidPtrArray& items) {
    for (int i = 0; i < items.length(); ++i) delete static_cast<AcRxObject*>(items[i]);
    items.removeAll();
}

// Returns 1 on every call, whatever the position, after moving the meter to the position computed
// from total and index.
int report_progress(int total, int index, void*) {
    acedSetStatusBarProgressMeterPos(CurveProgressPosition(total, index));
    return 1;
}

// Case-insensitive name comparison; a piece without a shape never matches.
bool shape_is(const CVornPiece& piece, const wchar_t* name) {
    return piece.m_pShape && piece.m_pShape->m_strName.CompareNoCase(name) == 0;
}

// The status bar comes back on every path once a meter was started.
struct StatusBar {
    // The destructor restores the status bar only when meter() was called at least once.
    bool started = false;
    void meter(const wchar_t* label) {
        acedSetStatusBarProgressMeter(label, 0, 100);
        started = true;
    }
    ~StatusBar() {
        if (started) acedRestoreStatusBar();
    }
};

// The two outline copies stay in the drawing; the pieces are cut to the strip between them.
void outlineAndTrim(CCurvePlacement& engine, AcDbVoidPtrArray& results, StatusBar& status) {
    // Anything other than exactly two outlines is deleted and no trimming is done.
    AcDbVoidPtrArray outlines;
    engine.GetOutlines(outlines);
    if (outlines.length() != 2) {
        delete_entities(outlines);
        return;
    }
    std::unique_ptr<AcRxObject> clones[2];
    for (int i = 0; i < 2; ++i) {
        auto* outline = static_cast<AcDbEntity*>(outlines[i]);
        // The clone is kept for building the region. The original goes to model space, or is
        // deleted if the clone or the append failed.
        clones[i].reset(outline->clone());
        // The array slot is cleared because the outline now belongs to model space or has been
        // deleted.
        outlines[i] = nullptr;
        AcDbObjectId id;
        if (clones[i] && AppendEntityToBlock(outline, id, ACDB_MODEL_SPACE)) outline->close();
        else delete outline;
    }
    status.meter(L"Probíhá ořezání prvků o hranici");
    AcDbRegion* region = nullptr;
    const AcDbCurve* a = AcDbCurve::cast(clones[0].get());
    const AcDbCurve* b = AcDbCurve::cast(clones[1].get());
    // Trimming needs both clones to be curves and the region to be built. The region and the
    // clones are freed when the function returns.
    bool made = a && b && CreateRegionBetweenCurves(a, b, region);
    std::unique_ptr<AcDbRegion> owner(region);
    if (made) engine.TrimByBoundary(results, region);
}

bool runCurve() {
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgCurve dlg(acedGetAcadFrame());
    CCurvePlacement engine;
    AcDbVoidPtrArray results;
    // Owned deletes whatever is still in results on every return. Pieces given to model space are
    // nulled first, so they are not deleted.
    struct Owned {
        AcDbVoidPtrArray& items;
        ~Owned() { delete_entities(items); }
    } ownResults{results};

    ads_name name;
    ads_point picked;
    if (acedEntSel(L"\nVyberte křivku: ", name, picked) != RTNORM) return false;
    AcDbObjectId curveId;
    if (acdbGetObjectId(curveId, name) != Acad::eOk) return false;
    dlg.SetCurveId(curveId);
    if (dlg.DoModal() != IDOK) return false;
    std::unique_ptr<CVornPiece> piece(dlg.GetPiece());
    if (!piece || !piece->m_pPiece) return false;

    AcVornDataMgr* mgr = AcVornDataMgr::find();
    AcDbObjectId blockId;
    // Without the manager, blockId stays invalid and the command stops with the error below.
    if (mgr) mgr->getShapeBlock(blockId, piece.get());
    if (!blockId.isValid()) {
        acutPrintf(L"\nCHYBA: Nelze získat definici bloku pro tvarovku %s", piece->m_pPiece->m_strDescription.GetString());
        return false;
    }
    // Each matching shape name turns on an engine option; pieces of any other shape leave both
    // options off.
    for (const wchar_t* shape : {L"VORN - PUSLEK", L"VORN - IRKO", L"VORN - FOLA II"})
        if (shape_is(*piece, shape)) engine.SetMeasureByExtents(true);
    for (const wchar_t* shape : {L"VORN - DUSKELA II", L"VORN - DUSKELA III"})
        if (shape_is(*piece, shape)) engine.SetAlternateTurn(true);

    engine.SetCurveId(curveId);
    engine.SetBlockId(blockId);
    engine.SetCorner(dlg.GetCorner());
    engine.SetEnding(dlg.GetEnding());
    engine.SetPlacement(dlg.GetPlacement());
    engine.SetOffsetEnd(dlg.GetOffsetEnd());
    engine.SetSpacing(dlg.GetSpacing());
    engine.SetOffsetStart(dlg.GetOffsetStart());
    engine.SetRotation(dlg.GetRotation());
    engine.SetOffsetForAll(dlg.GetOffsetForAll());
    engine.SetProgressCallback(report_progress, nullptr);

    StatusBar status;
    status.meter(L"Probíhá generování prvků");
    // Between its steps the user may stop the command (the host takes back what it placed).
    if (!engine.Generate(results, piece.get()) || acedUsrBrk()) return false;
    if (dlg.GetTrimAllBlocks()) {
        status.meter(L"Probíhá vzájemné ořezání prvků ");
        engine.TrimMutually(results);
        if (acedUsrBrk()) return false;
    }
    if (dlg.GetCreateOutline()) outlineAndTrim(engine, results, status);
    if (acedUsrBrk()) return false;

    status.meter(L"Probíhá umisťování prvků");
    // mgr cannot be null here, because a valid blockId requires it.
    const int colour = mgr->colorToAci(piece->m_pPiece->m_nColor);
    for (int i = 0; i < results.length(); ++i) {
        // The meter and the break check run only every 256 pieces, at i = 0, 256, 512 and so on.
        if (i % 256 == 0) {
            acedSetStatusBarProgressMeterPos(CurveProgressPosition(results.length(), i));
            if (acedUsrBrk()) return false;
        }
        auto* ref = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        // Results that are not block references are deleted and skipped, not placed.
        if (!ref) {
            delete static_cast<AcRxObject*>(results[i]);
            results[i] = nullptr;
            continue;
        }
        ref->setColorIndex(static_cast<Adesk::UInt16>(colour), true);
        SetBlockAttribute(ref, L"ID", piece->m_pPiece->m_strPiece);
        // The slot is cleared before the append, so Owned does not delete a piece that now belongs
        // to the drawing.
        results[i] = nullptr;
        AppendToModelSpace(ref);
    }
    return true;
}

}  // namespace

// runCurve's result is ignored.
void cmdCurve() {
    try {
        runCurve();
    } catch (...) {
    }
}
