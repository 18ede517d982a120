// The walk over the entities of a drawing's model space, which VornCore (its wall reactor) and VornUi
// (the walls and leftovers of a drawing just opened) both take.
#pragma once

#include <functional>

class AcDbDatabase;
class AcDbEntity;

// Calls visit with each entity of the database's model space, open for read and closed again after;
// an entity that cannot be opened is passed over. False (nothing visited) without a database or when
// its model space cannot be opened.
bool ForEachModelSpaceEntity(AcDbDatabase* db, const std::function<void(AcDbEntity*)>& visit);
