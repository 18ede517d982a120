// CDlgInfo and vinfo.
#include "dlginfo.h"

#include "shared/fileversion.h"
#include "help.h"
#include "shared/vornsettings.h"
#include "vornuiapp.h"

#include "shared/mkresource.h"

#include <arx/ed/frame.h>

using namespace info_ids;

BEGIN_MESSAGE_MAP(CDlgInfo, CAcUiDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

void CDlgInfo::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kLink, m_link);
}

BOOL CDlgInfo::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    CMkArxApp* app = CMkArxApp::GetApp();
    CFileVersion version;
    // Without an application object the version is read with a null module handle.
    version.ReadFromModule(app ? app->GetModuleInstance() : nullptr, nullptr, nullptr);
    SetDlgItemText(kVersion, version.m_strFileVersion);
    m_link.SetLinkTarget(kVornWebAddress);
    // The bold font copies the dialog's font and changes only the weight. If the dialog reports no
    // font, the zeroed LOGFONT is used with bold weight. m_fontBold is a member because the title
    // keeps using it after this returns.
    LOGFONTW lf{};
    auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (font) GetObjectW(font, sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
    if (CWnd* title = GetDlgItem(kTitle)) title->SetFont(&m_fontBold, TRUE);
    return TRUE;
}

// F1 in the about box opens the main help topic.
BOOL CDlgInfo::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpMain);
    return TRUE;
}

void cmdInfo() {
    // Held for the whole of DoModal, so the dialog is created with this module's resource handle
    // in effect.
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgInfo dlg(acedGetAcadFrame());
    dlg.DoModal();
}
