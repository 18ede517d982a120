// The host's main window and resources, as modules reach them.
#pragma once

#include <mfc/wnd.h>

// The host's main frame (the class library's main window; null before the host made one).
VORN_API CWnd* acedGetAcadFrame();
VORN_API HWND adsw_acadMainWnd();
// The host's own resources; null: the host has none, so modules use theirs.
VORN_API HINSTANCE acedGetAcadResourceInstance();
