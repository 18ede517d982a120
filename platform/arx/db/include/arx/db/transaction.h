// Transactions: objects obtained in a transaction stay open until the outermost one ends; an abort
// restores every object changed, created or erased since the transaction started.
#pragma once

#include <arx/db/object.h>

class AcTransaction;
class AcDbTransactionManager;

class VORN_API AcTransaction : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcTransaction);

    ~AcTransaction() override;
    // The object stays open until the outermost transaction ends; the caller does not close it.
    Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
    Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* obj, bool add = true);
    Acad::ErrorStatus getAllObjects(AcArray<AcDbObject*>& objs) const;
    int numOpenedObjects() const;

private:
    friend class AcDbTransactionManager;
    explicit AcTransaction(AcDbTransactionManager* manager) : m_manager(manager) {}
    AcDbTransactionManager* m_manager;
    std::vector<AcDbObject*> m_objects;
};

// One per database here; the editor's per-document manager works through the document's database.
class VORN_API AcDbTransactionManager : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbTransactionManager);

    explicit AcDbTransactionManager(AcDbDatabase* db);
    ~AcDbTransactionManager() override;

    virtual AcTransaction* startTransaction();
    // Commits the top transaction; the outermost one closes every object obtained in the transactions.
    virtual Acad::ErrorStatus endTransaction();
    // Undoes everything since the top transaction started and closes what it opened.
    virtual Acad::ErrorStatus abortTransaction();
    virtual int numActiveTransactions() const;
    virtual AcTransaction* topTransaction() const;
    virtual Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                        bool openErased = false);
    virtual Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* obj, bool add = true);
    virtual Acad::ErrorStatus queueForGraphicsFlush() { return Acad::eOk; }
    virtual Acad::ErrorStatus flushGraphics() { return Acad::eOk; }
    virtual Acad::ErrorStatus enableGraphicsFlush(bool) { return Acad::eOk; }
    AcDbDatabase* database() const { return m_db; }

private:
    friend class AcTransaction;
    Acad::ErrorStatus hold(AcTransaction* t, AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased);
    AcDbDatabase* m_db;
    std::vector<AcTransaction*> m_stack;
};

// template form of getObject, as the SDK offers it.
template <class T>
inline Acad::ErrorStatus vorn_get_object(AcDbTransactionManager* tm, T*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                         bool openErased = false) {
    AcDbObject* p = nullptr;
    obj = nullptr;
    Acad::ErrorStatus es = tm->getObject(p, id, mode, openErased);
    if (es != Acad::eOk) return es;
    obj = T::cast(p);
    return obj ? Acad::eOk : Acad::eNotThatKindOfClass;
}
