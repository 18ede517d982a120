// What the database's parts share inside the library: id stubs, the database's state, object
// extras, the undo journal and privileged access to objects.
#pragma once

#include <arx/db/database.h>
#include <arx/db/entity.h>

#include "object_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AcDbTransactionManager;
class AcDbCurve;
class AcDbText;
class AcDbBlockTableRecord;
class AcDbKeptEntity;
class AcDbSymbolTable;
class AcDbSymbolTableRecord;
class AcDbBlockReference;
namespace vorn::ge {
class PlanarCurve;
}

namespace vorn::db {

// An object's stub: what its ids point at. Its database is its chunk's (see StubStore), so that the
// stubs of a fill's hundreds of thousands of objects are 24 bytes each.
struct IdStub {
    std::uint64_t handle = 0;
    AcDbObject* object = nullptr;
    // What the last writing of a file found out about the object (see the DXF writer), so that a
    // write needs no map over all objects.
    std::uint32_t writeMark = 0;
    // The stub's place in the database's stubs (the order of creation), so that the journal can
    // keep objects created one after another as one range.
    std::uint32_t seq = 0;
    static constexpr std::uint32_t kNoSeq = 0xFFFFFFFFu;
};

// One DXF group as read or to be written. Its code and the flag that tells its value's kind lie in
// its first 16 bytes, on one cache line: the walk after a read over the thousands of groups kept with
// a drawing's objects reads only those, which lay on two lines while the flag came last.
struct Tag {
    int code = 0;
    int dims = 0;  // points: 2 or 3 coordinates in d
    int line = 0;  // the line of the group code in the file (0: not from a file)
    bool isId = false;  // i holds an id's stub (groups that never left memory)
    double d[3] = {0, 0, 0};
    std::int64_t i = 0;
    std::wstring s;
    bool isString() const;
    double x() const { return d[0]; }
    AcGePoint3d point() const { return {d[0], d[1], d[2]}; }
    AcGeVector3d vector() const { return {d[0], d[1], d[2]}; }
    static Tag str(int code, std::wstring v) { Tag t; t.code = code; t.s = std::move(v); return t; }
};

// Groups kept from a file that the object's class does not model, per subclass segment. A drawing
// from another program keeps some with thousands of its objects (block records, attributes): the
// segments' names and their lists come from the objects' pool, as the objects do.
struct KeptSegment {
    using Name = std::basic_string<wchar_t, std::char_traits<wchar_t>, PoolAllocator<wchar_t>>;
    Name name;  // the subclass marker ("" before the first marker), or "101:<name>"
    std::vector<Tag> tags;
};
using KeptSegments = std::vector<KeptSegment, PoolAllocator<KeptSegment>>;

struct ObjectExtras {
    std::vector<AcDbObjectReactor*> reactors;
    std::vector<AcDbObjectId> persistent;
    AcDbObjectId extDict;
    resbuf* xdata = nullptr;
    KeptSegments kept;                   // unknown groups within modelled segments
    std::vector<KeptSegment> trailing;   // whole segments nobody claimed, written after the class's own
    ~ObjectExtras();
    bool empty() const { return reactors.empty() && persistent.empty() && extDict.isNull() && !xdata && kept.empty() && trailing.empty(); }
};

// What a proxy or kept record holds: its DXF name, its class entry and every group after the
// object's common part.
struct KeptRecord {
    std::wstring dxfName;
    std::wstring className;
    std::wstring appName;
    int proxyFlags = 0;
    bool isEntity = false;
    std::vector<Tag> tags;
};

// True when the groups after the first subclass marker of a kept record, up to the next marker,
// hold one of this code.
bool first_own_groups_use(const std::vector<Tag>& tags, int code);

// Writes, in an entity's common part, the codes of that part which the entity's kept record uses in
// its own groups and the entity itself left out, each with the entity's own value.
void write_common_codes_used_by(const AcDbEntity* e, const KeptRecord& rec, AcDbDxfFiler* f);

class MemoryFiler;
class DxfWarnings;
struct ReadNames;

// A changed object's state before the change, or objects created: `count` stubs made one after
// another from `stub` on (a fill creates hundreds of thousands, which are one entry).
struct JournalEntry {
    IdStub* stub = nullptr;
    bool created = false;
    bool erased = false;
    std::uint32_t count = 1;
    AcRxClass* cls = nullptr;
    std::shared_ptr<MemoryFiler> state;
};

// The undo journal: a stack of levels (transactions and undo groups), each a start in the entries.
class Journal {
public:
    // Stubs [first, end) of the stubs' order.
    struct Range {
        std::uint32_t first = 0, end = 0;
    };
    struct Level {
        std::size_t start = 0;
        // The objects whose state is kept, and created ones out of the stubs' order.
        std::unordered_set<IdStub*> recorded;
        // The objects created, ascending: what needs no state kept when it changes.
        std::vector<Range> created;
        bool group = false;
        bool createdHere(const IdStub* stub) const;
        void addCreated(std::uint32_t seq);
    };
    bool active() const { return !m_levels.empty() && !m_suspended; }
    void push(bool group);
    // Keeps the entries of the top level in the level below (or in a finished group).
    void commit();
    // Restores everything the top level recorded and drops it.
    void rollback();
    void recordChange(AcDbObject* obj);
    void recordCreate(AcDbObject* obj);
    int depth() const { return static_cast<int>(m_levels.size()); }
    bool topIsGroup() const { return !m_levels.empty() && m_levels.back().group; }
    std::vector<std::vector<JournalEntry>> groups;
    int groupLimit = 100;
    bool m_suspended = false;
    static void apply(std::vector<JournalEntry>& entries, std::size_t from);

private:
    std::vector<JournalEntry> m_entries;
    std::vector<Level> m_levels;
};

struct HeaderVars {
    AcDbObjectId clayer, celtype, textstyle;
    AcCmColor cecolor;
    double celtscale = 1.0;
    Adesk::Int16 celweight = AcDb::kLnWtByLayer;
    double textsize = 2.5;
    bool tilemode = true;
    Adesk::Int16 lunits = 2, luprec = 4;
    AcGePoint3d insbase, extmin{1e20, 1e20, 1e20}, extmax{-1e20, -1e20, -1e20};
    AcGePoint3d ucsorg;
    AcGeVector3d ucsxdir = AcGeVector3d::kXAxis, ucsydir = AcGeVector3d::kYAxis;
    // The drawing's units: a new drawing is drawn in millimetres (INSUNITS 4) and metric (MEASUREMENT
    // 1); a drawing read from a file has what the file says, -1 where it says nothing (not written).
    Adesk::Int16 insunits = 4, measurement = 1;
    // Header variables of a file that are not modelled, written back as read.
    std::vector<std::pair<std::wstring, std::vector<Tag>>> kept;
};

// A class entry of the CLASSES section that a proxy still needs.
struct ClassEntry {
    std::wstring dxfName, className, appName;
    int proxyFlags = 0;
    bool wasProxy = false;
    bool isEntity = false;
};

// A database's stubs in the order of creation, in large chunks that never move (ids point at them):
// a drawing of a million objects makes a few hundred chunks, not a node per sixteen stubs. A chunk
// is aligned to its size and begins with its database, which every stub in it finds from its own
// address. The first chunk is one block of its own, so that a small drawing touches little; the
// chunks after it are cut from blocks of the size of a huge page, which the system is asked to back
// with one, so that a large drawing's stubs take a few page faults instead of one per 4 KiB.
class StubStore {
public:
    static constexpr std::size_t kChunkBytes = std::size_t(1) << 17;
    static constexpr std::size_t kSlabBytes = std::size_t(2) << 20;
    struct ChunkHead {
        AcDbDatabase* db;
    };
    // The head takes the room of the chunk's first stub.
    static constexpr std::size_t kChunk = kChunkBytes / sizeof(IdStub) - 1;

    explicit StubStore(AcDbDatabase* db) : m_db(db) {}
    ~StubStore();
    StubStore(const StubStore&) = delete;
    StubStore& operator=(const StubStore&) = delete;

    IdStub& push_back(const IdStub& stub) {
        if (m_usedInLast == kChunk) {
            addChunk();
            m_usedInLast = 0;
        }
        // Each place is made as it is taken: a chunk's pages are touched only as far as it is used.
        IdStub* at = new (&m_chunks.back()[m_usedInLast]) IdStub(stub);
        ++m_usedInLast;
        ++m_size;
        return *at;
    }
    IdStub& operator[](std::size_t i) { return m_chunks[i / kChunk][i % kChunk]; }
    const IdStub& operator[](std::size_t i) const { return m_chunks[i / kChunk][i % kChunk]; }
    std::size_t size() const { return m_size; }
    // The database of the stub, or null once the database is going.
    static AcDbDatabase* databaseOf(const IdStub* stub) {
        auto at = reinterpret_cast<std::uintptr_t>(stub) & ~(kChunkBytes - 1);
        return reinterpret_cast<const ChunkHead*>(at)->db;
    }
    // Every stub's database becomes null: the objects are gone.
    void detach();

    // Walks the stubs chunk by chunk: a walk of every stub (the passes after a read, a save, a
    // teardown) divides no place by the chunk's length.
    template <class Store, class Stub>
    class Iterator {
    public:
        Iterator(Store* store, std::size_t i) : m_store(store), m_i(i), m_chunk(i / kChunk), m_at(i % kChunk) {}
        Stub& operator*() const { return m_store->m_chunks[m_chunk][m_at]; }
        Stub* operator->() const { return &m_store->m_chunks[m_chunk][m_at]; }
        Iterator& operator++() {
            ++m_i;
            if (++m_at == kChunk) {
                m_at = 0;
                ++m_chunk;
            }
            return *this;
        }
        bool operator==(const Iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const Iterator& o) const { return m_i != o.m_i; }

    private:
        Store* m_store;
        std::size_t m_i;
        std::size_t m_chunk, m_at;  // m_i's chunk and place in it
    };
    using iterator = Iterator<StubStore, IdStub>;
    using const_iterator = Iterator<const StubStore, const IdStub>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    void addChunk();
    // Memory for one more chunk: the first block, or the next part of the newest slab.
    void* chunkMemory();
    AcDbDatabase* m_db;
    std::vector<IdStub*> m_chunks;  // the first stub of each chunk (after its head)
    std::vector<void*> m_blocks;    // what was asked of the system: the first chunk, then the slabs
    char* m_slabNext = nullptr;     // the slab's part not yet given to a chunk
    char* m_slabEnd = nullptr;
    std::size_t m_size = 0;
    std::size_t m_usedInLast = kChunk;  // the places taken in the newest chunk (none yet: a full one)
};

inline AcDbDatabase* database_of(const IdStub* stub) { return stub ? StubStore::databaseOf(stub) : nullptr; }

class DatabaseImpl {
public:
    explicit DatabaseImpl(AcDbDatabase* db);
    ~DatabaseImpl();
    IdStub* newStub(std::uint64_t handle);
    // Inline: the reader asks for a stub by handle several times for every record.
    IdStub* stubFor(std::uint64_t handle, bool create) {
        if (handle == 0) return nullptr;
        if (IdStub* s = m_byHandle.find(handle)) return s;
        return create ? newStub(handle) : nullptr;
    }
    std::uint64_t nextHandle() { return m_seed++; }
    void noteHandle(std::uint64_t h) {
        if (h >= m_seed) m_seed = h + 1;
    }
    std::uint64_t seed() const { return m_seed; }
    // Puts the object under a new (or given) handle; it is open for write afterwards.
    Acad::ErrorStatus add(AcDbObject* obj, std::uint64_t handle = 0, bool openForWrite = true);
    // The same under a stub of this database found by its handle (null: a new handle), so that a caller
    // who has looked the handle up already does not look it up again.
    Acad::ErrorStatus addUnder(AcDbObject* obj, IdStub* stub, bool openForWrite);
    // Every stub, in the order of creation.
    StubStore& stubs() { return m_stubs; }
    // Objects made while a file is read get handles above any the file may use; finish gives them
    // the next free ones.
    void finishProvisional();
    Adesk::Int32 liveObjects() const;

    AcDbDatabase* db;
    AcDbObjectId blockTable, layerTable, styleTable, linetypeTable, viewTable, ucsTable, vportTable, appidTable,
        dimstyleTable, nod, layoutDict, groupDict;
    HeaderVars header;
    Journal journal;
    AcDbTransactionManager* tm = nullptr;
    std::wstring fileName;
    std::vector<ClassEntry> classes;  // entries of proxies read from a file
    // References read before their block: resolved (or refused) when the file is complete.
    struct BlockFixup {
        AcDbObjectId ref;
        std::wstring name;
    };
    std::vector<BlockFixup> blockFixups;
    // Handles a record named before the record of that handle was read (the reader's check).
    struct ForwardRef {
        IdStub* stub;
        int line, code;
    };
    std::vector<ForwardRef> forwardRefs;
    bool reading = false;
    DxfWarnings* readWarnings = nullptr;  // while a file is read: its warnings
    ReadNames* readNames = nullptr;       // while a file is read: the last records it found by name
    // What a module's class was, for the proxies of its objects after the module has gone.
    std::unordered_map<AcRxClass*, ClassEntry> classCache;
    // The classes noted last: objects come in runs of a few types in turn (a reference, its
    // attributes, its end), so a few are kept to spare the look-ups for each object made.
    std::array<AcRxClass*, 4> lastClasses{};
    std::size_t nextLastClass = 0;
    // What the class of each object was, and what it drew, when its class was deleted (a module
    // removes its classes before the objects of its code become proxies, and then cannot draw).
    struct Departed {
        ClassEntry entry;
        std::vector<Tag> graphics;
    };
    std::unordered_map<const IdStub*, Departed> departed;
    // Moves whenever a record is added to a table, renamed or a table's records are replaced: the
    // reader's memory of the last record found in each table is kept while it stays.
    std::uint64_t nameGeneration = 1;
    // The block references of each block (by the block's stub, in stub order, erased ones and loose
    // ones too), for getBlockReferenceIds: made by one walk of the stubs while `referenceGeneration`
    // and the number of stubs stay as they were. The generation moves when a stub takes an object or
    // a reference takes another block.
    struct ReferencesByBlock {
        std::uint64_t generation = 0;
        std::size_t stubs = 0;
        std::unordered_map<const IdStub*, std::vector<IdStub*>> of;
    };
    ReferencesByBlock referencesByBlock;
    std::uint64_t referenceGeneration = 1;

private:
    StubStore m_stubs{db};
    // Stubs by handle: handles are mostly handed out in sequence, so most are found in pages indexed
    // by handle, which hold the stub's place in the stubs (4 bytes, not a pointer's 8, and no copy of
    // the whole index as it grows); the few far beyond the objects' count (from files) go in a map.
    class HandleIndex {
    public:
        explicit HandleIndex(StubStore& stubs) : m_stubs(stubs) {}
        // The common cases inline (a handle in a page already made, none in the map); the rest apart.
        void set(std::uint64_t handle, IdStub* stub) {
            ++m_count;
            const std::uint64_t page = handle >> kPageBits;
            if (handle < bound() && stub->seq != IdStub::kNoSeq && page < m_pages.size() && m_pages[page] &&
                m_sparse.empty()) {
                m_pages[page][handle & (kPageSize - 1)] = stub->seq + 1;
                return;
            }
            setApart(handle, stub);
        }
        void erase(std::uint64_t handle);
        IdStub* find(std::uint64_t handle) const {
            const std::uint64_t page = handle >> kPageBits;
            if (page < m_pages.size())
                if (const std::uint32_t* places = m_pages[page].get())
                    if (std::uint32_t place = places[handle & (kPageSize - 1)]) return &m_stubs[place - 1];
            return m_sparse.empty() ? nullptr : findApart(handle);
        }

    private:
        // Handles up to this go in the pages; the few beyond (from files) in the map.
        std::uint64_t bound() const { return std::max<std::uint64_t>(1u << 16, 4 * static_cast<std::uint64_t>(m_count)); }
        void setApart(std::uint64_t handle, IdStub* stub);
        IdStub* findApart(std::uint64_t handle) const;
        static constexpr unsigned kPageBits = 14;
        static constexpr std::uint64_t kPageSize = std::uint64_t(1) << kPageBits;
        StubStore& m_stubs;
        // Per handle, its stub's place plus one (0: none).
        std::vector<std::unique_ptr<std::uint32_t[]>> m_pages;
        std::unordered_map<std::uint64_t, IdStub*> m_sparse;
        std::size_t m_count = 0;
    };
    HandleIndex m_byHandle{m_stubs};
    std::uint64_t m_seed = 1;
    static constexpr std::uint64_t kProvisionalBase = std::uint64_t(1) << 62;
    std::uint64_t m_provisionalSeed = kProvisionalBase;
    std::vector<IdStub*> m_provisional;
};

inline DatabaseImpl* impl_of(const AcDbDatabase* db) { return db ? db->impl() : nullptr; }
// A stub took an object, or a reference another block: the references by block are found again.
inline void references_moved(const AcDbDatabase* db) {
    if (DatabaseImpl* impl = impl_of(db)) ++impl->referenceGeneration;
}

// Privileged access to objects for the database's own machinery.
template <class T>
class OneOrMore;
struct ReferenceRarelySet;

class ObjectAccess {
public:
    enum Flag : std::uint16_t {
        kWriter = 1,
        kModified = 2,
        kErased = 4,
        kNotifying = 8,
        kTxnHeld = 16,
        kTxnWrite = 32,
        kRestoring = 64,
        kNew = 128,
        kFromFile = 256,
        kHasExtras = 512,
    };
    static IdStub* stub(const AcDbObject* o) { return o->m_stub; }
    static void setStub(AcDbObject* o, IdStub* s) { o->m_stub = s; }
    static std::uint16_t& flags(AcDbObject* o) { return o->m_flags; }
    static std::uint16_t flags(const AcDbObject* o) { return o->m_flags; }
    static std::uint16_t& readers(AcDbObject* o) { return o->m_readers; }
    static AcDbObjectId& owner(AcDbObject* o) { return o->m_owner; }
    // The table of extras holds some for the object. Only the table sets or clears it; every other
    // write of the flags as a whole goes through setStateFlags, which keeps it.
    static bool hasExtras(const AcDbObject* o) { return (o->m_flags & kHasExtras) != 0; }
    static void setHasExtras(const AcDbObject* o, bool has) {
        auto& f = const_cast<AcDbObject*>(o)->m_flags;
        f = static_cast<std::uint16_t>(has ? (f | kHasExtras) : (f & ~kHasExtras));
    }
    static void setStateFlags(AcDbObject* o, std::uint16_t f) {
        o->m_flags = static_cast<std::uint16_t>((o->m_flags & kHasExtras) | (f & ~kHasExtras));
    }
    static ObjectExtras& extras(const AcDbObject* o);
    // Inline: every walk over a drawing's objects asks, and nearly every object has none.
    static ObjectExtras* extrasIfAny(const AcDbObject* o) { return hasExtras(o) ? extrasInTable(o) : nullptr; }
    // The table's look-up behind it, for an object marked as having extras.
    static ObjectExtras* extrasInTable(const AcDbObject* o);
    static void ownedIds(const AcDbObject* o, AcDbObjectIdArray& ids) { o->ownedIds(ids); }
    // A reference's attributes in the order it draws them (those in the database).
    static const OneOrMore<AcDbObjectId>& attributes(const AcDbBlockReference* r);
    // A reference's position and turn, and the scale and normal it rarely sets, as its transform
    // takes them (the reference readable).
    static const ReferenceRarelySet& placement(const AcDbBlockReference* r, AcGePoint3d& position, double& rotation);
    static void translateIds(AcDbObject* o, AcDbIdMapping& m) { o->translateIds(m); }
    static bool setCurve(AcDbCurve* c, const vorn::ge::PlanarCurve& g);
    static void placePending(AcDbEntity* e) { e->placePending(); }
    static const AcDbObjectIdArray& tableRecords(const AcDbSymbolTable* t);
    // The record getAt finds for the name (not an erased one), asked without opening the table.
    static AcDbObjectId recordNamed(const AcDbSymbolTable* t, const ACHAR* name);
    // The reader's way into a table: the record goes last, as add would put it.
    static void appendTableRecord(AcDbSymbolTable* t, AcDbObjectId id);
    // The same for a record just read, unless a record of the table that is not erased has its name
    // (that one's id, and nothing changes); its owner becomes the table.
    static AcDbObjectId appendUnlessNamed(AcDbSymbolTable* t, AcDbSymbolTableRecord* rec);
    // While a file is read: an attribute or vertex of the sequence owner, and its end.
    static void appendOwned(AcDbEntity* owner, AcDbObjectId id);
    static void setSeqend(AcDbEntity* owner, AcDbObjectId id);
    // The handle of a reference's SEQEND that has no object (0 when it has one, or none).
    static std::uint64_t reservedSeqendHandle(const AcDbEntity* owner);
    static bool readTextTag(AcDbText* x, const Tag& t, AcDbDxfFiler* f, AcGePoint3d& pos, AcGePoint3d& align,
                            bool& haveAlign);
    // Widens min and max by the box a recorder gives the text drawn through no transform, without
    // drawing it (the text must be readable and draw as AcDbText itself does).
    static void addDrawnTextExtents(const AcDbText* t, AcGePoint3d& min, AcGePoint3d& max);
    static std::vector<const AcDbObject*>& watched(AcDbObjectReactor* r) { return r->m_watched; }
    static AcDbObjectId& entityLayer(AcDbEntity* e) { return e->m_layer; }
    static AcDbObjectId& entityLinetype(AcDbEntity* e) { return e->m_linetype; }
    // Ends every open and hold without notifications (a rollback's deleted object).
    static void forceClosed(AcDbObject* o) {
        o->m_readers = 0;
        o->m_flags &= static_cast<std::uint16_t>(~(kWriter | kTxnHeld | kTxnWrite | kNotifying | kModified));
    }
    static void notifyModified(AcDbObject* o);
    static void notifyErased(AcDbObject* o, bool erasing);
    static bool isOpen(const AcDbObject* o) { return o->m_readers > 0 || (o->m_flags & (kWriter | kTxnHeld)); }
};

// Reads an object whatever its open state (the writer, extents and draws of nested entities).
class ReadGuard {
public:
    explicit ReadGuard(const AcDbObject* o) : m_o(const_cast<AcDbObject*>(o)) {
        if (m_o) ++ObjectAccess::readers(m_o);
    }
    ~ReadGuard() {
        if (m_o) --ObjectAccess::readers(m_o);
    }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

private:
    AcDbObject* m_o;
};

// On a thread working beside others: opens the object for read only when nobody has it open, and it is
// then this thread's alone until the guard goes (no other thread can take it meanwhile).
class SoleReadGuard {
public:
    explicit SoleReadGuard(const AcDbObject* o) : m_o(const_cast<AcDbObject*>(o)) {
        std::uint16_t none = 0;
        m_held = m_o && !(ObjectAccess::flags(m_o) & (ObjectAccess::kWriter | ObjectAccess::kTxnHeld)) &&
                 std::atomic_ref<std::uint16_t>(ObjectAccess::readers(m_o)).compare_exchange_strong(none, 1);
    }
    ~SoleReadGuard() {
        if (m_held) std::atomic_ref<std::uint16_t>(ObjectAccess::readers(m_o)).store(0);
    }
    SoleReadGuard(const SoleReadGuard&) = delete;
    SoleReadGuard& operator=(const SoleReadGuard&) = delete;
    bool held() const { return m_held; }

private:
    AcDbObject* m_o;
    bool m_held = false;
};

// Makes a database-resident object writable for its owner's change (its attributes, its vertices);
// the change is journalled and notified as if the object had been opened for write.
class WriteGuard {
public:
    explicit WriteGuard(AcDbObject* o) : m_o(o) {
        if (!o->isWriteEnabled()) {
            ObjectAccess::flags(o) |= ObjectAccess::kWriter;
            m_set = true;
        }
    }
    ~WriteGuard() {
        if (m_set) m_o->close();
    }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

private:
    AcDbObject* m_o;
    bool m_set = false;
};

// Changes an object as the database's own machinery (undo, reading), bypassing open checks and the journal.
class RestoreGuard {
public:
    explicit RestoreGuard(AcDbObject* o) : m_o(o) { ObjectAccess::flags(m_o) |= ObjectAccess::kRestoring; }
    ~RestoreGuard() { ObjectAccess::flags(m_o) &= static_cast<std::uint16_t>(~ObjectAccess::kRestoring); }
    RestoreGuard(const RestoreGuard&) = delete;
    RestoreGuard& operator=(const RestoreGuard&) = delete;

private:
    AcDbObject* m_o;
};

// The object of an id without opening it (null when there is none).
inline AcDbObject* object_of(const AcDbObjectId& id) { return id.stub() ? id.stub()->object : nullptr; }

// An entity whose layer is locked: the opens for write refuse it (eOnLockedLayer), as the host does.
bool is_on_locked_layer(const AcDbObject* obj);

// Case-insensitive comparison of names (Latin letters with diacritics included).
std::wstring fold(std::wstring_view s);
// The same into a string the caller keeps (and so without a new allocation each time).
void fold_into(std::wstring_view s, std::wstring& out);
bool same_name(std::wstring_view a, std::wstring_view b);
// A hash of the folded name: names that are the same name have the same hash.
std::uint64_t folded_hash(std::wstring_view s);

void set_last_error(std::wstring text);
void build_default_drawing(AcDbDatabase* db);
// Keeps the class entry of a module's class for the day the module goes (module_release.cpp), for a
// class not among the last few noted.
void note_new_class(DatabaseImpl* impl, AcRxClass* c, const AcDbObject* o);
// Notes the class of an object the database takes: a drawing's open takes thousands of objects of a
// few classes by turns, which the check of the last few answers where it is made.
inline void note_class(DatabaseImpl* impl, const AcDbObject* o) {
    AcRxClass* c = o->isA();
    for (AcRxClass* last : impl->lastClasses)
        if (c == last) return;
    note_new_class(impl, c, o);
}
// Classes of this library file their DXF; a module's classes file their DWG stream into the DXF.
bool is_builtin_class(const AcRxClass* c);
// True for an entity of the paper-space block (DXF group 67).
bool paper_space_flag(const AcDbEntity* e);
// The record of that name while a file is read, made when the file uses one it does not define.
// A name no record can take gives the default record (layer "0", style "Standard"), with a warning
// at the line given (the group's line in the file; 0: no warning).
AcDbObjectId layer_for_read(AcDbDatabase* db, const std::wstring& name, int line = 0);
AcDbObjectId linetype_for_read(AcDbDatabase* db, const std::wstring& name);
AcDbObjectId style_for_read(AcDbDatabase* db, const std::wstring& name, int line = 0);
std::wstring record_name_of(const AcDbObjectId& id, const ACHAR* fallback);
// The same without a copy: valid while the record keeps its name (for writing it out at once).
const ACHAR* record_name_ptr(const AcDbObjectId& id, const ACHAR* fallback);
// The lines multi-line text contents show, without their format codes (mtext.cpp).
std::vector<std::wstring> mtext_lines(const std::wstring& contents);
// Gives each dimension read without its block (some writers make none) a block drawn from its
// definition points, as a CAD host's recover does, so that no saved dimension names a missing block
// (kept_draw.cpp). `kept` holds every entity of the drawing kept as read, in the order of their stubs.
void make_missing_dimension_blocks(AcDbDatabase* db, const std::vector<AcDbKeptEntity*>& kept,
                                   const std::function<void(int line, const std::wstring& what)>& warn);
// What the reader of a file knows of the entities it read, by their stubs' places (IdStub::seq), so that
// the passes after the file need not look at them: one in no list of those passes (a plain entity of
// a built-in kind), one that is no block reference; and of the blocks it filled, one given an entity
// that may be a block reference (the reader is the only one to put entities in blocks before the
// passes).
enum ReadMark : unsigned char { kReadPlain = 1, kReadNoReference = 2, kReadHoldsReference = 4 };
// Leaves out each block reference that closes a cycle of blocks holding each other, with a warning at
// its line (read_cycles.cpp). `blocks` holds every block record of the drawing that the marks do not
// tell holds no reference (those close no cycle), in the order of their stubs; `marks` what the reader
// knows of the entities and the blocks.
void break_reference_cycles(AcDbDatabase* db, const std::vector<AcDbBlockTableRecord*>& blocks,
                            const std::vector<unsigned char>& marks, const std::function<int(IdStub*)>& lineOf,
                            const std::function<void(int line, const std::wstring& what)>& warn);
bool read_text_tag(AcDbText* text, const Tag& t, AcDbDxfFiler* f, AcGePoint3d& pos, AcGePoint3d& align,
                   bool& haveAlign);
// The layer and linetype ids of an entity coming into db, by name when they belong elsewhere.
void adopt_entity_ids(AcDbEntity* e, AcDbDatabase* db);
// An entity that just went into a database adds the sub-entities it held (attributes, vertices).
void place_pending(AcDbEntity* e);
// The block of that name while a file is read; a name not defined yet is resolved at the end.
AcDbObjectId block_for_read(AcDbDatabase* db, const std::wstring& name, AcDbObjectId ref);
std::uint64_t& block_begin_handle(AcDbBlockTableRecord* b);
std::uint64_t& block_end_handle(AcDbBlockTableRecord* b);
AcDbObjectIdArray& block_entities(AcDbBlockTableRecord* b);
bool regapp_exists(AcDbDatabase* db, const ACHAR* name);
// One result buffer through a DWG filer (code, then the value by the code's kind).
void write_resbuf(AcDbDwgFiler* f, const resbuf& rb);
resbuf* read_resbuf(AcDbDwgFiler* f);
resbuf* tag_to_resbuf(const Tag& t);
// Groups kept from a file travel with copies.
void copy_kept_data(const AcDbObject* from, AcDbObject* to);
// Proxy graphics: what a custom entity drew, filed with it (160 byte count, 310 chunks, in the
// entity's common groups) so that a host without its class still shows it.
std::vector<Tag> proxy_graphics_of(const AcDbEntity* e);
// Draws the proxy graphics found among the groups (nothing when there are none or they are damaged).
void draw_proxy_graphics(const std::vector<Tag>& tags, AcGiWorldDraw* wd);
// Puts the groups among the entity's kept common groups, replacing any proxy graphics there.
void set_kept_proxy_graphics(AcDbObject* o, std::vector<Tag> graphics);
// Ends the running command: a caller broke the open protocol.
[[noreturn]] void protocol_violation(const AcDbObject* o, Acad::ErrorStatus es);

}  // namespace vorn::db
