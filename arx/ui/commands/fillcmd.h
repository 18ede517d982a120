// The fill commands vfill and vtest, the boundary pick and the fill dialog's hand-over.
#pragma once

class AcDbCurve;
class CBlockFiller;
struct CVornPattern;
struct CVornPiece;

// vfill: fills a picked closed curve with a catalogue piece or pattern chosen in the fill dialog.
void cmdFill();
// vtest: the same engine from command-line answers, for trying out a block.
void cmdTest();

// The picked closed curve, open for read (the caller closes it), or null.
AcDbCurve* selectFillBoundary();
// Shows the fill dialog; on OK sets the filler up and hands out the piece or pattern copy (the
// caller deletes it). True on OK.
bool runFillParamsDialog(CBlockFiller& filler, CVornPiece*& piece, CVornPattern*& pattern);
