// Dialog templates 1001 (catalogue), 1002 (piece properties), 1029 (pattern editor), 1040 (about),
// 1067 (several pieces), the list menus 1068 and 1069 and the bitmaps 1041, 1052 and 1060.
#include "catalog_res.h"
#include "propertiesmulti_ids.h"
#include "pieceprops_ids.h"
#include "patterneditor_ids.h"
#include "info_ids.h"
#include "catalog_ids.h"

#include <mfc/commctrl.h>
#include <mfc/menu.h>

#include <string>
#include <vector>

namespace {

using namespace vorn::mfc::res;

// Resizable dialogs have a thick frame and fixed ones a modal frame; both carry a caption and a
// system menu.
constexpr DWORD kResizable = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kFixed = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Drop-down lists cannot be typed into; the cy of 120 given to each combo box is the height of its
// opened list.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Read-only edits keep a tab stop, so their values can still be reached and selected.
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP;
constexpr DWORD kOk = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kButton = WS_TABSTOP;

// Controls with id -1 are plain labels that no id names; the rest take their ids from the shared
// id headers. The note static has SS_NOTIFY so clicks on it reach the dialog.
const Control kCatalog[] = {
    {.id = catalog_ids::kTree, .cls = WC_TREEVIEWW, .style = TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     .x = 7, .y = 7, .cx = 155, .cy = 188},
    {.id = catalog_ids::kList, .cls = WC_LISTVIEWW, .style = LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | WS_BORDER | WS_TABSTOP,
     .x = 167, .y = 7, .cx = 176, .cy = 188},
    {.id = catalog_ids::kNote, .cls = L"Static", .text = L"", .style = SS_NOTIFY, .x = 7, .y = 199, .cx = 336, .cy = 14},
    {.id = catalog_ids::kVersion, .cls = L"Static", .text = L"Číslo verze databáze", .x = 7, .y = 219, .cx = 180, .cy = 8},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = kOk, .x = 239, .y = 215, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = kButton, .x = 293, .y = 215, .cx = 50, .cy = 14},
};

// kPieceId is created hidden beside the height list, and both radio buttons start disabled. The
// first radio's WS_GROUP starts their group and the WS_GROUP on the following label ends it, so
// the arrow keys move only between 2D and 3D.
const Control kPieceProps[] = {
    {.id = -1, .cls = L"Static", .text = L"Barevné provedení", .x = 7, .y = 9, .cx = 70, .cy = 8},
    {.id = pieceprops_ids::kColor, .cls = WC_COMBOBOXEXW, .style = kDropList, .x = 80, .y = 7, .cx = 166, .cy = 120},
    {.id = -1, .cls = L"Static", .text = L"Povrchová úprava", .x = 7, .y = 27, .cx = 70, .cy = 8},
    {.id = pieceprops_ids::kFinish, .cls = L"ComboBox", .style = kDropList | CBS_SORT, .x = 80, .y = 25, .cx = 166, .cy = 120},
    {.id = -1, .cls = L"Static", .text = L"Výška výrobku", .x = 7, .y = 45, .cx = 70, .cy = 8},
    {.id = pieceprops_ids::kHeight, .cls = L"ComboBox", .style = kDropList, .x = 80, .y = 43, .cx = 60, .cy = 120},
    {.id = pieceprops_ids::kPieceId, .cls = L"ComboBox", .style = kDropList, .x = 146, .y = 43, .cx = 100, .cy = 120, .hidden = true},
    {.id = -1, .cls = L"Static", .text = L"Popis", .x = 7, .y = 63, .cx = 70, .cy = 8},
    {.id = pieceprops_ids::kDescription, .cls = L"Edit", .style = ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL, .x = 80, .y = 61, .cx = 166, .cy = 28},
    {.id = -1, .cls = L"Static", .text = L"Délka", .x = 7, .y = 98, .cx = 40, .cy = 8},
    {.id = pieceprops_ids::kLength, .cls = L"Edit", .style = kReadOnly, .x = 80, .y = 96, .cx = 50, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"mm", .x = 134, .y = 98, .cx = 14, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Šířka", .x = 7, .y = 114, .cx = 40, .cy = 8},
    {.id = pieceprops_ids::kWidth, .cls = L"Edit", .style = kReadOnly, .x = 80, .y = 112, .cx = 50, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"mm", .x = 134, .y = 114, .cx = 14, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"Výška", .x = 7, .y = 130, .cx = 40, .cy = 8},
    {.id = pieceprops_ids::kPieceHeight, .cls = L"Edit", .style = kReadOnly, .x = 80, .y = 128, .cx = 50, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"mm", .x = 134, .y = 130, .cx = 14, .cy = 8},
    {.id = -1, .cls = L"Button", .text = L"Provedení", .style = BS_GROUPBOX, .x = 160, .y = 94, .cx = 86, .cy = 48},
    {.id = pieceprops_ids::kRadio2D, .cls = L"Button", .text = L"2D", .style = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_DISABLED,
     .x = 170, .y = 107, .cx = 40, .cy = 10},
    {.id = pieceprops_ids::kRadio3D, .cls = L"Button", .text = L"3D", .style = BS_AUTORADIOBUTTON | WS_DISABLED, .x = 170, .y = 123, .cx = 40, .cy = 10},
    {.id = -1, .cls = L"Static",
     .text = L"Informace o cenách, technických údajích a aktuální nabídce barevných a povrchových úprav výrobků na",
     .style = WS_GROUP, .x = 7, .y = 150, .cx = 239, .cy = 18},
    {.id = pieceprops_ids::kLink, .cls = L"Static", .text = L"www.merkan.cz", .style = SS_NOTIFY, .x = 7, .y = 169, .cx = 120, .cy = 8},
    {.id = pieceprops_ids::kNote, .cls = L"Static", .text = L"", .x = 7, .y = 182, .cx = 239, .cy = 28},
    {.id = pieceprops_ids::kVersion, .cls = L"Static", .text = L"Static", .x = 7, .y = 222, .cx = 130, .cy = 8},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = kOk, .x = 142, .y = 218, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = kButton, .x = 196, .y = 218, .cx = 50, .cy = 14},
};

// The picture control shows bitmap 1052 through its "#1052" text, the usual way an SS_BITMAP
// static names its bitmap by number.
const Control kPatternEdit[] = {
    {.id = patterneditor_ids::kPreview, .cls = L"Static", .text = L"", .style = SS_BLACKFRAME, .x = 7, .y = 7, .cx = 220, .cy = 148},
    {.id = patterneditor_ids::kList, .cls = WC_LISTVIEWW, .style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     .x = 232, .y = 7, .cx = 123, .cy = 148},
    {.id = patterneditor_ids::kPicture, .cls = L"Static", .text = L"#1052", .style = SS_BITMAP, .x = 7, .y = 162, .cx = 10, .cy = 10},
    {.id = patterneditor_ids::kNoteText, .cls = L"Static", .text = L"", .x = 22, .y = 160, .cx = 220, .cy = 20},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = kOk, .x = 251, .y = 164, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = kButton, .x = 305, .y = 164, .cx = 50, .cy = 14},
};

// This resembles the single-piece template without the size fields, description and link, with a
// report list below the choices.
const Control kPropertiesMulti[] = {
    {.id = -1, .cls = L"Static", .text = L"Barevné provedení", .x = 7, .y = 9, .cx = 70, .cy = 8},
    {.id = propertiesmulti_ids::kColor, .cls = WC_COMBOBOXEXW, .style = kDropList, .x = 80, .y = 7, .cx = 130, .cy = 120},
    {.id = -1, .cls = L"Static", .text = L"Povrchová úprava", .x = 7, .y = 25, .cx = 70, .cy = 8},
    {.id = propertiesmulti_ids::kFinish, .cls = L"ComboBox", .style = kDropList | CBS_SORT, .x = 80, .y = 23, .cx = 130, .cy = 120},
    {.id = -1, .cls = L"Static", .text = L"Výška", .x = 7, .y = 41, .cx = 70, .cy = 8},
    {.id = propertiesmulti_ids::kHeight, .cls = L"ComboBox", .style = kDropList, .x = 80, .y = 39, .cx = 60, .cy = 120},
    {.id = propertiesmulti_ids::kList, .cls = WC_LISTVIEWW, .style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     .x = 7, .y = 57, .cx = 264, .cy = 98},
    {.id = propertiesmulti_ids::kVersion, .cls = L"Static", .text = L"", .x = 7, .y = 166, .cx = 150, .cy = 8},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = kOk, .x = 167, .y = 162, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Cancel", .style = kButton, .x = 221, .y = 162, .cx = 50, .cy = 14},
};

// The only button has IDCANCEL and the default style, so Enter, Escape and a click all end the
// dialog the same way. Bitmap 1041 is shown through its "#1041" text.
const Control kInfo[] = {
    {.id = IDCANCEL, .cls = L"Button", .text = L"Zavřít", .style = kOk, .x = 291, .y = 185, .cx = 50, .cy = 14},
    {.id = -1, .cls = L"Static", .text = L"#1041", .style = SS_BITMAP, .x = 7, .y = 7, .cx = 96, .cy = 192},
    {.id = info_ids::kTitle, .cls = L"Static", .text = L"VORNMenu", .x = 119, .y = 7, .cx = 119, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Verze:", .x = 119, .y = 26, .cx = 27, .cy = 8},
    {.id = info_ids::kVersion, .cls = L"Edit", .style = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, .x = 147, .y = 26, .cx = 72, .cy = 14},
    {.id = info_ids::kLink, .cls = L"Static", .text = L"Merkan s.r.o.", .style = SS_NOTIFY, .x = 179, .y = 45, .cx = 52, .cy = 8},
    {.id = -1, .cls = L"Static", .text = L"© 2005-2026", .x = 119, .y = 45, .cx = 56, .cy = 8},
};

// The dialogs are found by id; resizable and fixed templates differ only in frame style.
const Dialog kDialogs[] = {
    {.id = catalog_ids::kDialog, .caption = L"Katalog výrobků", .style = kResizable, .cx = 350, .cy = 236, .controls = kCatalog},
    {.id = pieceprops_ids::kDialog, .caption = L"Parametry prvku", .style = kFixed, .cx = 253, .cy = 242, .controls = kPieceProps},
    {.id = patterneditor_ids::kDialog, .caption = L"Editor vzoru", .style = kResizable, .cx = 362, .cy = 185, .controls = kPatternEdit},
    {.id = info_ids::kDialog, .caption = L"O aplikaci VORNMenu", .style = kFixed, .cx = 348, .cy = 206, .controls = kInfo},
    {.id = propertiesmulti_ids::kDialog, .caption = L"Vlastnosti prvku - násobně", .style = kResizable, .cx = 278, .cy = 183,
     .controls = kPropertiesMulti},
};

// Item ids are the command ids the dialog receives; the separator has id 0 and no text.
const MenuItem kMultiItems[] = {
    {.id = propertiesmulti_ids::kApply, .text = L"Použít aktuální nastavení"},
    {.id = propertiesmulti_ids::kSelectAll, .text = L"Vybrat vše"},
    {.id = propertiesmulti_ids::kInvert, .text = L"Inverzní výběr"},
    {.id = 0, .text = L"", .flags = MF_SEPARATOR},
    {.id = propertiesmulti_ids::kDelete, .text = L"Vymazat"},
};
// The menu holds one popup whose items are those above.
const MenuItem kMultiMenu[] = {{.id = 0, .text = L"Seznam", .flags = MF_POPUP, .popup = kMultiItems}};

const MenuItem kPatternItems[] = {
    {.id = patterneditor_ids::kEdit, .text = L"Upravit..."},
    {.id = 0, .text = L"", .flags = MF_SEPARATOR},
    {.id = patterneditor_ids::kSelectAll, .text = L"Vybrat vše"},
    {.id = patterneditor_ids::kInvert, .text = L"Inverzní výběr"},
};
const MenuItem kPatternMenu[] = {{.id = 0, .text = L"Seznam", .flags = MF_POPUP, .popup = kPatternItems}};

// Menus are named by the ids from their dialogs' id headers.
const Menu kMenus[] = {{.name = propertiesmulti_ids::kMenu, .items = kMultiMenu},
                       {.name = patterneditor_ids::kMenu, .items = kPatternMenu}};

// The note picture: a yellow warning triangle in 16 colours, grey shades for the 3D colours.
const COLORREF kNoteColours[] = {RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 255, 0), RGB(128, 128, 128)};
// Fourteen rows of 15 characters, matching the 15 by 14 size given in CatalogueBitmaps; the keys
// ".#y-" pick colours from kNoteColours by position.
const char* const kNoteRows[] = {
    "......###......", ".....#yy#......", ".....#yy#......", "....#yyyy#.....", "....#y##y#.....",
    "...#yy##yy#....", "...#yy##yy#....", "..#yyy##yyy#...", "..#yyy##yyy#...", ".#yyyyyyyyyy#..",
    ".#yyyy##yyyy#..", "#yyyyy##yyyyy#.", "#yyyyyyyyyyyy#.", "##############-"};

// The maker's logo and the splash: the product name in block letters on a paving pattern.
struct Picture {
    std::vector<std::string> rows;
    // These are pointers into rows, the form a pixmap reads. They are taken only after rows is
    // complete, and a copied Picture would still point into the original's strings, so pictures
    // are kept in function statics and handed out by reference.
    std::vector<const char*> pointers;
};

// Five rows of 20 cells; make_picture draws each cell as a 4 by 4 block, so the text is 80 pixels
// wide and 20 tall.
const char* const kLetters[] = {
    "#...#.###.####.#...#", "#...#.#.#.#..#.##..#", ".#.#..#.#.####.#.#.#", ".#.#..#.#.#.#..#..##",
    "..#...###.#..#.#...#"};

// width must be at least 80, or the text offset turns negative.
Picture make_picture(int width, int height, int text_top) {
    Picture p;
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(width), '.');
        for (int x = 0; x < width; ++x) {
            // Joints run along every twelfth row, and vertically every 24 pixels, shifted by 12 in
            // every other band: at y 5 they fall at x 0, 24, 48, and at y 13 at x 12, 36, 60.
            bool joint = (y % 12 == 0) || ((x + ((y / 12) % 2) * 12) % 24 == 0);
            row[static_cast<std::size_t>(x)] = joint ? 'g' : 'r';
        }
        int ty = y - text_top;
        // Text rows overwrite the pattern. For the logo, width 144 gives offset (144 - 80) / 2 =
        // 32 and text_top 40 gives rows 40 to 59; pixel x 50, y 45 reads cell row 5 / 4 = 1,
        // column (50 - 32) / 4 = 4.
        if (ty >= 0 && ty < 5 * 4) {
            int offset = (width - 20 * 4) / 2;
            for (int x = 0; x < 20 * 4; ++x)
                if (kLetters[ty / 4][x / 4] == '#') row[static_cast<std::size_t>(offset + x)] = 'w';
        }
        p.rows.push_back(row);
    }
    for (const auto& r : p.rows) p.pointers.push_back(r.c_str());
    return p;
}

// Keys "rgw" pick these three in order: r for the paving, g for the joints, w for the text.
const COLORREF kPictureColours[] = {RGB(178, 96, 64), RGB(120, 120, 120), RGB(255, 255, 255)};

// The picture is built on the first call and kept for the program's life, so the row pointers stay
// valid for the bitmap table.
const Picture& logo() {
    static const Picture p = make_picture(144, 312, 40);
    return p;
}
const Picture& splash() {
    // The splash places its text at offset (360 - 80) / 2 = 140, on rows 90 to 109.
    static const Picture p = make_picture(360, 200, 90);
    return p;
}

}  // namespace

// Returns a span over a namespace array of static storage.
std::span<const Dialog> CatalogueDialogs() { return kDialogs; }

std::span<const Bitmap> CatalogueBitmaps() {
    // The table is built on the first call, which also builds both pictures; the pixmap sizes
    // repeat those passed to make_picture.
    static const Bitmap bitmaps[] = {
        {.name = 1041, .bmp = {}, .pixmap = {.width = 144, .height = 312, .keys = "rgw", .colors = kPictureColours, .rows = logo().pointers}},
        {.name = 1052, .bmp = {}, .pixmap = {.width = 15, .height = 14, .keys = ".#y-", .colors = kNoteColours, .rows = kNoteRows}},
        {.name = 1060, .bmp = {}, .pixmap = {.width = 360, .height = 200, .keys = "rgw", .colors = kPictureColours, .rows = splash().pointers}},
    };
    return bitmaps;
}

// Returns both list menus, looked up by name.
std::span<const Menu> CatalogueMenus() { return kMenus; }
