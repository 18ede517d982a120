// Control ids of the "Kruh FOLA" dialog (template 1064), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace folaring_ids {

enum : int {
    kDialog = 1064,
    kColor = 1008,
    kFinish = 1009,
    kRing = 1080,
};

}  // namespace folaring_ids
