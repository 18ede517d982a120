// VornCheckRes: the check dialog's template, and the entry that puts the library into the class
// library's resource chain.
#include "checkres.h"

#include <mfc/commctrl.h>
#include <mfc/resources.h>

namespace {

using namespace vorn::mfc::res;

// The check dialog's controls in dialog units, with ids from checkres.h. The close button uses
// IDCANCEL, and the group box and the label get -1. The three buttons stack at x 256 (y 12, 28,
// 44).
const Control kControls[] = {
    {.id = IDCANCEL, .cls = L"Button", .text = L"Zavřít", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 256, .y = 44, .cx = 50, .cy = 14},
    {.id = IDC_CHECK_RESULTS, .cls = L"SysListView32", .text = L"List1",
     .style = LVS_REPORT | LVS_NOCOLUMNHEADER | WS_BORDER | WS_TABSTOP, .x = 7, .y = 137, .cx = 299, .cy = 75},
    {.id = IDC_CHECK_PROGRESS, .cls = L"msctls_progress32", .text = L"Progress2", .style = PBS_SMOOTH | WS_BORDER,
     .x = 38, .y = 101, .cx = 180, .cy = 10},
    {.id = -1, .cls = L"Button", .text = L"Průběh kontroly", .style = BS_GROUPBOX, .x = 7, .y = 76, .cx = 242, .cy = 44},
    {.id = -1, .cls = L"Static", .text = L"Výsledky", .style = SS_LEFT | WS_GROUP, .x = 7, .y = 125, .cx = 29, .cy = 8},
    {.id = IDC_CHECK_RUN, .cls = L"Button", .text = L"Zkontrolovat", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 256, .y = 12, .cx = 50, .cy = 14},
    {.id = IDC_CHECK_CONVERT, .cls = L"Button", .text = L"Převést", .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 256, .y = 28, .cx = 50, .cy = 14},
    {.id = IDC_CHECK_STATUS, .cls = L"Static", .text = L"Static", .style = SS_LEFT | WS_GROUP, .x = 38, .y = 89, .cx = 179, .cy = 8},
    {.id = IDC_CHECK_WARNING, .cls = L"Edit",
     .style = ES_MULTILINE | ES_READONLY | ES_WANTRETURN | ES_AUTOHSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
     .x = 7, .y = 7, .cx = 242, .cy = 66},
};

// One dialog of 313 by 220 units under IDD_VORN_CHECK (17000), the id the app test looks up.
const Dialog kDialogs[] = {{.id = IDD_VORN_CHECK,
                            .caption = L"VORNMenu - Kontrola prvků",
                            .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            .cx = 313,
                            .cy = 220,
                            .controls = kControls}};

// Holds only dialogs; the other three lists are empty.
const Module kResources{kDialogs, {}, {}, {}};

AFX_EXTENSION_MODULE g_extensionState;

}  // namespace

VORN_MODULE_RESOURCES(kResources);

// A FALSE attach refuses this library, so VornCheck's LoadLibraryW fails and VornCheck refuses
// itself in turn.
VORN_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_extensionState, hInstance)) return FALSE;
        new CDynLinkLibrary(g_extensionState, FALSE);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_extensionState, FALSE);
    }
    return TRUE;
}
