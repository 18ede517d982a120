// vring: a ready-made ring of FOLA II kerb pieces dragged into place, each piece marked and coloured.
#pragma once

#include <arx/db/types.h>

#include <mfc/text.h>

// vring: the ring dialog, the drag and the ring's pieces in model space, in one transaction.
void cmdRing();

// The id of the first catalogue piece of that shape, colour and finish; false when there is none.
bool FindRingPieceId(const wchar_t* ringName, int color, int finish, CString& pieceId);
// The block of that name in the working database, read from "%s\dwg\%s.dwg" beside the module when
// missing; the null id on any failure.
AcDbObjectId GetOrLoadBlock(const wchar_t* name);
