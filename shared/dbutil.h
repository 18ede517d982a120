// The current space and appending entities to a named block table record of the working database;
// moving a set of entities at once; whether an entity may be changed (its layer is not locked).
#pragma once

#include <arx/db/types.h>

class AcDbEntity;
class AcGeMatrix3d;

// "*Model_Space" or "*Paper_Space" by TILEMODE and CVPORT, or null.
const ACHAR* GetCurrentSpaceName();

// Appends the entity to the record of that name; the entity stays open for the caller to close.
// On failure it is in no database and still the caller's.
bool AppendEntityToBlock(AcDbEntity* entity, AcDbObjectId& id, const ACHAR* blockName);

// Appends the non-null entities in order, closing each and adding its id. Each entity appended is
// taken out of the array, so that the array always holds exactly what the caller still owns: empty
// after success; after a failure the entities after the failing one, and the failing one itself
// when it already belongs to a database (one in no database is deleted).
bool AppendEntitiesToBlock(AcDbVoidPtrArray& entities, AcDbObjectIdArray& ids, const ACHAR* blockName);

// transformBy on every non-null entity of the array; true.
bool transformEntities(AcDbVoidPtrArray& entities, const AcGeMatrix3d& xform);

// Whether the entity lies on a locked layer, where the host refuses every change to it.
bool IsOnLockedLayer(const AcDbEntity* entity);

// Tells the user that an entity picked for a change lies on a locked layer and was left as it is.
void ReportLockedLayer();
