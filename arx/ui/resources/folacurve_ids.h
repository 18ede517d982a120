// Control ids of the "Obrubník FOLA" dialog (template 1065), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace folacurve_ids {

enum : int {
    kDialog = 1065,
    kType = 1001,
    kColor = 1008,
    kFinish = 1009,
};

}  // namespace folacurve_ids
