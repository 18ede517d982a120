// Control ids of the "Katalog výrobků" dialog (template 1001), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace catalog_ids {

enum : int {
    kDialog = 1001,
    kTree = 1006,
    kList = 1007,
    kNote = 1091,
    kVersion = 1039,
};

}  // namespace catalog_ids
