// The database's basics: a new drawing's content, ids and handles, the open protocol.
#include "test_support.h"

TEST(Database, NewDrawingHasTheStandardContent) {
    AcDbDatabase db;
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db.getBlockTable(bt), Acad::eOk);
    EXPECT_TRUE(bt->has(ACDB_MODEL_SPACE));
    EXPECT_TRUE(bt->has(L"*paper_space"));
    bt->close();
    AcDbLayerTable* lt = nullptr;
    ASSERT_EQ(db.getLayerTable(lt), Acad::eOk);
    EXPECT_TRUE(lt->has(L"0"));
    lt->close();
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod), Acad::eOk);
    EXPECT_TRUE(nod->has(L"acad_layout"));
    nod->close();
    EXPECT_GT(db.approxNumObjects(), 10);
}

// A table's look-up by name follows every way its records' names change: adding, renaming,
// erasing, and an aborted transaction putting a name back.
TEST(Database, TableLookUpsFollowRenamesErasesAndUndo) {
    AcDbDatabase db;
    auto add_block = [&](const ACHAR* name) { return dbtest::make_block(db, name, {}); };
    auto look_up = [&](const ACHAR* name, bool erased = false) {
        AcDbBlockTable* bt = nullptr;
        db.getBlockTable(bt);
        AcDbObjectId id;
        bt->getAt(name, id, erased);
        bt->close();
        return id;
    };
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(add_block((L"B" + std::to_wstring(i)).c_str()));
    EXPECT_EQ(look_up(L"b17"), ids[17]);  // names ignore case
    EXPECT_TRUE(look_up(L"B50").isNull());

    {
        AcDbObjectPointer<AcDbBlockTableRecord> b(ids[3], AcDb::kForWrite);
        ASSERT_EQ(b->setName(L"RENAMED"), Acad::eOk);
        EXPECT_EQ(b->setName(L"B4"), Acad::eDuplicateRecordName);
    }
    EXPECT_TRUE(look_up(L"B3").isNull());
    EXPECT_EQ(look_up(L"renamed"), ids[3]);

    {
        AcDbObjectPointer<AcDbBlockTableRecord> b(ids[5], AcDb::kForWrite);
        ASSERT_EQ(b->erase(), Acad::eOk);
    }
    EXPECT_TRUE(look_up(L"B5").isNull());
    EXPECT_EQ(look_up(L"B5", true), ids[5]);
    // The erased name is free again, and the live record comes first.
    AcDbObjectId again = add_block(L"B5");
    EXPECT_EQ(look_up(L"B5"), again);
    EXPECT_EQ(look_up(L"B5", true), again);

    AcDbTransactionManager* tm = db.transactionManager();
    tm->startTransaction();
    AcDbBlockTableRecord* b = nullptr;
    ASSERT_EQ(vorn_get_object(tm, b, ids[7], AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(b->setName(L"TEMPORARY"), Acad::eOk);
    AcDbObjectId added = add_block(L"ADDED");
    EXPECT_EQ(look_up(L"TEMPORARY"), ids[7]);
    EXPECT_EQ(look_up(L"ADDED"), added);
    ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
    EXPECT_EQ(look_up(L"B7"), ids[7]);
    EXPECT_TRUE(look_up(L"TEMPORARY").isNull());
    EXPECT_TRUE(look_up(L"ADDED").isNull());
}
