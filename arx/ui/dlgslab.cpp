// CDlgSlab: the slab types, their colours and finishes, the thumbnail and the chosen piece.
#include "dlgslab.h"

#include "catalogutil.h"
#include "help.h"
#include "walldlgutil.h"

#include "service/vorncolors.h"
#include "service/vorndatabase.h"
#include "service/vornqueries.h"
#include "shared/vornxml.h"

#include <shared/mkarxapp.h>

#include <win/format.h>

namespace {
using namespace slab_ids;

// The type names serve three purposes: the combo's text, the thumbnail's file name and the shape
// looked up in the catalogue. Unless m_bShowFirstType is set, OnInitDialog skips the first entry.
const wchar_t* const kSlabTypes[] = {
    L"VORN - ZÁKRYTOVÁ DESKA I",  L"VORN - ZÁKRYTOVÁ DESKA II", L"VORN - ZÁKRYTOVÁ DESKA III",
    L"VORN - ZÁKRYTOVÁ DESKA IV", L"VORN - ZÁKRYTOVÁ DESKA V",  L"VORN - KEFA ZÁKRYTOVÁ DESKA",
};
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSlab, CAcUiDialog)
    ON_CBN_SELCHANGE(kType, OnTypeChange)
    ON_CBN_SELCHANGE(kColor, OnColorChange)
    ON_CBN_SELCHANGE(kFinish, OnFinishChange)
    ON_WM_HELPINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgSlab::CDlgSlab(CWnd* pParent) : CAcUiDialog(IDD, pParent) {}

// OnDestroy has already taken the bitmap out of the picture control, so the handle is freed here
// only once, by its owner.
CDlgSlab::~CDlgSlab() {
    if (m_hBitmap) DeleteObject(m_hBitmap);
}

void CDlgSlab::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPicture, m_picture);
    DDX_Control(pDX, kColor, m_cbColor);
    DDX_Control(pDX, kType, m_cbType);
    DDX_Control(pDX, kFinish, m_cbFinish);
}

BOOL CDlgSlab::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    // The start index is 1 when the first type is hidden, so combo item 0 is then the second type.
    for (std::size_t i = m_bShowFirstType ? 0 : 1; i < std::size(kSlabTypes); ++i) m_cbType.AddString(kSlabTypes[i]);
    m_cbType.SetCurSel(0);
    // This one call runs the whole chain (thumbnail, colours, finishes, piece), so the dialog
    // opens with a piece already chosen.
    OnTypeChange();
    return TRUE;
}

// The handlers form a chain: type refills colours and calls OnColorChange, which refills finishes
// and calls OnFinishChange, which sets m_strSlab. Any change therefore recomputes the piece.
void CDlgSlab::OnTypeChange() {
    CString type = SelectedText(m_cbType);
    std::wstring path = vorn::win::format(L"%s\\data\\thumbnails\\%s.bmp", CMkArxApp::GetApp()->GetModuleFolder(),
                                          type.GetString());
    // A type that is no plain file name (a path such as "..\\x") names no thumbnail.
    if (!vorn::ui::is_block_file_name(type.GetString())) path.clear();
    // The old bitmap is detached before it is deleted, so the control never holds a freed handle.
    if (m_hBitmap) {
        m_picture.SetBitmap(nullptr);
        DeleteObject(m_hBitmap);
    }
    m_hBitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    m_picture.SetBitmap(m_hBitmap);
    // The colour is remembered by its text, so it stays selected when the new type offers it too.
    CString remembered = SelectedText(m_cbColor);
    FillShapeColors(m_cbColor, type);
    if (!remembered.IsEmpty()) SelectExact(m_cbColor, remembered);
    OnColorChange();
}

void CDlgSlab::OnColorChange() {
    CString remembered = SelectedText(m_cbFinish);
    FillShapeFinishes(m_cbFinish, SelectedText(m_cbType), m_cbColor.GetSelectedColor(m_cbColor.GetCurSel()));
    // The finish is kept by name, or else the first finish is taken. With an empty list nothing is
    // selected, and OnFinishChange then reads finish 0.
    if (!SelectExact(m_cbFinish, remembered) && m_cbFinish.GetCount() > 0) m_cbFinish.SetCurSel(0);
    OnFinishChange();
}

void CDlgSlab::OnFinishChange() {
    DWORD color = m_cbColor.GetSelectedColor(m_cbColor.GetCurSel());
    CString finishText = SelectedText(m_cbFinish);
    DWORD finish = finishText.IsEmpty() ? 0 : FinishIdFromName(finishText);
    CString type = SelectedText(m_cbType);
    // A type without a matching piece clears the choice, so that no other type's slab is kept.
    m_strSlab.Empty();
    CString description;
    // A query is made only with a database and a non-zero colour and finish. Otherwise m_strSlab
    // stays empty and the name label is cleared.
    if (CVornDatabase* db = VornCatalogue(); db && color && finish) {
        CVornQryPiece query(type, color, finish);
        db->ExecutePieceQuery(query);
        // Only the first matching piece is taken.
        query.MoveFirst();
        if (const CVornPiece* piece = query.GetCurrent(); piece && piece->m_pPiece) {
            m_strSlab = piece->m_pPiece->m_strPiece;
            description = piece->m_pPiece->m_strDescription;
        }
    }
    SetDlgItemText(kName, description);
}

BOOL CDlgSlab::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpSlab);
    return TRUE;
}

// The picture is cleared while the window still exists; the destructor then deletes the bitmap.
void CDlgSlab::OnDestroy() {
    m_picture.SetBitmap(nullptr);
    CAcUiDialog::OnDestroy();
}
