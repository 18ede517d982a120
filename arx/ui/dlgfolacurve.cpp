// CDlgFolaCurve: the kerb types, the colours and finishes the catalogue has for them, and the piece
// they name.
#include "dlgfolacurve.h"

#include "service/vorncolors.h"
#include "service/vorndatamgr.h"
#include "service/vornqueries.h"
#include "service/vornrecords.h"

#include <arx/adui/dialog_data.h>

namespace {

using namespace folacurve_ids;

// The kerb types in the order offered. OnInitDialog selects the first one by default, and the
// selected name is the shape that the colour and finish queries are run for.
const wchar_t* const kTypes[] = {L"VORN - FOLA I", L"VORN - FOLA II", L"VORN - FOLA půlka"};

// Returns the catalogue database, or null when no data manager is found or it has none. In that
// case the colour and finish lists stay empty and OnOK confirms nothing.
CVornDatabase* catalogue() {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    return mgr ? mgr->getDatabase() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFolaCurve, CAcUiDialog)
    ON_CBN_SELCHANGE(kType, RefillColors)
    ON_CBN_SELCHANGE(kColor, RefillFinishes)
END_MESSAGE_MAP()

CDlgFolaCurve::CDlgFolaCurve(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgFolaCurve");
}

// The dialog owns m_pPiece. GetPiece hands out copies, so this delete never frees what a caller
// holds.
CDlgFolaCurve::~CDlgFolaCurve() { delete m_pPiece; }

CVornPiece* CDlgFolaCurve::GetPiece() const { return m_pPiece ? new CVornPiece(*m_pPiece) : nullptr; }

void CDlgFolaCurve::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kColor, m_cbColor);
    DDX_Control(pDX, kFinish, m_cbFinish);
    DDX_Control(pDX, kType, m_cbType);
}

// Gives empty text when nothing is selected, which OnOK treats as an incomplete choice.
CString CDlgFolaCurve::SelectedText(const CComboBox& combo) const {
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
}

// Unlike RefillColors, an empty or unknown text leaves the current selection as it is, so a
// remembered value the list no longer holds keeps the default.
void CDlgFolaCurve::SelectText(CComboBox& combo, const CString& text) {
    int index = text.IsEmpty() ? -1 : combo.FindStringExact(-1, text);
    if (index >= 0) combo.SetCurSel(index);
}

BOOL CDlgFolaCurve::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    for (const wchar_t* type : kTypes) m_cbType.AddString(type);
    m_cbType.SetCurSel(0);
    // Fills colours and finishes for the first type so that both lists have items before the
    // remembered values are looked up in them.
    RefillColors();
    CString value;
    if (GetDialogData(L"Type", value)) {
        int before = m_cbType.GetCurSel();
        SelectText(m_cbType, value);
        // The colours and finishes are those of the remembered type, not of the first one.
        if (m_cbType.GetCurSel() != before) RefillColors();
    }
    if (GetDialogData(L"Color", value)) {
        int before = m_cbColor.GetCurSel();
        SelectText(m_cbColor, value);
        if (m_cbColor.GetCurSel() != before) RefillFinishes();
    }
    if (GetDialogData(L"Finish", value)) SelectText(m_cbFinish, value);
    return TRUE;
}

// Rebuilds the colour list for the selected type, keeping the previous colour by its text when the
// new type has it and otherwise taking the first. The finishes are then rebuilt because they
// depend on the colour. Example: switching to a type that lacks the chosen colour selects the new
// list's first colour.
void CDlgFolaCurve::RefillColors() {
    CString remembered = SelectedText(m_cbColor);
    m_cbColor.ResetContent();
    if (CVornDatabase* db = catalogue()) {
        CVornQryAllColorsFromShape query(SelectedText(m_cbType));
        db->Execute(query);
        for (const CVornColor* color : query.GetList()) m_cbColor.AddColor(color->m_nColor);
    }
    int index = remembered.IsEmpty() ? -1 : m_cbColor.FindStringExact(-1, remembered);
    m_cbColor.SetCurSel(index >= 0 ? index : 0);
    RefillFinishes();
}

void CDlgFolaCurve::RefillFinishes() {
    CString remembered = SelectedText(m_cbFinish);
    m_cbFinish.ResetContent();
    // With no colour selected, the finish query is given colour 0.
    DWORD color = m_cbColor.GetCurSel() >= 0 ? m_cbColor.GetSelectedColor(m_cbColor.GetCurSel()) : 0;
    if (CVornDatabase* db = catalogue()) {
        CVornQryAllFinishesFromShape query(SelectedText(m_cbType), color);
        db->Execute(query);
        for (const CVornFinish* finish : query.GetList()) m_cbFinish.AddString(FinishNameFromId(finish->m_nFinish));
    }
    int index = remembered.IsEmpty() ? -1 : m_cbFinish.FindStringExact(-1, remembered);
    m_cbFinish.SetCurSel(index >= 0 ? index : 0);
}

void CDlgFolaCurve::OnOK() {
    CString type = SelectedText(m_cbType), color = SelectedText(m_cbColor), finish = SelectedText(m_cbFinish);
    CVornDatabase* db = catalogue();
    // An incomplete choice, or one the catalogue lacks, cannot be confirmed; the dialog stays open.
    if (type.IsEmpty() || color.IsEmpty() || finish.IsEmpty() || !db) return;
    // The combo texts are turned back into ids so that the catalogue can be asked for the one
    // exact piece.
    CVornQryPiece query(type, ColorIdFromName(color), FinishIdFromName(finish));
    db->ExecutePieceQuery(query);
    query.MoveFirst();
    // No piece exists for this combination, so OnOK returns without closing and any piece from an
    // earlier OK is kept.
    if (query.IsEOF()) return;
    delete m_pPiece;
    m_pPiece = new CVornPiece(*query.GetCurrent());
    // The remembered type is the shape name of the piece found when it has a shape, else the combo
    // text. Colour and finish are stored as names, the form SelectText searches for next time.
    SetDialogData(L"Type", m_pPiece->m_pShape ? m_pPiece->m_pShape->m_strName.GetString() : type.GetString());
    SetDialogData(L"Color", ColorNameFromId(m_pPiece->m_pPiece->m_nColor));
    SetDialogData(L"Finish", FinishNameFromId(m_pPiece->m_pPiece->m_nFinish));
    CAcUiDialog::OnOK();
}
