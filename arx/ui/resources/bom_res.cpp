// The bill-of-materials dialog's template and its two button pictures: a diskette and two pages.
#include "bom_res.h"
#include "bom_ids.h"

#include <mfc/commctrl.h>

namespace {

using namespace vorn::mfc::res;

// The two owner-draw buttons are drawn by their owner, the dialog, rather than by the system. The
// link's SS_NOTIFY makes clicks on it reach the dialog, and the version text is empty in the
// template.
const Control kControls[] = {
    {.id = bom_ids::kSave, .cls = L"Button", .text = L"SAVE|Uložit", .style = BS_OWNERDRAW | WS_TABSTOP, .x = 7, .y = 7, .cx = 16, .cy = 14},
    {.id = bom_ids::kCopy, .cls = L"Button", .text = L"COPY|Kopírovat", .style = BS_OWNERDRAW | WS_TABSTOP, .x = 26, .y = 7, .cx = 16, .cy = 14},
    {.id = bom_ids::kList, .cls = WC_LISTVIEWW, .style = LVS_REPORT | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     .x = 7, .y = 25, .cx = 348, .cy = 146},
    {.id = bom_ids::kInfo, .cls = L"Static",
     .text = L"Informace o cenách, technických údajích a aktuální nabídce barevných a povrchových úprav výrobků na",
     .x = 7, .y = 176, .cx = 262, .cy = 17},
    {.id = bom_ids::kLink, .cls = L"Static", .text = L"www.merkan.cz/vyrobky", .style = SS_NOTIFY, .x = 272, .y = 184, .cx = 83, .cy = 8},
    {.id = bom_ids::kVersion, .cls = L"Static", .text = L"", .x = 7, .y = 200, .cx = 200, .cy = 8},
    {.id = IDOK, .cls = L"Button", .text = L"Zavřít", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 305, .y = 195, .cx = 50, .cy = 14},
};

// 16 x 16 pictures in the host's button colours.
const COLORREF kColours[] = {RGB(192, 192, 192), RGB(0, 0, 0), RGB(0, 0, 128), RGB(255, 255, 255), RGB(128, 128, 128)};
// Each string is one pixel row; a character's place in the keys ".#bwg" picks the colour at the
// same place in kColours.
const char* const kDiskette[] = {
    "................", ".#############..", ".#bb#wwwww#bb#..", ".#bb#wwwww#bb#..", ".#bb#wwwww#bb#..",
    ".#bb#wwwww#bb#..", ".#bb#######bb#..", ".#bbbbbbbbbbb#..", ".#bb#######bb#..", ".#bb#ggg#g#bb#..",
    ".#bb#ggg#g#bb#..", ".#bb#ggg#g#bb#..", ".#bb#ggggg#bb#..", "..############..", "................",
    "................"};
const char* const kPages[] = {
    "#######.........", "#wwwww##........", "#w###w#w#.......", "#wwwww####......", "#w###wwww#......",
    "#wwww#######....", "#w###w#wwwww##..", "#wwww#w###w#w#..", "#w###w#wwwww###.", "#wwww#w#####ww#.",
    "#w###w#wwwwwww#.", "######w#####w#..", ".....#wwwwwwww#.", ".....#w######w#.", ".....#wwwwwwww#.",
    ".....##########."};

// Every picture here is 16 by 16 and shares the same keys and colours, so each row array must hold
// 16 strings of 16 characters.
constexpr Pixmap pixmap(std::span<const char* const> rows) {
    return {.width = 16, .height = 16, .keys = ".#bwg", .colors = kColours, .rows = rows};
}

// These bitmaps are named by string, not by number as in the catalogue resources.
const Bitmap kBitmaps[] = {
    {.name = L"SAVE", .pixmap = pixmap(kDiskette)},
    {.name = L"COPY", .pixmap = pixmap(kPages)},
};

}  // namespace

// WS_THICKFRAME makes the dialog resizable; all sizes are in dialog units.
const vorn::mfc::res::Dialog kDlgBom{.id = bom_ids::kDialog,
                                     .caption = L"VORN - soupis materiálu",
                                     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     .cx = 362,
                                     .cy = 214,
                                     .controls = kControls};
// The span views this file's own array, which lives for the whole program.
const std::span<const vorn::mfc::res::Bitmap> kBomBitmaps{kBitmaps};
