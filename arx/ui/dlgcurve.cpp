// CDlgCurve: the curve dialog, its remembered settings, product rules, checks and the strip preview.
#include "dlgcurve.h"

#include "dlgcatalog.h"
#include "help.h"

#include "service/vorndatamgr.h"
#include "service/vornrecords.h"

#include "shared/dbutil.h"

#include <arx/adui/dialog_data.h>
#include <arx/db/block_table.h>
#include <arx/db/curve.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/transaction.h>
#include <arx/ed/document.h>
#include <arx/ed/grdraw.h>
#include <arx/ed/prompt.h>
#include <arx/ed/sysvar.h>
#include <arx/ed/trans.h>
#include <arx/db/ads.h>
#include <mfc/commctrl.h>
#include <win/format.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace {

using namespace curve_ids;

// Bitmaps of the corner pictures, in the order of m_bitmaps.
const int kCornerBitmaps[] = {1036, 1037, 1038, 1039, 1042};

// Shape names compared case-insensitively by PieceIs; the edging gets its own corner rule, and
// Fola II alone enables the Fola corner.
const wchar_t* const kPuslek = L"VORN - PUSLEK";
const wchar_t* const kFolaII = L"VORN - FOLA II";
// Any of these five shape names makes IsPalisade true, which turns off outline and trimming in
// ApplyPalisade.
const wchar_t* const kPalisades[] = {L"VORN - GOBRIVAN BIRGOS", L"VORN - GOBRIVAN DOLUK", L"VORN - GOBRIVAN GUTAREN",
                                     L"VORN - GOBRIVAN HUVALKA", L"VORN - GOBRIVAN SEBLA"};

// Shortest %g form: 3.0 gives "3" and 2.5 gives "2.5"; used for every number written to a field or
// to the settings store.
CString number_text(double v) { return CString(vorn::win::format(L"%g", v).c_str()); }
// Reads the leading number: "2.5mm" gives 2.5, and a text with no leading number gives 0.
double text_to_double(const wchar_t* text) { return std::wcstod(text, nullptr); }

constexpr double kPi = std::numbers::pi;

// True when the first nine characters match those of "VORN - FOLA", that is "VORN - FO", ignoring
// case; a name shorter than nine characters never matches.
bool kerb_line_name(const CString& name) {
    CString prefix = CString(L"VORN - FOLA").Left(9);
    return name.GetLength() >= 9 && name.Left(9).CompareNoCase(prefix) == 0;
}

// An arrow drawn as temporary vectors: a shaft and a head of 20 lines, sized by the view.
void draw_arrow(const AcGePoint3d& p, const AcGeVector3d& d, int colour, double factor) {
    resbuf rb{};
    double viewSize = 1.0;
    // VIEWSIZE is the height of the current view in drawing units, so the arrow keeps its size on
    // screen at any zoom; 1 is used when the variable cannot be read.
    if (acedGetVar(L"VIEWSIZE", &rb) == RTNORM && rb.restype == RTREAL) viewSize = rb.resval.rreal;
    // With VIEWSIZE 100 and factor 0.19 the shaft is 19 long, the head's base sits 3.8 back from
    // the tip and the head has a radius of 0.95.
    double s = viewSize * factor;
    AcGePoint3d tip = p + d * s;
    // u and v span the plane across d, so the head's lines fan out around the shaft as a cone.
    AcGeVector3d u = d.perpVector().normal();
    AcGeVector3d v = d.crossProduct(u).normal();
    auto draw = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        ads_point from, to;
        ads_point wa = {a.x, a.y, a.z}, wb = {b.x, b.y, b.z};
        resbuf world{}, user{};
        world.restype = RTSHORT;
        world.resval.rint = 0;
        user.restype = RTSHORT;
        user.resval.rint = 1;
        // acedGrDraw takes points in the current UCS, so both ends are converted from world (code
        // 0) to user (code 1) coordinates.
        acedTrans(wa, &world, &user, 0, from);
        acedTrans(wb, &world, &user, 0, to);
        acedGrDraw(from, to, colour, 0);
    };
    draw(p, tip);
    AcGePoint3d base = tip - d * (0.2 * s);
    for (int k = 0; k < 20; ++k) {
        // Steps of pi/10 (18 degrees) give twenty spokes around the full circle.
        double a = k * kPi / 10;
        draw(tip, base + (u * std::cos(a) + v * std::sin(a)) * (0.05 * s));
    }
}

// Length along the X and Y axes through the centre of the block, as the engine measures a piece.
bool measure_block(const AcDbBlockTableRecord* block, const AcGePoint3d& c, double& length, double& width) {
    // Two unit lines through c; kExtendThis extends them without limit, so each entity is cut
    // along the whole axis wherever it lies.
    AcDbLine alongX(c, c + AcGeVector3d(1, 0, 0)), alongY(c, c + AcGeVector3d(0, 1, 0));
    // Starting at c means the spans always include the centre; a block that no axis crosses leaves
    // both spans at zero and the function returns false.
    double minX = c.x, maxX = c.x, minY = c.y, maxY = c.y;
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (block->newIterator(raw) != Acad::eOk) return false;
    std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step()) {
        AcDbEntity* ent = nullptr;
        // Entities that cannot be opened are skipped and add nothing to the size.
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
        AcGePoint3dArray hits;
        if (alongX.intersectWith(ent, AcDb::kExtendThis, hits) == Acad::eOk)
            for (int k = 0; k < hits.length(); ++k) {
                minX = std::min(minX, hits[k].x);
                maxX = std::max(maxX, hits[k].x);
            }
        // Clears the X hits so the Y pass sees only its own points.
        hits.setLogicalLength(0);
        if (alongY.intersectWith(ent, AcDb::kExtendThis, hits) == Acad::eOk)
            for (int k = 0; k < hits.length(); ++k) {
                minY = std::min(minY, hits[k].y);
                maxY = std::max(maxY, hits[k].y);
            }
        ent->close();
    }
    // Example: hits at x = -0.1 and 0.1 and at y = -0.05 and 0.05 give a length of 0.2 and a width
    // of 0.1.
    length = maxX - minX;
    width = maxY - minY;
    return length > 0.00001 && width > 0.00001;
}

// Unit vector across the curve at its start, taken from the first derivative at the start
// parameter; the preview's arrows point along it.
AcGeVector3d start_normal(const AcDbCurve* curve) {
    double sp = 0;
    AcGeVector3d deriv;
    curve->getStartParam(sp);
    curve->getFirstDeriv(sp, deriv);
    return deriv.perpVector().normal();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCurve, CAcUiDialog)
    ON_BN_CLICKED(kChoose, OnChoosePiece)
    ON_BN_CLICKED(kPreview, OnPreview)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgCurve::CDlgCurve(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    // Names the store where GetDialogData and SetDialogData keep the values remembered between
    // openings of the dialog.
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgCurve");
}

// The dialog owns m_pPiece; callers only ever get copies from GetPiece.
CDlgCurve::~CDlgCurve() { delete m_pPiece; }

CVornPiece* CDlgCurve::GetPiece() const { return m_pPiece ? new CVornPiece(*m_pPiece) : nullptr; }

// Kept in degrees, as the list shows it: 90 gives pi/2, about 1.5708.
double CDlgCurve::GetRotation() const { return m_dRotation * kPi / 180.0; }

// Takes ownership of piece and frees the previous one; the description field becomes empty for
// null or for a piece without a piece record.
void CDlgCurve::SetPiece(CVornPiece* piece) {
    delete m_pPiece;
    m_pPiece = piece;
    m_strCurrent = piece && piece->m_pPiece ? piece->m_pPiece->m_strDescription : CString();
}

// Case-insensitive match on the shape name; false when there is no piece or no shape record.
bool CDlgCurve::PieceIs(const wchar_t* shape) const {
    return m_pPiece && m_pPiece->m_pShape && m_pPiece->m_pShape->m_strName.CompareNoCase(shape) == 0;
}

bool CDlgCurve::IsPalisade() const {
    for (const wchar_t* name : kPalisades)
        if (PieceIs(name)) return true;
    return false;
}

bool CDlgCurve::IsKerbLine() const { return m_pPiece && m_pPiece->m_pShape && kerb_line_name(m_pPiece->m_pShape->m_strName); }

void CDlgCurve::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPicture, m_picture);
    DDX_Control(pDX, kSpinOffsetStart, m_spinOffsetStart);
    DDX_Control(pDX, kSpinOffsetEnd, m_spinOffsetEnd);
    DDX_Control(pDX, kSpinSpacing, m_spinSpacing);
    DDX_Control(pDX, kRotation, m_rotations);
    DDX_Check(pDX, kEnableEnd, m_nEnableOffsetEnd);
    DDX_Check(pDX, kEnableStart, m_nEnableOffsetStart);
    DDX_Radio(pDX, kEndingKeep, m_nEnding);
    DDX_Radio(pDX, kPlacementUp, m_nPlacement);
    DDX_Check(pDX, kCreateOutline, m_nCreateOutline);
    DDX_Radio(pDX, kCornerPuslek, m_nCorner);
    DDX_Check(pDX, kTrimAll, m_nTrimAllBlocks);
    DDX_Check(pDX, kOffsetForAll, m_nOffsetForAll);
    DDX_Text(pDX, kCurrent, m_strCurrent);
    DDX_Text(pDX, kSpacing, m_strSpacing);
    DDX_Text(pDX, kOffsetStart, m_strOffsetStart);
    DDX_Text(pDX, kOffsetEnd, m_strOffsetEnd);
}

// Ids with no control in the template are ignored.
void CDlgCurve::Enable(int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

// Finds the bitmap id in kCornerBitmaps and shows the bitmap loaded at the same index: 1039 shows
// m_bitmaps[3]. An id that is not in the table changes nothing.
void CDlgCurve::ShowCornerPicture(int bitmapId) {
    for (int i = 0; i < 5; ++i)
        if (kCornerBitmaps[i] == bitmapId)
            SendDlgItemMessage(kPicture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bitmaps[i].m_hObject));
}

// Kerb lines offer only 0 and 180 degrees, while other pieces also offer 90; ResetContent clears
// the selection, so callers select again afterwards.
void CDlgCurve::FillRotations() {
    m_rotations.ResetContent();
    if (IsKerbLine()) {
        for (const wchar_t* r : {L"0", L"180"}) m_rotations.AddString(r);
    } else {
        for (const wchar_t* r : {L"0", L"90", L"180"}) m_rotations.AddString(r);
    }
}

void CDlgCurve::SelectRotation(const CString& text) {
    // Exact match ignoring case; a value missing from the list falls back to the first entry, "0".
    // For example, a remembered "90" with a kerb line selects "0".
    int index = m_rotations.FindStringExact(-1, text);
    m_rotations.SetCurSel(index >= 0 ? index : 0);
}

CString CDlgCurve::SelectedRotation() const {
    CString text;
    // Empty when nothing is selected, which text_to_double then reads as 0.
    int index = m_rotations.GetCurSel();
    if (index >= 0) m_rotations.GetLBText(index, text);
    return text;
}

void CDlgCurve::ApplyPalisade() {
    bool palisade = IsPalisade();
    // Palisades clear and disable outline and trimming; other pieces get both controls back.
    if (palisade) m_nCreateOutline = m_nTrimAllBlocks = 0;
    for (int id : {kCreateOutline, kTrimAll}) Enable(id, !palisade);
    // The edging's pieces are never cut: its corner options stay off whatever the palisade rule says.
    Enable(kCornerMitre, !palisade && !PieceIs(kPuslek));
}

void CDlgCurve::EnableOffsets() {
    Enable(kOffsetStart, m_nEnableOffsetStart != 0);
    Enable(kSpinOffsetStart, m_nEnableOffsetStart != 0);
    Enable(kOffsetEnd, m_nEnableOffsetEnd != 0);
    Enable(kSpinOffsetEnd, m_nEnableOffsetEnd != 0);
}

BOOL CDlgCurve::OnInitDialog() {
    // Called first because the base dialog's data exchange attaches the controls bound in
    // DoDataExchange, and the spins and rotation list below need them.
    CAcUiDialog::OnInitDialog();
    for (int i = 0; i < 5; ++i) m_bitmaps[i].LoadBitmap(kCornerBitmaps[i]);

    // Stays -1 when the curve cannot be opened or measured; OK then refuses any enabled offset,
    // since no value is below -0.5.
    m_dCurveLength = -1.0;
    AcDbCurve* curve = nullptr;
    if (acdbOpenObject(curve, m_curveId, AcDb::kForRead) == Acad::eOk) {
        double sp = 0, ep = 0, ds = 0, de = 0;
        // Length is the distance at the end parameter minus the distance at the start parameter.
        if (curve->getStartParam(sp) == Acad::eOk && curve->getEndParam(ep) == Acad::eOk &&
            curve->getDistAtParam(sp, ds) == Acad::eOk && curve->getDistAtParam(ep, de) == Acad::eOk)
            m_dCurveLength = de - ds;
        curve->close();
    }

    // 32-bit ranges: the offsets of a curve longer than 65 m still reach half its length.
    UDACCEL accel{0, 1};
    // Half the curve length, truncated and capped at the largest int; 0 when the length is
    // unknown. A curve 150.8 long lets the arrows go up to 75.
    int halfLength = m_dCurveLength > 0.0 ? static_cast<int>(std::min(m_dCurveLength / 2, 2147483647.0)) : 0;
    for (CSpinButtonCtrl* spin : {&m_spinOffsetStart, &m_spinOffsetEnd, &m_spinSpacing}) {
        spin->SetBase(10);
        // A single acceleration step with an increment of 1, so each arrow click always moves the
        // value by 1.
        spin->SetAccel(1, &accel);
    }
    m_spinOffsetStart.SetRange32(0, halfLength);
    m_spinOffsetEnd.SetRange32(0, halfLength);
    // 0 to 10 matches the spacing range that OK accepts.
    m_spinSpacing.SetRange32(0, 10);

    CString value;
    DWORD number = 0;
    // The stored text is the piece record id that OK writes; an unknown id leaves the dialog with
    // no piece.
    if (GetDialogData(L"Piece", value) && !value.IsEmpty())
        if (AcVornDataMgr* mgr = AcVornDataMgr::find())
            if (CVornPiece* piece = mgr->getPieceByID(value)) SetPiece(piece);
    // Built after the piece is restored, so the list fits the piece before the remembered rotation
    // is selected in it.
    FillRotations();
    if (GetDialogData(L"Spacing", value) && !value.IsEmpty()) m_dSpacing = text_to_double(value);
    m_strSpacing = number_text(m_dSpacing);
    if (GetDialogData(L"Rotation", value) && !value.IsEmpty()) {
        m_dRotation = text_to_double(value);
        SelectRotation(value);
    } else {
        m_rotations.SetCurSel(0);
    }
    if (GetDialogData(L"OffsetStart", value) && !value.IsEmpty()) m_dOffsetStart = text_to_double(value);
    if (GetDialogData(L"OffsetEnd", value) && !value.IsEmpty()) m_dOffsetEnd = text_to_double(value);
    m_strOffsetStart = number_text(m_dOffsetStart);
    m_strOffsetEnd = number_text(m_dOffsetEnd);
    struct Remembered {
        const wchar_t* name;
        int* member;
    };
    // Each remembered integer overwrites its member only when the store holds it; otherwise the
    // class default stays.
    for (const Remembered& r : {Remembered{L"Placement", &m_nPlacement}, Remembered{L"Ending", &m_nEnding},
                                Remembered{L"Corner", &m_nCorner}, Remembered{L"EnableOffsetEnd", &m_nEnableOffsetEnd},
                                Remembered{L"EnableOffsetStart", &m_nEnableOffsetStart},
                                Remembered{L"CreateOutline", &m_nCreateOutline},
                                Remembered{L"TrimAllBlocks", &m_nTrimAllBlocks},
                                Remembered{L"OffsetForAll", &m_nOffsetForAll}})
        if (GetDialogData(r.name, number)) *r.member = static_cast<int>(number);

    EnableOffsets();
    // The piece decides the corner whatever was remembered: the edging allows only its own corner
    // (0), and every other piece starts at 1 with the edging corner disabled.
    if (PieceIs(kPuslek)) {
        m_nCorner = 0;
        Enable(kCornerPuslek, true);
        for (int id : {kCornerNone, kCornerPiece, kCornerMitre, kCornerFola}) Enable(id, false);
        ShowCornerPicture(1036);
    } else {
        m_nCorner = 1;
        Enable(kCornerPuslek, false);
    }
    // Runs after the remembered outline and trim flags are loaded, so a palisade overrides them.
    ApplyPalisade();
    DisplayData();
    return TRUE;
}

BOOL CDlgCurve::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case kEnableStart:
    case kEnableEnd: {
        // Reads the check box straight from the control, because the members change only on data
        // exchange; the edit field and its spin follow the box at once.
        bool start = LOWORD(wp) == kEnableStart;
        bool on = IsDlgButtonChecked(LOWORD(wp)) == BST_CHECKED;
        Enable(start ? kOffsetStart : kOffsetEnd, on);
        Enable(start ? kSpinOffsetStart : kSpinOffsetEnd, on);
        break;
    }
    case kCornerPuslek: ShowCornerPicture(1036); break;
    case kCornerNone: ShowCornerPicture(1037); break;
    case kCornerPiece: ShowCornerPicture(1038); break;
    case kCornerMitre: ShowCornerPicture(1039); break;
    case kCornerFola: ShowCornerPicture(1042); break;
    default: break;
    }
    // Passed on so that message-map handlers such as OnChoosePiece and OnPreview still run.
    return CAcUiDialog::OnCommand(wp, lp);
}

void CDlgCurve::OnChoosePiece() {
    // Reads the controls into the members before the catalog opens.
    UpdateData(TRUE);
    CDlgCatalog dlg(this);
    dlg.SetFilter(4);
    // Only a confirmed result of kind 1 is used; anything else leaves the dialog as it was.
    if (dlg.DoModal() != IDOK || dlg.GetKind() != 1) return;
    CVornPiece* piece = dlg.GetPiece();
    if (!piece) return;
    SetPiece(piece);
    // Corner options are reset for the new piece: all are enabled, then narrowed below.
    m_nCorner = 1;
    for (int id : {kCornerPuslek, kCornerNone, kCornerPiece, kCornerMitre, kCornerFola}) Enable(id, true);
    if (PieceIs(kPuslek)) {
        m_nCorner = 0;
        for (int id : {kCornerNone, kCornerPiece, kCornerMitre, kCornerFola}) Enable(id, false);
        ShowCornerPicture(1036);
    } else {
        Enable(kCornerPuslek, false);
        // Fola II is the only piece that enables the Fola corner; it also shows the picture with
        // id 1037.
        if (PieceIs(kFolaII)) {
            Enable(kCornerFola, true);
            ShowCornerPicture(1037);
        } else {
            Enable(kCornerFola, false);
        }
    }
    // Keeps the chosen rotation across the rebuild; if the new list lacks it (90 for a kerb line),
    // the first entry is selected.
    CString rotation = SelectedRotation();
    FillRotations();
    SelectRotation(rotation);
    ApplyPalisade();
    DisplayData();
}

BOOL CDlgCurve::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpCurve);
    return TRUE;
}

// Always returns false so that a check can end with it; focus moves to the control named by
// focusId.
bool CDlgCurve::Fail(const wchar_t* message, const wchar_t* caption, int focusId) {
    MessageBox(message, caption, MB_OK | MB_ICONINFORMATION);
    if (CWnd* w = GetDlgItem(focusId)) GotoDlgCtrl(w);
    return false;
}

void CDlgCurve::OnOK() {
    if (!ValidateData()) return;
    if (!m_pPiece) {
        Fail(L"Musíte vybrat tvar pro vyplnění !", L"Chyba", kCurrent);
        return;
    }
    // The fields read as text to double does: "2,5" as 2, a text with no number in front as 0.
    // Written as "not within" so that a text that reads as NaN ("nan") fails too.
    m_dSpacing = text_to_double(m_strSpacing);
    if (!(m_dSpacing >= 0.0 && m_dSpacing <= 10.0)) {
        Fail(L"Mezera musí být větší než 0 a menší než 10!", L"Neplatné zadání", kSpacing);
        return;
    }
    m_dRotation = text_to_double(SelectedRotation());
    if (!(m_dRotation >= 0.0 && m_dRotation <= 360.0)) {
        Fail(L"Úhel natočení musí být v rozsahu 0-360 stupňů!", L"Neplatné zadání", kRotation);
        return;
    }
    const wchar_t* offsetFault = L"Odsazení musí být větší nebo rovno 0 a menší než polovina délky křivky!";
    // A disabled offset is stored as 0 whatever its field says. Example: on a curve 20 long an
    // offset must be below 10, so 9.99 passes and 10 fails.
    m_dOffsetStart = 0.0;
    if (m_nEnableOffsetStart) {
        m_dOffsetStart = text_to_double(m_strOffsetStart);
        if (!(m_dOffsetStart >= 0.0 && m_dOffsetStart < m_dCurveLength / 2)) {
            Fail(offsetFault, L"Neplatné zadání", kOffsetStart);
            return;
        }
    }
    m_dOffsetEnd = 0.0;
    if (m_nEnableOffsetEnd) {
        m_dOffsetEnd = text_to_double(m_strOffsetEnd);
        if (!(m_dOffsetEnd >= 0.0 && m_dOffsetEnd < m_dCurveLength / 2)) {
            Fail(offsetFault, L"Neplatné zadání", kOffsetEnd);
            return;
        }
    }
    // Stores the piece record id, which OnInitDialog later passes to getPieceByID; the rotation is
    // stored in degrees.
    SetDialogData(L"Piece", m_pPiece->m_pPiece ? m_pPiece->m_pPiece->m_strPiece.GetString() : L"");
    SetDialogData(L"Spacing", number_text(m_dSpacing));
    SetDialogData(L"Rotation", number_text(m_dRotation));
    SetDialogData(L"OffsetStart", number_text(m_dOffsetStart));
    SetDialogData(L"OffsetEnd", number_text(m_dOffsetEnd));
    SetDialogData(L"Placement", static_cast<DWORD>(m_nPlacement));
    SetDialogData(L"Ending", static_cast<DWORD>(m_nEnding));
    SetDialogData(L"Corner", static_cast<DWORD>(m_nCorner));
    SetDialogData(L"EnableOffsetEnd", static_cast<DWORD>(m_nEnableOffsetEnd));
    SetDialogData(L"EnableOffsetStart", static_cast<DWORD>(m_nEnableOffsetStart));
    SetDialogData(L"CreateOutline", static_cast<DWORD>(m_nCreateOutline));
    SetDialogData(L"TrimAllBlocks", static_cast<DWORD>(m_nTrimAllBlocks));
    SetDialogData(L"OffsetForAll", static_cast<DWORD>(m_nOffsetForAll));
    CAcUiDialog::OnOK();
}

void CDlgCurve::OnPreview() {
    m_dRotation = text_to_double(SelectedRotation());
    // BeginEditorCommand hands control to the drawing so the preview can be seen and the prompt
    // answered; CompleteEditorCommand(TRUE) brings the dialog back.
    BeginEditorCommand();
    AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
    AcDbTransactionManager* transactions = doc ? doc->transactionManager() : nullptr;
    // The outlines that DrawPreview appends are made inside this transaction.
    AcTransaction* transaction = transactions ? transactions->startTransaction() : nullptr;
    DrawPreview();
    int answer = 0;
    // Waits for the user's answer before the preview is taken away.
    acedGetInt(L"\nStiskněte libovolnou klávesu...", &answer);
    // What the preview added goes with the transaction.
    if (transaction) transactions->abortTransaction();
    CompleteEditorCommand(TRUE);
}

void CDlgCurve::DrawPreview() {
    ValidateData();
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (!m_pPiece || !mgr) return;
    AcDbObjectId blockId;
    // The block that draws the piece; nothing is drawn when there is none or it cannot be opened.
    mgr->getShapeBlock(blockId, m_pPiece);
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    AcDbExtents ext;
    bool measured = false;
    double length = 0, width = 0;
    if (ext.addBlockExt(blockId) == Acad::eOk && ext.isValid()) {
        // Centre of the block's extents, where measure_block places its axis lines.
        AcGePoint3d c = ext.minPoint() + (ext.maxPoint() - ext.minPoint()) / 2;
        measured = measure_block(block, c, length, width);
    }
    block->close();
    // A block with a zero or tiny span draws nothing.
    if (!measured) return;

    AcDbCurve* curve = nullptr;
    if (acdbOpenObject(curve, m_curveId, AcDb::kForRead) != Acad::eOk) return;
    // Kerb lines get a colour-2 arrow at the curve start, drawn along the reversed normal turned
    // by the chosen rotation; a rotation of 180 flips it.
    if (IsKerbLine()) {
        AcGePoint3d start;
        curve->getStartPoint(start);
        AcGeVector3d dir = start_normal(curve).rotateBy(m_dRotation * kPi / 180.0, AcGeVector3d::kZAxis);
        draw_arrow(start, -dir, 2, 0.19);
    }
    AcDbVoidPtrArray outlines;
    // Adds a clone of the curve itself as an outline; a clone that is not a curve is deleted.
    auto copyOf = [&]() {
        AcRxObject* copy = curve->clone();
        if (AcDbCurve::cast(copy)) outlines.append(copy);
        else delete copy;
    };
    // Placement picks the strip's edges. 0 is the curve plus an offset of +width, 1 is offsets of
    // +width/2 and -width/2, and 2 is the curve plus an offset of -width. For width 0.2, placement
    // 1 offsets by 0.1 and -0.1.
    if (m_nPlacement == 0) {
        copyOf();
        curve->getOffsetCurves(width, outlines);
    } else if (m_nPlacement == 1) {
        curve->getOffsetCurves(width / 2, outlines);
        curve->getOffsetCurves(-width / 2, outlines);
    } else {
        copyOf();
        curve->getOffsetCurves(-width, outlines);
    }
    // The outlines are separate objects, so the curve can be closed before the loop.
    curve->close();
    for (int i = 0; i < outlines.length(); ++i) {
        auto* outline = static_cast<AcDbCurve*>(outlines[i]);
        outline->setColorIndex(1, true);
        AcGePoint3d start;
        outline->getStartPoint(start);
        AcGeVector3d v = start_normal(outline);
        // For lines the normal is reversed before the arrows below are drawn.
        if (AcDbLine::cast(outline)) v = -v;
        // The first outline gets an arrow along v for placements 1 and 2, or along -v for
        // placement 0; with placement 1 every later outline also gets an arrow along -v.
        if (i == 0 && (m_nPlacement == 1 || m_nPlacement == 2)) draw_arrow(start, v, 1, 0.13);
        if ((i == 0 && m_nPlacement == 0) || (i != 0 && m_nPlacement == 1)) draw_arrow(start, -v, 1, 0.13);
        AcDbObjectId id;
        // An appended outline is closed and left to the transaction that OnPreview aborts; one
        // that fails to append is deleted.
        if (AppendEntityToBlock(outline, id, L"*Model_Space")) outline->close();
        else delete outline;
    }
}
