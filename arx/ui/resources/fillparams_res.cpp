// The fill dialog's template (2003) and its four layout pictures (2004-2007).
#include "fillparams_res.h"
#include "fillparams_ids.h"

#include <mfc/commctrl.h>

namespace {

using namespace vorn::mfc::res;

// Every boxed edit below adds WS_GROUP to this style but never ES_NUMBER, so the offset, joint and
// rotation boxes accept any typed text, not digits only.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// UDS_AUTOBUDDY binds each up-down to the control just before it in kControls, so every spin entry
// must stay right after its edit. UDS_SETBUDDYINT writes the spin position into that edit, and
// without UDS_NOTHOUSANDS a value of 1000 or more is written with the locale's thousands
// separator.
constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS;
// WS_GROUP opens a new radio group, so kAlternate/kStepped and kRows/kColumns work as two
// independent pairs: choosing Pro řady leaves Střídavě as it was. The WS_GROUP on kOffsetX, the
// next control after kColumns, closes the second pair, so the arrow keys stay inside it.
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

// Array order is the tab order and also the z-order that UDS_AUTOBUDDY and WS_GROUP depend on.
// Coordinates are dialog units inside the 237 x 177 frame; for example, Storno ends at x 180 + 50
// = 230 and y 156 + 14 = 170. Entries with id -1 are labels and frames that no code addresses. The
// "#2004" and "#2006" texts of the two SS_BITMAP statics name bitmaps by number, so those statics
// open with pictures 2004 and 2006 from kBitmaps.
const Control kControls[] = {
    {.id = -1, .cls = L"Static", .text = L"Aktuální prvek", .x = 7, .y = 9, .cx = 60, .cy = 8},
    {.id = fillparams_ids::kCurrent, .cls = L"Edit", .style = kEdit, .x = 70, .y = 7, .cx = 140, .cy = 12},
    {.id = fillparams_ids::kChoose, .cls = L"Button", .text = L"...", .style = WS_TABSTOP, .x = 214, .y = 7, .cx = 16, .cy = 12},
    {.id = -1, .cls = L"Button", .text = L"Posunutí řad (sloupců)", .style = BS_GROUPBOX, .x = 7, .y = 26, .cx = 110, .cy = 56},
    {.id = fillparams_ids::kAlternate, .cls = L"Button", .text = L"Střídavě", .style = kFirstRadio, .x = 14, .y = 38, .cx = 50, .cy = 10},
    {.id = fillparams_ids::kStepped, .cls = L"Button", .text = L"Schodovitě", .style = kRadio, .x = 14, .y = 52, .cx = 50, .cy = 10},
    {.id = fillparams_ids::kLayoutPicture, .cls = L"Static", .text = L"#2004", .style = SS_BITMAP, .x = 72, .y = 36, .cx = 32, .cy = 24},
    {.id = -1, .cls = L"Button", .text = L"Použít posunutí", .style = BS_GROUPBOX, .x = 120, .y = 26, .cx = 110, .cy = 56},
    {.id = fillparams_ids::kRows, .cls = L"Button", .text = L"Pro řady", .style = kFirstRadio, .x = 127, .y = 38, .cx = 50, .cy = 10},
    {.id = fillparams_ids::kColumns, .cls = L"Button", .text = L"Pro sloupce", .style = kRadio, .x = 127, .y = 52, .cx = 50, .cy = 10},
    {.id = fillparams_ids::kDirectionPicture, .cls = L"Static", .text = L"#2006", .style = SS_BITMAP, .x = 185, .y = 36, .cx = 32, .cy = 24},
    {.id = -1, .cls = L"Static", .text = L"Posunutí X", .x = 7, .y = 90, .cx = 60, .cy = 8},
    {.id = fillparams_ids::kOffsetX, .cls = L"Edit", .style = kEdit | WS_GROUP, .x = 70, .y = 88, .cx = 40, .cy = 12},
    {.id = fillparams_ids::kSpinOffsetX, .cls = L"msctls_updown32", .style = kSpin, .x = 110, .y = 88, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Posunutí Y", .x = 7, .y = 106, .cx = 60, .cy = 8},
    {.id = fillparams_ids::kOffsetY, .cls = L"Edit", .style = kEdit | WS_GROUP, .x = 70, .y = 104, .cx = 40, .cy = 12},
    {.id = fillparams_ids::kSpinOffsetY, .cls = L"msctls_updown32", .style = kSpin, .x = 110, .y = 104, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Spára", .x = 7, .y = 122, .cx = 60, .cy = 8},
    {.id = fillparams_ids::kJoint, .cls = L"Edit", .style = kEdit | WS_GROUP, .x = 70, .y = 120, .cx = 40, .cy = 12},
    {.id = fillparams_ids::kSpinJoint, .cls = L"msctls_updown32", .style = kSpin, .x = 110, .y = 120, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Úhel natočení prvku", .x = 7, .y = 138, .cx = 62, .cy = 8},
    {.id = fillparams_ids::kRotation, .cls = L"Edit", .style = kEdit | WS_GROUP, .x = 70, .y = 136, .cx = 40, .cy = 12},
    {.id = fillparams_ids::kSpinRotation, .cls = L"msctls_updown32", .style = kSpin, .x = 110, .y = 136, .cx = 10, .cy = 12},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, .x = 126, .y = 156, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 180, .y = 156, .cx = 50, .cy = 14},
};

// 16 x 12 sketches: bricks laid alternately, stepped, and the arrows of rows and columns.
const COLORREF kColours[] = {RGB(255, 255, 255), RGB(0, 0, 0)};
// Each rows array must hold exactly 12 strings of exactly 16 characters, using only '.' and '#'.
// pixmap() sets width 16, height 12 and those two keys for all four pictures.
const char* const kAlternateRows[] = {
    "################", "#......#.......#", "#......#.......#", "################", "#...#.......#..#", "#...#.......#..#",
    "################", "#......#.......#", "#......#.......#", "################", "#...#.......#..#", "################"};
const char* const kSteppedRows[] = {
    "################", "#......#.......#", "#......#.......#", "################", "#..#.......#...#", "#..#.......#...#",
    "################", "##.......#.....#", "##.......#.....#", "################", "#.......#......#", "################"};
const char* const kRowArrows[] = {
    "................", "..........#.....", "..........##....", "#############...", "..........##....", "..........#.....",
    "................", "..........#.....", "..........##....", "#############...", "..........##....", "..........#....."};
const char* const kColumnArrows[] = {
    "..#.......#.....", ".###.....###....", "#####...#####...", "..#.......#.....", "..#.......#.....", "..#.......#.....",
    "..#.......#.....", "..#.......#.....", "..#.......#.....", "..#.......#.....", "..#.......#.....", "..#.......#....."};

// Width, height, keys and colours come from here, not from the rows array, so all four pictures
// share one shape and the two-entry kColours. It is constexpr so the kBitmaps entries can be built
// from it during initialisation.
constexpr Pixmap pixmap(std::span<const char* const> rows) {
    return {.width = 16, .height = 12, .keys = ".#", .colors = kColours, .rows = rows};
}

// 2004 and 2006 are the pictures the two statics name in their text. 2005 and 2007 appear in no
// template entry; fillparams_ids gives them the names kBitmapStepped and kBitmapColumns.
const Bitmap kBitmaps[] = {
    {.name = 2004, .pixmap = pixmap(kAlternateRows)},
    {.name = 2005, .pixmap = pixmap(kSteppedRows)},
    {.name = 2006, .pixmap = pixmap(kRowArrows)},
    {.name = 2007, .pixmap = pixmap(kColumnArrows)},
};

}  // namespace

// vornuires.cpp copies this object into the module's dialog list through a one-element span. For
// that reason it sits outside the anonymous namespace and is declared in fillparams_res.h. Its
// style gives a fixed-size modal frame with a caption and close box, with no resize border.
const vorn::mfc::res::Dialog kDlgFillParams{.id = fillparams_ids::kDialog,
                                            .caption = L"Parametry vyplnění",
                                            .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                            .cx = 237,
                                            .cy = 177,
                                            .controls = kControls};
// A span over the anonymous-namespace array, so other files reach the four pictures without the
// array's name. It points at static storage and stays valid for the whole program.
const std::span<const vorn::mfc::res::Bitmap> kFillBitmaps{kBitmaps};
