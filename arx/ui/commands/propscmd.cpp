// vprops: other pieces of the same shapes for selected catalogue pieces, one through the piece
// dialog, several through the multi-properties dialog, inside one transaction.
#include "commands.h"

#include "../dlgpieceprops.h"
#include "../dlgpropertiesmulti.h"
#include "../service/vorndatamgr.h"

#include "shared/autotrans.h"
#include "shared/blkutil.h"
#include "shared/mkresource.h"
#include "shared/stringmap.h"

#include <arx/db/ads.h>
#include <arx/db/block_reference.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>
#include <arx/db/transaction.h>
#include <arx/ed/frame.h>
#include <arx/ed/selection.h>
#include <arx/ed/status_bar.h>
#include <arx/rx/print.h>

#include <memory>
#include <vector>

namespace {

// Gives the reference the piece's colour (sub-entities too) and its id.
void assign_piece(AcVornDataMgr& mgr, AcDbBlockReference* ref, const CVornPiece& piece) {
    ref->setColorIndex(static_cast<Adesk::UInt16>(mgr.colorToAci(piece.m_pPiece->m_nColor)), true);
    SetBlockAttribute(ref, L"ID", piece.m_pPiece->m_strPiece);
}

// Opens the reference for write, reads its ID attribute, and shows the piece dialog seeded with
// that id; on OK the chosen piece's colour and id are written to the reference. Every path closes
// the reference it opened. The result is true once the dialog is confirmed, even when no piece or
// data manager is then found and nothing changes.
bool EditSinglePiece(AcDbObjectId id) {
    CMkResourceOverride resources(MkModuleResourceHandle());
    AcDbBlockReference* ref = nullptr;
    // Opening for write fails, for instance, when the reference lies on a locked layer.
    if (acdbOpenObject(ref, id, AcDb::kForWrite) != Acad::eOk) {
        acutPrintf(L"\nCHYBA: Nelze modifikovat vybraný blok.");
        return false;
    }
    CStringMap attributes;
    GetBlockAttributes(ref, attributes);
    auto it = attributes.find(L"ID");
    if (it == attributes.end()) {
        acutPrintf(L"\nVybraná entita není VORN prvek.");
        ref->close();
        return false;
    }
    // A reference whose ID is empty is left alone without a message.
    if (it->second.IsEmpty()) {
        ref->close();
        return false;
    }
    CDlgPieceProps dlg(acedGetAcadFrame());
    dlg.SetPieceID(it->second);
    if (dlg.DoModal() != IDOK) {
        ref->close();
        return false;
    }
    std::unique_ptr<CVornPiece> piece(dlg.GetPiece());
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (piece && piece->m_pPiece && mgr) assign_piece(*mgr, ref, *piece);
    ref->close();
    return true;
}

// Each id is opened for write through the working database's transaction manager, and none is
// closed here. An id that fails for any reason other than a locked layer is dropped without a
// message. The result is empty when there is no database or no transaction manager.
std::vector<AcDbBlockReference*> OpenBlockRefs(const AcDbObjectIdArray& ids) {
    std::vector<AcDbBlockReference*> refs;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbTransactionManager* tm = db ? db->transactionManager() : nullptr;
    if (!tm) return refs;
    bool refused = false;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbBlockReference* ref = nullptr;
        Acad::ErrorStatus es = vorn_get_object(tm, ref, ids[i], AcDb::kForWrite);
        if (es == Acad::eOk && ref) refs.push_back(ref);
        // A piece that cannot be changed (on a locked layer) is left out, and the user is told once.
        else if (es == Acad::eOnLockedLayer) refused = true;
    }
    if (refused) acutPrintf(L"\nCHYBA: Nelze modifikovat vybraný blok.");
    return refs;
}

// Narrows refs to the references that carry an ID attribute and collects each distinct non-empty
// id as a key with an empty value. For example, references marked A, A, B and one with an empty ID
// keep all four in refs but give only the keys A and B. The progress meter counts the references
// examined.
void GatherPieceCodes(std::vector<AcDbBlockReference*>& refs, CStringMap& codes) {
    acedSetStatusBarProgressMeter(L"Probíhá prohledávání prvků", 0, static_cast<int>(refs.size()));
    std::vector<AcDbBlockReference*> pieces;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        acedSetStatusBarProgressMeterPos(static_cast<int>(i));
        CStringMap attributes;
        GetBlockAttributes(refs[i], attributes);
        auto it = attributes.find(L"ID");
        if (it == attributes.end()) continue;
        pieces.push_back(refs[i]);
        if (!it->second.IsEmpty()) codes[it->second] = CString();
    }
    acedRestoreStatusBar();
    // The swap leaves refs holding only the kept references; the dropped ones stay open.
    refs.swap(pieces);
}

// The map's values are the new piece ids chosen in the dialog. With A mapped to B, every reference
// marked A gets piece B's colour and id. A value left empty, as gathering made it, leaves those
// references unchanged, and so does an id the data manager cannot resolve.
void ApplyPieceCodes(const std::vector<AcDbBlockReference*>& refs, const CStringMap& codes) {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (!mgr) return;
    acedSetStatusBarProgressMeter(L"Probíhá výměna prvků", 0, static_cast<int>(refs.size()));
    for (std::size_t i = 0; i < refs.size(); ++i) {
        acedSetStatusBarProgressMeterPos(static_cast<int>(i));
        CStringMap attributes;
        GetBlockAttributes(refs[i], attributes);
        auto id = attributes.find(L"ID");
        if (id == attributes.end()) continue;
        auto code = codes.find(id->second);
        if (code == codes.end() || code->second.IsEmpty()) continue;
        std::unique_ptr<CVornPiece> piece(mgr->getPieceByID(code->second));
        if (!piece || !piece->m_pPiece) continue;
        assign_piece(*mgr, refs[i], *piece);
        // Makes the changed colour and attribute redraw.
        refs[i]->recordGraphicsModified(true);
    }
    acedRestoreStatusBar();
}

bool EditManyPieces(const AcDbObjectIdArray& ids) {
    CMkResourceOverride resources(MkModuleResourceHandle());
    std::vector<AcDbBlockReference*> refs = OpenBlockRefs(ids);
    CStringMap codes;
    GatherPieceCodes(refs, codes);
    // When no selected reference carries a non-empty id, the multi dialog is not shown.
    if (codes.empty()) return false;
    CDlgPropertiesMulti dlg(acedGetAcadFrame());
    dlg.SetCodeMap(codes);
    if (dlg.DoModal() != IDOK) return false;
    dlg.GetCodeMap(codes);
    ApplyPieceCodes(refs, codes);
    return true;
}

bool PropsWorker() {
    resbuf filter{};
    // DXF group 0 is the entity type, so the selection admits only block references.
    filter.restype = 0;
    filter.resval.rstring = const_cast<ACHAR*>(L"INSERT");
    ads_name ss;
    if (acedSSGet(nullptr, nullptr, nullptr, &filter, ss) != RTNORM) return false;
    AcDbObjectIdArray ids;
    Adesk::Int32 length = 0;
    acedSSLength(ss, &length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name name;
        AcDbObjectId id;
        // The first name that cannot be turned into an object id ends the gathering, keeping the
        // ids read so far.
        if (acedSSName(ss, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk) break;
        ids.append(id);
    }
    bool ok = false;
    // One reference goes to the piece dialog and several go to the multi dialog; an empty
    // selection returns false.
    if (ids.length() == 1) ok = EditSinglePiece(ids[0]);
    else if (ids.length() > 1) ok = EditManyPieces(ids);
    acedSSFree(ss);
    return ok;
}

}  // namespace

void cmdProps() { RunWorkerInTransaction(PropsWorker); }
