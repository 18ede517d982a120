// Control ids of the "Parametry vyplnění" dialog (template 2003), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace fillparams_ids {

enum : int {
    kDialog = 2003,
    kCurrent = 2027,
    kChoose = 1014,
    kAlternate = 2017,
    kStepped = 2018,
    kLayoutPicture = 2025,
    kRows = 2019,
    kColumns = 2020,
    kDirectionPicture = 2026,
    kOffsetX = 2021,
    kSpinOffsetX = 1003,
    kOffsetY = 1000,
    kSpinOffsetY = 1005,
    kJoint = 2023,
    kSpinJoint = 1006,
    kRotation = 2024,
    kSpinRotation = 1004,
    kBitmapAlternate = 2004,
    kBitmapStepped = 2005,
    kBitmapRows = 2006,
    kBitmapColumns = 2007,
};

}  // namespace fillparams_ids
