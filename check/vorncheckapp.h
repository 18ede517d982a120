// VornCheck's application object: the two commands of the drawing check.
#pragma once

#include <shared/mkarxapp.h>

class CVornCheckApp : public CMkArxApp {
public:
    AcRx::AppRetCode OnInitAppMsg() override { return AcRx::kRetOK; }
    AcRx::AppRetCode OnUnloadAppMsg() override { return AcRx::kRetOK; }
    void RegisterCommands() override;
    void UnregisterCommands() override;
};
