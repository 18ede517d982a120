// Documents: the open drawings, the current one, document locks and each document's transactions.
//
// A document owns its database. The current document's database is the working database of the
// host services, its LISP functions are the ones a call reaches, and the system variables of the
// drawing (CLAYER, TILEMODE, DWGNAME, DWGPREFIX) answer from it.
#pragma once

#include <arx/db/database.h>
#include <arx/db/transaction.h>
#include <arx/rx/object.h>

#include <functional>
#include <string>
#include <vector>

// The editor's transaction manager is the document database's own.
using AcTransactionManager = AcDbTransactionManager;

namespace AcAp {
enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x08,
    kRead = 0x10,
    kXWrite = 0x20,
};
}  // namespace AcAp

class VORN_API AcApDocument : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcApDocument);

    // Takes the database over; fileName in the Windows form ("Drawing1.dwg" for a new drawing).
    AcApDocument(AcDbDatabase* database, std::wstring fileName);
    ~AcApDocument() override;

    const ACHAR* fileName() const { return m_fileName.c_str(); }
    // The file name without its folder.
    const ACHAR* docTitle() const { return m_title.c_str(); }
    AcDbDatabase* database() const { return m_database; }
    AcTransactionManager* transactionManager() const;
    AcAp::DocLockMode myLockMode() const;
    AcAp::DocLockMode lockMode(bool bIncludeMyLocks = false) const;
    // True for a drawing opened read-only: another host had it open, the person or a script chose a
    // read-only copy, or its file cannot be written. Commands change it all the same; its own file
    // is not written over.
    bool isReadOnly() const { return m_readOnly; }
    bool isQuiescent() const;

    void setFileName(std::wstring fileName);
    // The host's part: set when the drawing opens, cleared when it is saved under another name.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Locks held now (lockDocument without unlockDocument).
    int lockCount() const { return static_cast<int>(m_locks.size()); }

private:
    friend class AcApDocManager;
    AcDbDatabase* m_database;
    std::wstring m_fileName;
    std::wstring m_title;
    bool m_readOnly = false;
    std::vector<AcAp::DocLockMode> m_locks;
};

class VORN_API AcApDocumentIterator {
public:
    virtual ~AcApDocumentIterator() = default;
    virtual bool done() const = 0;
    virtual void step() = 0;
    virtual AcApDocument* document() = 0;
};

class VORN_API AcApDocManager : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcApDocManager);

    AcApDocument* curDocument() const { return m_current; }
    AcApDocument* mdiActiveDocument() const { return m_current; }
    AcApDocument* document(const AcDbDatabase* pDb) const;
    int documentCount() const { return static_cast<int>(m_documents.size()); }
    AcApDocumentIterator* newAcApDocumentIterator();

    // eOk; eInvalidInput for an unknown document. Locks nest; each lock is undone by one unlock.
    Acad::ErrorStatus lockDocument(AcApDocument* pDoc, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const ACHAR* pGlobalCmdName = nullptr, const ACHAR* pLocalCmdName = nullptr,
                                   bool prompt = true);
    // eNotApplicable when the document holds no lock.
    Acad::ErrorStatus unlockDocument(AcApDocument* pDoc);
    Acad::ErrorStatus setCurDocument(AcApDocument* pDoc, AcAp::DocLockMode mode = AcAp::kNone, bool activate = false);
    Acad::ErrorStatus activateDocument(AcApDocument* pDoc, bool bPassScript = false);

    // The host's part: a document joins the open ones (and becomes current), or leaves them and is
    // deleted with its database (another one becomes current).
    AcApDocument* addDocument(AcDbDatabase* database, const std::wstring& fileName);
    Acad::ErrorStatus closeDocument(AcApDocument* pDoc);
    const std::vector<AcApDocument*>& documents() const { return m_documents; }

private:
    void make_current(AcApDocument* doc);
    std::vector<AcApDocument*> m_documents;
    AcApDocument* m_current = nullptr;
};

VORN_API AcApDocManager* acDocManagerPtr();
#define acDocManager (acDocManagerPtr())
VORN_API AcApDocument* curDoc();

// Locks the current document (or the one of the object's database) for writing while it lives.
class VORN_API AcAxDocLock {
public:
    enum DocLockType { kNormal = 0, kCurDocSwitch = 1 };
    AcAxDocLock();
    explicit AcAxDocLock(const AcDbObjectId& objectId, DocLockType lockType = kNormal);
    explicit AcAxDocLock(AcDbDatabase* pDatabase, DocLockType lockType = kNormal);
    ~AcAxDocLock();
    AcAxDocLock(const AcAxDocLock&) = delete;
    AcAxDocLock& operator=(const AcAxDocLock&) = delete;
    Acad::ErrorStatus lockStatus() const { return m_status; }

private:
    void lock(AcApDocument* doc);
    AcApDocument* m_doc = nullptr;
    Acad::ErrorStatus m_status = Acad::eNotApplicable;
};
