// The pieces of an elevation (a block of its own per piece: outline and "ID") and the short labels
// written on them once they are placed.
#include "genwallview.h"

#include "../service/vorndatamgr.h"
#include "../service/vornqueries.h"
#include "shared/blkutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/database.h>
#include <arx/db/object_iterator.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/db/text.h>

#include <memory>

namespace {

// The catalogue's piece id of the shape in that colour and finish, or empty.
CString pieceIdOf(int color, int finish, const wchar_t* name) {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    CVornDatabase* db = mgr ? mgr->getDatabase() : nullptr;
    if (!db) return CString();
    CVornQryPiece query(static_cast<DWORD>(color), static_cast<DWORD>(finish), name);
    db->ExecutePieceQuery(query);
    query.MoveFirst();
    if (query.IsEOF() || !query.GetCurrent() || !query.GetCurrent()->m_pPiece) return CString();
    return query.GetCurrent()->m_pPiece->m_strPiece;
}

}  // namespace

std::wstring ElevationLabelText(const wchar_t* id) {
    const std::wstring s(id ? id : L"");
    if (s.size() < 3) return std::wstring();
    static const wchar_t* const kSuffix[] = {L" I", L" II", L" III", L" IV", L" V", L" VI"};
    std::wstring label = s.substr(0, 2);
    if (s.size() > 3 && s[3] >= L'1' && s[3] <= L'6') label += kSuffix[s[3] - L'1'];
    return label;
}

AcDbEntity* CGenWallView::createPiece(double w, double h, int color, int finish, const wchar_t* name) const {
    const CString pieceId = pieceIdOf(color, finish, name);
    ACHAR blockName[512];
    if (!MakeUniqueBlockName(name ? name : L"", blockName)) return nullptr;
    auto* outline = new AcDbPolyline(4);
    outline->setDatabaseDefaults();
    outline->setColorIndex(0);
    outline->addVertexAt(0, AcGePoint2d(0, 0));
    outline->addVertexAt(1, AcGePoint2d(w, 0));
    outline->addVertexAt(2, AcGePoint2d(w, h));
    outline->addVertexAt(3, AcGePoint2d(0, h));
    outline->setClosed(true);
    auto* attdef = new AcDbAttributeDefinition;
    attdef->setDatabaseDefaults();
    attdef->setInvisible(true);
    attdef->setTag(L"ID");
    attdef->setPrompt(L"ID");
    attdef->setFieldLength(10);
    attdef->setTextString(L"");
    AcDbVoidPtrArray parts;
    parts.append(outline);
    parts.append(attdef);
    AcDbObjectId blockId;
    const bool made = CreateBlockDefinition(parts, blockName, blockId);
    for (int i = 0; i < parts.length(); ++i) delete static_cast<AcDbEntity*>(parts[i]);
    if (!made) return nullptr;
    AcDbBlockReference* ref = nullptr;
    // The elevation is laid out in the world's axes; the command carries it into the user's system whole.
    if (!InsertBlockInWorld(blockId, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) return nullptr;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    ref->setColorIndex(static_cast<Adesk::UInt16>(mgr ? mgr->colorToAci(static_cast<DWORD>(color)) : 256), true);
    SetBlockAttribute(ref, L"ID", pieceId);
    return ref;
}

void CGenWallView::createLabels(AcDbObjectIdArray& ids, AcDbVoidPtrArray& labels) const {
    for (int i = 0; i < ids.length(); ++i) {
        AcDbText* label = nullptr;
        if (labelFromAttribute(ids[i], label) && label) labels.append(label);
    }
    ids.setLogicalLength(0);
}

bool CGenWallView::labelFromAttribute(AcDbObjectId id, AcDbText*& label) {
    label = nullptr;
    if (id.isNull()) return false;
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk || !ref) return false;
    std::wstring text;
    bool found = false;
    std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
    for (it ? it->start() : void(); it && !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForRead) != Acad::eOk || !attribute) continue;
        const ACHAR* tag = attribute->tagConst();
        if (tag && CString(tag).CompareNoCase(L"ID") == 0) {
            text = ElevationLabelText(attribute->textStringConst());
            found = true;
        }
        attribute->close();
    }
    const AcGePoint3d at = ref->position();
    ref->close();
    // An id too short to name a piece (the catalogue had none for it) leaves the piece unlabelled.
    if (!found || text.empty()) return false;
    label = new AcDbText;
    label->setPosition(at + AcGeVector3d(10, 10, 0));
    label->setTextString(text.c_str());
    label->setHeight(30.0);
    // The label reads along the elevation: turned about its piece as the user's system is turned.
    AcGeMatrix3d ucs;
    if (acdbUcsMatrix(ucs)) {
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        ucs.getCoordSystem(origin, x, y, z);
        AcGeMatrix3d turn;
        turn.setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
        label->transformBy(AcGeMatrix3d::translation(at.asVector()) * turn * AcGeMatrix3d::translation(-at.asVector()));
    }
    return true;
}
