// VornStd's application object: present in the host, contributing nothing else.
#pragma once

#include <shared/mkarxapp.h>

class CVornStdDbxApp : public CMkArxApp {
public:
    AcRx::AppRetCode OnInitAppMsg() override { return AcRx::kRetOK; }
    AcRx::AppRetCode OnUnloadAppMsg() override { return AcRx::kRetOK; }
    void RegisterClasses() override {}
};
