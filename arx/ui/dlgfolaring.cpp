// CDlgFolaRing: the ring products, the colours of the chosen one and the finishes of that colour,
// each list keeping its choice when it is filled again.
#include "dlgfolaring.h"

#include "catalogutil.h"

#include "service/vorncolors.h"
#include "service/vorndatabase.h"
#include "service/vornqueries.h"

namespace {
using namespace folaring_ids;

// Gives empty text when nothing is selected.
CString selected_text(const CComboBox& combo) {
    CString text;
    int index = combo.GetCurSel();
    if (index >= 0) combo.GetLBText(index, text);
    return text;
}

// Selects the item of that text (exact match) or else the first one.
void reselect(CComboBox& combo, const CString& text) {
    // On an empty list index 0 does not exist, so the combo is left with no selection.
    int index = text.IsEmpty() ? -1 : combo.FindStringExact(-1, text);
    combo.SetCurSel(index >= 0 ? index : 0);
}
}  // namespace

// Each name is what the colour and finish queries are run for. The block field is not read in this
// file.
const CDlgFolaRing::Ring CDlgFolaRing::kRings[5] = {
    {L"VORN - FOLA II R0,5 VNĚJŠÍ", L"folaring1"},
    {L"VORN - FOLA II R0,5 VNITŘNÍ", L"folaring2"},
    {L"VORN - FOLA II R1 VNĚJŠÍ", L"folaring3"},
    {L"VORN - FOLA II R1 VNITŘNÍ", L"folaring4"},
    {L"VORN - FOLA II R2 VNĚJŠÍ", L"folaring5"},
};

BEGIN_MESSAGE_MAP(CDlgFolaRing, CAcUiDialog)
    ON_CBN_SELCHANGE(kColor, OnColorChange)
    ON_CBN_SELCHANGE(kRing, OnRingChange)
END_MESSAGE_MAP()

CDlgFolaRing::CDlgFolaRing(CWnd* pParent) : CAcUiDialog(IDD, pParent) {}

CDlgFolaRing::~CDlgFolaRing() = default;

void CDlgFolaRing::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kColor, m_cbColor);
    DDX_Control(pDX, kFinish, m_cbFinish);
    DDX_Control(pDX, kRing, m_cbRing);
}

BOOL CDlgFolaRing::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    FillRings();
    return TRUE;
}

CString CDlgFolaRing::selectedRing() const { return selected_text(m_cbRing); }

// Each Fill step rebuilds its list, reselects the earlier choice by its text, then rebuilds the
// list that depends on it: rings, then colours, then finishes. On the first call from OnInitDialog
// no ring is selected yet, so the first ring is taken.
void CDlgFolaRing::FillRings() {
    CString noted = selectedRing();
    m_cbRing.ResetContent();
    for (const Ring& ring : kRings) m_cbRing.AddString(ring.name);
    reselect(m_cbRing, noted);
    FillColors();
}

void CDlgFolaRing::FillColors() {
    CString noted = selected_text(m_cbColor);
    m_cbColor.ResetContent();
    if (CVornDatabase* db = VornCatalogue()) {
        CVornQryAllColorsFromShape query(selectedRing());
        db->Execute(query);
        for (const CVornColor* color : query.GetList()) m_cbColor.AddColor(color->m_nColor);
    }
    reselect(m_cbColor, noted);
    FillFinishes();
}

// The finishes offered are those the catalogue has for the selected ring in the selected colour.
void CDlgFolaRing::FillFinishes() {
    CString noted = selected_text(m_cbFinish);
    m_cbFinish.ResetContent();
    DWORD color = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    if (CVornDatabase* db = VornCatalogue()) {
        CVornQryAllFinishesFromShape query(selectedRing(), color);
        db->Execute(query);
        for (const CVornFinish* finish : query.GetList()) m_cbFinish.AddString(FinishNameFromId(finish->m_nFinish));
    }
    reselect(m_cbFinish, noted);
}

// A new ring changes the colours and, through FillColors, the finishes. A new colour changes only
// the finishes.
void CDlgFolaRing::OnRingChange() { FillColors(); }

void CDlgFolaRing::OnColorChange() { FillFinishes(); }

void CDlgFolaRing::OnOK() {
    if (!ValidateData()) return;
    // With no ring selected, the name from an earlier OK is kept.
    if (m_cbRing.GetCurSel() >= 0) m_strRing = selectedRing();
    m_nColor = static_cast<int>(m_cbColor.GetSelectedColor(m_cbColor.GetCurSel()));
    CString finish = selected_text(m_cbFinish);
    // An empty finish list gives finish id 0, the value GetFinish reports for none.
    m_nFinish = finish.IsEmpty() ? 0 : static_cast<int>(FinishIdFromName(finish));
    // Closes with IDOK directly once the three values are stored.
    EndDialog(IDOK);
}
