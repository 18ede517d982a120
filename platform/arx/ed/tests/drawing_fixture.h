// A current document with a fresh drawing, and helpers that add entities to its model space.
#pragma once

#include <arx/ed/document.h>

#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/host_services.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>

#include <gtest/gtest.h>

namespace vorn::ed::testing {

// Each test gets a fresh drawing in a new document, which addDocument makes current, and TearDown
// closes it.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { doc = acDocManager->addDocument(new AcDbDatabase(true), L"Z:\\tmp\\test.dwg"); }
    void TearDown() override { acDocManager->closeDocument(doc); }

    // Finds the model-space record through the block table, closing the table before opening the
    // record for write, then appends e with the drawing's defaults; once both are closed the
    // database owns e, so callers keep only the returned id.
    AcDbObjectId add(AcDbEntity* e) {
        AcDbBlockTable* table = nullptr;
        AcDbObjectId msId, id;
        EXPECT_EQ(doc->database()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        table->getAt(ACDB_MODEL_SPACE, msId);
        table->close();
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, msId, AcDb::kForWrite), Acad::eOk);
        e->setDatabaseDefaults(doc->database());
        EXPECT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
        ms->close();
        e->close();
        return id;
    }
    // Both helpers place their entity at z = 0, the circle lying in the world XY plane.
    AcDbObjectId line(double x1, double y1, double x2, double y2) {
        return add(new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)));
    }
    AcDbObjectId circle(double x, double y, double r) {
        return add(new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r));
    }

    AcApDocument* doc = nullptr;
};

}  // namespace vorn::ed::testing
