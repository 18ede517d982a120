// The host's dialog base classes.
#include <arx/adui/dialog.h>

#include <arx/adui/dialog_data.h>
#include <win/text.h>

#include <cwchar>

IMPLEMENT_DYNAMIC(CAdUiBaseDialog, CDialog)
IMPLEMENT_DYNAMIC(CAcUiDialog, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CAdUiBaseDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// "left top width height" of the last run, in a key of its own below the dialog's data, so that no
// dialog value of the same name ("Placement" of the curve dialog) is overwritten.
constexpr const wchar_t* kPlacement = L"Placement";
// "VornMenu:DlgRemember" keeps its placement in "VornMenu:DlgRemember\Window", a subkey below the
// dialog's own values.
CString placement_key(const CString& dialogName) { return dialogName + L"\\Window"; }

}  // namespace

CAdUiBaseDialog::CAdUiBaseDialog(UINT template_id, CWnd* parent, HINSTANCE resources)
    : CDialog(template_id, parent), m_hResources(resources) {}

CAdUiBaseDialog::~CAdUiBaseDialog() = default;

// An empty m_rootKey falls back to the product key, the same rule key_of applies when the data is
// read or written.
CString CAdUiBaseDialog::GetRootKey() const { return m_rootKey.IsEmpty() ? vorn::adui::product_root_key() : m_rootKey; }

BOOL CAdUiBaseDialog::GetDialogData(LPCWSTR value_name, CString& value, LPCWSTR default_value) {
    // An unnamed dialog or a missing value returns FALSE; value then changes only when a default
    // is given, so a null default leaves it as it was.
    if (vorn::adui::read_dialog_value(m_rootKey, m_dialogName, value_name, value)) return TRUE;
    if (default_value) value = default_value;
    return FALSE;
}

BOOL CAdUiBaseDialog::GetDialogData(LPCWSTR value_name, DWORD& value, DWORD default_value) {
    CString text;
    if (!vorn::adui::read_dialog_value(m_rootKey, m_dialogName, value_name, text)) {
        value = default_value;
        return FALSE;
    }
    // Read as decimal; text that is not a number gives 0 and still returns TRUE.
    value = static_cast<DWORD>(std::wcstoul(text, nullptr, 10));
    return TRUE;
}

BOOL CAdUiBaseDialog::SetDialogData(LPCWSTR value_name, LPCWSTR value) {
    // A null value is stored as an empty string, so the name exists afterwards.
    return vorn::adui::write_dialog_value(m_rootKey, m_dialogName, value_name, value ? value : L"") ? TRUE : FALSE;
}

BOOL CAdUiBaseDialog::SetDialogData(LPCWSTR value_name, DWORD value) {
    CString text;
    // Numbers are kept as decimal text, the form the DWORD reader parses back.
    text.Format(L"%u", value);
    return SetDialogData(value_name, text);
}

BOOL CAdUiBaseDialog::ValidateData() { return UpdateData(TRUE); }
BOOL CAdUiBaseDialog::DisplayData() { return UpdateData(FALSE); }

// Returns the id's existing entry, so repeated calls for one control change the same settings
// instead of adding entries.
CAdUiBaseDialog::Anchor& CAdUiBaseDialog::anchor(UINT id) {
    for (auto& a : anchors_)
        if (a.id == id) return a;
    // The start rectangle is the control's place in client coordinates when it is first named;
    // without a window or control it stays all zero.
    RECT r{};
    if (HWND c = ::GetDlgItem(m_hWnd, static_cast<int>(id))) {
        ::GetWindowRect(c, &r);
        ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r.left));
        ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r.right));
    }
    // A new entry neither moves nor stretches until its percentages are set.
    anchors_.push_back(Anchor{id, 0, 0, 0, 0, r});
    return anchors_.back();
}

void CAdUiBaseDialog::MoveControlX(UINT id, LONG percent) { anchor(id).move_x = percent; }
void CAdUiBaseDialog::MoveControlY(UINT id, LONG percent) { anchor(id).move_y = percent; }
void CAdUiBaseDialog::MoveControlXY(UINT id, LONG dx, LONG dy) {
    anchor(id).move_x = dx;
    anchor(id).move_y = dy;
}
void CAdUiBaseDialog::StretchControlX(UINT id, LONG percent) { anchor(id).stretch_x = percent; }
void CAdUiBaseDialog::StretchControlY(UINT id, LONG percent) { anchor(id).stretch_y = percent; }
void CAdUiBaseDialog::StretchControlXY(UINT id, LONG dx, LONG dy) {
    anchor(id).stretch_x = dx;
    anchor(id).stretch_y = dy;
}

INT_PTR CAdUiBaseDialog::DoModal() {
    // Without resources of its own the dialog loads from whatever resource handle is current.
    if (!m_hResources) return CDialog::DoModal();
    // A dialog given its own resources finds its template there, whatever is current.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_hResources);
    INT_PTR r = CDialog::DoModal();
    // The previous handle comes back after the modal loop, so callers keep their own resources.
    AfxSetResourceHandle(previous);
    return r;
}

BOOL CAdUiBaseDialog::OnInitDialog() {
    BOOL r = CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    // The client size before any restored placement is the base every later OnSize measures its
    // change from.
    start_size_ = SIZE{client.Width(), client.Height()};
    CString placement;
    // Unnamed dialogs neither restore nor save a placement.
    if (!m_dialogName.IsEmpty() && vorn::adui::read_dialog_value(m_rootKey, placement_key(m_dialogName), kPlacement, placement)) {
        int left = 0, top = 0, width = 0, height = 0;
        // Only four numbers with a positive width and height are used, so a damaged value leaves
        // the template placement.
        if (std::swscanf(placement, L"%d %d %d %d", &left, &top, &width, &height) == 4 && width > 0 && height > 0) {
            // A fixed-size dialog takes back only its position: SWP_NOSIZE keeps the template
            // size.
            bool resizable = (GetStyle() & WS_THICKFRAME) != 0;
            ::SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (resizable ? 0 : SWP_NOSIZE));
        }
    }
    // OnSize does nothing until here, so the sizing done during creation and restoring does not
    // move controls.
    restored_ = true;
    return r;
}

void CAdUiBaseDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Skips the WM_SIZE messages that arrive during creation, before OnInitDialog has recorded the
    // start size.
    if (!restored_ || start_size_.cx == 0) return;
    int dx = cx - start_size_.cx, dy = cy - start_size_.cy;
    for (const Anchor& a : anchors_) {
        HWND c = ::GetDlgItem(m_hWnd, static_cast<int>(a.id));
        if (!c) continue;
        // Each offset is that percentage of the size change: dx = 40 at 100 moves by 40, at 50 by
        // 20; integer division truncates, so dx = -3 at 50 gives -1.
        int left = a.start.left + dx * a.move_x / 100;
        int top = a.start.top + dy * a.move_y / 100;
        int width = a.start.right - a.start.left + dx * a.stretch_x / 100;
        int height = a.start.bottom - a.start.top + dy * a.stretch_y / 100;
        ::MoveWindow(c, left, top, std::max(width, 0), std::max(height, 0), TRUE);
    }
}

void CAdUiBaseDialog::OnDestroy() {
    if (!m_dialogName.IsEmpty()) {
        CRect r;
        // The window rectangle is taken while the window still exists, before CDialog::OnDestroy;
        // it is the outer frame, the same rectangle SetWindowPos restores.
        GetWindowRect(&r);
        CString placement;
        placement.Format(L"%d %d %d %d", r.left, r.top, r.Width(), r.Height());
        vorn::adui::write_dialog_value(m_rootKey, placement_key(m_dialogName), kPlacement, placement);
    }
    CDialog::OnDestroy();
}

CAcUiDialog::CAcUiDialog(UINT template_id, CWnd* parent, HINSTANCE resources)
    : CAdUiBaseDialog(template_id, parent, resources) {}

void CAcUiDialog::BeginEditorCommand() {
    // A second call while already hidden, or a call before the window exists, does nothing.
    if (m_bInEditor || !m_hWnd) return;
    m_bInEditor = TRUE;
    ShowWindow(SW_HIDE);
    // The drawing takes the user's input while the dialog is away.
    if (HWND parent = ::GetParent(m_hWnd)) ::EnableWindow(parent, TRUE);
    vorn::mfc::transcript("[dialog hidden for picks in the drawing]");
}

void CAcUiDialog::CompleteEditorCommand(BOOL restore) {
    // Only a dialog hidden by BeginEditorCommand comes back.
    if (!m_bInEditor || !m_hWnd) return;
    m_bInEditor = FALSE;
    // With restore FALSE the state is cleared but the dialog stays hidden and its parent stays
    // enabled.
    if (!restore) return;
    // The parent is disabled again so the dialog is modal once more when it reappears.
    if (HWND parent = ::GetParent(m_hWnd)) ::EnableWindow(parent, FALSE);
    ShowWindow(SW_SHOW);
    vorn::mfc::transcript("[dialog shown again]");
}

// Cancelling restores the dialog exactly as completing with restore does.
void CAcUiDialog::CancelEditorCommand() { CompleteEditorCommand(TRUE); }
