// The fill command's placing of the fill's results in model space.
#include "fillplace.h"

#include "shared/blkutil.h"
#include "shared/dbutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>

void AppendToModelSpace(AcDbEntity* ent) {
    AcDbObjectId id;
    if (AppendEntityToBlock(ent, id, ACDB_MODEL_SPACE)) ent->close();
    else delete ent;
}

void PlaceFillResults(AcDbVoidPtrArray& results, int colorIndex, const ACHAR* pieceId) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId layer = db ? db->clayer() : AcDbObjectId::kNull;
    for (int i = 0; i < results.length(); ++i) {
        AcDbBlockReference* ref = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        if (!ref) {
            delete static_cast<AcRxObject*>(results[i]);
            continue;
        }
        if (pieceId) {
            if (colorIndex >= 0) ref->setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
            SetBlockAttribute(ref, L"ID", pieceId);
        }
        if (!layer.isNull()) ref->setLayer(layer);
        AppendToModelSpace(ref);
    }
    results.removeAll();
}
