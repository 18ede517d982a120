// Block definitions, references with attributes, attribute values and unique block names.
#include "shared/blkutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>
#include <arx/ed/ads.h>
#include <arx/rx/print.h>

#include <win/com.h>
#include <win/format.h>

#include <cwchar>
#include <memory>
#include <new>

// Host errors end the step that met them; they are reported through the result only.

namespace {

// Null when the host gives no application services; otherwise the database the host reports as
// working.
AcDbDatabase* working_database()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

// Walks a reference's attributes: opened through the reference (for read or write) when it is in a
// database, taken from the iterator when it is not. Returns false when there is no iterator.
template <class Visit>
bool for_each_attribute(const AcDbBlockReference* blockRef, AcDb::OpenMode mode, Visit visit)
{
    // The iterator is owned here and deleted on every return, including the early one after a
    // failed open.
    std::unique_ptr<AcDbObjectIterator> it(blockRef->attributeIterator());
    if (!it)
        return false;
    for (it->start(); !it->done(); it->step()) {
        // A null id marks an attribute held only by the iterator's entity, as for a reference that
        // was never appended to a database.
        AcDbObjectId id = it->objectId();
        if (!id.isNull()) {
            AcDbAttribute* attribute = nullptr;
            // An attribute that fails to open is skipped; the walk still ends with true.
            if (const_cast<AcDbBlockReference*>(blockRef)->openAttribute(attribute, id, mode) != Acad::eOk)
                continue;
            visit(attribute);
            // Closed right after the visit, so a visitor must not keep the pointer.
            attribute->close();
        } else if (AcDbAttribute* attribute = AcDbAttribute::cast(it->entity())) {
            // Not opened through a database, so it is not closed here.
            visit(attribute);
        }
    }
    return true;
}

void set_attribute_text(AcDbAttribute* attribute, const ACHAR* text)
{
    // The field length follows the new text's character count, e.g. "A12" gives 3; text must not
    // be null.
    attribute->setFieldLength(static_cast<Adesk::UInt16>(std::wcslen(text)));
    attribute->setTextString(text);
}

// A point of the block's definition as the reference shows it in the UCS: relative to the block's
// base point, scaled, turned about the insertion point and moved there.
AcGePoint3d place_in_ucs(const AcGePoint3d& definitionPoint, const AcGePoint3d& basePoint,
                         const AcGePoint3d& insertionPoint, double scale, double rotation)
{
    // Example: definition point (12,5), base (10,5), scale 2, insertion (100,0) gives
    // (100,0)+(2,0)*2 = (104,0), then turned about (100,0) by rotation.
    AcGePoint3d placed = insertionPoint + (definitionPoint - basePoint) * scale;
    return placed.rotateBy(rotation, AcGeVector3d::kZAxis, insertionPoint);
}

// The attribute a reference gets from one variable attribute definition.
Acad::ErrorStatus make_attribute(const AcDbAttributeDefinition* definition, const AcGePoint3d& basePoint,
                                 const AcGePoint3d& insertionPoint, double scale, double rotation,
                                 const AcGeMatrix3d& ucs, AcDbBlockReference* blockRef)
{
    // nothrow turns a failed allocation into an error status instead of an exception.
    auto* attribute = new (std::nothrow) AcDbAttribute();
    if (!attribute) {
        acutPrintf(ACRX_T("\nERROR: new AcDbAttribute failed."));
        return Acad::eOutOfMemory;
    }
    // Each setter runs only while every earlier one succeeded, so the first error is the one
    // returned.
    Acad::ErrorStatus es = attribute->setPropertiesFrom(definition);
    if (es == Acad::eOk)
        es = attribute->setTextStyle(definition->textStyle());
    if (es == Acad::eOk)
        es = attribute->setInvisible(definition->isInvisible());
    if (es == Acad::eOk)
        es = attribute->setHorizontalMode(definition->horizontalMode());
    if (es == Acad::eOk)
        es = attribute->setVerticalMode(definition->verticalMode());
    if (es == Acad::eOk)
        es = attribute->setPosition(place_in_ucs(definition->position(), basePoint, insertionPoint, scale, rotation));
    if (es == Acad::eOk)
        es = attribute->setAlignmentPoint(
            place_in_ucs(definition->alignmentPoint(), basePoint, insertionPoint, scale, rotation));
    // The text height grows with the reference scale, and the rotation below adds the reference's
    // turn to the definition's own.
    if (es == Acad::eOk)
        es = attribute->setHeight(definition->height() * scale);
    if (es == Acad::eOk)
        es = attribute->setRotation(definition->rotation() + rotation);
    if (es == Acad::eOk)
        es = attribute->setTag(definition->tagConst());
    if (es == Acad::eOk)
        es = attribute->setFieldLength(definition->fieldLength());
    if (es == Acad::eOk) {
        const ACHAR* text = definition->textStringConst();
        // A definition without text gives the attribute an empty string.
        es = attribute->setTextString(text ? text : ACRX_T(""));
    }
    // The same UCS transform the reference receives, so attribute and reference stay aligned.
    if (es == Acad::eOk)
        es = attribute->transformBy(ucs);
    if (es == Acad::eOk)
        es = blockRef->appendAttribute(attribute);
    // Until appendAttribute succeeds the attribute is owned here, so any failure deletes it; after
    // success the reference holds it.
    if (es != Acad::eOk)
        delete attribute;
    return es;
}

} // namespace

bool CreateBlockDefinition(AcDbVoidPtrArray& entities, const ACHAR* blockName, AcDbObjectId& blockId)
{
    AcDbDatabase* db = working_database();
    // Without a working database nothing is checked or made.
    if (!db)
        return false;
    // An entity that already belongs to a drawing cannot move into the new block: refuse before
    // anything is made, so that the caller keeps every entity.
    for (int i = 0; i < entities.length(); ++i) {
        auto* entity = static_cast<AcDbEntity*>(entities[i]);
        if (entity && !entity->objectId().isNull())
            return false;
    }

    AcDbBlockTable* table = nullptr;
    // The table is opened for write because the new record is added to it.
    if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return false;
    auto* record = new (std::nothrow) AcDbBlockTableRecord();
    if (!record) {
        table->close();
        return false;
    }
    if (record->setPathName(ACRX_T("")) != Acad::eOk || record->setName(blockName) != Acad::eOk ||
        table->add(blockId, record) != Acad::eOk) {
        // Deleted here only because add did not take it; once add succeeds the table owns the
        // record.
        delete record;
        table->close();
        // Cleared so the caller never holds the id of a record that was not added.
        blockId = AcDbObjectId::kNull;
        return false;
    }

    for (int i = 0; i < entities.length(); ++i) {
        auto* entity = static_cast<AcDbEntity*>(entities[i]);
        if (!entity)
            continue;
        if (record->appendAcDbEntity(entity) != Acad::eOk) {
            // Take the half-made block back: the entities it already holds go with it; the rest stay
            // the caller's.
            record->erase();
            record->close();
            table->close();
            blockId = AcDbObjectId::kNull;
            return false;
        }
        // Closing the entity and nulling its slot marks it as the block's, no longer the caller's.
        entity->close();
        entities[i] = nullptr;
    }
    record->close();
    table->close();
    return true;
}

bool GetBlockAttributes(const AcDbBlockReference* blockRef, CStringMap& attributes)
{
    // The call's result only says whether an iterator was given; the visitor itself cannot fail.
    return for_each_attribute(blockRef, AcDb::kForRead, [&](AcDbAttribute* attribute) {
        const ACHAR* text = attribute->textStringConst();
        attributes[CString(attribute->tagConst())] = CString(text ? text : ACRX_T(""));
    });
}

AcDbObjectId FindBlockDefinition(const ACHAR* blockName)
{
    AcDbDatabase* db = working_database();
    // A null name or no database gives the null id without opening the table.
    if (!blockName || !db)
        return AcDbObjectId::kNull;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    // A name not in the table gives the null id.
    if (table->getAt(blockName, id) != Acad::eOk)
        id = AcDbObjectId::kNull;
    table->close();
    return id;
}

ACHAR* GetBlockReferenceName(const AcDbBlockReference* blockRef)
{
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, blockRef->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
        return nullptr;
    ACHAR* name = nullptr;
    // On failure the name is reset so no partial pointer is returned.
    if (record->getName(name) != Acad::eOk)
        name = nullptr;
    record->close();
    return name;
}

bool ExplodeBlockReference(const AcDbBlockReference* blockRef, AcDbObjectId ownerId, AcDbObjectIdArray& newIds)
{
    // A null owner is refused before anything is opened.
    if (ownerId.isNull())
        return false;
    // The matrix that carries definition coordinates to where the reference shows them; each clone
    // gets it.
    const AcGeMatrix3d xform = blockRef->blockTransform();
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockRef->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
        return false;
    // Clones are made through the block's own database and land in the owner record.
    AcDbDatabase* db = block->database();
    AcDbBlockTableRecordIterator* rawIt = nullptr;
    if (block->newIterator(rawIt) != Acad::eOk) {
        block->close();
        return false;
    }
    std::unique_ptr<AcDbBlockTableRecordIterator> it(rawIt);

    bool ok = true;
    // The first failure stops the walk; copies made before it stay in the owner and in newIds.
    for (; ok && !it->done(); it->step()) {
        AcDbObjectId entityId;
        if (it->getEntityId(entityId) != Acad::eOk) {
            ok = false;
            break;
        }
        // Each entity is cloned on its own so the id map holds only that entity and what it owns.
        AcDbObjectIdArray one;
        one.append(entityId);
        AcDbIdMapping idMap;
        if (db->deepCloneObjects(one, ownerId, idMap) != Acad::eOk) {
            ok = false;
            break;
        }
        // Only the copy of the entity itself is placed: what it owns (attributes) moves with it.
        for (const AcDbIdPair& pair : idMap.pairs()) {
            // Skipped: pairs not cloned, owned sub-objects (not primary) and pairs without a copy
            // id.
            if (!pair.isCloned() || !pair.isPrimary() || pair.value().isNull())
                continue;
            AcDbEntity* clone = nullptr;
            if (acdbOpenObject(clone, pair.value(), AcDb::kForWrite) != Acad::eOk)
                continue;
            // Nested references take the exploded reference's properties; other entities keep their own.
            Acad::ErrorStatus es = Acad::eOk;
            if (AcDbBlockReference::cast(clone))
                es = clone->setPropertiesFrom(blockRef, true);
            if (es == Acad::eOk)
                es = clone->transformBy(xform);
            clone->close();
            if (es != Acad::eOk) {
                ok = false;
                break;
            }
            // The id is listed only after the clone was changed and closed without error.
            newIds.append(pair.value());
        }
    }
    // Closed on every path after a successful open; the iterator is freed by its owner.
    block->close();
    return ok;
}

ACHAR* MakeUniqueBlockName(const ACHAR* prefix, ACHAR* buffer, std::size_t bufferSize)
{
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid)))
        return nullptr;
    // Example: prefix "BLK" gives 3 + 32 = 35 characters, so bufferSize must be at least 36.
    std::wstring name = vorn::win::format(ACRX_T("%s%08lX%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X"),
                                          prefix ? prefix : ACRX_T(""), static_cast<unsigned long>(guid.Data1),
                                          unsigned(guid.Data2), unsigned(guid.Data3), unsigned(guid.Data4[0]),
                                          unsigned(guid.Data4[1]), unsigned(guid.Data4[2]),
                                          unsigned(guid.Data4[3]), unsigned(guid.Data4[4]),
                                          unsigned(guid.Data4[5]), unsigned(guid.Data4[6]),
                                          unsigned(guid.Data4[7]));
    // Checked after formatting and before copying, so a refused call leaves the buffer untouched.
    if (!buffer || name.size() + 1 > bufferSize)
        return nullptr;
    std::wmemcpy(buffer, name.c_str(), name.size() + 1);
    return buffer;
}

bool InsertBlockWithAttributes(AcDbObjectId blockId, const AcGePoint3d& insertionPoint, double scale,
                               double rotation, AcDbBlockReference*& blockRef)
{
    // Cleared first so that every failure leaves it null.
    blockRef = nullptr;
    AcGeMatrix3d ucs;
    // The UCS matrix is read before anything is allocated; failing here leaves nothing to free.
    if (!acdbUcsMatrix(ucs, working_database()))
        return false;
    auto* ref = new (std::nothrow) AcDbBlockReference();
    if (!ref)
        return false;

    Acad::ErrorStatus es = ref->setBlockTableRecord(blockId);
    if (es == Acad::eOk) {
        ref->setDatabaseDefaults();
        // Position, rotation and scale are given in UCS terms; transformBy(ucs) then moves the
        // whole reference into world coordinates, as make_attribute does for each attribute.
        es = ref->setPosition(insertionPoint);
    }
    if (es == Acad::eOk)
        es = ref->setRotation(rotation);
    if (es == Acad::eOk)
        es = ref->setScaleFactors(AcGeScale3d(scale, scale, scale));
    if (es == Acad::eOk)
        es = ref->transformBy(ucs);

    AcDbBlockTableRecord* block = nullptr;
    if (es == Acad::eOk)
        es = acdbOpenObject(block, blockId, AcDb::kForRead);
    if (es == Acad::eOk) {
        // The block's base point, against which every attribute definition is placed.
        const AcGePoint3d basePoint = block->origin();
        AcDbBlockTableRecordIterator* rawIt = nullptr;
        es = block->newIterator(rawIt);
        // The owner is made even when newIterator failed; the loop tests es first, so a null
        // iterator is never used.
        std::unique_ptr<AcDbBlockTableRecordIterator> it(rawIt);
        for (; es == Acad::eOk && !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            es = it->getEntity(entity, AcDb::kForRead);
            if (es != Acad::eOk)
                break;
            const AcDbAttributeDefinition* definition = AcDbAttributeDefinition::cast(entity);
            // Constant definitions get no attribute on the reference.
            if (definition && !definition->isConstant())
                es = make_attribute(definition, basePoint, insertionPoint, scale, rotation, ucs, ref);
            // Each entity is closed even when make_attribute failed; the loop then stops through
            // es.
            entity->close();
        }
        block->close();
    }
    if (es != Acad::eOk) {
        // The reference is in no database, so deleting it frees it together with the attributes
        // already appended.
        delete ref;
        return false;
    }
    blockRef = ref;
    return true;
}

bool InsertBlockInWorld(AcDbObjectId blockId, const AcGePoint3d& point, double scale, double rotation,
                        AcDbBlockReference*& blockRef)
{
    // A failed build has already left blockRef null.
    if (!InsertBlockWithAttributes(blockId, point, scale, rotation, blockRef) || !blockRef)
        return false;
    AcGeMatrix3d ucs;
    // The inverse undoes the UCS transform the build applied, so point and rotation read in world
    // terms; an identity UCS or a failed read leaves the reference as built, and the transform's
    // result is not checked.
    if (acdbUcsMatrix(ucs, working_database()) && ucs != AcGeMatrix3d::kIdentity)
        blockRef->transformBy(ucs.inverse());
    return true;
}

bool SetBlockAttribute(AcDbBlockReference* blockRef, const ACHAR* tag, const ACHAR* text)
{
    // Counts matching attributes; a reference without an iterator keeps 0 and so yields false.
    int count = 0;
    for_each_attribute(blockRef, AcDb::kForWrite, [&](AcDbAttribute* attribute) {
        if (CString(attribute->tagConst()).CompareNoCase(tag) == 0) {
            set_attribute_text(attribute, text);
            ++count;
        }
    });
    return count > 0;
}

bool SetBlockAttributesFromMap(AcDbBlockReference* blockRef, const CStringMap& attributes)
{
    int count = 0;
    // Attributes whose tag is not a key are left as they are.
    for_each_attribute(blockRef, AcDb::kForWrite, [&](AcDbAttribute* attribute) {
        auto found = attributes.find(CString(attribute->tagConst()));
        if (found != attributes.end()) {
            set_attribute_text(attribute, found->second);
            ++count;
        }
    });
    return count > 0;
}
