// CDlgBom ("VORN - soupis materiálu"): the bill of materials of vbom as a numbered table, copied to
// the clipboard or saved as tab-separated text.
#pragma once

#include "resources/bom_ids.h"

#include "controls/editlistctrl.h"
#include "shared/hyperlink.h"

#include <arx/adui/controls.h>
#include <arx/adui/dialog.h>

class CVornBom;

class CDlgBom : public CAcUiDialog {
public:
    enum { IDD = bom_ids::kDialog };
    explicit CDlgBom(CWnd* pParent = nullptr);
    ~CDlgBom() override;

    // The rows to show; they must outlive the dialog.
    void SetBom(CVornBom* bom) { m_pBom = bom; }
    // The table's text: every row's cells joined by tabs, each row ended by a line feed.
    CString tableText() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void copyToClipboard();
    afx_msg void saveToFile();
    afx_msg void OnDblClk(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void fillList();

    CAdUiBitmapButton m_btnSave;
    CAdUiBitmapButton m_btnCopy;
    CEditListCtrl m_list;
    CHyperLink m_link;
    CVornBom* m_pBom = nullptr;
};
