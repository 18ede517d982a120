// AcVornAnchorColumnToWall: putting its column back on the wall, the association and its record.
#include "vornanchor.h"

#include "vorncolumn.h"
#include "vorncoreapp.h"

#include <arx/db/dictionary.h>
#include <arx/db/open.h>

ACRX_DXF_DEFINE_MEMBERS(AcVornAnchorColumnToWall, AcDbObject, kVornCoreDwgVersion, kVornCoreMaintenance, 0,
                        ACVORNANCHORCOLUMNTOWALL, kVornCoreAppName)

const wchar_t* const AcVornAnchorColumnToWall::strDictKey = L"VornAnchor";

namespace {
// Written first in every anchor record; dwgInFields turns a record whose version is higher than
// this into a proxy instead of reading it.
constexpr Adesk::Int16 kAnchorVersion = 1;
}  // namespace

AcVornAnchorColumnToWall::AcVornAnchorColumnToWall() = default;

AcVornAnchorColumnToWall::~AcVornAnchorColumnToWall() = default;

void AcVornAnchorColumnToWall::setWallId(AcDbObjectId wall) {
    assertWriteEnabled();
    m_wall = wall;
}

void AcVornAnchorColumnToWall::setVertexIndex(int index) {
    assertWriteEnabled();
    m_vertexIndex = index;
}

void AcVornAnchorColumnToWall::setDistance(double distance) {
    assertWriteEnabled();
    m_distance = distance;
}

void AcVornAnchorColumnToWall::setType(AnchorType type) {
    assertWriteEnabled();
    m_type = type;
}

// The anchor's owner is its column, which is opened for write and placed again through
// updateFromAnchor; the reactor calls this for each anchor a changed wall lists. Every failure,
// including the status updateFromAnchor returns, is dropped here.
void AcVornAnchorColumnToWall::update() {
    AcVornColumn* column = nullptr;
    // The typed open fails when the owner is not an AcVornColumn, so an anchor filed under any
    // other owner does nothing.
    if (acdbOpenObject(column, ownerId(), AcDb::kForWrite) != Acad::eOk || !column) return;
    column->updateFromAnchor(this);
    column->close();
}

// Expects the entity open for write, since creating its extension dictionary and adding a
// persistent reactor both change it. On success id holds this anchor's id in the "VornAnchor"
// sub-dictionary.
Acad::ErrorStatus AcVornAnchorColumnToWall::assocWith(AcDbEntity* entity, AcDbObjectId& id) {
    if (!entity) return Acad::eInvalidInput;
    if (entity->extensionDictionary().isNull() && entity->createExtensionDictionary() != Acad::eOk)
        return Acad::eInvalidInput;
    AcDbDictionary* ext = nullptr;
    if (acdbOpenObject(ext, entity->extensionDictionary(), AcDb::kForWrite) != Acad::eOk || !ext)
        return Acad::eInvalidInput;
    AcDbObjectId subId;
    // A missing key means the first anchor for this entity, so the sub-dictionary is made and
    // filed here.
    if (ext->getAt(strDictKey, subId) != Acad::eOk) {
        auto* sub = new (std::nothrow) AcDbDictionary;
        if (!sub) {
            ext->close();
            return Acad::eOutOfMemory;
        }
        // Until setAt succeeds the new dictionary is not in the database, so it is deleted here;
        // once filed, the parent owns it and it is only closed.
        if (ext->setAt(strDictKey, sub, subId) != Acad::eOk) {
            delete sub;
            ext->close();
            return Acad::eInvalidInput;
        }
        sub->close();
    }
    // The parent is closed before the sub-dictionary is opened, so the two are never open
    // together.
    ext->close();
    AcDbDictionary* sub = nullptr;
    if (acdbOpenObject(sub, subId, AcDb::kForWrite) != Acad::eOk || !sub) return Acad::eInvalidInput;
    Acad::ErrorStatus es = sub->setAt(L"*U", this, id);
    sub->close();
    if (es != Acad::eOk) return Acad::eInvalidInput;
    // Reached only when this anchor is filed, so the reactor id always names a database object.
    entity->addPersistentReactor(id);
    return Acad::eOk;
}

// Field order is version, distance, type, vertex index, wall; dwgInFields must read the same
// order. Type and vertex index are cut to 16 bits here.
Acad::ErrorStatus AcVornAnchorColumnToWall::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeInt16(kAnchorVersion);
    filer->writeDouble(m_distance);
    filer->writeInt16(static_cast<Adesk::Int16>(m_type));
    filer->writeInt16(static_cast<Adesk::Int16>(m_vertexIndex));
    filer->writeHardPointerId(m_wall);
    return filer->filerStatus();
}

Acad::ErrorStatus AcVornAnchorColumnToWall::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
    Adesk::Int16 version = 0;
    filer->readInt16(&version);
    // A failed version read stops before the version is judged.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (version > kAnchorVersion) return Acad::eMakeMeProxy;
    double distance = 0;
    Adesk::Int16 type = 0, index = 0;
    AcDbObjectId wall;
    filer->readDouble(&distance);
    filer->readInt16(&type);
    filer->readInt16(&index);
    filer->readHardPointerId(&wall);
    // Every field is read into a local first, so a failed read leaves the anchor unchanged.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_distance = distance;
    // The unsigned cast turns negatives into large values, so only 0 and 1 are accepted: a filed
    // −1 becomes 65535, greater than kTypeOther, and the current type stays.
    if (static_cast<Adesk::UInt16>(type) <= kTypeOther) m_type = static_cast<AnchorType>(type);
    m_vertexIndex = index;
    m_wall = wall;
    return Acad::eOk;
}
