// vbom: the bill of materials of the selected entities, shown in its dialog.
#include "commands.h"

#include "../vornbom.h"

#include <arx/db/ads.h>
#include <arx/db/block_reference.h>
#include <arx/db/open.h>
#include <arx/ed/selection.h>
#include <arx/rx/print.h>

namespace {

// The ids of the selected entities, in selection order; false when the selection is cancelled or
// one of its names does not give an id. Nothing selected is an empty bill of materials.
bool SelectBomEntities(AcDbObjectIdArray& ids) {
    acutPrintf(L"\nVyberte entity pro vytvoření rozpisky: ");
    ads_name ss;
    int rc = acedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
    if (rc == RTERROR) return true;
    if (rc != RTNORM) return false;
    bool ok = true;
    Adesk::Int32 length = 0;
    if (acedSSLength(ss, &length) != RTNORM) ok = false;
    for (Adesk::Int32 i = 0; ok && i < length; ++i) {
        ads_name name;
        AcDbObjectId id;
        if (acedSSName(ss, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk) ok = false;
        else ids.append(id);
    }
    acedSSFree(ss);
    return ok;
}

}  // namespace

void cmdBom() {
    AcDbObjectIdArray ids;
    if (!SelectBomEntities(ids)) return;
    CVornBom bom;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, ids[i], AcDb::kForRead) != Acad::eOk || !entity) continue;
        if (AcDbBlockReference* reference = AcDbBlockReference::cast(entity)) bom.AddRow(ReadBomRow(reference));
        entity->close();
    }
    bom.AggregateLayers();
    bom.Show();
}
