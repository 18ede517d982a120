// Block table records: their entities, appending, iteration and the references to a block.
#include "dxf_filer.h"
#include "internal.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/layer.h>
#include <arx/db/layout.h>
#include <arx/db/open.h>

#include <cstdint>
#include <cwchar>
#include <string_view>
#include <vector>

// Block table records keep the ids of the entities they own, add new entities to the database
// under their ownership, hand out iterators over those ids, and find the block references that
// point at them. appendAcDbEntity first adds the entity to the database. It then sets the entity's
// owner, moves its layer and linetype onto this database's records, stores the id and places any
// pending sub-entities. getBlockReferenceIds rebuilds a database-wide index from blocks to
// reference stubs only when the reference generation or the stub count has changed, and checks
// each hit again before using it. The DXF fields hold a layout id and two optional 16-bit groups,
// 280 and 281. The DWG fields add origin, comments and path, and for undo filing also the entity
// ids and the begin and end handles.
ACRX_CONS_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, 0)

using vorn::db::DxfSegment;
using vorn::db::ObjectAccess;
using vorn::db::Tag;

namespace vorn::db {

// Gives the free functions below reference access to the record's begin and end handles and entity
// array. Callers can change these fields directly, with no read or write check.
struct BlockAccess {
    static std::uint64_t& begin(AcDbBlockTableRecord* b) { return b->m_beginHandle; }
    static std::uint64_t& end(AcDbBlockTableRecord* b) { return b->m_endHandle; }
    static AcDbObjectIdArray& entities(AcDbBlockTableRecord* b) { return b->m_entities; }
};

std::uint64_t& block_begin_handle(AcDbBlockTableRecord* b) { return BlockAccess::begin(b); }
std::uint64_t& block_end_handle(AcDbBlockTableRecord* b) { return BlockAccess::end(b); }
AcDbObjectIdArray& block_entities(AcDbBlockTableRecord* b) { return BlockAccess::entities(b); }

// Ids of another database (or none) become this database's records of the same name.
void adopt_entity_ids(AcDbEntity* e, AcDbDatabase* db) {
    // A null layer becomes the database's current layer. A layer from another database is swapped
    // for this database's layer of the same name, with "0" passed to record_name_of as the
    // fallback name.
    AcDbObjectId& layer = ObjectAccess::entityLayer(e);
    if (layer.isNull() || layer.database() != db) {
        std::wstring name = record_name_of(layer, L"0");
        layer = layer.isNull() ? db->clayer() : layer_for_read(db, name);
    }
    // Follows the same rule as the layer: a null linetype becomes the current linetype, and a
    // foreign one is looked up by name, with "ByLayer" as the fallback.
    AcDbObjectId& lt = ObjectAccess::entityLinetype(e);
    if (lt.isNull() || lt.database() != db) {
        std::wstring name = record_name_of(lt, L"ByLayer");
        lt = lt.isNull() ? db->celtype() : linetype_for_read(db, name);
    }
}

// Returns false when the owner is not a block table record. Only an owner whose whole name matches
// the paper space name counts.
bool paper_space_flag(const AcDbEntity* e) {
    auto* btr = AcDbBlockTableRecord::cast(object_of(e->ownerId()));
    return btr && same_name(btr->name(), ACDB_PAPER_SPACE);
}

}  // namespace vorn::db

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

// Same as the overload below, but the new id is thrown away.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* e) {
    AcDbObjectId id;
    return appendAcDbEntity(id, e);
}

// The checks run in order: null entity, no database, record not open for write, entity already
// holding an id. outId is cleared first, so any failure leaves it null.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& outId, AcDbEntity* e) {
    outId.setNull();
    if (!e) return Acad::eNullEntityPointer;
    AcDbDatabase* db = database();
    if (!db) return Acad::eNoDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!e->objectId().isNull()) return Acad::eAlreadyInDb;
    assertWriteEnabled();
    // The database must accept the entity before anything in this record changes, so a failure
    // here leaves m_entities and the entity's owner untouched.
    if (Acad::ErrorStatus es = db->addAcDbObject(outId, e); es != Acad::eOk) return es;
    {
        vorn::db::RestoreGuard g(e);
        ObjectAccess::owner(e) = objectId();
        vorn::db::adopt_entity_ids(e, db);
    }
    // The id is stored only after the owner and the layer and linetype ids are set.
    m_entities.append(outId);
    // Owned sub-entities (attributes, vertices) that waited for a database go in with it.
    vorn::db::place_pending(e);
    return Acad::eOk;
}

// The iterator is allocated with new and keeps a pointer to this record.
Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning,
                                                     bool skipDeleted) const {
    assertReadEnabled();
    it = new AcDbBlockTableRecordIterator(this, atBeginning, skipDeleted);
    return Acad::eOk;
}

AcGePoint3d AcDbBlockTableRecord::origin() const { assertReadEnabled(); return m_origin; }
Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& p) { assertWriteEnabled(); m_origin = p; return Acad::eOk; }

namespace {
// Returns a new[] buffer holding the string and its terminating null. comments and pathName pass
// it to their callers.
ACHAR* dup(const std::wstring& s) {
    auto* p = new ACHAR[s.size() + 1];
    std::wmemcpy(p, s.c_str(), s.size() + 1);
    return p;
}
}  // namespace

Acad::ErrorStatus AcDbBlockTableRecord::comments(ACHAR*& c) const { assertReadEnabled(); c = dup(m_comments); return Acad::eOk; }
// A null argument sets the comments to an empty string, and setPathName does the same for the
// path.
Acad::ErrorStatus AcDbBlockTableRecord::setComments(const ACHAR* c) { assertWriteEnabled(); m_comments = c ? c : L""; return Acad::eOk; }
Acad::ErrorStatus AcDbBlockTableRecord::pathName(ACHAR*& p) const { assertReadEnabled(); p = dup(m_path); return Acad::eOk; }
Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const ACHAR* p) { assertWriteEnabled(); m_path = p ? p : L""; return Acad::eOk; }
// A name starting with '*' is anonymous unless isLayout accepts it, so the model space and paper
// space names never count as anonymous.
bool AcDbBlockTableRecord::isAnonymous() const { return !m_name.empty() && m_name[0] == L'*' && !isLayout(); }
bool AcDbBlockTableRecord::isLayout() const {
    // Paper space is matched on the name's first 12 characters, so longer names that begin with
    // the paper space name also count as layouts.
    return vorn::db::same_name(m_name, ACDB_MODEL_SPACE) || vorn::db::same_name(m_name.substr(0, 12), ACDB_PAPER_SPACE);
}

// Ids that resolve to no object are skipped, and so are erased entities. The loop returns true on
// the first live attribute definition.
bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
    assertReadEnabled();
    for (const AcDbObjectId& id : m_entities) {
        AcDbObject* o = vorn::db::object_of(id);
        if (o && !o->isErased() && o->isKindOf(AcDbAttributeDefinition::desc())) return true;
    }
    return false;
}

// Only stores the id; the layout object itself is not opened or changed.
Acad::ErrorStatus AcDbBlockTableRecord::setLayoutId(const AcDbObjectId& id) {
    assertWriteEnabled();
    m_layout = id;
    return Acad::eOk;
}

// Matches are appended to ids, which is not cleared first. The third flag is ignored.
Acad::ErrorStatus AcDbBlockTableRecord::getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly, bool) const {
    assertReadEnabled();
    AcDbDatabase* db = database();
    if (!db) return Acad::eNoDatabase;
    AcDbObjectId me = objectId();
    // One walk of the database finds the references of every block, so that a walk over all blocks
    // reads each object once, not once a block.
    vorn::db::DatabaseImpl* impl = vorn::db::impl_of(db);
    auto& index = impl->referencesByBlock;
    // Any new object grows the stub count, so adding objects or bumping referenceGeneration forces
    // a rebuild. The index is keyed by the referenced block's stub and also holds erased
    // references, which are filtered below.
    if (index.generation != impl->referenceGeneration || index.stubs != impl->stubs().size()) {
        index.of.clear();
        for (vorn::db::IdStub& s : impl->stubs()) {
            auto* ref = AcDbBlockReference::cast(s.object);
            if (!ref) continue;
            vorn::db::ReadGuard g(ref);
            index.of[ref->blockTableRecord().stub()].push_back(&s);
        }
        index.generation = impl->referenceGeneration;
        index.stubs = impl->stubs().size();
    }
    // A block that no reference points to returns eOk and leaves ids unchanged.
    auto mine = index.of.find(me.stub());
    if (mine == index.of.end()) return Acad::eOk;
    for (vorn::db::IdStub* s : mine->second) {
        // What the walk found is asked again: an erasure, a move or a deletion since moves nothing.
        auto* ref = AcDbBlockReference::cast(s->object);
        if (!ref || ref->isErased()) continue;
        vorn::db::ReadGuard g(ref);
        // A reference re-pointed to another block since the index was built is dropped here.
        if (ref->blockTableRecord() != me) continue;
        if (directOnly) {
            // Only references that are placed in a layout or a block, not loose ones.
            if (!AcDbBlockTableRecord::cast(vorn::db::object_of(ref->ownerId()))) continue;
        }
        ids.append(AcDbObjectId(s));
    }
    return Acad::eOk;
}

// Appends every owned id, erased entities included.
void AcDbBlockTableRecord::ownedIds(AcDbObjectIdArray& ids) const { ids.append(m_entities); }

namespace {
// The groups the object keeps as read in that segment (none: null).
std::vector<Tag>* kept_in(const AcDbObject* o, std::wstring_view segment) {
    vorn::db::ObjectExtras* x = ObjectAccess::extrasIfAny(o);
    if (!x) return nullptr;
    // The first kept entry whose name matches the segment wins.
    for (auto& k : x->kept)
        if (k.name == segment) return &k.tags;
    return nullptr;
}
}  // namespace

// The layout id is always written as group 340. Groups 280 and 281 follow only if both were held
// as fields when the record was read.
void AcDbBlockTableRecord::recordFieldsOut(AcDbDxfFiler* f) const {
    f->writeObjectId(340, m_layout);
    // Where the segment's kept groups follow; a copy may have been given kept groups that hold them.
    if (!m_hasFlagGroups) return;
    if (const std::vector<Tag>* kept = kept_in(this, dxfSubclass()); kept && !kept->empty()) return;
    f->writeInt16(280, m_flagGroups[0]);
    f->writeInt16(281, m_flagGroups[1]);
}

// Name and flag groups go to readNameOrFlags, 340 sets the layout id, and everything else passes
// through keep.
Acad::ErrorStatus AcDbBlockTableRecord::recordFieldsIn(AcDbDxfFiler* f) {
    DxfSegment seg(f, dxfSubclass());
    // The groups to keep wait here while they are 280 then 281 (of 16 bits, as the record holds them):
    // any other joins them to the segment's kept groups, in their order.
    const Tag* flags[2] = {nullptr, nullptr};
    std::size_t held = 0;
    bool kept = false;
    auto keep = [&](const Tag& t) {
        if (!kept) {
            // For example, 280=1 then 281=2 are both held and nothing is kept. With 280, 281, 290,
            // the group 290 sets kept, flushes 280 and 281 in order, then keeps 290. A 281 first,
            // or a 280 of 40000, is kept at once.
            if (held < 2 && t.code == 280 + static_cast<int>(held) && !t.isId && t.i >= INT16_MIN && t.i <= INT16_MAX) {
                flags[held++] = &t;
                return;
            }
            kept = true;
            for (std::size_t k = 0; k < held; ++k) seg.keep(*flags[k]);
        }
        seg.keep(t);
    };
    for (const Tag& t : seg) {
        if (readNameOrFlags(t.code, t.s, t.i)) continue;
        if (t.code == 340) m_layout = seg.id(t);
        else keep(t);
    }
    // Clearing earlier kept groups is needed because recordFieldsOut skips the fields whenever
    // this subclass has non-empty kept groups. This path returns without calling seg.finish.
    if (!kept && held == 2 && !seg.flat()) {
        // What the segment's kept groups would have become.
        m_flagGroups[0] = static_cast<Adesk::Int16>(flags[0]->i);
        m_flagGroups[1] = static_cast<Adesk::Int16>(flags[1]->i);
        m_hasFlagGroups = true;
        if (std::vector<Tag>* before = kept_in(this, dxfSubclass())) before->clear();
        return f->filerStatus();
    }
    // A lone held 280 still goes into the kept groups.
    if (!kept)
        for (std::size_t k = 0; k < held; ++k) seg.keep(*flags[k]);
    // Groups kept (a flat record keeps none) take the place of those held before.
    if (!seg.flat() && (kept || held > 0)) m_hasFlagGroups = false;
    seg.finish(this);
    return f->filerStatus();
}

// Only the undo filer receives the entity ids and handles. Other DWG filers get the base fields,
// origin, comments and path, which dwgInFields reads back in the same order.
Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(f); es != Acad::eOk) return es;
    f->writePoint3d(m_origin);
    f->writeString(m_comments.c_str());
    f->writeString(m_path.c_str());
    if (f->filerType() == AcDb::kUndoFiler) {
        f->writeInt32(m_entities.length());
        for (const AcDbObjectId& id : m_entities) f->writeHardOwnershipId(id);
        f->writeInt64(static_cast<Adesk::Int64>(m_beginHandle));
        f->writeInt64(static_cast<Adesk::Int64>(m_endHandle));
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(f); es != Acad::eOk) return es;
    f->readPoint3d(&m_origin);
    // Each string is copied and then freed with acdbFree. A null read becomes an empty string.
    ACHAR* s = nullptr;
    f->readString(&s);
    m_comments = s ? s : L"";
    acdbFree(s);
    s = nullptr;
    f->readString(&s);
    m_path = s ? s : L"";
    acdbFree(s);
    if (f->filerType() == AcDb::kUndoFiler) {
        Adesk::Int32 n = 0;
        f->readInt32(&n);
        m_entities.removeAll();
        // The loop stops once the filer status fails, so a short stream leaves fewer than n ids. A
        // zero or negative n reads none.
        for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
            AcDbObjectId id;
            f->readHardOwnershipId(&id);
            m_entities.append(id);
        }
        Adesk::Int64 b = 0, e = 0;
        f->readInt64(&b);
        f->readInt64(&e);
        m_beginHandle = static_cast<std::uint64_t>(b);
        m_endHandle = static_cast<std::uint64_t>(e);
    }
    return f->filerStatus();
}

// Both DXF directions go straight to the base class.
Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* f) const { return AcDbSymbolTableRecord::dxfOutFields(f); }
Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* f) { return AcDbSymbolTableRecord::dxfInFields(f); }

// The position starts at the first or the last id, moved past erased entities if skipDeleted is
// set.
AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(const AcDbBlockTableRecord* owner, bool atBeginning,
                                                           bool skipDeleted)
    : m_owner(const_cast<AcDbBlockTableRecord*>(owner)), m_ids(owner->entityIds()), m_skipDeleted(skipDeleted) {
    start(atBeginning, skipDeleted);
}

// Moves in the given direction until an id resolves to a live object or the position leaves the
// range. For example, ids [erased, live] going forward from 0 stop at 1.
void AcDbBlockTableRecordIterator::skip(bool forward) {
    if (!m_skipDeleted) return;
    while (m_pos >= 0 && m_pos < m_ids.length()) {
        AcDbObject* o = vorn::db::object_of(m_ids[m_pos]);
        if (o && !o->isErased()) return;
        m_pos += forward ? 1 : -1;
    }
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
    m_skipDeleted = skipDeleted;
    // With no ids, the start is 0 and the end is -1, and done() is true for both.
    m_pos = atBeginning ? 0 : m_ids.length() - 1;
    skip(atBeginning);
}

bool AcDbBlockTableRecordIterator::done() const { return m_pos < 0 || m_pos >= m_ids.length(); }

// The skipDeleted passed here replaces the setting for this and later skips.
void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
    m_skipDeleted = skipDeleted;
    m_pos += forward ? 1 : -1;
    skip(forward);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
    if (done()) return Acad::eInvalidIndex;
    id = m_ids[m_pos];
    return Acad::eOk;
}

// e is nulled first so any failure leaves it null.
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& e, AcDb::OpenMode mode, bool openErased) const {
    e = nullptr;
    if (done()) return Acad::eInvalidIndex;
    return acdbOpenAcDbEntity(e, m_ids[m_pos], mode, openErased);
}

// seek moves to the id even when its entity is erased, since no skipping is applied. An id not in
// the list gives eKeyNotFound and the position stays where it was.
Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(AcDbObjectId id) {
    int i = m_ids.find(id);
    if (i < 0) return Acad::eKeyNotFound;
    m_pos = i;
    return Acad::eOk;
}
