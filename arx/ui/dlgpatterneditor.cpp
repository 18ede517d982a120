// CDlgPatternEdit: the pattern's numbered pieces, the preview, and new pieces for selected rows.
//
// The rows show the new pieces at once; the pattern block is written when the editor is confirmed,
// so that Storno leaves the drawing as it was.
#include "dlgpatterneditor.h"

#include "dlgpieceprops.h"
#include "dlgpropertiesmulti.h"
#include "help.h"

#include "service/vorndatamgr.h"

#include "shared/blkutil.h"
#include "shared/stringmap.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/open.h>
#include <win/format.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace patterneditor_ids;

// A pattern name paired with the note shown under the preview when the edited pattern has that
// name.
struct NameNote {
    const wchar_t* name;
    const wchar_t* note;
};
const wchar_t* const kLayerNote =
    L"Skladba vrstvy na paletě - dlažba je vyráběna orientačně v této sestavě, nelze dodávat jednotlivé kameny.";
// Searched in order, ignoring case, against m_strPatternName, and the first match wins. A name not
// listed shows no note and hides the picture.
const NameNote kNotes[] = {
    {L"VORN - KIPRAN", kLayerNote},
    {L"VORN - LODINA", kLayerNote},
    {L"VORN - LUSVA", kLayerNote},
    {L"VORN - TUNDA", kLayerNote},
    {L"VORN - ZIBOTA", kLayerNote},
    {L"VORN - JUZEMINA", kLayerNote},
    {L"PP-02", L"Kámen VORN - CEVO půlka je dodáván pouze spolu s kamenem VORN - CEVO kraj, spotřeba v m2 již proto "
               L"zahrnuje i plochu krajových kamenů."},
    {L"PP-03", L"Doporučený rozměr parkového stání 3,52 x 4,96 m."},
    {L"PP3", L"Doporučený rozměr parkového stání 3,52 x 4,96 m."},
    {L"PP-04", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP4", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP-05", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP5", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP-06", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP6", L"Doporučený rozměr parkového stání 3,565 x 5,06 m."},
    {L"PP-07", L"Doporučený rozměr parkového stání 2,72 x 4,96 m."},
    {L"PP-08", L"Doporučený rozměr parkového stání 2,80 x 5,00 m."},
};

// Returns the catalogue description of a piece id, or the id itself when there is no data manager,
// no database or no such piece. The piece the manager returns is deleted on leaving.
CString description_of(const CString& id) {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    std::unique_ptr<CVornPiece> piece(mgr && mgr->getDatabase() ? mgr->getPieceByID(id) : nullptr);
    return piece && piece->m_pPiece ? piece->m_pPiece->m_strDescription : id;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPatternEdit, CAcUiDialog)
    ON_WM_HELPINFO()
    ON_NOTIFY(LVN_ITEMCHANGED, kList, OnItemChanged)
    ON_NOTIFY(NM_RCLICK, kList, OnListRClick)
    ON_COMMAND(kEdit, editSelected)
    ON_COMMAND(kSelectAll, selectAll)
    ON_COMMAND(kInvert, invertSelection)
END_MESSAGE_MAP()

CDlgPatternEdit::CDlgPatternEdit(CWnd* pParent) : CAcUiDialog(IDD, pParent) {}

CDlgPatternEdit::~CDlgPatternEdit() = default;

void CDlgPatternEdit::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPicture, m_picture);
    DDX_Control(pDX, kPreview, m_preview);
    DDX_Control(pDX, kList, m_list);
}

BOOL CDlgPatternEdit::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpPatternEdit);
    return TRUE;
}

BOOL CDlgPatternEdit::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    // The preview grows with the dialog in both directions. The list follows the right edge and
    // grows downward, and the note and the buttons follow the bottom edge.
    StretchControlXY(kPreview, 100, 100);
    MoveControlX(kList, 100);
    StretchControlY(kList, 100);
    MoveControlY(kPicture, 100);
    MoveControlY(kNoteText, 100);
    MoveControlXY(IDOK, 100, 100);
    MoveControlXY(IDCANCEL, 100, 100);
    // The references must be collected before fillList, which numbers the rows by their index in
    // m_blocks.
    collectBlocks();
    for (const NameNote& n : kNotes)
        if (m_strPatternName.CompareNoCase(n.name) == 0) {
            m_strNote = n.note;
            m_bNote = true;
            break;
        }
    fillList();
    m_preview.SetBlock(m_idBlock);
    m_list.SetFocus();
    if (m_bNote) {
        m_noteBitmap.LoadMappedBitmap(kNoteBitmap);
        m_picture.SetBitmap(m_noteBitmap);
        m_picture.ShowWindow(SW_SHOW);
        SetDlgItemText(kNoteText, m_strNote);
    } else {
        m_picture.ShowWindow(SW_HIDE);
        SetDlgItemText(kNoteText, L"");
    }
    // Returns FALSE because focus was already set on the list.
    return FALSE;
}

// Takes each entity of the pattern block that opens as a block reference and carries an "ID"
// attribute, and skips the others. m_original gets the same ids at the same indices so that
// applyChanges can tell which rows changed. If the block cannot be opened, both lists stay empty.
void CDlgPatternEdit::collectBlocks() {
    m_blocks.clear();
    m_original.clear();
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, m_idBlock, AcDb::kForRead) != Acad::eOk) return;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbBlockReference* ref = nullptr;
        if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) continue;
        CStringMap attributes;
        GetBlockAttributes(ref, attributes);
        ref->close();
        auto it = attributes.find(L"ID");
        if (it == attributes.end()) continue;
        m_blocks.push_back({id, L"ID", it->second});
        m_original.push_back(it->second);
    }
    block->close();
}

void CDlgPatternEdit::fillList() {
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"Poř.");
    m_list.InsertColumn(1, L"Název");
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        // Rows are numbered from 1. Each row's item data is its index into m_blocks, which the
        // handlers use instead of the row position.
        int row = m_list.InsertItem(static_cast<int>(i), vorn::win::format(L"%d", static_cast<int>(i) + 1).c_str());
        m_list.SetItemData(row, i);
        m_list.SetItemText(row, 1, description_of(m_blocks[i].value));
    }
    for (int column = 0; column < 2; ++column) {
        m_list.SetColumnWidth(column, LVSCW_AUTOSIZE);
        int content = m_list.GetColumnWidth(column);
        m_list.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
        m_list.SetColumnWidth(column, std::max(content, m_list.GetColumnWidth(column)));
    }
    // Selecting the first row raises LVN_ITEMCHANGED, so the preview highlights that piece at
    // once.
    if (!m_blocks.empty()) m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDlgPatternEdit::OnItemChanged(NMHDR* nm, LRESULT* result) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(nm);
    *result = 0;
    // Notifications without a row are ignored. Any state change of a row, including losing the
    // selection, highlights that row's entity.
    if (change->iItem < 0) return;
    auto index = static_cast<std::size_t>(m_list.GetItemData(change->iItem));
    if (index < m_blocks.size()) m_preview.SetHighlight(m_blocks[index].id);
}

void CDlgPatternEdit::OnListRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    CMenu menu;
    // The context menu is the first submenu of kMenu. Its commands reach this dialog through the
    // kEdit, kSelectAll and kInvert entries of the message map.
    if (!menu.LoadMenu(kMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CPoint point;
    GetCursorPos(&point);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Collects the piece ids of the selected rows as keys of codes, so rows with the same id share one
// key, while count counts rows. Only a single selected row opens the one-piece dialog; otherwise
// the map goes to the multi dialog. Example: rows with ids A, A and B give count 3 and the keys A
// and B.
void CDlgPatternEdit::editSelected() {
    CStringMap codes;
    int count = 0;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos) {
        int row = m_list.GetNextSelectedItem(pos);
        auto index = static_cast<std::size_t>(m_list.GetItemData(row));
        if (index < m_blocks.size()) codes[m_blocks[index].value] = CString();
        ++count;
    }
    if (count == 1 && !codes.empty()) {
        CDlgPieceProps dlg(this);
        dlg.SetPieceID(codes.begin()->first);
        if (dlg.DoModal() != IDOK) return;
        std::unique_ptr<CVornPiece> piece(dlg.GetPiece());
        // A piece without piece data leaves the value empty, which the second pass skips.
        if (piece && piece->m_pPiece) codes.begin()->second = piece->m_pPiece->m_strPiece;
    } else {
        CDlgPropertiesMulti dlg(this);
        dlg.SetCodeMap(codes);
        if (dlg.DoModal() != IDOK) return;
        dlg.GetCodeMap(codes);
    }
    // In the second pass each selected row takes the new id mapped from its current id, but only
    // when that id is non-empty and the catalogue knows it. The row text, m_blocks and the preview
    // change here; the drawing does not.
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    pos = m_list.GetFirstSelectedItemPosition();
    while (pos) {
        int row = m_list.GetNextSelectedItem(pos);
        auto index = static_cast<std::size_t>(m_list.GetItemData(row));
        if (index >= m_blocks.size()) continue;
        auto it = codes.find(m_blocks[index].value);
        if (it == codes.end() || it->second.IsEmpty() || !mgr) continue;
        std::unique_ptr<CVornPiece> piece(mgr->getPieceByID(it->second));
        if (!piece || !piece->m_pPiece) continue;
        m_blocks[index].value = it->second;
        m_list.SetItemText(row, 1, piece->m_pPiece->m_strDescription);
        // The preview shows the pending piece; the block gets it on OK.
        m_preview.SetEntityColor(m_blocks[index].id, mgr->colorToAci(piece->m_pPiece->m_nColor));
    }
    m_preview.Redraw();
}

// Writes each row whose id differs from the one collected, and skips ids the catalogue lacks
// without reporting them. A reference that cannot be opened for write, or cannot take the
// attribute, is listed by its 1-based position. Example: failures at indices 1 and 4 give "2, 5"
// and a count of 2.
void CDlgPatternEdit::applyChanges() {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (!mgr) return;
    std::wstring refused;  // the positions of the rows whose reference keeps its old piece
    int refusedCount = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (i < m_original.size() && m_blocks[i].value == m_original[i]) continue;
        std::unique_ptr<CVornPiece> piece(mgr->getPieceByID(m_blocks[i].value));
        if (!piece || !piece->m_pPiece) continue;
        AcDbBlockReference* ref = nullptr;
        bool written = acdbOpenObject(ref, m_blocks[i].id, AcDb::kForWrite) == Acad::eOk && ref;
        // The id first: a reference whose "ID" cannot be written keeps its colour too, so that it
        // shows no piece it is not.
        if (written) written = SetBlockAttribute(ref, L"ID", m_blocks[i].value);
        if (written)
            ref->setColorIndex(static_cast<Adesk::UInt16>(mgr->colorToAci(piece->m_pPiece->m_nColor)), true);
        // The reference is closed whenever the open set it, whether or not the writes succeeded.
        if (ref) ref->close();
        if (!written) {
            refused += (refused.empty() ? L"" : L", ") + std::to_wstring(i + 1);
            ++refusedCount;
        }
    }
    // One message after the loop reports all refused rows instead of one message per row.
    if (refusedCount > 0)
        MessageBox(CString(vorn::win::format(L"Prvky vzoru, které nelze změnit (např. v zamčené hladině), ponechány "
                                             L"beze změny: %d (pořadí %s).",
                                             refusedCount, refused.c_str())),
                   L"Chyba", MB_OK | MB_ICONERROR);
}

// The changes are written before the dialog closes, while m_blocks still holds them.
void CDlgPatternEdit::OnOK() {
    applyChanges();
    CAcUiDialog::OnOK();
}

void CDlgPatternEdit::selectAll() {
    // Adds the selection to every row without clearing any other state. Focus then returns to the
    // list so that the selection shows as active.
    for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetFocus();
}

void CDlgPatternEdit::invertSelection() {
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        bool selected = (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        // Only the selected bit is toggled; focus and the other state bits are left as they are.
        m_list.SetItemState(i, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    }
}
