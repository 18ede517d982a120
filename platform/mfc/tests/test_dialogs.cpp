// The test dialog's template and behaviour.
#include "test_dialogs.h"

#include <win/text.h>

namespace {

using namespace vorn::mfc::res;

// Controls are listed in creation order, which is also the order Tab follows, and -1 marks statics
// nothing addresses. The WS_GROUP flags on the first radio button and on the check box bound the
// radio group that DDX_Radio reads. UDS_AUTOBUDDY pairs the spin with the control before it, the
// count edit, and "#600" names the kBitmapRed picture.
const Control controls[] = {
    {.id = -1, .cls = L"Static", .text = L"Název:", .x = 7, .y = 9, .cx = 40, .cy = 8},
    {.id = kName, .cls = L"Edit", .style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, .x = 50, .y = 7, .cx = 100, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Počet:", .x = 7, .y = 25, .cx = 40, .cy = 8},
    {.id = kCount, .cls = L"Edit", .style = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, .x = 50, .y = 23, .cx = 40, .cy = 12},
    {.id = kCountSpin, .cls = L"msctls_updown32",
     .style = UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, .x = 90, .y = 23, .cx = 10, .cy = 12},
    {.id = -1, .cls = L"Static", .text = L"Šířka (mm):", .x = 7, .y = 41, .cx = 40, .cy = 8},
    {.id = kWidth, .cls = L"Edit", .style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, .x = 50, .y = 39, .cx = 40, .cy = 12},
    {.id = -1, .cls = L"Button", .text = L"Posunutí řad", .style = BS_GROUPBOX, .x = 160, .y = 4, .cx = 90, .cy = 50},
    {.id = kRadioFirst, .cls = L"Button", .text = L"Střídavě", .style = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, .x = 166, .y = 14, .cx = 80, .cy = 10},
    {.id = kRadioSecond, .cls = L"Button", .text = L"Schodovitě", .style = BS_AUTORADIOBUTTON, .x = 166, .y = 26, .cx = 80, .cy = 10},
    {.id = kRadioThird, .cls = L"Button", .text = L"Žádné", .style = BS_AUTORADIOBUTTON, .x = 166, .y = 38, .cx = 80, .cy = 10},
    {.id = kCheck, .cls = L"Button", .text = L"Ořezat vzájemně", .style = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, .x = 7, .y = 57, .cx = 100, .cy = 10},
    {.id = -1, .cls = L"Static", .text = L"Barva:", .x = 7, .y = 73, .cx = 40, .cy = 8},
    {.id = kColour, .cls = L"ComboBox", .style = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, .x = 50, .y = 71, .cx = 100, .cy = 80},
    {.id = kList, .cls = L"SysListView32", .style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     .x = 7, .y = 90, .cx = 150, .cy = 60},
    {.id = kTree, .cls = L"SysTreeView32", .style = TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     .x = 164, .y = 60, .cx = 86, .cy = 90},
    {.id = kProgress, .cls = L"msctls_progress32", .style = PBS_SMOOTH | WS_BORDER, .x = 7, .y = 156, .cx = 150, .cy = 8},
    {.id = kNote, .cls = L"Static", .text = L"Poznámka", .x = 7, .y = 168, .cx = 150, .cy = 8},
    {.id = kPicture, .cls = L"Static", .text = L"#600", .style = SS_BITMAP, .x = 100, .y = 39, .cx = 10, .cy = 10},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 146, .y = 180, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 200, .y = 180, .cx = 50, .cy = 14},
};
// The one dialog, kTestDialog, with the caption the terminal test looks for.
const Dialog dialogs[] = {{.id = kTestDialog, .caption = L"Zkušební dialog", .style = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                           .cx = 257, .cy = 200, .controls = controls}};
// The colour for each key character, in order: '#' red, '.' white.
const COLORREF red[] = {RGB(200, 0, 0), RGB(255, 255, 255)};
// Ten characters per row and six rows, matching the width and height given below.
const char* const red_rows[] = {"##########", "#........#", "#.######.#", "#.######.#", "#........#", "##########"};
const Bitmap bitmaps[] = {{.name = kBitmapRed, .pixmap = {.width = 10, .height = 6, .keys = "#.", .colors = red, .rows = red_rows}}};
const Module resources{dialogs, bitmaps, {}, {}};

// Builds log entries such as "EN_CHANGE 1001", which the tests match exactly.
std::string word(const char* what, int id) { return std::string(what) + " " + std::to_string(id); }

}  // namespace

// Registers the dialog and bitmap tables above as this program's resources.
VORN_MODULE_RESOURCES(resources);

// Each notification maps to a handler that appends one entry to log.
BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
    ON_CBN_SELCHANGE(kColour, OnColourChanged)
    ON_EN_CHANGE(kName, OnNameChanged)
    ON_BN_CLICKED(kCheck, OnCheckClicked)
    ON_NOTIFY(LVN_ITEMCHANGED, kList, OnListChanged)
    ON_NOTIFY(NM_CLICK, kList, OnListClick)
    ON_NOTIFY(TVN_SELCHANGED, kTree, OnTreeChanged)
    ON_NOTIFY(TVN_SELCHANGING, kTree, OnTreeChanging)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

void CTestDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kColour, m_colour);
    DDX_Control(dx, kList, m_list);
    DDX_Control(dx, kTree, m_tree);
    DDX_Control(dx, kCountSpin, m_spin);
    DDX_Text(dx, kName, m_name);
    // Each DDV follows its DDX. When saving, a value out of range makes UpdateData fail, and OnOK
    // then keeps the dialog open.
    DDV_MaxChars(dx, m_name, 20);
    DDX_Text(dx, kCount, m_count);
    DDV_MinMaxInt(dx, m_count, 1, 100);
    DDX_Text(dx, kWidth, m_width);
    DDV_MinMaxDouble(dx, m_width, 0.0, 5.0);
    // m_radio is the 0-based index within the group starting at kRadioFirst, so the default 1
    // checks the second button.
    DDX_Radio(dx, kRadioFirst, m_radio);
    DDX_Check(dx, kCheck, m_check);
}

BOOL CTestDialog::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_colour, m_list, m_tree and m_spin to
    // their controls; this must happen before they are filled below.
    CDialog::OnInitDialog();
    // CBS_SORT orders the colours as they are added, not in the order listed.
    for (const wchar_t* c : {L"ČERVENÁ", L"CIHLOVÁ", L"DUB", L"ANTRACITOVÁ", L"ŽLUTÁ", L"CHAMPAGNE", L"HNĚDÁ"}) m_colour.AddString(c);
    m_spin.SetRange32(1, 100);
    m_list.InsertColumn(0, L"Poř.");
    m_list.InsertColumn(1, L"Název");
    const wchar_t* names[] = {L"VORN - FOLA", L"VORN - CEVO", L"VORN - PUSLEK"};
    for (int i = 0; i < 3; ++i) {
        CString n;
        n.Format(L"%d", i + 1);
        m_list.InsertItem(i, n);
        m_list.SetItemText(i, 1, names[i]);
        // Rows carry item data 10, 11 and 12.
        m_list.SetItemData(i, static_cast<DWORD_PTR>(10 + i));
    }
    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    m_list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    HTREEITEM root = m_tree.InsertItem(L"VORN");
    HTREEITEM pieces = m_tree.InsertItem(L"Jednotlivé prvky VORN", root);
    m_tree.InsertItem(L"Dlažba", pieces);
    m_tree.InsertItem(L"Obrubníky", pieces);
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.Expand(pieces, TVE_EXPAND);
    // The progress bar has no member and is reached through GetDlgItem; it is set to 40 of 0 to
    // 100.
    auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(kProgress));
    progress->SetRange(0, 100);
    progress->SetPos(40);
    // Drops entries from setup, such as change notifications from the initial text, so the log
    // starts empty.
    log.clear();
    return TRUE;
}

// Every attempt is counted, including refused ones. A failed DDV or an empty name keeps the dialog
// open, and an empty name also brings a warning box and puts the focus back on the name.
void CTestDialog::OnOK() {
    ++ok_attempts;
    if (!UpdateData(TRUE)) return;
    if (m_name.IsEmpty()) {
        MessageBox(L"Zadejte název.", L"Neplatné zadání", MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kName));
        return;
    }
    EndDialog(IDOK);
}

void CTestDialog::OnColourChanged() { log.push_back(word("CBN_SELCHANGE", kColour)); }
void CTestDialog::OnNameChanged() { log.push_back(word("EN_CHANGE", kName)); }
void CTestDialog::OnCheckClicked() { log.push_back(word("BN_CLICKED", kCheck)); }

void CTestDialog::OnListChanged(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    // Logs the item index and its state numbers, old to new.
    log.push_back("LVN_ITEMCHANGED " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + "->" +
                  std::to_string(nm->uNewState));
}

void CTestDialog::OnListClick(NMHDR* hdr, LRESULT*) {
    log.push_back("NM_CLICK " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem));
}

void CTestDialog::OnTreeChanged(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    // The newly selected item is identified by its text, converted to UTF-8.
    log.push_back("TVN_SELCHANGED " + vorn::win::to_utf8(m_tree.GetItemText(nm->itemNew.hItem).str()));
}

void CTestDialog::OnTreeChanging(NMHDR*, LRESULT*) { log.push_back("TVN_SELCHANGING"); }

BOOL CTestDialog::OnHelpInfo(HELPINFO*) {
    // Returning TRUE marks the help request as handled once it has been logged.
    log.push_back("WM_HELP");
    return TRUE;
}
