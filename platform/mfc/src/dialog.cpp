// CDialog: dialogs made from their templates, run modally by the active driver.
#include <mfc/dialog.h>

#include "window_internal.h"

#include <mfc/driver.h>
#include <mfc/gdiobj.h>
#include <mfc/resources.h>
#include <win/text.h>

#include <map>

namespace {

// tpl points into the loaded resources, and font is owned by the entry and deleted by forget.
struct DialogInfo {
    const vorn::mfc::res::Dialog* tpl = nullptr;
    HFONT font = nullptr;
};

std::map<HWND, DialogInfo>& dialogs() {
    // The map is allocated once and never destroyed, so lookups stay valid even from destructors
    // that run at program exit.
    static auto* m = new std::map<HWND, DialogInfo>;
    return *m;
}

bool is_combo(const wchar_t* cls) {
    // Class names are compared in lower case, because templates may spell them in either case.
    std::wstring c = vorn::mfc::detail::lower(cls ? cls : L"");
    return c == L"combobox" || c == L"comboboxex32";
}

// Does nothing for a window that is not registered, so calling it twice, or for a window that
// failed creation, is harmless.
void forget(HWND h) {
    auto& d = dialogs();
    auto it = d.find(h);
    if (it == d.end()) return;
    if (it->second.font) DeleteObject(it->second.font);
    d.erase(it);
}

}  // namespace

CUserException::~CUserException() = default;
void AfxThrowUserException() { throw CUserException(); }

namespace vorn::mfc {

// Returns null for windows that were not made from a template here, or that have already been
// forgotten.
const res::Dialog* dialog_template(HWND dialog) {
    auto& d = dialogs();
    auto it = d.find(dialog);
    return it == d.end() ? nullptr : it->second.tpl;
}

bool dialog_has_ended(HWND dialog) {
    // A window with no record counts as ended, so callers stop waiting on a window that is already
    // gone.
    detail::Window* w = detail::find(dialog);
    return !w || w->ended;
}

HWND create_dialog_window(const res::Dialog& tpl, HINSTANCE resources, HWND parent, CWnd* dialog) {
    // This converts the point size to a pixel height at 96 dpi, rounded to the nearest pixel by
    // adding half of 72. The minus sign asks for the character height. For example, 8 pt gives
    // (768 + 36) / 72 = 11, so the height is -11.
    LONG height = -static_cast<LONG>((tpl.point_size * 96 + 36) / 72);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, tpl.font ? tpl.font : L"MS Shell Dlg");
    // Dialog units follow the font: 4 units across and 8 down make the font's average character.
    int by = std::abs(height) * 13 / 11;
    // With height 11, by is 11 × 13 / 11 = 13 and bx is 13 × 6 / 13 = 6. A template width of 100
    // units therefore becomes 100 × 6 / 4 = 150 px, and a height of 100 units becomes 100 × 13 / 8
    // = 162 px.
    int bx = std::max(1, by * 6 / 13);
    auto px = [&](int v, int base, int units) { return v * base / units; };
    DWORD style = tpl.style;
    // A template without WS_CHILD becomes a popup, so it is created as a top-level window.
    if (!(style & WS_CHILD)) style |= WS_POPUP;
    BOOL made = dialog->CreateEx(tpl.ex_style, L"#32770", tpl.caption, style, px(tpl.x, bx, 4), px(tpl.y, by, 8),
                                 px(tpl.cx, bx, 4), px(tpl.cy, by, 8), parent, nullptr);
    if (!made) {
        // Nothing else owns the font yet, so it is deleted here.
        DeleteObject(font);
        return nullptr;
    }
    HWND h = dialog->m_hWnd;
    // The window is registered before the font and controls are set up, so dialog_template already
    // answers for it during that setup.
    dialogs()[h] = DialogInfo{&tpl, font};
    if (detail::Window* w = detail::find(h)) w->instance = resources;
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const res::Control& c : tpl.controls) {
        DWORD cs = c.style | WS_CHILD | (c.hidden ? 0 : WS_VISIBLE);
        std::wstring text = c.text ? c.text : L"";
        bool picture = vorn::mfc::detail::lower(c.cls ? c.cls : L"") == L"static" &&
                       ((c.style & SS_TYPEMASK) == SS_BITMAP || (c.style & SS_TYPEMASK) == SS_ICON);
        UINT picture_id = 0;
        // A picture static whose text is "#" followed by a number names a bitmap resource: "#120"
        // loads bitmap 120 and leaves the control with no text.
        if (picture && !text.empty() && text[0] == L'#') {
            picture_id = static_cast<UINT>(std::wcstoul(text.c_str() + 1, nullptr, 10));
            text.clear();
        }
        int cy = is_combo(c.cls) ? 12 : c.cy;  // a combo's height in the template includes its list
        HWND ch = CreateWindowExW(c.ex_style, c.cls, text.c_str(), cs, px(c.x, bx, 4), px(c.y, by, 8), px(c.cx, bx, 4),
                                  px(cy, by, 8), h, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(c.id)), resources, nullptr);
        if (!ch) {
            transcript("dialog " + std::to_string(tpl.id) + ": control " + std::to_string(c.id) + " of class " +
                       vorn::win::to_utf8(c.cls ? c.cls : L"") + " cannot be created");
            // A control that cannot be created is logged and skipped; the dialog is still returned
            // with its other controls.
            continue;
        }
        // Every control shares the dialog's font, which forget deletes, so the font lives as long
        // as the dialog's entry.
        SendMessageW(ch, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (picture_id) {
            HBITMAP b = LoadBitmapW(resources, MAKEINTRESOURCEW(picture_id));
            if (b) SendMessageW(ch, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b));
        }
    }
    return h;
}

}  // namespace vorn::mfc

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT template_id, CWnd* parent) : m_pParentWnd(parent), m_nIDTemplate(template_id) {}
CDialog::CDialog(LPCWSTR template_name, CWnd* parent) : m_lpszTemplateName(template_name), m_pParentWnd(parent) {
    // An integer resource passed as a name is stored as an id and the name is cleared. DoModal
    // then builds the resource name from m_nIDTemplate.
    if (template_name && IS_INTRESOURCE(template_name)) {
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(template_name));
        m_lpszTemplateName = nullptr;
    }
}

CDialog::~CDialog() {
    if (m_hWnd) {
        // The handle is copied before DestroyWindow, so forget gets it whatever DestroyWindow does
        // to m_hWnd. Forgetting comes after the destruction, so the font outlives the controls
        // that use it.
        HWND h = m_hWnd;
        DestroyWindow();
        forget(h);
    }
}

INT_PTR CDialog::DoModal() {
    LPCWSTR name = m_lpszTemplateName ? m_lpszTemplateName : MAKEINTRESOURCEW(m_nIDTemplate);
    HINSTANCE instance = AfxFindResourceHandle(name, RT_DIALOG);
    const vorn::mfc::res::Dialog* tpl = vorn::mfc::find_dialog_resource(instance, name);
    if (!tpl) {
        vorn::mfc::transcript("dialog " + vorn::win::to_utf8(vorn::mfc::resource_name_text(name)) +
                              " is in none of the loaded modules' resources");
        // A missing template is logged and gives -1, and the dialog is never created.
        return -1;
    }
    HWND parent = m_pParentWnd ? vorn::mfc::hwnd_of(m_pParentWnd) : nullptr;
    // Only a parent that was enabled is disabled here and re-enabled at the end, so a parent that
    // someone else disabled stays disabled.
    bool parent_was_enabled = parent && ::IsWindowEnabled(parent);
    HWND h = vorn::mfc::create_dialog_window(*tpl, instance, parent, this);
    if (!h) return -1;
    if (parent_was_enabled) ::EnableWindow(parent, FALSE);
    // -1 marks that EndDialog has not been called. It is read back when the window record has gone
    // by the time the result is fetched.
    m_nModalResult = -1;
    HWND first = ::GetNextDlgTabItem(h, nullptr, FALSE);
    // A nonzero reply to WM_INITDIALOG asks for the focus to go to the first tab stop.
    LRESULT focus_default = ::SendMessageW(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    if (focus_default && first && ::IsWindow(first)) ::SetFocus(first);
    // A modal dialog shows itself once it is initialised, as the real modal loop does.
    if (::IsWindow(h) && !vorn::mfc::dialog_has_ended(h)) ::ShowWindow(h, SW_SHOW);
    if (::IsWindow(h) && !vorn::mfc::dialog_has_ended(h)) {
        vorn::mfc::pump_messages();
        if (vorn::mfc::DialogDriver* d = vorn::mfc::active_driver()) {
            d->run_modal(*this);
        } else {
            vorn::mfc::transcript("dialog " + std::to_string(tpl->id) + " \"" + vorn::win::to_utf8(tpl->caption) +
                                  "\": no driver answers it; cancelled");
            ::EndDialog(h, IDCANCEL);
        }
    }
    INT_PTR result = IDCANCEL;
    // The window's own end result wins. A window that exists but never ended counts as cancelled.
    // If the record is gone, whatever EndDialog stored is used, and otherwise IDCANCEL.
    if (vorn::mfc::detail::Window* w = vorn::mfc::detail::find(h)) result = w->ended ? w->end_result : IDCANCEL;
    else if (m_nModalResult != -1) result = m_nModalResult;
    // The parent is enabled again before the dialog is destroyed, so the focus has an enabled
    // window to return to.
    if (parent_was_enabled) ::EnableWindow(parent, TRUE);
    if (::IsWindow(h)) ::DestroyWindow(h);
    forget(h);
    // The final pump handles messages that destroying the dialog posted before control returns to
    // the caller.
    vorn::mfc::pump_messages();
    return result;
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
    m_nIDTemplate = template_id;
    return Create(MAKEINTRESOURCEW(template_id), parent);
}

// Makes a modeless dialog: unlike DoModal, it leaves the parent enabled, does not show the window
// and runs no driver.
BOOL CDialog::Create(LPCWSTR name, CWnd* parent) {
    HINSTANCE instance = AfxFindResourceHandle(name, RT_DIALOG);
    const vorn::mfc::res::Dialog* tpl = vorn::mfc::find_dialog_resource(instance, name);
    if (!tpl) return FALSE;
    m_pParentWnd = parent;
    HWND h = vorn::mfc::create_dialog_window(*tpl, instance, parent ? parent->m_hWnd : nullptr, this);
    if (!h) return FALSE;
    HWND first = ::GetNextDlgTabItem(h, nullptr, FALSE);
    if (::SendMessageW(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && first) ::SetFocus(first);
    return TRUE;
}

void CDialog::EndDialog(int result) {
    // The result is stored as well, so DoModal still has it if the window's record is gone before
    // it is read.
    m_nModalResult = result;
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
    // If loading the members into the controls fails, the dialog ends with -1 at once, and FALSE
    // keeps the focus from being set.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    // A failed validation leaves the dialog open, with the focus on the offending control that
    // Fail chose.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // The base class gets the message first, and only the keys it leaves go to the dialog's key
    // handling.
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    return vorn::mfc::handle_dialog_key(m_hWnd, *msg) ? TRUE : FALSE;
}

namespace vorn::mfc {

bool handle_dialog_key(HWND dialog, const MSG& msg) {
    // Only key presses aimed at the dialog or one of its descendants are handled; everything else
    // passes through.
    if (msg.message != WM_KEYDOWN || (msg.hwnd != dialog && !::IsChild(dialog, msg.hwnd))) return false;
    LRESULT wants = ::SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    // A control that asks for all keys keeps Enter, Escape and Tab for itself.
    if (wants & DLGC_WANTALLKEYS) return false;
    switch (msg.wParam) {
    case VK_RETURN: {
        // Enter presses the button with the focus, or else the default button.
        int id = (wants & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? ::GetDlgCtrlID(msg.hwnd)
                                                                      : LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0));
        HWND button = ::GetDlgItem(dialog, id);
        // A disabled or hidden button only beeps, and the key is still consumed. When no such
        // button exists, the command is still sent with a null handle.
        if (button && (!::IsWindowEnabled(button) || !::IsWindowVisible(button))) {
            MessageBeep(0);
            return true;
        }
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return true;
    }
    case VK_ESCAPE: {
        HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
        // A disabled Cancel swallows Escape silently. A missing one still sends IDCANCEL, which
        // reaches OnCancel.
        if (cancel && !::IsWindowEnabled(cancel)) return true;
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return true;
    }
    case VK_TAB:
        if (wants & DLGC_WANTTAB) return false;
        ::SendMessageW(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return true;
    default: return false;
    }
}

}  // namespace vorn::mfc

void CDialog::GotoDlgCtrl(CWnd* control) {
    // lParam 1 makes WM_NEXTDLGCTL treat wParam as the control's handle. A null control or a
    // control with no window is ignored.
    if (control && control->m_hWnd) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

// With lParam 0, wParam chooses the direction: 0 moves to the next tab stop and 1 to the previous
// one.
void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::SetDefID(UINT id) {
    // Every other default push button is demoted, and the plain push button with the id is
    // promoted. Buttons of other types are left as they are, and an id with no such button only
    // demotes.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!vorn::mfc::is_window_class(c, L"Button")) continue;
        DWORD type = static_cast<DWORD>(GetWindowLongPtrW(c, GWL_STYLE)) & BS_TYPEMASK;
        if (type == BS_DEFPUSHBUTTON && ::GetDlgCtrlID(c) != static_cast<int>(id)) ::SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (type == BS_PUSHBUTTON && ::GetDlgCtrlID(c) == static_cast<int>(id)) ::SendMessageW(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }

void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
