// CDlgInfo ("O aplikaci VORNMenu"): the about box of vinfo with VornUi's file version.
#pragma once

#include "resources/info_ids.h"

#include "shared/hyperlink.h"

#include <arx/adui/dialog.h>

class CDlgInfo : public CAcUiDialog {
public:
    enum { IDD = info_ids::kDialog };
    explicit CDlgInfo(CWnd* pParent = nullptr) : CAcUiDialog(IDD, pParent) {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    CHyperLink m_link;
    CFont m_fontBold;
};

// vinfo: the about box on the host's main frame.
void cmdInfo();
