// CDlgInsertShape: the ring pieces that have a catalogue piece, the thumbnail of the row last
// changed, and the chosen record's index.
#include "dlginsertshape.h"

#include "shared/mkarxapp.h"

#include <mfc/commctrl.h>
#include <win/format.h>

#include <algorithm>

namespace {
using namespace insertshape_ids;

// The larger of the column's content width and its header's width.
void fit_column(CListCtrl& list, int column) {
    list.SetColumnWidth(column, LVSCW_AUTOSIZE);
    int content = list.GetColumnWidth(column);
    list.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
    int header = list.GetColumnWidth(column);
    list.SetColumnWidth(column, std::max(content, header));
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgInsertShape, CAcUiDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, kList, OnItemChanged)
END_MESSAGE_MAP()

CDlgInsertShape::CDlgInsertShape(CWnd* pParent) : CAcUiDialog(IDD, pParent) {}

CDlgInsertShape::~CDlgInsertShape() {
    if (m_hBitmap) DeleteObject(m_hBitmap);
}

void CDlgInsertShape::SetShapes(const VornRingPiece* shapes, int count) {
    m_pShapes = shapes;
    m_nCount = shapes ? count : 0;
}

void CDlgInsertShape::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPicture, m_picture);
    DDX_Control(pDX, kList, m_list);
}

BOOL CDlgInsertShape::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"Typ");
    m_list.InsertColumn(1, L"Kód");
    for (int i = 0; i < m_nCount; ++i) {
        const VornRingPiece& shape = m_pShapes[i];
        if (shape.pieceId.IsEmpty()) continue;
        int row = m_list.InsertItem(m_list.GetItemCount(), shape.type);
        m_list.SetItemText(row, 1, shape.pieceId);
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    fit_column(m_list, 0);
    fit_column(m_list, 1);
    if (m_list.GetItemCount() > 0) {
        showThumbnail(m_list.GetItemText(0, 0));
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_list.SetFocus();
    return FALSE;
}

void CDlgInsertShape::OnItemChanged(NMHDR* nm, LRESULT* result) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(nm);
    *result = 0;
    if (change->iItem >= 0) showThumbnail(m_list.GetItemText(change->iItem, 0));
}

void CDlgInsertShape::showThumbnail(const CString& type) {
    CMkArxApp* app = CMkArxApp::GetApp();
    const wchar_t* folder = app ? app->GetModuleFolder() : nullptr;
    std::wstring path = vorn::win::format(L"%s\\data\\thumbnails\\%s.bmp", folder ? folder : L"", type.GetString());
    HBITMAP previous = m_hBitmap;
    m_hBitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    // A thumbnail that fails to load leaves the picture empty rather than showing the previous type's.
    m_picture.SetBitmap(m_hBitmap);
    if (previous) DeleteObject(previous);
}

void CDlgInsertShape::OnOK() {
    int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // Nothing listed or nothing selected: there is no record to hand back.
    if (row < 0) {
        MessageBox(L"Vyberte prvek ze seznamu.", L"Neplatné zadání", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_nSelection = static_cast<int>(m_list.GetItemData(row));
    EndDialog(IDOK);
}
