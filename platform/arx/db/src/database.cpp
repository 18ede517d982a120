// AcDbDatabase: objects by handle, the standard tables of a new drawing, header values, the user
// coordinate system and the host's services.
#include "internal.h"
#include "object_pool.h"

#include <arx/db/block_table.h>
#include <arx/db/dictionary.h>
#include <arx/db/host_services.h>
#include <arx/db/layer.h>
#include <arx/db/layout.h>
#include <arx/db/linetype.h>
#include <arx/db/open.h>
#include <arx/db/shared_text.h>
#include <arx/db/tables.h>
#include <arx/db/text_style.h>
#include <arx/db/transaction.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cstdio>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include <win/file.h>
#include <win/path.h>

// Runtime class descriptions for AcDbDatabase and AcDbHostApplicationServices, both derived from
// AcRxObject, defined without a pseudo-constructor.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDatabase, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbHostApplicationServices, AcRxObject)

namespace vorn::db {

namespace {
// Holds every AcDbDatabase in order of construction. The constructor appends to it and the
// destructor removes from it.
std::vector<AcDbDatabase*>& registry() {
    static std::vector<AcDbDatabase*> dbs;
    return dbs;
}
}  // namespace

// Returns a copy of the registry, so the caller's list stays intact if a database is created or
// destroyed while the caller walks it.
std::vector<AcDbDatabase*> live_databases() { return registry(); }

DatabaseImpl::DatabaseImpl(AcDbDatabase* d) : db(d) {}

DatabaseImpl::~DatabaseImpl() {
    // Both release batches stay alive until the destructor ends, so they outlast every object
    // deleted in the loop below.
    ObjectPool::ReleaseBatch batch;
    SharedText::ReleaseBatch texts;
    // Objects go in reverse order of creation so that owners outlive what they own.
    for (std::size_t i = m_stubs.size(); i-- > 0;) {
        IdStub& s = m_stubs[i];
        if (AcDbObject* o = s.object) {
            // The object and its stub are unlinked before delete, so during the object's
            // destruction its stub no longer leads to it.
            ObjectAccess::setStub(o, nullptr);
            s.object = nullptr;
            delete o;
        }
    }
    // Clears the database pointer in every chunk head, so no chunk of stubs leads back to this
    // database after it is gone.
    m_stubs.detach();
}

namespace {

// The stub memory of closed drawings, kept for the next ones as the object pool keeps the objects':
// a drawing closed and another opened would have its slabs cleared again, page by page (a huge page
// of 2 MB at once for a drawing of 20,000 objects). Only a few blocks are kept: a closed fill of a
// million objects gives all but 4 MB of its 27 MB of stubs back to the system.
class SpareStubMemory {
public:
    // A block of that size from closed drawings, or null.
    void* take(std::size_t bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The size picks the list: kChunkBytes means a first chunk, and any other size means a
        // slab. The static_asserts in chunkMemory keep the two sizes distinct.
        std::vector<void*>& list = bytes == StubStore::kChunkBytes ? m_firstChunks : m_slabs;
        if (list.empty()) return nullptr;
        // Blocks are reused last in, first out.
        void* block = list.back();
        list.pop_back();
        return block;
    }
    void give(void* block, std::size_t bytes) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<void*>& list = bytes == StubStore::kChunkBytes ? m_firstChunks : m_slabs;
        // At most kKept blocks of each size are held. Any further block goes back to the system.
        if (list.size() < kKept) {
            // push_back may throw bad_alloc. It is caught so the function keeps its noexcept
            // promise, and the block is then freed instead of kept.
            try {
                list.push_back(block);
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        // Every block comes from std::aligned_alloc in chunkMemory, so std::free is the matching
        // release.
        std::free(block);
    }

private:
    // Of each size: a few drawings of some tens of thousands of objects open one after another.
    static constexpr std::size_t kKept = 2;
    std::mutex m_mutex;
    std::vector<void*> m_firstChunks;
    std::vector<void*> m_slabs;
};

// Never destroyed: drawings may still close while the program's statics go.
SpareStubMemory& spare_stub_memory() {
    // Allocated on the heap and never deleted, so the pool stays usable by any StubStore destroyed
    // during program shutdown.
    static auto* spare = new SpareStubMemory;
    return *spare;
}

}  // namespace

StubStore::~StubStore() {
    // Block 0 is always the single first chunk, because chunkMemory allocates it first at
    // kChunkBytes. Every later block is a slab, so the index alone gives each block's size.
    for (std::size_t i = 0; i < m_blocks.size(); ++i) spare_stub_memory().give(m_blocks[i], i == 0 ? kChunkBytes : kSlabBytes);
}

// The first call returns one block of kChunkBytes. Later calls carve kChunkBytes pieces from slabs
// of kSlabBytes. If a slab held four chunks, calls 2 to 5 would come from the first slab and call
// 6 would open a second one.
void* StubStore::chunkMemory() {
    static_assert(kSlabBytes % kChunkBytes == 0, "a slab holds whole chunks");
    static_assert(kSlabBytes != kChunkBytes, "the spare memory tells a first chunk from a slab by its size");
    // A new block is needed when none exists yet or when the current slab is used up.
    if (m_blocks.empty() || m_slabNext == m_slabEnd) {
        const bool first = m_blocks.empty();
        const std::size_t bytes = first ? kChunkBytes : kSlabBytes;
        // Room in m_blocks is reserved before memory is taken. The push_back below then cannot
        // throw and leave the block unrecorded.
        m_blocks.reserve(m_blocks.size() + 1);
        void* block = spare_stub_memory().take(bytes);
        if (!block) {
            // Each block is aligned to its own size. A slab is a whole number of chunks, so every
            // chunk carved from it is also aligned to kChunkBytes.
            block = std::aligned_alloc(bytes, bytes);
            if (!block) throw std::bad_alloc();
            // Only advice: without huge pages the slab is ordinary memory.
            if (!first) (void)madvise(block, bytes, MADV_HUGEPAGE);
        }
        m_blocks.push_back(block);
        // The first block is a single chunk and is not carved, so the slab pointers are left
        // untouched.
        if (first) return block;
        m_slabNext = static_cast<char*>(block);
        m_slabEnd = m_slabNext + bytes;
    }
    void* chunk = m_slabNext;
    m_slabNext += kChunkBytes;
    return chunk;
}

void StubStore::addChunk() {
    // As in chunkMemory, capacity is reserved first so the push_back after the ChunkHead is built
    // cannot throw.
    m_chunks.reserve(m_chunks.size() + 1);
    void* block = chunkMemory();
    // The chunk begins with a ChunkHead placed where the first IdStub would be. m_chunks records
    // the address just past it, and detach steps back one IdStub to reach the head again.
    new (block) ChunkHead{m_db};
    m_chunks.push_back(static_cast<IdStub*>(block) + 1);
}

void StubStore::detach() {
    for (IdStub* first : m_chunks) reinterpret_cast<ChunkHead*>(first - 1)->db = nullptr;
}

void DatabaseImpl::HandleIndex::setApart(std::uint64_t handle, IdStub* stub) {
    // A handle below bound() whose stub has a real place goes in a page slot, stored as seq + 1.
    // Every other handle goes in the sparse map. Storing seq 0 as 1 leaves 0, the value erase
    // writes, to mean an empty slot.
    if (handle < bound() && stub->seq != IdStub::kNoSeq) {
        const std::size_t page = handle >> kPageBits;
        if (page >= m_pages.size()) m_pages.resize(page + 1);
        // Pages are made only when a handle first lands in them. make_unique of an array
        // zero-fills it, so every slot starts empty.
        if (!m_pages[page]) m_pages[page] = std::make_unique<std::uint32_t[]>(kPageSize);
        m_pages[page][handle & (kPageSize - 1)] = stub->seq + 1;
        // Removing the sparse entry keeps each handle in exactly one of the two places.
        if (!m_sparse.empty()) m_sparse.erase(handle);
    } else {
        // The page slot is cleared before the sparse entry is written, so a stale slot cannot
        // stand beside the map entry.
        erase(handle);
        m_sparse[handle] = stub;
    }
}

// Clears the handle from both places. A page that was never made, or a handle with no map entry,
// is simply passed over.
void DatabaseImpl::HandleIndex::erase(std::uint64_t handle) {
    const std::uint64_t page = handle >> kPageBits;
    if (page < m_pages.size() && m_pages[page]) m_pages[page][handle & (kPageSize - 1)] = 0;
    if (!m_sparse.empty()) m_sparse.erase(handle);
}

IdStub* DatabaseImpl::HandleIndex::findApart(std::uint64_t handle) const {
    // Looks only in the sparse map. Handles kept in pages are not found here.
    auto it = m_sparse.find(handle);
    return it != m_sparse.end() ? it->second : nullptr;
}

IdStub* DatabaseImpl::newStub(std::uint64_t handle) {
    // Past the range of places (never in practice), a stub has none and is journalled by itself.
    const auto seq = static_cast<std::uint32_t>(std::min<std::size_t>(m_stubs.size(), IdStub::kNoSeq));
    // push_back returns a reference to the stored stub, and that address is what the handle index
    // keeps.
    IdStub* s = &m_stubs.push_back(IdStub{handle, nullptr, 0, seq});
    m_byHandle.set(handle, s);
    // A provisional handle (the argument of m_provisionalSeed++) never moves the seed.
    if (handle < kProvisionalBase) noteHandle(handle);
    return s;
}

void DatabaseImpl::finishProvisional() {
    // Each stub created while reading gets a real handle here, in the order the stubs were
    // created. The old provisional key is erased before the new one is set, so the index never
    // holds both keys.
    for (IdStub* s : m_provisional) {
        m_byHandle.erase(s->handle);
        s->handle = nextHandle();
        m_byHandle.set(s->handle, s);
    }
    m_provisional.clear();
}

Acad::ErrorStatus DatabaseImpl::add(AcDbObject* obj, std::uint64_t handle, bool openForWrite) {
    // A handle of 0 means none. Any other handle is looked up, and a stub is created for it if it
    // is not found.
    return addUnder(obj, handle ? stubFor(handle, true) : nullptr, openForWrite);
}

Acad::ErrorStatus DatabaseImpl::addUnder(AcDbObject* obj, IdStub* stub, bool openForWrite) {
    // Every check comes before any change, so an object that is refused leaves the database and
    // its stub untouched.
    if (!obj) return Acad::eNullObjectPointer;
    if (ObjectAccess::stub(obj)) return Acad::eAlreadyInDb;
    // A stub that already holds an object means its handle is taken.
    if (stub && stub->object) return Acad::eHandleInUse;
    // While reading, an object added without a handle gets a provisional one from
    // m_provisionalSeed. It is listed so finishProvisional can give it a real handle later.
    if (!stub && reading) {
        stub = newStub(m_provisionalSeed++);
        m_provisional.push_back(stub);
    } else if (!stub) {
        stub = newStub(nextHandle());
    }
    stub->object = obj;
    // Every successful add bumps referenceGeneration.
    ++referenceGeneration;
    ObjectAccess::setStub(obj, stub);
    auto& f = ObjectAccess::flags(obj);
    f |= ObjectAccess::kNew;
    // The writer flag is set only when the caller asks for the object open for write.
    if (openForWrite) f |= ObjectAccess::kWriter;
    journal.recordCreate(obj);
    note_class(this, obj);
    return Acad::eOk;
}

Adesk::Int32 DatabaseImpl::liveObjects() const {
    // Counts stubs that still hold an object. The walk covers every stub ever made, including
    // those whose objects are gone.
    Adesk::Int32 n = 0;
    for (const IdStub& s : m_stubs)
        if (s.object) ++n;
    return n;
}

bool regapp_exists(AcDbDatabase* db, const ACHAR* name) {
    // Returns false when the regapp table cannot be reached. Otherwise the table is read under a
    // ReadGuard.
    auto* t = AcDbSymbolTable::cast(object_of(db->regAppTableId()));
    if (!t) return false;
    ReadGuard g(t);
    return t->has(name);
}

namespace {

template <class T>
AcDbObjectId add_table(DatabaseImpl* impl, AcDbObjectId owner) {
    // The table is added with no handle and not open for write. Its owner is then set directly on
    // the object.
    auto* t = new T;
    impl->add(t, 0, false);
    ObjectAccess::owner(t) = owner;
    return t->objectId();
}

AcDbObjectId add_record(AcDbObjectId tableId, AcDbSymbolTableRecord* rec, const ACHAR* name) {
    auto* t = AcDbSymbolTable::cast(object_of(tableId));
    // The table is held by a RestoreGuard for the whole add.
    RestoreGuard g(t);
    {
        // The record is named inside its own scope, so its guard has ended before the table takes
        // it in. The record is closed once it has been added.
        RestoreGuard r(rec);
        rec->setName(name);
    }
    AcDbObjectId id;
    t->add(id, rec);
    rec->close();
    return id;
}

AcDbObjectId add_dictionary(AcDbObjectId ownerDict, const ACHAR* key, AcDbObject* obj) {
    // Like add_record: the dictionary is held by a guard while the object is stored under key, and
    // the object is closed after.
    auto* d = AcDbDictionary::cast(object_of(ownerDict));
    RestoreGuard g(d);
    AcDbObjectId id;
    d->setAt(key, obj, id);
    obj->close();
    return id;
}

}  // namespace

// The standard content of a new drawing.
void build_default_drawing(AcDbDatabase* db) {
    DatabaseImpl* impl = impl_of(db);
    // The nine tables and the named objects dictionary are added with a null owner.
    impl->blockTable = add_table<AcDbBlockTable>(impl, {});
    impl->layerTable = add_table<AcDbLayerTable>(impl, {});
    impl->styleTable = add_table<AcDbTextStyleTable>(impl, {});
    impl->linetypeTable = add_table<AcDbLinetypeTable>(impl, {});
    impl->viewTable = add_table<AcDbViewTable>(impl, {});
    impl->ucsTable = add_table<AcDbUCSTable>(impl, {});
    impl->vportTable = add_table<AcDbViewportTable>(impl, {});
    impl->appidTable = add_table<AcDbRegAppTable>(impl, {});
    impl->dimstyleTable = add_table<AcDbDimStyleTable>(impl, {});
    auto* nod = new AcDbDictionary;
    impl->add(nod, 0, false);
    impl->nod = nod->objectId();

    // The linetypes ByBlock and ByLayer come first. ByLayer's id becomes the current linetype
    // below.
    add_record(impl->linetypeTable, new AcDbLinetypeTableRecord, L"ByBlock");
    AcDbObjectId bylayer = add_record(impl->linetypeTable, new AcDbLinetypeTableRecord, L"ByLayer");
    auto* cont = new AcDbLinetypeTableRecord;
    {
        RestoreGuard g(cont);
        cont->setComments(L"Solid line");
    }
    AcDbObjectId continuous = add_record(impl->linetypeTable, cont, L"Continuous");
    // Layer 0 is drawn with Continuous, which must already exist for its id to be set here.
    auto* layer0 = new AcDbLayerTableRecord;
    {
        RestoreGuard g(layer0);
        layer0->setLinetypeObjectId(continuous);
    }
    impl->header.clayer = add_record(impl->layerTable, layer0, L"0");
    impl->header.celtype = bylayer;
    impl->header.textstyle = add_record(impl->styleTable, new AcDbTextStyleTableRecord, L"Standard");
    add_record(impl->appidTable, new AcDbRegAppTableRecord, L"ACAD");
    add_record(impl->dimstyleTable, new AcDbDimStyleTableRecord, L"Standard");
    add_record(impl->vportTable, new AcDbViewportTableRecord, L"*Active");

    // Model and paper space are the first two block records. Each one gets a layout below.
    AcDbObjectId ms = add_record(impl->blockTable, new AcDbBlockTableRecord, ACDB_MODEL_SPACE);
    AcDbObjectId ps = add_record(impl->blockTable, new AcDbBlockTableRecord, ACDB_PAPER_SPACE);
    impl->groupDict = add_dictionary(impl->nod, L"ACAD_GROUP", new AcDbDictionary);
    impl->layoutDict = add_dictionary(impl->nod, L"ACAD_LAYOUT", new AcDbDictionary);
    const struct {
        const ACHAR* name;
        AcDbObjectId block;
        int tab;
    } layouts[] = {{L"Model", ms, 0}, {L"Layout1", ps, 1}};
    for (const auto& l : layouts) {
        auto* layout = new AcDbLayout;
        {
            RestoreGuard g(layout);
            layout->setLayoutName(l.name);
            layout->setTabOrder(l.tab);
            layout->setBlockTableRecordId(l.block);
        }
        // The link runs both ways. The layout names its block before it is stored, and the block
        // is given the layout's id only after the dictionary has assigned that id.
        AcDbObjectId lid = add_dictionary(impl->layoutDict, l.name, layout);
        auto* btr = AcDbBlockTableRecord::cast(object_of(l.block));
        RestoreGuard g(btr);
        btr->setLayoutId(lid);
    }
    // The standard content is no one's change: a new drawing starts with an empty journal.
    for (IdStub& s : impl->stubs())
        if (s.object) ObjectAccess::flags(s.object) &= static_cast<std::uint16_t>(~ObjectAccess::kModified);
}

}  // namespace vorn::db

using vorn::db::impl_of;

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool noDocument) : m_impl(new vorn::db::DatabaseImpl(this)) {
    // The database is registered before anything else, and the transaction manager exists before
    // the default drawing is built.
    vorn::db::registry().push_back(this);
    m_impl->tm = new AcDbTransactionManager(this);
    if (buildDefaultDrawing) vorn::db::build_default_drawing(this);
}

AcDbDatabase::~AcDbDatabase() {
    // The database leaves the registry first. If it is the working database, the working database
    // is then cleared, so no one keeps a pointer to it.
    auto& r = vorn::db::registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // The transaction manager is deleted before the implementation, which deletes every object.
    delete m_impl->tm;
    delete m_impl;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObject* pObj) {
    AcDbObjectId id;
    return addAcDbObject(id, pObj);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& objId, AcDbObject* pObj) {
    Acad::ErrorStatus es = m_impl->add(pObj);
    // objId is written only on success. On failure the caller's id is left as it was.
    if (es == Acad::eOk) objId = pObj->objectId();
    return es;
}

// The count is exact: every stub that holds an object, found by walking all stubs.
Adesk::Int32 AcDbDatabase::approxNumObjects() const { return m_impl->liveObjects(); }

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& retId, bool createIfNotFound, const AcDbHandle& h,
                                                Adesk::UInt32) {
    // retId is nulled first, so every failing return leaves a null id.
    retId.setNull();
    if (h.isNull()) return Acad::eNullHandle;
    // With createIfNotFound set, an unknown handle gets a new stub with no object, and a valid id
    // is returned for it.
    vorn::db::IdStub* s = m_impl->stubFor(h.value(), createIfNotFound);
    if (!s) return Acad::eUnknownHandle;
    retId = AcDbObjectId(s);
    return Acad::eOk;
}

AcDbHandle AcDbDatabase::handseed() const { return AcDbHandle(m_impl->seed()); }

AcDbObjectId AcDbDatabase::blockTableId() const { return m_impl->blockTable; }
AcDbObjectId AcDbDatabase::layerTableId() const { return m_impl->layerTable; }
AcDbObjectId AcDbDatabase::textStyleTableId() const { return m_impl->styleTable; }
AcDbObjectId AcDbDatabase::linetypeTableId() const { return m_impl->linetypeTable; }
AcDbObjectId AcDbDatabase::viewTableId() const { return m_impl->viewTable; }
AcDbObjectId AcDbDatabase::UCSTableId() const { return m_impl->ucsTable; }
AcDbObjectId AcDbDatabase::viewportTableId() const { return m_impl->vportTable; }
AcDbObjectId AcDbDatabase::regAppTableId() const { return m_impl->appidTable; }
AcDbObjectId AcDbDatabase::dimStyleTableId() const { return m_impl->dimstyleTable; }
AcDbObjectId AcDbDatabase::namedObjectsDictionaryId() const { return m_impl->nod; }
AcDbObjectId AcDbDatabase::layoutDictionaryId() const { return m_impl->layoutDict; }

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, m_impl->blockTable, mode); }
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, m_impl->layerTable, mode); }
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, m_impl->styleTable, mode); }
Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, m_impl->linetypeTable, mode); }
Acad::ErrorStatus AcDbDatabase::getRegAppTable(AcDbRegAppTable*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, m_impl->appidTable, mode); }
Acad::ErrorStatus AcDbDatabase::getViewportTable(AcDbViewportTable*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, m_impl->vportTable, mode); }
Acad::ErrorStatus AcDbDatabase::getDimStyleTable(AcDbDimStyleTable*& t, AcDb::OpenMode mode) { return acdbOpenObject(t, m_impl->dimstyleTable, mode); }
Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& d, AcDb::OpenMode mode) { return acdbOpenObject(d, m_impl->nod, mode); }

AcDbObjectId AcDbDatabase::clayer() const { return m_impl->header.clayer; }
Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId id) {
    // The id must be valid, belong to this database and name a layer record. celtype below checks
    // the same way for a linetype record.
    if (!id.isValid() || id.database() != this || !id.objectClass()->isDerivedFrom(AcDbLayerTableRecord::desc()))
        return Acad::eInvalidInput;
    m_impl->header.clayer = id;
    return Acad::eOk;
}
AcDbObjectId AcDbDatabase::celtype() const { return m_impl->header.celtype; }
Acad::ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId id) {
    if (!id.isValid() || id.database() != this || !id.objectClass()->isDerivedFrom(AcDbLinetypeTableRecord::desc()))
        return Acad::eInvalidInput;
    m_impl->header.celtype = id;
    return Acad::eOk;
}
AcCmColor AcDbDatabase::cecolor() const { return m_impl->header.cecolor; }
Acad::ErrorStatus AcDbDatabase::setCecolor(const AcCmColor& c) {
    m_impl->header.cecolor = c;
    return Acad::eOk;
}
double AcDbDatabase::celtscale() const { return m_impl->header.celtscale; }
Acad::ErrorStatus AcDbDatabase::setCeltscale(double s) {
    // Written as !(s > 0) so that NaN, zero and negative values all fail. textsize below uses the
    // same test.
    if (!(s > 0)) return Acad::eInvalidInput;
    m_impl->header.celtscale = s;
    return Acad::eOk;
}
AcDb::LineWeight AcDbDatabase::celweight() const { return static_cast<AcDb::LineWeight>(m_impl->header.celweight); }
Acad::ErrorStatus AcDbDatabase::setCelweight(AcDb::LineWeight w) {
    m_impl->header.celweight = static_cast<Adesk::Int16>(w);
    return Acad::eOk;
}
AcDbObjectId AcDbDatabase::textstyle() const { return m_impl->header.textstyle; }
Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId id) {
    // Only validity and database are checked. The class of the object the id names is not checked
    // here.
    if (!id.isValid() || id.database() != this) return Acad::eInvalidInput;
    m_impl->header.textstyle = id;
    return Acad::eOk;
}
double AcDbDatabase::textsize() const { return m_impl->header.textsize; }
Acad::ErrorStatus AcDbDatabase::setTextsize(double s) {
    if (!(s > 0)) return Acad::eInvalidInput;
    m_impl->header.textsize = s;
    return Acad::eOk;
}
bool AcDbDatabase::tilemode() const { return m_impl->header.tilemode; }
Acad::ErrorStatus AcDbDatabase::setTilemode(bool mode) {
    m_impl->header.tilemode = mode;
    return Acad::eOk;
}
Adesk::Int16 AcDbDatabase::lunits() const { return m_impl->header.lunits; }
Acad::ErrorStatus AcDbDatabase::setLunits(Adesk::Int16 u) {
    // Only values from 1 to 5 are accepted.
    if (u < 1 || u > 5) return Acad::eInvalidInput;
    m_impl->header.lunits = u;
    return Acad::eOk;
}
Adesk::Int16 AcDbDatabase::luprec() const { return m_impl->header.luprec; }
Acad::ErrorStatus AcDbDatabase::setLuprec(Adesk::Int16 p) {
    // Precision must be from 0 to 8.
    if (p < 0 || p > 8) return Acad::eInvalidInput;
    m_impl->header.luprec = p;
    return Acad::eOk;
}
AcGePoint3d AcDbDatabase::insbase() const { return m_impl->header.insbase; }
Acad::ErrorStatus AcDbDatabase::setInsbase(const AcGePoint3d& p) {
    m_impl->header.insbase = p;
    return Acad::eOk;
}
AcGePoint3d AcDbDatabase::extmin() const { return m_impl->header.extmin; }
AcGePoint3d AcDbDatabase::extmax() const { return m_impl->header.extmax; }
Acad::ErrorStatus AcDbDatabase::setExtmin(const AcGePoint3d& p) {
    m_impl->header.extmin = p;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setExtmax(const AcGePoint3d& p) {
    m_impl->header.extmax = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::updateExt(bool) {
    // The block table is opened only to look up model space's id, and it is closed before the
    // entities are walked.
    AcDbBlockTable* bt = nullptr;
    if (Acad::ErrorStatus es = getBlockTable(bt); es != Acad::eOk) return es;
    AcDbObjectId msId;
    bt->getAt(ACDB_MODEL_SPACE, msId);
    bt->close();
    auto* ms = AcDbBlockTableRecord::cast(vorn::db::object_of(msId));
    if (!ms) return Acad::eKeyNotFound;
    AcDbExtents ext;
    bool any = false;
    for (const AcDbObjectId& id : ms->entityIds()) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(id));
        // Erased entities and ids that do not resolve to an entity are skipped. An entity whose
        // extents fail adds nothing.
        if (!e || e->isErased()) continue;
        vorn::db::ReadGuard g(e);
        AcDbExtents one;
        if (e->getGeomExtents(one) == Acad::eOk) {
            ext.addExt(one);
            any = true;
        }
    }
    if (!any) {
        // With nothing measured, min is set above max, which is an inverted, empty box.
        m_impl->header.extmin.set(1e20, 1e20, 1e20);
        m_impl->header.extmax.set(-1e20, -1e20, -1e20);
        return Acad::eOk;
    }
    m_impl->header.extmin = ext.minPoint();
    m_impl->header.extmax = ext.maxPoint();
    return Acad::eOk;
}

AcGePoint3d AcDbDatabase::ucsorg() const { return m_impl->header.ucsorg; }
AcGeVector3d AcDbDatabase::ucsxdir() const { return m_impl->header.ucsxdir; }
AcGeVector3d AcDbDatabase::ucsydir() const { return m_impl->header.ucsydir; }
Acad::ErrorStatus AcDbDatabase::setUcs(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y) {
    // Zero-length or parallel axes are refused, so the normalizations below never divide by zero.
    if (x.isZeroLength() || y.isZeroLength() || x.isParallelTo(y)) return Acad::eInvalidInput;
    AcGeVector3d ux = x.normal();
    // The Y axis is made perpendicular to X in the plane of both.
    AcGeVector3d uy = (y - ux * y.dotProduct(ux)).normal();
    m_impl->header.ucsorg = origin;
    m_impl->header.ucsxdir = ux;
    m_impl->header.ucsydir = uy;
    return Acad::eOk;
}

AcDbTransactionManager* AcDbDatabase::transactionManager() const { return m_impl->tm; }

Acad::ErrorStatus AcDbDatabase::getFilename(const ACHAR*& out) const {
    // out is set even when there is no name. It then points to an empty string while the call
    // returns eNotApplicable.
    out = m_impl->fileName.c_str();
    return m_impl->fileName.empty() ? Acad::eNotApplicable : Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::save() {
    if (m_impl->fileName.empty()) return Acad::eNotApplicable;
    // The name is copied, so the argument stays valid even if saveAs assigns fileName.
    std::wstring name = m_impl->fileName;
    return saveAs(name.c_str());
}

// The user coordinate system.

bool acdbUcsMatrix(AcGeMatrix3d& mat, AcDbDatabase* db) {
    // A null database falls back to the working one. With none, the result is false and mat is
    // left unset.
    if (!db) db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return false;
    AcGeVector3d x = db->ucsxdir(), y = db->ucsydir();
    // Z is the cross product of the stored axes, which setUcs keeps perpendicular and of unit
    // length.
    mat.setCoordSystem(db->ucsorg(), x, y, x.crossProduct(y).normal());
    return true;
}

bool acdbUcs2Wcs(const AcGePoint3d& ucs, AcGePoint3d& wcs, bool vec) {
    AcGeMatrix3d m;
    if (!acdbUcsMatrix(m)) return false;
    // With vec set, the input is a direction. It is multiplied as a vector, so the origin's
    // translation is not applied.
    if (vec) {
        AcGeVector3d v = m * AcGeVector3d(ucs.x, ucs.y, ucs.z);
        wcs.set(v.x, v.y, v.z);
    } else {
        wcs = m * ucs;
    }
    return true;
}

bool acdbWcs2Ucs(const AcGePoint3d& wcs, AcGePoint3d& ucs, bool vec) {
    AcGeMatrix3d m;
    if (!acdbUcsMatrix(m)) return false;
    // The same UCS matrix, inverted, maps world coordinates into the UCS.
    m = m.inverse();
    if (vec) {
        AcGeVector3d v = m * AcGeVector3d(wcs.x, wcs.y, wcs.z);
        ucs.set(v.x, v.y, v.z);
    } else {
        ucs = m * wcs;
    }
    return true;
}

bool acdbUcs2Wcs(const ads_point p, ads_point q, bool vec) {
    AcGePoint3d r;
    // q is written only when the conversion succeeds. The ads_point wrapper below works the same
    // way.
    if (!acdbUcs2Wcs(AcGePoint3d(p[0], p[1], p[2]), r, vec)) return false;
    q[0] = r.x;
    q[1] = r.y;
    q[2] = r.z;
    return true;
}

bool acdbWcs2Ucs(const ads_point p, ads_point q, bool vec) {
    AcGePoint3d r;
    if (!acdbWcs2Ucs(AcGePoint3d(p[0], p[1], p[2]), r, vec)) return false;
    q[0] = r.x;
    q[1] = r.y;
    q[2] = r.z;
    return true;
}

namespace {

// Parses a number in full; false when anything but blanks follows it.
bool parse_number(const std::wstring& s, double& v) {
    // wcstod skips leading white space. Only spaces may follow the number. For example, "1.5  "
    // passes, "1.5x" fails, and "inf" fails the finiteness check.
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    v = std::wcstod(s.c_str(), &end);
    if (end == s.c_str()) return false;
    while (*end == L' ') ++end;
    return *end == 0 && std::isfinite(v);
}

}  // namespace

int acdbDisToF(const ACHAR* str, int unit, ads_real* v) {
    if (!str || !v) return RTERROR;
    if (unit == -1) {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        // -1 means the working database's linear units, or 2 when no database is working.
        unit = db ? db->lunits() : 2;
    }
    std::wstring s(str);
    while (!s.empty() && s.front() == L' ') s.erase(s.begin());
    while (!s.empty() && s.back() == L' ') s.pop_back();
    double value = 0;
    if (unit == 3 || unit == 4) {
        // Feet and inches: 1'6", 1'-6", 18", 18; the value is in inches.
        double feet = 0, inches = 0;
        std::wstring rest = s;
        // For "1'-6\"": feet = 1, the rest "-6\"" loses its dash and then its quote, and inches =
        // 6, so the value is 18. For "2'", the rest is empty, so the value is 24.
        auto q = rest.find(L'\'');
        if (q != std::wstring::npos) {
            if (!parse_number(rest.substr(0, q), feet)) return RTERROR;
            rest = rest.substr(q + 1);
            if (!rest.empty() && rest.front() == L'-') rest.erase(rest.begin());
        }
        if (!rest.empty()) {
            if (rest.back() == L'"') rest.pop_back();
            // A bare quote leaves an empty rest, which counts as 0 inches rather than an error.
            if (!rest.empty() && !parse_number(rest, inches)) return RTERROR;
        }
        value = feet * 12.0 + inches;
    } else {
        if (!parse_number(s, value)) return RTERROR;
    }
    *v = value;
    return RTNORM;
}

int acdbRToS(ads_real val, int unit, int prec, ACHAR* str, size_t nChars) {
    if (!str || nChars == 0) return RTERROR;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // A negative precision uses the working database's luprec, or 4 when no database is working.
    if (prec < 0) prec = db ? db->luprec() : 4;
    // swprintf returns a negative count when the text would not fit in nChars, so output that does
    // not fit gives RTERROR.
    int n = std::swprintf(str, nChars, L"%.*f", prec, val);
    return n < 0 ? RTERROR : RTNORM;
}

// The host's services.

AcDbHostApplicationServices::AcDbHostApplicationServices() = default;
AcDbHostApplicationServices::~AcDbHostApplicationServices() = default;

Acad::ErrorStatus AcDbHostApplicationServices::findFile(ACHAR* out, int len, const ACHAR* name, AcDbDatabase*) {
    if (!out || len <= 0 || !name) return Acad::eInvalidInput;
    auto exists = [](const std::wstring& p) {
        std::FILE* f = vorn::win::open_regular_stream(vorn::win::to_native_path(p));
        if (!f) return false;
        std::fclose(f);
        return true;
    };
    // The name is tried as given first, then joined to each support folder in order. The first
    // file that opens wins.
    std::vector<std::wstring> candidates{name};
    for (const auto& folder : m_support) candidates.push_back(folder + L"\\" + name);
    for (const auto& c : candidates)
        if (exists(c)) {
            // Room is needed for the terminator too. With len 10, a 10-character path returns
            // eBufferTooSmall.
            if (static_cast<int>(c.size()) >= len) return Acad::eBufferTooSmall;
            std::wcscpy(out, c.c_str());
            return Acad::eOk;
        }
    return Acad::eFileNotFound;
}

namespace {
AcDbHostApplicationServices*& services_slot() {
    // The default services live for the whole program. current is a reference-returned slot, so
    // assigning through services_slot() replaces the active services.
    static AcDbHostApplicationServices defaults;
    static AcDbHostApplicationServices* current = &defaults;
    return current;
}
}  // namespace

AcDbHostApplicationServices* acdbHostApplicationServices() { return services_slot(); }

Acad::ErrorStatus acdbSetHostApplicationServices(AcDbHostApplicationServices* s) {
    // The first call captures the slot's value at that moment, which is the defaults unless the
    // slot was changed before. A null argument restores that value.
    static AcDbHostApplicationServices* defaults = services_slot();
    AcDbDatabase* working = services_slot()->workingDatabase();
    services_slot() = s ? s : defaults;
    // The working database carries over to the new services unless they already have one of their
    // own.
    if (!services_slot()->workingDatabase()) services_slot()->setWorkingDatabase(working);
    return Acad::eOk;
}

AcDbDatabase* acdbCurDwg() { return acdbHostApplicationServices()->workingDatabase(); }
