// The host's main window and resources.
#include <arx/ed/frame.h>

#include <mfc/app.h>

CWnd* acedGetAcadFrame() { return AfxGetMainWnd(); }

HWND adsw_acadMainWnd() {
    CWnd* w = AfxGetMainWnd();
    return w ? w->GetSafeHwnd() : nullptr;
}

// The host keeps no resource library of its own.
HINSTANCE acedGetAcadResourceInstance() { return nullptr; }
