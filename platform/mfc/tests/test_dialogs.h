// A test dialog with one control of each kind, compiled into the test program's resources.
#pragma once

#include <mfc/mfc.h>

#include <string>
#include <vector>

// Ids shared by the dialog template and the tests. Actions such as "focus 1001" and log entries
// such as "EN_CHANGE 1001" use the numbers directly, so changing an id means changing those
// strings too.
enum : int {
    kTestDialog = 500,
    kName = 1001,
    kCount = 1002,
    kCountSpin = 1003,
    kWidth = 1004,
    kRadioFirst = 1005,
    kRadioSecond = 1006,
    kRadioThird = 1007,
    kCheck = 1008,
    kColour = 1009,
    kList = 1010,
    kTree = 1011,
    kProgress = 1012,
    kNote = 1013,
    kPicture = 1014,
    kBitmapRed = 600,
};

// Records the notifications it gets, in order, as "code id" words.
class CTestDialog : public CDialog {
public:
    // Builds the dialog from template kTestDialog.
    explicit CTestDialog(CWnd* parent = nullptr) : CDialog(kTestDialog, parent) {}
    CString m_name;
    // The defaults lie within the DDV ranges: count 1 to 100, width 0 to 5.
    int m_count = 5;
    double m_width = 2.5;
    int m_radio = 1;
    int m_check = 1;
    CComboBox m_colour;
    CListCtrl m_list;
    CTreeCtrl m_tree;
    CSpinButtonCtrl m_spin;
    // Emptied at the end of OnInitDialog; the notification handlers append to it in arrival order.
    std::vector<std::string> log;
    // Counts OnOK calls, including those that leave the dialog open.
    int ok_attempts = 0;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnColourChanged();
    afx_msg void OnNameChanged();
    afx_msg void OnCheckClicked();
    afx_msg void OnListChanged(NMHDR* hdr, LRESULT* result);
    afx_msg void OnListClick(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTreeChanged(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTreeChanging(NMHDR* hdr, LRESULT* result);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};
