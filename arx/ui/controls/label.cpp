// CLabel: font and colours from code, flashing by timer 1, and the opening of a web address shown on it.
#include "label.h"

#include "shared/hyperlink.h"

#include <win/shell.h>

#include <cwchar>

namespace {
// One timer drives both kinds of flashing, ticking every 500 ms; m_nFlashKind says which kind
// runs.
constexpr UINT_PTR kFlashTimer = 1;
constexpr UINT kFlashPeriod = 500;
enum { kFlashNone = 0, kFlashText = 1, kFlashBack = 2 };
}  // namespace

BEGIN_MESSAGE_MAP(CLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CLabel::CLabel()
    : m_clrText(GetSysColor(COLOR_WINDOWTEXT)),
      m_hBackBrush(CreateSolidBrush(GetSysColor(COLOR_3DFACE))),
      m_hFlashBrush(CreateSolidBrush(GetSysColor(COLOR_3DFACE))) {
    // The font starts from the stock GUI font's description. The Set functions change m_logFont
    // and rebuild the font from it.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    m_font.CreateFontIndirect(&m_logFont);
}

CLabel::~CLabel() {
    m_font.DeleteObject();
    if (m_hBackBrush) DeleteObject(m_hBackBrush);
    if (m_hFlashBrush) DeleteObject(m_hFlashBrush);
}

void CLabel::Repaint() {
    // Invalidates, erases and paints at once, so a change shows before the call returns; it does
    // nothing when no window exists.
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CLabel::RebuildFont() {
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    Repaint();
}

CLabel& CLabel::SetText(const CString& text) {
    if (GetSafeHwnd()) SetWindowText(text);
    return *this;
}

CLabel& CLabel::SetForeColor(COLORREF color) {
    m_clrText = color;
    Repaint();
    return *this;
}

CLabel& CLabel::SetBackColor(COLORREF color) {
    if (m_hBackBrush) DeleteObject(m_hBackBrush);
    // The new brush shows at the next paint, since CtlColor returns it.
    m_hBackBrush = CreateSolidBrush(color);
    return *this;
}

CLabel& CLabel::SetBold(bool bold) {
    m_logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetItalic(bool italic) {
    m_logFont.lfItalic = italic ? 1 : 0;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetUnderline(bool underline) {
    m_logFont.lfUnderline = underline ? 1 : 0;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetFaceName(const CString& face) {
    // A longer name is cut to the 31 characters the face field holds.
    std::wcsncpy(m_logFont.lfFaceName, face.GetString(), 31);
    // wcsncpy leaves no terminator when the name fills all 31 characters, so it is set here.
    m_logFont.lfFaceName[31] = L'\0';
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetFontHeight(int height) {
    // A negative height asks GDI for that character height, without the internal leading.
    m_logFont.lfHeight = -height;
    RebuildFont();
    return *this;
}

CLabel& CLabel::SetSunken(bool sunken) {
    if (GetSafeHwnd())
        ModifyStyleEx(sunken ? 0 : WS_EX_STATICEDGE, sunken ? WS_EX_STATICEDGE : 0, SWP_FRAMECHANGED);
    return *this;
}

CLabel& CLabel::SetBorder(bool border) {
    if (GetSafeHwnd()) ModifyStyle(border ? 0 : WS_BORDER, border ? WS_BORDER : 0, SWP_FRAMECHANGED);
    return *this;
}

CLabel& CLabel::SetTextFlashing(bool on) {
    // Any flashing that is running is stopped first and the saved text restored, so text and
    // background flashing never run together.
    if (m_bFlashing) {
        if (m_nFlashKind == kFlashText) SetWindowText(m_strSavedText);
        KillTimer(kFlashTimer);
        m_bFlashing = false;
        m_nFlashKind = kFlashNone;
    }
    if (on) {
        // The text is saved so that OnTimer can blank and restore it; the first tick, 500 ms
        // later, blanks it.
        GetWindowText(m_strSavedText);
        m_bFlashPhase = false;
        m_bFlashing = true;
        SetTimer(kFlashTimer, kFlashPeriod, nullptr);
        m_nFlashKind = kFlashText;
    }
    return *this;
}

CLabel& CLabel::SetBackFlashing(bool on) {
    if (m_bFlashing) {
        if (m_nFlashKind == kFlashText) SetWindowText(m_strSavedText);
        KillTimer(kFlashTimer);
        m_bFlashing = false;
        m_nFlashKind = kFlashNone;
    }
    if (on) {
        m_bFlashPhase = false;
        m_bFlashing = true;
        SetTimer(kFlashTimer, kFlashPeriod, nullptr);
        m_nFlashKind = kFlashBack;
    }
    return *this;
}

CLabel& CLabel::SetLinkMode(bool on) {
    m_bLinkMode = on;
    // SS_NOTIFY is the style OnLButtonDown tests before opening a link.
    if (GetSafeHwnd()) ModifyStyle(on ? 0 : SS_NOTIFY, on ? SS_NOTIFY : 0);
    return *this;
}

CLabel& CLabel::SetHoverCursor(HCURSOR cursor) {
    m_hHoverCursor = cursor;
    return *this;
}

HBRUSH CLabel::CtlColor(CDC* dc, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SelectObject(&m_font);
        dc->SetTextColor(m_clrText);
        dc->SetBkMode(TRANSPARENT);
    }
    // While the background flashes, the phase picks between the flash brush (the system face
    // colour from the constructor) and the back brush; otherwise the back brush is returned.
    return (m_nFlashKind == kFlashBack && !m_bFlashPhase) ? m_hFlashBrush : m_hBackBrush;
}

void CLabel::OnTimer(UINT_PTR id) {
    if (id != kFlashTimer) {
        CStatic::OnTimer(id);
        return;
    }
    m_bFlashPhase = !m_bFlashPhase;
    if (m_nFlashKind == kFlashText) {
        // When the phase is true the label shows empty text; when false it shows the saved text.
        SetWindowText(m_bFlashPhase ? CString() : m_strSavedText);
    } else if (m_nFlashKind == kFlashBack) {
        // Repaints without erasing; CtlColor picks the brush for the new phase.
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CLabel::OnLButtonDown(UINT flags, CPoint point) {
    // Labels show catalogue notes: only a text that is a web or mail address is opened, so that a
    // click never starts a program or opens a file named by the catalogue. A label without the
    // notify style takes no clicks, as on a desktop where its presses go to the dialog.
    CString text;
    GetWindowText(text);
    if ((GetStyle() & SS_NOTIFY) && CHyperLink::IsWebTarget(text))
        ShellExecuteW(nullptr, L"open", text, nullptr, nullptr, SW_SHOWNORMAL);
    CStatic::OnLButtonDown(flags, point);
}

BOOL CLabel::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // A hover cursor, once set, shows over the whole label, whether it is a link or not.
    if (m_hHoverCursor) {
        ::SetCursor(m_hHoverCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(wnd, hitTest, message);
}
