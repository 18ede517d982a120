// The wall (1053), cover slab (1054), plain column (1049) and corner column (1056) dialog
// templates, and the "DELETE" bitmap of their slab buttons.
#include "wall_res.h"
#include "wallprops_ids.h"
#include "slab_ids.h"
#include "plaincolumn_ids.h"
#include "cornercolumn_ids.h"

#include <mfc/commctrl.h>

namespace {

using namespace vorn::mfc::res;

// A drop-down list: the user can only choose items that code has added. The cy on each combo entry
// is the height of the opened list, for example 50 for the wall's element list.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// CBS_SORT keeps items in alphabetical order, so an item's index is where the sort puts it, not
// the order in which it was added. For example, adding "Mat" and then "Lesk" gives "Lesk" index 0.
// Finish items therefore have to be found by text or item data, not by insertion index.
constexpr DWORD kSorted = kList | CBS_SORT;
// Has the same bits as kList; it gets its own name because every combo using it is of class
// ComboBoxEx32.
constexpr DWORD kColorList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// ES_NUMBER lets only digits be typed, so the vertex, count and gap boxes take no minus sign or
// decimal point from the keyboard.
constexpr DWORD kNumber = kEdit | ES_NUMBER;
// Multiline and read-only with a border but no WS_TABSTOP, so these boxes are skipped by Tab and
// only code writes their text. The slab dialog also uses this style for its kName box.
constexpr DWORD kSlabText = ES_MULTILINE | ES_READONLY | WS_BORDER;
// Each spin buddies the control just before it (UDS_AUTOBUDDY), so every spin entry must stay
// right after its edit. UDS_NOTHOUSANDS keeps the number it writes digit-only, which the ES_NUMBER
// edits require: 1500 is written as "1500", not with a separator.
constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// BS_OWNERDRAW makes the system draw nothing for the button. The parent dialog receives
// WM_DRAWITEM and must paint it, so the text of these buttons is never shown as a plain caption.
// The text's part before '|' matches a bitmap name such as L"DELETE" below.
constexpr DWORD kOwnerDraw = BS_OWNERDRAW | WS_TABSTOP;
// Shared by all four templates: a fixed-size modal frame with caption and close box, with no
// resize border.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// OK and Storno come first in the array, so they are first in the tab order, ahead of the combos.
// The Parametry frame ends at y 7 + 131 = 138, and the buttons sit below it at y 144 inside the
// 164-unit-high dialog. The slab's "..." and DELETE buttons stack at x 225 beside the 34-unit-high
// slab text.
const Control kWallControls[] = {
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 144, .y = 144, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 199, .y = 144, .cx = 50, .cy = 14},
    {.id = -1, .cls = L"Button", .text = L"Parametry", .style = BS_GROUPBOX, .x = 7, .y = 7, .cx = 241, .cy = 131},
    {.id = -1, .cls = L"Static", .text = L"Zdicí prvek", .x = 14, .y = 20, .cx = 54, .cy = 8},
    {.id = wallprops_ids::kLine, .cls = L"ComboBox", .style = kList, .x = 74, .y = 18, .cx = 166, .cy = 50},
    {.id = -1, .cls = L"Static", .text = L"Šířka", .x = 14, .y = 35, .cx = 54, .cy = 8},
    {.id = wallprops_ids::kWidth, .cls = L"ComboBox", .style = kList, .x = 74, .y = 33, .cx = 100, .cy = 50},
    {.id = -1, .cls = L"Static", .text = L"Výška", .x = 14, .y = 51, .cx = 54, .cy = 8},
    {.id = wallprops_ids::kHeight, .cls = L"ComboBox", .style = kList, .x = 74, .y = 49, .cx = 100, .cy = 60},
    {.id = -1, .cls = L"Static", .text = L"Barva", .x = 14, .y = 67, .cx = 54, .cy = 8},
    {.id = wallprops_ids::kColor, .cls = L"ComboBoxEx32", .style = kColorList, .x = 74, .y = 65, .cx = 100, .cy = 66},
    {.id = -1, .cls = L"Static", .text = L"Povrch", .x = 14, .y = 83, .cx = 54, .cy = 8},
    {.id = wallprops_ids::kFinish, .cls = L"ComboBox", .style = kSorted, .x = 74, .y = 81, .cx = 100, .cy = 57},
    {.id = -1, .cls = L"Static", .text = L"Zákrytová deska", .x = 14, .y = 99, .cx = 54, .cy = 8},
    {.id = wallprops_ids::kSlabText, .cls = L"Edit", .style = kSlabText, .x = 74, .y = 97, .cx = 149, .cy = 34},
    {.id = wallprops_ids::kChooseSlab, .cls = L"Button", .text = L"...", .style = WS_TABSTOP, .x = 225, .y = 97, .cx = 17, .cy = 16},
    {.id = wallprops_ids::kDeleteSlab, .cls = L"Button", .text = L"DELETE|Vymazat zákrytovou desku", .style = kOwnerDraw, .x = 225, .y = 114, .cx = 17, .cy = 16},
};

// kPicture is a 64 x 64 SS_BITMAP static with no text, so it shows no image until code sets one.
// kName takes kSlabText's read-only multiline style, so the name is shown but cannot be edited.
const Control kSlabControls[] = {
    {.id = slab_ids::kPicture, .cls = L"Static", .style = SS_BITMAP | WS_BORDER, .x = 7, .y = 7, .cx = 64, .cy = 64},
    {.id = -1, .cls = L"Static", .text = L"Typ", .x = 80, .y = 9, .cx = 30, .cy = 8},
    {.id = slab_ids::kType, .cls = L"ComboBox", .style = kList, .x = 112, .y = 7, .cx = 140, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Barva", .x = 80, .y = 27, .cx = 30, .cy = 8},
    {.id = slab_ids::kColor, .cls = L"ComboBoxEx32", .style = kColorList, .x = 112, .y = 25, .cx = 140, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Povrch", .x = 80, .y = 45, .cx = 30, .cy = 8},
    {.id = slab_ids::kFinish, .cls = L"ComboBox", .style = kSorted, .x = 112, .y = 43, .cx = 140, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Název", .x = 7, .y = 80, .cx = 30, .cy = 8},
    {.id = slab_ids::kName, .cls = L"Edit", .style = kSlabText, .x = 40, .y = 78, .cx = 212, .cy = 24},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 148, .y = 110, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 202, .y = 110, .cx = 50, .cy = 14},
};

// Each msctls_updown32 entry follows its edit for UDS_AUTOBUDDY: kSpinVertex after kVertex,
// kSpinCount after kCount, kSpinGap after kGap. The template has no radio buttons, so no WS_GROUP
// is needed on the edits. The Umístění frame spans y 7 to 97 and Parametry spans 101 to 243; OK
// and Storno sit below at y 250.
const Control kPlainControls[] = {
    {.id = -1, .cls = L"Button", .text = L"Umístění", .style = BS_GROUPBOX, .x = 7, .y = 7, .cx = 246, .cy = 90},
    {.id = plaincolumn_ids::kPickWall, .cls = L"Button", .text = L"SELECT|Vyberte zeď", .style = kOwnerDraw, .x = 14, .y = 18, .cx = 17, .cy = 16},
    {.id = -1, .cls = L"Static", .text = L"Vyberte zeď", .x = 36, .y = 22, .cx = 60, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Pořadí vrcholu", .x = 14, .y = 40, .cx = 90, .cy = 8},
    {.id = plaincolumn_ids::kVertex, .cls = L"Edit", .style = kNumber, .x = 110, .y = 38, .cx = 40, .cy = 12},
    {.id = plaincolumn_ids::kSpinVertex, .cls = L"msctls_updown32", .style = kSpin, .x = 150, .y = 38, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Počet sloupků", .x = 14, .y = 54, .cx = 90, .cy = 8},
    {.id = plaincolumn_ids::kCount, .cls = L"Edit", .style = kNumber, .x = 110, .y = 52, .cx = 40, .cy = 12},
    {.id = plaincolumn_ids::kSpinCount, .cls = L"msctls_updown32", .style = kSpin, .x = 150, .y = 52, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Vzdálenost mezi sloupky", .x = 14, .y = 68, .cx = 90, .cy = 8},
    {.id = plaincolumn_ids::kGap, .cls = L"Edit", .style = kNumber, .x = 110, .y = 66, .cx = 40, .cy = 12},
    {.id = plaincolumn_ids::kSpinGap, .cls = L"msctls_updown32", .style = kSpin, .x = 150, .y = 66, .cx = 10, .cy = 12},
    {.id = plaincolumn_ids::kShiftFirst, .cls = L"Button", .text = L"Posunout první sloupek", .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 14, .y = 82, .cx = 120, .cy = 10},
    {.id = -1, .cls = L"Button", .text = L"Parametry", .style = BS_GROUPBOX, .x = 7, .y = 101, .cx = 246, .cy = 142},
    {.id = -1, .cls = L"Static", .text = L"Zdicí prvek", .x = 14, .y = 114, .cx = 70, .cy = 8},
    {.id = plaincolumn_ids::kLine, .cls = L"ComboBox", .style = kList, .x = 90, .y = 112, .cx = 150, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Výška", .x = 14, .y = 130, .cx = 70, .cy = 8},
    {.id = plaincolumn_ids::kHeight, .cls = L"ComboBox", .style = kList, .x = 90, .y = 128, .cx = 70, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"(mm)", .x = 164, .y = 130, .cx = 24, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Délka", .x = 14, .y = 146, .cx = 70, .cy = 8},
    {.id = plaincolumn_ids::kLength, .cls = L"ComboBox", .style = kList, .x = 90, .y = 144, .cx = 70, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"(mm)", .x = 164, .y = 146, .cx = 24, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Šířka", .x = 14, .y = 162, .cx = 70, .cy = 8},
    {.id = plaincolumn_ids::kWidth, .cls = L"ComboBox", .style = kList, .x = 90, .y = 160, .cx = 70, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"(mm)", .x = 164, .y = 162, .cx = 24, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Barevné provedení", .x = 14, .y = 178, .cx = 70, .cy = 8},
    {.id = plaincolumn_ids::kColor, .cls = L"ComboBoxEx32", .style = kColorList, .x = 90, .y = 176, .cx = 110, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Povrchová úprava", .x = 14, .y = 194, .cx = 70, .cy = 8},
    {.id = plaincolumn_ids::kFinish, .cls = L"ComboBox", .style = kSorted, .x = 90, .y = 192, .cx = 110, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Zákrytová deska", .x = 14, .y = 210, .cx = 70, .cy = 8},
    {.id = plaincolumn_ids::kSlabText, .cls = L"Edit", .style = kSlabText, .x = 90, .y = 208, .cx = 136, .cy = 30},
    {.id = plaincolumn_ids::kChooseSlab, .cls = L"Button", .text = L"...", .style = WS_TABSTOP, .x = 229, .y = 208, .cx = 17, .cy = 14},
    {.id = plaincolumn_ids::kDeleteSlab, .cls = L"Button", .text = L"DELETE|Vymazat zákrytovou desku", .style = kOwnerDraw, .x = 229, .y = 223, .cx = 17, .cy = 15},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 148, .y = 250, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 203, .y = 250, .cx = 50, .cy = 14},
};

// WS_GROUP on kOneVertex opens the radio pair, and WS_GROUP on kVertex closes it, so the arrow
// keys move only between the two radios and never into the vertex box. kSpinVertex must stay right
// after kVertex for UDS_AUTOBUDDY. The Parametry block matches the plain column's, but with Délka
// 1 and Délka 2 in place of length and width.
const Control kCornerControls[] = {
    {.id = -1, .cls = L"Button", .text = L"Umístění", .style = BS_GROUPBOX, .x = 7, .y = 7, .cx = 246, .cy = 62},
    {.id = cornercolumn_ids::kPickWall, .cls = L"Button", .text = L"SELECT|Vyberte zeď", .style = kOwnerDraw, .x = 14, .y = 18, .cx = 17, .cy = 16},
    {.id = -1, .cls = L"Static", .text = L"Vyberte zeď", .x = 36, .y = 22, .cx = 60, .cy = 8},
    {.id = cornercolumn_ids::kOneVertex, .cls = L"Button", .text = L"Do jediného vrcholu", .style = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, .x = 14, .y = 38, .cx = 90, .cy = 10},
    {.id = cornercolumn_ids::kEveryVertex, .cls = L"Button", .text = L"Do všech vrcholů", .style = BS_AUTORADIOBUTTON, .x = 14, .y = 52, .cx = 90, .cy = 10},
    {.id = -1, .cls = L"Static", .text = L"Pořadí vrcholu", .x = 120, .y = 40, .cx = 60, .cy = 8},
    {.id = cornercolumn_ids::kVertex, .cls = L"Edit", .style = kNumber | WS_GROUP, .x = 184, .y = 38, .cx = 40, .cy = 12},
    {.id = cornercolumn_ids::kSpinVertex, .cls = L"msctls_updown32", .style = kSpin, .x = 224, .y = 38, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Button", .text = L"Parametry", .style = BS_GROUPBOX, .x = 7, .y = 73, .cx = 246, .cy = 142},
    {.id = -1, .cls = L"Static", .text = L"Zdicí prvek", .x = 14, .y = 86, .cx = 70, .cy = 8},
    {.id = cornercolumn_ids::kLine, .cls = L"ComboBox", .style = kList, .x = 90, .y = 84, .cx = 150, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Výška", .x = 14, .y = 102, .cx = 70, .cy = 8},
    {.id = cornercolumn_ids::kHeight, .cls = L"ComboBox", .style = kList, .x = 90, .y = 100, .cx = 70, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"(mm)", .x = 164, .y = 102, .cx = 24, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Délka 1", .x = 14, .y = 118, .cx = 70, .cy = 8},
    {.id = cornercolumn_ids::kLength1, .cls = L"ComboBox", .style = kList, .x = 90, .y = 116, .cx = 70, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"(mm)", .x = 164, .y = 118, .cx = 24, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Délka 2", .x = 14, .y = 134, .cx = 70, .cy = 8},
    {.id = cornercolumn_ids::kLength2, .cls = L"ComboBox", .style = kList, .x = 90, .y = 132, .cx = 70, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"(mm)", .x = 164, .y = 134, .cx = 24, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Barevné provedení", .x = 14, .y = 150, .cx = 70, .cy = 8},
    {.id = cornercolumn_ids::kColor, .cls = L"ComboBoxEx32", .style = kColorList, .x = 90, .y = 148, .cx = 110, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Povrchová úprava", .x = 14, .y = 166, .cx = 70, .cy = 8},
    {.id = cornercolumn_ids::kFinish, .cls = L"ComboBox", .style = kSorted, .x = 90, .y = 164, .cx = 110, .cy = 80},
    {.id = -1, .cls = L"Static", .text = L"Zákrytová deska", .x = 14, .y = 182, .cx = 70, .cy = 8},
    {.id = cornercolumn_ids::kSlabText, .cls = L"Edit", .style = kSlabText, .x = 90, .y = 180, .cx = 136, .cy = 30},
    {.id = cornercolumn_ids::kChooseSlab, .cls = L"Button", .text = L"...", .style = WS_TABSTOP, .x = 229, .y = 180, .cx = 17, .cy = 14},
    {.id = cornercolumn_ids::kDeleteSlab, .cls = L"Button", .text = L"DELETE|Vymazat zákrytovou desku", .style = kOwnerDraw, .x = 229, .y = 195, .cx = 17, .cy = 15},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 148, .y = 222, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 203, .y = 222, .cx = 50, .cy = 14},
};

// Every template's buttons fit inside its height: the plain column's OK ends at 250 + 14 = 264 of
// 271, and the corner column's at 222 + 14 = 236 of 243. The ids come from the four id headers,
// which the dialogs and tests also include.
const Dialog kDialogs[] = {
    {.id = wallprops_ids::kDialog, .caption = L"Zeď - vlastnosti", .style = kDialogStyle, .cx = 255, .cy = 164, .controls = kWallControls},
    {.id = slab_ids::kDialog, .caption = L"Zákrytová deska", .style = kDialogStyle, .cx = 259, .cy = 131, .controls = kSlabControls},
    {.id = plaincolumn_ids::kDialog, .caption = L"Běžný sloupek", .style = kDialogStyle, .cx = 260, .cy = 271, .controls = kPlainControls},
    {.id = cornercolumn_ids::kDialog, .caption = L"Rohový sloupek", .style = kDialogStyle, .cx = 260, .cy = 243, .controls = kCornerControls},
};

// A red cross on white: the slab is taken away.
const COLORREF kColours[] = {RGB(255, 255, 255), RGB(200, 0, 0)};
// 16 strings of 16 characters, using only '.' and '#', to match the width 16, height 16 and keys
// ".#" given in kBitmaps. kColours has one entry for each of the two keys.
const char* const kCross[] = {
    "................", ".##..........##.", ".###........###.", "..###......###..", "...###....###...", "....###..###....",
    ".....######.....", "......####......", "......####......", ".....######.....", "....###..###....", "...###....###...",
    "..###......###..", ".###........###.", ".##..........##.", "................"};

// Named by string rather than number. The owner-drawn delete buttons in the wall, plain column and
// corner column templates carry the same "DELETE" before their '|'.
const Bitmap kBitmaps[] = {
    {.name = L"DELETE", .pixmap = {.width = 16, .height = 16, .keys = ".#", .colors = kColours, .rows = kCross}},
};

}  // namespace

// Returns a span over the static array, valid for the whole program; vornuires.cpp copies these
// templates last into its dialog list.
std::span<const Dialog> WallDialogs() { return kDialogs; }
// Returns the single-entry bitmap array, which vornuires.cpp appends after the catalogue bitmaps.
std::span<const Bitmap> WallBitmaps() { return kBitmaps; }
