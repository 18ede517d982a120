// vinsert: one catalogue piece (2D or 3D block, coloured and marked with its id) or one laying
// pattern (its pieces loose on the current layer), chosen in the catalogue and dragged into place.
#include "commands.h"

#include "../dlgcatalog.h"
#include "../service/vorndatamgr.h"
#include "../service/vornrecords.h"

#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"
#include "shared/partjig.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/ed/frame.h>
#include <arx/rx/print.h>

#include <memory>

namespace {

constexpr DWORD kUsageInsert = 1;

void reportMissingBlock(const CString& fileName) {
    acutPrintf(L"\nCHYBA: Blok %s nebyl nalezen.", fileName.GetString());
}

// A new reference of the block at the origin of the current user coordinate system, dragged and
// turned by the user; null when the reference cannot be made or the drag was cancelled (nothing is
// left behind). The drag starts where the reference stands (in world coordinates), so a typed point
// and Enter put it where the user coordinate system says.
AcDbBlockReference* dragNewReference(AcDbObjectId blockId) {
    AcDbBlockReference* ref = nullptr;
    if (!InsertBlockWithAttributes(blockId, AcGePoint3d::kOrigin, 1.0, 0.0, ref)) return nullptr;
    if (!JigEntity(ref, ref->position(), true)) {
        delete ref;
        return nullptr;
    }
    return ref;
}

void insertPiece(AcVornDataMgr& mgr, const CVornPiece& piece, bool model) {
    AcDbObjectId blockId;
    if (model) mgr.getModelBlock(blockId, &piece);
    else mgr.getShapeBlock(blockId, &piece);
    if (blockId.isNull()) {
        reportMissingBlock(piece.m_pShape->m_strFileName);
        return;
    }
    AcDbBlockReference* ref = dragNewReference(blockId);
    if (!ref) return;
    ref->setColorIndex(static_cast<Adesk::UInt16>(mgr.colorToAci(piece.m_pPiece->m_nColor)), true);
    SetBlockAttribute(ref, L"ID", piece.m_pPiece->m_strPiece);
    AcDbObjectId id;
    if (AppendEntityToBlock(ref, id, ACDB_MODEL_SPACE)) ref->close();
    else delete ref;
}

// The pattern's pieces as the dragged reference shows them, each on its own on the current layer.
void insertPattern(AcVornDataMgr& mgr, const CVornPattern& pattern) {
    AcDbObjectId blockId;
    mgr.getPatternBlock(blockId, &pattern);
    if (blockId.isNull()) {
        reportMissingBlock(pattern.m_pPattern->m_strFileName);
        return;
    }
    std::unique_ptr<AcDbBlockReference> ref(dragNewReference(blockId));
    if (!ref) return;
    AcDbVoidPtrArray pieces;
    if (ref->explode(pieces) != Acad::eOk) {
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcRxObject*>(pieces[i]);
        acutPrintf(L"\nCHYBA: Skladbu nelze rozložit na prvky.");
        return;
    }
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId layer = db ? db->clayer() : AcDbObjectId::kNull;
    for (int i = 0; i < pieces.length(); ++i) {
        AcDbEntity* ent = AcDbEntity::cast(static_cast<AcRxObject*>(pieces[i]));
        if (!ent) {
            delete static_cast<AcRxObject*>(pieces[i]);
            continue;
        }
        if (!layer.isNull()) ent->setLayer(layer, true, false);
        AcDbObjectId id;
        if (AppendEntityToBlock(ent, id, ACDB_MODEL_SPACE)) ent->close();
        else delete ent;
    }
}

}  // namespace

void cmdInsert() {
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgCatalog dlg(acedGetAcadFrame());
    dlg.SetFilter(kUsageInsert);
    if (dlg.DoModal() != IDOK) return;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (!mgr) return;
    if (dlg.GetKind() == 1) {
        std::unique_ptr<CVornPiece> piece(dlg.GetPiece());
        if (piece && piece->m_pShape && piece->m_pPiece) insertPiece(*mgr, *piece, dlg.GetViewMode() == 1);
    } else if (dlg.GetKind() == 2) {
        std::unique_ptr<CVornPattern> pattern(dlg.GetPattern());
        if (pattern && pattern->m_pPattern) insertPattern(*mgr, *pattern);
    }
}
