// The fill command's placing of the fill's results in model space.
#include "fillplace.h"

#include "filler.h"

#include "shared/blkutil.h"
#include "shared/autotrans.h"
#include "shared/dbutil.h"

#include <arx/ed/input.h>
#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/rx/print.h>

#include <new>

bool AppendToModelSpace(AcDbEntity* ent) {
    AcDbObjectId id;
    if (AppendEntityToBlock(ent, id, ACDB_MODEL_SPACE)) {
        ent->close();
        return true;
    }
    delete ent;
    return false;
}

bool PlaceFillResults(AcDbVoidPtrArray& results, int colorIndex, const ACHAR* pieceId) {
    bool all = true;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId layer = db ? db->clayer() : AcDbObjectId::kNull;
    for (int i = 0; i < results.length(); ++i) {
        // Placing a large fill takes a while: the user may stop it, and what was placed is taken back.
        if (i % 4096 == 0 && acedUsrBrk()) {
            for (int k = i; k < results.length(); ++k) delete static_cast<AcRxObject*>(results[k]);
            results.removeAll();
            return false;
        }
        AcDbBlockReference* ref = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        if (!ref) {
            delete static_cast<AcRxObject*>(results[i]);
            continue;
        }
        if (pieceId) {
            if (colorIndex >= 0) ref->setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
            SetBlockAttribute(ref, L"ID", pieceId);
        }
        if (!layer.isNull()) ref->setLayer(layer);
        all = AppendToModelSpace(ref) && all;
    }
    results.removeAll();
    return all;
}

bool AppendFillResults(AcDbVoidPtrArray& results) {
    bool all = true;
    for (int i = 0; i < results.length(); ++i) {
        AcDbEntity* ent = AcDbEntity::cast(static_cast<AcRxObject*>(results[i]));
        if (ent) all = AppendToModelSpace(ent) && all;
        else delete static_cast<AcRxObject*>(results[i]);
    }
    results.removeAll();
    return all;
}

void RunFillWork(CBlockFiller& filler, const std::function<bool()>& work) {
    bool outOfMemory = false;
    try {
        // Only there to take the work back: a fill commits what it made.
        AcAutoTransaction transaction;
        try {
            transaction.m_bAbort = !work();
        } catch (const std::bad_alloc&) {
            // What the fill holds goes first, so that taking the drawing back has room.
            filler.clearResults();
            throw;
        }
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory) acutPrintf(L"\nCHYBA: Pro výplň není dost paměti, výkres zůstal beze změny.");
}
