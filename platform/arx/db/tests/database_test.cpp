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
