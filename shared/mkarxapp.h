// CMkArxApp: the application shell every host module builds its one application object on.
#pragma once

#include <arx/rx/app_msg.h>

#include <win/types.h>

#include <string>

class AcRxDynamicLinker;

// The host's "DynamicLinker" from its system registry, accepted only when it is one; null otherwise.
AcRxDynamicLinker* MkDynamicLinker();

// The module's whole file path (GetModuleFileNameW asked again with a larger buffer while the path
// does not fit); empty when the module has none.
std::wstring MkModuleFileName(HMODULE module);

class CMkArxApp {
public:
    CMkArxApp();
    virtual ~CMkArxApp();

    // The folder and the file name (from its backslash on) of the running module; each call
    // overwrites its own static buffer. Null on failure.
    virtual const wchar_t* GetModuleName();
    virtual const wchar_t* GetModuleFolder();
    virtual void* GetPacket() { return m_pPacket; }

    virtual AcRx::AppRetCode OnInitAppMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnUnloadAppMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnLoadDwgMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnUnloadDwgMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnSaveMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnEndMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnQuitMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnCfgMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnInvkSubrMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnDependencyMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnNoDependencyMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnOleUnloadAppMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnPreQuitMsg() { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnInitDialogMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode OnEndDialogMsg(void* pkt) { return AcRx::kRetOK; }

    virtual void RegisterClasses() {}
    virtual void UnregisterClasses() {}
    virtual void RegisterCommands() {}
    virtual void UnregisterCommands() {}
    virtual void RegisterExtras() {}
    virtual void UnregisterExtras() {}
    virtual void PostRegisterCommands() {}

    static CMkArxApp* GetApp();
    static void SetApp(CMkArxApp* app);

    AcRx::AppRetCode HandleMessage(AcRx::AppMsgCode msg, void* pkt);
    AcRx::AppRetCode DoInitApp();
    AcRx::AppRetCode DoUnloadApp();

    HINSTANCE GetModuleInstance() const { return m_hInstance; }
    HINSTANCE GetResourceInstance() const { return m_hResource ? m_hResource : m_hInstance; }
    void SetModuleInstance(HINSTANCE instance) { m_hInstance = instance; }
    void SetResourceInstance(HINSTANCE instance) { m_hResource = instance; }

protected:
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hResource = nullptr;
    void* m_pPacket = nullptr;
};
