// Putting a fill's results into model space as the fill command does.
#pragma once

#include <arx/db/types.h>

class AcDbEntity;

// Appends the entity to model space and closes it; deletes it when it cannot be appended.
void AppendToModelSpace(AcDbEntity* ent);

// Places every block reference among the results: with a piece id, gives it the colour index (when
// colorIndex >= 0) and writes the id into its attribute "ID"; then sets the current layer and appends
// it to model space. Anything that is not a block reference, and any reference that cannot be
// appended, is deleted. The array is emptied.
void PlaceFillResults(AcDbVoidPtrArray& results, int colorIndex, const ACHAR* pieceId);
