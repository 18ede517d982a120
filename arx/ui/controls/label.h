// CLabel: a static text whose colour, font, frame and background are set from code, and which can flash.
#pragma once

#include <mfc/mfc.h>

class CLabel : public CStatic {
public:
    CLabel();
    ~CLabel() override;

    CLabel& SetText(const CString& text);
    CLabel& SetForeColor(COLORREF color);
    CLabel& SetBackColor(COLORREF color);
    CLabel& SetBold(bool bold);
    CLabel& SetItalic(bool italic);
    CLabel& SetUnderline(bool underline);
    // At most 31 characters are kept (the face field of the font description).
    CLabel& SetFaceName(const CString& face);
    CLabel& SetFontHeight(int height);
    CLabel& SetSunken(bool sunken);
    CLabel& SetBorder(bool border);
    CLabel& SetTextFlashing(bool on);
    CLabel& SetBackFlashing(bool on);
    CLabel& SetLinkMode(bool on);
    CLabel& SetHoverCursor(HCURSOR cursor);

    COLORREF GetForeColor() const { return m_clrText; }
    const LOGFONTW& GetLogFont() const { return m_logFont; }

protected:
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void RebuildFont();
    void Repaint();

    COLORREF m_clrText;
    HBRUSH m_hBackBrush;
    HBRUSH m_hFlashBrush;
    LOGFONTW m_logFont{};
    CFont m_font;
    CString m_strSavedText;
    bool m_bFlashPhase = false;
    bool m_bFlashing = false;
    bool m_bLinkMode = true;
    int m_nFlashKind = 0;
    HCURSOR m_hHoverCursor = nullptr;
};
