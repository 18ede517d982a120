// AcRxService: the base of long-lived objects that modules register by name.
#pragma once

#include <arx/rx/object.h>

class VORN_API AcRxService : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxService);

    AcRxService() = default;
    ~AcRxService() override = default;
    AcRxObject* getSysInfo() const { return m_sysInfo; }
    void setSysInfo(AcRxObject* sysInfo) { m_sysInfo = sysInfo; }
    void addDependency() { ++m_dependencies; }
    void removeDependency() { if (m_dependencies > 0) --m_dependencies; }
    bool unloadable() const { return m_dependencies == 0; }

private:
    AcRxObject* m_sysInfo = nullptr;
    int m_dependencies = 0;
};

// Creates an empty service and registers it under the name (the service that names a module).
VORN_API AcRxObject* acrxRegisterService(const ACHAR* serviceName);
VORN_API bool acrxServiceIsRegistered(const ACHAR* serviceName);
