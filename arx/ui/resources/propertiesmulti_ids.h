// Control ids of the "Vlastnosti prvku - násobně" dialog (template 1067), shared by its template, the
// dialog and the tests that drive it: a script names a control by its number.
#pragma once

namespace propertiesmulti_ids {

enum : int {
    kDialog = 1067,
    kColor = 1008,
    kFinish = 1009,
    kHeight = 1016,
    kList = 1007,
    kVersion = 1039,
};

// The list's popup menu and its commands.
enum : unsigned {
    kMenu = 1068,
    kApply = 32775,
    kSelectAll = 32772,
    kInvert = 32773,
    kDelete = 32771,
};

}  // namespace propertiesmulti_ids
