// The controls dialog's template and its data exchange.
#include "controls_dialog.h"

#include <mfc/commctrl.h>
#include <mfc/resources.h>
#include <win/shell.h>

namespace {

using namespace vorn::mfc::res;

// Positions and sizes are in dialog units; the hyperlink test maps x, y, x + cx and y + cy to
// pixels, e.g. the first link's 7, 7, 207, 15. The empty link text lets a target set in code
// appear as text, and only kLabelNotify carries SS_NOTIFY, which the label tests rely on.
const Control kControls[] = {
    {.id = kLinkWithText, .cls = L"Static", .text = L"https://www.merkan.cz/vyrobky", .x = 7, .y = 7, .cx = 200, .cy = 8},
    {.id = kLinkEmpty, .cls = L"Static", .text = L"", .x = 7, .y = 19, .cx = 200, .cy = 8},
    {.id = kLinkRight, .cls = L"Static", .text = L"Ceník", .style = SS_RIGHT, .x = 7, .y = 31, .cx = 120, .cy = 8},
    {.id = kLinkCentre, .cls = L"Static", .text = L"Katalog", .style = SS_CENTER, .x = 7, .y = 43, .cx = 120, .cy = 8},
    {.id = kLabelNotify, .cls = L"Static", .text = L"", .style = SS_NOTIFY, .x = 7, .y = 55, .cx = 200, .cy = 8},
    {.id = kLabelPlain, .cls = L"Static", .text = L"Poznámka", .x = 7, .y = 67, .cx = 200, .cy = 8},
    // 52 x 48 dialog units are 78 x 78 pixels.
    {.id = kPreview, .cls = L"Static", .text = L"", .x = 7, .y = 79, .cx = 52, .cy = 48},
    {.id = kColours, .cls = WC_COMBOBOXEXW, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 70, .y = 79,
     .cx = 120, .cy = 100},
    // 200 x 60 dialog units are 300 x 97 pixels: a header and four rows.
    {.id = kCells, .cls = WC_LISTVIEWW, .style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 7, .y = 132,
     .cx = 200, .cy = 60},
    {.id = kPicker, .cls = L"Button", .text = L"", .style = WS_TABSTOP, .x = 7, .y = 200, .cx = 20, .cy = 14},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 100, .y = 200, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 154, .y = 200, .cx = 50, .cy = 14},
};
// The one dialog template, 214 x 220 dialog units, holding every control listed above under
// kControlsDialog, the id CControlsDialog opens.
const Dialog kDialogs[] = {{.id = kControlsDialog, .caption = L"Ovládací prvky", .style = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                            .cx = 214, .cy = 220, .controls = kControls}};

// The picker's bitmaps, each of one colour.
const COLORREF kPickerColours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(200, 200, 0), RGB(0, 160, 160),
                                   RGB(160, 0, 160), RGB(90, 90, 90), RGB(250, 130, 0), RGB(120, 60, 0), RGB(0, 0, 0)};
// Twelve rows of sixteen characters match the small bitmaps' 16 x 12 size; every character is the
// single key "#", so the whole bitmap takes one colour.
const char* const kSmallRows[12] = {"################", "################", "################", "################",
                                    "################", "################", "################", "################",
                                    "################", "################", "################", "################"};
// Eighteen rows of 24 characters, matching the large bitmap's 24 x 18.
const char* const kLargeRows[18] = {
    "########################", "########################", "########################", "########################",
    "########################", "########################", "########################", "########################",
    "########################", "########################", "########################", "########################",
    "########################", "########################", "########################", "########################",
    "########################", "########################"};
// Builds small bitmap i with id kPickerSmall + i and the i-th picker colour as its only colour;
// small(3), for example, gets id 1204 and RGB(200, 200, 0).
constexpr Bitmap small(int i) {
    return {.name = kPickerSmall + i, .bmp = {}, .pixmap = {.width = 16, .height = 12, .keys = "#",
                                                            .colors = std::span<const COLORREF>(&kPickerColours[i], 1),
                                                            .rows = kSmallRows}};
}
// Ten small bitmaps, ids 1201 to 1210, and the large one with the third colour, RGB(0, 0, 200); no
// entry has kPickerMissing.
const Bitmap kBitmaps[] = {small(0), small(1), small(2), small(3), small(4), small(5), small(6), small(7), small(8),
                           small(9),
                           {.name = kPickerLarge, .bmp = {}, .pixmap = {.width = 24, .height = 18, .keys = "#",
                                                                       .colors = std::span<const COLORREF>(&kPickerColours[2], 1),
                                                                       .rows = kLargeRows}}};
// The two trailing groups are left empty.
const Module kResources{kDialogs, kBitmaps, {}, {}};

}  // namespace

VORN_MODULE_RESOURCES(kResources);

BEGIN_MESSAGE_MAP(CControlsDialog, CDialog)
    ON_NOTIFY(LVN_ENDLABELEDITW, kCells, OnEndCellEdit)
END_MESSAGE_MAP()

void CControlsDialog::OnEndCellEdit(NMHDR* nm, LRESULT* result) {
    // An end-of-label-edit notification carries an NMLVDISPINFOW whose item field names the cell
    // and the new text.
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(nm);
    *result = 0;
    // A null pszText marks a cancelled edit and is stored with empty text; a non-null text is
    // copied into a std::wstring so the record outlives the notification.
    m_edits.push_back(CellEdit{info->item.iItem, info->item.iSubItem, info->item.pszText == nullptr,
                               info->item.pszText ? std::wstring(info->item.pszText) : std::wstring(),
                               static_cast<UINT>(nm->idFrom)});
}

void CControlsDialog::DoDataExchange(CDataExchange* dx) {
    // Each DDX_Control below subclasses the control of that id with its member, so the members'
    // own message handling is in place once the dialog is initialized.
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kLinkWithText, m_linkWithText);
    DDX_Control(dx, kLinkEmpty, m_linkEmpty);
    DDX_Control(dx, kLinkRight, m_linkRight);
    DDX_Control(dx, kLinkCentre, m_linkCentre);
    DDX_Control(dx, kLabelNotify, m_labelNotify);
    DDX_Control(dx, kLabelPlain, m_labelPlain);
    DDX_Control(dx, kPreview, m_preview);
    DDX_Control(dx, kColours, m_colours);
    DDX_Control(dx, kCells, m_cells);
    DDX_Control(dx, kPicker, m_picker);
}

void with_controls_dialog(const std::function<void(CControlsDialog&)>& check,
                          const std::function<void(CControlsDialog&)>& prepare,
                          std::vector<vorn::mfc::MessageBoxRequest>* boxes) {
    vorn::mfc::TestDriver driver;
    CControlsDialog dlg;
    // prepare runs before DoModal, when no window exists yet, so it can set state the controls use
    // when they are created.
    if (prepare) prepare(dlg);
    // The check receives dlg itself; the CDialog the driver passes in is not used.
    driver.add_dialog([&](CDialog&) { check(dlg); });
    // The previous driver is kept and put back after DoModal, so later calls see what was active
    // before.
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    // Copied after the dialog has closed, so boxes shown up to its end are included.
    if (boxes) *boxes = driver.boxes;
}

CRect rect_in_parent(CWnd& control) {
    CRect rect;
    // GetWindowRect gives screen coordinates; the parent's ScreenToClient turns them into dialog
    // client coordinates.
    control.GetWindowRect(&rect);
    control.GetParent()->ScreenToClient(&rect);
    return rect;
}

std::vector<std::wstring> shell_lines() {
    std::vector<std::wstring> lines;
    // rfind with start position 0 can only match at the beginning, so this is a starts-with test.
    for (const std::wstring& line : vorn::win::transcript_lines())
        if (line.rfind(L"[shell]", 0) == 0) lines.push_back(line);
    return lines;
}

COLORREF Pixels::at(int x, int y) const {
    // Any point outside the bitmap, negative ones included, reads as black instead of indexing
    // outside data.
    if (x < 0 || y < 0 || x >= width || y >= height) return RGB(0, 0, 0);
    // Rows are stored one after another: in a 16-wide bitmap, (3, 2) is data[2 * 16 + 3] =
    // data[35]. The casts do the product in size_t.
    return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

Pixels read_pixels(HBITMAP bitmap) {
    Pixels p;
    BITMAP bm{};
    // If GetObjectW fails the result stays 0 x 0 and empty, so every at call returns black.
    if (!GetObjectW(bitmap, sizeof(bm), &bm)) return p;
    p.width = bm.bmWidth;
    p.height = bm.bmHeight;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // GetPixel reads the bitmap only while it is selected into the memory DC; the old object goes
    // back afterwards so the bitmap leaves the DC before the DC is destroyed.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.data.push_back(dc.GetPixel(x, y));
    ::SelectObject(dc.GetSafeHdc(), old);
    return p;
}
