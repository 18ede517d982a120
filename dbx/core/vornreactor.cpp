// AcVornObjectReactor: keeping columns on their walls.
#include "vornreactor.h"

#include "vornanchor.h"
#include "vorncoreapp.h"
#include "vornwall.h"

#include <arx/db/block_table.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>

ACRX_NO_CONS_DEFINE_MEMBERS(AcVornObjectReactor, AcDbObjectReactor)

bool AcVornObjectReactor::addToObject(AcDbObject* object) {
    if (!object) return false;
    if (object->isReadEnabled() && m_watched.contains(object->objectId())) return false;
    object->addReactor(this);
    m_watched.append(object->objectId());
    return true;
}

void AcVornObjectReactor::initDrawing() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return;
    AcDbBlockTableRecord* model = nullptr;
    Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk || !model) return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (model->newIterator(it) == Acad::eOk && it) {
        for (; !it->done(); it->step()) {
            AcDbEntity* e = nullptr;
            if (it->getEntity(e, AcDb::kForRead) != Acad::eOk || !e) continue;
            if (AcVornWall::cast(e)) addToObject(e);
            e->close();
        }
        delete it;
    }
    model->close();
}

void AcVornObjectReactor::modified(const AcDbObject* object) {
    const AcVornWall* wall = AcVornWall::cast(object);
    if (!wall) return;
    for (int i = 0; i < wall->numRefObjects(); ++i) {
        AcVornAnchorColumnToWall* anchor = nullptr;
        if (acdbOpenObject(anchor, wall->refObjectAt(i), AcDb::kForRead) != Acad::eOk || !anchor) continue;
        anchor->update();
        anchor->close();
    }
}

void addObjectToWatch(AcDbObject* object) {
    auto* app = static_cast<CVornCoreDbxApp*>(CMkArxApp::GetApp());
    if (AcVornObjectReactor* reactor = app ? app->GetReactor() : nullptr) reactor->addToObject(object);
}
