// Dialog templates 1064 ("Kruh FOLA"), 1044 ("Převod spline na křivku") and 1066 ("Vložit prvek").
#include "insert_res.h"
#include "splineconvert_ids.h"
#include "insertshape_ids.h"
#include "folaring_ids.h"

#include <mfc/commctrl.h>

namespace {

using namespace vorn::mfc::res;

// All three templates share this style: a modal frame with caption and system menu, and no
// WS_THICKFRAME, so none of the dialogs can be resized.
constexpr DWORD kFixed = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// CBS_DROPDOWNLIST lets the user choose an existing item but not type one. The cy of 120 on these
// combo entries sets the height of the opened list, not of the closed box.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// BS_DEFPUSHBUTTON makes OK the button that Enter presses.
constexpr DWORD kOk = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kButton = WS_TABSTOP;

// Only the colour combo uses WC_COMBOBOXEXW, the comctl32 extended combo box; Poloměr and the
// finish use the plain ComboBox class. Each combo follows its label in array order, which is also
// the tab order.
const Control kFolaRing[] = {
    {.id = -1, .cls = L"Button", .text = L"Parametry", .style = BS_GROUPBOX, .x = 7, .y = 7, .cx = 226, .cy = 68},
    {.id = -1, .cls = L"Static", .text = L"Poloměr", .x = 15, .y = 22, .cx = 66, .cy = 8},
    {.id = folaring_ids::kRing, .cls = L"ComboBox", .style = kDropList, .x = 84, .y = 20, .cx = 141, .cy = 120},
    {.id = -1, .cls = L"Static", .text = L"Barva", .x = 15, .y = 40, .cx = 66, .cy = 8},
    {.id = folaring_ids::kColor, .cls = WC_COMBOBOXEXW, .style = kDropList, .x = 84, .y = 38, .cx = 141, .cy = 120},
    {.id = -1, .cls = L"Static", .text = L"Povrchová úprava", .x = 15, .y = 58, .cx = 66, .cy = 8},
    {.id = folaring_ids::kFinish, .cls = L"ComboBox", .style = kDropList, .x = 84, .y = 56, .cx = 141, .cy = 120},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = kOk, .x = 129, .y = 82, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = kButton, .x = 183, .y = 82, .cx = 50, .cy = 14},
};

// kSpin must directly follow kCount, because UDS_AUTOBUDDY buddies the previous control. kCount
// has ES_NUMBER, and UDS_NOTHOUSANDS keeps separators out of the text the spin writes, so a count
// of 1200 stays "1200" and still counts as digits. kSegmentLength is ES_READONLY, so only code
// sets its text; kSplineInfo starts empty.
const Control kSplineConvert[] = {
    {.id = -1, .cls = L"Button", .text = L"Vstupní objekt", .style = BS_GROUPBOX, .x = 7, .y = 7, .cx = 206, .cy = 36},
    {.id = splineconvert_ids::kPick, .cls = L"Button", .text = L"SELECT|Vyberte spline", .style = WS_TABSTOP, .x = 15, .y = 19, .cx = 18, .cy = 16},
    {.id = splineconvert_ids::kSplineInfo, .cls = L"Static", .text = L"", .x = 40, .y = 23, .cx = 166, .cy = 8},
    {.id = -1, .cls = L"Button", .text = L"Parametry", .style = BS_GROUPBOX, .x = 7, .y = 48, .cx = 206, .cy = 86},
    {.id = -1, .cls = L"Static", .text = L"Hladina", .x = 15, .y = 62, .cx = 70, .cy = 8},
    {.id = splineconvert_ids::kLayer, .cls = L"ComboBox", .style = kDropList, .x = 90, .y = 60, .cx = 115, .cy = 120},
    {.id = -1, .cls = L"Static", .text = L"Počet segmentů", .x = 15, .y = 80, .cx = 70, .cy = 8},
    {.id = splineconvert_ids::kCount, .cls = L"Edit", .style = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, .x = 90, .y = 78, .cx = 50, .cy = 12},
    {.id = splineconvert_ids::kSpin, .cls = L"msctls_updown32", .style = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
     .x = 140, .y = 78, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Délka segmentu", .x = 15, .y = 98, .cx = 70, .cy = 8},
    {.id = splineconvert_ids::kSegmentLength, .cls = L"Edit", .style = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, .x = 90, .y = 96, .cx = 60, .cy = 12},
    {.id = splineconvert_ids::kDelete, .cls = L"Button", .text = L"Smazat původní spline", .style = BS_AUTOCHECKBOX | WS_TABSTOP,
     .x = 15, .y = 116, .cx = 120, .cy = 10},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = kOk, .x = 109, .y = 141, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = kButton, .x = 163, .y = 141, .cx = 50, .cy = 14},
};

// kPicture has empty text, so it shows no bitmap until code sets one. The LVS_REPORT list shows no
// rows or headers until columns are inserted. LVS_SINGLESEL allows at most one selected row, and
// LVS_SHOWSELALWAYS keeps that row highlighted while focus is on OK.
const Control kInsertShape[] = {
    {.id = insertshape_ids::kPicture, .cls = L"Static", .text = L"", .style = SS_BITMAP, .x = 7, .y = 7, .cx = 19, .cy = 17},
    {.id = insertshape_ids::kList, .cls = WC_LISTVIEWW,
     .style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 100, .y = 7, .cx = 172, .cy = 82},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = kOk, .x = 168, .y = 95, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Cancel", .style = kButton, .x = 222, .y = 95, .cx = 50, .cy = 14},
};

const Dialog kDialogs[] = {
    {.id = folaring_ids::kDialog, .caption = L"Kruh FOLA", .style = kFixed, .cx = 240, .cy = 103, .controls = kFolaRing},
    {.id = splineconvert_ids::kDialog, .caption = L"Převod spline na křivku", .style = kFixed, .cx = 220, .cy = 162, .controls = kSplineConvert},
    {.id = insertshape_ids::kDialog, .caption = L"Vložit prvek", .style = kFixed, .cx = 279, .cy = 116, .controls = kInsertShape},
};

}  // namespace

// Returns a span over the static array, valid for the whole program; vornuires.cpp calls it while
// building its dialog list during static initialisation.
std::span<const Dialog> InsertDialogs() { return kDialogs; }
