// AcRxService and service registration by name.
#include <arx/rx/service.h>

#include <arx/rx/dictionary.h>

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxService, AcRxObject)

AcRxObject* acrxRegisterService(const ACHAR* serviceName) {
    if (!serviceName) return nullptr;
    // A name already in use returns the object stored there, which need not be an AcRxService, and
    // no new service is made.
    if (AcRxObject* existing = acrxServiceDictionary->at(serviceName)) return existing;
    auto* service = new AcRxService;
    acrxServiceDictionary->atPut(serviceName, service);
    return service;
}

bool acrxServiceIsRegistered(const ACHAR* serviceName) {
    // A null name is always reported as not registered.
    return serviceName && acrxServiceDictionary->at(serviceName) != nullptr;
}
