// vtrim, the cut of placed pieces along a boundary curve, and the small host helpers it shares:
// selection sets to ids, points to a resbuf chain, and the distance parser of the column dialogs.
#pragma once

#include <arx/db/ads.h>
#include <arx/db/types.h>
#include <arx/ge/arrays.h>

class AcDbBlockReference;
class AcDbCurve;

// vtrim: every piece inside a closed boundary at once, or piece by piece on the side the user
// points at (with one step back).
void cmdTrim();

// The picked boundary curve, open for read (the caller closes it); false on cancel or another entity.
bool pickTrimBoundary(AcDbCurve*& boundary);
// A closed boundary (or one that ends where it starts, IsClosedOutline) asks whether the pieces
// inside are cut at once (batch) and selects every block reference the boundary's polygon touches;
// an open one goes piece by piece. False when the question or the selection is cancelled or fails.
bool selectTrimmedPieces(const AcDbCurve* boundary, AcDbObjectIdArray& ids, bool& batch);
// Batch mode when the boundary is closed (as above) and batch is set, piece by piece otherwise.
bool runTrim(AcDbCurve* boundary, const AcDbObjectIdArray& ids, bool batch);
// Erases the pieces wholly inside, cuts the crossing ones and keeps their parts outside; false when
// the boundary makes no region (nothing changed).
bool trimPiecesInside(AcDbCurve* boundary, const AcDbObjectIdArray& ids);
// Cuts the piece the user picks and drops its parts on the picked side, each cut in a transaction
// of its own so that "Zpět" takes the last one back.
bool trimPiecesInteractive(AcDbCurve* boundary);
// A new reference (in no database) of a new block holding the parts (world coordinates; the array
// is emptied on success) placed exactly as the old reference, with its attributes and properties;
// null when there are no parts, the piece has no catalogue "ID" or the block cannot be made (the
// parts are then still the caller's).
AcDbBlockReference* rebuildTrimmedPiece(const AcDbBlockReference* ref, AcDbVoidPtrArray& parts);

// Points along the closed boundary, start to end, for the batch cut's crossing polygon: every
// vertex of a polyline, and curves in chords whose middles stay within a placement's tolerance of
// them; false when the curve gives no points.
bool SampleBoundaryClosely(const AcDbCurve* boundary, AcGePoint3dArray& points);

// The ids of every member of the set, in order; false for an empty handle or a failing host call.
bool SelectionSetToIds(const ads_name ss, AcDbObjectIdArray& ids);
// A chain of RT3DPOINT buffers holding the points in order (the caller releases it with acutRelRb);
// null for no points or when a buffer cannot be made.
resbuf* PointsToResbufList(const AcGePoint3dArray& points);
// Reads the text as a distance in the drawing's current linear units; value is 0.0 unless it parses.
bool StringToDistance(const ACHAR* text, double& value);
