// AcDbObject: identity, the open protocol, notifications, extended data, hand-over and filing.
#include "internal.h"
#include "light_lock.h"
#include "memory_filer.h"
#include "object_pool.h"
#include "probed_slots.h"

#include <arx/db/dictionary.h>
#include <arx/db/open.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <cwchar>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObject, AcGiDrawable)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObjectReactor, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbIdMapping, AcRxObject)

using vorn::db::ObjectAccess;
using A = vorn::db::ObjectAccess;

namespace vorn::db {

// Objects' extras by object: few objects have any (reactors, extended data, a file's groups that no
// class models), so the object itself holds no pointer for them, only a mark among its flags that it
// has some: an object without extras (nearly every one a save meets) is answered without a look-up or
// a lock. The table is cut into shards by address, each with a lock of its own, so that threads
// saving a drawing side by side seldom wait for each other over the objects that do have extras. A
// shard is one array of object and extras side by side, probed in order from the object's place:
// a look-up is one cache line, where a node per object cost a bucket's line and the node's, and a
// drawing read from another program (its block records, attributes) has thousands of such objects.
class ExtrasTable {
public:
    // Extras come from the objects' pool: no heap header each, and a drawing's thousands of them
    // take the memory the last drawing's left.
    struct PooledDelete {
        void operator()(ObjectExtras* x) const noexcept {
            x->~ObjectExtras();
            ObjectPool::deallocate(x, sizeof(ObjectExtras));
        }
    };
    using OwnedExtras = std::unique_ptr<ObjectExtras, PooledDelete>;

    ObjectExtras* find(const AcDbObject* o) {
        if (!A::hasExtras(o)) return nullptr;
        const std::uint64_t h = hash(o);
        Shard& sh = m_shards[h % kShards];
        std::lock_guard<LightLock> lock(sh.lock);
        const Slot* slot = sh.find(o, h);
        return slot ? slot->extras : nullptr;
    }
    ObjectExtras& get(const AcDbObject* o) {
        const std::uint64_t h = hash(o);
        Shard& sh = m_shards[h % kShards];
        std::lock_guard<LightLock> lock(sh.lock);
        if (A::hasExtras(o))
            if (const Slot* slot = sh.find(o, h)) return *slot->extras;
        OwnedExtras made(new (ObjectPool::allocate(sizeof(ObjectExtras))) ObjectExtras);
        sh.insert(o, made.get());
        A::setHasExtras(o, true);
        return *made.release();
    }
    OwnedExtras take(const AcDbObject* o) {
        if (!A::hasExtras(o)) return nullptr;
        const std::uint64_t h = hash(o);
        Shard& sh = m_shards[h % kShards];
        std::lock_guard<LightLock> lock(sh.lock);
        A::setHasExtras(o, false);
        return OwnedExtras(sh.remove(o, h));
    }

private:
    struct Slot {
        const AcDbObject* object;  // null: free
        ObjectExtras* extras;
    };
    struct SlotTraits {
        static bool taken(const Slot& s) { return s.object; }
        static std::uint64_t place(const Slot& s) { return hash(s.object) / kShards; }
    };
    static constexpr std::size_t kShards = 64;
    static constexpr std::size_t kFirstSlots = 16;
    // What a shard keeps when a drawing closes (16 KiB, a megabyte for all of them at most).
    static constexpr std::size_t kKeptSlots = 1024;
    struct alignas(64) Shard {
        LightLock lock;
        ProbedSlots<Slot, SlotTraits, kFirstSlots, kKeptSlots> slots;

        // The slot of the object, or where a probe for it ends (a free slot).
        std::size_t probe(const AcDbObject* o, std::uint64_t h) const {
            std::size_t i = slots.start(h / kShards);
            while (slots[i].object && slots[i].object != o) i = slots.next(i);
            return i;
        }
        const Slot* find(const AcDbObject* o, std::uint64_t h) const {
            if (slots.empty()) return nullptr;
            const Slot& s = slots[probe(o, h)];
            return s.object ? &s : nullptr;
        }
        void insert(const AcDbObject* o, ObjectExtras* x) {
            slots.makeRoom();
            slots.insert(Slot{o, x});
        }
        ObjectExtras* remove(const AcDbObject* o, std::uint64_t h) {
            if (slots.empty()) return nullptr;
            const std::size_t i = probe(o, h);
            ObjectExtras* x = slots[i].extras;
            if (slots[i].object) slots.erase(i);
            return x;
        }
    };
    // Objects lie at multiples of their sizes from their pools' blocks: the address is mixed so that
    // its low bits choose the shard and the next ones the place, both evenly.
    static std::uint64_t hash(const AcDbObject* o) {
        auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(o));
        a ^= a >> 33;
        a *= 0xff51afd7ed558ccdULL;
        a ^= a >> 33;
        return a;
    }
    Shard m_shards[kShards];
};

// Never destroyed: objects may still go while the program's statics do.
static ExtrasTable& extras_table() {
    static ExtrasTable* t = new ExtrasTable;
    return *t;
}

ObjectExtras& ObjectAccess::extras(const AcDbObject* o) { return extras_table().get(o); }

ObjectExtras* ObjectAccess::extrasInTable(const AcDbObject* o) { return extras_table().find(o); }

void ObjectAccess::notifyModified(AcDbObject* o) {
    o->m_flags |= kNotifying;
    // An object's extras stay where they are as long as it lives.
    if (ObjectExtras* x = A::extrasIfAny(o)) {
        // Copies: a reactor may detach itself or others while it is told.
        auto reactors = x->reactors;
        for (AcDbObjectReactor* r : reactors)
            if (std::find(x->reactors.begin(), x->reactors.end(), r) != x->reactors.end()) r->modified(o);
        auto persistent = x->persistent;
        for (const AcDbObjectId& id : persistent)
            if (AcDbObject* p = object_of(id); p && p != o) p->modified(o);
        auto again = x->reactors;
        for (AcDbObjectReactor* r : again) r->objectClosed(o->objectId());
    }
    o->m_flags &= static_cast<std::uint16_t>(~kNotifying);
}

void ObjectAccess::notifyErased(AcDbObject* o, bool erasing) {
    ObjectExtras* x = A::extrasIfAny(o);
    if (!x) return;
    o->m_flags |= kNotifying;
    auto reactors = x->reactors;
    for (AcDbObjectReactor* r : reactors) r->erased(o, erasing);
    auto persistent = x->persistent;
    for (const AcDbObjectId& id : persistent)
        if (AcDbObject* p = object_of(id); p && p != o) p->erased(o, erasing);
    o->m_flags &= static_cast<std::uint16_t>(~kNotifying);
}

}  // namespace vorn::db

AcDbObjectReactor::~AcDbObjectReactor() {
    for (const AcDbObject* o : m_watched)
        if (auto* x = ObjectAccess::extrasIfAny(o)) {
            auto& v = x->reactors;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
}

AcDbObject::AcDbObject() = default;

AcDbObject::~AcDbObject() {
    if (vorn::db::ObjectExtras* x = ObjectAccess::extrasIfAny(this)) {
        for (AcDbObjectReactor* r : x->reactors) {
            r->goodbye(this);
            auto& w = ObjectAccess::watched(r);
            w.erase(std::remove(w.begin(), w.end(), this), w.end());
        }
        vorn::db::extras_table().take(this);
    }
    // An object deleted while still in a database leaves an empty stub, never a dangling one.
    if (m_stub && m_stub->object == this) m_stub->object = nullptr;
}

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId(m_stub && m_stub->object == this ? m_stub : nullptr); }

Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId objId) {
    assertWriteEnabled();
    m_owner = objId;
    return Acad::eOk;
}

void AcDbObject::getAcDbHandle(AcDbHandle& handle) const { handle = m_stub ? AcDbHandle(m_stub->handle) : AcDbHandle(); }
AcDbDatabase* AcDbObject::database() const { return vorn::db::database_of(m_stub); }
AcDbDatabase* AcDbObject::databaseToUse() const { return database(); }

Acad::ErrorStatus AcDbObject::close() {
    if (!m_stub) return Acad::eOk;  // not in a database: the owner deletes it
    if (m_flags & A::kTxnHeld) {
        // Held by a transaction: the transaction closes it; a plain close ends only a plain open.
        if (m_readers == 0 && !(m_flags & A::kWriter)) return Acad::eOk;
    }
    if (m_flags & A::kWriter) {
        m_flags &= static_cast<std::uint16_t>(~A::kWriter);
        subClose();
        if ((m_flags & A::kModified) && !(m_flags & A::kTxnHeld)) {
            m_flags &= static_cast<std::uint16_t>(~A::kModified);
            A::notifyModified(this);
        }
        return Acad::eOk;
    }
    if (m_readers > 0) {
        --m_readers;
        if (m_readers == 0) subClose();
        return Acad::eOk;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::cancel() {
    // Changes of a cancelled write open stay; the journal is the way to take them back.
    return close();
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (!m_stub) return Acad::eOk;
    if (m_flags & A::kWriter) return Acad::eWasOpenForWrite;
    if (vorn::db::is_on_locked_layer(this)) return Acad::eOnLockedLayer;
    if (m_flags & A::kTxnHeld) {
        m_flags |= A::kTxnWrite;
        return Acad::eOk;
    }
    if (m_readers > 1) return Acad::eHadMultipleReaders;
    if (m_readers == 0) return Acad::eNotOpenForRead;
    m_readers = 0;
    m_flags |= A::kWriter;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
    if (!m_stub) return Acad::eOk;
    if (!(m_flags & A::kWriter)) return Acad::eNotOpenForWrite;
    m_flags &= static_cast<std::uint16_t>(~A::kWriter);
    m_readers = 1;
    if (m_flags & A::kModified) {
        m_flags &= static_cast<std::uint16_t>(~A::kModified);
        A::notifyModified(this);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeFromNotify(bool& wasWritable) {
    wasWritable = isWriteEnabled();
    if (!wasWritable) m_flags |= A::kWriter;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeToNotify(bool wasWritable) {
    if (!wasWritable) m_flags &= static_cast<std::uint16_t>(~A::kWriter);
    return Acad::eOk;
}

bool AcDbObject::isReadEnabled() const {
    return !m_stub || m_readers > 0 || (m_flags & (A::kWriter | A::kTxnHeld | A::kNotifying | A::kRestoring));
}
bool AcDbObject::isWriteEnabled() const { return !m_stub || (m_flags & (A::kWriter | A::kTxnWrite | A::kRestoring)); }
bool AcDbObject::isNotifyEnabled() const { return isReadEnabled(); }
bool AcDbObject::isNewObject() const { return !m_stub || (m_flags & A::kNew); }
bool AcDbObject::isNotifying() const { return m_flags & A::kNotifying; }
bool AcDbObject::isUndoing() const { return m_flags & A::kRestoring; }
bool AcDbObject::isModified() const { return m_flags & A::kModified; }
bool AcDbObject::isErased() const { return m_flags & A::kErased; }
bool AcDbObject::isTransactionResident() const { return m_flags & A::kTxnHeld; }
bool AcDbObject::isReallyClosing() const { return true; }

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
    if (!m_stub) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (erasing == isErased()) return erasing ? Acad::eWasErased : Acad::eWasNotErased;
    assertWriteEnabled();
    if (Acad::ErrorStatus es = subErase(erasing); es != Acad::eOk) return es;
    if (erasing) m_flags |= A::kErased;
    else m_flags &= static_cast<std::uint16_t>(~A::kErased);
    A::notifyErased(this, erasing);
    return Acad::eOk;
}

void AcDbObject::assertReadEnabled() const {
    if (!isReadEnabled()) vorn::db::protocol_violation(this, Acad::eNotOpenForRead);
}

void AcDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
    if (!m_stub) return;
    if (m_flags & A::kRestoring) return;
    if (!(m_flags & (A::kWriter | A::kTxnWrite))) vorn::db::protocol_violation(this, Acad::eNotOpenForWrite);
    if (autoUndo) {
        auto* impl = vorn::db::impl_of(vorn::db::database_of(m_stub));
        if (impl && impl->journal.active()) impl->journal.recordChange(this);
    }
    if (recordModified) m_flags |= A::kModified;
}

void AcDbObject::assertNotifyEnabled() const { assertReadEnabled(); }

AcDbObjectId AcDbObject::extensionDictionary() const {
    const vorn::db::ObjectExtras* x = A::extrasIfAny(this);
    return x ? x->extDict : AcDbObjectId();
}

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
    if (!m_stub) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!extensionDictionary().isNull() && extensionDictionary().isValid()) return Acad::eAlreadyInDb;
    auto* dict = new AcDbDictionary;
    dict->setTreatElementsAsHard(true);
    AcDbObjectId id;
    Acad::ErrorStatus es = vorn::db::database_of(m_stub)->addAcDbObject(id, dict);
    if (es != Acad::eOk) {
        delete dict;
        return es;
    }
    dict->setOwnerId(objectId());
    dict->addPersistentReactor(objectId());
    dict->close();
    assertWriteEnabled();
    A::extras(this).extDict = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::releaseExtensionDictionary() {
    AcDbObjectId id = extensionDictionary();
    if (id.isNull()) return Acad::eOk;
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, id, AcDb::kForWrite) == Acad::eOk) {
        if (dict->numEntries() > 0) {
            dict->close();
            return Acad::eContainerNotEmpty;
        }
        dict->erase();
        dict->close();
    }
    assertWriteEnabled();
    A::extrasIfAny(this)->extDict.setNull();
    return Acad::eOk;
}

void AcDbObject::addReactor(AcDbObjectReactor* r) const {
    if (!r) return;
    auto& v = A::extras(this).reactors;
    if (std::find(v.begin(), v.end(), r) != v.end()) return;
    v.push_back(r);
    A::watched(r).push_back(this);
}

void AcDbObject::removeReactor(AcDbObjectReactor* r) const {
    vorn::db::ObjectExtras* x = r ? A::extrasIfAny(this) : nullptr;
    if (!x) return;
    auto& v = x->reactors;
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
    auto& w = A::watched(r);
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void AcDbObject::addPersistentReactor(AcDbObjectId objId) {
    if (objId.isNull()) return;
    assertWriteEnabled(true, false);
    auto& v = A::extras(this).persistent;
    if (std::find(v.begin(), v.end(), objId) == v.end()) v.push_back(objId);
}

Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId objId) {
    if (!hasPersistentReactor(objId)) return Acad::eKeyNotFound;
    assertWriteEnabled(true, false);
    auto& v = A::extrasIfAny(this)->persistent;
    v.erase(std::remove(v.begin(), v.end(), objId), v.end());
    return Acad::eOk;
}

bool AcDbObject::hasPersistentReactor(AcDbObjectId objId) const {
    const vorn::db::ObjectExtras* x = A::extrasIfAny(this);
    return x && std::find(x->persistent.begin(), x->persistent.end(), objId) != x->persistent.end();
}

AcDbVoidPtrArray* AcDbObject::reactors() const {
    const vorn::db::ObjectExtras* x = A::extrasIfAny(this);
    if (!x || (x->reactors.empty() && x->persistent.empty())) return nullptr;
    // Kept with the extras so that the pointer stays valid while the object lives.
    static thread_local AcDbVoidPtrArray result;
    result.removeAll();
    for (auto* r : x->reactors) result.append(r);
    for (auto& id : x->persistent) result.append(reinterpret_cast<void*>(id.asOldId()));
    return &result;
}

namespace {

std::wstring app_name(const resbuf* rb) { return rb && rb->resval.rstring ? rb->resval.rstring : L""; }

}  // namespace

resbuf* AcDbObject::xData(const ACHAR* regappName) const {
    assertReadEnabled();
    const vorn::db::ObjectExtras* x = A::extrasIfAny(this);
    if (!x || !x->xdata) return nullptr;
    if (!regappName) return vorn_dup_rb(x->xdata);
    for (resbuf* rb = x->xdata; rb; rb = rb->rbnext) {
        if (rb->restype != 1001 || !vorn::db::same_name(app_name(rb), regappName)) continue;
        // Copy this application's part: up to the next 1001.
        resbuf* end = rb->rbnext;
        while (end && end->restype != 1001) end = end->rbnext;
        resbuf* head = nullptr;
        resbuf** tail = &head;
        for (resbuf* p = rb; p != end; p = p->rbnext) {
            resbuf* saved = p->rbnext;
            p->rbnext = nullptr;
            *tail = vorn_dup_rb(p);
            p->rbnext = saved;
            if (*tail) tail = &(*tail)->rbnext;
        }
        return head;
    }
    return nullptr;
}

Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (xdata && xdata->restype != 1001) return Acad::eBadDxfSequence;
    // Each application must be registered in the database.
    if (AcDbDatabase* db = database()) {
        for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
            if (rb->restype != 1001) continue;
            if (!vorn::db::regapp_exists(db, app_name(rb).c_str())) return Acad::eRegappIdNotFound;
        }
    }
    assertWriteEnabled();
    auto& x = A::extras(this);
    // Keep the applications the new chain does not mention; replace or drop those it does.
    std::vector<std::pair<std::wstring, resbuf*>> parts;
    auto cut = [](resbuf* chain, std::vector<std::pair<std::wstring, resbuf*>>& out) {
        resbuf* rb = chain;
        while (rb) {
            resbuf* start = rb;
            resbuf* last = rb;
            while (last->rbnext && last->rbnext->restype != 1001) last = last->rbnext;
            rb = last->rbnext;
            last->rbnext = nullptr;
            out.emplace_back(app_name(start), start);
        }
    };
    cut(x.xdata, parts);
    x.xdata = nullptr;
    std::vector<std::pair<std::wstring, resbuf*>> incoming;
    resbuf* copy = vorn_dup_rb(xdata);
    cut(copy, incoming);
    for (auto& item : incoming) {
        const std::wstring& name = item.first;
        resbuf* chain = item.second;
        auto it = std::find_if(parts.begin(), parts.end(), [&](auto& p) { return vorn::db::same_name(p.first, name); });
        bool empty = chain->rbnext == nullptr;
        if (it != parts.end()) {
            acutRelRb(it->second);
            if (empty) {
                parts.erase(it);
                acutRelRb(chain);
            } else {
                it->second = chain;
            }
        } else if (!empty) {
            parts.emplace_back(name, chain);
        } else {
            acutRelRb(chain);
        }
    }
    resbuf** tail = &x.xdata;
    for (auto& p : parts) {
        *tail = p.second;
        while (*tail) tail = &(*tail)->rbnext;
    }
    if (x.reactors.size())
        for (auto* r : std::vector<AcDbObjectReactor*>(x.reactors)) r->modifiedXData(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::handOverTo(AcDbObject* newObject, bool keepXData, bool keepExtDict) {
    if (!newObject) return Acad::eNullObjectPointer;
    if (!m_stub) return Acad::eNotInDatabase;
    if (newObject->m_stub) return Acad::eAlreadyInDb;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    assertWriteEnabled();
    vorn::db::IdStub* stub = m_stub;
    newObject->m_stub = stub;
    newObject->m_owner = m_owner;
    A::setStateFlags(newObject, static_cast<std::uint16_t>((m_flags & (A::kWriter | A::kTxnHeld | A::kTxnWrite | A::kErased)) | A::kModified));
    newObject->m_readers = m_readers;
    stub->object = newObject;
    vorn::db::references_moved(database());
    auto& mine = A::extras(this);
    auto& theirs = A::extras(newObject);
    // Persistent reactors and transient ones stay with the id.
    theirs.persistent = mine.persistent;
    for (AcDbObjectReactor* r : mine.reactors) {
        theirs.reactors.push_back(r);
        auto& w = A::watched(r);
        std::replace(w.begin(), w.end(), static_cast<const AcDbObject*>(this), static_cast<const AcDbObject*>(newObject));
    }
    mine.reactors.clear();
    if (keepXData) {
        acutRelRb(theirs.xdata);
        theirs.xdata = mine.xdata;
        mine.xdata = nullptr;
    }
    if (keepExtDict) {
        theirs.extDict = mine.extDict;
        mine.extDict.setNull();
    }
    // The old object leaves the database: the caller deletes it.
    m_stub = nullptr;
    m_readers = 0;
    A::setStateFlags(this, 0);
    // A new entity comes in as an append brings it: its symbol ids in this database, and the owned
    // sub-entities (a reference's attributes) that waited for a database go in with it.
    if (auto* entity = AcDbEntity::cast(newObject)) {
        if (AcDbDatabase* db = newObject->database()) {
            vorn::db::RestoreGuard g(entity);
            vorn::db::adopt_entity_ids(entity, db);
        }
        vorn::db::place_pending(entity);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::swapIdWith(AcDbObjectId otherId, bool swapXdata, bool swapExtDict) {
    return Acad::eNotImplementedYet;
}

// The common fields travel only through memory filers: a file carries them in the record's common part.
Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* f) const {
    assertReadEnabled();
    if (f->filerType() == AcDb::kUndoFiler) {
        f->writeSoftPointerId(m_owner);
        f->writeHardOwnershipId(extensionDictionary());
        const vorn::db::ObjectExtras* x = A::extrasIfAny(this);
        auto pers = x ? x->persistent : std::vector<AcDbObjectId>{};
        f->writeInt32(static_cast<Adesk::Int32>(pers.size()));
        for (auto& id : pers) f->writeSoftPointerId(id);
    }
    if (f->filerType() == AcDb::kUndoFiler || f->filerType() == AcDb::kCopyFiler) {
        // Extended data as one binary-free list: count, then code and value by kind.
        std::vector<const resbuf*> items;
        const vorn::db::ObjectExtras* x = A::extrasIfAny(this);
        for (const resbuf* rb = x ? x->xdata : nullptr; rb; rb = rb->rbnext) items.push_back(rb);
        f->writeInt32(static_cast<Adesk::Int32>(items.size()));
        for (const resbuf* rb : items) vorn::db::write_resbuf(f, *rb);
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* f) {
    assertWriteEnabled();
    if (f->filerType() == AcDb::kUndoFiler) {
        f->readSoftPointerId(&m_owner);
        AcDbObjectId ext;
        f->readHardOwnershipId(&ext);
        Adesk::Int32 n = 0;
        f->readInt32(&n);
        std::vector<AcDbObjectId> pers;
        for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
            AcDbObjectId id;
            f->readSoftPointerId(&id);
            pers.push_back(id);
        }
        if (!ext.isNull() || !pers.empty() || A::extrasIfAny(this)) {
            auto& x = A::extras(this);
            x.extDict = ext;
            x.persistent = std::move(pers);
        }
    }
    if (f->filerType() == AcDb::kUndoFiler || f->filerType() == AcDb::kCopyFiler) {
        Adesk::Int32 n = 0;
        f->readInt32(&n);
        resbuf* head = nullptr;
        resbuf** tail = &head;
        for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
            *tail = vorn::db::read_resbuf(f);
            if (*tail) tail = &(*tail)->rbnext;
        }
        const vorn::db::ObjectExtras* had = A::extrasIfAny(this);
        if (head || (had && had->xdata)) {
            auto& x = A::extras(this);
            acutRelRb(x.xdata);
            x.xdata = head;
        }
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* f) const {
    assertReadEnabled();
    return f->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* f) {
    assertWriteEnabled();
    return f->filerStatus();
}

AcRxObject* AcDbObject::clone() const {
    AcRxClass* cls = isA();
    AcRxObject* made = cls ? cls->create() : nullptr;
    auto* copy = AcDbObject::cast(made);
    if (!copy) {
        delete made;
        return nullptr;
    }
    vorn::db::ReadGuard guard(this);
    vorn::db::MemoryFiler filer(AcDb::kCopyFiler, database());
    if (dwgOutFields(&filer) != Acad::eOk) {
        delete copy;
        return nullptr;
    }
    filer.rewind();
    if (copy->dwgInFields(&filer) != Acad::eOk) {
        delete copy;
        return nullptr;
    }
    vorn::db::copy_kept_data(this, copy);
    if (const vorn::db::ObjectExtras* x = A::extrasIfAny(this))
        for (auto* r : std::vector<AcDbObjectReactor*>(x->reactors)) r->copied(this, copy);
    return copy;
}

Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* src) {
    const AcDbObject* other = AcDbObject::cast(src);
    if (!other) return Acad::eIllegalReplacement;
    if (other->isA() != isA()) return Acad::eNotThatKindOfClass;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    vorn::db::ReadGuard guard(other);
    vorn::db::MemoryFiler filer(AcDb::kCopyFiler, database());
    Acad::ErrorStatus es = other->dwgOutFields(&filer);
    if (es != Acad::eOk) return es;
    filer.rewind();
    return dwgInFields(&filer);
}

AcDbIdMapping::AcDbIdMapping() : m_index(new std::unordered_map<AcDbObjectId, std::size_t>) {}
AcDbIdMapping::~AcDbIdMapping() { delete m_index; }

Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair) {
    auto it = m_index->find(pair.key());
    if (it != m_index->end()) {
        m_pairs[it->second] = pair;
        return Acad::eOk;
    }
    (*m_index)[pair.key()] = m_pairs.size();
    m_pairs.push_back(pair);
    return Acad::eOk;
}

bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
    auto it = m_index->find(pair.key());
    if (it == m_index->end()) return false;
    pair = m_pairs[it->second];
    return true;
}

bool AcDbIdMapping::change(const AcDbIdPair& pair) {
    auto it = m_index->find(pair.key());
    if (it == m_index->end()) return false;
    m_pairs[it->second] = pair;
    return true;
}

bool AcDbIdMapping::del(const AcDbObjectId& key) {
    auto it = m_index->find(key);
    if (it == m_index->end()) return false;
    std::size_t i = it->second;
    m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(i));
    m_index->clear();
    for (std::size_t k = 0; k < m_pairs.size(); ++k) (*m_index)[m_pairs[k].key()] = k;
    return true;
}
