// CDialog and dialog data exchange (DDX) and validation (DDV).
#pragma once

#include <mfc/wnd.h>

namespace vorn::mfc::res {
struct Dialog;
}

// Thrown by a failed validation; UpdateData catches it and returns FALSE.
class VORN_API CUserException {
public:
    virtual ~CUserException();
};
VORN_API [[noreturn]] void AfxThrowUserException();

class VORN_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate);
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    // The control with that id, remembered as the one to give the focus when validation fails.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Moves the focus to the last prepared control and throws CUserException.
    [[noreturn]] void Fail();
};

class VORN_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR template_name, CWnd* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog from its template (found along the resource chain) and hands it to the active
    // driver until EndDialog; IDOK, IDCANCEL or the EndDialog value, -1 when it cannot be shown.
    virtual INT_PTR DoModal();
    // A modeless dialog from the template.
    virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
    BOOL Create(LPCWSTR template_name, CWnd* parent = nullptr);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const;
    void SetHelpID(UINT id) { m_nIDHelp = id; }

    UINT m_nIDHelp = 0;
    LPCWSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

    afx_msg LRESULT HandleInitDialog(WPARAM wp, LPARAM lp);

protected:
    UINT m_nIDTemplate = 0;
    INT_PTR m_nModalResult = -1;
    DECLARE_MESSAGE_MAP()
};

namespace vorn::mfc {
// Creates the dialog window of a template with its controls, attached to dialog (no WM_INITDIALOG).
VORN_API HWND create_dialog_window(const res::Dialog& tpl, HINSTANCE resources, HWND parent, CWnd* dialog);
// The template a dialog window was made from (null for other windows).
VORN_API const res::Dialog* dialog_template(HWND dialog);
// The keys a dialog takes for itself, unless the control with the focus wants them
// (WM_GETDLGCODE): Enter presses the focused or the default button, Escape cancels, Tab moves the
// focus. True when the key was the dialog's.
VORN_API bool handle_dialog_key(HWND dialog, const MSG& msg);
}  // namespace vorn::mfc

// Data exchange between members and controls; on save a value that does not parse shows the
// class library's message box and fails the exchange.
VORN_API void DDX_Text(CDataExchange* dx, int id, CString& value);
VORN_API void DDX_Text(CDataExchange* dx, int id, int& value);
VORN_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
VORN_API void DDX_Text(CDataExchange* dx, int id, long& value);
VORN_API void DDX_Text(CDataExchange* dx, int id, short& value);
VORN_API void DDX_Text(CDataExchange* dx, int id, double& value);
VORN_API void DDX_Text(CDataExchange* dx, int id, float& value);
VORN_API void DDX_Check(CDataExchange* dx, int id, int& value);
VORN_API void DDX_Radio(CDataExchange* dx, int id, int& value);
VORN_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
VORN_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
VORN_API void DDX_CBString(CDataExchange* dx, int id, CString& value);
VORN_API void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);

VORN_API void DDV_MaxChars(CDataExchange* dx, const CString& value, int most);
VORN_API void DDV_MinMaxInt(CDataExchange* dx, int value, int least, int most);
VORN_API void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT least, UINT most);
VORN_API void DDV_MinMaxLong(CDataExchange* dx, long value, long least, long most);
VORN_API void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double least, double most);
VORN_API void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float least, float most);
