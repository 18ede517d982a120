// Control ids of the "VORN - soupis materiálu" dialog (template 1026), shared by its template, the
// dialog and the tests that drive it: a script names a control by its number.
#pragma once

namespace bom_ids {

enum : int {
    kDialog = 1026,
    kSave = 1019,
    kCopy = 1020,
    kList = 1007,
    kLink = 1075,
    kVersion = 1039,
    kInfo = 1076,
};

}  // namespace bom_ids
