// CDlgBom: the table of the bill of materials with its notes, and its text on the clipboard and
// in a file.
#include "dlgbom.h"

#include "catalogutil.h"
#include "help.h"
#include "vornbom.h"
#include "shared/vornsettings.h"

#include "shared/mkresource.h"

#include <arx/adui/dialog_data.h>
#include <arx/ed/frame.h>
#include <mfc/file.h>
#include <win/clipboard.h>
#include <win/path.h>
#include <win/textfile.h>
#include <win/whole_file.h>

#include <cstring>

namespace {

using namespace bom_ids;
// Column indexes in the order of kColumns.
enum { kNumber = 0, kName = 1, kCount = 2, kArea = 3, kNote = 4 };

const wchar_t* const kColumns[] = {L"Poř. č.", L"Název", L"Počet [ks nebo vrstev]", L"Výměra [m2]", L"Pozn."};

// Products whose area the table cannot know: whole layers are counted, cut ones too.
const wchar_t* const kManualAreaWords[] = {L"KIPRAN", L"LUSVA",    L"LODINA", L"TUNDA",  L"MOFIRA",
                                           L"JUZEMINA", L"ZIBOTA", L"HOBRA",  L"ODRUNA", L"FIDUR",
                                           L"MIRADOLE", L"SUDRAN", L"KOFRENA", L"DEKUMARA"};
const wchar_t kManualAreaNote[] =
    L"Výměru spočítat manuálně, vypočtená nemusí souhlasit. Každá naříznutá vrstva se počítá jako celek.";

// A case-sensitive substring match anywhere in the description.
bool IsManualArea(const CString& description) {
    for (const wchar_t* word : kManualAreaWords)
        if (description.Find(word) >= 0) return true;
    return false;
}

// A missing key gives an empty string, so the cell is left blank.
CString Value(const CStringMap& row, const wchar_t* key) {
    auto it = row.find(key);
    return it == row.end() ? CString() : it->second;
}

void ReportError(CWnd* owner, const CString& text) { owner->MessageBox(text, L"Chyba", MB_OK | MB_ICONERROR); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgBom, CAcUiDialog)
    ON_WM_HELPINFO()
    ON_BN_CLICKED(kCopy, copyToClipboard)
    ON_BN_CLICKED(kSave, saveToFile)
    ON_NOTIFY(NM_DBLCLK, kList, OnDblClk)
END_MESSAGE_MAP()

CDlgBom::CDlgBom(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgBom");
}

CDlgBom::~CDlgBom() = default;

void CDlgBom::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSave, m_btnSave);
    DDX_Control(pDX, kCopy, m_btnCopy);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kLink, m_link);
}

BOOL CDlgBom::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpBom);
    return TRUE;
}

BOOL CDlgBom::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    // The list grows with the dialog in both directions; the controls below it move down by the
    // full growth, and OK also moves right.
    StretchControlXY(kList, 100, 100);
    // The price note and its link stay under the table as it grows.
    MoveControlY(kInfo, 100);
    MoveControlY(kLink, 100);
    MoveControlY(kVersion, 100);
    MoveControlXY(IDOK, 100, 100);
    m_link.SetLinkTarget(kVornProductWebAddress);
    m_btnSave.AutoLoad();
    m_btnCopy.AutoLoad();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // fillList inserts the columns itself, so it runs only once, here.
    fillList();
    ShowCatalogueVersion(this, kVersion);
    return TRUE;
}

void CDlgBom::OnOK() { CAcUiDialog::OnOK(); }

void CDlgBom::fillList() {
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) m_list.InsertColumn(c, kColumns[c]);
    if (m_pBom) {
        // Row by row: rows of one id (each needing its own check) are all shown.
        CString id;
        // GetFirstID positions on the first row, GetCurrentRow reads it and GetNextID advances
        // until IsEnd; rows are numbered from 1 in the order they arrive.
        m_pBom->GetFirstID(id);
        for (int number = 1; !m_pBom->IsEnd(); ++number) {
            CStringMap row;
            m_pBom->GetCurrentRow(row);
            CString text;
            text.Format(L"%d", number);
            // Appending at the current count keeps the order of the rows; the returned index
            // addresses the row's other cells.
            int item = m_list.InsertItem(m_list.GetItemCount(), text);
            m_list.SetItemText(item, kName, Value(row, bomkey::kDescription));
            m_list.SetItemText(item, kCount, Value(row, bomkey::kCount));
            m_list.SetItemText(item, kArea, Value(row, bomkey::kArea));
            // A check text takes precedence; the manual-area note appears only when there is no
            // check and the description contains one of the words.
            if (row.count(bomkey::kCheck)) m_list.SetItemText(item, kNote, Value(row, bomkey::kCheck));
            else if (IsManualArea(Value(row, bomkey::kDescription))) m_list.SetItemText(item, kNote, kManualAreaNote);
            m_pBom->GetNextID(id);
        }
    }
    // Each column gets the larger of its content width and header width: with content 150 and
    // header 90, USEHEADER gives 90, so the width is set back to 150.
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
        m_list.SetColumnWidth(c, LVSCW_AUTOSIZE);
        int content = m_list.GetColumnWidth(c);
        m_list.SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
        if (m_list.GetColumnWidth(c) < content) m_list.SetColumnWidth(c, content);
    }
}

void CDlgBom::OnDblClk(NMHDR* nm, LRESULT* result) {
    *result = 0;
    int item = reinterpret_cast<NMITEMACTIVATE*>(nm)->iItem;
    // iItem is negative for a click outside the rows; an item that is not yet focused is both
    // selected and focused.
    if (item >= 0 && !m_list.GetItemState(item, LVIS_FOCUSED))
        m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

CString CDlgBom::tableText() const {
    CString text;
    int columns = static_cast<int>(std::size(kColumns));
    for (int item = 0; item < m_list.GetItemCount(); ++item) {
        // Empty cells at the row's end are left off, so that no line ends in a tab.
        int used = columns;
        while (used > 1 && m_list.GetItemText(item, used - 1).IsEmpty()) --used;
        for (int c = 0; c < used; ++c) {
            if (c) text += L"\t";
            text += m_list.GetItemText(item, c);
        }
        // Lines end with "\n" alone.
        text += L"\n";
    }
    return text;
}

void CDlgBom::copyToClipboard() {
    CString text = tableText();
    if (!OpenClipboard()) {
        ReportError(this, L"Nepodařilo se otevřít schránku !");
        return;
    }
    // Emptying the clipboard after opening it clears the old contents before the new text is
    // placed.
    EmptyClipboard();
    // Room for the terminating null as well: 10 characters take 22 bytes, and memcpy copies the
    // terminator too.
    SIZE_T bytes = (static_cast<SIZE_T>(text.GetLength()) + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* data = block ? GlobalLock(block) : nullptr;
    if (!data) {
        if (block) GlobalFree(block);
        CloseClipboard();
        ReportError(this, L"Nepodařilo se alokovat paměť !");
        return;
    }
    std::memcpy(data, text.GetString(), bytes);
    GlobalUnlock(block);
    // On success the system owns the block, so it is freed only when the call fails.
    if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    CloseClipboard();
}

void CDlgBom::saveToFile() {
    // Save dialog with default extension txt and default name "vorn"; it asks before overwriting.
    CFileDialog dialog(FALSE, L"txt", L"vorn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"Textové soubory (*.txt)|*.txt||",
                       this);
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    const CString text = tableText();
    // Written whole or not at all: a full disk leaves the old list (or none), never a cut one.
    auto write = [&](const std::string& temporary) {
        vorn::win::TextFile file;
        const std::wstring at = vorn::win::to_windows_path(temporary);
        bool ok = file.open(at, vorn::win::TextFile::mode_write | vorn::win::TextFile::mode_create);
        ok = ok && file.write(std::wstring_view(text.GetString()));
        return file.close() && ok;
    };
    std::string why;
    // The chosen path is converted to native form, and any failure shows one message naming that
    // path.
    if (!vorn::win::write_whole_file(vorn::win::to_native_path(std::wstring_view(path.GetString())), write, why)) {
        CString message;
        message.Format(L"Nepodařilo se zapsat soubor %s !", path.GetString());
        ReportError(this, message);
    }
}

void CVornBom::Show() {
    // The override lives until Show returns, so the dialog's resources come from this module for
    // the whole of DoModal.
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgBom dialog(acedGetAcadFrame());
    // The table is filled during OnInitDialog, so the data source must be set before DoModal;
    // without one, only the columns appear.
    dialog.SetBom(this);
    dialog.DoModal();
}
