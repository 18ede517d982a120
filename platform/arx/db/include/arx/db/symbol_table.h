// AcDbSymbolTable and AcDbSymbolTableRecord: named records (blocks, layers, styles, ...) whose names
// compare without regard to case; the table owns its records.
#pragma once

#include <cstdint>
#include <memory>

#include <arx/db/object.h>

#include <string>
#include <string_view>

class AcDbSymbolTableRecord;
class AcDbSymbolTableIterator;

// Whether the text may be a symbol name (a block's, a layer's, ...): not empty, none of
// <>/\":;?*,=` nor a control character, and a '|' (an external reference's name) only when allowed.
// eOk or eInvalidSymbolTableName.
VORN_API Acad::ErrorStatus acdbSNValid(const ACHAR* name, bool pipeAllowed);

class VORN_API AcDbSymbolTableRecord : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);

    ~AcDbSymbolTableRecord() override;
    // getName(ACHAR*&) hands out a copy the caller frees (acutDelString or delete[]).
    Acad::ErrorStatus getName(ACHAR*& pName) const;
    Acad::ErrorStatus getName(const ACHAR*& pName) const;
    const ACHAR* name() const { return m_name.c_str(); }
    // A valid symbol name (acdbSNValid, '|' allowed), or '*' and one (an anonymous block's).
    Acad::ErrorStatus setName(const ACHAR* pName);
    bool isDependent() const { return m_name.find(L'|') != std::wstring::npos; }
    bool isResolved() const { return true; }
    Adesk::Int16 flags() const { return m_flags; }
    void setFlags(Adesk::Int16 f) { assertWriteEnabled(); m_flags = f; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

protected:
    AcDbSymbolTableRecord();
    // The DXF subclass marker of the record kind ("AcDbLayerTableRecord", ...).
    virtual const ACHAR* dxfSubclass() const = 0;
    // The record kind's own DXF groups after the name and flags, and their reading (the kind's
    // segment: name and flags go through readNameOrFlags).
    virtual void recordFieldsOut(AcDbDxfFiler* f) const {}
    virtual Acad::ErrorStatus recordFieldsIn(AcDbDxfFiler* f);
    bool readNameOrFlags(int code, const std::wstring& s, std::int64_t i);
    // Takes the new name and moves the record in its table's name index.
    void takeName(const std::wstring& name);
    friend class AcDbSymbolTable;
    std::wstring m_name;
    Adesk::Int16 m_flags = 0;
};

class VORN_API AcDbSymbolTable : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable);

    ~AcDbSymbolTable() override;
    Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& recordId, bool getErasedRecord = false) const;
    Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbSymbolTableRecord*& pRec, AcDb::OpenMode openMode,
                            bool openErasedRec = false) const;
    bool has(const ACHAR* name) const;
    bool has(AcDbObjectId id) const;
    // The table must be open for write; eDuplicateRecordName when the name is taken.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* pRecord);
    Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* pRecord);
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& pIterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    // The records in the order they were added.
    const AcDbObjectIdArray& recordIds() const { return m_records; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;

    // The class of the records this table holds.
    virtual AcRxClass* recordClass() const = 0;
    // The DXF name of the table ("LAYER", "BLOCK_RECORD", ...).
    virtual const ACHAR* dxfTableName() const = 0;

protected:
    AcDbSymbolTable();
    void ownedIds(AcDbObjectIdArray& ids) const override;
    // Anonymous names ("*U", "*D", ...) get a number that makes them unique.
    virtual std::wstring uniqueName(const std::wstring& name) const { return name; }

private:
    friend class vorn::db::ObjectAccess;
    friend class AcDbSymbolTableRecord;
    // Makes the name index cover every record: records appended since are added to it, any other
    // change of the records makes it again.
    void updateNameIndex() const;
    void extendNameIndex() const;
    void rebuildNameIndex() const;
    // A record of the index took another name.
    void recordRenamed(const AcDbSymbolTableRecord* rec, const std::wstring& oldName) const;
    // The index's look-up of a name (the index is up to date).
    Acad::ErrorStatus indexedAt(std::wstring_view name, AcDbObjectId& recordId, bool getErasedRecord) const;
    // The same along the chain whose first entry is at that place.
    Acad::ErrorStatus chainAt(int first, std::wstring_view name, AcDbObjectId& recordId, bool getErasedRecord) const;
    // A record read from a file goes last, owned by the table, unless a record that is not erased has
    // its name: that one's id then, and nothing changes.
    AcDbObjectId appendUnlessNamed(AcDbSymbolTableRecord* rec);
    AcDbObjectIdArray m_records;
    // The records by folded name, in record order: a drawing may hold thousands of blocks, and every
    // new one is looked up before it is added. It follows renames and appends of records, so reading
    // a drawing never makes it again.
    struct NameIndex;
    mutable std::unique_ptr<NameIndex> m_nameIndex;
};

class VORN_API AcDbSymbolTableIterator {
public:
    virtual ~AcDbSymbolTableIterator() = default;
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
    Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& pRecord, AcDb::OpenMode openMode = AcDb::kForRead,
                                bool openErasedRec = false) const;
    Acad::ErrorStatus seek(AcDbObjectId id);

protected:
    friend class AcDbSymbolTable;
    AcDbSymbolTableIterator(const AcDbObjectIdArray& ids, bool atBeginning, bool skipDeleted);
    void skip(bool forward);
    AcDbObjectIdArray m_ids;
    int m_pos = 0;
    bool m_skipDeleted = true;
};

// Typed tables and iterators share the base; each declares its record type.
#define VORN_DB_SYMBOL_TABLE(TABLE, RECORD, ITER, DXFNAME)                                              \
    class RECORD;                                                                                      \
    class VORN_API ITER : public AcDbSymbolTableIterator {                                             \
    public:                                                                                            \
        using AcDbSymbolTableIterator::getRecord;                                                      \
        Acad::ErrorStatus getRecord(RECORD*& pRecord, AcDb::OpenMode openMode = AcDb::kForRead,        \
                                    bool openErasedRec = false) const {                                \
            AcDbSymbolTableRecord* p = nullptr;                                                        \
            Acad::ErrorStatus es = AcDbSymbolTableIterator::getRecord(p, openMode, openErasedRec);     \
            pRecord = reinterpret_cast<RECORD*>(p);                                                    \
            return es;                                                                                 \
        }                                                                                              \
                                                                                                       \
    private:                                                                                           \
        friend class TABLE;                                                                            \
        using AcDbSymbolTableIterator::AcDbSymbolTableIterator;                                        \
    };                                                                                                 \
    class VORN_API TABLE : public AcDbSymbolTable {                                                    \
        ACRX_DECLARE_MEMBERS(TABLE);                                                                   \
        TABLE();                                                                                       \
        ~TABLE() override;                                                                             \
        using AcDbSymbolTable::getAt;                                                                  \
        using AcDbSymbolTable::newIterator;                                                            \
        Acad::ErrorStatus getAt(const ACHAR* entryName, RECORD*& pRec, AcDb::OpenMode openMode,        \
                                bool openErasedRec = false) const {                                    \
            AcDbSymbolTableRecord* p = nullptr;                                                        \
            Acad::ErrorStatus es = AcDbSymbolTable::getAt(entryName, p, openMode, openErasedRec);      \
            pRec = reinterpret_cast<RECORD*>(p);                                                       \
            return es;                                                                                 \
        }                                                                                              \
        Acad::ErrorStatus newIterator(ITER*& pIterator, bool atBeginning = true,                       \
                                      bool skipDeleted = true) const {                                 \
            pIterator = new ITER(recordIds(), atBeginning, skipDeleted);                               \
            return Acad::eOk;                                                                          \
        }                                                                                              \
        AcRxClass* recordClass() const override;                                                       \
        const ACHAR* dxfTableName() const override { return ACRX_T(DXFNAME); }                         \
        VORN_DB_TABLE_EXTRA                                                                            \
    }

#define VORN_DB_TABLE_EXTRA
