// Control ids of the "Vložit prvek" dialog (template 1066), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace insertshape_ids {

enum : int {
    kDialog = 1066,
    kPicture = 1021,
    kList = 1007,
};

}  // namespace insertshape_ids
