// Control ids of the "O aplikaci VORNMenu" dialog (template 1040), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace info_ids {

enum : int {
    kDialog = 1040,
    kLink = 1075,
    kVersion = 1048,
    kTitle = 1076,
};

}  // namespace info_ids
