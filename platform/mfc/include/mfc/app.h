// The application object of a program built on the class library, and the module-wide helpers.
#pragma once

#include <mfc/wnd.h>

class VORN_API CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCWSTR app_name = nullptr);
    ~CWinApp() override;
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the message loop until the queue is empty or WM_QUIT arrives.
    virtual int Run();
    HICON LoadIcon(UINT id) const;
    HICON LoadStandardIcon(LPCWSTR name) const;
    CWnd* m_pMainWnd = nullptr;
    LPCWSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
};

VORN_API CWinApp* AfxGetApp();
VORN_API CWnd* AfxGetMainWnd();
VORN_API BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);
#define AFX_MANAGE_STATE(p) ((void)0)
#define AfxGetStaticModuleState() nullptr
