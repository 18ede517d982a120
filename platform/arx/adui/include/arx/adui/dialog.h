// The host's dialog base classes: dialog data kept across runs, remembered position and size,
// controls that follow a resizable frame, and picks made in the drawing from inside a dialog.
#pragma once

#include <mfc/mfc.h>

#include <vector>

class VORN_API CAdUiBaseDialog : public CDialog {
    DECLARE_DYNAMIC(CAdUiBaseDialog)
public:
    explicit CAdUiBaseDialog(UINT template_id, CWnd* parent = nullptr, HINSTANCE resources = nullptr);
    ~CAdUiBaseDialog() override;

    // The name under which the dialog's data and position are kept ("VornMenu:DlgFillParams").
    void SetDialogName(LPCWSTR name) { m_dialogName = name ? name : L""; }
    CString GetDialogName() const { return m_dialogName; }
    // The registry root key of the store; empty means the product's own.
    void SetRootKey(LPCWSTR key) { m_rootKey = key ? key : L""; }
    CString GetRootKey() const;

    // Remembered values of this dialog. Without a dialog name nothing is stored or found.
    BOOL GetDialogData(LPCWSTR value_name, CString& value, LPCWSTR default_value = nullptr);
    BOOL GetDialogData(LPCWSTR value_name, DWORD& value, DWORD default_value = 0);
    BOOL SetDialogData(LPCWSTR value_name, LPCWSTR value);
    BOOL SetDialogData(LPCWSTR value_name, DWORD value);

    // Members from the controls, with validation (UpdateData(TRUE)); and the controls from the members.
    virtual BOOL ValidateData();
    virtual BOOL DisplayData();

    // How a control follows the frame when the dialog is resized: by that percentage of the change.
    void MoveControlX(UINT id, LONG percent);
    void MoveControlY(UINT id, LONG percent);
    void MoveControlXY(UINT id, LONG dx_percent, LONG dy_percent);
    void StretchControlX(UINT id, LONG percent);
    void StretchControlY(UINT id, LONG percent);
    void StretchControlXY(UINT id, LONG dx_percent, LONG dy_percent);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CString m_dialogName;
    CString m_rootKey;
    HINSTANCE m_hResources;

private:
    struct Anchor {
        UINT id;
        LONG move_x, move_y, stretch_x, stretch_y;
        RECT start;
    };
    Anchor& anchor(UINT id);
    std::vector<Anchor> anchors_;
    SIZE start_size_{0, 0};
    bool restored_ = false;
};

class VORN_API CAcUiDialog : public CAdUiBaseDialog {
    DECLARE_DYNAMIC(CAcUiDialog)
public:
    explicit CAcUiDialog(UINT template_id, CWnd* parent = nullptr, HINSTANCE resources = nullptr);

    // Gives way to the drawing: the dialog is hidden while the user picks at the command line.
    void BeginEditorCommand();
    // Brings the dialog back after the picks (restore FALSE leaves it hidden).
    void CompleteEditorCommand(BOOL restore = TRUE);
    // The picks were cancelled: the dialog comes back as it was.
    void CancelEditorCommand();
    BOOL InEditorCommand() const { return m_bInEditor; }

protected:
    BOOL m_bInEditor = FALSE;
};
