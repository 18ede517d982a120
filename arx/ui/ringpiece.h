// VornRingPiece: one ring piece of the FOLA II kerb line as the kerb jig offers it, with the
// catalogue piece of its type in the current colour and finish and its corners in block coordinates.
#pragma once

#include <arx/db/types.h>
#include <arx/ge/point3d.h>

#include <mfc/text.h>

struct VornRingPiece {
    AcDbObjectId blockId;  // the piece's shape block; null while the catalogue has none
    CString pieceId;       // the piece id ("ID"); empty while the catalogue has none
    CString type;          // the shape name of the ring piece
    AcGePoint3d corner1;   // left and right corners on the inner arc
    AcGePoint3d corner2;
    AcGePoint3d corner3;   // left and right corners on the outer arc
    AcGePoint3d corner4;
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    double innerArcLength = 0.0;
    double outerArcLength = 0.0;
    int outer = 0;  // 1 for an outer ("VNĚJŠÍ") piece, 0 for an inner ("VNITŘNÍ") one
};
