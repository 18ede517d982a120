// vring: the ring product, colour and finish from the ring dialog, the ring's block brought in and
// dragged, and its pieces put into model space one by one with the piece id and colour.
#include "ringcmd.h"

#include "../catalogutil.h"
#include "../dlgfolaring.h"
#include "../service/vorndatamgr.h"
#include "../service/vornqueries.h"

#include "shared/autotrans.h"
#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/mkarxapp.h"
#include "shared/mkresource.h"
#include "shared/partjig.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/ed/frame.h>
#include <win/format.h>

#include <memory>

namespace {

const wchar_t* ringBlock(const CString& ringName) {
    for (const auto& ring : CDlgFolaRing::kRings)
        if (ringName.CompareNoCase(ring.name) == 0) return ring.block;
    return nullptr;
}

// Every part of the exploded ring on the current layer in the chosen colour, the piece references
// marked with the piece id.
void placeRingParts(AcDbVoidPtrArray& parts, const CString& pieceId, int colorIndex) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // Without a working database the layer stays null, and each part keeps the layer it already
    // has.
    AcDbObjectId layer = db ? db->clayer() : AcDbObjectId::kNull;
    for (int i = 0; i < parts.length(); ++i) {
        // An item that is not an entity is deleted here, because the array is emptied at the end
        // and nothing else would free it.
        AcDbEntity* ent = AcDbEntity::cast(static_cast<AcRxObject*>(parts[i]));
        if (!ent) {
            delete static_cast<AcRxObject*>(parts[i]);
            continue;
        }
        if (auto* ref = AcDbBlockReference::cast(ent)) SetBlockAttribute(ref, L"ID", pieceId);
        ent->setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
        if (!layer.isNull()) ent->setLayer(layer);
        AcDbObjectId id;
        // On success model space holds the part, so it only needs closing. On failure the part is
        // still owned here and is deleted.
        if (AppendEntityToBlock(ent, id, ACDB_MODEL_SPACE)) ent->close();
        else delete ent;
    }
    // Every pointer is closed or deleted by now. Emptying the array keeps the caller from touching
    // them again.
    parts.removeAll();
}

bool RingWorker() {
    CString ringName;
    int color = 0, finish = 0;
    {
        // The dialog's resources come from this module only while this block is open, so the
        // chosen values are copied out before the dialog is destroyed.
        CMkResourceOverride resources(MkModuleResourceHandle());
        CDlgFolaRing dlg(acedGetAcadFrame());
        if (dlg.DoModal() != IDOK) return false;
        ringName = dlg.GetRingName();
        color = dlg.GetColor();
        finish = dlg.GetFinish();
    }
    const wchar_t* block = ringBlock(ringName);
    CString pieceId;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    // All three lookups must succeed before any block is loaded, so a ring without a catalogue
    // piece leaves the drawing unchanged.
    if (!block || !mgr || !FindRingPieceId(ringName, color, finish, pieceId)) return false;
    AcDbObjectId blockId = GetOrLoadBlock(block);
    if (blockId.isNull()) return false;
    AcDbBlockReference* made = nullptr;
    if (!InsertBlockWithAttributes(blockId, AcGePoint3d::kOrigin, 1.0, 0.0, made)) return false;
    // RingWorker never appends this reference to the drawing. It serves only the drag and the
    // explode, and the unique_ptr deletes it on every return.
    std::unique_ptr<AcDbBlockReference> ref(made);
    // The drag starts where the reference stands: the origin of the user coordinate system.
    if (!JigEntity(ref.get(), ref->position(), false)) return false;
    AcDbVoidPtrArray parts;
    // When the explode fails, any parts it already made are deleted and nothing is placed.
    if (ref->explode(parts) != Acad::eOk) {
        for (int i = 0; i < parts.length(); ++i) delete static_cast<AcRxObject*>(parts[i]);
        return false;
    }
    // The data manager turns the dialog's colour into a colour index, and every piece reference
    // gets the same pieceId.
    placeRingParts(parts, pieceId, mgr->colorToAci(static_cast<DWORD>(color)));
    return true;
}

}  // namespace

bool FindRingPieceId(const wchar_t* ringName, int color, int finish, CString& pieceId) {
    CVornDatabase* db = VornCatalogue();
    if (!db || !ringName) return false;
    CVornQryPiece query(ringName, static_cast<DWORD>(color), static_cast<DWORD>(finish));
    db->ExecutePieceQuery(query);
    // Only the first row that has a piece counts. If the first row has none and the second does,
    // the second row's id is returned.
    for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) {
        const CVornPiece* piece = query.GetCurrent();
        if (!piece || !piece->m_pPiece) continue;
        pieceId = piece->m_pPiece->m_strPiece;
        return true;
    }
    return false;
}

AcDbObjectId GetOrLoadBlock(const wchar_t* name) {
    if (!name || !*name) return AcDbObjectId::kNull;
    CMkArxApp* app = CMkArxApp::GetApp();
    const wchar_t* folder = app ? app->GetModuleFolder() : nullptr;
    // With no module folder the path starts at "\dwg\", e.g. "\dwg\ring.dwg" for the name "ring".
    std::wstring path = vorn::win::format(L"%s\\dwg\\%s.dwg", folder ? folder : L"", name);
    return GetOrImportBlock(name, path.c_str());
}

// RingWorker runs inside one transaction, and its false return covers both a cancelled dialog and
// any failed step.
void cmdRing() { RunWorkerInTransaction(RingWorker); }
