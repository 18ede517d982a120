// CDlgCheck ("VORNMenu - Kontrola prvků"): counts the drawing's pieces whose id the catalogue lacks
// and converts outdated ids through the id map.
#pragma once

#include "checkwalk.h"
#include "vornidmap.h"

#include "checkres/checkres.h"

#include <arx/adui/dialog.h>

class CDlgCheck : public CAcUiDialog {
public:
    enum { IDD = IDD_VORN_CHECK };
    explicit CDlgCheck(CWnd* pParent = nullptr) : CAcUiDialog(IDD, pParent) {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCheck();
    afx_msg void OnConvert();
    DECLARE_MESSAGE_MAP()

private:
    void ShowResults();
    void SetStatus(const wchar_t* text, int progress);
    // Tells of a failure in the status line and in a box.
    void ReportFailure(const wchar_t* status, const CString& text);

    CListCtrl m_list;
    CProgressCtrl m_progress;
    CVornCheckResult m_result;
    CVornUpdateMap m_updateMap;
    CVornIdMap m_idMap;
};

// The dialog's progress callback: user data is the dialog's progress control.
int checkDialogProgress(long total, long index, void* userData);

// The module's data file "<module folder>\data\<name>"; empty when the folder is unknown.
CString VornCheckDataPath(const wchar_t* name);
