// CDlgCornerColumn: the wall pick, the placement on one or every inner vertex, the columns made on
// the wall and the edit of an existing corner column.
#include "dlgcornercolumn.h"

#include "columnutil.h"
#include "help.h"
#include "walldlgutil.h"

#include "dbx/core/vorncolumn.h"
#include "dbx/core/vornwall.h"
#include "dbx/core/wallvertex.h"
#include "service/vorncolors.h"
#include "service/vorndatamgr.h"

#include <arx/adui/dialog_data.h>
#include <arx/db/open.h>
#include <win/text.h>
#include <mfc/commctrl.h>
#include <win/format.h>

#include <cstdlib>
#include <vector>

namespace {
using namespace cornercolumn_ids;

// The entry with exactly that text, else the first.
void select_or_first(CComboBox& combo, const CString& text) {
    // An empty combo is left with no selection.
    if (!SelectExact(combo, text) && combo.GetCount() > 0) combo.SetCurSel(0);
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgCornerColumn, CAcUiDialog)
    ON_BN_CLICKED(kPickWall, OnPickWall)
    ON_CBN_SELCHANGE(kColor, OnColorChange)
    ON_CBN_SELCHANGE(kLine, OnLineChange)
    ON_BN_CLICKED(kOneVertex, OnOneVertex)
    ON_BN_CLICKED(kEveryVertex, OnEveryVertex)
    ON_BN_CLICKED(kChooseSlab, OnChooseSlab)
    ON_BN_CLICKED(kDeleteSlab, OnDeleteSlab)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgCornerColumn::CDlgCornerColumn(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    SetRootKey(vorn::adui::product_root_key());
    // The dialog name scopes the GetDialogData and SetDialogData values used below.
    SetDialogName(L"VornMenu:DlgCornerColumn");
}

CDlgCornerColumn::~CDlgCornerColumn() = default;

void CDlgCornerColumn::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPickWall, m_btnPickWall);
    DDX_Control(pDX, kDeleteSlab, m_btnDeleteSlab);
    DDX_Control(pDX, kSpinVertex, m_spinVertex);
    DDX_Control(pDX, kColor, m_cbColor);
    DDX_Control(pDX, kFinish, m_cbFinish);
    DDX_Control(pDX, kHeight, m_cbHeight);
    DDX_Control(pDX, kLength1, m_cbLength1);
    DDX_Control(pDX, kLength2, m_cbLength2);
    DDX_Control(pDX, kLine, m_cbLine);
}

// Order matters: colours are filled before finishes, and the saved colour is restored before the
// finishes are refilled and the saved finish selected. Edit mode runs last, so the column's own
// values override the saved ones.
BOOL CDlgCornerColumn::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_btnPickWall.AutoLoad();
    m_btnDeleteSlab.AutoLoad();
    FillColumnSizes(m_strLine, m_cbHeight, &m_cbLength1, &m_cbLength2, nullptr);
    FillShapeColors(m_cbColor, m_strShape);
    OnColorChange();
    for (const wchar_t* line : kColumnLines) m_cbLine.AddString(line);
    m_cbLine.SetCurSel(0);
    CString value;
    // "0" or any text that _wtoi reads as 0 means one vertex; any other number means every vertex.
    // An empty value keeps the current placement.
    if (GetDialogData(L"VertexPlacement", value) && !value.IsEmpty()) m_nPlacement = _wtoi(value) == 0 ? 0 : 1;
    ShowPlacement();
    if (GetDialogData(L"ColumnHeight", value)) select_or_first(m_cbHeight, value);
    if (GetDialogData(L"ColumnLength1", value)) select_or_first(m_cbLength1, value);
    if (GetDialogData(L"ColumnLength2", value)) select_or_first(m_cbLength2, value);
    if (GetDialogData(L"Color", value)) select_or_first(m_cbColor, value);
    // The finish list depends on the colour, so it must be refilled after the saved colour is
    // selected and before the saved finish is looked up.
    OnColorChange();
    if (GetDialogData(L"Finish", value)) select_or_first(m_cbFinish, value);
    SetDlgItemText(kVertex, L"1");
    SetUpSpin();
    if (IsEditMode()) LoadColumn();
    return TRUE;
}

void CDlgCornerColumn::ShowPlacement() {
    CheckDlgButton(kOneVertex, m_nPlacement == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kEveryVertex, m_nPlacement == 0 ? BST_UNCHECKED : BST_CHECKED);
    // The vertex edit and its spin are usable only for one-vertex placement.
    for (int id : {kVertex, kSpinVertex})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_nPlacement == 0);
}

void CDlgCornerColumn::OnOneVertex() {
    m_nPlacement = 0;
    ShowPlacement();
}

void CDlgCornerColumn::OnEveryVertex() {
    m_nPlacement = 1;
    ShowPlacement();
}

void CDlgCornerColumn::SetUpSpin() {
    // Step of 1 from the first moment of holding, in decimal, within the inner-vertex range set by
    // OnPickWall.
    UDACCEL step{0, 1};
    m_spinVertex.SetAccel(1, &step);
    m_spinVertex.SetBase(10);
    m_spinVertex.SetRange32(m_nLowest, m_nHighest);
}

// The line decides the shape, which decides the colours and finishes, and also the sizes offered.
// Nothing changes if validation fails.
void CDlgCornerColumn::OnLineChange() {
    if (!ValidateData()) return;
    m_strLine = SelectedText(m_cbLine);
    m_strShape = ColumnShapeOfLine(m_strLine);
    FillShapeColors(m_cbColor, m_strShape);
    OnColorChange();
    FillColumnSizes(m_strLine, m_cbHeight, &m_cbLength1, &m_cbLength2, nullptr);
}

void CDlgCornerColumn::OnColorChange() {
    FillShapeFinishes(m_cbFinish, m_strShape, m_cbColor.GetSelectedColor(m_cbColor.GetCurSel()));
    if (m_cbFinish.GetCount() > 0) m_cbFinish.SetCurSel(0);
}

void CDlgCornerColumn::OnPickWall() {
    int vertices = -1;
    // A corner needs both neighbours: only inner vertices carry one.
    const bool taken = PickColumnWall(*this, 3, m_wallId, vertices);
    // Inner vertices run from 1 to the vertex count minus 2. For a wall of 6 vertices the range is
    // 1 to 4, leaving out vertices 0 and 5. The range is updated whenever a count came back, even
    // if the pick was not taken, while the count used by CreateColumns changes only on a taken
    // pick.
    if (vertices >= 0) {
        m_nLowest = 1;
        m_nHighest = vertices - 2;
    }
    if (taken) {
        m_nVertexCount = vertices;
        // Clamps the vertex already typed into the new range.
        KeepVertexInRange(this, kVertex, m_nLowest, m_nHighest);
    }
    SetUpSpin();
}

void CDlgCornerColumn::OnChooseSlab() { ChooseSlab(this, m_strSlab, kSlabText); }

void CDlgCornerColumn::OnDeleteSlab() { ClearSlab(this, m_strSlab, kSlabText); }

BOOL CDlgCornerColumn::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpColumn);
    return TRUE;
}

void CDlgCornerColumn::OnOK() {
    if (!ValidateData()) return;
    // The vertex typed counts only when the column goes on one vertex.
    if (!IsEditMode() && !CheckWallVertex(*this, m_wallId, kVertex, m_nLowest, m_nHighest, m_nPlacement == 0, m_nVertex))
        return;
    if (!ReadColorAndFinish(this, m_cbColor, m_cbFinish, m_nColor, m_nFinish)) return;
    if (!ReadColumnSize(*this, m_cbHeight, kHeight, L"Nebyla vybrána platná výška !", m_dHeight) ||
        !ReadColumnSize(*this, m_cbLength1, kLength1, L"Nebyla vybrána platná délka 1 !", m_dLength1) ||
        !ReadColumnSize(*this, m_cbLength2, kLength2, L"Nebyla vybrána platná délka 2 !", m_dLength2))
        return;
    m_strLine = SelectedText(m_cbLine);
    // The placement is saved only when creating, because edit mode never changes it.
    if (!IsEditMode()) SetDialogData(L"VertexPlacement", CString(vorn::win::format(L"%d", m_nPlacement).c_str()));
    SetDialogData(L"ColumnHeight", NumberText(m_dHeight));
    SetDialogData(L"ColumnLength1", NumberText(m_dLength1));
    SetDialogData(L"ColumnLength2", NumberText(m_dLength2));
    SetDialogData(L"Color", ColorNameFromId(m_nColor));
    SetDialogData(L"Finish", FinishNameFromId(m_nFinish));
    SetDialogData(L"Shape", m_strLine);
    // The values are saved before the drawing is changed, so they are kept even if opening the
    // wall or column fails.
    if (IsEditMode()) ApplyToColumn();
    else CreateColumns();
    EndDialog(IDOK);
}

void CDlgCornerColumn::CreateColumns() {
    std::vector<int> vertices;
    // Every-vertex placement covers 1 to the count minus 2. For a count of 2 or less the list is
    // empty and the wall is never opened.
    if (m_nPlacement == 0) vertices.push_back(m_nVertex);
    else
        for (int i = 1; i <= m_nVertexCount - 2; ++i) vertices.push_back(i);
    if (vertices.empty()) return;
    AcVornWall* wall = nullptr;
    if (acdbOpenObject(wall, m_wallId, AcDb::kForWrite) != Acad::eOk || !wall) return;
    AcDbObjectId style = FindColumnStyle(true);
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    for (int vertex : vertices) {
        auto* column = new AcVornColumn;
        column->setHeight(m_dHeight);
        column->setLength(m_dLength1);
        column->setWidth(m_dLength2);
        AcGeVector3d direction;
        // Direction and angle are set only when the wall yields them for that vertex; otherwise
        // the column keeps its defaults.
        if (WallSegmentDirection(wall, vertex, direction) == Acad::eOk) column->setDirection(direction);
        column->setStyle(style);
        if (mgr) column->setColorIndex(static_cast<Adesk::UInt16>(mgr->colorToAci(m_nColor)), true);
        double angle = 0;
        if (WallVertexAngle(wall, vertex, angle) == Acad::eOk) column->setAngle(angle);
        column->setVornProps({static_cast<Adesk::Int32>(m_nColor), static_cast<Adesk::Int32>(m_nFinish)});
        column->setShape(m_strLine);
        // An empty slab is not written to new columns.
        if (!m_strSlab.IsEmpty()) column->setSlabID(m_strSlab);
        AddColumnToWall(column, wall, vertex, 0.0);
    }
    // The wall stays open for write through the whole loop and is closed once after it.
    wall->close();
}

void CDlgCornerColumn::LoadColumn() {
    AcVornColumn* column = nullptr;
    if (acdbOpenObject(column, m_columnId, AcDb::kForRead) != Acad::eOk || !column) return;
    // The line is selected first, because OnLineChange refills the colours and sizes that the
    // following lines select from.
    if (SelectExact(m_cbLine, column->getShape())) OnLineChange();
    // SelectOrAdd lets a stored size that is not in the list still be shown.
    SelectOrAdd(m_cbHeight, NumberText(column->getHeight()));
    SelectOrAdd(m_cbLength1, NumberText(column->getLength()));
    SelectOrAdd(m_cbLength2, NumberText(column->getWidth()));
    VornProps props = column->getVornProps();
    if (SelectExact(m_cbColor, ColorNameFromId(static_cast<DWORD>(props.color)))) OnColorChange();
    SelectExact(m_cbFinish, FinishNameFromId(static_cast<DWORD>(props.finish)));
    m_strSlab = column->getSlabID();
    // The column is closed before the slab description is looked up.
    column->close();
    if (!m_strSlab.IsEmpty()) SetDlgItemText(kSlabText, PieceDescription(m_strSlab));
    for (int id : {kPickWall, kOneVertex, kVertex, kSpinVertex, kEveryVertex})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
}

void CDlgCornerColumn::ApplyToColumn() {
    AcVornColumn* column = nullptr;
    if (acdbOpenObject(column, m_columnId, AcDb::kForWrite) != Acad::eOk || !column) return;
    column->setHeight(m_dHeight);
    column->setLength(m_dLength1);
    column->setWidth(m_dLength2);
    if (AcVornDataMgr* mgr = AcVornDataMgr::find())
        column->setColorIndex(static_cast<Adesk::UInt16>(mgr->colorToAci(m_nColor)), true);
    column->setVornProps({static_cast<Adesk::Int32>(m_nColor), static_cast<Adesk::Int32>(m_nFinish)});
    // Unlike CreateColumns, an empty slab is written here, which clears the column's slab.
    column->setSlabID(m_strSlab);
    column->setShape(m_strLine);
    column->close();
}
