// CHyperLink: colours, underlined font, hand cursor, tooltip, and the opening of its target.
#include "shared/hyperlink.h"

#include <win/file.h>
#include <win/format.h>
#include <win/module.h>
#include <win/shell.h>

namespace {
// The one tool id the control registers with its tooltip; SetLinkTarget must update the tip text
// under the same id.
constexpr UINT_PTR kToolId = 1;
// Cursor resource id that LoadDefaultCursor looks up inside winhlp32.exe in the Windows folder.
constexpr UINT kWinHelpHandCursor = 106;
}  // namespace

// Clicks arrive as a reflected STN_CLICKED, which a static only sends with SS_NOTIFY (set in
// PreSubclassWindow), and colouring goes through the reflected WM_CTLCOLOR.
BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CHyperLink::CHyperLink()
    : m_clrLink(RGB(0, 0, 238)), m_clrVisited(RGB(85, 26, 139)), m_clrHover(GetSysColor(COLOR_HIGHLIGHT)) {}

CHyperLink::~CHyperLink() = default;

// Before the window exists only the target is stored, and PreSubclassWindow later uses it for the
// text and the tooltip; FitToText measures the window text, not the target.
void CHyperLink::SetLinkTarget(const CString& target) {
    m_strTarget = target;
    if (GetSafeHwnd()) {
        FitToText();
        if (m_tip.GetSafeHwnd()) m_tip.UpdateTipText(m_strTarget, this, kToolId);
    }
}

void CHyperLink::SetLinkColors(COLORREF link, COLORREF visited, COLORREF hover) {
    m_clrLink = link;
    m_clrVisited = visited;
    // The default -1 (all bits set) selects the system highlight colour, the same colour the
    // constructor starts with.
    m_clrHover = hover == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_HIGHLIGHT) : hover;
    if (GetSafeHwnd()) Invalidate();
}

void CHyperLink::SetVisited(bool visited) {
    m_bVisited = visited;
    if (GetSafeHwnd()) Invalidate();
}

void CHyperLink::SetUnderline(bool underline) {
    m_bUnderline = underline;
    if (GetSafeHwnd()) {
        // The font is rebuilt from the control's current one, so switching the underline keeps
        // face and size.
        ApplyFont();
        Invalidate();
    }
}

void CHyperLink::SetAutoSize(bool autoSize) {
    m_bAutoSize = autoSize;
    if (GetSafeHwnd()) FitToText();
}

void CHyperLink::SetLinkCursor(HCURSOR cursor) {
    m_hCursor = cursor;
    if (!m_hCursor) LoadDefaultCursor();
}

// Copies the control's current font description (all zeros when it has none), changes only the
// underline and recreates m_font; m_font must outlive the control's use of it, and FitToText
// measures with it.
void CHyperLink::ApplyFont() {
    LOGFONTW lf{};
    CFont* current = GetFont();
    if (current) current->GetLogFont(&lf);
    lf.lfUnderline = m_bUnderline ? 1 : 0;
    // A CFont holds one handle, so the previous font is released before a new one is created into
    // it.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    SetFont(&m_font, TRUE);
}

// Order matters: SS_NOTIFY first so clicks notify, an empty target takes the text and an empty
// text shows the target, the font is applied before FitToText measures with it, and the tooltip
// gets the already resized client rectangle.
void CHyperLink::PreSubclassWindow() {
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    if (m_strTarget.IsEmpty()) m_strTarget = text;
    if (text.IsEmpty()) SetWindowText(m_strTarget);
    ApplyFont();
    FitToText();
    if (!m_hCursor) LoadDefaultCursor();
    // If the tooltip cannot be created the link still works; SetLinkTarget and PreTranslateMessage
    // check its window before use.
    if (m_tip.Create(this)) {
        CRect rect;
        GetClientRect(&rect);
        m_tip.AddTool(this, m_strTarget, &rect, kToolId);
    }
    CStatic::PreSubclassWindow();
}

// Shrinks the window to the text extent, keeping the edge the style anchors. Example: a 200×30 box
// with SS_CENTER and text 120×16 moves each side in by 40 to width 120, and without SS_CENTERIMAGE
// its bottom becomes top + 16.
void CHyperLink::FitToText() {
    if (!GetSafeHwnd() || !m_bAutoSize) return;
    CWnd* parent = GetParent();
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, but SetWindowPos on a child expects the parent's
    // client coordinates.
    if (parent) parent->ScreenToClient(&rect);
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    CSize extent = dc.GetTextExtent(text);
    dc.SelectObject(old);
    DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE) {
        // Integer halving leaves an odd remainder in the box: height 31 with text 16 gives shrink
        // 7 and a height of 17.
        int shrink = (rect.Height() - extent.cy) / 2;
        rect.top += shrink;
        rect.bottom -= shrink;
    } else {
        rect.bottom = rect.top + extent.cy;
    }
    if (style & SS_CENTER) {
        int shrink = (rect.Width() - extent.cx) / 2;
        rect.left += shrink;
        rect.right -= shrink;
    } else if (style & SS_RIGHT) {
        rect.left = rect.right - extent.cx;
    } else {
        rect.right = rect.left + extent.cx;
    }
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

// The library is loaded only to take the cursor; CopyIcon makes a handle that stays valid after
// FreeLibrary. On any failure m_hCursor stays null and OnSetCursor leaves the cursor to default
// handling.
void CHyperLink::LoadDefaultCursor() {
    wchar_t folder[260] = {};
    if (!GetWindowsDirectoryW(folder, 260)) return;
    std::wstring path = vorn::win::format(L"%s\\winhlp32.exe", folder);
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return;
    if (HCURSOR cursor = LoadCursorW(module, MAKEINTRESOURCEW(kWinHelpHandCursor))) m_hCursor = CopyIcon(cursor);
    FreeLibrary(module);
}

// A tooltip sees mouse messages only when they are relayed to it, so each one passing through the
// control is forwarded.
BOOL CHyperLink::PreTranslateMessage(MSG* msg) {
    if (m_tip.GetSafeHwnd()) m_tip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

// Hover wins over visited and visited over plain; the transparent mode and null brush let the
// parent's background show through.
HBRUSH CHyperLink::CtlColor(CDC* dc, UINT) {
    dc->SetTextColor(m_bHover ? m_clrHover : (m_bVisited ? m_clrVisited : m_clrLink));
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
    // FALSE leaves the cursor to default processing when no cursor could be loaded.
    if (!m_hCursor) return FALSE;
    ::SetCursor(m_hCursor);
    return TRUE;
}

// The first move marks hover and captures the mouse so that moves outside the control still arrive
// here; a point outside the client rectangle ends hover and releases capture.
void CHyperLink::OnMouseMove(UINT flags, CPoint point) {
    if (!m_bHover) {
        m_bHover = true;
        Invalidate();
        SetCapture();
    } else if (GetCapture() == this) {
        CRect rect;
        GetClientRect(&rect);
        if (!rect.PtInRect(point)) {
            m_bHover = false;
            ReleaseCapture();
            Invalidate();
        }
    }
    CStatic::OnMouseMove(flags, point);
}

void CHyperLink::OnClicked() {
    HINSTANCE result = OpenLink(m_strTarget, SW_SHOW);
    // ShellExecuteW returns an error code cast to HINSTANCE: above 32 is success, 0 to 32 are the
    // codes ReportOpenError names. A refused target gives SE_ERR_ACCESSDENIED (5), shown as access
    // denied.
    auto code = static_cast<int>(reinterpret_cast<INT_PTR>(result));
    if (code > 32) {
        SetVisited(true);
    } else {
        MessageBeep(MB_ICONEXCLAMATION);
        ReportOpenError(code);
    }
}

bool CHyperLink::IsWebTarget(const CString& target) {
    CString lower = target;
    lower.MakeLower();
    if (lower.Find(L"http://") != 0 && lower.Find(L"https://") != 0 && lower.Find(L"mailto:") != 0) return false;
    return vorn::win::is_openable_target(std::wstring_view(target.GetString(), target.GetLength()));
}

HINSTANCE CHyperLink::OpenLink(const CString& target, int showCommand) {
    // The target comes from dialog texts and settings: only a web or mail address is opened, never
    // a program, a file or a command line built from the registry's ".htm" association.
    if (!IsWebTarget(target)) return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_ACCESSDENIED));
    return ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, showCommand);
}

// Text for each ShellExecute error code; any other code is shown by its number.
void CHyperLink::ReportOpenError(int error) {
    CString text;
    switch (error) {
    case 0: text = L"The operating system is out\nof memory or resources."; break;
    case 2: text = L"The specified file was not found."; break;
    case 3: text = L"The specified path was not found."; break;
    case 5: text = L"The operating system denied\naccess to the specified file."; break;
    case 8: text = L"There was not enough memory to complete the operation."; break;
    case 11: text = L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case 26: text = L"A sharing violation occurred. "; break;
    case 27: text = L"The filename association is\nincomplete or invalid."; break;
    case 28: text = L"The DDE transaction could not\nbe completed because the request timed out."; break;
    case 29: text = L"The DDE transaction failed."; break;
    case 30:
        text = L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
        break;
    case 31: text = L"There is no application associated\nwith the given filename extension."; break;
    case 32: text = L"The specified dynamic-link library was not found."; break;
    default: text = vorn::win::format(L"Unknown Error (%d) occurred.", error).c_str(); break;
    }
    AfxMessageBox(CString(L"Unable to open hyperlink:\n\n") + text, MB_ICONEXCLAMATION);
}
