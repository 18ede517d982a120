// CDlgWallProps: the wall element lines and their sizes, the remembered values of a new wall and the
// values of an existing one.
#include "dlgwallprops.h"

#include "help.h"
#include "walldlgutil.h"

#include "dbx/core/vornwall.h"
#include "service/vorncolors.h"
#include "service/vorndatamgr.h"

#include <arx/adui/dialog_data.h>
#include <arx/db/open.h>
#include <win/format.h>

#include <cstdlib>
#include <vector>

namespace {
using namespace wallprops_ids;

// One entry per line. The entry holds the combo text, the catalogue shape for colours and
// finishes, a single width, heights of heightStep × k for k = 1..heights, and defaultHeight as a
// zero-based combo index. For SKERO, heights run 65..2600 and index 9 gives 650.
struct WallLine {
    const wchar_t* line;
    const wchar_t* shape;
    double width;
    double heightStep;
    int heights;
    int defaultHeight;
};

const WallLine kLines[] = {
    {L"VORN - FENDRA", L"VORN - FENDRA I", 200, 200, 10, 2},
    {L"VORN - DIMU", L"VORN - DIMU I", 300, 250, 8, 7},
    {L"VORN - SKERO", L"VORN - SKERO", 140, 65, 40, 9},
    {L"VORN - PADRIK", L"VORN - PADRIK I", 200, 200, 10, 2},
    {L"VORN - KEFA I", L"VORN - KEFA I", 160, 180, 10, 2},
    {L"VORN - KEFA II", L"VORN - KEFA II", 160, 90, 10, 2},
};

// Matching ignores case. Unknown text gives nullptr, and OnLineChange then keeps the current lists
// and catalogue shape.
const WallLine* find_line(const CString& text) {
    for (const WallLine& l : kLines)
        if (text.CompareNoCase(l.line) == 0) return &l;
    return nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgWallProps, CAcUiDialog)
    ON_CBN_SELCHANGE(kColor, OnColorChange)
    ON_CBN_SELCHANGE(kLine, OnLineChange)
    ON_BN_CLICKED(kChooseSlab, OnChooseSlab)
    ON_BN_CLICKED(kDeleteSlab, OnDeleteSlab)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgWallProps::CDlgWallProps(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    // The root key and dialog name tell GetDialogData and SetDialogData where a new wall's
    // remembered values are kept.
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgWallProps");
}

CDlgWallProps::~CDlgWallProps() = default;

void CDlgWallProps::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDeleteSlab, m_btnDeleteSlab);
    DDX_Control(pDX, kColor, m_cbColor);
    DDX_Control(pDX, kFinish, m_cbFinish);
    DDX_Control(pDX, kHeight, m_cbHeight);
    DDX_Control(pDX, kWidth, m_cbWidth);
    DDX_Control(pDX, kLine, m_cbLine);
}

// The order matters. The first line fills the lists. Values then come from the wall or from
// memory. Reselecting their line refills the lists. Only then are sizes, colour (which refills
// finishes) and finish selected.
BOOL CDlgWallProps::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_btnDeleteSlab.AutoLoad();
    for (const WallLine& l : kLines) m_cbLine.AddString(l.line);
    m_cbLine.SetCurSel(0);
    OnLineChange();

    // If the wall cannot be opened, the remembered values are used instead.
    bool fromWall = IsEditMode() && LoadWall();
    if (!fromWall) {
        CString value;
        // An empty remembered value keeps the default: colour 1, finish 1, or size 0.
        if (GetDialogData(L"WallHeight", value) && !value.IsEmpty()) m_dHeight = _wtof(value);
        if (GetDialogData(L"WallWidth", value) && !value.IsEmpty()) m_dWidth = _wtof(value);
        if (GetDialogData(L"Color", value) && !value.IsEmpty()) m_nColor = _wtoi(value);
        if (GetDialogData(L"Finish", value) && !value.IsEmpty()) m_nFinish = _wtoi(value);
        if (GetDialogData(L"Slab", value)) m_strSlab = value;
        if (GetDialogData(L"Shape", value)) m_strShape = value;
    }
    // The lists are refilled only when the shape is a line's text; otherwise the first line stays.
    if (SelectExact(m_cbLine, m_strShape)) OnLineChange();
    // A wall's own sizes are shown even where the line's lists lack them, so that OK keeps them.
    if (fromWall) {
        SelectOrAdd(m_cbWidth, NumberText(m_dWidth));
        SelectOrAdd(m_cbHeight, NumberText(m_dHeight));
    } else {
        // For a new wall, a remembered size missing from the line's list leaves the line's default
        // selected.
        SelectExact(m_cbWidth, NumberText(m_dWidth));
        SelectExact(m_cbHeight, NumberText(m_dHeight));
    }
    if (SelectExact(m_cbColor, ColorNameFromId(m_nColor))) OnColorChange();
    SelectExact(m_cbFinish, FinishNameFromId(m_nFinish));
    if (!m_strSlab.IsEmpty()) SetDlgItemText(kSlabText, PieceDescription(m_strSlab));
    return TRUE;
}

// The height comes from the first vertex; if that vertex cannot be read, the height keeps its
// value. False means the wall could not be opened.
bool CDlgWallProps::LoadWall() {
    AcVornWall* wall = nullptr;
    if (acdbOpenObject(wall, m_wallId, AcDb::kForRead) != Acad::eOk || !wall) return false;
    m_dWidth = wall->width();
    AcVornWall::vertexData data;
    if (wall->vertexDataAt(0, data) == Acad::eOk) m_dHeight = data.height;
    VornProps props = wall->getVornProps();
    m_nColor = static_cast<DWORD>(props.color);
    m_nFinish = static_cast<DWORD>(props.finish);
    m_strSlab = wall->getSlabID();
    m_strShape = wall->getShape();
    wall->close();
    return true;
}

void CDlgWallProps::OnLineChange() {
    // When validation fails, the lists are left unchanged.
    if (!ValidateData()) return;
    m_strShape = SelectedText(m_cbLine);
    if (const WallLine* l = find_line(m_strShape)) {
        m_strCatalogueShape = l->shape;
        m_cbWidth.ResetContent();
        // The width list holds exactly one entry, the line's width.
        m_cbWidth.SetCurSel(m_cbWidth.AddString(NumberText(l->width)));
        m_cbHeight.ResetContent();
        for (int k = 1; k <= l->heights; ++k) m_cbHeight.AddString(NumberText(l->heightStep * k));
        m_cbHeight.SetCurSel(l->defaultHeight);
    }
    FillShapeColors(m_cbColor, m_strCatalogueShape);
    OnColorChange();
}

void CDlgWallProps::OnColorChange() {
    CString remembered = SelectedText(m_cbFinish);
    // m_nColor follows the combo, so OnInitDialog's later lookup of the finish uses the colour
    // just chosen.
    m_nColor = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    FillShapeFinishes(m_cbFinish, m_strCatalogueShape, m_nColor);
    if (!SelectExact(m_cbFinish, remembered) && m_cbFinish.GetCount() > 0) m_cbFinish.SetCurSel(0);
}

void CDlgWallProps::OnChooseSlab() { ChooseSlab(this, m_strSlab, kSlabText); }

void CDlgWallProps::OnDeleteSlab() { ClearSlab(this, m_strSlab, kSlabText); }

BOOL CDlgWallProps::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpWallProps);
    return TRUE;
}

void CDlgWallProps::OnOK() {
    if (!ValidateData()) return;
    // If colour or finish cannot be read, the dialog stays open.
    if (!ReadColorAndFinish(this, m_cbColor, m_cbFinish, m_nColor, m_nFinish)) return;
    // Sizes are read from the combo text, and empty text gives 0.
    m_dHeight = _wtof(SelectedText(m_cbHeight));
    m_dWidth = _wtof(SelectedText(m_cbWidth));
    m_strShape = SelectedText(m_cbLine);
    // Edit mode writes the values to the wall. A new wall instead stores them as the values
    // remembered for the next dialog.
    if (IsEditMode()) {
        WriteWall();
    } else {
        SetDialogData(L"WallHeight", NumberText(m_dHeight));
        SetDialogData(L"WallWidth", NumberText(m_dWidth));
        SetDialogData(L"Color", CString(vorn::win::format(L"%d", static_cast<int>(m_nColor)).c_str()));
        SetDialogData(L"Finish", CString(vorn::win::format(L"%d", static_cast<int>(m_nFinish)).c_str()));
        SetDialogData(L"Slab", m_strSlab);
        SetDialogData(L"Shape", m_strShape);
    }
    EndDialog(IDOK);
}

// If the wall cannot be opened for write, nothing is written, but OnOK still closes with IDOK.
void CDlgWallProps::WriteWall() {
    AcVornWall* wall = nullptr;
    if (acdbOpenObject(wall, m_wallId, AcDb::kForWrite) != Acad::eOk || !wall) return;
    wall->setVornProps({static_cast<Adesk::Int32>(m_nColor), static_cast<Adesk::Int32>(m_nFinish)});
    if (AcVornDataMgr* mgr = AcVornDataMgr::find())
        wall->setColorIndex(static_cast<Adesk::UInt16>(mgr->colorToAci(m_nColor)), true);
    wall->setWidth(m_dWidth);
    for (int i = 0; i < wall->numVerts(); ++i) {
        AcVornWall::vertexData data;
        AcGePoint3d point;
        wall->vertexDataAt(i, data);
        wall->vertexAt(i, point);
        data.height = m_dHeight;
        wall->addVertexAt(i, point, data);
    }
    wall->setSlabID(m_strSlab);
    // The wall's line is the one shown: a wall read from an older drawing gets it here.
    wall->setShape(m_strShape);
    wall->close();
}
