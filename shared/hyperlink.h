// CHyperLink: a static text of a dialog made a link that opens its web target when clicked.
#pragma once

#include <mfc/mfc.h>

class CHyperLink : public CStatic {
public:
    CHyperLink();
    ~CHyperLink() override;

    void SetLinkTarget(const CString& target);
    CString GetLinkTarget() const { return m_strTarget; }
    // hover -1: the system highlight colour.
    void SetLinkColors(COLORREF link, COLORREF visited, COLORREF hover = static_cast<COLORREF>(-1));
    COLORREF GetLinkColor() const { return m_clrLink; }
    COLORREF GetVisitedColor() const { return m_clrVisited; }
    COLORREF GetHoverColor() const { return m_clrHover; }
    void SetVisited(bool visited = true);
    bool GetVisited() const { return m_bVisited; }
    void SetUnderline(bool underline = true);
    bool GetUnderline() const { return m_bUnderline; }
    void SetAutoSize(bool autoSize = true);
    bool GetAutoSize() const { return m_bAutoSize; }
    // Null loads the default hand cursor.
    void SetLinkCursor(HCURSOR cursor);
    HCURSOR GetLinkCursor() const { return m_hCursor; }

    // Opens an http, https or mailto target through the shell; any other target is refused with
    // SE_ERR_ACCESSDENIED, so that a text from the catalogue never starts a program or opens a file.
    static HINSTANCE OpenLink(const CString& target, int showCommand);
    // True for the targets OpenLink hands to the shell.
    static bool IsWebTarget(const CString& target);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnClicked();
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void FitToText();
    void LoadDefaultCursor();
    void ApplyFont();
    static void ReportOpenError(int error);

    COLORREF m_clrLink;
    COLORREF m_clrVisited;
    COLORREF m_clrHover;
    bool m_bHover = false;
    bool m_bVisited = false;
    bool m_bUnderline = true;
    bool m_bAutoSize = true;
    CString m_strTarget;
    CFont m_font;
    HCURSOR m_hCursor = nullptr;
    CToolTipCtrl m_tip;
};
