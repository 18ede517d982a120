// Control ids of the "Editor vzoru" dialog (template 1029), shared by its template, the dialog and the
// tests that drive it: a script names a control by its number.
#pragma once

namespace patterneditor_ids {

enum : int {
    kDialog = 1029,
    kPreview = 1021,
    kList = 1007,
    kPicture = 1057,
    kNoteText = 1058,
    kNoteBitmap = 1052,
};

// The list's popup menu and its commands.
enum : unsigned {
    kMenu = 1069,
    kEdit = 32774,
    kSelectAll = 32772,
    kInvert = 32773,
};

}  // namespace patterneditor_ids
