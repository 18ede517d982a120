// CDlgPropertiesMulti: the rows of old codes, the common colours, finishes and heights of the selected
// rows' shapes, and the new piece proposed for each selected row.
#include "dlgpropertiesmulti.h"

#include "catalogutil.h"
#include "help.h"

#include "service/vorncolors.h"
#include "service/vorndatabase.h"
#include "service/vorndatamgr.h"
#include "service/vornqueries.h"

#include <arx/adui/dialog_data.h>

#include <algorithm>
#include <cwchar>

namespace {

using namespace propertiesmulti_ids;
// sizeColumns sets the code columns to width 0. They are hidden but still hold the codes that
// selection, apply and OK read back.
enum { kOldDescription = 0, kNewDescription = 1, kOldCode = 2, kNewCode = 3 };

// Piece heights as the catalogue stores them.
const double kHeights[] = {3, 4, 6, 8, 10, 11, 12, 15, 17, 19, 20, 24, 25, 30, 36, 40, 55, 60, 80, 100, 120, 150, 200, 250, 500};

// Returns the colour ids the catalogue lists for one shape. finishes_of does the same for one
// shape in one colour.
std::vector<DWORD> colors_of(CVornDatabase& db, const CString& shape) {
    CVornQryAllColorsFromShape query(shape);
    db.Execute(query);
    std::vector<DWORD> ids;
    for (const CVornColor* c : query.GetList()) ids.push_back(c->m_nColor);
    return ids;
}

std::vector<DWORD> finishes_of(CVornDatabase& db, const CString& shape, DWORD color) {
    CVornQryAllFinishesFromShape query(shape, color);
    db.Execute(query);
    std::vector<DWORD> ids;
    for (const CVornFinish* f : query.GetList()) ids.push_back(f->m_nFinish);
    return ids;
}

bool contains(const std::vector<DWORD>& ids, DWORD id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// A colour change refills finishes, and a finish change refills heights. Each height change, and
// the Apply command, proposes pieces for the selected rows.
BEGIN_MESSAGE_MAP(CDlgPropertiesMulti, CAcUiDialog)
    ON_WM_HELPINFO()
    ON_NOTIFY(NM_CLICK, kList, OnListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, kList, OnItemChanged)
    ON_NOTIFY(NM_RCLICK, kList, OnListRClick)
    ON_CBN_SELCHANGE(kColor, fillCommonFinishes)
    ON_CBN_SELCHANGE(kFinish, fillCommonHeights)
    ON_CBN_SELCHANGE(kHeight, applySettings)
    ON_COMMAND(kApply, applySettings)
    ON_COMMAND(kSelectAll, selectAll)
    ON_COMMAND(kInvert, invertSelection)
    ON_COMMAND(kDelete, deleteRows)
END_MESSAGE_MAP()

CDlgPropertiesMulti::CDlgPropertiesMulti(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgPropertiesMulti");
}

CDlgPropertiesMulti::~CDlgPropertiesMulti() = default;

// This must be called before DoModal, since fillList builds its rows from m_codes and m_pieces
// when the dialog opens.
void CDlgPropertiesMulti::SetCodeMap(const CStringMap& codes) {
    m_codes = codes;
    rebuildPieces();
}

// After OK, each code still in the list maps to its proposed code, or to an empty string where
// nothing matched. Codes whose rows were deleted keep the value passed in.
void CDlgPropertiesMulti::GetCodeMap(CStringMap& codes) const { codes = m_codes; }

// One piece is looked up per code, in map order. Codes the catalogue lacks get an empty shape and
// no m_pieces entry; with no catalogue loaded, every code is treated that way.
void CDlgPropertiesMulti::rebuildPieces() {
    m_rowShapes.clear();
    m_pieces.clear();
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    bool loaded = mgr && mgr->getDatabase();
    for (const auto& [code, ignored] : m_codes) {
        CVornPiece* piece = loaded ? mgr->getPieceByID(code) : nullptr;
        m_rowShapes.push_back(piece && piece->m_pShape ? piece->m_pShape->m_strName : CString());
        if (piece) m_pieces[code].reset(piece);
    }
}

void CDlgPropertiesMulti::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kFinish, m_cbFinish);
    DDX_Control(pDX, kHeight, m_cbHeight);
    DDX_Control(pDX, kColor, m_cbColor);
}

BOOL CDlgPropertiesMulti::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpPropertiesMulti);
    return TRUE;
}

BOOL CDlgPropertiesMulti::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    // The list stretches with the dialog, the buttons follow its bottom-right corner, and the
    // version text follows its bottom edge.
    StretchControlXY(kList, 100, 100);
    MoveControlXY(IDOK, 100, 100);
    MoveControlXY(IDCANCEL, 100, 100);
    MoveControlY(kVersion, 100);
    ShowCatalogueVersion(this, kVersion);
    fillList();
    sizeColumns();
    // The combos stay disabled until a row is selected.
    m_cbColor.EnableWindow(FALSE);
    m_cbFinish.EnableWindow(FALSE);
    m_cbHeight.EnableWindow(FALSE);
    return TRUE;
}

void CDlgPropertiesMulti::fillList() {
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(kOldDescription, L"Původní popis");
    m_list.InsertColumn(kNewDescription, L"Nový popis");
    m_list.InsertColumn(kOldCode, L"Původní kód");
    m_list.InsertColumn(kNewCode, L"Nový kód");
    for (const auto& [code, ignored] : m_codes) {
        // Each row first shows its code in the description column. A found piece replaces that
        // with its description and fills the old-code column; rows without a piece keep an empty
        // old code.
        int row = m_list.InsertItem(m_list.GetItemCount(), code);
        auto it = m_pieces.find(code);
        if (it != m_pieces.end() && it->second->m_pPiece) {
            m_list.SetItemText(row, kOldDescription, it->second->m_pPiece->m_strDescription);
            m_list.SetItemText(row, kOldCode, it->second->m_pPiece->m_strPiece);
        }
    }
}

void CDlgPropertiesMulti::sizeColumns() {
    CRect client;
    m_list.GetClientRect(&client);
    // The two descriptions share the width equally: a 600-pixel client gives 300 each.
    m_list.SetColumnWidth(kOldDescription, client.Width() / 2);
    m_list.SetColumnWidth(kNewDescription, client.Width() / 2);
    m_list.SetColumnWidth(kOldCode, 0);
    m_list.SetColumnWidth(kNewCode, 0);
}

CString CDlgPropertiesMulti::selectedText(const CComboBox& combo) const {
    CString text;
    int index = combo.GetCurSel();
    if (index >= 0) combo.GetLBText(index, text);
    return text;
}

void CDlgPropertiesMulti::OnListClick(NMHDR*, LRESULT* result) {
    *result = 0;
    selectionChanged();
}

void CDlgPropertiesMulti::OnItemChanged(NMHDR* nm, LRESULT* result) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(nm);
    *result = 0;
    // Only a change whose new state is exactly selected and focused refreshes the combos.
    if ((change->uChanged & LVIF_STATE) && change->uNewState == (LVIS_SELECTED | LVIS_FOCUSED)) selectionChanged();
}

void CDlgPropertiesMulti::OnListRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    CMenu menu;
    if (!menu.LoadMenu(kMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // With nothing selected, only Select all stays enabled.
    if (m_list.GetSelectedCount() == 0)
        for (UINT id : {kApply, kInvert, kDelete}) popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    CPoint point;
    GetCursorPos(&point);
    // The dialog owns the menu, so the chosen command reaches its ON_COMMAND entries.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// One shape is gathered per selected row, empty for rows without a piece. The combos then offer
// only what every gathered shape shares.
void CDlgPropertiesMulti::selectionChanged() {
    UpdateData(TRUE);
    m_selectedShapes.clear();
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos) {
        int row = m_list.GetNextSelectedItem(pos);
        CString code = m_list.GetItemText(row, kOldCode);
        auto it = m_pieces.find(code);
        m_selectedShapes.push_back(it != m_pieces.end() && it->second->m_pShape ? it->second->m_pShape->m_strName
                                                                               : CString());
    }
    if (m_selectedShapes.empty()) {
        m_cbColor.ResetContent();
        m_cbFinish.ResetContent();
        m_cbHeight.ResetContent();
        m_cbColor.EnableWindow(FALSE);
        m_cbFinish.EnableWindow(FALSE);
        m_cbHeight.EnableWindow(FALSE);
        return;
    }
    m_cbColor.EnableWindow(TRUE);
    m_cbFinish.EnableWindow(TRUE);
    m_cbHeight.EnableWindow(TRUE);
    fillCommonColors();
    fillColorCombo();
    fillCommonFinishes();
}

void CDlgPropertiesMulti::fillCommonColors() {
    m_colors.clear();
    CVornDatabase* db = VornCatalogue();
    if (!db) return;
    // The list starts with every colour id up to kVornColorCount and keeps those each shape lists,
    // in ascending order: {1, 3, 5} and {3, 5, 7} leave {3, 5}.
    for (DWORD id = 0; id <= kVornColorCount; ++id) m_colors.push_back(id);
    for (const CString& shape : m_selectedShapes) {
        std::vector<DWORD> present = colors_of(*db, shape);
        std::erase_if(m_colors, [&](DWORD id) { return !contains(present, id); });
    }
}

void CDlgPropertiesMulti::fillColorCombo() {
    m_cbColor.ResetContent();
    for (DWORD id : m_colors) m_cbColor.AddColor(id);
    // On an empty list SetCurSel(0) leaves no selection, which the finish and height fills treat
    // as nothing in common.
    m_cbColor.SetCurSel(0);
}

void CDlgPropertiesMulti::fillCommonFinishes() {
    // The finish is remembered before the reset and reselected if the new colour still offers it;
    // otherwise the first finish is taken.
    CString remembered = selectedText(m_cbFinish);
    if (m_cbColor.GetCurSel() < 0) {
        // No common colour: no finish or height is offered either, and nothing is proposed.
        m_cbFinish.ResetContent();
        fillCommonHeights();
        return;
    }
    DWORD color = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    m_cbFinish.ResetContent();
    if (CVornDatabase* db = VornCatalogue()) {
        std::vector<DWORD> finishes;
        for (DWORD id = 0; id <= kVornFinishCount; ++id) finishes.push_back(id);
        for (const CString& shape : m_selectedShapes) {
            std::vector<DWORD> present = finishes_of(*db, shape, color);
            std::erase_if(finishes, [&](DWORD id) { return !contains(present, id); });
        }
        for (DWORD id : finishes) m_cbFinish.AddString(FinishNameFromId(id));
    }
    int index = remembered.IsEmpty() ? -1 : m_cbFinish.FindStringExact(-1, remembered);
    m_cbFinish.SetCurSel(index >= 0 ? index : 0);
    fillCommonHeights();
}

void CDlgPropertiesMulti::fillCommonHeights() {
    CString remembered = selectedText(m_cbHeight);
    // Without a colour or finish, the heights are emptied and disabled, and applySettings then
    // clears the proposals.
    if (m_cbColor.GetCurSel() < 0 || m_cbFinish.GetCurSel() < 0) {
        m_cbHeight.ResetContent();
        m_cbHeight.EnableWindow(FALSE);
        applySettings();
        return;
    }
    DWORD color = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    DWORD finish = FinishIdFromName(selectedText(m_cbFinish));
    // The candidates are the fixed catalogue heights. A height stays only if every selected shape
    // has a piece of it in this colour and finish.
    std::vector<double> heights(std::begin(kHeights), std::end(kHeights));
    if (CVornDatabase* db = VornCatalogue()) {
        for (const CString& shape : m_selectedShapes) {
            CVornQryPiece query(shape, color, finish);
            db->ExecutePieceQuery(query);
            std::erase_if(heights, [&](double h) {
                // The query is rescanned for each candidate height.
                for (query.MoveFirst(); !query.IsEOF(); query.MoveNext())
                    if (const CVornPiece* p = query.GetCurrent(); p && p->m_pPiece && SameHeight(p->m_pPiece->m_dHeight, h))
                        return false;
                return true;
            });
        }
    } else {
        heights.clear();
    }
    m_cbHeight.ResetContent();
    for (double h : heights) m_cbHeight.AddString(HeightText(h));
    int index = remembered.IsEmpty() ? -1 : m_cbHeight.FindStringExact(-1, remembered);
    if (m_cbHeight.GetCount() > 0) m_cbHeight.SetCurSel(index >= 0 ? index : 0);
    m_cbHeight.EnableWindow(m_cbHeight.GetCount() > 0);
    applySettings();
}

void CDlgPropertiesMulti::applySettings() {
    CVornDatabase* db = VornCatalogue();
    if (!db) return;
    if (m_cbColor.GetCurSel() < 0 || m_cbFinish.GetCurSel() < 0) {
        // The selected rows have no colour or finish in common: none of them is given a piece, so
        // that OK never writes what an earlier selection proposed.
        clearProposals();
        return;
    }
    // The wait cursor and the locked redraw cover only the loop; both are undone at the end.
    HCURSOR cursor = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    LockWindowUpdate();
    DWORD color = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    DWORD finish = FinishIdFromName(selectedText(m_cbFinish));
    CString heightText = selectedText(m_cbHeight);
    // The height text is parsed and divided by 10, so "120" gives 12. An empty height list gives
    // 0.
    double h = heightText.IsEmpty() ? 0.0 : std::wcstod(heightText, nullptr) / 10.0;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos) {
        int row = m_list.GetNextSelectedItem(pos);
        auto it = m_pieces.find(m_list.GetItemText(row, kOldCode));
        if (it == m_pieces.end() || !it->second->m_pShape || !it->second->m_pPiece) continue;
        // A height of 0 keeps each row's own height, so a row of height 12 looks for a piece of 12
        // in the new colour and finish.
        double target = SameHeight(h, 0.0) ? it->second->m_pPiece->m_dHeight : h;
        // Each row is searched in its own shape, so rows of different shapes get different pieces.
        CVornQryPiece query(it->second->m_pShape->m_strName, color, finish);
        db->ExecutePieceQuery(query);
        const CVornPiece* found = nullptr;
        for (query.MoveFirst(); !query.IsEOF() && !found; query.MoveNext())
            if (const CVornPiece* p = query.GetCurrent(); p && p->m_pPiece && SameHeight(p->m_pPiece->m_dHeight, target))
                found = p;
        // With no match, both new columns are cleared, so OK writes an empty code for that row.
        m_list.SetItemText(row, kNewCode, found ? found->m_pPiece->m_strPiece : CString());
        m_list.SetItemText(row, kNewDescription, found ? found->m_pPiece->m_strDescription : CString());
    }
    sizeColumns();
    UnlockWindowUpdate();
    ::SetCursor(cursor);
}

// Only selected rows are cleared; proposals for other rows stay.
void CDlgPropertiesMulti::clearProposals() {
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos) {
        int row = m_list.GetNextSelectedItem(pos);
        m_list.SetItemText(row, kNewCode, CString());
        m_list.SetItemText(row, kNewDescription, CString());
    }
    sizeColumns();
}

void CDlgPropertiesMulti::deleteRows() {
    // Rows are removed from the end so that indices still to be checked do not shift.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row)
        if (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) m_list.DeleteItem(row);
    // The first remaining row is then selected and focused, and the combos are rebuilt for it.
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetFocus();
    selectionChanged();
}

void CDlgPropertiesMulti::selectAll() {
    for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetFocus();
    selectionChanged();
}

void CDlgPropertiesMulti::invertSelection() {
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        bool selected = (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        // Only the selected bit is flipped; focus is left alone.
        m_list.SetItemState(row, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    }
    selectionChanged();
}

void CDlgPropertiesMulti::OnOK() {
    // With a catalogue that failed to load nothing can be proposed: OK stays refused.
    if (!VornCatalogue()) {
        MessageBox(L"Katalog výrobků není k dispozici.", L"Chyba", MB_OK | MB_ICONERROR);
        return;
    }
    // Proposals for the selected rows are refreshed from the current combos before the list is
    // read.
    applySettings();
    if (!UpdateData(TRUE)) return;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        CString old = m_list.GetItemText(row, kOldCode);
        // The count check keeps operator[] from adding keys, so rows whose old code is not a key
        // are skipped.
        if (m_codes.count(old)) m_codes[old] = m_list.GetItemText(row, kNewCode);
    }
    EndDialog(IDOK);
}
