// VornDiag's resource table: the diagnostics dialog (102), the about box (100) and the about item.
#include "diagres.h"
#include "diagsettings.h"

#include <mfc/commctrl.h>
#include <mfc/resources.h>

namespace {

using namespace vorn::mfc::res;

// The diagnostics dialog's controls, in dialog units. The two buttons and the list use the ids
// that CDlgDiag's message map and DoDataExchange bind. IDCANCEL reaches OnCancel, which stops a
// running scan. The link static spans x 109–214, y 31–39, which lies inside the text block (x
// 7–248, y 7–46), so the address sits at the end of the text.
const Control kDiagControls[] = {
    {.id = IDCANCEL, .cls = L"Button", .text = L"Zavřít", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 283, .y = 194, .cx = 50, .cy = 14},
    {.id = IDC_DIAG_SAVE, .cls = L"Button", .text = L"Uložit", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 229, .y = 194, .cx = 50, .cy = 14},
    {.id = IDC_DIAG_START, .cls = L"Button", .text = L"Zahájit kontrolu", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 253, .y = 7, .cx = 80, .cy = 14},
    {.id = -1, .cls = L"Static",
     .text = L"Tento program zjistí informace o verzích nainstalovaných souborů ve složce pro sdlené soubory. "
             L"Tyto informace představují důležitý zdroj informací při řešení vašeho problému. Po provedení "
             L"kontroly uložte informace tlačítkem Uložit  a odešlete je na adresu:",
     .style = SS_LEFT, .x = 7, .y = 7, .cx = 241, .cy = 39},
    {.id = IDC_DIAG_LIST, .cls = L"SysListView32", .text = L"List1", .style = LVS_REPORT | WS_BORDER | WS_TABSTOP,
     .x = 7, .y = 49, .cx = 326, .cy = 137},
    {.id = IDC_DIAG_LINK, .cls = L"Static", .text = kVornDiagSupportAddress, .style = SS_LEFT, .x = 109, .y = 31, .cx = 105, .cy = 8},
};

// The about box. "#128" names the icon resource 128, which is IDR_MAINFRAME, the same icon
// CDlgDiag loads.
const Control kAboutControls[] = {
    {.id = -1, .cls = L"Static", .text = L"#128", .style = SS_ICON, .x = 7, .y = 7, .cx = 20, .cy = 20},
    {.id = -1, .cls = L"Static", .text = L"VORN Diagnostika\nPomůcka pro diagnostiku instalovaných souborů",
     .style = SS_LEFT, .x = 40, .y = 10, .cx = 133, .cy = 27},
    {.id = -1, .cls = L"Static", .text = kVornDiagRightsLine, .style = SS_LEFT, .x = 39, .y = 40, .cx = 119, .cy = 8},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, .x = 178, .y = 7, .cx = 50, .cy = 14},
};

// Each dialog's id must match the id its class passes to CDialog: IDD_VORNDIAG for CDlgDiag and
// IDD_ABOUTBOX for CDlgAbout.
const Dialog kDialogs[] = {
    {.id = IDD_VORNDIAG, .caption = L"VORN Diagnostika", .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
     .cx = 340, .cy = 215, .controls = kDiagControls},
    {.id = IDD_ABOUTBOX, .caption = L"O aplikaci VORN Diagnostika", .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     .cx = 235, .cy = 55, .controls = kAboutControls},
};

// OnInitDialog loads this text; if it is missing or empty, no about item is added. The & marks O
// as the access key.
const String kStrings[] = {{IDS_ABOUTBOX, L"&O aplikaci..."}};

const Module kResources{kDialogs, {}, kStrings, {}};

}  // namespace

VORN_MODULE_RESOURCES(kResources);
