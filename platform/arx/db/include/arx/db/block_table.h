// The block table: block table records ("*Model_Space", "*Paper_Space", named and anonymous blocks)
// and the entities each holds.
#pragma once

#include <arx/db/entity.h>
#include <arx/db/symbol_table.h>

#undef VORN_DB_TABLE_EXTRA
#define VORN_DB_TABLE_EXTRA \
protected:                  \
    std::wstring uniqueName(const std::wstring& name) const override;
VORN_DB_SYMBOL_TABLE(AcDbBlockTable, AcDbBlockTableRecord, AcDbBlockTableIterator, "BLOCK_RECORD");
#undef VORN_DB_TABLE_EXTRA
#define VORN_DB_TABLE_EXTRA

#define ACDB_MODEL_SPACE ACRX_T("*Model_Space")
#define ACDB_PAPER_SPACE ACRX_T("*Paper_Space")

class AcDbBlockTableRecordIterator;
namespace vorn::db {
struct BlockAccess;
}

class VORN_API AcDbBlockTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);

    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;

    // The record must be in a database and open for write; the entity becomes database-resident,
    // owned by this record, and stays open for write (the caller closes it).
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* pEntity);
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& pOutputId, AcDbEntity* pEntity);
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& pIterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    AcGePoint3d origin() const;
    Acad::ErrorStatus setOrigin(const AcGePoint3d& pt);
    Acad::ErrorStatus comments(ACHAR*& pComments) const;
    Acad::ErrorStatus setComments(const ACHAR* pComments);
    Acad::ErrorStatus pathName(ACHAR*& pPath) const;
    Acad::ErrorStatus setPathName(const ACHAR* pathStr);
    bool isAnonymous() const;
    bool isLayout() const;
    bool isFromExternalReference() const { return false; }
    bool hasAttributeDefinitions() const;
    AcDbObjectId getLayoutId() const { return m_layout; }
    Acad::ErrorStatus setLayoutId(const AcDbObjectId& id);
    // The references to this block in the database (directOnly: not those inside other blocks' references).
    Acad::ErrorStatus getBlockReferenceIds(AcDbObjectIdArray& ids, bool bDirectOnly = true,
                                           bool bForceValidity = false) const;
    // The entities in order (erased ones included).
    const AcDbObjectIdArray& entityIds() const { return m_entities; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

protected:
    void ownedIds(AcDbObjectIdArray& ids) const override;
    const ACHAR* dxfSubclass() const override { return ACRX_T("AcDbBlockTableRecord"); }
    void recordFieldsOut(AcDbDxfFiler* f) const override;
    Acad::ErrorStatus recordFieldsIn(AcDbDxfFiler* f) override;

private:
    friend class vorn::db::ObjectAccess;
    friend struct vorn::db::BlockAccess;
    AcDbObjectIdArray m_entities;
    AcGePoint3d m_origin;
    std::wstring m_comments;
    std::wstring m_path;
    AcDbObjectId m_layout;
    // The handles of the BLOCK and ENDBLK records of the file.
    std::uint64_t m_beginHandle = 0;
    std::uint64_t m_endHandle = 0;
    // Other programs write 280 and 281 (explodable, scalable) in every block's record. When they are
    // all the record's own segment keeps of what this class does not model, they are held here
    // rather than as kept groups, and written where those go while the segment keeps none.
    Adesk::Int16 m_flagGroups[2] = {0, 0};
    bool m_hasFlagGroups = false;
};

class VORN_API AcDbBlockTableRecordIterator {
public:
    ~AcDbBlockTableRecordIterator() = default;
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getEntityId(AcDbObjectId& entityId) const;
    Acad::ErrorStatus getEntity(AcDbEntity*& pEntity, AcDb::OpenMode openMode = AcDb::kForRead,
                                bool openErasedEntity = false) const;
    Acad::ErrorStatus seek(AcDbObjectId id);
    AcDbBlockTableRecord* blockTableRecord() const { return m_owner; }

private:
    friend class AcDbBlockTableRecord;
    AcDbBlockTableRecordIterator(const AcDbBlockTableRecord* owner, bool atBeginning, bool skipDeleted);
    void skip(bool forward);
    AcDbBlockTableRecord* m_owner;
    AcDbObjectIdArray m_ids;
    int m_pos = 0;
    bool m_skipDeleted = true;
};
