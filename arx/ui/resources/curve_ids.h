// Control ids of the "Rozmístění podél křivky" dialog (template 1030), shared by its template, the
// dialog and the tests that drive it: a script names a control by its number.
#pragma once

namespace curve_ids {

enum : int {
    kDialog = 1030,
    kCurrent = 2027,
    kChoose = 1014,
    kRotation = 1000,
    kPlacementUp = 1030,
    kPlacementCentre = 2018,
    kPlacementDown = 2019,
    kPreview = 1021,
    kEndingKeep = 1031,
    kEndingOptimise = 1024,
    kSpacing = 2023,
    kSpinSpacing = 1006,
    kCornerPuslek = 1044,
    kCornerNone = 1045,
    kCornerPiece = 2021,
    kCornerMitre = 2022,
    kCornerFola = 2024,
    kPicture = 1046,
    kEnableStart = 1026,
    kEnableEnd = 1027,
    kOffsetStart = 1028,
    kSpinOffsetStart = 1003,
    kOffsetEnd = 1029,
    kSpinOffsetEnd = 1005,
    kOffsetForAll = 2029,
    kCreateOutline = 1043,
    kTrimAll = 2028,
};

}  // namespace curve_ids
