// CDlgPieceProps: colours, finishes and heights of a shape's pieces, the piece's details and the 2D/3D choice.
#include "dlgpieceprops.h"

#include "catalogutil.h"
#include "help.h"
#include "shared/vornsettings.h"

#include "service/vorncolors.h"
#include "service/vorndatabase.h"
#include "service/vorndatamgr.h"
#include "service/vornqueries.h"

#include <memory>
#include <vector>

namespace {
using namespace pieceprops_ids;
}  // namespace

// The combos form a cascade: a colour change refills the finishes, which refill the heights, which
// refresh the details. Each list therefore matches the selections above it.
BEGIN_MESSAGE_MAP(CDlgPieceProps, CAcUiDialog)
    ON_CBN_SELCHANGE(kColor, fillFinishes)
    ON_CBN_SELCHANGE(kFinish, fillHeights)
    ON_CBN_SELCHANGE(kHeight, updateDetails)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgPieceProps::CDlgPieceProps(CWnd* pParent) : CAcUiDialog(IDD, pParent) {}

// m_pPiece belongs to the dialog and is set only in OnOK, so it stays null unless OK succeeded.
CDlgPieceProps::~CDlgPieceProps() { delete m_pPiece; }

// Each call makes a separate copy, so the dialog's own piece stays valid until the destructor
// frees it.
CVornPiece* CDlgPieceProps::GetPiece() const { return m_pPiece ? new CVornPiece(*m_pPiece) : nullptr; }

void CDlgPieceProps::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kHeight, m_cbHeight);
    DDX_Control(pDX, kFinish, m_cbFinish);
    DDX_Control(pDX, kColor, m_cbColor);
    // m_nViewMode is the index of the checked button in the group that starts at kRadio2D, so it
    // is 0 when kRadio2D is checked.
    DDX_Radio(pDX, kRadio2D, m_nViewMode);
    DDX_Control(pDX, kLink, m_link);
    DDX_Control(pDX, kNote, m_note);
    // m_cbPieceId runs parallel to m_cbHeight: fillHeights builds them together, so item i holds
    // the piece id for height item i.
    DDX_Control(pDX, kPieceId, m_cbPieceId);
}

BOOL CDlgPieceProps::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpPieceProps);
    return TRUE;
}

CString CDlgPieceProps::selectedText(const CComboBox& combo) const {
    CString text;
    int index = combo.GetCurSel();
    if (index >= 0) combo.GetLBText(index, text);
    return text;
}

// The height selection is the index into the parallel piece-id combo. With no height selected, or
// an index past that combo's end, the id is empty.
CString CDlgPieceProps::selectedPieceId() const {
    CString id;
    int index = m_cbHeight.GetCurSel();
    if (index >= 0 && index < m_cbPieceId.GetCount()) m_cbPieceId.GetLBText(index, id);
    return id;
}

// Order matters here. The shape must be known before colours are filled, and the preset colour
// must be chosen before finishes are refilled, because each fill reads the selection above it.
BOOL CDlgPieceProps::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_link.SetLinkTarget(kVornProductWebAddress);
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    std::unique_ptr<CVornPiece> preset;
    // The looked-up piece lives only in the unique_ptr and is freed when initialisation returns.
    // Only values copied out of it stay.
    if (!m_strPresetId.IsEmpty() && mgr) preset.reset(mgr->getPieceByID(m_strPresetId));
    if (preset && preset->m_pShape) m_strShape = preset->m_pShape->m_strName;
    if (!m_strShape.IsEmpty()) {
        fillColors();
        fillFinishes();
    }
    if (preset && preset->m_pPiece) {
        int color = m_cbColor.FindStringExact(-1, ColorNameFromId(preset->m_pPiece->m_nColor));
        if (color >= 0) m_cbColor.SetCurSel(color);
        // SetCurSel sends no CBN_SELCHANGE, so the fills the message map would trigger are called
        // by hand.
        fillFinishes();
        int finish = m_cbFinish.FindStringExact(-1, FinishNameFromId(preset->m_pPiece->m_nFinish));
        if (finish >= 0) m_cbFinish.SetCurSel(finish);
        fillHeights();
        // The preset's id is found in the parallel combo, and the same index is selected in both
        // combos so height and id stay in step.
        for (int i = 0; i < m_cbPieceId.GetCount(); ++i) {
            CString id;
            m_cbPieceId.GetLBText(i, id);
            if (id == preset->m_pPiece->m_strPiece) {
                m_cbPieceId.SetCurSel(i);
                m_cbHeight.SetCurSel(i);
                break;
            }
        }
        updateDetails();
    }
    ShowCatalogueVersion(this, kVersion);
    // The 2D/3D radios are enabled only when a model is allowed and the selected piece has a model
    // file. Otherwise they keep their resource state.
    if (m_bAllowModel && mgr) {
        CString id = selectedPieceId();
        std::unique_ptr<CVornPiece> piece(id.IsEmpty() ? nullptr : mgr->getPieceByID(id));
        if (piece && mgr->modelFileExists(piece.get())) {
            GetDlgItem(kRadio2D)->EnableWindow(TRUE);
            GetDlgItem(kRadio3D)->EnableWindow(TRUE);
        }
    }
    return TRUE;
}

void CDlgPieceProps::fillColors() {
    m_cbColor.ResetContent();
    CVornDatabase* db = VornCatalogue();
    if (!db) return;
    CVornQryAllColorsFromShape query(m_strShape);
    db->Execute(query);
    for (const CVornColor* color : query.GetList()) m_cbColor.AddColor(color->m_nColor);
    // The colour PŘÍRODNÍ is preferred as the default, else the first colour. An empty list keeps
    // no selection.
    int natural = m_cbColor.FindStringExact(-1, L"PŘÍRODNÍ");
    m_cbColor.SetCurSel(natural >= 0 ? natural : 0);
}

// STANDARD wins over the remembered finish, which is tried only when STANDARD is absent. The first
// entry is the last resort.
void CDlgPieceProps::selectFinish(const CString& remembered) {
    int index = m_cbFinish.FindStringExact(-1, L"STANDARD");
    if (index < 0 && !remembered.IsEmpty()) index = m_cbFinish.FindStringExact(-1, remembered);
    m_cbFinish.SetCurSel(index >= 0 ? index : 0);
}

void CDlgPieceProps::fillFinishes() {
    CString remembered = selectedText(m_cbFinish);
    DWORD color = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    // A colour value of 0 returns at once and leaves the finish and height lists as they were.
    if (color == 0) return;
    m_cbFinish.ResetContent();
    if (CVornDatabase* db = VornCatalogue()) {
        CVornQryAllFinishesFromShape query(m_strShape, color);
        db->Execute(query);
        for (const CVornFinish* finish : query.GetList()) m_cbFinish.AddString(FinishNameFromId(finish->m_nFinish));
    }
    selectFinish(remembered);
    fillHeights();
    selectFinish(remembered);
}

void CDlgPieceProps::fillHeights() {
    CString colorText;
    if (m_cbColor.GetCurSel() >= 0) m_cbColor.GetLBText(m_cbColor.GetCurSel(), colorText);
    DWORD color = ColorIdFromName(colorText);
    DWORD finish = FinishIdFromName(selectedText(m_cbFinish));
    m_cbHeight.ResetContent();
    m_cbPieceId.ResetContent();
    if (CVornDatabase* db = VornCatalogue()) {
        CVornQryPiece query(m_strShape, color, finish);
        db->ExecutePieceQuery(query);
        // Heights are compared by value, so that 6 and 6.05, or 8 and 80, are offered side by side.
        std::vector<double> listed;
        // Only the first piece met at each height is listed, and its id becomes the one that
        // height stands for.
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) {
            const CVornPiece* piece = query.GetCurrent();
            if (!piece || !piece->m_pPiece) continue;
            double height = piece->m_pPiece->m_dHeight;
            bool present = false;
            for (double h : listed) present = present || SameHeight(h, height);
            if (present) continue;
            int index = m_cbHeight.AddString(HeightText(height));
            // Item data holds the height times ten as an integer, so 12 becomes 120.
            m_cbHeight.SetItemData(index, static_cast<DWORD_PTR>(height * 10.0));
            // Inserting at the index the height combo returned keeps both lists aligned, even if
            // the height combo sorts.
            m_cbPieceId.InsertString(index, piece->m_pPiece->m_strPiece);
            listed.push_back(height);
        }
    }
    if (m_cbHeight.GetCount() > 0) m_cbHeight.SetCurSel(0);
    updateDetails();
}

// The query is rerun and scanned for the row whose id matches the selected one. With no catalogue
// or no id, the detail fields keep their old text.
void CDlgPieceProps::updateDetails() {
    DWORD color = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    DWORD finish = FinishIdFromName(selectedText(m_cbFinish));
    CString id = selectedPieceId();
    CVornDatabase* db = VornCatalogue();
    if (!db || id.IsEmpty()) return;
    CVornQryPiece query(m_strShape, color, finish);
    db->ExecutePieceQuery(query);
    for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) {
        const CVornPiece* piece = query.GetCurrent();
        // Collate compares by locale collation. The loop never stops early, so a later matching
        // row overwrites an earlier one.
        if (!piece || !piece->m_pPiece || piece->m_pPiece->m_strPiece.Collate(id) != 0) continue;
        SetDlgItemText(kDescription, piece->m_pPiece->m_strDescription);
        if (piece->m_pShape) {
            SetDlgItemText(kLength, piece->m_pShape->m_strNoteLength);
            SetDlgItemText(kWidth, piece->m_pShape->m_strNoteWidth);
            SetDlgItemText(kPieceHeight, piece->m_pShape->m_strNoteHeight);
        }
        SetNote(piece->m_pPiece->m_strNotice);
    }
}

void CDlgPieceProps::SetNote(const CString& text) {
    if (text.IsEmpty()) {
        m_note.SetText(L"");
    } else {
        m_note.SetBold(true).SetForeColor(RGB(200, 0, 0)).SetText(text);
    }
    UpdateData(FALSE);
}

// The piece is looked up afresh from the selected id. Without one the dialog stays open with focus
// on the heights. Otherwise it replaces any earlier piece, and the base OnOK reads the radio and
// closes.
void CDlgPieceProps::OnOK() {
    CString id = selectedPieceId();
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    CVornPiece* piece = (mgr && !id.IsEmpty()) ? mgr->getPieceByID(id) : nullptr;
    if (!piece) {
        MessageBox(L"Musíte vybrat prvek v seznamu.", L"Neplatný vstup", MB_OK | MB_ICONINFORMATION);
        GotoDlgCtrl(GetDlgItem(kHeight));
        return;
    }
    delete m_pPiece;
    m_pPiece = piece;
    CAcUiDialog::OnOK();
}
