// The host's main window and resources.
#include <arx/ed/frame.h>

#include <arx/rx/dynamic_linker.h>

#include <mfc/app.h>
#include <mfc/wnd.h>

CWnd* acedGetAcadFrame() { return AfxGetMainWnd(); }

HWND adsw_acadMainWnd() {
    CWnd* w = AfxGetMainWnd();
    return w ? w->GetSafeHwnd() : nullptr;
}

// The host keeps no resource library of its own.
HINSTANCE acedGetAcadResourceInstance() { return nullptr; }

namespace {

// A module's windows (a splash still shown, a modeless palette) go before its code is unmapped.
struct ReleaseWindows {
    ReleaseWindows() { vorn::rx::on_module_release([](HMODULE module) { vorn::mfc::destroy_windows_of(module); }); }
} g_release_windows;

}  // namespace
