// Control ids of the "Převod spline na křivku" dialog (template 1044), shared by its template, the
// dialog and the tests that drive it: a script names a control by its number.
#pragma once

namespace splineconvert_ids {

enum : int {
    kDialog = 1044,
    kLayer = 1001,
    kCount = 1002,
    kSpin = 1003,
    kSegmentLength = 1020,
    kSplineInfo = 1040,
    kPick = 1049,
    kDelete = 1050,
};

}  // namespace splineconvert_ids
