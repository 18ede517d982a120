// The walk over model space.
#include "shared/modelspace.h"

#include <arx/db/block_table.h>
#include <arx/db/database.h>

bool ForEachModelSpaceEntity(AcDbDatabase* db, const std::function<void(AcDbEntity*)>& visit) {
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecord* model = nullptr;
    Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
    // The block table is closed as soon as model space is fetched, whether or not getAt succeeded.
    table->close();
    if (es != Acad::eOk || !model) return false;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (model->newIterator(it) == Acad::eOk && it) {
        for (; !it->done(); it->step()) {
            AcDbEntity* e = nullptr;
            // Entities that fail to open are skipped; each opened one is closed right after visit,
            // so visit must not keep the pointer.
            if (it->getEntity(e, AcDb::kForRead) != Acad::eOk || !e) continue;
            visit(e);
            e->close();
        }
        delete it;
    }
    model->close();
    return true;
}
