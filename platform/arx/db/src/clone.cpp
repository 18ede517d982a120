// Deep clones and the insertion of one drawing into another.
#include "internal.h"
#include "memory_filer.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/dictionary.h>
#include <arx/db/layer.h>
#include <arx/db/linetype.h>
#include <arx/db/open.h>
#include <arx/db/text.h>
#include <arx/db/text_style.h>
#include <arx/db/mtext.h>
#include <arx/db/proxy.h>

using vorn::db::ObjectAccess;

namespace {

// Adds the copy under the owner: entities into a block, objects into a dictionary (under the
// original's key) or as plain owned objects.
Acad::ErrorStatus place_copy(const AcDbObject* original, AcDbObject* copy, AcDbObject* owner) {
    // A block owner takes only entities. Any other copy gives eWrongObjectType before the block is
    // opened for write.
    if (auto* btr = AcDbBlockTableRecord::cast(owner)) {
        auto* e = AcDbEntity::cast(copy);
        if (!e) return Acad::eWrongObjectType;
        vorn::db::WriteGuard w(btr);
        return btr->appendAcDbEntity(e);
    }
    if (auto* dict = AcDbDictionary::cast(owner)) {
        // The key falls back to "*A" when the original's owner is not a dictionary or has no name
        // for it.
        std::wstring key = L"*A";
        if (auto* from = AcDbDictionary::cast(vorn::db::object_of(original->ownerId()))) {
            vorn::db::ReadGuard g(from);
            ACHAR* name = nullptr;
            // nameAt allocates the name, which is freed with delete[] once it has been copied into
            // key.
            if (from->nameAt(original->objectId(), name) == Acad::eOk) {
                key = name;
                delete[] name;
            }
        }
        {
            vorn::db::ReadGuard g(dict);
            // A key already in the target dictionary is not replaced. Copying into the original's
            // own dictionary always finds the original's key, so the copy goes in under "*A".
            if (dict->has(key.c_str())) key = L"*A";
        }
        vorn::db::WriteGuard w(dict);
        AcDbObjectId id;
        return dict->setAt(key.c_str(), copy, id);
    }
    // For an owner that is neither a block nor a dictionary, the copy is added to the owner's
    // database and only its owner id is set. The owner itself does not list it.
    AcDbDatabase* db = owner ? owner->database() : nullptr;
    if (!db) return Acad::eNoDatabase;
    if (Acad::ErrorStatus es = db->addAcDbObject(copy); es != Acad::eOk) return es;
    vorn::db::RestoreGuard g(copy);
    ObjectAccess::owner(copy) = owner->objectId();
    return Acad::eOk;
}

// Custom classes tell their references only through what they file.
bool files_its_ids(const AcDbObject* o) {
    // True for objects of non-built-in classes that are not AcDbKeptData. Only these have their
    // ids read from what they file.
    return !vorn::db::is_builtin_class(o->isA()) && !dynamic_cast<const AcDbKeptData*>(o);
}

// The ids a custom object files, each with its kind (0 hard owner, 1 soft owner, 2 hard pointer,
// 3 soft pointer).
std::vector<std::pair<AcDbObjectId, int>> filed_ids(const AcDbObject* o) {
    std::vector<std::pair<AcDbObjectId, int>> ids;
    // An id filer records every id the object writes, with its kind. Null ids are dropped.
    vorn::db::MemoryFiler f(AcDb::kIdFiler, o->database());
    o->dwgOutFields(&f);
    for (const auto& item : f.items())
        if (item.kind == vorn::db::MemoryFiler::Kind::kId && !item.id.isNull()) ids.emplace_back(item.id, item.idType);
    return ids;
}

// Rewrites the ids a copy of a custom object files: copies for what was copied, nothing for an
// owned object that was not copied or a reference into another drawing.
void translate_filed_ids(AcDbObject* copy, AcDbIdMapping& map) {
    // Returns at once for built-in classes and kept data.
    if (!files_its_ids(copy)) return;
    vorn::db::MemoryFiler f(AcDb::kIdXlateFiler, copy->database());
    {
        vorn::db::ReadGuard g(copy);
        copy->dwgOutFields(&f);
    }
    // If filing out failed, the copy is left as it is.
    if (f.filerStatus() != Acad::eOk) return;
    bool changed = false;
    for (auto& item : f.items()) {
        if (item.kind != vorn::db::MemoryFiler::Kind::kId || item.id.isNull()) continue;
        AcDbIdPair p(item.id, AcDbObjectId(), false);
        AcDbObjectId to;
        // Rules for each id. If the map has a copy, the id becomes the copy. Otherwise a pointer
        // (kind 2 or 3) into the copy's own database is kept. Anything else becomes null. A hard
        // owner of an object that was not copied becomes null, and a soft pointer to a layer in
        // the same drawing stays.
        if (map.compute(p) && !p.value().isNull()) to = p.value();
        else if (item.idType >= 2 && item.id.database() == copy->database()) to = item.id;
        if (to != item.id) {
            item.id = to;
            changed = true;
        }
    }
    // Reads the fields back only when at least one id changed, so an untouched copy is never filed
    // in again.
    if (!changed) return;
    f.rewind();
    vorn::db::RestoreGuard r(copy);
    copy->dwgInFields(&f);
}

void map_owned(const AcDbObject* from, const AcDbObject* to, AcDbIdMapping& map) {
    AcDbObjectIdArray a, b;
    ObjectAccess::ownedIds(from, a);
    ObjectAccess::ownedIds(to, b);
    // Owned objects are paired by position. When the lists differ in length, the extra ids are
    // left out of the map.
    for (int i = 0; i < a.length() && i < b.length(); ++i) map.assign(AcDbIdPair(a[i], b[i], true, false));
}

}  // namespace

Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& map, bool isPrimary) const {
    clone = nullptr;
    if (!owner) return Acad::eNullObjectPointer;
    assertReadEnabled();
    AcDbIdPair seen(objectId(), AcDbObjectId(), false);
    // An object the map already records as cloned is skipped. It returns eOk with clone null,
    // which ends cycles and objects reached twice.
    if (map.compute(seen) && seen.isCloned()) return Acad::eOk;
    auto* copy = AcDbObject::cast(this->clone());
    if (!copy) return Acad::eNotApplicable;
    // A copy that cannot be placed is deleted, so no unowned copy is left behind.
    if (Acad::ErrorStatus es = place_copy(this, copy, owner); es != Acad::eOk) {
        delete copy;
        return es;
    }
    // The pair is recorded before owned objects are followed, so one that refers back to this
    // object stops at the check above.
    map.assign(AcDbIdPair(objectId(), copy->objectId(), true, isPrimary));
    // Attributes and vertices came with the copy; their pairs follow the same order.
    map_owned(this, copy, map);
    // What a custom object owns (hard ownership) is copied with it, owned by the copy.
    if (files_its_ids(this))
        for (const auto& [id, kind] : filed_ids(this)) {
            // Only hard-owned objects (kind 0) go with the copy. They are cloned with the copy as
            // owner and are not primary, and their clones are closed here because nothing returns
            // them.
            if (kind != 0) continue;
            AcDbObject* owned = vorn::db::object_of(id);
            if (!owned || owned->isErased()) continue;
            vorn::db::ReadGuard g(owned);
            AcDbObject* c = nullptr;
            if (owned->deepClone(copy, c, map, false) == Acad::eOk && c) c->close();
        }
    // The extension dictionary goes along, as a copy owned by the copy.
    if (auto* ext = AcDbDictionary::cast(vorn::db::object_of(extensionDictionary()))) {
        vorn::db::WriteGuard w(copy);
        if (copy->createExtensionDictionary() == Acad::eOk) {
            auto* target = AcDbDictionary::cast(vorn::db::object_of(copy->extensionDictionary()));
            vorn::db::ReadGuard g(ext);
            for (const auto& e : ext->entries()) {
                AcDbObject* item = vorn::db::object_of(e.id);
                if (!item || item->isErased()) continue;
                vorn::db::ReadGuard gi(item);
                AcDbObject* c = nullptr;
                item->deepClone(target, c, map, false);
                if (c) c->close();
            }
        }
    }
    clone = copy;
    return Acad::eOk;
}

namespace {

void translate_symbols(AcDbObject* o, AcDbIdMapping& map);

// Where a copy of an object owned by srcOwner goes in the destination: the copy of its owner, the
// destination's named-object dictionary or block of the same name, or a dictionary of the same key
// there (made when missing). Null when there is no such place.
AcDbObject* destination_owner(const AcDbObjectId& srcOwner, AcDbDatabase* dest, AcDbIdMapping& map) {
    AcDbIdPair p(srcOwner, AcDbObjectId(), false);
    // An owner already in the map resolves to its mapped id.
    if (map.compute(p) && !p.value().isNull()) return vorn::db::object_of(p.value());
    AcDbObject* owner = vorn::db::object_of(srcOwner);
    AcDbDatabase* src = owner ? owner->database() : nullptr;
    if (!owner || !src) return nullptr;
    // The source's named-object dictionary maps to the destination's. The pair is not marked
    // cloned.
    if (srcOwner == src->namedObjectsDictionaryId()) {
        map.assign(AcDbIdPair(srcOwner, dest->namedObjectsDictionaryId(), false));
        return vorn::db::object_of(dest->namedObjectsDictionaryId());
    }
    // A block owner resolves to the destination block of the same name. When no such block exists
    // it returns null and no block is made.
    if (auto* btr = AcDbBlockTableRecord::cast(owner)) {
        auto* bt = AcDbBlockTable::cast(vorn::db::object_of(dest->blockTableId()));
        if (!bt) return nullptr;
        AcDbObjectId found;
        {
            vorn::db::ReadGuard g(bt);
            vorn::db::ReadGuard gb(btr);
            bt->getAt(btr->name(), found);
        }
        if (found.isNull()) return nullptr;
        map.assign(AcDbIdPair(srcOwner, found, false));
        return vorn::db::object_of(found);
    }
    auto* dict = AcDbDictionary::cast(owner);
    auto* parentSrc = dict ? AcDbDictionary::cast(vorn::db::object_of(dict->ownerId())) : nullptr;
    // Only a dictionary whose own owner is a dictionary can be matched. Any other owner ends the
    // search with null.
    if (!parentSrc) return nullptr;
    // Recurses up the chain of owners, which ends at the named-object dictionary or at an owner
    // with no match.
    auto* parent = AcDbDictionary::cast(destination_owner(dict->ownerId(), dest, map));
    if (!parent) return nullptr;
    std::wstring key;
    {
        vorn::db::ReadGuard g(parentSrc);
        ACHAR* name = nullptr;
        if (parentSrc->nameAt(srcOwner, name) != Acad::eOk) return nullptr;
        key = name;
        delete[] name;
    }
    AcDbObjectId found;
    {
        vorn::db::ReadGuard g(parent);
        parent->getAt(key.c_str(), found);
    }
    // A missing dictionary is made empty under the same key, and its pair is marked cloned so the
    // translation passes visit it. A dictionary found under that key is mapped but not marked
    // cloned.
    if (found.isNull()) {
        auto* made = new AcDbDictionary;
        vorn::db::WriteGuard w(parent);
        if (parent->setAt(key.c_str(), made, found) != Acad::eOk) {
            delete made;
            return nullptr;
        }
        made->close();
        map.assign(AcDbIdPair(srcOwner, found, true));
    } else {
        map.assign(AcDbIdPair(srcOwner, found, false));
    }
    return vorn::db::object_of(found);
}

}  // namespace

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& map, bool isPrimary) const {
    auto* o = AcDbObject::cast(owner);
    if (!o) return Acad::eWrongObjectType;
    Acad::ErrorStatus es = deepClone(o, clone, map, isPrimary);
    AcDbDatabase* dest = o->database();
    // The extra work runs only for a custom class cloned into a different drawing. Otherwise the
    // deepClone result is returned as it is.
    if (es != Acad::eOk || !clone || !dest || dest == database() || !files_its_ids(this)) return es;
    // In another drawing, what a custom object points to with hard pointers must be there too.
    for (const auto& [id, kind] : filed_ids(this)) {
        if (kind != 2) continue;
        AcDbIdPair p(id, AcDbObjectId(), false);
        // Ids the map already knows are skipped, whatever they were mapped to.
        if (map.compute(p)) continue;
        AcDbObject* target = vorn::db::object_of(id);
        if (!target || target->isErased()) continue;
        // A target whose owner has no place in the destination is left out, and
        // translate_filed_ids later sets the pointer to it to null.
        AcDbObject* place = destination_owner(target->ownerId(), dest, map);
        if (!place) continue;
        vorn::db::ReadGuard g(target);
        AcDbObject* c = nullptr;
        // Recursing through wblockClone brings the target's own hard pointers along as well.
        if (target->wblockClone(place, c, map, false) == Acad::eOk && c) c->close();
    }
    return es;
}

Acad::ErrorStatus AcDbDatabase::wblockCloneObjects(const AcDbObjectIdArray& ids, const AcDbObjectId& ownerId,
                                                   AcDbIdMapping& map, AcDb::DuplicateRecordCloning drc, bool) {
    AcDbObject* owner = vorn::db::object_of(ownerId);
    // The owner must be in this drawing, which is the destination.
    if (!owner || ownerId.database() != this) return Acad::eInvalidOwnerObject;
    map.setDestDb(this);
    map.setDeepCloneContext(AcDb::kDcWblock);
    map.setDuplicateRecordCloning(drc);
    std::vector<AcDbObject*> made;
    for (const AcDbObjectId& id : ids) {
        AcDbObject* o = vorn::db::object_of(id);
        if (!o) return Acad::eNullObjectId;
        // Every source id must come from another drawing. The original database is set for each id
        // in turn.
        if (id.database() == this) return Acad::eWrongDatabase;
        map.setOrigDb(id.database());
        vorn::db::ReadGuard g(o);
        AcDbObject* c = nullptr;
        // Stops at the first failure, and any ids still to come are not cloned.
        if (Acad::ErrorStatus es = o->wblockClone(owner, c, map, true); es != Acad::eOk) return es;
        if (c) made.push_back(c);
    }
    // Translation waits until every object has been copied, so references among the copies can
    // resolve to copies.
    for (const AcDbIdPair& p : map.pairs()) {
        AcDbObject* c = vorn::db::object_of(p.value());
        // Skips pairs that are not cloned and copies that are not in this drawing.
        if (!c || !p.isCloned() || c->database() != this) continue;
        translate_symbols(c, map);
        if (auto* e = AcDbEntity::cast(c)) {
            vorn::db::RestoreGuard r(e);
            vorn::db::adopt_entity_ids(e, this);
        }
    }
    // Copies returned for the given ids are closed only after translation has run on them.
    for (AcDbObject* c : made) c->close();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, const AcDbObjectId& ownerId,
                                                 AcDbIdMapping& map, bool) {
    AcDbObject* owner = vorn::db::object_of(ownerId);
    if (!owner || ownerId.database() != this) return Acad::eInvalidOwnerObject;
    map.setDestDb(this);
    map.setDeepCloneContext(AcDb::kDcCopy);
    std::vector<AcDbObject*> made;
    for (const AcDbObjectId& id : ids) {
        AcDbObject* o = vorn::db::object_of(id);
        if (!o) return Acad::eNullObjectId;
        // Unlike a wblock, a deep clone stays inside this drawing.
        if (id.database() != this) return Acad::eWrongDatabase;
        vorn::db::ReadGuard g(o);
        AcDbObject* c = nullptr;
        if (Acad::ErrorStatus es = o->deepClone(owner, c, map, true); es != Acad::eOk) return es;
        if (c) made.push_back(c);
    }
    // References among the copies now point at the copies.
    for (const AcDbIdPair& p : map.pairs()) {
        AcDbObject* c = vorn::db::object_of(p.value());
        if (!c || !p.isCloned()) continue;
        {
            // Built-in references are translated first, then the ids that custom objects file.
            vorn::db::RestoreGuard r(c);
            ObjectAccess::translateIds(c, map);
        }
        translate_filed_ids(c, map);
    }
    for (AcDbObject* c : made) c->close();
    return Acad::eOk;
}

namespace {

// The record of the same name in the destination table, copied there when it is missing.
AcDbObjectId merge_record(AcDbDatabase* dest, AcDbObjectId destTable, const AcDbObjectId& srcId, AcDbIdMapping& map) {
    auto* src = AcDbSymbolTableRecord::cast(vorn::db::object_of(srcId));
    auto* table = AcDbSymbolTable::cast(vorn::db::object_of(destTable));
    if (!src || !table) return {};
    vorn::db::ReadGuard g(src);
    AcDbObjectId found;
    {
        vorn::db::ReadGuard gt(table);
        // Records are matched by name in the destination table.
        table->getAt(src->name(), found);
    }
    if (found.isNull()) {
        // The cloned record still holds source ids, such as a layer's linetype, until
        // translate_symbols runs on it.
        auto* copy = AcDbSymbolTableRecord::cast(src->clone());
        if (!copy) return {};
        vorn::db::WriteGuard w(table);
        if (table->add(found, copy) != Acad::eOk) {
            delete copy;
            return {};
        }
        copy->close();
    }
    // The pair is marked cloned even when the record already existed, so the later pass in insert
    // also runs translate_symbols on this drawing's own record.
    map.assign(AcDbIdPair(srcId, found, true));
    return found;
}

void translate_symbols(AcDbObject* o, AcDbIdMapping& map) {
    vorn::db::RestoreGuard r(o);
    if (auto* e = AcDbEntity::cast(o)) {
        // Layer and linetype are changed only when the map holds their ids. Others stay as they
        // were.
        for (AcDbObjectId* id : {&ObjectAccess::entityLayer(e), &ObjectAccess::entityLinetype(e)}) {
            AcDbIdPair p(*id, AcDbObjectId(), false);
            if (map.compute(p)) *id = p.value();
        }
    }
    if (auto* t = AcDbText::cast(o)) {
        AcDbIdPair p(t->textStyle(), AcDbObjectId(), false);
        if (map.compute(p)) t->setTextStyle(p.value());
    }
    if (auto* m = AcDbMText::cast(o)) {
        AcDbIdPair p(m->textStyle(), AcDbObjectId(), false);
        if (map.compute(p)) m->setTextStyle(p.value());
    }
    if (auto* l = AcDbLayerTableRecord::cast(o)) {
        AcDbIdPair p(l->linetypeObjectId(), AcDbObjectId(), false);
        if (map.compute(p)) l->setLinetypeObjectId(p.value());
    }
    // The generic translation and the filed-id translation run after the typed fields, for every
    // object passed in.
    ObjectAccess::translateIds(o, map);
    translate_filed_ids(o, map);
}

// Copies every entity of a source block into a destination block.
Acad::ErrorStatus copy_block(AcDbBlockTableRecord* from, AcDbBlockTableRecord* to, AcDbIdMapping& map,
                             std::vector<AcDbObject*>& made) {
    vorn::db::ReadGuard g(from);
    for (const AcDbObjectId& id : from->entityIds()) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(id));
        if (!e || e->isErased()) continue;
        vorn::db::ReadGuard ge(e);
        auto* copy = AcDbEntity::cast(e->clone());
        if (!copy) continue;
        // The copy keeps the source's ids until they are translated below.
        AcDbObjectId layer = ObjectAccess::entityLayer(copy), lt = ObjectAccess::entityLinetype(copy);
        {
            vorn::db::WriteGuard w(to);
            AcDbObjectId nid;
            if (Acad::ErrorStatus es = to->appendAcDbEntity(nid, copy); es != Acad::eOk) {
                delete copy;
                return es;
            }
        }
        ObjectAccess::entityLayer(copy) = layer;
        ObjectAccess::entityLinetype(copy) = lt;
        // Each copied entity is a cloned, primary pair. Attributes and vertices follow through
        // map_owned.
        map.assign(AcDbIdPair(id, copy->objectId(), true, true));
        map_owned(e, copy, map);
        made.push_back(copy);
    }
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* name, AcDbDatabase* src, bool) {
    blockId.setNull();
    // Requires a different source drawing and a non-empty name.
    if (!src || src == this) return Acad::eInvalidInput;
    if (!name || !*name) return Acad::eInvalidBlockName;
    auto* bt = AcDbBlockTable::cast(vorn::db::object_of(blockTableId()));
    auto* srcBt = AcDbBlockTable::cast(vorn::db::object_of(src->blockTableId()));
    if (!bt || !srcBt) return Acad::eNoDatabase;
    {
        vorn::db::ReadGuard g(bt);
        // A name already taken fails before anything is copied.
        if (bt->has(name)) return Acad::eDuplicateRecordName;
    }
    AcDbIdMapping map;
    map.setDestDb(this);
    map.setOrigDb(src);
    map.setDeepCloneContext(AcDb::kDcInsert);
    // Symbols first: layers, linetypes and text styles by name.
    const std::pair<AcDbObjectId, AcDbObjectId> tables[] = {
        {src->linetypeTableId(), linetypeTableId()},
        {src->layerTableId(), layerTableId()},
        {src->textStyleTableId(), textStyleTableId()},
        {src->regAppTableId(), regAppTableId()},
    };
    std::vector<AcDbObject*> made;
    for (const auto& [from, to] : tables) {
        auto* t = AcDbSymbolTable::cast(vorn::db::object_of(from));
        if (!t) continue;
        vorn::db::ReadGuard g(t);
        for (const AcDbObjectId& rid : t->recordIds()) {
            AcDbObjectId d = merge_record(this, to, rid, map);
            // Only records new to this drawing are collected for closing at the end.
            if (AcDbObject* o = vorn::db::object_of(d); o && o->isNewObject()) made.push_back(o);
        }
    }
    // Blocks: the source's model space becomes the named block; its other blocks come along under
    // their names (a name already here keeps this drawing's block).
    std::vector<std::pair<AcDbBlockTableRecord*, AcDbBlockTableRecord*>> copies;
    {
        vorn::db::ReadGuard g(srcBt);
        for (const AcDbObjectId& rid : srcBt->recordIds()) {
            auto* sb = AcDbBlockTableRecord::cast(vorn::db::object_of(rid));
            if (!sb || sb->isErased()) continue;
            vorn::db::ReadGuard gs(sb);
            bool model = vorn::db::same_name(sb->name(), ACDB_MODEL_SPACE);
            // Model space becomes the named block. Other layout blocks are not copied.
            if (!model && sb->isLayout()) continue;
            std::wstring target = model ? std::wstring(name) : std::wstring(sb->name());
            AcDbObjectId existing;
            {
                vorn::db::ReadGuard gb(bt);
                // Anonymous blocks are never matched by name, so each one gets a new record.
                if (!sb->isAnonymous()) bt->getAt(target.c_str(), existing);
            }
            if (!existing.isNull()) {
                // A block of the same name maps to this drawing's block, and its entities are not
                // copied.
                map.assign(AcDbIdPair(rid, existing, false));
                continue;
            }
            auto* nb = new AcDbBlockTableRecord;
            {
                vorn::db::RestoreGuard r(nb);
                // An anonymous block keeps only the first two characters of its name, so "*U7" is
                // added as "*U".
                nb->setName(sb->isAnonymous() ? std::wstring(sb->name()).substr(0, 2).c_str() : target.c_str());
                nb->setOrigin(model ? src->insbase() : sb->origin());
            }
            AcDbObjectId nid;
            {
                vorn::db::WriteGuard w(bt);
                if (Acad::ErrorStatus es = bt->add(nid, nb); es != Acad::eOk) {
                    delete nb;
                    return es;
                }
            }
            nb->close();
            // Only the model-space block is marked primary.
            map.assign(AcDbIdPair(rid, nid, true, model));
            copies.emplace_back(sb, nb);
            if (model) blockId = nid;
        }
    }
    // Entities are copied after every source block has its pair in the map.
    for (auto& [from, to] : copies)
        if (Acad::ErrorStatus es = copy_block(from, to, map, made); es != Acad::eOk) return es;
    for (const AcDbIdPair& p : map.pairs()) {
        AcDbObject* c = vorn::db::object_of(p.value());
        // Translation runs on every cloned pair that is in this drawing, including merged records
        // that already existed.
        if (c && p.isCloned() && c->database() == this) translate_symbols(c, map);
    }
    // Anything still pointing into the source is taken by name or dropped to the defaults.
    for (AcDbObject* o : made)
        if (auto* e = AcDbEntity::cast(o)) {
            vorn::db::RestoreGuard r(e);
            vorn::db::adopt_entity_ids(e, this);
        }
    for (AcDbObject* o : made) o->close();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::insert(const AcGeMatrix3d& xform, AcDbDatabase* src, bool preserve) {
    // Through a temporary block, exploded into model space and then removed.
    AcDbObjectId tmp;
    std::wstring name = L"*U";
    auto* bt = AcDbBlockTable::cast(vorn::db::object_of(blockTableId()));
    if (!bt) return Acad::eNoDatabase;
    // Tries $VORN_INSERT1, $VORN_INSERT2 and so on until a name is free in the block table.
    for (int n = 1;; ++n) {
        name = L"$VORN_INSERT" + std::to_wstring(n);
        vorn::db::ReadGuard g(bt);
        if (!bt->has(name.c_str())) break;
    }
    if (Acad::ErrorStatus es = insert(tmp, name.c_str(), src, preserve); es != Acad::eOk) return es;
    auto* block = AcDbBlockTableRecord::cast(vorn::db::object_of(tmp));
    AcDbObjectId msId;
    {
        vorn::db::ReadGuard g(bt);
        bt->getAt(ACDB_MODEL_SPACE, msId);
    }
    auto* ms = AcDbBlockTableRecord::cast(vorn::db::object_of(msId));
    if (!block || !ms) return Acad::eKeyNotFound;
    // Works from a copy of the id list because the entities are erased inside the loop.
    AcDbObjectIdArray ids = block->entityIds();
    for (const AcDbObjectId& id : ids) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(id));
        if (!e) continue;
        // The original entity is opened for write because it is erased after its clone is placed.
        vorn::db::WriteGuard w(e);
        auto* copy = AcDbEntity::cast(e->clone());
        if (!copy) continue;
        // Each clone is transformed before it is appended. A transformBy failure does not stop the
        // move.
        copy->transformBy(xform);
        vorn::db::WriteGuard wm(ms);
        if (ms->appendAcDbEntity(copy) == Acad::eOk) copy->close();
        else delete copy;
        e->erase();
    }
    vorn::db::WriteGuard wb(block);
    // The temporary block is erased once its entities have moved to model space.
    block->erase();
    return Acad::eOk;
}

// Writing blocks out to new drawings is not needed by this system's modules.
Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& out, const AcDbObjectIdArray&, const AcGePoint3d&) {
    // out is set to null so a caller never sees a pointer left over from before the call.
    out = nullptr;
    return Acad::eNotImplementedYet;
}
