// CDlgSplineConvert: the spline picked from the drawing, its length and the segment length that a
// segment count gives, and the layers of the drawing.
#include "dlgsplineconvert.h"

#include "help.h"

#include "shared/acadutil.h"

#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/layer.h>
#include <arx/db/spline.h>
#include <arx/db/symbol_table.h>
#include <win/format.h>

#include <cwchar>
#include <cstdlib>

namespace {
using namespace splineconvert_ids;

// Shown at start and after a pick that selects nothing.
const wchar_t* const kNothingPicked = L"Nebyl vybrán žádný objekt";

// This is the layer that FillLayers preselects. Without a working database it is kNull, and no
// item is preselected.
AcDbObjectId current_layer() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    return db ? db->clayer() : AcDbObjectId::kNull;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSplineConvert, CAcUiDialog)
    ON_BN_CLICKED(kPick, OnPickSpline)
    ON_EN_CHANGE(kCount, OnCountChange)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgSplineConvert::CDlgSplineConvert(CWnd* pParent) : CAcUiDialog(IDD, pParent), m_idLayer(current_layer()) {}

CDlgSplineConvert::~CDlgSplineConvert() = default;

void CDlgSplineConvert::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPick, m_btnPick);
    DDX_Control(pDX, kLayer, m_cbLayer);
    DDX_Control(pDX, kSpin, m_spin);
    // The delete checkbox maps to m_nDeleteOriginal, and GetDeleteOriginal reads it as true when
    // it is non-zero.
    DDX_Check(pDX, kDelete, m_nDeleteOriginal);
}

BOOL CDlgSplineConvert::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpSplineConvert);
    return TRUE;
}

BOOL CDlgSplineConvert::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_btnPick.AutoLoad();
    FillLayers();
    InitSpin();
    // The count first: its change notice would otherwise overwrite the segment length shown.
    SetDlgItemText(kCount, L"1");
    SetDlgItemText(kSegmentLength, vorn::win::format(L"%g", m_dSegmentLength).c_str());
    SetDlgItemText(kSplineInfo, kNothingPicked);
    return TRUE;
}

// A sorted combo may place an item anywhere, so each item's data is its index in m_layerIds, not
// its position. Erased layers are left out. If the layer table cannot be opened, the combo stays
// empty.
void CDlgSplineConvert::FillLayers() {
    m_cbLayer.ResetContent();
    m_layerIds.clear();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (!db || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return;
    AcDbLayerTableIterator* it = nullptr;
    if (table->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbLayerTableRecord* layer = nullptr;
            if (it->getRecord(layer, AcDb::kForRead) != Acad::eOk) continue;
            if (!layer->isErased()) {
                const ACHAR* name = nullptr;
                layer->getName(name);
                int index = m_cbLayer.AddString(name ? name : L"");
                m_cbLayer.SetItemData(index, m_layerIds.size());
                m_layerIds.push_back(layer->objectId());
            }
            layer->close();
        }
        delete it;
    }
    table->close();
    // This selects the item whose layer is m_idLayer. If none matches, nothing is selected.
    for (int i = 0; i < m_cbLayer.GetCount(); ++i)
        if (m_layerIds[m_cbLayer.GetItemData(i)] == m_idLayer) m_cbLayer.SetCurSel(i);
}

// The spin counts in decimal from 1 to 1000, one step per click with no speed-up.
void CDlgSplineConvert::InitSpin() {
    m_spin.SetBase(10);
    m_spin.SetRange32(1, 1000);
    UDACCEL accel{0, 1};
    m_spin.SetAccel(1, &accel);
}

// Examples: "12abc" gives 12, while "" or "abc" give 0. The clamp keeps the long-to-int cast in
// range.
int CDlgSplineConvert::typedCount() const {
    CString text;
    GetDlgItemText(kCount, text);
    // As the C runtime's _wtoi reads it: leading digits, 0 for none.
    long value = std::wcstol(text.GetString(), nullptr, 10);
    return value > 1000000 ? 1000000 : value < -1000000 ? -1000000 : static_cast<int>(value);
}

// Callers pass count >= 1, so there is no division by zero. For example, length 10 and count 4
// show 2.5. Before any pick the length is 0, so 0 is shown.
void CDlgSplineConvert::showSegmentLength(int count) {
    SetDlgItemText(kSegmentLength, vorn::win::format(L"%g", m_dSplineLength / count).c_str());
}

// BeginEditorCommand and CompleteEditorCommand must pair on both branches: the dialog steps aside
// for the pick and then returns.
void CDlgSplineConvert::OnPickSpline() {
    BeginEditorCommand();
    AcDbEntity* entity = nullptr;
    if (SelectEntityOfClass(L"\nVyberte spline: ", AcDbSpline::desc(), AcDb::kForRead, entity)) {
        auto* spline = static_cast<AcDbSpline*>(entity);
        m_idSpline = spline->objectId();
        double start = 0.0, end = 0.0, from = 0.0, to = 0.0;
        spline->getStartParam(start);
        spline->getEndParam(end);
        spline->getDistAtParam(start, from);
        spline->getDistAtParam(end, to);
        // The length is the arc distance at the end parameter minus that at the start. For
        // example, 0 and 12.5 give 12.5.
        m_dSplineLength = to - from;
        spline->close();
        int count = typedCount();
        if (count >= 1) showSegmentLength(count);
        else SetDlgItemText(kSegmentLength, L"Neznámá");
        SetDlgItemText(kSplineInfo, vorn::win::format(L"Délka spline = %g", m_dSplineLength).c_str());
    } else {
        // A failed pick clears an earlier one, so GetSplineId returns kNull.
        m_idSpline = AcDbObjectId::kNull;
        SetDlgItemText(kSplineInfo, kNothingPicked);
    }
    CompleteEditorCommand();
}

void CDlgSplineConvert::OnCountChange() {
    int count = typedCount();
    // A count below 1 leaves the last segment length shown.
    if (count >= 1) showSegmentLength(count);
}

// OK is not refused when no spline was picked: the segment length is then 0 divided by the count,
// and GetSplineId is kNull.
void CDlgSplineConvert::OnOK() {
    if (!ValidateData()) return;
    int count = typedCount();
    if (count < 1) {
        MessageBox(L"Počet segmentů musí být větší než 0!", L"Chyba", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_nSegmentCount = count;
    m_dSegmentLength = m_dSplineLength / count;
    int index = m_cbLayer.GetCurSel();
    m_idLayer = index >= 0 ? m_layerIds[m_cbLayer.GetItemData(index)] : AcDbObjectId::kNull;
    // With no layer selected, OK keeps the dialog open.
    if (!m_idLayer.isValid()) return;
    EndDialog(IDOK);
}
