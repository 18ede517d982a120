// Symbol tables and their records: names, lookups, iteration, and the layer, text style, linetype and
// plain records.
#include "dxf_filer.h"
#include "internal.h"

#include <arx/db/block_table.h>
#include <arx/db/layer.h>
#include <arx/db/linetype.h>
#include <arx/db/open.h>
#include <arx/db/tables.h>
#include <arx/db/text_style.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <vector>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

#define VORN_DB_TABLE_MEMBERS(TABLE, RECORD)                  \
    ACRX_CONS_DEFINE_MEMBERS(TABLE, AcDbSymbolTable, 0)       \
    TABLE::TABLE() = default;                                 \
    TABLE::~TABLE() = default;                                \
    AcRxClass* TABLE::recordClass() const { return RECORD::desc(); }

VORN_DB_TABLE_MEMBERS(AcDbBlockTable, AcDbBlockTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbLayerTable, AcDbLayerTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbTextStyleTable, AcDbTextStyleTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbLinetypeTable, AcDbLinetypeTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbRegAppTable, AcDbRegAppTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbViewTable, AcDbViewTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbUCSTable, AcDbUCSTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbViewportTable, AcDbViewportTableRecord)
VORN_DB_TABLE_MEMBERS(AcDbDimStyleTable, AcDbDimStyleTableRecord)

#define VORN_DB_PLAIN_RECORD_MEMBERS(RECORD, SUBCLASS)           \
    ACRX_CONS_DEFINE_MEMBERS(RECORD, AcDbSymbolTableRecord, 0)   \
    RECORD::RECORD() = default;                                  \
    RECORD::~RECORD() = default;                                 \
    const ACHAR* RECORD::dxfSubclass() const { return ACRX_T(SUBCLASS); }

VORN_DB_PLAIN_RECORD_MEMBERS(AcDbRegAppTableRecord, "AcDbRegAppTableRecord")
VORN_DB_PLAIN_RECORD_MEMBERS(AcDbViewTableRecord, "AcDbViewTableRecord")
VORN_DB_PLAIN_RECORD_MEMBERS(AcDbUCSTableRecord, "AcDbUCSTableRecord")
VORN_DB_PLAIN_RECORD_MEMBERS(AcDbViewportTableRecord, "AcDbViewportTableRecord")
VORN_DB_PLAIN_RECORD_MEMBERS(AcDbDimStyleTableRecord, "AcDbDimStyleTableRecord")

ACRX_CONS_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, 0)

using vorn::db::DxfSegment;
using vorn::db::Tag;

namespace vorn::db {
std::wstring record_name_of(const AcDbObjectId& id, const ACHAR* fallback) { return record_name_ptr(id, fallback); }

const ACHAR* record_name_ptr(const AcDbObjectId& id, const ACHAR* fallback) {
    auto* rec = AcDbSymbolTableRecord::cast(object_of(id));
    return rec ? rec->name() : (fallback ? fallback : L"");
}
}  // namespace vorn::db

// Records.

AcDbSymbolTableRecord::AcDbSymbolTableRecord() = default;
AcDbSymbolTableRecord::~AcDbSymbolTableRecord() = default;

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& pName) const {
    assertReadEnabled();
    pName = new ACHAR[m_name.size() + 1];
    std::wmemcpy(pName, m_name.c_str(), m_name.size() + 1);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& pName) const {
    assertReadEnabled();
    pName = m_name.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus acdbSNValid(const ACHAR* name, bool pipeAllowed) {
    if (!name || !*name) return Acad::eInvalidSymbolTableName;
    for (const ACHAR* p = name; *p; ++p)
        if (std::wcschr(L"<>/\\\":;?*,=`", *p) || *p < 32 || (*p == L'|' && !pipeAllowed))
            return Acad::eInvalidSymbolTableName;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* pName) {
    if (!pName || !*pName) return Acad::eInvalidSymbolTableName;
    const ACHAR* rest = pName[0] == L'*' ? pName + 1 : pName;
    if (*rest && acdbSNValid(rest, true) != Acad::eOk) return Acad::eInvalidSymbolTableName;
    // A record in a table keeps the table's names unique.
    if (auto* t = AcDbSymbolTable::cast(vorn::db::object_of(ownerId()))) {
        AcDbObjectId other;
        vorn::db::ReadGuard g(t);
        if (t->getAt(pName, other, true) == Acad::eOk && other != objectId()) return Acad::eDuplicateRecordName;
    }
    assertWriteEnabled();
    takeName(pName);
    return Acad::eOk;
}

void AcDbSymbolTableRecord::takeName(const std::wstring& name) {
    if (name == m_name) return;
    std::wstring old = std::move(m_name);
    m_name = name;
    if (auto* impl = vorn::db::impl_of(database())) ++impl->nameGeneration;
    if (auto* t = AcDbSymbolTable::cast(vorn::db::object_of(ownerId()))) t->recordRenamed(this, old);
}

bool AcDbSymbolTableRecord::readNameOrFlags(int code, const std::wstring& s, std::int64_t i) {
    if (code == 2) {
        takeName(s);
        return true;
    }
    if (code == 70) {
        m_flags = static_cast<Adesk::Int16>(i);
        return true;
    }
    return false;
}

Acad::ErrorStatus AcDbSymbolTableRecord::recordFieldsIn(AcDbDxfFiler* f) {
    DxfSegment seg(f, dxfSubclass());
    for (const Tag& t : seg)
        if (!readNameOrFlags(t.code, t.s, t.i)) seg.keep(t);
    seg.finish(this);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(f); es != Acad::eOk) return es;
    f->writeString(100, L"AcDbSymbolTableRecord");
    vorn::db::write_kept(f, this, L"AcDbSymbolTableRecord");
    f->writeString(100, dxfSubclass());
    f->writeString(2, m_name.c_str());
    f->writeInt16(70, m_flags);
    recordFieldsOut(f);
    vorn::db::write_kept(f, this, dxfSubclass());
    return f->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(f); es != Acad::eOk) return es;
    {
        DxfSegment seg(f, L"AcDbSymbolTableRecord"sv);
        if (!seg.flat()) {
            for (const Tag& t : seg) seg.keep(t);
            seg.finish(this);
        }
    }
    return recordFieldsIn(f);
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(f); es != Acad::eOk) return es;
    f->writeString(m_name.c_str());
    f->writeInt16(m_flags);
    return vorn::db::dwg_out_via_dxf(this, f, [](const AcDbObject* o, AcDbDxfFiler* x) {
        auto* r = static_cast<const AcDbSymbolTableRecord*>(o);
        x->writeString(100, r->dxfSubclass());
        r->recordFieldsOut(x);
        vorn::db::write_kept(x, r, r->dxfSubclass());
        return x->filerStatus();
    });
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(f); es != Acad::eOk) return es;
    ACHAR* name = nullptr;
    f->readString(&name);
    std::wstring keep = name ? name : L"";
    acdbFree(name);
    takeName(keep);
    f->readInt16(&m_flags);
    Adesk::Int16 flags = m_flags;
    Acad::ErrorStatus es = vorn::db::dwg_in_via_dxf(
        this, f, [](AcDbObject* o, AcDbDxfFiler* x) { return static_cast<AcDbSymbolTableRecord*>(o)->recordFieldsIn(x); });
    takeName(keep);
    m_flags = flags;
    return es;
}

// Tables.

struct AcDbSymbolTable::NameIndex {
    // The records [0, count) by the hash of their folded names: each record's entry links to the next
    // record of its hash, so that a chain holds its records in record order. Two names may share a
    // hash, and so a chain; the look-up compares the names. Nothing is allocated for a record but its
    // entry, for a table of thousands of blocks is indexed while the drawing is read.
    struct Entry {
        AcDbObjectId id;
        std::uint64_t hash = 0;
        int next = -1;
        bool first = false;  // the first of its chain: a look-up that starts here needs no slot
    };
    // A slot of the open addressing: the first entry of the chain of one hash (-1 when the chain is
    // empty: its records were renamed; the slot stays, so that the probing past it holds).
    struct Chain {
        std::uint64_t hash = 0;
        int first = -1;
        bool taken = false;
    };
    int count = 0;
    AcDbObjectId last;  // the record at count - 1 when the index was brought up to date
    // Whether an entry was ever linked under the hash of the empty name: a record that had no name
    // before (one just read) is in no chain while none was.
    bool emptyLinked = false;
    // Where the last look-up ended. References name their blocks mostly in the order the blocks were
    // made, or the same one again, so the entries after it and there are tried by their records'
    // names before the name is hashed and the slots are read: the slots are a hash's random place in
    // memory, a cache miss for every look-up of a large table, while the entries are read in their
    // order. Relaxed: concurrent readers only ever make it a worse guess.
    std::atomic<int> lastFound{-1};
    std::vector<Entry> entries;
    std::vector<Chain> chains;  // a power of two long, at most half taken
    std::size_t taken = 0;

    Chain* find(std::uint64_t h) {
        if (chains.empty()) return nullptr;
        const std::size_t mask = chains.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            if (!chains[i].taken) return nullptr;
            if (chains[i].hash == h) return &chains[i];
        }
    }

    Chain& chainFor(std::uint64_t h) {
        if (Chain* c = find(h)) return *c;
        return newChain(h);
    }

    // The slot of a hash that has none.
    Chain& newChain(std::uint64_t h) {
        if ((taken + 1) * 2 > chains.size()) grow();
        const std::size_t mask = chains.size() - 1;
        std::size_t i = h & mask;
        while (chains[i].taken) i = (i + 1) & mask;
        chains[i].taken = true;
        chains[i].hash = h;
        ++taken;
        return chains[i];
    }

    void grow() {
        std::vector<Chain> old = std::move(chains);
        chains.assign(std::max<std::size_t>(16, old.size() * 2), Chain{});
        taken = 0;
        const std::size_t mask = chains.size() - 1;
        for (const Chain& c : old) {
            if (!c.taken || c.first < 0) continue;
            std::size_t i = c.hash & mask;
            while (chains[i].taken) i = (i + 1) & mask;
            chains[i] = c;
            ++taken;
        }
    }

    void setFirst(Chain& c, int i) {
        if (c.first >= 0) entries[c.first].first = false;
        c.first = i;
        if (i >= 0) entries[i].first = true;
    }

    static std::uint64_t emptyNameHash() {
        static const std::uint64_t h = vorn::db::folded_hash({});
        return h;
    }

    // The first entry of the chain of hash h.
    int firstOf(std::uint64_t h) {
        const Chain* c = find(h);
        return c ? c->first : -1;
    }

    // The entry at place i goes into the chain of its hash, after the records before it.
    void link(int i) { linkInto(chainFor(entries[i].hash), i); }
    void linkInto(Chain& c, int i) {
        if (entries[i].hash == emptyNameHash()) emptyLinked = true;
        if (c.first < 0 || c.first > i) {
            entries[i].next = c.first;
            setFirst(c, i);
            return;
        }
        int p = c.first;
        while (entries[p].next >= 0 && entries[p].next < i) p = entries[p].next;
        entries[i].next = entries[p].next;
        entries[p].next = i;
    }
};

AcDbSymbolTable::AcDbSymbolTable() = default;
AcDbSymbolTable::~AcDbSymbolTable() = default;

void AcDbSymbolTable::rebuildNameIndex() const {
    m_nameIndex = std::make_unique<NameIndex>();
    updateNameIndex();
}

void AcDbSymbolTable::updateNameIndex() const {
    // Asked before every look-up: the index nearly always covers every record already.
    const int n = m_records.length();
    if (m_nameIndex && m_nameIndex->count == n && (n == 0 || m_records[n - 1] == m_nameIndex->last)) return;
    extendNameIndex();
}

void AcDbSymbolTable::extendNameIndex() const {
    // Records only ever go last (add, the reader); anything else replaces the index.
    int n = m_records.length();
    if (!m_nameIndex || m_nameIndex->count > n ||
        (m_nameIndex->count > 0 && m_records[m_nameIndex->count - 1] != m_nameIndex->last))
        m_nameIndex = std::make_unique<NameIndex>();
    NameIndex& index = *m_nameIndex;
    if (index.count == n) return;
    for (int i = index.count; i < n; ++i) {
        index.entries.push_back({m_records[i], 0, -1});
        // A record that is none (yet) is in no chain: it is never found by name, as before it is indexed.
        if (auto* rec = AcDbSymbolTableRecord::cast(vorn::db::object_of(m_records[i]))) {
            index.entries.back().hash = vorn::db::folded_hash(rec->m_name);
            index.link(i);
        }
    }
    index.count = n;
    index.last = m_records[n - 1];
}

void AcDbSymbolTable::recordRenamed(const AcDbSymbolTableRecord* rec, const std::wstring& oldName) const {
    if (!m_nameIndex) return;
    NameIndex& index = *m_nameIndex;
    if (oldName.empty() && !index.emptyLinked) return;
    NameIndex::Chain* from = index.find(vorn::db::folded_hash(oldName));
    if (!from) return;
    const AcDbObjectId id = rec->objectId();
    int prev = -1, at = from->first;
    while (at >= 0 && index.entries[at].id != id) {
        prev = at;
        at = index.entries[at].next;
    }
    // A record not yet among the indexed ones is indexed by the name it has when it is.
    if (at < 0) return;
    if (prev < 0) index.setFirst(*from, index.entries[at].next);
    else index.entries[prev].next = index.entries[at].next;
    index.entries[at].next = -1;
    index.entries[at].hash = vorn::db::folded_hash(rec->m_name);
    index.link(at);
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
    assertReadEnabled();
    id.setNull();
    if (!name) return Acad::eInvalidInput;
    const std::wstring_view asked(name);  // measured once, for the hash and every comparison
    if (vorn::db::impl_of(database())) {
        updateNameIndex();
        return indexedAt(asked, id, getErased);
    }
    // The first record of that name that is not erased, else (when asked) the first erased one.
    AcDbObjectId erasedMatch;
    for (const AcDbObjectId& rid : m_records) {
        auto* rec = AcDbSymbolTableRecord::cast(vorn::db::object_of(rid));
        if (!rec || !vorn::db::same_name(rec->m_name, asked)) continue;
        if (!rec->isErased()) {
            id = rid;
            return Acad::eOk;
        }
        if (getErased && erasedMatch.isNull()) erasedMatch = rid;
    }
    if (erasedMatch.isNull()) return Acad::eKeyNotFound;
    id = erasedMatch;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::indexedAt(std::wstring_view asked, AcDbObjectId& id, bool getErased) const {
    // References name their blocks mostly in the order of the blocks, or the same one again: the
    // entries after and at the last one found are tried by their names before the name is hashed.
    // An entry that heads its chain and holds a record of the name is the first record of the name.
    NameIndex& index = *m_nameIndex;
    const int last = index.lastFound.load(std::memory_order_relaxed);
    for (int at : {last + 1, last}) {
        if (at < 0 || at >= index.count || !index.entries[at].first) continue;
        auto* rec = AcDbSymbolTableRecord::cast(vorn::db::object_of(index.entries[at].id));
        if (!rec || !vorn::db::same_name(rec->m_name, asked)) continue;
        if (vorn::db::ObjectAccess::flags(rec) & vorn::db::ObjectAccess::kErased) return chainAt(at, asked, id, getErased);
        index.lastFound.store(at, std::memory_order_relaxed);
        id = index.entries[at].id;
        return Acad::eOk;
    }
    return chainAt(index.firstOf(vorn::db::folded_hash(asked)), asked, id, getErased);
}

Acad::ErrorStatus AcDbSymbolTable::chainAt(int first, std::wstring_view asked, AcDbObjectId& id, bool getErased) const {
    // Only the records of that name's hash, in the order of the records: the first of that name that
    // is not erased, else (when asked) the first erased one.
    NameIndex& index = *m_nameIndex;
    int erasedAt = -1;
    for (int at = first; at >= 0; at = index.entries[at].next) {
        auto* rec = AcDbSymbolTableRecord::cast(vorn::db::object_of(index.entries[at].id));
        if (!rec || !vorn::db::same_name(rec->m_name, asked)) continue;
        if (!(vorn::db::ObjectAccess::flags(rec) & vorn::db::ObjectAccess::kErased)) {
            index.lastFound.store(at, std::memory_order_relaxed);
            id = index.entries[at].id;
            return Acad::eOk;
        }
        if (getErased && erasedAt < 0) erasedAt = at;
    }
    if (erasedAt < 0) return Acad::eKeyNotFound;
    index.lastFound.store(erasedAt, std::memory_order_relaxed);
    id = index.entries[erasedAt].id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                                         bool openErased) const {
    rec = nullptr;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = getAt(name, id, openErased); es != Acad::eOk) return es;
    AcDbObject* obj = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(obj, id, mode, openErased);
    if (es == Acad::eOk) rec = AcDbSymbolTableRecord::cast(obj);
    return es;
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
    assertReadEnabled();
    return m_records.contains(id);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* rec) {
    AcDbObjectId id;
    return add(id, rec);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* rec) {
    if (!rec) return Acad::eNullObjectPointer;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!rec->isKindOf(recordClass())) return Acad::eWrongObjectType;
    if (!rec->objectId().isNull()) return Acad::eAlreadyInDb;
    AcDbDatabase* db = database();
    if (!db) return Acad::eNoDatabase;
    std::wstring name = rec->name();
    if (name.empty()) return Acad::eInvalidSymbolTableName;
    name = uniqueName(name);
    AcDbObjectId existing;
    if (getAt(name.c_str(), existing) == Acad::eOk) return Acad::eDuplicateRecordName;
    assertWriteEnabled();
    if (Acad::ErrorStatus es = db->addAcDbObject(id, rec); es != Acad::eOk) return es;
    {
        vorn::db::RestoreGuard g(rec);
        rec->setOwnerId(objectId());
        rec->m_name = name;
    }
    // The index (brought up to date by the look-up above) takes the new record at its next look-up.
    m_records.append(id);
    ++vorn::db::impl_of(db)->nameGeneration;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& it, bool atBeginning, bool skipDeleted) const {
    assertReadEnabled();
    it = new AcDbSymbolTableIterator(m_records, atBeginning, skipDeleted);
    return Acad::eOk;
}

void AcDbSymbolTable::ownedIds(AcDbObjectIdArray& ids) const { ids.append(m_records); }

Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(f); es != Acad::eOk) return es;
    if (f->filerType() != AcDb::kUndoFiler) return f->filerStatus();
    f->writeInt32(m_records.length());
    for (const AcDbObjectId& id : m_records) f->writeSoftOwnershipId(id);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(f); es != Acad::eOk) return es;
    if (f->filerType() != AcDb::kUndoFiler) return f->filerStatus();
    Adesk::Int32 n = 0;
    f->readInt32(&n);
    m_records.removeAll();
    for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        AcDbObjectId id;
        f->readSoftOwnershipId(&id);
        m_records.append(id);
    }
    m_nameIndex.reset();
    if (auto* impl = vorn::db::impl_of(database())) ++impl->nameGeneration;
    return f->filerStatus();
}

std::wstring AcDbBlockTable::uniqueName(const std::wstring& name) const {
    // "*U", "*D", "*X", ... without a number get the next free one.
    if (name.size() != 2 || name[0] != L'*') return name;
    for (int n = 1;; ++n) {
        std::wstring candidate = name + std::to_wstring(n);
        AcDbObjectId id;
        if (getAt(candidate.c_str(), id, true) != Acad::eOk) return candidate;
    }
}

// Iterators.

AcDbSymbolTableIterator::AcDbSymbolTableIterator(const AcDbObjectIdArray& ids, bool atBeginning, bool skipDeleted)
    : m_ids(ids), m_skipDeleted(skipDeleted) {
    start(atBeginning, skipDeleted);
}

void AcDbSymbolTableIterator::skip(bool forward) {
    if (!m_skipDeleted) return;
    while (m_pos >= 0 && m_pos < m_ids.length()) {
        AcDbObject* o = vorn::db::object_of(m_ids[m_pos]);
        if (o && !o->isErased()) return;
        m_pos += forward ? 1 : -1;
    }
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
    m_skipDeleted = skipDeleted;
    m_pos = atBeginning ? 0 : m_ids.length() - 1;
    skip(atBeginning);
}

bool AcDbSymbolTableIterator::done() const { return m_pos < 0 || m_pos >= m_ids.length(); }

void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
    m_skipDeleted = skipDeleted;
    m_pos += forward ? 1 : -1;
    skip(forward);
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
    if (done()) return Acad::eInvalidIndex;
    id = m_ids[m_pos];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                                                     bool openErased) const {
    rec = nullptr;
    if (done()) return Acad::eInvalidIndex;
    AcDbObject* obj = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(obj, m_ids[m_pos], mode, openErased);
    if (es == Acad::eOk) rec = AcDbSymbolTableRecord::cast(obj);
    return es;
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId id) {
    int i = m_ids.find(id);
    if (i < 0) return Acad::eKeyNotFound;
    m_pos = i;
    return Acad::eOk;
}

// Layers.

AcDbLayerTableRecord::AcDbLayerTableRecord() = default;
AcDbLayerTableRecord::~AcDbLayerTableRecord() = default;
AcCmColor AcDbLayerTableRecord::color() const { assertReadEnabled(); return m_color; }
void AcDbLayerTableRecord::setColor(const AcCmColor& c) { assertWriteEnabled(); m_color = c; }
bool AcDbLayerTableRecord::isOff() const { assertReadEnabled(); return m_off; }
void AcDbLayerTableRecord::setIsOff(bool off) { assertWriteEnabled(); m_off = off; }
bool AcDbLayerTableRecord::isFrozen() const { assertReadEnabled(); return m_flags & 1; }
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool b) {
    assertWriteEnabled();
    m_flags = static_cast<Adesk::Int16>(b ? (m_flags | 1) : (m_flags & ~1));
    return Acad::eOk;
}
bool AcDbLayerTableRecord::isLocked() const { assertReadEnabled(); return m_flags & 4; }
void AcDbLayerTableRecord::setIsLocked(bool b) {
    assertWriteEnabled();
    m_flags = static_cast<Adesk::Int16>(b ? (m_flags | 4) : (m_flags & ~4));
}
bool AcDbLayerTableRecord::isPlottable() const { assertReadEnabled(); return m_plot; }
Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool b) { assertWriteEnabled(); m_plot = b; return Acad::eOk; }
AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const { assertReadEnabled(); return m_linetype; }
Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(const AcDbObjectId& id) {
    assertWriteEnabled();
    m_linetype = id;
    return Acad::eOk;
}
AcDb::LineWeight AcDbLayerTableRecord::lineWeight() const { assertReadEnabled(); return static_cast<AcDb::LineWeight>(m_lineWeight); }
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight w) {
    assertWriteEnabled();
    m_lineWeight = static_cast<Adesk::Int16>(w);
    return Acad::eOk;
}

void AcDbLayerTableRecord::recordFieldsOut(AcDbDxfFiler* f) const {
    Adesk::Int16 aci = static_cast<Adesk::Int16>(m_color.isByColor() ? 7 : m_color.colorIndex());
    if (aci == 0 || aci > 255) aci = 7;
    f->writeInt16(62, m_off ? static_cast<Adesk::Int16>(-aci) : aci);
    if (m_color.isByColor()) f->writeInt32(420, static_cast<Adesk::Int32>(m_color.rgb()));
    f->writeString(6, vorn::db::record_name_of(m_linetype, L"Continuous").c_str());
    if (!m_plot) f->writeBool(290, false);
    f->writeInt16(370, m_lineWeight);
}

Acad::ErrorStatus AcDbLayerTableRecord::recordFieldsIn(AcDbDxfFiler* f) {
    DxfSegment seg(f, dxfSubclass());
    int aci = 7;
    std::int64_t rgb = -1;
    for (const Tag& t : seg) {
        if (readNameOrFlags(t.code, t.s, t.i)) continue;
        switch (t.code) {
        case 62: aci = static_cast<int>(t.i); break;
        case 420: rgb = t.i; break;
        case 6: m_linetype = vorn::db::linetype_for_read(f->database(), t.s); break;
        case 290: m_plot = t.i != 0; break;
        case 370: m_lineWeight = static_cast<Adesk::Int16>(t.i); break;
        default: seg.keep(t);
        }
    }
    m_off = aci < 0;
    if (aci < 0) aci = -aci;
    if (aci < 1 || aci > 255) aci = 7;
    if (rgb >= 0) m_color.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    else m_color.setColorIndex(static_cast<Adesk::UInt16>(aci));
    seg.finish(this);
    return f->filerStatus();
}

// Text styles.

AcDbTextStyleTableRecord::AcDbTextStyleTableRecord() = default;
AcDbTextStyleTableRecord::~AcDbTextStyleTableRecord() = default;
double AcDbTextStyleTableRecord::textSize() const { assertReadEnabled(); return m_size; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double s) {
    if (s < 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_size = s;
    return Acad::eOk;
}
double AcDbTextStyleTableRecord::xScale() const { assertReadEnabled(); return m_xScale; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double s) {
    if (!(s > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_xScale = s;
    return Acad::eOk;
}
double AcDbTextStyleTableRecord::obliquingAngle() const { assertReadEnabled(); return m_oblique; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double a) { assertWriteEnabled(); m_oblique = a; return Acad::eOk; }
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(const ACHAR*& n) const { assertReadEnabled(); n = m_font.c_str(); return Acad::eOk; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* n) { assertWriteEnabled(); m_font = n ? n : L""; return Acad::eOk; }
Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(const ACHAR*& n) const { assertReadEnabled(); n = m_bigFont.c_str(); return Acad::eOk; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* n) { assertWriteEnabled(); m_bigFont = n ? n : L""; return Acad::eOk; }

void AcDbTextStyleTableRecord::recordFieldsOut(AcDbDxfFiler* f) const {
    f->writeDouble(40, m_size);
    f->writeDouble(41, m_xScale);
    f->writeDouble(50, m_oblique);
    f->writeInt16(71, m_genFlags);
    f->writeDouble(42, m_lastHeight);
    f->writeString(3, m_font.c_str());
    f->writeString(4, m_bigFont.c_str());
}

Acad::ErrorStatus AcDbTextStyleTableRecord::recordFieldsIn(AcDbDxfFiler* f) {
    DxfSegment seg(f, dxfSubclass());
    for (const Tag& t : seg) {
        if (readNameOrFlags(t.code, t.s, t.i)) continue;
        switch (t.code) {
        case 40: m_size = t.x(); break;
        case 41: m_xScale = t.x() > 0 ? t.x() : 1.0; break;
        case 50: m_oblique = t.x(); break;
        case 71: m_genFlags = static_cast<Adesk::Int16>(t.i); break;
        case 42: m_lastHeight = t.x(); break;
        case 3: m_font = t.s; break;
        case 4: m_bigFont = t.s; break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}

// Linetypes.

AcDbLinetypeTableRecord::AcDbLinetypeTableRecord() = default;
AcDbLinetypeTableRecord::~AcDbLinetypeTableRecord() = default;
Acad::ErrorStatus AcDbLinetypeTableRecord::comments(const ACHAR*& s) const { assertReadEnabled(); s = m_comments.c_str(); return Acad::eOk; }
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* s) { assertWriteEnabled(); m_comments = s ? s : L""; return Acad::eOk; }
int AcDbLinetypeTableRecord::numDashes() const { assertReadEnabled(); return static_cast<int>(m_dashes.size()); }
Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int n) {
    if (n < 0 || n > 12) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_dashes.resize(static_cast<std::size_t>(n));
    return Acad::eOk;
}
double AcDbLinetypeTableRecord::dashLengthAt(int i) const {
    assertReadEnabled();
    return i >= 0 && i < static_cast<int>(m_dashes.size()) ? m_dashes[static_cast<std::size_t>(i)] : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int i, double v) {
    if (i < 0 || i >= static_cast<int>(m_dashes.size())) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_dashes[static_cast<std::size_t>(i)] = v;
    return Acad::eOk;
}
double AcDbLinetypeTableRecord::patternLength() const { assertReadEnabled(); return m_patternLength; }
Acad::ErrorStatus AcDbLinetypeTableRecord::setPatternLength(double l) { assertWriteEnabled(); m_patternLength = l; return Acad::eOk; }

void AcDbLinetypeTableRecord::recordFieldsOut(AcDbDxfFiler* f) const {
    f->writeString(3, m_comments.c_str());
    f->writeInt16(72, 65);
    if (m_complexKept) return;
    f->writeInt16(73, static_cast<Adesk::Int16>(m_dashes.size()));
    f->writeDouble(40, m_patternLength);
    for (double d : m_dashes) {
        f->writeDouble(49, d);
        f->writeInt16(74, 0);
    }
}

Acad::ErrorStatus AcDbLinetypeTableRecord::recordFieldsIn(AcDbDxfFiler* f) {
    DxfSegment seg(f, dxfSubclass());
    bool complex = false;
    for (const Tag& t : seg) {
        if (readNameOrFlags(t.code, t.s, t.i)) continue;
        switch (t.code) {
        case 3: m_comments = t.s; break;
        case 72: break;
        case 73: break;
        case 40: m_patternLength = t.x(); break;
        case 49:
            if (m_dashes.size() < 64) m_dashes.push_back(t.x());
            break;
        case 74:
            if (t.i != 0) complex = true;
            break;
        default:
            complex = true;
        }
    }
    // A pattern with shapes or texts is kept whole: its groups are written back as read.
    if (complex && !seg.flat()) {
        m_dashes.clear();
        for (const Tag& t : seg)
            if (t.code != 2 && t.code != 70 && t.code != 3 && t.code != 72) seg.keep(t);
        m_complexKept = true;
    }
    seg.finish(this);
    return f->filerStatus();
}

const AcDbObjectIdArray& vorn::db::ObjectAccess::tableRecords(const AcDbSymbolTable* t) { return t->m_records; }

AcDbObjectId vorn::db::ObjectAccess::recordNamed(const AcDbSymbolTable* t, const ACHAR* name) {
    AcDbObjectId id;
    if (!name) return id;
    if (!impl_of(t->database())) {
        ReadGuard g(t);
        t->getAt(name, id);
        return id;
    }
    const std::wstring_view asked(name);
    t->updateNameIndex();
    t->indexedAt(asked, id, false);
    return id;
}

void vorn::db::ObjectAccess::appendTableRecord(AcDbSymbolTable* t, AcDbObjectId id) {
    t->m_records.append(id);
    if (auto* impl = impl_of(t->database())) ++impl->nameGeneration;
}

AcDbObjectId vorn::db::ObjectAccess::appendUnlessNamed(AcDbSymbolTable* t, AcDbSymbolTableRecord* rec) {
    return t->appendUnlessNamed(rec);
}

AcDbObjectId AcDbSymbolTable::appendUnlessNamed(AcDbSymbolTableRecord* rec) {
    const std::wstring_view asked(rec->name());  // as a look-up of the record's name asks for it
    AcDbObjectId taken;
    vorn::db::DatabaseImpl* impl = vorn::db::impl_of(database());
    if (!impl) {
        vorn::db::ReadGuard g(this);
        if (getAt(rec->name(), taken) == Acad::eOk) return taken;
        vorn::db::ObjectAccess::owner(rec) = objectId();
        m_records.append(rec->objectId());
        return {};
    }
    updateNameIndex();
    NameIndex& index = *m_nameIndex;
    const std::uint64_t hash = vorn::db::folded_hash(asked);
    // The slot of the hash is found once, for the look-up and for the new entry.
    NameIndex::Chain* chain = index.find(hash);
    if (chain && chainAt(chain->first, asked, taken, false) == Acad::eOk) return taken;
    const AcDbObjectId id = rec->objectId();
    vorn::db::ObjectAccess::owner(rec) = objectId();
    m_records.append(id);
    ++impl->nameGeneration;
    // Indexed at once, as the next look-up would index it: by the hash of its whole name, which the
    // one looked up is but for a name holding a null character.
    const bool whole = asked.size() == rec->m_name.size();
    index.entries.push_back({id, whole ? hash : vorn::db::folded_hash(rec->m_name), -1});
    if (!whole) index.link(index.count);
    else index.linkInto(chain ? *chain : index.newChain(hash), index.count);
    ++index.count;
    index.last = id;
    return {};
}
