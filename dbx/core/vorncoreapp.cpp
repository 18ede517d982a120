// The one application object of VornCore and its start-up and unload.
#include "vorncoreapp.h"

CVornCoreDbxApp theApp;

void CVornCoreDbxApp::RegisterClasses() {}

void CVornCoreDbxApp::UnregisterClasses() {}

AcRx::AppRetCode CVornCoreDbxApp::OnInitAppMsg() { return AcRx::kRetOK; }

AcRx::AppRetCode CVornCoreDbxApp::OnUnloadAppMsg() { return AcRx::kRetOK; }

AcRx::AppRetCode CVornCoreDbxApp::OnUnloadDwgMsg() { return AcRx::kRetOK; }
