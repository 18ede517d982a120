// VornCore's application object: the object enabler that carries the wall and column classes.
#pragma once

#include <shared/mkarxapp.h>

class CVornCoreDbxApp : public CMkArxApp {
public:
    AcRx::AppRetCode OnInitAppMsg() override;
    AcRx::AppRetCode OnUnloadAppMsg() override;
    AcRx::AppRetCode OnLoadDwgMsg() override { return AcRx::kRetOK; }
    AcRx::AppRetCode OnUnloadDwgMsg() override;
    void RegisterClasses() override;
    void UnregisterClasses() override;
};
