// VornCore's application object: the object enabler that carries the wall and column classes.
#pragma once

#include "vorncoreexport.h"

#include <shared/mkarxapp.h>

class AcVornColumnStyleMgr;
class AcVornWallStyleMgr;
class AcVornObjectReactor;

// What every persistent VornCore class registers with: the proxy information a host without
// VornCore shows, and the class version.
extern const wchar_t* const kVornCoreAppName;
constexpr int kVornCoreDwgVersion = 31;
constexpr int kVornCoreMaintenance = 125;

class CVornCoreDbxApp : public CMkArxApp {
public:
    ~CVornCoreDbxApp() override;

    AcRx::AppRetCode OnInitAppMsg() override;
    AcRx::AppRetCode OnUnloadAppMsg() override;
    AcRx::AppRetCode OnLoadDwgMsg() override { return AcRx::kRetOK; }
    AcRx::AppRetCode OnUnloadDwgMsg() override;
    void RegisterClasses() override;
    void UnregisterClasses() override;

    // The wall reactor; null when it could not be made (VornCore then works without it).
    AcVornObjectReactor* GetReactor() const { return m_reactor; }
    AcVornColumnStyleMgr* GetColumnStyleMgr() const { return m_columnStyleMgr; }
    AcVornWallStyleMgr* GetWallStyleMgr() const { return m_wallStyleMgr; }

private:
    AcVornColumnStyleMgr* m_columnStyleMgr = nullptr;
    AcVornWallStyleMgr* m_wallStyleMgr = nullptr;
    AcVornObjectReactor* m_reactor = nullptr;
};
