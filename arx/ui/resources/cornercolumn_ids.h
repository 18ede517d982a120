// Control ids of the "Rohový sloupek" dialog (template 1056), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace cornercolumn_ids {

enum : int {
    kDialog = 1056,
    kPickWall = 1064,
    kOneVertex = 1070,
    kEveryVertex = 2018,
    kVertex = 1000,
    kSpinVertex = 1071,
    kLine = 1020,
    kHeight = 1016,
    kLength1 = 1004,
    kLength2 = 1068,
    kColor = 1008,
    kFinish = 1009,
    kSlabText = 1007,
    kChooseSlab = 1060,
    kDeleteSlab = 1073,
};

}  // namespace cornercolumn_ids
