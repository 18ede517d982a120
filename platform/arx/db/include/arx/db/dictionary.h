// AcDbDictionary: a container of owned objects under keys that compare without regard to case.
#pragma once

#include <arx/db/object.h>

#include <string>

// AcDbDictionary keeps its entries as a vector of key and id pairs, and every lookup by key goes
// through the private find. Filing goes through the four filer overrides. An
// AcDbDictionaryIterator can only be made by the dictionary. Each iterator walks a vector of its
// own, so changes made to the dictionary later do not reach an iterator already handed out.
class AcDbDictionaryIterator;

class VORN_API AcDbDictionary : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbDictionary);

    AcDbDictionary();
    ~AcDbDictionary() override;

    Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObject*& entryObj, AcDb::OpenMode mode) const;
    Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& entryObj) const;
    Acad::ErrorStatus nameAt(AcDbObjectId objId, ACHAR*& name) const;
    bool has(const ACHAR* entryName) const;
    bool has(AcDbObjectId objId) const;
    Adesk::UInt32 numEntries() const;
    // Adds or replaces (the replaced object is erased); "*A", "*U", ... keys get a unique number.
    // A new object is added to the dictionary's database; the dictionary must be open for write.
    Acad::ErrorStatus setAt(const ACHAR* srchKey, AcDbObject* newValue, AcDbObjectId& retObjId);
    Acad::ErrorStatus remove(const ACHAR* key);
    Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& returnId);
    Acad::ErrorStatus remove(AcDbObjectId objId);
    bool setName(const ACHAR* oldName, const ACHAR* newName);
    AcDbDictionaryIterator* newIterator() const;
    bool isTreatElementsAsHard() const { return m_hard; }
    void setTreatElementsAsHard(bool doIt);
    // Overrides AcDbObject's merge style with the stored m_mergeStyle, which stays kDrcIgnore
    // until setMergeStyle changes it.
    AcDb::DuplicateRecordCloning mergeStyle() const override { return m_mergeStyle; }
    void setMergeStyle(AcDb::DuplicateRecordCloning style);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

    // One key and the id of the object filed under it; entries() lets a caller read these pairs in
    // place without opening any entry.
    struct Entry {
        std::wstring key;
        AcDbObjectId id;
    };
    const std::vector<Entry>& entries() const { return m_entries; }

protected:
    void ownedIds(AcDbObjectIdArray& ids) const override;
    void translateIds(AcDbIdMapping& idMap) override;

private:
    int find(const ACHAR* key) const;
    std::vector<Entry> m_entries;
    bool m_hard = false;
    AcDb::DuplicateRecordCloning m_mergeStyle = AcDb::kDrcIgnore;
};

class VORN_API AcDbDictionaryIterator {
public:
    const ACHAR* name() const;
    Acad::ErrorStatus getObject(AcDbObject*& pObject, AcDb::OpenMode mode = AcDb::kForRead);
    AcDbObjectId objectId() const;
    bool done() const;
    bool next();
    bool setPosition(AcDbObjectId objId);

private:
    friend class AcDbDictionary;
    // The constructor is private, so only the friend AcDbDictionary builds iterators. The entries
    // arrive by value and are moved in, which leaves the iterator independent of the dictionary's
    // own vector.
    explicit AcDbDictionaryIterator(std::vector<AcDbDictionary::Entry> entries) : m_entries(std::move(entries)) {}
    std::vector<AcDbDictionary::Entry> m_entries;
    // Index of the current entry; it starts at 0, so a new iterator stands on the first entry.
    std::size_t m_pos = 0;
};
