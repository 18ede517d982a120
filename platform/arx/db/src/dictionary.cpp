// Dictionaries (owned objects under case-insensitive keys) and xrecords.
#include "dxf_filer.h"
#include "internal.h"

#include <arx/db/dictionary.h>
#include <arx/db/open.h>
#include <arx/db/xrecord.h>

#include <cwchar>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

// Runtime class descriptions for both classes, with DICTIONARY and XRECORD as their DXF record
// names.
ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, DICTIONARY, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, XRECORD, nullptr)

using vorn::db::DxfSegment;
using vorn::db::Tag;

namespace vorn::db {
void place_pending(AcDbEntity* e) { ObjectAccess::placePending(e); }
}  // namespace vorn::db

AcDbDictionary::AcDbDictionary() = default;
AcDbDictionary::~AcDbDictionary() = default;

// Linear search by same_name that returns the first matching index, or -1 for a null or absent
// key. Erased entries are matched too, so setAt reuses their slot and anonymous numbering skips
// their names.
int AcDbDictionary::find(const ACHAR* key) const {
    if (!key) return -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (vorn::db::same_name(m_entries[i].key, key)) return static_cast<int>(i);
    return -1;
}

// obj is cleared first so it is null on every failure; the id lookup decides erased and missing
// keys before anything is opened.
Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObject*& obj, AcDb::OpenMode mode) const {
    obj = nullptr;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = getAt(key, id); es != Acad::eOk) return es;
    return acdbOpenObject(obj, id, mode);
}

// An entry whose object is erased stays in m_entries but reads as eKeyNotFound here, and id stays
// null.
Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
    assertReadEnabled();
    id.setNull();
    int i = find(key);
    if (i < 0) return Acad::eKeyNotFound;
    const AcDbObjectId& found = m_entries[static_cast<std::size_t>(i)].id;
    if (found.isErased()) return Acad::eKeyNotFound;
    id = found;
    return Acad::eOk;
}

// Unlike getAt, this also matches erased entries. The name is allocated with new[], so the caller
// owns it and frees it with delete[]; name is left untouched when nothing matches.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, ACHAR*& name) const {
    assertReadEnabled();
    for (const Entry& e : m_entries)
        if (e.id == id) {
            name = new ACHAR[e.key.size() + 1];
            std::wmemcpy(name, e.key.c_str(), e.key.size() + 1);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

// Goes through getAt, so a key whose object is erased is absent; has(id) below counts erased
// entries as present.
bool AcDbDictionary::has(const ACHAR* key) const {
    AcDbObjectId id;
    return getAt(key, id) == Acad::eOk;
}

bool AcDbDictionary::has(AcDbObjectId id) const {
    assertReadEnabled();
    for (const Entry& e : m_entries)
        if (e.id == id) return true;
    return false;
}

// Counts only entries whose objects are not erased, so it can be smaller than the number of stored
// entries.
Adesk::UInt32 AcDbDictionary::numEntries() const {
    assertReadEnabled();
    Adesk::UInt32 n = 0;
    for (const Entry& e : m_entries)
        if (!e.id.isErased()) ++n;
    return n;
}

// Checks run in this order before anything changes: key, value, write access, database. An object
// that has no id yet is added to the database here. An object from another database is refused.
// Setting a key that is already present replaces its id and erases the previous object, unless
// that object is the same one or is already erased.
Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* value, AcDbObjectId& retId) {
    retId.setNull();
    if (!key || !*key) return Acad::eInvalidKey;
    if (!value) return Acad::eNullObjectPointer;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    AcDbDatabase* db = database();
    if (!db) return Acad::eNoDatabase;
    std::wstring k = key;
    // "*" numbers as "*A0", "*A1", …; a two-character key such as "*U" numbers as "*U0", "*U1", ….
    // For example, with "*A0" and "*A1" present, "*" becomes "*A2". Because find also sees erased
    // entries, an erased "*A0" still takes that number.
    if (k == L"*" || (k.size() == 2 && k[0] == L'*')) {
        // Anonymous keys get the next free number.
        for (int n = 0;; ++n) {
            std::wstring c = (k == L"*" ? L"*A" : k) + std::to_wstring(n);
            if (find(c.c_str()) < 0) {
                k = c;
                break;
            }
        }
    }
    assertWriteEnabled();
    if (value->objectId().isNull()) {
        if (Acad::ErrorStatus es = db->addAcDbObject(retId, value); es != Acad::eOk) return es;
    } else {
        if (value->database() != db) return Acad::eWrongDatabase;
        retId = value->objectId();
    }
    {
        // The owner becomes this dictionary before the entry is stored. This happens both for an
        // object added just now and for one already in the database.
        vorn::db::RestoreGuard g(value);
        vorn::db::ObjectAccess::owner(value) = objectId();
    }
    int i = find(k.c_str());
    if (i >= 0) {
        AcDbObjectId old = m_entries[static_cast<std::size_t>(i)].id;
        if (old != retId) {
            if (AcDbObject* o = vorn::db::object_of(old); o && !o->isErased()) {
                vorn::db::WriteGuard w(o);
                o->erase();
            }
        }
        m_entries[static_cast<std::size_t>(i)].id = retId;
    } else {
        m_entries.push_back(Entry{k, retId});
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
    AcDbObjectId id;
    return remove(key, id);
}

// The entry is taken out of the vector, not marked erased, and the object itself is not erased;
// only its owner is cleared. returnId is left untouched when the key is missing.
Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& returnId) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    int i = find(key);
    if (i < 0) return Acad::eKeyNotFound;
    assertWriteEnabled();
    returnId = m_entries[static_cast<std::size_t>(i)].id;
    m_entries.erase(m_entries.begin() + i);
    if (AcDbObject* o = vorn::db::object_of(returnId)) {
        vorn::db::RestoreGuard g(o);
        vorn::db::ObjectAccess::owner(o).setNull();
    }
    return Acad::eOk;
}

// The key is copied because remove(key) erases the entry that e refers to.
Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id) {
    for (const Entry& e : m_entries)
        if (e.id == id) {
            std::wstring k = e.key;
            return remove(k.c_str());
        }
    return Acad::eKeyNotFound;
}

// Refuses a newName that same_name matches to any key, including the entry's own key, as well as a
// missing old name, an empty new name and a dictionary not open for write.
bool AcDbDictionary::setName(const ACHAR* oldName, const ACHAR* newName) {
    int i = find(oldName);
    if (i < 0 || !newName || !*newName || find(newName) >= 0 || !isWriteEnabled()) return false;
    assertWriteEnabled();
    m_entries[static_cast<std::size_t>(i)].key = newName;
    return true;
}

// The iterator gets its own copy of the live entries, so later changes to the dictionary are not
// seen through it; the caller owns the returned iterator.
AcDbDictionaryIterator* AcDbDictionary::newIterator() const {
    assertReadEnabled();
    std::vector<Entry> live;
    for (const Entry& e : m_entries)
        if (!e.id.isErased()) live.push_back(e);
    return new AcDbDictionaryIterator(std::move(live));
}

void AcDbDictionary::setTreatElementsAsHard(bool doIt) {
    assertWriteEnabled();
    m_hard = doIt;
}

void AcDbDictionary::setMergeStyle(AcDb::DuplicateRecordCloning style) {
    assertWriteEnabled();
    m_mergeStyle = style;
}

// Erased entries' ids are included, unlike numEntries and newIterator.
void AcDbDictionary::ownedIds(AcDbObjectIdArray& ids) const {
    for (const Entry& e : m_entries) ids.append(e.id);
}

// Only ids the mapping resolves to a non-null value are replaced; the rest keep their old id.
void AcDbDictionary::translateIds(AcDbIdMapping& map) {
    for (Entry& e : m_entries) {
        AcDbIdPair p(e.id, AcDbObjectId(), false);
        if (map.compute(p) && !p.value().isNull()) e.id = p.value();
    }
}

// Only the undo filer gets the entries; every other filer gets a count of 0. dwgInFields reads the
// same order: bool, int16, int32 count, then key and id pairs.
Acad::ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(f); es != Acad::eOk) return es;
    f->writeBool(m_hard);
    f->writeInt16(static_cast<Adesk::Int16>(m_mergeStyle));
    if (f->filerType() != AcDb::kUndoFiler) {
        f->writeInt32(0);
        return f->filerStatus();
    }
    f->writeInt32(static_cast<Adesk::Int32>(m_entries.size()));
    for (const Entry& e : m_entries) {
        f->writeString(e.key.c_str());
        f->writeSoftOwnershipId(e.id);
    }
    return f->filerStatus();
}

// merge starts at 1 so a failed read still passes the range check. An out-of-range value leaves
// the current style. Pairs are read for every filer so the stream stays aligned, but they replace
// m_entries only for the undo filer.
Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(f); es != Acad::eOk) return es;
    Adesk::Int16 merge = 1;
    Adesk::Int32 n = 0;
    f->readBool(&m_hard);
    f->readInt16(&merge);
    f->readInt32(&n);
    if (merge >= AcDb::kDrcNotApplicable && merge <= AcDb::kDrcUnmangleName) m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(merge);
    // A negative count returns before the entries are touched, leaving them as they were.
    if (n < 0) return Acad::eInvalidInput;
    std::vector<Entry> entries;
    for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        ACHAR* k = nullptr;
        Entry e;
        f->readString(&k);
        e.key = k ? k : L"";
        acdbFree(k);
        f->readSoftOwnershipId(&e.id);
        entries.push_back(std::move(e));
    }
    if (f->filerType() == AcDb::kUndoFiler) m_entries = std::move(entries);
    return f->filerStatus();
}

// Group 280 appears only when hard. Each id goes under 360 when hard and 350 otherwise, which
// dxfInFields accepts either way.
Acad::ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(f); es != Acad::eOk) return es;
    f->writeString(100, L"AcDbDictionary");
    if (m_hard) f->writeInt16(280, 1);
    f->writeInt16(281, static_cast<Adesk::Int16>(m_mergeStyle));
    for (const Entry& e : m_entries) {
        // Erased entries and entries of objects that were never written stay out of the file.
        AcDbObject* o = vorn::db::object_of(e.id);
        if (!o || o->isErased()) continue;
        f->writeString(3, e.key.c_str());
        f->writeObjectId(m_hard ? 360 : 350, e.id);
    }
    vorn::db::write_kept(f, this, L"AcDbDictionary");
    return f->filerStatus();
}

// Entries are rebuilt from pairs: a 3 key, then a 350 or 360 id. m_hard and m_mergeStyle keep
// their previous values when their groups are absent.
Acad::ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(f); es != Acad::eOk) return es;
    DxfSegment seg(f, L"AcDbDictionary"sv);
    std::wstring key;
    bool haveKey = false;
    m_entries.clear();
    for (const Tag& t : seg) {
        switch (t.code) {
        case 280: m_hard = t.i != 0; break;
        case 281:
            // A value no merge style has (a damaged file) leaves the default.
            if (t.i >= AcDb::kDrcNotApplicable && t.i <= AcDb::kDrcUnmangleName) m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(t.i);
            break;
        case 3:
            key = t.s;
            haveKey = true;
            break;
        case 350:
        case 360:
            // An id with no key before it is ignored. Two keys in a row keep only the second, so 3
            // "A", 3 "B", 350 gives entry "B". A null id or a duplicate key drops the pair, so the
            // first duplicate stays.
            if (haveKey) {
                AcDbObjectId id = seg.id(t);
                if (!id.isNull() && find(key.c_str()) < 0) m_entries.push_back(Entry{key, id});
                haveKey = false;
            }
            break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}

const ACHAR* AcDbDictionaryIterator::name() const { return done() ? nullptr : m_entries[m_pos].key.c_str(); }
AcDbObjectId AcDbDictionaryIterator::objectId() const { return done() ? AcDbObjectId() : m_entries[m_pos].id; }
// done once m_pos reaches the copy's size; name and objectId then return null and an empty id
// rather than reading past it.
bool AcDbDictionaryIterator::done() const { return m_pos >= m_entries.size(); }
// Returns whether there is still a current entry after the step, so the last entry's next returns
// false.
bool AcDbDictionaryIterator::next() {
    if (!done()) ++m_pos;
    return !done();
}
// Moves to the first entry with that id; the position is unchanged when no entry matches.
bool AcDbDictionaryIterator::setPosition(AcDbObjectId id) {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id) {
            m_pos = i;
            return true;
        }
    return false;
}
Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& obj, AcDb::OpenMode mode) {
    obj = nullptr;
    if (done()) return Acad::eInvalidIndex;
    return acdbOpenObject(obj, m_entries[m_pos].id, mode);
}

// Xrecords.

AcDbXrecord::AcDbXrecord() = default;
AcDbXrecord::~AcDbXrecord() { acutRelRb(m_data); }

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** ppRb, AcDbDatabase*) const {
    assertReadEnabled();
    if (!ppRb) return Acad::eInvalidInput;
    *ppRb = vorn_dup_rb(m_data);
    return Acad::eOk;
}

// The old chain is released before the new one is stored, so the previous data is lost even if rb
// is empty.
Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& rb, AcDbDatabase*) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    assertWriteEnabled();
    acutRelRb(m_data);
    m_data = vorn_dup_rb(&rb);
    return Acad::eOk;
}

// The chain is walked twice because the count must be written before the items. The cloning value
// comes first, matching dwgInFields.
Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(f); es != Acad::eOk) return es;
    Adesk::Int32 n = 0;
    for (const resbuf* rb = m_data; rb; rb = rb->rbnext) ++n;
    f->writeInt16(m_cloning);
    f->writeInt32(n);
    for (const resbuf* rb = m_data; rb; rb = rb->rbnext) vorn::db::write_resbuf(f, *rb);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(f); es != Acad::eOk) return es;
    Adesk::Int32 n = 0;
    f->readInt16(&m_cloning);
    f->readInt32(&n);
    // A negative count returns before the old chain is released, so it keeps its data.
    if (n < 0) return Acad::eInvalidInput;
    acutRelRb(m_data);
    m_data = nullptr;
    resbuf** tail = &m_data;
    // tail always points at the link to fill next. A null read_resbuf leaves it there, so the next
    // item takes that slot. Reading stops at the first filer error.
    for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        *tail = vorn::db::read_resbuf(f);
        if (*tail) tail = &(*tail)->rbnext;
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(f); es != Acad::eOk) return es;
    f->writeString(100, L"AcDbXrecord");
    // Group 280 is always written before the data, which is where dxfInFields looks for it.
    f->writeInt16(280, m_cloning);
    for (const resbuf* rb = m_data; rb; rb = rb->rbnext) {
        // Pointer groups hold the handle text, written as it stands.
        f->writeResBuf(*rb);
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(f); es != Acad::eOk) return es;
    DxfSegment seg(f, L"AcDbXrecord"sv);
    acutRelRb(m_data);
    m_data = nullptr;
    resbuf** tail = &m_data;
    bool first = true;
    for (const Tag& t : seg) {
        // Only a 280 that is the very first tag sets the cloning value. A 280 anywhere later
        // becomes part of the data, and m_cloning keeps its old value when the first tag is
        // something else.
        if (first && t.code == 280) {
            m_cloning = static_cast<Adesk::Int16>(t.i);
            first = false;
            continue;
        }
        first = false;
        *tail = vorn::db::tag_to_resbuf(t);
        if (*tail) tail = &(*tail)->rbnext;
    }
    return f->filerStatus();
}
