// CWnd: a window as an object, with its message map, subclassing and the reflection of
// notifications back to the control that sent them.
#pragma once

#include <mfc/geometry.h>
#include <mfc/msgmap.h>
#include <mfc/text.h>

// Only pointers to these appear in CWnd's members, so declaring them is enough and their headers
// are not needed here.
class CDC;
class CFont;
class CMenu;
class CScrollBar;
class CDataExchange;

namespace vorn::mfc::detail {
// Declared ahead so that CWnd can name it as a friend below.
void on_window_created(HWND hwnd);
}

class VORN_API CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;

    // Null while no window is attached; the HWND conversion and hwnd_of read it, so a CWnd can be
    // passed wherever an HWND is taken.
    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const;

    // The object attached to the window, or a temporary one that lives until the window is destroyed.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Attaches and routes the window's messages through this object; the old procedure handles
    // what the object leaves to Default().
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context = nullptr);
    virtual BOOL CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU id_or_menu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // press_key calls it on each window from the focus up to its top-level window before
    // TranslateMessage, so a window can take a key before the control with the focus sees it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Entered from AfxWndProc, which is the procedure of every window a CWnd owns and is a friend
    // for that reason.
    virtual LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp);
    virtual BOOL OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wp, LPARAM lp);
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);
    virtual BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result);
    // Where a control handles a notification its parent reflected back to it (see
    // WM_REFLECT_BASE).
    virtual BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual void PostNcDestroy();
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void WinHelp(DWORD_PTR data, UINT command = 1);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);

    LRESULT Default();
    BOOL ReflectChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);
    // Static, so it can reflect to a child whose CWnd the caller does not hold; result defaults to
    // null.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    static const MSG* GetCurrentMessage();

    BOOL UpdateData(BOOL save_and_validate = TRUE);

    // Const, since sending changes the window and not the object; the window's handler may still
    // change the object.
    LRESULT SendMessage(UINT message, WPARAM wp = 0, LPARAM lp = 0) const;
    BOOL PostMessage(UINT message, WPARAM wp = 0, LPARAM lp = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wp = 0, LPARAM lp = 0) const;

    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND* out) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* SetParent(CWnd* parent);
    BOOL IsChild(const CWnd* wnd) const;
    CWnd* GetDescendantWindow(int id, BOOL only_permanent = FALSE) const;

    void SetWindowText(LPCWSTR text);
    int GetWindowText(LPWSTR buffer, int size) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCWSTR text);
    int GetDlgItemText(int id, LPWSTR buffer, int size) const;
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL is_signed = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL is_signed = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Takes the bits in remove off the style and then sets those in add; flags are SetWindowPos
    // flags.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int show);
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MapWindowPoints(CWnd* to, LPRECT rect) const;
    void CenterWindow(CWnd* alternate = nullptr);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    // By default invalidates the whole window, erases it and repaints at once.
    BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL redraw = TRUE);
    BOOL LockWindowUpdate();
    void UnlockWindowUpdate();
    BOOL BringWindowToTop();
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void (*proc)(HWND, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR id);
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);
    // The window's menu bar (a temporary wrapper), or null.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();
    // The window menu of a window with WS_SYSMENU (made on first use), or null.
    CMenu* GetSystemMenu(BOOL revert) const;
    HICON SetIcon(HICON icon, BOOL big);
    HICON GetIcon(BOOL big) const;
    // Read only from the WS_MINIMIZE bit of GetStyle; IsZoomed likewise reads WS_MAXIMIZE.
    BOOL IsIconic() const { return (GetStyle() & WS_MINIMIZE) != 0; }
    BOOL IsZoomed() const { return (GetStyle() & WS_MAXIMIZE) != 0; }
    void DragAcceptFiles(BOOL accept = TRUE) {}
    BOOL OpenClipboard();

    // Handlers that the message-map macros name; each defaults to the window's own handling.
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnSysCommand(UINT id, LPARAM lp);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit_test, UINT message);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKillFocus(CWnd* new_focus);
    afx_msg void OnSetFocus(CWnd* old_focus);
    afx_msg void OnActivateApp(BOOL active, DWORD thread);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnEnable(BOOL enable);
    // As in the class library, returning -1 from an override stops the window from being made.
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    afx_msg BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctl_color);

    static const CWnd wndTop;
    static const CWnd wndBottom;

protected:
    WNDPROC m_pfnSuper = nullptr;
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
    BOOL ExecuteDlgInit(LPCWSTR) { return TRUE; }
    // A friend so that the shared window procedure can reach the protected members, such as the
    // message map.
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend void vorn::mfc::detail::on_window_created(HWND hwnd);
};

namespace vorn::mfc {
// The window of an object that may be null (GetSafeHwnd without calling through a null pointer).
inline HWND hwnd_of(const CWnd* w) { return w ? w->m_hWnd : nullptr; }
// Destroys every window whose object (its CWnd class) or window procedure is code of the module,
// so that a module that goes takes its windows with it (the host calls it before unmapping one).
VORN_API void destroy_windows_of(HMODULE module);
}  // namespace vorn::mfc

// The window procedure of every window that a CWnd owns.
VORN_API LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

// The ctl_color argument of OnCtlColor and CtlColor, saying which kind of control asks for its
// colours.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// The class library's own window-class names for AfxRegisterWndClass.
extern "C" VORN_API LPCWSTR AfxRegisterWndClass(UINT class_style, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                                 HICON icon = nullptr);

