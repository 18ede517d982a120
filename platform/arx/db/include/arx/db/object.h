// AcDbObject: a database object (identity, owner, open state, reactors, extended data, filing) and
// AcDbObjectReactor, the transient observer of objects.
#pragma once

#include <arx/db/ads.h>
#include <arx/db/filer.h>
#include <arx/gi/drawable.h>

#include <cstddef>
#include <new>
#include <unordered_map>
#include <vector>

class AcDbObject;
class AcDbIdMapping;
namespace vorn::db {
struct ObjectExtras;
class ObjectAccess;
}

class VORN_API AcDbObjectReactor : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbObjectReactor);

    AcDbObjectReactor() = default;
    AcDbObjectReactor(const AcDbObjectReactor&) = default;
    AcDbObjectReactor& operator=(const AcDbObjectReactor&) = default;
    // A reactor that goes away detaches itself from every object it still watches.
    ~AcDbObjectReactor() override;

    virtual void cancelled(const AcDbObject* dbObj) {}
    virtual void copied(const AcDbObject* dbObj, const AcDbObject* newObj) {}
    virtual void erased(const AcDbObject* dbObj, bool pErasing = true) {}
    virtual void goodbye(const AcDbObject* dbObj) {}
    virtual void openedForModify(const AcDbObject* dbObj) {}
    virtual void modified(const AcDbObject* dbObj) {}
    virtual void modifiedXData(const AcDbObject* dbObj) {}
    virtual void unappended(const AcDbObject* dbObj) {}
    virtual void reappended(const AcDbObject* dbObj) {}
    virtual void objectClosed(const AcDbObjectId objId) {}

private:
    friend class vorn::db::ObjectAccess;
    std::vector<const AcDbObject*> m_watched;
};

class VORN_API AcDbObject : public AcGiDrawable {
    ACRX_DECLARE_MEMBERS(AcDbObject);

    ~AcDbObject() override;

    // Objects are made and dropped by the hundred thousand: their memory comes from the database's
    // pool, densely, in few pages.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
    static void operator delete(void*, void*) noexcept {}

    AcDbObjectId objectId() const;
    AcDbObjectId ownerId() const { return m_owner; }
    virtual Acad::ErrorStatus setOwnerId(AcDbObjectId objId);
    void getAcDbHandle(AcDbHandle& handle) const;
    AcDbDatabase* database() const;
    AcDbDatabase* databaseToUse() const;

    // Ends this caller's open. Objects that are not in a database are deleted by their owner, not closed.
    Acad::ErrorStatus close();
    Acad::ErrorStatus cancel();
    Acad::ErrorStatus upgradeOpen();
    Acad::ErrorStatus downgradeOpen();
    Acad::ErrorStatus upgradeFromNotify(bool& wasWritable);
    Acad::ErrorStatus downgradeToNotify(bool wasWritable);

    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    bool isNotifyEnabled() const;
    bool isNewObject() const;
    bool isNotifying() const;
    bool isUndoing() const;
    bool isModified() const;
    bool isErased() const;
    bool isTransactionResident() const;
    bool isCancelling() const { return false; }
    bool isReallyClosing() const;

    Acad::ErrorStatus erase(bool erasing = true);

    // A violation is a caller's fault: it ends the running command with the status named.
    void assertReadEnabled() const;
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
    void assertNotifyEnabled() const;

    AcDbObjectId extensionDictionary() const;
    Acad::ErrorStatus createExtensionDictionary();
    Acad::ErrorStatus releaseExtensionDictionary();

    void addReactor(AcDbObjectReactor* newObj) const;
    void removeReactor(AcDbObjectReactor* newObj) const;
    virtual void addPersistentReactor(AcDbObjectId objId);
    virtual Acad::ErrorStatus removePersistentReactor(AcDbObjectId objId);
    bool hasPersistentReactor(AcDbObjectId objId) const;
    // Transient reactors as pointers and persistent ones as old ids (AcDbObjectId::asOldId); null when none.
    AcDbVoidPtrArray* reactors() const;

    // The extended data of one application (or all); a copy the caller frees with acutRelRb.
    virtual resbuf* xData(const ACHAR* regappName = nullptr) const;
    // Replaces the data of each application in the chain (a 1001 group followed by nothing removes it).
    virtual Acad::ErrorStatus setXData(const resbuf* xdata);
    Acad::ErrorStatus xDataTransformBy(const AcGeMatrix3d& xform) { return Acad::eOk; }

    // newObject takes this object's place: its id, handle, owner and (on request) extended data and
    // extension dictionary; this object leaves the database and the caller deletes it.
    Acad::ErrorStatus handOverTo(AcDbObject* newObject, bool keepXData = true, bool keepExtDict = true);
    Acad::ErrorStatus swapIdWith(AcDbObjectId otherId, bool swapXdata = false, bool swapExtDict = false);

    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler);
    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const;
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const;

    // A copy through the copy filer (not in any database).
    AcRxObject* clone() const override;
    Acad::ErrorStatus copyFrom(const AcRxObject* pSrc) override;
    // A copy appended to pOwnerObject (a block table record, a dictionary or an object's owner);
    // the pairs go into idMap. Owned sub-objects (attributes, vertices, extension dictionaries) follow.
    virtual Acad::ErrorStatus deepClone(AcDbObject* pOwnerObject, AcDbObject*& pClonedObject,
                                        AcDbIdMapping& idMap, bool isPrimary = true) const;
    virtual Acad::ErrorStatus wblockClone(AcRxObject* pOwnerObject, AcDbObject*& pClonedObject,
                                          AcDbIdMapping& idMap, bool isPrimary = true) const;

    // Notifications received as a persistent reactor of another object.
    virtual void cancelled(const AcDbObject* dbObj) {}
    virtual void copied(const AcDbObject* dbObj, const AcDbObject* newObj) {}
    virtual void erased(const AcDbObject* dbObj, bool pErasing = true) {}
    virtual void goodbye(const AcDbObject* dbObj) {}
    virtual void openedForModify(const AcDbObject* dbObj) {}
    virtual void modified(const AcDbObject* dbObj) {}
    virtual void modifiedXData(const AcDbObject* dbObj) {}

    virtual AcDb::DuplicateRecordCloning mergeStyle() const { return AcDb::kDrcIgnore; }

protected:
    AcDbObject();
    virtual Acad::ErrorStatus subErase(bool erasing) { return Acad::eOk; }
    virtual Acad::ErrorStatus subOpen(AcDb::OpenMode mode) { return Acad::eOk; }
    virtual Acad::ErrorStatus subClose() { return Acad::eOk; }
    // Objects this one owns that a deep clone must copy too, and that leave with it.
    virtual void ownedIds(AcDbObjectIdArray& ids) const {}
    // Rewrites the ids of a copy after a deep clone (owned and referenced ids through the map).
    virtual void translateIds(AcDbIdMapping& idMap) {}

private:
    friend class vorn::db::ObjectAccess;
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;

    vorn::db::IdStub* m_stub = nullptr;
    AcDbObjectId m_owner;
    std::uint16_t m_readers = 0;
    std::uint16_t m_flags = 0;
};

// The pairs of original and copy of a deep clone.
class VORN_API AcDbIdPair {
public:
    AcDbIdPair() = default;
    AcDbIdPair(const AcDbObjectId& key, const AcDbObjectId& value, bool isCloned, bool isPrimary = false,
               bool isOwnerXlated = true)
        : m_key(key), m_value(value), m_cloned(isCloned), m_primary(isPrimary), m_ownerXlated(isOwnerXlated) {}
    AcDbObjectId key() const { return m_key; }
    AcDbObjectId value() const { return m_value; }
    bool isCloned() const { return m_cloned; }
    bool isPrimary() const { return m_primary; }
    bool isOwnerXlated() const { return m_ownerXlated; }
    void setKey(const AcDbObjectId& k) { m_key = k; }
    void setValue(const AcDbObjectId& v) { m_value = v; }
    void setIsCloned(bool b) { m_cloned = b; }
    void setIsPrimary(bool b) { m_primary = b; }
    void setIsOwnerXlated(bool b) { m_ownerXlated = b; }

private:
    AcDbObjectId m_key;
    AcDbObjectId m_value;
    bool m_cloned = false;
    bool m_primary = false;
    bool m_ownerXlated = true;
};

class VORN_API AcDbIdMapping : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbIdMapping);

    AcDbIdMapping();
    ~AcDbIdMapping() override;
    Acad::ErrorStatus assign(const AcDbIdPair& pair);
    bool compute(AcDbIdPair& pair) const;
    bool change(const AcDbIdPair& pair);
    bool del(const AcDbObjectId& key);
    AcDbDatabase* destDb() const { return m_dest; }
    void setDestDb(AcDbDatabase* db) { m_dest = db; }
    AcDbDatabase* origDb() const { return m_orig; }
    void setOrigDb(AcDbDatabase* db) { m_orig = db; }
    AcDb::DeepCloneType deepCloneContext() const { return m_context; }
    void setDeepCloneContext(AcDb::DeepCloneType t) { m_context = t; }
    AcDb::DuplicateRecordCloning duplicateRecordCloning() const { return m_drc; }
    void setDuplicateRecordCloning(AcDb::DuplicateRecordCloning d) { m_drc = d; }
    // All pairs, in the order they were made.
    const std::vector<AcDbIdPair>& pairs() const { return m_pairs; }

private:
    std::vector<AcDbIdPair> m_pairs;
    std::unordered_map<AcDbObjectId, std::size_t>* m_index;
    AcDbDatabase* m_dest = nullptr;
    AcDbDatabase* m_orig = nullptr;
    AcDb::DeepCloneType m_context = AcDb::kDcCopy;
    AcDb::DuplicateRecordCloning m_drc = AcDb::kDrcIgnore;
};

class VORN_API AcDbIdMappingIter {
public:
    explicit AcDbIdMappingIter(const AcDbIdMapping& map) : m_map(map) {}
    void start() { m_i = 0; }
    bool done() const { return m_i >= m_map.pairs().size(); }
    bool next() { return ++m_i < m_map.pairs().size(); }
    bool getMap(AcDbIdPair& pair) const {
        if (done()) return false;
        pair = m_map.pairs()[m_i];
        return true;
    }

private:
    const AcDbIdMapping& m_map;
    std::size_t m_i = 0;
};
