// The current space and appending entities to named block table records.
#include "shared/dbutil.h"

#include <arx/db/block_table.h>
#include <arx/db/entity.h>
#include <arx/db/host_services.h>
#include <arx/db/layer.h>
#include <arx/db/open.h>
#include <arx/ed/ads.h>
#include <arx/rx/print.h>
#include <arx/ed/sysvar.h>

namespace {

AcDbDatabase* working_database()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

} // namespace

const ACHAR* GetCurrentSpaceName()
{
    AcDbDatabase* db = working_database();
    if (!db)
        return nullptr;
    // Zeroed so that no stale value is read on failure.
    resbuf cvport{};
    // CVPORT is read before TILEMODE is checked, so a failing read gives null even when TILEMODE
    // is on.
    if (acedGetVar(ACRX_T("cvport"), &cvport) != RTNORM)
        return nullptr;
    // With TILEMODE on, the answer is always model space.
    if (db->tilemode())
        return ACDB_MODEL_SPACE;
    // With TILEMODE off, CVPORT 1 is the paper space viewport itself; any other number is a model
    // space viewport on the layout.
    return cvport.resval.rint == 1 ? ACDB_PAPER_SPACE : ACDB_MODEL_SPACE;
}

bool AppendEntityToBlock(AcDbEntity* entity, AcDbObjectId& id, const ACHAR* blockName)
{
    AcDbDatabase* db = working_database();
    if (!db) {
        acutPrintf(ACRX_T("\nacdbCurDwg failed."));
        return false;
    }
    AcDbBlockTable* table = nullptr;
    // The table is only read; the record is opened for write to take the entity.
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbBlockTableRecord* record = nullptr;
    // A name not in the table fails here, leaving the entity untouched.
    Acad::ErrorStatus es = table->getAt(blockName, record, AcDb::kForWrite);
    if (es == Acad::eOk) {
        es = record->appendAcDbEntity(id, entity);
        record->close();
    }
    table->close();
    return es == Acad::eOk;
}

bool AppendEntitiesToBlock(AcDbVoidPtrArray& entities, AcDbObjectIdArray& ids, const ACHAR* blockName)
{
    while (!entities.isEmpty()) {
        auto* entity = static_cast<AcDbEntity*>(entities.first());
        if (!entity) {
            // A null slot is dropped without adding an id.
            entities.removeFirst();
            continue;
        }
        AcDbObjectId id;
        if (!AppendEntityToBlock(entity, id, blockName)) {
            // One that belongs to a database already is not ours to close: it stays with the caller.
            if (entity->objectId().isNull()) {
                entities.removeFirst();
                delete entity;
            }
            return false;
        }
        // Removed only after success, so the array keeps exactly what the caller still owns.
        entities.removeFirst();
        ids.append(id);
        entity->close();
    }
    return true;
}

bool transformEntities(AcDbVoidPtrArray& entities, const AcGeMatrix3d& xform)
{
    for (int i = 0; i < entities.length(); ++i) {
        if (auto* entity = static_cast<AcDbEntity*>(entities[i]))
            entity->transformBy(xform);
    }
    // The transformBy results are not checked.
    return true;
}

bool IsOnLockedLayer(const AcDbEntity* entity)
{
    if (!entity)
        return false;
    AcDbLayerTableRecord* layer = nullptr;
    // Any failure to open the layer counts as not locked.
    if (acdbOpenObject(layer, entity->layerId(), AcDb::kForRead) != Acad::eOk || !layer)
        return false;
    bool locked = layer->isLocked();
    layer->close();
    return locked;
}

void ReportLockedLayer()
{
    acutPrintf(ACRX_T("\nCHYBA: Vybraný prvek leží v zamčené hladině, nelze jej změnit."));
}
