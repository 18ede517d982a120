// Transactions: holds on objects until the outermost transaction ends, and rollback on abort.
#include "internal.h"

#include <arx/db/transaction.h>

#include <algorithm>

ACRX_NO_CONS_DEFINE_MEMBERS(AcTransaction, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbTransactionManager, AcRxObject)

using A = vorn::db::ObjectAccess;

AcTransaction::~AcTransaction() = default;

// Passes this transaction itself to the manager's hold, so the object joins this transaction's
// list even when this transaction is not the top of the stack.
Acad::ErrorStatus AcTransaction::getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    return m_manager->hold(this, obj, id, mode, openErased);
}

// With add false, the object is taken off this transaction's list and loses its transaction bits.
// With add true, it is adopted as held for write. A null pointer or an object without an id is
// refused either way.
Acad::ErrorStatus AcTransaction::addNewlyCreatedDBRObject(AcDbObject* obj, bool add) {
    if (!obj) return Acad::eNullObjectPointer;
    if (obj->objectId().isNull()) return Acad::eNotInDatabase;
    auto it = std::find(m_objects.begin(), m_objects.end(), obj);
    if (!add) {
        if (it == m_objects.end()) return Acad::eNotInDatabase;
        m_objects.erase(it);
        // Only the transaction bits are cleared. A writer bit cleared when the object was adopted
        // is not set again here.
        A::flags(obj) &= static_cast<std::uint16_t>(~(A::kTxnHeld | A::kTxnWrite));
        return Acad::eOk;
    }
    // Adding an object already on the list is a no-op that returns eOk and leaves its flags
    // unchanged.
    if (it != m_objects.end()) return Acad::eOk;
    // The creator's write open becomes the transaction's hold.
    auto& f = A::flags(obj);
    // Dropping kWriter keeps hold from answering eWasOpenForWrite for the creator's own open. It
    // also lets the outermost endTransaction send the modified notice.
    if (f & A::kWriter) f &= static_cast<std::uint16_t>(~A::kWriter);
    f |= A::kTxnHeld | A::kTxnWrite;
    m_objects.push_back(obj);
    return Acad::eOk;
}

// Appends to whatever objs already holds and never clears it first.
Acad::ErrorStatus AcTransaction::getAllObjects(AcArray<AcDbObject*>& objs) const {
    for (AcDbObject* o : m_objects) objs.append(o);
    return Acad::eOk;
}

int AcTransaction::numOpenedObjects() const { return static_cast<int>(m_objects.size()); }

AcDbTransactionManager::AcDbTransactionManager(AcDbDatabase* db) : m_db(db) {}

// Ends every open transaction, innermost first, so each one commits its journal level.
AcDbTransactionManager::~AcDbTransactionManager() {
    while (!m_stack.empty()) endTransaction();
}

// Each start pushes one journal level. endTransaction commits it and abortTransaction rolls it
// back, in stack order.
AcTransaction* AcDbTransactionManager::startTransaction() {
    auto* t = new AcTransaction(this);
    m_stack.push_back(t);
    vorn::db::impl_of(m_db)->journal.push(false);
    return t;
}

Acad::ErrorStatus AcDbTransactionManager::endTransaction() {
    if (m_stack.empty()) return Acad::eNoActiveTransactions;
    AcTransaction* t = m_stack.back();
    m_stack.pop_back();
    vorn::db::impl_of(m_db)->journal.commit();
    // For a nested transaction, its objects move to the enclosing one and keep their flags. For
    // example, if the outer transaction holds A and the inner one holds B, the outer holds A and B
    // after this.
    if (!m_stack.empty()) {
        // Objects stay held until the outermost transaction ends.
        auto& outer = m_stack.back()->m_objects;
        outer.insert(outer.end(), t->m_objects.begin(), t->m_objects.end());
        t->m_objects.clear();
        delete t;
        return Acad::eOk;
    }
    // The list is moved out before t is deleted, because t owns it.
    std::vector<AcDbObject*> objs = std::move(t->m_objects);
    delete t;
    for (AcDbObject* o : objs) {
        auto& f = A::flags(o);
        f &= static_cast<std::uint16_t>(~(A::kTxnHeld | A::kTxnWrite));
        // An object still open for write outside the transaction keeps kModified and is not
        // notified here.
        if ((f & A::kModified) && !(f & A::kWriter)) {
            f &= static_cast<std::uint16_t>(~A::kModified);
            A::notifyModified(o);
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::abortTransaction() {
    if (m_stack.empty()) return Acad::eNoActiveTransactions;
    AcTransaction* t = m_stack.back();
    m_stack.pop_back();
    // Aborting clears kModified along with the hold bits and tells each reactor the change was
    // cancelled. Only this transaction's own list is touched.
    for (AcDbObject* o : t->m_objects) {
        A::flags(o) &= static_cast<std::uint16_t>(~(A::kTxnHeld | A::kTxnWrite | A::kModified));
        // The reactor list is copied so a reactor that detaches itself inside cancelled does not
        // disturb the loop.
        if (auto* x = A::extrasIfAny(o))
            for (auto* r : std::vector<AcDbObjectReactor*>(x->reactors)) r->cancelled(o);
    }
    t->m_objects.clear();
    delete t;
    // The journal level is rolled back only after every object has been released.
    vorn::db::impl_of(m_db)->journal.rollback();
    return Acad::eOk;
}

int AcDbTransactionManager::numActiveTransactions() const { return static_cast<int>(m_stack.size()); }

AcTransaction* AcDbTransactionManager::topTransaction() const { return m_stack.empty() ? nullptr : m_stack.back(); }

// With no transaction open, obj is set to null as well as returning the error.
Acad::ErrorStatus AcDbTransactionManager::getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                                    bool openErased) {
    if (m_stack.empty()) {
        obj = nullptr;
        return Acad::eNoActiveTransactions;
    }
    return hold(m_stack.back(), obj, id, mode, openErased);
}

Acad::ErrorStatus AcDbTransactionManager::addNewlyCreatedDBRObject(AcDbObject* obj, bool add) {
    if (m_stack.empty()) return Acad::eNoActiveTransactions;
    return m_stack.back()->addNewlyCreatedDBRObject(obj, add);
}

// Objects already held are only checked for a read-to-write upgrade, which needs no plain writer,
// no readers and a layer that is not locked. For example, an object with one plain reader can be
// held for read, but a kForWrite request returns eWasOpenForRead.
Acad::ErrorStatus AcDbTransactionManager::hold(AcTransaction* t, AcDbObject*& obj, AcDbObjectId id,
                                               AcDb::OpenMode mode, bool openErased) {
    // Cleared first, so every failure path leaves obj null.
    obj = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    AcDbObject* o = vorn::db::object_of(id);
    if (!o) return Acad::ePermanentlyErased;
    if (o->isErased() && !openErased) return Acad::eWasErased;
    auto& f = A::flags(o);
    // An object already held stays on the list of the transaction that first held it and is not
    // added to t's list again. Nested lists therefore never hold duplicates from this path.
    if (f & A::kTxnHeld) {
        if (mode == AcDb::kForWrite && !(f & A::kTxnWrite)) {
            if (f & A::kWriter) return Acad::eWasOpenForWrite;
            if (A::readers(o) > 0) return Acad::eWasOpenForRead;
            if (vorn::db::is_on_locked_layer(o)) return Acad::eOnLockedLayer;
            f |= A::kTxnWrite;
        }
        obj = o;
        return Acad::eOk;
    }
    // A plain write open blocks any hold, even one for read.
    if (f & A::kWriter) return Acad::eWasOpenForWrite;
    if (mode == AcDb::kForWrite && A::readers(o) > 0) return Acad::eWasOpenForRead;
    if (mode == AcDb::kForWrite && vorn::db::is_on_locked_layer(o)) return Acad::eOnLockedLayer;
    f |= A::kTxnHeld;
    if (mode == AcDb::kForWrite) f |= A::kTxnWrite;
    t->m_objects.push_back(o);
    obj = o;
    return Acad::eOk;
}
