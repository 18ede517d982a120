// The open protocol: shared reads, exclusive writes, erased objects, class checks, notifications.
#include "test_support.h"

namespace {

// Counts the modified and erased notifications it receives, so each test can check how many
// arrived and when.
class Counter : public AcDbObjectReactor {
public:
    int modifiedCount = 0, erasedCount = 0;
    void modified(const AcDbObject*) override { ++modifiedCount; }
    void erased(const AcDbObject*, bool) override { ++erasedCount; }
};

// Any number of readers may share an object, a write open is refused while any reader holds it,
// and a reader can upgrade only when it is the sole reader.
TEST(Open, ReadsShareAndWritesExclude) {
    AcDbDatabase db;
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbObject *a = nullptr, *b = nullptr, *w = nullptr;
    ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(w, id, AcDb::kForWrite), Acad::eWasOpenForRead);
    // This is refused because b still holds the object for read.
    EXPECT_EQ(a->upgradeOpen(), Acad::eHadMultipleReaders);
    b->close();
    EXPECT_EQ(a->upgradeOpen(), Acad::eOk);
    EXPECT_TRUE(a->isWriteEnabled());
    // While a is open for write, even a read open is refused, until downgradeOpen lets readers in
    // again.
    EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    EXPECT_EQ(a->downgradeOpen(), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
    a->close();
    b->close();
}

TEST(Open, ErasedObjectsOpenOnlyOnRequestAndWrongClassIsRefused) {
    AcDbDatabase db;
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbCircle* c = nullptr;
    // The id belongs to a line, so asking for a circle fails the class check before anything is
    // opened.
    EXPECT_EQ(acdbOpenObject(c, id, AcDb::kForRead), Acad::eNotThatKindOfClass);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(e->erase(), Acad::eOk);
    e->close();
    // An erased object is refused unless the caller passes true as the fourth argument, as the
    // next line does.
    EXPECT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead), Acad::eWasErased);
    ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(e->isErased());
    e->close();
    AcDbObjectId none;
    // A default-constructed id is null and is refused outright.
    EXPECT_EQ(acdbOpenAcDbEntity(e, none, AcDb::kForRead), Acad::eNullObjectId);
}

TEST(Open, SmartPointerClosesAndReactorsHearModifyOnClose) {
    AcDbDatabase db;
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    Counter counter;
    {
        AcDbObjectPointer<AcDbLine> line(id, AcDb::kForWrite);
        ASSERT_EQ(line.openStatus(), Acad::eOk);
        line->addReactor(&counter);
        line->setEndPoint({2, 0, 0});
        // setEndPoint alone sends nothing: the modified notification arrives only when the pointer
        // closes the line at the end of the scope.
        EXPECT_EQ(counter.modifiedCount, 0);
    }
    EXPECT_EQ(counter.modifiedCount, 1);
    {
        AcDbObjectPointer<AcDbLine> line(id, AcDb::kForRead);
        ASSERT_EQ(line.openStatus(), Acad::eOk);
        EXPECT_TRUE(line->endPoint().isEqualTo({2, 0, 0}));
    }
    // Unlike modified, the erased notification is sent at erase, before this pointer closes.
    AcDbEntityPointer e(id, AcDb::kForWrite);
    e->erase();
    EXPECT_EQ(counter.erasedCount, 1);
}

// The reactor is destroyed while still attached to the line, and the later write close must still
// succeed.
TEST(Open, ReactorThatGoesAwayDetachesItself) {
    AcDbDatabase db;
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    {
        Counter gone;
        AcDbObjectPointer<AcDbLine> line(id, AcDb::kForRead);
        line->addReactor(&gone);
    }
    AcDbObjectPointer<AcDbLine> line(id, AcDb::kForWrite);
    line->setStartPoint({1, 1, 0});  // would call the destroyed reactor on close
    EXPECT_EQ(line.close(), Acad::eOk);
}

// With the default flags, the incoming object takes the old one's id, xdata and extension
// dictionary, and the caller then deletes the old object.
TEST(Open, HandOverKeepsIdXdataAndExtensionDictionary) {
    AcDbDatabase db;
    dbtest::add_regapp(db, L"VORN");
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbEntity* old = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(old, id, AcDb::kForWrite), Acad::eOk);
    resbuf* xd = dbtest::vorn_xdata(1070, 42);
    ASSERT_EQ(old->setXData(xd), Acad::eOk);
    acutRelRb(xd);
    ASSERT_EQ(old->createExtensionDictionary(), Acad::eOk);
    AcDbObjectId ext = old->extensionDictionary();
    auto* fresh = new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 2);
    ASSERT_EQ(old->handOverTo(fresh), Acad::eOk);
    // After the handover the database holds fresh in old's place, open for write, so fresh is the
    // one closed below.
    delete old;
    EXPECT_EQ(fresh->objectId(), id);
    EXPECT_EQ(fresh->extensionDictionary(), ext);
    resbuf* got = fresh->xData(L"VORN");
    ASSERT_NE(got, nullptr);
    ASSERT_NE(got->rbnext, nullptr);
    // The test reads the 42 from the second entry of the returned chain.
    EXPECT_EQ(got->rbnext->resval.rint, 42);
    acutRelRb(got);
    fresh->close();
    AcDbCircle* c = nullptr;
    // The same id now opens as a circle, which is refused in the class-check test above.
    EXPECT_EQ(acdbOpenObject(c, id, AcDb::kForRead), Acad::eOk);
    c->close();
}

// The incoming object's own extended data, set before it takes the place, stays its own when the
// old object's is not kept; the old object's goes with it.
TEST(Open, HandOverKeepsTheNewObjectsOwnXdata) {
    AcDbDatabase db;
    dbtest::add_regapp(db, L"VORN");
    auto xdata = [](short value) { return dbtest::vorn_xdata(1070, value); };
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbEntity* old = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(old, id, AcDb::kForWrite), Acad::eOk);
    resbuf* mine = xdata(1);
    ASSERT_EQ(old->setXData(mine), Acad::eOk);
    acutRelRb(mine);
    auto* fresh = new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 2);
    resbuf* theirs = xdata(2);
    ASSERT_EQ(fresh->setXData(theirs), Acad::eOk);
    acutRelRb(theirs);
    // With both keep flags false, old's value 1 is dropped and fresh keeps its own 2, as read back
    // below.
    ASSERT_EQ(old->handOverTo(fresh, false, false), Acad::eOk);
    delete old;
    fresh->close();
    AcDbEntity* stored = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(stored, id, AcDb::kForRead), Acad::eOk);
    resbuf* got = stored->xData(L"VORN");
    ASSERT_NE(got, nullptr);
    ASSERT_NE(got->rbnext, nullptr);
    EXPECT_EQ(got->rbnext->resval.rint, 2);
    acutRelRb(got);
    stored->close();
    // A new object where the old one lay has none.
    auto* next = new AcDbLine({0, 0, 0}, {2, 0, 0});
    // The null argument asks for the data of every application, and a new object has none.
    EXPECT_EQ(next->xData(nullptr), nullptr);
    delete next;
}

// A block reference that takes another's place brings its attributes into the database with it.
TEST(Open, HandOverBringsANewReferencesAttributesIn) {
    AcDbDatabase db;
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbEntity* old = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(old, id, AcDb::kForWrite), Acad::eOk);
    // The attribute is appended while the reference is not yet in the database, so it has no id
    // until the handover.
    auto* ref = new AcDbBlockReference({0, 0, 0}, dbtest::modelSpace(db));
    auto* attribute = new AcDbAttribute(AcGePoint3d(0, 0, 0), L"P-1", L"ID");
    ASSERT_EQ(ref->appendAttribute(attribute), Acad::eOk);
    ASSERT_EQ(old->handOverTo(ref), Acad::eOk);
    delete old;
    AcDbObjectIterator* it = ref->attributeIterator();
    ASSERT_FALSE(it->done());
    AcDbObjectId attributeId = it->objectId();
    delete it;
    ref->close();
    // The attribute received an id when the reference took the database place.
    ASSERT_FALSE(attributeId.isNull());
    AcDbAttribute* stored = nullptr;
    ASSERT_EQ(acdbOpenObject(stored, attributeId, AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(stored->textStringConst(), L"P-1");
    // Its owner is the reference, which now carries the old line's id.
    EXPECT_EQ(stored->ownerId(), id);
    stored->close();
}

}  // namespace
