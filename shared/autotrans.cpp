// AcAutoTransaction and the transaction-wrapped command shapes.
#include "shared/autotrans.h"

#include <arx/ed/document.h>
#include <arx/ed/frame.h>

#include <mfc/wnd.h>
#include <mfc/winuser.h>

#include <exception>

namespace {

void show_exception_box(const ACHAR* text, ExceptionBoxOwner owner)
{
    if (owner == ExceptionBoxOwner::kMainWindow) {
        MessageBoxW(adsw_acadMainWnd(), text, L"Chyba", MB_ICONERROR);
        return;
    }
    if (CWnd* frame = acedGetAcadFrame())
        frame->MessageBox(text, L"Chyba", MB_ICONERROR);
    else
        MessageBoxW(nullptr, text, L"Chyba", MB_ICONERROR);
}

// A document closed while the work ran has taken its transactions with it.
bool is_open(const AcApDocument* document)
{
    AcApDocManager* manager = acDocManagerPtr();
    if (!manager)
        return false;
    for (const AcApDocument* open : manager->documents()) {
        if (open == document)
            return true;
    }
    return false;
}

// Runs the worker inside the guard; true when it threw.
bool run_guarded(const VornCommandWorker& worker)
{
    bool thrown = false;
    try {
        AcAutoTransaction transaction;
        try {
            transaction.m_bAbort = !worker();
        } catch (...) {
            // Half-done work is not kept.
            transaction.m_bAbort = true;
            thrown = true;
        }
    } catch (...) {
        thrown = true;
    }
    return thrown;
}

} // namespace

AcAutoTransaction::AcAutoTransaction() : m_nUncaught(std::uncaught_exceptions())
{
    AcApDocManager* manager = acDocManagerPtr();
    m_pDocument = manager ? manager->curDocument() : nullptr;
    if (!m_pDocument || !m_pDocument->transactionManager())
        return;
    AcDbTransactionManager* transactions = m_pDocument->transactionManager();
    m_pTransaction = transactions->startTransaction();
    m_nDepth = m_pTransaction ? transactions->numActiveTransactions() : 0;
}

AcAutoTransaction::~AcAutoTransaction()
{
    if (!m_pTransaction || !is_open(m_pDocument))
        return;
    AcDbTransactionManager* transactions = m_pDocument->transactionManager();
    if (!transactions)
        return;
    const bool abort = m_bAbort || std::uncaught_exceptions() > m_nUncaught;
    // Transactions the work left open inside this one share its fate; when the work already ended
    // this one itself, there is nothing left to end.
    while (transactions->numActiveTransactions() > m_nDepth) {
        if ((abort ? transactions->abortTransaction() : transactions->endTransaction()) != Acad::eOk)
            return;
    }
    if (transactions->numActiveTransactions() != m_nDepth || transactions->topTransaction() != m_pTransaction)
        return;
    if (abort)
        transactions->abortTransaction();
    else
        transactions->endTransaction();
}

void RunWorkerInTransaction(const VornCommandWorker& worker)
{
    run_guarded(worker);
}

void RunWorkerInTransaction(const VornCommandWorker& worker, const ACHAR* exceptionText, ExceptionBoxOwner owner)
{
    if (run_guarded(worker)) {
        try {
            show_exception_box(exceptionText, owner);
        } catch (...) {
            // The command still ends normally.
        }
    }
}

void RunWorkerCatchAll(const VornCommandWorker& worker)
{
    try {
        worker();
    } catch (...) {
    }
}
