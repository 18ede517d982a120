// The database's basics: a new drawing's content, ids and handles, the open protocol.
#include "test_support.h"

#include <set>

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

// The memory of a closed drawing's objects is what the next drawing's objects take, as a designer
// closes one fill and opens the next: none of it is lost with the drawing.
TEST(Database, AClosedDrawingsObjectsMemoryGoesToTheNextDrawingsObjects) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build keeps every object on the heap";
#endif
    constexpr int kPieces = 2000;
    auto lay_pieces = [](AcDbDatabase& db, std::vector<const void*>& made) {
        for (int i = 0; i < kPieces; ++i) {
            auto* ref = new AcDbBlockReference(AcGePoint3d(5.4e6 + i, 1.2e6, 0), dbtest::modelSpace(db));
            auto* attribute = new AcDbAttribute(AcGePoint3d(5.4e6 + i, 1.2e6, 0), L"P", L"ID");
            ASSERT_EQ(ref->appendAttribute(attribute), Acad::eOk);
            made.push_back(ref);
            made.push_back(attribute);
            dbtest::add(db, ref);
        }
    };
    auto* closing = new AcDbDatabase;
    std::vector<const void*> first;
    lay_pieces(*closing, first);
    // Every object the closing drawing holds, by its handles.
    std::set<const void*> held;
    for (std::uint64_t h = 1; h < closing->handseed().value(); ++h) {
        AcDbObjectId id;
        if (closing->getAcDbObjectId(id, false, AcDbHandle(h)) != Acad::eOk) continue;
        AcDbObject* o = nullptr;
        if (acdbOpenObject(o, id, AcDb::kForRead, true) != Acad::eOk) continue;
        held.insert(o);
        o->close();
    }
    for (const void* p : first) ASSERT_TRUE(held.count(p));
    AcDbDatabase next;  // made first: its standard content takes nothing the closing drawing frees
    delete closing;
    std::vector<const void*> second;
    lay_pieces(next, second);
    ASSERT_EQ(second.size(), 2u * kPieces);
    std::size_t fresh = 0;
    for (const void* p : second) fresh += held.count(p) ? 0 : 1;
    EXPECT_EQ(fresh, 0u) << "objects of the next drawing in memory the closed one did not hand back";
}
