// CDlgFillParams: the fill dialog, its remembered settings, checks and layout pictures.
#include "dlgfillparams.h"

#include "dlgcatalog.h"
#include "help.h"

#include "service/vorndatamgr.h"
#include "service/vornrecords.h"

#include <arx/adui/dialog_data.h>
#include <arx/db/extents.h>
#include <mfc/commctrl.h>
#include <win/format.h>

#include <cmath>
#include <cwchar>
#include <cstdlib>

namespace {

using namespace fillparams_ids;

// Shapes laid without shifts, joints or offsets.
const wchar_t* const kFixedShapes[] = {L"VORN - CEVO",         L"VORN - CEVO ROVNÁ",
                                       L"VORN - KAMVEL",       L"VORN - PIRMUTA PLNÁ",
                                       L"VORN - PIRMUTA ZATRAVŇOVACÍ", L"VORN - REMIK"};

// Shortest %g form: 3.0 gives "3" and -0.25 gives "-0.25".
CString number_text(double v) { return CString(vorn::win::format(L"%g", v).c_str()); }

// The number at the start of the text, 0 when there is none (the C library's wide atof and atoi).
double text_to_double(const wchar_t* text) { return std::wcstod(text, nullptr); }
// Base 10, so "12.7" gives 12.
int text_to_int(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

// Case-sensitive; true only when prefix starts at index 0.
bool begins_with(const CString& text, const wchar_t* prefix) { return text.Find(prefix) == 0; }
// Case-sensitive search anywhere in the text.
bool contains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

}  // namespace

// Joint width by product name, tested in this order. Boskani names, any "15-" or a leading "BO"
// give 2; Jovka, Zupka, or a leading "JO", "41-" or "ZU" give 0; anything else, empty text
// included, gives 3. So "41-300" gives 0 and "X 15-200" gives 2.
double GetDefaultJoint(const CString& text) {
    if (contains(text, L"VORN - BOSKANI I") || contains(text, L"VORN - BOSKANI II") || contains(text, L"15-") ||
        begins_with(text, L"BO"))
        return 2.0;
    if (contains(text, L"VORN - JOVKA") || contains(text, L"VORN - ZUPKA") || begins_with(text, L"JO") ||
        begins_with(text, L"41-") || begins_with(text, L"ZU"))
        return 0.0;
    return 3.0;
}

BEGIN_MESSAGE_MAP(CDlgFillParams, CAcUiDialog)
    ON_BN_CLICKED(kChoose, OnChooseShape)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgFillParams::CDlgFillParams(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    // Names the store that GetDialogData and SetDialogData use for the remembered values.
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgFillParams");
}

// Both pointers are owned; a piece and a pattern may be held at once, and m_nKind says which one
// counts.
CDlgFillParams::~CDlgFillParams() {
    delete m_pPattern;
    delete m_pPiece;
}

// Returns a new copy that the caller deletes. It is null unless the kind is one piece, so a piece
// left over after choosing a pattern is never returned.
CVornPiece* CDlgFillParams::GetPiece() const {
    return m_nKind == fill_layout::kOnePiece && m_pPiece ? new CVornPiece(*m_pPiece) : nullptr;
}

// Same rule for patterns: null unless the kind is pattern.
CVornPattern* CDlgFillParams::GetPattern() const {
    return m_nKind == fill_layout::kPattern && m_pPattern ? new CVornPattern(*m_pPattern) : nullptr;
}

// Takes ownership and frees the previous pattern; passing null just clears it.
void CDlgFillParams::SetPattern(CVornPattern* pattern) {
    delete m_pPattern;
    m_pPattern = pattern;
}

// Takes ownership and frees the previous piece; passing null just clears it.
void CDlgFillParams::SetPiece(CVornPiece* piece) {
    delete m_pPiece;
    m_pPiece = piece;
}

void CDlgFillParams::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSpinOffsetX, m_spinOffsetX);
    DDX_Control(pDX, kSpinOffsetY, m_spinOffsetY);
    DDX_Control(pDX, kSpinJoint, m_spinJoint);
    DDX_Control(pDX, kSpinRotation, m_spinRotation);
    DDX_Control(pDX, kLayoutPicture, m_pictureLayout);
    DDX_Control(pDX, kDirectionPicture, m_pictureDirection);
    DDX_Radio(pDX, kAlternate, m_nLayout);
    DDX_Radio(pDX, kRows, m_nDirection);
    DDX_Text(pDX, kJoint, m_strJoint);
    DDX_Text(pDX, kOffsetX, m_strOffsetX);
    DDX_Text(pDX, kOffsetY, m_strOffsetY);
    DDX_Text(pDX, kRotation, m_strRotation);
    DDX_Text(pDX, kCurrent, m_strCurrent);
}

BOOL CDlgFillParams::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    // Four bitmaps from consecutive resource ids starting at kBitmapAlternate; ShowPicture indexes
    // them by id minus kBitmapAlternate.
    for (int i = 0; i < 4; ++i) m_bitmaps[i].LoadBitmap(kBitmapAlternate + i);

    AcVornDataMgr* mgr = AcVornDataMgr::find();
    CString value;
    // A remembered piece wins; the remembered pattern is read only while m_nKind is still 0.
    if (GetDialogData(L"Piece", value) && !value.IsEmpty() && mgr) {
        if (CVornPiece* piece = mgr->getPieceByID(value)) {
            SetPiece(piece);
            m_strCurrent = piece->m_pPiece ? piece->m_pPiece->m_strDescription : CString();
            m_nKind = fill_layout::kOnePiece;
        }
    }
    if (m_nKind == 0 && GetDialogData(L"Pattern", value) && !value.IsEmpty() && mgr) {
        if (CVornPattern* pattern = mgr->getPatternByName(value)) {
            SetPattern(pattern);
            m_strCurrent = pattern->m_pPattern ? pattern->m_pPattern->m_strName : CString();
            m_nKind = fill_layout::kPattern;
        }
    }
    if (GetDialogData(L"Rotation", value) && !value.IsEmpty()) m_dRotation = text_to_double(value);
    if (GetDialogData(L"OffsetX", value) && !value.IsEmpty()) m_dOffsetX = text_to_double(value);
    if (GetDialogData(L"OffsetY", value) && !value.IsEmpty()) m_dOffsetY = text_to_double(value);
    if (GetDialogData(L"Method", value) && !value.IsEmpty()) m_nMethod = text_to_int(value);
    // Measured first, because the offset checks below compare against the piece size.
    UpdatePieceSize();
    // A remembered value that OK would refuse (a store edited by hand or damaged) gives way to the
    // default, so that the dialog can be confirmed as it opens.
    if (!std::isfinite(m_dRotation) || m_dRotation < 0.0 || m_dRotation > 360.0) m_dRotation = 0.0;
    bool piece = m_nKind == fill_layout::kOnePiece && m_pPiece;
    // Example: a piece 0.3 wide with a stored X offset of 0.5 resets the offset to 0; with a
    // pattern only a non-finite value is reset.
    if (!std::isfinite(m_dOffsetX) || (piece && std::fabs(m_dOffsetX) > m_dPieceWidth)) m_dOffsetX = 0.0;
    if (!std::isfinite(m_dOffsetY) || (piece && std::fabs(m_dOffsetY) > m_dPieceHeight)) m_dOffsetY = 0.0;

    // The method is a set of flags. The stepped bit picks layout 1, the rows bit picks direction
    // 0, otherwise the columns bit picks direction 1; with neither bit the direction stays as it
    // was.
    m_nLayout = (m_nMethod & fill_layout::kStepped) ? 1 : 0;
    if (m_nMethod & fill_layout::kRows) m_nDirection = 0;
    else if (m_nMethod & fill_layout::kColumns) m_nDirection = 1;
    // Offsets are shown only when the stored method has a direction bit; otherwise the fields keep
    // their initial text.
    if (m_nMethod & (fill_layout::kRows | fill_layout::kColumns)) {
        m_strOffsetX = number_text(m_dOffsetX);
        m_strOffsetY = number_text(m_dOffsetY);
    }
    m_strRotation = number_text(m_dRotation);
    // The joint always starts at the product default for the current name; the stored Spacing is
    // not read back.
    m_dSpacing = GetDefaultJoint(m_strCurrent);
    m_strJoint = number_text(m_dSpacing);

    InitSpinButtons();
    // Pushes the members to the controls before UpdateShiftControls, which uses the layout and
    // direction to pick pictures and to enable the fields.
    UpdateData(FALSE);
    UpdateShiftControls();
    return TRUE;
}

void CDlgFillParams::ShowPicture(int pictureId, int bitmapId) {
    // bitmapId must be one of the four ids loaded in OnInitDialog.
    SendDlgItemMessage(pictureId, STM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(m_bitmaps[bitmapId - kBitmapAlternate].m_hObject));
}

BOOL CDlgFillParams::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case kAlternate: ShowPicture(kLayoutPicture, kBitmapAlternate); break;
    case kStepped: ShowPicture(kLayoutPicture, kBitmapStepped); break;
    case kRows: ShowPicture(kDirectionPicture, kBitmapRows); break;
    case kColumns: ShowPicture(kDirectionPicture, kBitmapColumns); break;
    default: break;
    }
    return CAcUiDialog::OnCommand(wp, lp);
}

void CDlgFillParams::OnChooseShape() {
    // Keeps the typed values if the catalog is cancelled; invalid input stops here.
    if (!UpdateData(TRUE)) return;
    CDlgCatalog dlg(this);
    dlg.SetFilter(2);
    if (dlg.DoModal() != IDOK) return;
    // A piece needs both its shape and piece records; otherwise the catalog's pattern is tried and
    // the incomplete piece is deleted.
    if (CVornPiece* piece = dlg.GetPiece(); piece && piece->m_pShape && piece->m_pPiece) {
        SetPiece(piece);
        m_strCurrent = piece->m_pPiece->m_strDescription;
        // Offsets start from the placement stored with the shape.
        m_strOffsetX = number_text(piece->m_pShape->m_placement.m_dHorizontalOffset);
        m_strOffsetY = number_text(piece->m_pShape->m_placement.m_dVerticalOffset);
        m_nKind = fill_layout::kOnePiece;
    } else if (CVornPattern* pattern = dlg.GetPattern(); pattern && pattern->m_pPattern) {
        delete piece;
        SetPattern(pattern);
        m_strCurrent = pattern->m_pPattern->m_strName;
        m_strOffsetX = number_text(pattern->m_pPattern->m_placement.m_dHorizontalOffset);
        m_strOffsetY = number_text(pattern->m_pPattern->m_placement.m_dVerticalOffset);
        // A pattern resets to a stepped layout in rows with rotation 0; the joint set here is
        // replaced by the product default below.
        m_nLayout = 1;
        m_nDirection = 0;
        m_strJoint = L"3";
        m_strRotation = L"0";
        m_nKind = fill_layout::kPattern;
    } else {
        // Neither result is usable, so both are freed and the dialog is left unchanged.
        delete piece;
        delete pattern;
        return;
    }
    m_dSpacing = GetDefaultJoint(m_strCurrent);
    m_strJoint = number_text(m_dSpacing);
    // For a pattern this sets the size to 0, since only kind 1 is measured.
    UpdatePieceSize();
    UpdateData(FALSE);
    UpdateShiftControls();
}

BOOL CDlgFillParams::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpFillParams);
    return TRUE;
}

void CDlgFillParams::UpdateShiftControls() {
    ShowPicture(kLayoutPicture, m_nLayout == 0 ? kBitmapAlternate : kBitmapStepped);
    ShowPicture(kDirectionPicture, m_nDirection == 0 ? kBitmapRows : kBitmapColumns);
    // Fields stay enabled except for a pattern or for a shape in kFixedShapes, matched ignoring
    // case.
    bool enable = !(m_nKind == fill_layout::kPattern && m_pPattern);
    if (enable && m_nKind == fill_layout::kOnePiece && m_pPiece && m_pPiece->m_pShape)
        for (const wchar_t* name : kFixedShapes)
            if (m_pPiece->m_pShape->m_strName.CompareNoCase(name) == 0) enable = false;
    for (int id : {kAlternate, kStepped, kRows, kColumns, kOffsetX, kOffsetY, kJoint, kSpinOffsetX, kSpinOffsetY,
                   kSpinJoint})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
    // Spin limits are the piece size truncated to whole units: a width of 2.7 gives -2 to 2.
    m_spinOffsetX.SetRange32(-static_cast<int>(m_dPieceWidth), static_cast<int>(m_dPieceWidth));
    m_spinOffsetY.SetRange32(-static_cast<int>(m_dPieceHeight), static_cast<int>(m_dPieceHeight));
}

void CDlgFillParams::InitSpinButtons() {
    UDACCEL accel{0, 1};
    for (CSpinButtonCtrl* spin : {&m_spinOffsetX, &m_spinOffsetY, &m_spinJoint, &m_spinRotation}) {
        spin->SetBase(10);
        spin->SetAccel(1, &accel);
    }
    m_spinOffsetX.SetRange32(-static_cast<int>(m_dPieceWidth), static_cast<int>(m_dPieceWidth));
    m_spinOffsetY.SetRange32(-static_cast<int>(m_dPieceHeight), static_cast<int>(m_dPieceHeight));
    // The joint's arrows cover every width OK accepts, so that the product defaults below 3 (2 and 0)
    // are reachable and the down arrow never raises the joint to 3.
    m_spinJoint.SetRange32(0, 5);
    // 0 to 360, the same range OK accepts.
    m_spinRotation.SetRange32(0, 360);
}

void CDlgFillParams::UpdatePieceSize() {
    m_dPieceWidth = m_dPieceHeight = 0.0;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    // The size stays 0 unless m_nKind is 1, a piece is held and the data manager exists.
    if (m_nKind != 1 || !m_pPiece || !mgr) return;
    AcDbObjectId blockId;
    mgr->getShapeBlock(blockId, m_pPiece);
    if (blockId.isNull()) return;
    // Extents start at the origin, so the size also spans the origin: a block from x 1 to 3 gives
    // a width of 3, not 2.
    AcDbExtents ext(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    AcDbExtents own;
    if (own.addBlockExt(blockId) == Acad::eOk && own.isValid()) ext.addExt(own);
    m_dPieceWidth = ext.maxPoint().x - ext.minPoint().x;
    m_dPieceHeight = ext.maxPoint().y - ext.minPoint().y;
}

bool CDlgFillParams::Fail(const wchar_t* message, int focusId) {
    MessageBox(message, L"Chyba", MB_OK | MB_ICONINFORMATION);
    if (CWnd* w = GetDlgItem(focusId)) GotoDlgCtrl(w);
    return false;
}

void CDlgFillParams::OnOK() {
    // Reads the fields; invalid input keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    CString upper = m_strCurrent;
    upper.MakeUpper();
    // Compared in upper case: a current name without "VORN" is looked up, in upper case, as a
    // pattern name.
    if (!contains(upper, L"VORN")) {
        // Anything else is taken as the name of a pattern.
        SetPiece(nullptr);
        SetPattern(nullptr);
        AcVornDataMgr* mgr = AcVornDataMgr::find();
        if (CVornPattern* pattern = mgr ? mgr->getPatternByName(upper) : nullptr) {
            SetPattern(pattern);
            m_strOffsetX = number_text(pattern->m_pPattern->m_placement.m_dHorizontalOffset);
            m_strOffsetY = number_text(pattern->m_pPattern->m_placement.m_dVerticalOffset);
            m_strJoint = L"3";
            m_nKind = fill_layout::kPattern;
        } else {
            // Not found: kind 0, which the selection check below refuses.
            m_nKind = 0;
        }
        m_dSpacing = GetDefaultJoint(upper);
        m_strJoint = number_text(m_dSpacing);
        UpdatePieceSize();
        // Refreshes the controls from the reloaded values; the second UpdateData then reads them
        // back as one set.
        UpdateData(FALSE);
        UpdateShiftControls();
    }
    if (!UpdateData(TRUE)) return;

    m_dOffsetX = text_to_double(m_strOffsetX);
    m_dOffsetY = text_to_double(m_strOffsetY);
    m_dRotation = text_to_double(m_strRotation);
    m_dSpacing = text_to_double(m_strJoint);
    // Requires a piece when the kind is one piece, or a pattern when the kind is pattern.
    if (!(m_nKind == fill_layout::kOnePiece && m_pPiece) && !(m_nKind == fill_layout::kPattern && m_pPattern)) {
        Fail(L"Musíte vybrat tvar pro vyplnění !", kCurrent);
        return;
    }
    // Written as "not within" so that a text that reads as no number (nan) fails too.
    if (m_nKind == fill_layout::kOnePiece && !(std::fabs(m_dOffsetX) <= m_dPieceWidth)) {
        Fail(L"Horizontální odsazení nesmí být větší než šířka prvku !", kOffsetX);
        return;
    }
    if (m_nKind == fill_layout::kOnePiece && !(std::fabs(m_dOffsetY) <= m_dPieceHeight)) {
        Fail(L"Vertikální odsazení nesmí být větší než výška prvku !", kOffsetY);
        return;
    }
    // Both ends are inclusive, so 0 and 360 pass.
    if (!(m_dRotation >= 0.0 && m_dRotation <= 360.0)) {
        Fail(L"Neplatná velikost netočení (platná je hodnota v rozsahu 0-360) !", kRotation);
        return;
    }
    if (!(m_dSpacing >= 0.0 && m_dSpacing <= 5.0)) {
        Fail(L"Neplatná velikost spáry (platná je hodnota v rozsahu 0-5) !", kJoint);
        return;
    }
    // One layout flag plus one direction flag, decoded again by OnInitDialog.
    m_nMethod = (m_nLayout == 0 ? fill_layout::kAlternate : fill_layout::kStepped) +
                (m_nDirection == 0 ? fill_layout::kRows : fill_layout::kColumns);

    // m_pPiece or m_pPattern is non-null here for its kind, by the check above.
    const bool onePiece = m_nKind == fill_layout::kOnePiece && m_pPiece->m_pPiece;
    const bool pattern = m_nKind == fill_layout::kPattern && m_pPattern->m_pPattern;
    // The unused record is stored empty, so the next opening restores only the kind chosen now.
    SetDialogData(L"Piece", onePiece ? m_pPiece->m_pPiece->m_strPiece.GetString() : L"");
    SetDialogData(L"Pattern", pattern ? m_pPattern->m_pPattern->m_strName.GetString() : L"");
    SetDialogData(L"Spacing", number_text(m_dSpacing));
    SetDialogData(L"Rotation", number_text(m_dRotation));
    SetDialogData(L"OffsetX", number_text(m_dOffsetX));
    SetDialogData(L"OffsetY", number_text(m_dOffsetY));
    SetDialogData(L"Method", CString(vorn::win::format(L"%d", m_nMethod).c_str()));
    // Closes with IDOK directly, since every value was already read above.
    EndDialog(IDOK);
}
