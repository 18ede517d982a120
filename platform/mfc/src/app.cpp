// The application object of a program built on the class library.
#include <mfc/app.h>

#include <win/module.h>

namespace {
// Keeps one process-wide pointer to the application object. Each CWinApp stores itself on
// construction and clears the slot on destruction only if the slot still holds it, so AfxGetApp
// returns the latest constructed app, or null once that app is destroyed. Run dispatches messages
// until GetMessageW returns zero, then calls ExitInstance.
CWinApp*& app_slot() {
    static CWinApp* app = nullptr;
    return app;
}
}  // namespace

CWinApp::CWinApp(LPCWSTR app_name) : m_pszAppName(app_name), m_hInstance(GetModuleHandleW(nullptr)) { app_slot() = this; }

CWinApp::~CWinApp() {
    if (app_slot() == this) app_slot() = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconW(m_hInstance, MAKEINTRESOURCEW(id)); }
HICON CWinApp::LoadStandardIcon(LPCWSTR name) const { return ::LoadIconW(nullptr, name); }

CWinApp* AfxGetApp() { return app_slot(); }
CWnd* AfxGetMainWnd() { return app_slot() ? app_slot()->m_pMainWnd : nullptr; }
BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPWSTR, int) { return TRUE; }
