// CObject and the run-time class registry.
#include <mfc/object.h>

#include <win/text.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct ClassRegistry {
    std::mutex lock;
    std::vector<const CRuntimeClass*> classes;
};

ClassRegistry& class_registry() {
    static ClassRegistry* r = new ClassRegistry;  // outlives the static destructors of modules
    return *r;
}

}  // namespace

// The root of every base chain: it has no base class and no creation function, so CreateObject on
// it returns null.
const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), nullptr, nullptr};

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// Walks the base chain starting from this class itself, so a class counts as derived from itself.
// A null base never matches, because the loop stops before comparing against null.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

// A linear, case-sensitive search under the lock. When two registrations carry the same name, the
// one registered first is returned.
const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    if (!name) return nullptr;
    auto& r = class_registry();
    std::lock_guard guard(r.lock);
    for (auto* c : r.classes)
        if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
    return nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(const wchar_t* name) {
    // The wide name is converted to UTF-8 and then matched exactly as in the narrow overload.
    return name ? FromName(vorn::win::to_utf8(name).c_str()) : nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* c) : cls(c) {
    auto& r = class_registry();
    std::lock_guard guard(r.lock);
    r.classes.push_back(c);
}

// std::erase removes every entry equal to this pointer. If the same class was registered twice,
// the first registration to be destroyed removes both entries.
CRuntimeClassRegistration::~CRuntimeClassRegistration() {
    auto& r = class_registry();
    std::lock_guard guard(r.lock);
    std::erase(r.classes, cls);
}
