// Control ids of the "Zeď - vlastnosti" dialog (template 1053), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace wallprops_ids {

enum : int {
    kDialog = 1053,
    kDeleteSlab = 1073,
    kColor = 1008,
    kFinish = 1009,
    kHeight = 1016,
    kWidth = 1019,
    kLine = 1020,
    kSlabText = 1007,
    kChooseSlab = 1060,
};

}  // namespace wallprops_ids
