// A fresh drawing made the working database for each test of the shared CAD utilities.
#pragma once

#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/layer.h>

#include <gtest/gtest.h>

#include <memory>

// Each test gets its own new working database. TearDown clears the working database before the
// unique_ptr destroys the database.
class CadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override { acdbHostApplicationServices()->setWorkingDatabase(nullptr); }

    // Returns a null id when the block table cannot be opened.
    AcDbObjectId model_space_id() const
    {
        AcDbBlockTable* table = nullptr;
        AcDbObjectId id;
        if (db->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(ACDB_MODEL_SPACE, id);
            table->close();
        }
        return id;
    }

    // The new layer record is added to the fixture's database. A failed ASSERT here returns only
    // from this helper.
    void make_layer(const ACHAR* name)
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        AcDbObjectId id;
        ASSERT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
    }

    std::unique_ptr<AcDbDatabase> db;
};
