// Control ids of the "Běžný sloupek" dialog (template 1049), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace plaincolumn_ids {

enum : int {
    kDialog = 1049,
    kPickWall = 1064,
    kVertex = 1000,
    kSpinVertex = 1003,
    kCount = 1002,
    kSpinCount = 1005,
    kGap = 1072,
    kSpinGap = 1006,
    kShiftFirst = 1078,
    kLine = 1021,
    kHeight = 1016,
    kLength = 1020,
    kWidth = 1019,
    kColor = 1008,
    kFinish = 1009,
    kSlabText = 1007,
    kChooseSlab = 1060,
    kDeleteSlab = 1073,
};

}  // namespace plaincolumn_ids
