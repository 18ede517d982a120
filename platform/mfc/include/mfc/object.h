// CObject, run-time class information and dynamic creation, the root of the class library.
#pragma once

#include <win/types.h>

class CObject;

// The run-time description of a class: its name, its base and, for dynamically creatable classes,
// a factory.
struct VORN_API CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that name, or null; dynamically creatable classes register themselves.
    static const CRuntimeClass* FromName(const char* name);
    static const CRuntimeClass* FromName(const wchar_t* name);
};

// Registers a class so that FromName finds it; used by IMPLEMENT_DYNCREATE.
struct VORN_API CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* cls);
    ~CRuntimeClassRegistration();
    const CRuntimeClass* cls;
};

class VORN_API CObject {
public:
    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;
    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name) \
public: \
    static const CRuntimeClass class##name; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
    DECLARE_DYNAMIC(name) \
    static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(name, base) \
    const CRuntimeClass name::class##name = {#name, sizeof(name), nullptr, RUNTIME_CLASS(base)}; \
    const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

#define IMPLEMENT_DYNCREATE(name, base) \
    CObject* name::CreateObject() { return new name; } \
    const CRuntimeClass name::class##name = {#name, sizeof(name), name::CreateObject, RUNTIME_CLASS(base)}; \
    const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); } \
    static CRuntimeClassRegistration vorn_register_##name(RUNTIME_CLASS(name));

#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define TRACE(...) ((void)0)
