// Control ids of the "Parametry prvku" dialog (template 1002), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace pieceprops_ids {

enum : int {
    kDialog = 1002,
    kColor = 1008,
    kFinish = 1009,
    kHeight = 1017,
    kPieceId = 1021,
    kDescription = 1018,
    kLength = 1020,
    kWidth = 1019,
    kPieceHeight = 1016,
    kRadio2D = 1084,
    kRadio3D = 1085,
    kLink = 1075,
    kNote = 1091,
    kVersion = 1039,
};

}  // namespace pieceprops_ids
