// vwallview: the elevation of a picked wall, placed by the user and appended with its labels.
#pragma once

#include <arx/db/types.h>

class AcDbExtents;

bool CreateWallView();
// True when the entities are to be appended (moved to the picked point, or left where they are).
bool PlaceWallView(AcDbVoidPtrArray& entities);
// False when no entity gives extents.
bool GetEntitiesExtents(const AcDbVoidPtrArray& entities, AcDbExtents& extents);
