// The host's main window and its menu bar, into which menu groups insert their pull-down menus.
#include "main_frame.h"

#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/menu.h>

namespace vorn::host {
namespace {

CWinApp& application() {
    static auto* app = new CWinApp;  // the process's one application object, never destroyed
    return *app;
}

// The bar of a CAD host: File ... Help, each a pull-down menu of its own.
const wchar_t* const kMenus[] = {L"&File", L"&Edit", L"&View", L"&Insert", L"F&ormat", L"&Tools",
                                 L"&Draw", L"Dimensio&n", L"&Modify", L"&Window", L"&Help"};

}  // namespace

void create_main_frame() {
    CWinApp& app = application();
    if (app.m_pMainWnd) return;
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, L"vornhost")) {
        delete frame;
        return;
    }
    CMenu bar;
    bar.CreateMenu();
    for (const wchar_t* label : kMenus) {
        CMenu pop;
        pop.CreatePopupMenu();
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(pop.Detach()), label);
    }
    frame->SetMenu(&bar);
    bar.Detach();  // the window owns its menu bar
    app.m_pMainWnd = frame;
}

void destroy_main_frame() {
    CWinApp& app = application();
    CWnd* frame = app.m_pMainWnd;
    app.m_pMainWnd = nullptr;
    if (frame) frame->DestroyWindow();  // the frame deletes itself
}

}  // namespace vorn::host
