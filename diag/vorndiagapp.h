// VornDiag's application object: the diagnostics dialog is the program.
#pragma once

#include <mfc/app.h>

class CVornDiagApp : public CWinApp {
public:
    CVornDiagApp() : CWinApp(L"VORN Diagnostika") {}
    // Runs the dialog modally; FALSE, so that the program ends with it.
    BOOL InitInstance() override;
};
