// AcAutoTransaction, the guard that runs a command's work in one transaction of the current document,
// and the handler shapes of the commands that run a worker inside it.
#pragma once

#include <arx/rx/types.h>

#include <functional>

class AcApDocument;
class AcTransaction;

class AcAutoTransaction {
public:
    // Starts a transaction in the current document (none when there is no current document).
    AcAutoTransaction();
    // Ends (commits) the transaction, or aborts it when m_bAbort is set or an exception is leaving the
    // scope; transactions left open inside it go the same way. Acts on the document it started in.
    virtual ~AcAutoTransaction();

    AcAutoTransaction(const AcAutoTransaction&) = delete;
    AcAutoTransaction& operator=(const AcAutoTransaction&) = delete;

    AcTransaction* m_pTransaction = nullptr;
    bool m_bAbort = false;

private:
    AcApDocument* m_pDocument = nullptr;
    int m_nDepth = 0;
    int m_nUncaught = 0;
};

// A command's work: true when it succeeded, false when it failed or the user cancelled (it has told
// the user why).
using VornCommandWorker = std::function<bool()>;

// Who owns the box that tells of an exception in a worker.
enum class ExceptionBoxOwner {
    kMainWindow, // the host's main window
    kMainFrame,  // the host's main frame window, or none when there is no frame
};

// The wrapped-command shape: the worker runs inside an AcAutoTransaction that commits when it returns
// true and aborts when it returns false or throws. No exception leaves the call.
void RunWorkerInTransaction(const VornCommandWorker& worker);
// The same, and an exception is also shown in an error box captioned "Chyba" with the text.
void RunWorkerInTransaction(const VornCommandWorker& worker, const ACHAR* exceptionText, ExceptionBoxOwner owner);

// The worker runs without a transaction; an exception is dropped.
void RunWorkerCatchAll(const VornCommandWorker& worker);
