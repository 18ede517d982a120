// Control ids of the "Zákrytová deska" dialog (template 1054), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace slab_ids {

enum : int {
    kDialog = 1054,
    kType = 1001,
    kColor = 1008,
    kFinish = 1009,
    kPicture = 1021,
    kName = 2027,
};

}  // namespace slab_ids
