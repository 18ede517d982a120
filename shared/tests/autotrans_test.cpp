// The transaction guard and the wrapped-command shapes, on real documents and their transactions.
#include "shared/autotrans.h"
#include "shared/dbutil.h"

#include <arx/db/block_table.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/ed/document.h>

#include <mfc/driver.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Two fresh documents are open, with the first one current. A test driver records message boxes
// instead of showing them.
class Transactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = acDocManagerPtr()->addDocument(new AcDbDatabase(), L"Drawing1.dwg");
        second = acDocManagerPtr()->addDocument(new AcDbDatabase(), L"Drawing2.dwg");
        ASSERT_EQ(acDocManagerPtr()->setCurDocument(first), Acad::eOk);
        // set_active_driver returns the driver it replaces, and TearDown puts that driver back.
        previousDriver = vorn::mfc::set_active_driver(&driver);
    }
    void TearDown() override
    {
        vorn::mfc::set_active_driver(previousDriver);
        acDocManagerPtr()->closeDocument(second);
        acDocManagerPtr()->closeDocument(first);
    }

    // Returns -1 when the block table or model space cannot be opened. Otherwise it counts the
    // model-space ids that open for read.
    static int model_space_count(AcApDocument* doc)
    {
        AcDbBlockTable* table = nullptr;
        if (doc->database()->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
            return -1;
        AcDbBlockTableRecord* record = nullptr;
        int n = -1;
        if (table->getAt(ACDB_MODEL_SPACE, record, AcDb::kForRead) == Acad::eOk) {
            n = 0;
            for (const AcDbObjectId& id : record->entityIds()) {
                AcDbObject* o = nullptr;
                if (acdbOpenObject(o, id, AcDb::kForRead) == Acad::eOk) {
                    ++n;
                    o->close();
                }
            }
            record->close();
        }
        table->close();
        return n;
    }

    // A worker's work: one line into the current drawing's model space.
    static void add_line()
    {
        auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
        AcDbObjectId id;
        // A failed ASSERT here returns only from add_line, not from the calling test.
        ASSERT_TRUE(AppendEntityToBlock(line, id, ACDB_MODEL_SPACE));
        line->close();
    }

    AcApDocument* first = nullptr;
    AcApDocument* second = nullptr;
    vorn::mfc::TestDriver driver;
    vorn::mfc::DialogDriver* previousDriver = nullptr;
};

// result is what the worker returns, and throws makes it throw after adding its lines. linesKept
// is the model-space count expected afterwards.
struct WorkerCase {
    const char* name;
    bool result;
    bool throws;
    int linesKept;
};

class WrappedWorker : public Transactions, public ::testing::WithParamInterface<WorkerCase> {};

// True keeps the work; false and an exception take it back. Nothing leaves the wrapper.
TEST_P(WrappedWorker, KeepsTheWorkOnlyWhenTheWorkerSucceeded)
{
    const WorkerCase& c = GetParam();
    // The worker adds two lines and then returns or throws. With no message text given, even a
    // throw must show no box.
    RunWorkerInTransaction([&] {
        add_line();
        add_line();
        if (c.throws)
            throw std::runtime_error("worker failed");
        return c.result;
    });
    EXPECT_EQ(model_space_count(first), c.linesKept);
    EXPECT_EQ(first->transactionManager()->numActiveTransactions(), 0);
    EXPECT_TRUE(driver.boxes.empty());
}

// Succeeds commits both lines, giving a count of 2. Fails and Throws abort, leaving 0.
INSTANTIATE_TEST_SUITE_P(Cases, WrappedWorker,
                         ::testing::Values(WorkerCase{"Succeeds", true, false, 2},
                                           WorkerCase{"Fails", false, false, 0},
                                           WorkerCase{"Throws", true, true, 0}),
                         [](const ::testing::TestParamInfo<WorkerCase>& info) { return std::string(info.param.name); });

TEST_F(Transactions, ExceptionIsShownInTheCommandsBox)
{
    // The box list is cleared on each round, so each owner must produce exactly one box.
    for (ExceptionBoxOwner owner : {ExceptionBoxOwner::kMainWindow, ExceptionBoxOwner::kMainFrame}) {
        driver.boxes.clear();
        RunWorkerInTransaction(
            [&]() -> bool {
                add_line();
                // A thrown int is not a standard exception, yet it must still be caught, aborted
                // and reported.
                throw 42;
            },
            L"Během provádění příkazu došlo k výjimce.", owner);
        EXPECT_EQ(model_space_count(first), 0);
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].text, CString(L"Během provádění příkazu došlo k výjimce."));
        EXPECT_EQ(driver.boxes[0].caption, CString(L"Chyba"));
        // Only the icon bits of the box type are compared, so the button flags may be anything.
        EXPECT_EQ(driver.boxes[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
    }
}

TEST_F(Transactions, NoBoxWhenTheWorkerReturns)
{
    // Both the text and the owner are given, but a worker that returns without throwing shows no
    // box.
    RunWorkerInTransaction([] { return false; }, L"CHYBA: Při běhu příkazu došlo k výjimce.",
                           ExceptionBoxOwner::kMainFrame);
    EXPECT_TRUE(driver.boxes.empty());
}

// The guard ends the transaction in the drawing it started in, also when another one became current.
TEST_F(Transactions, GuardStaysWithItsDocument)
{
    // The current document changes during the worker. The guard must still commit in first, where
    // it began.
    RunWorkerInTransaction([&] {
        add_line();
        acDocManagerPtr()->setCurDocument(second);
        return true;
    });
    EXPECT_EQ(model_space_count(first), 1);
    EXPECT_EQ(first->transactionManager()->numActiveTransactions(), 0);
    EXPECT_EQ(second->transactionManager()->numActiveTransactions(), 0);
    // first is made current again, so the second run starts its guard there.
    acDocManagerPtr()->setCurDocument(first);

    // And a failing worker aborts there, leaving the other drawing's own transaction alone.
    second->transactionManager()->startTransaction();
    RunWorkerInTransaction([&] {
        add_line();
        acDocManagerPtr()->setCurDocument(second);
        return false;
    });
    // The count stays at 1, because the second line was aborted in first.
    EXPECT_EQ(model_space_count(first), 1);
    EXPECT_EQ(second->transactionManager()->numActiveTransactions(), 1);
    // second's own transaction is ended here, so TearDown closes a document with none active.
    second->transactionManager()->endTransaction();
}

// A transaction the worker left open inside the guard's goes with it.
TEST_F(Transactions, InnerTransactionsLeftOpenShareTheVerdict)
{
    RunWorkerInTransaction([&] {
        // A nested transaction is left open. The false result must abort it together with the
        // guard's, so the line is gone and no transaction remains.
        first->transactionManager()->startTransaction();
        add_line();
        return false;
    });
    EXPECT_EQ(first->transactionManager()->numActiveTransactions(), 0);
    EXPECT_EQ(model_space_count(first), 0);
}

// A worker that ended the guard's transaction itself: the guard does not end the caller's.
TEST_F(Transactions, GuardEndsOnlyItsOwnTransaction)
{
    AcTransactionManager* transactions = first->transactionManager();
    // The caller's transaction is started before the guard's. The worker's endTransaction
    // therefore ends the guard's inner one and commits the line.
    transactions->startTransaction();
    RunWorkerInTransaction([&] {
        add_line();
        transactions->endTransaction();
        return true;
    });
    // The one left is the caller's, which the guard must not end.
    EXPECT_EQ(transactions->numActiveTransactions(), 1);
    // Ending the caller's transaction commits it, so the line stays and the count is 1.
    transactions->endTransaction();
    EXPECT_EQ(model_space_count(first), 1);
}

TEST_F(Transactions, GuardWithoutDocumentDoesNothing)
{
    // With both documents closed there is no current document, yet the worker must still run.
    acDocManagerPtr()->closeDocument(second);
    acDocManagerPtr()->closeDocument(first);
    second = first = nullptr;
    bool ran = false;
    RunWorkerInTransaction([&] {
        ran = true;
        return true;
    });
    EXPECT_TRUE(ran);
    // New documents are opened so that TearDown has something to close.
    first = acDocManagerPtr()->addDocument(new AcDbDatabase(), L"Drawing1.dwg");
    second = acDocManagerPtr()->addDocument(new AcDbDatabase(), L"Drawing2.dwg");
}

TEST_F(Transactions, CatchAllRunsWithoutTransactionAndSwallows)
{
    int calls = 0;
    // The catch-all form runs with no transaction and swallows the exception. The line added
    // before the throw therefore stays, and the count is 1.
    RunWorkerCatchAll([&]() -> bool {
        ++calls;
        EXPECT_EQ(first->transactionManager()->numActiveTransactions(), 0);
        add_line();
        throw std::logic_error("x");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(model_space_count(first), 1);
}

} // namespace
