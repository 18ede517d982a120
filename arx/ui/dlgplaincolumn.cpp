// CDlgPlainColumn: the wall pick, the placement checks, the columns made on the wall and the edit of
// an existing column.
#include "dlgplaincolumn.h"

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

namespace {
using namespace plaincolumn_ids;
// The ranges of the count and gap spin buttons.
constexpr int kMaxColumns = 100;
// These limits are in millimetres. They set the spin ranges in SetUpSpins and bound typed values
// in OnOK.
constexpr double kMinGap = 100.0, kMaxGap = 4000.0;

}  // namespace

// Only colour and line changes refill dependent lists. Height, length and width are read when OK
// is pressed.
BEGIN_MESSAGE_MAP(CDlgPlainColumn, CAcUiDialog)
    ON_BN_CLICKED(kPickWall, OnPickWall)
    ON_CBN_SELCHANGE(kColor, OnColorChange)
    ON_CBN_SELCHANGE(kLine, OnLineChange)
    ON_BN_CLICKED(kChooseSlab, OnChooseSlab)
    ON_BN_CLICKED(kDeleteSlab, OnDeleteSlab)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgPlainColumn::CDlgPlainColumn(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    // The root key and dialog name give GetDialogData and SetDialogData their storage, so count,
    // gap, colour and finish carry over to the next opening.
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgPlainColumn");
}

CDlgPlainColumn::~CDlgPlainColumn() = default;

void CDlgPlainColumn::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPickWall, m_btnPickWall);
    DDX_Control(pDX, kDeleteSlab, m_btnDeleteSlab);
    DDX_Control(pDX, kSpinVertex, m_spinVertex);
    DDX_Control(pDX, kSpinCount, m_spinCount);
    DDX_Control(pDX, kSpinGap, m_spinGap);
    DDX_Control(pDX, kColor, m_cbColor);
    DDX_Control(pDX, kFinish, m_cbFinish);
    DDX_Control(pDX, kHeight, m_cbHeight);
    DDX_Control(pDX, kLength, m_cbLength);
    DDX_Control(pDX, kWidth, m_cbWidth);
    DDX_Control(pDX, kLine, m_cbLine);
    DDX_Check(pDX, kShiftFirst, m_bShiftFirst);
}

// Lists are filled first for the default line and shape. Saved count, gap, colour and finish are
// restored next, and in edit mode LoadColumn then overrides them with the column's own values.
BOOL CDlgPlainColumn::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_btnPickWall.AutoLoad();
    m_btnDeleteSlab.AutoLoad();
    FillColumnSizes(m_strLine, m_cbHeight, &m_cbLength, nullptr, &m_cbWidth);
    FillShapeColors(m_cbColor, m_strShape);
    // Filling colours in code sends no selection message, so the finishes for the colour
    // FillShapeColors left selected are filled here.
    OnColorChange();
    for (const wchar_t* line : kColumnLines) m_cbLine.AddString(line);
    m_cbLine.SetCurSel(0);
    SetDlgItemText(kVertex, L"0");
    CString value;
    // A missing or empty saved value gives 1 column and a 100 mm gap. Text that parses to 0 is
    // reset by SetUpSpins to its lower limit.
    if (GetDialogData(L"Columns", value) && !value.IsEmpty()) m_nCount = _wtoi(value);
    else m_nCount = 1;
    if (GetDialogData(L"Distance", value) && !value.IsEmpty()) m_dGap = _wtof(value);
    else m_dGap = 100.0;
    SetDlgItemText(kCount, CString(vorn::win::format(L"%d", m_nCount).c_str()));
    SetDlgItemText(kGap, NumberText(m_dGap));
    SetUpSpins();
    if (GetDialogData(L"Color", value) && SelectExact(m_cbColor, value)) OnColorChange();
    if (GetDialogData(L"Finish", value)) SelectExact(m_cbFinish, value);
    if (IsEditMode()) LoadColumn();
    return TRUE;
}

// Each spin's range is set, and edit text outside it is replaced: the count falls back to "1" and
// the gap to "100". Before a wall is picked, the vertex range is 0 to 0.
void CDlgPlainColumn::SetUpSpins() {
    m_spinVertex.SetBase(10);
    m_spinVertex.SetRange32(m_nLowest, m_nHighest);
    KeepVertexInRange(this, kVertex, m_nLowest, m_nHighest);
    m_spinCount.SetRange32(1, kMaxColumns);
    int count = EditInt(this, kCount);
    if (count < 1 || count > kMaxColumns) SetDlgItemText(kCount, L"1");
    // The accelerator applies from the first moment, so each click moves the gap by 100.
    UDACCEL step{0, 100};
    m_spinGap.SetAccel(1, &step);
    m_spinGap.SetRange32(static_cast<int>(kMinGap), static_cast<int>(kMaxGap));
    double gap = EditDouble(this, kGap);
    if (gap < kMinGap || gap > kMaxGap) SetDlgItemText(kGap, L"100");
}

void CDlgPlainColumn::OnLineChange() {
    if (!ValidateData()) return;
    m_strLine = SelectedText(m_cbLine);
    m_strShape = ColumnShapeOfLine(m_strLine);
    FillShapeColors(m_cbColor, m_strShape);
    OnColorChange();
    FillColumnSizes(m_strLine, m_cbHeight, &m_cbLength, nullptr, &m_cbWidth);
}

void CDlgPlainColumn::OnColorChange() {
    FillShapeFinishes(m_cbFinish, m_strShape, m_cbColor.GetSelectedColor(m_cbColor.GetCurSel()));
    if (m_cbFinish.GetCount() > 0) m_cbFinish.SetCurSel(0);
}

// The range is reset first, so a failed pick leaves only vertex 0. A wall with 5 vertices gives 0
// to 3: each start vertex needs a vertex after it to form a segment.
void CDlgPlainColumn::OnPickWall() {
    m_nLowest = m_nHighest = 0;
    int vertices = 0;
    if (PickColumnWall(*this, 2, m_wallId, vertices)) {
        m_nHighest = vertices - 2;
        KeepVertexInRange(this, kVertex, m_nLowest, m_nHighest);
    }
    SetUpSpins();
}

void CDlgPlainColumn::OnChooseSlab() { ChooseSlab(this, m_strSlab, kSlabText); }

void CDlgPlainColumn::OnDeleteSlab() { ClearSlab(this, m_strSlab, kSlabText); }

BOOL CDlgPlainColumn::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpColumn);
    return TRUE;
}

// Callers return right after this, so the result of RefuseInput is not used.
bool CDlgPlainColumn::Fail(const wchar_t* message, int focusId) { return RefuseInput(*this, message, focusId); }

// Vertex, count and gap are checked only when creating. An edit changes just sizes, colour,
// finish, line and slab, never the position.
void CDlgPlainColumn::OnOK() {
    if (!ValidateData()) return;
    if (!IsEditMode()) {
        if (!CheckWallVertex(*this, m_wallId, kVertex, m_nLowest, m_nHighest, true, m_nVertex)) return;
        m_nCount = EditInt(this, kCount);
        if (m_nCount < 1) {
            Fail(L"Muste vytvořit nejméně jeden sloupek !", kCount);
            return;
        }
        // The spin buttons' ranges hold for typed numbers too.
        if (m_nCount > kMaxColumns) {
            Fail(L"Najednou lze vytvořit nejvýše 100 sloupků !", kCount);
            return;
        }
        if (m_nCount >= 2) {
            m_dGap = EditDouble(this, kGap);
            // The negated comparison also refuses a NaN.
            if (!(m_dGap >= kMinGap)) {
                Fail(L"Vzdálenost mezi sloupky musí být větší než 100 mm !", kGap);
                return;
            }
            if (m_dGap > kMaxGap) {
                Fail(L"Vzdálenost mezi sloupky může být nejvýše 4000 mm !", kGap);
                return;
            }
        } else {
            // A single column still needs a gap: when shifted, it stands gap plus length from the
            // vertex, e.g. 100 + 400 = 500.
            m_dGap = 100.0;
        }
    }
    if (!ReadColorAndFinish(this, m_cbColor, m_cbFinish, m_nColor, m_nFinish)) return;
    if (!ReadColumnSize(*this, m_cbHeight, kHeight, L"Nebyla vybrána platná výška !", m_dHeight) ||
        !ReadColumnSize(*this, m_cbLength, kLength, L"Nebyla vybrána platná délka !", m_dLength) ||
        !ReadColumnSize(*this, m_cbWidth, kWidth, L"Nebyla vybrána platná šířka !", m_dWidth))
        return;
    m_strLine = SelectedText(m_cbLine);
    // Edit mode skips the fit check because the column does not move.
    if (!IsEditMode() && !ColumnsFit()) {
        Fail(L"Sloupky se na úsek zdi nevejdou, zmenšete jejich počet nebo vzdálenost mezi nimi !", kCount);
        return;
    }
    if (IsEditMode()) {
        ApplyToColumn();
    } else {
        // Only created columns save their values, so an edit leaves the next opening's defaults
        // alone.
        SetDialogData(L"Columns", CString(vorn::win::format(L"%d", m_nCount).c_str()));
        SetDialogData(L"Distance", NumberText(m_dGap));
        SetDialogData(L"Color", ColorNameFromId(m_nColor));
        SetDialogData(L"Finish", FinishNameFromId(m_nFinish));
        SetDialogData(L"Shape", m_strLine);
        CreateColumns();
    }
    EndDialog(IDOK);
}

bool CDlgPlainColumn::ColumnsFit() const {
    // Every column starts on its segment (the last may reach past the segment's end vertex, as a
    // column longer than its segment does); one column at the vertex always stands.
    const int last = m_bShiftFirst ? m_nCount : m_nCount - 1;
    if (last == 0) return true;
    AcVornWall* wall = nullptr;
    // A wall that cannot be opened, or a segment lacking either vertex, is not refused here.
    if (acdbOpenObject(wall, m_wallId, AcDb::kForRead) != Acad::eOk || !wall) return true;
    AcGePoint3d a, b;
    const bool segment = wall->vertexAt(m_nVertex, a) == Acad::eOk && wall->vertexAt(m_nVertex + 1, b) == Acad::eOk;
    wall->close();
    if (!segment) return true;
    // Example: 3 columns of length 400 with gap 100, unshifted, need (100 + 400) * 2 = 1000 along
    // the segment; shifted, they need 1500. The tolerance lets an exact fit pass despite rounding.
    return (m_dGap + m_dLength) * last <= a.distanceTo(b) + 1e-6;
}

// The wall stays open for write while all columns are added and is closed once at the end. If it
// cannot be opened, no column is made.
void CDlgPlainColumn::CreateColumns() {
    AcVornWall* wall = nullptr;
    if (acdbOpenObject(wall, m_wallId, AcDb::kForWrite) != Acad::eOk || !wall) return;
    AcDbObjectId style = FindColumnStyle(false);
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    for (int j = 0; j < m_nCount; ++j) {
        auto* column = new AcVornColumn;
        column->setHeight(m_dHeight);
        column->setLength(m_dLength);
        column->setWidth(m_dWidth);
        AcGeVector3d direction;
        if (WallSegmentDirection(wall, m_nVertex, direction) == Acad::eOk) column->setDirection(direction);
        column->setStyle(style);
        if (mgr) column->setColorIndex(static_cast<Adesk::UInt16>(mgr->colorToAci(m_nColor)), true);
        double angle = 0;
        if (WallVertexAngle(wall, m_nVertex, angle) == Acad::eOk) column->setAngle(angle);
        column->setVornProps({static_cast<Adesk::Int32>(m_nColor), static_cast<Adesk::Int32>(m_nFinish)});
        column->setShape(m_strLine);
        if (!m_strSlab.IsEmpty()) column->setSlabID(m_strSlab);
        // With gap 100 and length 400, columns sit at 0, 500 and 1000 along the segment. When the
        // first is shifted, they sit at 500, 1000 and 1500.
        double distance = (m_dGap + m_dLength) * (m_bShiftFirst ? j + 1 : j);
        AddColumnToWall(column, wall, m_nVertex, distance);
    }
    wall->close();
}

// The line is selected first because OnLineChange refills colours and sizes. Sizes, colour and
// finish are then chosen, each after the refill that would otherwise wipe it.
void CDlgPlainColumn::LoadColumn() {
    AcVornColumn* column = nullptr;
    if (acdbOpenObject(column, m_columnId, AcDb::kForRead) != Acad::eOk || !column) return;
    if (SelectExact(m_cbLine, column->getShape())) OnLineChange();
    // The column's own sizes are shown even where the line's lists lack them.
    SelectOrAdd(m_cbHeight, NumberText(column->getHeight()));
    SelectOrAdd(m_cbLength, NumberText(column->getLength()));
    SelectOrAdd(m_cbWidth, NumberText(column->getWidth()));
    VornProps props = column->getVornProps();
    if (SelectExact(m_cbColor, ColorNameFromId(static_cast<DWORD>(props.color)))) OnColorChange();
    SelectExact(m_cbFinish, FinishNameFromId(static_cast<DWORD>(props.finish)));
    m_strSlab = column->getSlabID();
    // The column is closed before the slab description is looked up and shown.
    column->close();
    if (!m_strSlab.IsEmpty()) SetDlgItemText(kSlabText, PieceDescription(m_strSlab));
    // Placement controls are disabled because an edit never moves the column or adds more.
    for (int id : {kPickWall, kVertex, kSpinVertex, kCount, kSpinCount, kGap, kSpinGap})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
}

// Direction, angle and position stay as they were; only the values the dialog shows are written.
void CDlgPlainColumn::ApplyToColumn() {
    AcVornColumn* column = nullptr;
    if (acdbOpenObject(column, m_columnId, AcDb::kForWrite) != Acad::eOk || !column) return;
    column->setHeight(m_dHeight);
    column->setLength(m_dLength);
    column->setWidth(m_dWidth);
    if (AcVornDataMgr* mgr = AcVornDataMgr::find())
        column->setColorIndex(static_cast<Adesk::UInt16>(mgr->colorToAci(m_nColor)), true);
    column->setVornProps({static_cast<Adesk::Int32>(m_nColor), static_cast<Adesk::Int32>(m_nFinish)});
    // The slab id is written even when empty, so the column gets exactly what the dialog shows.
    column->setSlabID(m_strSlab);
    // The column's line is the one shown: a column read from an older drawing gets it here.
    column->setShape(m_strLine);
    column->close();
}
