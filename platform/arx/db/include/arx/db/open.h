// Opening objects by id (acdbOpenObject and friends) and the smart pointers that close them.
#pragma once

#include <arx/db/entity.h>

// Read opens are shared (up to 256), a write open is exclusive: a read open of an object open for
// write gives eWasOpenForWrite, a write open of one open for read eWasOpenForRead. Erased objects
// open only with openErased (else eWasErased); a class mismatch gives eNotThatKindOfClass.
VORN_API Acad::ErrorStatus acdbOpenObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                          bool openErased, const AcRxClass* pClass);
VORN_API Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                              bool openErased = false);
VORN_API Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& pEnt, AcDbObjectId id, AcDb::OpenMode mode,
                                              bool openErased = false);

inline Acad::ErrorStatus acdbOpenObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                        bool openErased = false) {
    return acdbOpenAcDbObject(pObj, id, mode, openErased);
}

template <class T>
inline Acad::ErrorStatus acdbOpenObject(T*& pObj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
    AcDbObject* p = nullptr;
    pObj = nullptr;
    // A class that is not registered (its module has gone) has no objects: nothing is cast to it.
    const AcRxClass* cls = T::desc();
    if (!cls) return Acad::eNotThatKindOfClass;
    Acad::ErrorStatus es = acdbOpenObject(p, id, mode, openErased, cls);
    if (es == Acad::eOk) pObj = static_cast<T*>(p);
    return es;
}

// Opens in the constructor, closes in the destructor; create() makes a new object that the pointer
// deletes unless it went into a database.
template <class T>
class AcDbObjectPointer {
public:
    AcDbObjectPointer() = default;
    AcDbObjectPointer(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) { open(id, mode, openErased); }
    ~AcDbObjectPointer() { release_current(); }
    AcDbObjectPointer(const AcDbObjectPointer&) = delete;
    AcDbObjectPointer& operator=(const AcDbObjectPointer&) = delete;

    Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
        release_current();
        m_status = acdbOpenObject(m_ptr, id, mode, openErased);
        return m_status;
    }
    Acad::ErrorStatus openStatus() const { return m_status; }
    Acad::ErrorStatus acquire(T*& pObjToAcquire) {
        release_current();
        m_ptr = pObjToAcquire;
        pObjToAcquire = nullptr;
        m_status = m_ptr ? Acad::eOk : Acad::eNullObjectPointer;
        return m_status;
    }
    Acad::ErrorStatus release(T*& pReleasedObj) {
        pReleasedObj = m_ptr;
        m_ptr = nullptr;
        m_status = Acad::eNullObjectPointer;
        return Acad::eOk;
    }
    Acad::ErrorStatus create() {
        release_current();
        m_ptr = new T();
        m_status = Acad::eOk;
        return m_status;
    }
    Acad::ErrorStatus close() {
        release_current();
        return Acad::eOk;
    }
    T* object() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    operator T*() const { return m_ptr; }

private:
    void release_current() {
        if (m_ptr) {
            if (m_ptr->objectId().isNull()) delete m_ptr;
            else m_ptr->close();
        }
        m_ptr = nullptr;
        m_status = Acad::eNullObjectPointer;
    }
    T* m_ptr = nullptr;
    Acad::ErrorStatus m_status = Acad::eNullObjectPointer;
};

using AcDbEntityPointer = AcDbObjectPointer<AcDbEntity>;
