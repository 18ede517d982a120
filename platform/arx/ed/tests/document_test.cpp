// Contract tests of documents: the current one, locks, transactions and the drawing's variables.
#include <arx/ed/document.h>
#include <arx/ed/lisp.h>
#include <arx/ed/sysvar.h>

#include <arx/db/host_services.h>

#include <gtest/gtest.h>

namespace {

// The newest document becomes current and its database the working one; DWGNAME and DWGPREFIX
// split the current document's path into file name and folder, the folder keeping its trailing
// backslash.
TEST(Document, AddedDocumentBecomesCurrentAndWorking) {
    AcApDocument* a = acDocManager->addDocument(new AcDbDatabase(true), L"Z:\\work\\a.dwg");
    AcApDocument* b = acDocManager->addDocument(new AcDbDatabase(true), L"Drawing2.dwg");
    EXPECT_EQ(acDocManager->curDocument(), b);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), b->database());
    EXPECT_EQ(acDocManager->document(a->database()), a);
    EXPECT_EQ(acDocManager->setCurDocument(a), Acad::eOk);
    EXPECT_STREQ(a->docTitle(), L"a.dwg");
    EXPECT_EQ(vorn::ed::sysvar_text(L"DWGNAME"), L"a.dwg");
    EXPECT_EQ(vorn::ed::sysvar_text(L"DWGPREFIX"), L"Z:\\work\\");
    EXPECT_EQ(acDocManager->documentCount(), 2);
    // Closing the current document makes the remaining one current; closing it again is invalid
    // input, and closing the last leaves neither a current document nor a working database.
    EXPECT_EQ(acDocManager->closeDocument(a), Acad::eOk);
    EXPECT_EQ(acDocManager->curDocument(), b);
    EXPECT_EQ(acDocManager->closeDocument(a), Acad::eInvalidInput);
    EXPECT_EQ(acDocManager->closeDocument(b), Acad::eOk);
    EXPECT_EQ(curDoc(), nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
}

// AcAxDocLock locks the current document for its scope, so with the explicit kRead lock the count
// is two; each unlock pairs with one lock, and an unlock with no lock left is refused.
TEST(Document, LocksNestAndPairWithUnlocks) {
    AcApDocument* d = acDocManager->addDocument(new AcDbDatabase(true), L"Drawing1.dwg");
    EXPECT_EQ(d->myLockMode(), AcAp::kNotLocked);
    {
        AcAxDocLock lock;
        EXPECT_EQ(lock.lockStatus(), Acad::eOk);
        EXPECT_EQ(acDocManager->lockDocument(d, AcAp::kRead), Acad::eOk);
        EXPECT_EQ(d->lockCount(), 2);
        EXPECT_EQ(acDocManager->unlockDocument(d), Acad::eOk);
    }
    EXPECT_EQ(d->lockCount(), 0);
    EXPECT_EQ(acDocManager->unlockDocument(d), Acad::eNotApplicable);
    acDocManager->closeDocument(d);
}

// The document hands out its database's transaction manager, and an open transaction keeps the
// document from being quiescent until it ends.
TEST(Document, TransactionsAreTheDatabasesAndVariablesFollowTheDrawing) {
    AcApDocument* d = acDocManager->addDocument(new AcDbDatabase(true), L"Drawing1.dwg");
    AcTransactionManager* tm = d->transactionManager();
    ASSERT_EQ(tm, d->database()->transactionManager());
    tm->startTransaction();
    EXPECT_FALSE(d->isQuiescent());
    tm->endTransaction();
    EXPECT_TRUE(d->isQuiescent());

    // Variables read and write the current drawing: CLAYER refuses a layer the drawing lacks, and
    // TILEMODE written here shows in the database.
    EXPECT_EQ(vorn::ed::sysvar_text(L"CLAYER"), L"0");
    EXPECT_FALSE(vorn::ed::set_sysvar_text(L"CLAYER", L"nosuchlayer"));
    EXPECT_EQ(vorn::ed::sysvar_int(L"TILEMODE"), 1);
    ASSERT_TRUE(vorn::ed::set_sysvar_int(L"TILEMODE", 0));
    EXPECT_FALSE(d->database()->tilemode());
    acDocManager->closeDocument(d);
}

// acedDefun defines into the current document, so once b is added and becomes current the function
// is hidden until a is current again.
TEST(Document, LispFunctionsBelongToTheirDrawing) {
    AcApDocument* a = acDocManager->addDocument(new AcDbDatabase(true), L"a.dwg");
    acedDefun(L"C:only_in_a", 3);
    AcApDocument* b = acDocManager->addDocument(new AcDbDatabase(true), L"b.dwg");
    EXPECT_FALSE(vorn::ed::is_function_defined(L"C:only_in_a"));
    acDocManager->setCurDocument(a);
    EXPECT_TRUE(vorn::ed::is_function_defined(L"C:only_in_a"));
    acDocManager->closeDocument(a);
    acDocManager->closeDocument(b);
}

}  // namespace

#include <arx/ed/trans.h>

namespace {

TEST(Trans, UserSystemAndExtrusionDirections) {
    AcApDocument* d = acDocManager->addDocument(new AcDbDatabase(true), L"Drawing1.dwg");
    // A user system moved to (10, 0) and turned by 90 degrees.
    ASSERT_EQ(d->database()->setUcs(AcGePoint3d(10, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0)), Acad::eOk);
    resbuf wcs{nullptr, RTSHORT, {}}, ucs{nullptr, RTSHORT, {}}, ecs{nullptr, RT3DPOINT, {}};
    wcs.resval.rint = 0;
    ucs.resval.rint = 1;
    ads_point p = {1, 0, 0}, q;
    ASSERT_EQ(acedTrans(p, &ucs, &wcs, 0, q), RTNORM);
    EXPECT_NEAR(q[0], 10, 1e-12);
    EXPECT_NEAR(q[1], 1, 1e-12);
    ASSERT_EQ(acedTrans(p, &ucs, &wcs, 1, q), RTNORM);  // a vector is only turned
    EXPECT_NEAR(q[0], 0, 1e-12);
    EXPECT_NEAR(q[1], 1, 1e-12);
    // For the normal (0,0,-1) the rule gives the entity X axis (-1,0,0) and Y axis (0,1,0), so
    // world (1,2,3) reads (-1,2,-3).
    ecs.resval.rpoint[0] = 0, ecs.resval.rpoint[1] = 0, ecs.resval.rpoint[2] = -1;
    ads_point w = {1, 2, 3};
    ASSERT_EQ(acedTrans(w, &wcs, &ecs, 0, q), RTNORM);
    EXPECT_NEAR(q[0], -1, 1e-12);  // the arbitrary-axis rule mirrors X for a downward normal
    EXPECT_NEAR(q[2], -3, 1e-12);
    resbuf bad{nullptr, RTSHORT, {}};
    // Code 7 is none of the system codes 0 to 3, so acedTrans refuses the request.
    bad.resval.rint = 7;
    EXPECT_EQ(acedTrans(p, &bad, &wcs, 0, q), RTERROR);
    acDocManager->closeDocument(d);
}

}  // namespace
