// What the wall, column and cover slab dialogs share.
#include "walldlgutil.h"

#include "catalogutil.h"
#include "dlgslab.h"
#include "controls/colorcombo.h"

#include "service/vorncolors.h"
#include "service/vorndatabase.h"
#include "service/vorndatamgr.h"
#include "service/vornqueries.h"

#include <win/format.h>

// GetCurSel gives a negative index when nothing is selected, and then the text stays empty.
CString SelectedText(const CComboBox& combo) {
    CString text;
    int index = combo.GetCurSel();
    if (index >= 0) combo.GetLBText(index, text);
    return text;
}

// An empty text is refused before any search. The search starts at -1, which means the whole list
// from its top.
bool SelectExact(CComboBox& combo, const CString& text) {
    if (text.IsEmpty()) return false;
    int index = combo.FindStringExact(-1, text);
    if (index < 0) return false;
    combo.SetCurSel(index);
    return true;
}

// AddString returns the index of the new entry, and that entry is selected at once.
void SelectOrAdd(CComboBox& combo, const CString& text) {
    if (text.IsEmpty() || SelectExact(combo, text)) return;
    combo.SetCurSel(combo.AddString(text));
}

// Trailing zeros are dropped: 250.0 gives "250" and 0.5 gives "0.5".
CString NumberText(double value) { return CString(vorn::win::format(L"%g", value).c_str()); }

// With no catalogue the combo stays empty; otherwise its first colour is selected.
void FillShapeColors(CVornColorCombo& combo, const CString& shape) {
    combo.ResetContent();
    if (CVornDatabase* db = VornCatalogue()) {
        CVornQryAllColorsFromShape query(shape);
        db->Execute(query);
        for (const CVornColor* color : query.GetList()) combo.AddColor(color->m_nColor);
    }
    if (combo.GetCount() > 0) combo.SetCurSel(0);
}

// Unlike the colours, no finish is selected here, and each finish code is shown by its name.
void FillShapeFinishes(CComboBox& combo, const CString& shape, DWORD color) {
    combo.ResetContent();
    if (CVornDatabase* db = VornCatalogue()) {
        CVornQryAllFinishesFromShape query(shape, color);
        db->Execute(query);
        for (const CVornFinish* finish : query.GetList()) combo.AddString(FinishNameFromId(finish->m_nFinish));
    }
}

// The piece that getPieceByID returns is owned here and deleted after its description is copied.
CString PieceDescription(const CString& pieceId) {
    CString text;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (pieceId.IsEmpty() || !mgr) return text;
    if (CVornPiece* piece = mgr->getPieceByID(pieceId)) {
        if (piece->m_pPiece) text = piece->m_pPiece->m_strDescription;
        delete piece;
    }
    return text;
}

// The colour comes from the selected index. The finish is 0 when its list has no selection, and a
// 0 in either refuses the input.
bool ReadColorAndFinish(CWnd* dialog, CVornColorCombo& colors, CComboBox& finishes, DWORD& color, DWORD& finish) {
    color = colors.GetSelectedColor(colors.GetCurSel());
    CString finishText = SelectedText(finishes);
    finish = finishText.IsEmpty() ? 0 : FinishIdFromName(finishText);
    if (color != 0 && finish != 0) return true;
    dialog->MessageBox(L"Katalog nenabízí pro zvolený prvek žádnou barvu nebo povrch.", L"Neplatné zadání",
                       MB_OK | MB_ICONINFORMATION);
    return false;
}

bool RefuseInput(CDialog& dialog, const wchar_t* message, int focusId) {
    dialog.MessageBox(message, L"Chyba", MB_OK | MB_ICONINFORMATION);
    if (focusId > 0)
        if (CWnd* w = dialog.GetDlgItem(focusId)) dialog.GotoDlgCtrl(w);
    return false;
}

// _wtoi reads only the leading digits: "12 cm" gives 12 and "abc" gives 0.
int EditInt(CWnd* dialog, int id) {
    CString text;
    dialog->GetDlgItemText(id, text);
    return _wtoi(text);
}

double EditDouble(CWnd* dialog, int id) {
    CString text;
    dialog->GetDlgItemText(id, text);
    return _wtof(text);
}

// On Cancel, neither the slab nor the shown description changes.
void ChooseSlab(CWnd* dialog, CString& slab, int textId) {
    CDlgSlab dlg(dialog);
    dlg.SetShowFirstType(true);
    if (dlg.DoModal() != IDOK) return;
    slab = dlg.GetSlabName();
    // A slab that matches no piece leaves nothing to show: the box is emptied with it.
    dialog->SetDlgItemText(textId, PieceDescription(slab));
}

void ClearSlab(CWnd* dialog, CString& slab, int textId) {
    slab.Empty();
    dialog->SetDlgItemText(textId, L"");
}
