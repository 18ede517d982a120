// The document manager: open drawings, the current one, locks, and what follows the current drawing.
#include <arx/ed/document.h>

#include <arx/ed/lisp.h>
#include <arx/ed/sysvar.h>

#include <arx/db/host_services.h>
#include <arx/db/layer.h>
#include <arx/db/open.h>
#include <arx/db/tables.h>

#include <algorithm>

ACRX_NO_CONS_DEFINE_MEMBERS(AcApDocument, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcApDocManager, AcRxObject)

namespace {

// The text after the last slash or backslash: "C:\dwg\a.dwg" gives "a.dwg", and a name with
// neither is returned whole.
std::wstring title_of(const std::wstring& file) {
    std::size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? file : file.substr(slash + 1);
}

// Keeps the trailing separator: "C:\dwg\a.dwg" gives "C:\dwg\"; a name with no separator gives an
// empty folder.
std::wstring folder_of(const std::wstring& file) {
    std::size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

vorn::ed::SysVarValue text_value(std::wstring t) {
    vorn::ed::SysVarValue v;
    v.type = RTSTR;
    v.text = std::move(t);
    return v;
}

// The number goes in real, where SysVarValue holds short values.
vorn::ed::SysVarValue short_value(int n) {
    vorn::ed::SysVarValue v;
    v.type = RTSHORT;
    v.real = n;
    return v;
}

// The drawing's own variables read and write the working database.
void bind_drawing_variables() {
    // Bound once per process, on the first make_current; later calls return at once.
    static bool bound = false;
    if (bound) return;
    bound = true;
    // CLAYER reads "0" when there is no working drawing or its current layer cannot be opened or
    // named.
    vorn::ed::bind_sysvar(L"CLAYER", {[] {
                                          std::wstring name = L"0";
                                          if (AcDbDatabase* db = working()) {
                                              AcDbLayerTableRecord* rec = nullptr;
                                              if (acdbOpenObject(rec, db->clayer(), AcDb::kForRead) == Acad::eOk) {
                                                  const ACHAR* n = nullptr;
                                                  if (rec->getName(n) == Acad::eOk && n) name = n;
                                                  rec->close();
                                              }
                                          }
                                          return text_value(name);
                                      },
                                      [](const vorn::ed::SysVarValue& v) {
                                          AcDbDatabase* db = working();
                                          if (!db) return false;
                                          AcDbLayerTable* table = nullptr;
                                          if (db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return false;
                                          AcDbObjectId id;
                                          Acad::ErrorStatus es = table->getAt(v.text.c_str(), id);
                                          table->close();
                                          return es == Acad::eOk && db->setClayer(id) == Acad::eOk;
                                      }});
    vorn::ed::bind_sysvar(L"TILEMODE", {[] {
                                            AcDbDatabase* db = working();
                                            // With no working drawing TILEMODE reads 1.
                                            return short_value(db ? (db->tilemode() ? 1 : 0) : 1);
                                        },
                                        [](const vorn::ed::SysVarValue& v) {
                                            AcDbDatabase* db = working();
                                            return db && db->setTilemode(v.real != 0) == Acad::eOk;
                                        }});
    // DWGNAME and DWGPREFIX have no setter, so they are read-only; without a current document they
    // read "Drawing1.dwg" and an empty folder.
    vorn::ed::bind_sysvar(L"DWGNAME", {[] { return text_value(curDoc() ? curDoc()->docTitle() : L"Drawing1.dwg"); }, {}});
    vorn::ed::bind_sysvar(L"DWGPREFIX",
                          {[] { return text_value(curDoc() ? folder_of(curDoc()->fileName()) : std::wstring()); }, {}});
}

// Walks a copy of the document list taken when the iterator is made.
class Iterator : public AcApDocumentIterator {
public:
    explicit Iterator(std::vector<AcApDocument*> docs) : m_docs(std::move(docs)) {}
    bool done() const override { return m_pos >= m_docs.size(); }
    void step() override {
        if (m_pos < m_docs.size()) ++m_pos;
    }
    AcApDocument* document() override { return done() ? nullptr : m_docs[m_pos]; }

private:
    std::vector<AcApDocument*> m_docs;
    std::size_t m_pos = 0;
};

}  // namespace

// The document takes ownership of the database and deletes it in its destructor.
AcApDocument::AcApDocument(AcDbDatabase* database, std::wstring fileName) : m_database(database) {
    setFileName(std::move(fileName));
}

AcApDocument::~AcApDocument() {
    // The working database is cleared first when it is this one, so it is never left pointing at a
    // deleted database.
    if (working() == m_database) acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete m_database;
}

void AcApDocument::setFileName(std::wstring fileName) {
    m_fileName = std::move(fileName);
    m_title = title_of(m_fileName);
}

AcTransactionManager* AcApDocument::transactionManager() const {
    return m_database ? m_database->transactionManager() : nullptr;
}

// Locks form a stack: the most recent mode is reported, and kNotLocked when none is held.
AcAp::DocLockMode AcApDocument::myLockMode() const { return m_locks.empty() ? AcAp::kNotLocked : m_locks.back(); }

AcAp::DocLockMode AcApDocument::lockMode(bool) const { return myLockMode(); }

// Quiescent when there is no transaction manager or it has no active transactions.
bool AcApDocument::isQuiescent() const {
    AcTransactionManager* tm = transactionManager();
    return !tm || tm->numActiveTransactions() == 0;
}

AcApDocument* AcApDocManager::document(const AcDbDatabase* pDb) const {
    for (auto* d : m_documents)
        if (d->database() == pDb) return d;
    return nullptr;
}

AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() { return new Iterator(m_documents); }

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* pDoc, AcAp::DocLockMode mode, const ACHAR*, const ACHAR*,
                                               bool) {
    // Only documents held by this manager can be locked.
    if (!pDoc || std::find(m_documents.begin(), m_documents.end(), pDoc) == m_documents.end())
        return Acad::eInvalidInput;
    // One program runs here at a time, so a lock is never refused; it is counted so unlocks pair up.
    pDoc->m_locks.push_back(mode);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* pDoc) {
    if (!pDoc || std::find(m_documents.begin(), m_documents.end(), pDoc) == m_documents.end())
        return Acad::eInvalidInput;
    // An unlock without a matching lock gives eNotApplicable; otherwise the most recent lock is
    // removed.
    if (pDoc->m_locks.empty()) return Acad::eNotApplicable;
    pDoc->m_locks.pop_back();
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* pDoc, AcAp::DocLockMode mode, bool) {
    if (!pDoc || std::find(m_documents.begin(), m_documents.end(), pDoc) == m_documents.end())
        return Acad::eInvalidInput;
    // The document becomes current first; it is locked only when a mode other than kNone is asked
    // for.
    make_current(pDoc);
    if (mode != AcAp::kNone) return lockDocument(pDoc, mode);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* pDoc, bool) { return setCurDocument(pDoc); }

// The drawing variables are bound before the working database changes, so CLAYER and TILEMODE then
// answer for the new drawing.
void AcApDocManager::make_current(AcApDocument* doc) {
    bind_drawing_variables();
    m_current = doc;
    acdbHostApplicationServices()->setWorkingDatabase(doc ? doc->database() : nullptr);
    vorn::ed::set_lisp_scope(doc);
}

// A null database adds nothing and returns null; a new document becomes current at once.
AcApDocument* AcApDocManager::addDocument(AcDbDatabase* database, const std::wstring& fileName) {
    if (!database) return nullptr;
    auto* doc = new AcApDocument(database, fileName);
    m_documents.push_back(doc);
    make_current(doc);
    return doc;
}

Acad::ErrorStatus AcApDocManager::closeDocument(AcApDocument* pDoc) {
    auto it = std::find(m_documents.begin(), m_documents.end(), pDoc);
    if (it == m_documents.end()) return Acad::eInvalidInput;
    m_documents.erase(it);
    vorn::ed::drop_lisp_scope(pDoc);
    // When the closed document was current, the last remaining one becomes current, or none; this
    // runs before the delete, so the working database already points elsewhere.
    if (m_current == pDoc) make_current(m_documents.empty() ? nullptr : m_documents.back());
    delete pDoc;
    return Acad::eOk;
}

// Created on the first call and kept for the process.
AcApDocManager* acDocManagerPtr() {
    static AcApDocManager manager;
    return &manager;
}

AcApDocument* curDoc() { return acDocManager->curDocument(); }

// Locks the current document for writing; with no current document nothing is locked.
AcAxDocLock::AcAxDocLock() { lock(curDoc()); }

AcAxDocLock::AcAxDocLock(const AcDbObjectId& objectId, DocLockType) {
    lock(acDocManager->document(objectId.database()));
}

AcAxDocLock::AcAxDocLock(AcDbDatabase* pDatabase, DocLockType) { lock(acDocManager->document(pDatabase)); }

// m_doc is set only when the lock succeeded, so the destructor unlocks only what this object
// locked.
void AcAxDocLock::lock(AcApDocument* doc) {
    if (!doc) return;
    m_status = acDocManager->lockDocument(doc, AcAp::kWrite);
    if (m_status == Acad::eOk) m_doc = doc;
}

AcAxDocLock::~AcAxDocLock() {
    if (m_doc) acDocManager->unlockDocument(m_doc);
}
