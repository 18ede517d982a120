// Putting a fill's results into model space as the fill command does.
#pragma once

#include <arx/db/types.h>

#include <functional>

class AcDbEntity;
class CBlockFiller;

// Appends the entity to model space and closes it; deletes it when it cannot be appended (false).
bool AppendToModelSpace(AcDbEntity* ent);

// Places every block reference among the results: with a piece id, gives it the colour index (when
// colorIndex >= 0) and writes the id into its attribute "ID"; then sets the current layer and appends
// it to model space. Anything that is not a block reference, and any reference that cannot be
// appended, is deleted. The array is emptied. False when a reference could not be appended.
bool PlaceFillResults(AcDbVoidPtrArray& results, int colorIndex, const ACHAR* pieceId);

// Places the results unchanged (vtest); false when one could not be appended.
bool AppendFillResults(AcDbVoidPtrArray& results);

// Runs a fill command's work (the filler's fill and the placing) so that a fill that runs out of
// memory, or whose pieces cannot all be placed, leaves the drawing as it was: the filler's results
// are freed, the work's changes taken back and the user told. The work returns false when it failed
// and has said why.
void RunFillWork(CBlockFiller& filler, const std::function<bool()>& work);
