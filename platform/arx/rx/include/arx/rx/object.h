// Run-time classes: AcRxObject, AcRxClass and the class-declaration macros.
#pragma once

#include <arx/rx/error_status.h>
#include <arx/rx/types.h>

#include <atomic>
#include <string>

class AcRxClass;
class AcRxDictionary;
class AcRxObject;

using AcRxPseudoConstructor = AcRxObject* (*)();
using AppNameChangeFuncPtr = void (*)(const AcRxClass* classObj, ACHAR*& newAppName, int saveVer);

// Declares the run-time class members of CLASS: desc, cast, isA, rxInit and the kept class object.
#define ACRX_DECLARE_MEMBERS(CLASS)                                         \
  public:                                                                   \
    static AcRxClass* desc();                                               \
    static CLASS* cast(const AcRxObject* inPtr) {                           \
        return (inPtr == nullptr || !inPtr->isKindOf(CLASS::desc()))        \
                   ? nullptr                                                \
                   : static_cast<CLASS*>(const_cast<AcRxObject*>(inPtr));   \
    }                                                                       \
    virtual AcRxClass* isA() const;                                         \
    static void rxInit();                                                   \
    static void rxInit(AppNameChangeFuncPtr appNameChange);                 \
    static AcRxClass* gpDesc

class VORN_API AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxObject);

    virtual ~AcRxObject();
    inline bool isKindOf(const AcRxClass* aClass) const;
    virtual AcRxObject* clone() const;
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
    virtual bool isEqualTo(const AcRxObject* other) const;
};

class VORN_API AcRxClass : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxClass);

    AcRxClass(const ACHAR* name, const ACHAR* parentName, int dwgVersion, int maintenanceVersion,
              int proxyFlags, AcRxPseudoConstructor constructor, const ACHAR* dxfName,
              const ACHAR* appName, AppNameChangeFuncPtr appNameChange);
    ~AcRxClass() override;

    const ACHAR* name() const { return m_name.c_str(); }
    const ACHAR* dxfName() const { return m_dxfName.empty() ? nullptr : m_dxfName.c_str(); }
    const ACHAR* appName() const { return m_appName.empty() ? nullptr : m_appName.c_str(); }
    const ACHAR* parentName() const { return m_parentName.c_str(); }
    int proxyFlags() const { return m_proxyFlags; }
    void getClassVersion(int& dwgVersion, int& maintenanceVersion) const {
        dwgVersion = m_dwgVersion;
        maintenanceVersion = m_maintenanceVersion;
    }
    AcRxClass* myParent() const { return m_parent; }
    AcRxPseudoConstructor constructor() const { return m_constructor; }
    AppNameChangeFuncPtr appNameCallbackPtr() const { return m_appNameChange; }
    // A new object of the class, or null for a class without a pseudo-constructor.
    AcRxObject* create() const { return m_constructor ? m_constructor() : nullptr; }
    // Asked by every cast: answered from the class's line of ancestors while that line is current,
    // else by walking the parents.
    bool isDerivedFrom(const AcRxClass* other) const {
        const unsigned now = s_linesMade.load(std::memory_order_acquire);
        if (other && m_lineMade.load(std::memory_order_acquire) == now &&
            other->m_lineMade.load(std::memory_order_relaxed) == now) {
            const int d = other->m_depth;
            return d <= m_depth && m_line[d] == other;
        }
        return isDerivedFromByParents(other);
    }

    // The class hierarchy rebuild binds the parent by name.
    void setParent(AcRxClass* parent);

    // Makes the line of ancestors of every class the dictionary holds anew (the classes elsewhere,
    // and those deeper than a line holds, are answered by their parents).
    static void remakeLines(AcRxDictionary* classes);

private:
    bool isDerivedFromByParents(const AcRxClass* other) const;
    // Every change of a parent, and every class deleted, makes all lines out of date at once: a
    // class made later at a deleted class's address must never be found in a line.
    static void outdateLines() { s_linesMade.fetch_add(1, std::memory_order_acq_rel); }

    static constexpr int kLine = 16;
    static std::atomic<unsigned> s_linesMade;  // the round of the lines that are current
    std::atomic<unsigned> m_lineMade{0};       // the round this class's line was made in (0: none)
    int m_depth = 0;                           // this class's place in its line (the root at 0)
    const AcRxClass* m_line[kLine] = {};       // the root first, this class last


    std::wstring m_name;
    std::wstring m_parentName;
    std::wstring m_dxfName;
    std::wstring m_appName;
    int m_dwgVersion;
    int m_maintenanceVersion;
    int m_proxyFlags;
    AcRxPseudoConstructor m_constructor;
    AppNameChangeFuncPtr m_appNameChange;
    AcRxClass* m_parent = nullptr;
};

// Registers a class in "ClassDictionary" (short form: the number in the proxy-flags place; long form
// with the DWG and maintenance versions). A class of the same name already registered is returned
// as it is. The parent is bound now when it is registered, else by acrxBuildClassHierarchy.
VORN_API AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName,
                                 int proxyFlags = 0, AcRxPseudoConstructor pseudoConstructor = nullptr,
                                 const ACHAR* dxfName = nullptr, const ACHAR* appName = nullptr);
VORN_API AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                                 int maintenanceVersion, int proxyFlags,
                                 AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
                                 const ACHAR* appName, AppNameChangeFuncPtr appNameChange = nullptr);
// Removes the class from "ClassDictionary" and deletes it.
VORN_API void deleteAcRxClass(AcRxClass* classObj);
// Binds every registered class to its parent by name.
VORN_API void acrxBuildClassHierarchy();
// The class of that name in "ClassDictionary", or null.
VORN_API AcRxClass* acrxFindAcRxClass(const ACHAR* className);

bool AcRxObject::isKindOf(const AcRxClass* aClass) const {
    const AcRxClass* mine = isA();
    return mine && aClass && mine->isDerivedFrom(aClass);
}

namespace vorn::rx {
// The rxInit that the defining macros expand to: registers the class once, returns at once when
// the kept class is the registered one, and aborts with "Class mismatch" when another class holds
// the name.
VORN_API void rx_init_class(AcRxClass*& kept, const ACHAR* name, const ACHAR* parent, int dwgVersion,
                            int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor constructor,
                            const ACHAR* dxfName, const ACHAR* appName, AppNameChangeFuncPtr appNameChange,
                            bool longForm);
// The class kept by a class's desc(), looked up by name the first time (asked by every cast).
inline AcRxClass* find_class_once(AcRxClass*& kept, const ACHAR* name) {
    if (!kept) kept = acrxFindAcRxClass(name);
    return kept;
}
}  // namespace vorn::rx

// Members without a pseudo-constructor, and rxInit in the short form with 0.
#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS, PARENT)                                                 \
    AcRxClass* CLASS::gpDesc = nullptr;                                                            \
    AcRxClass* CLASS::desc() { return vorn::rx::find_class_once(gpDesc, ACRX_T(#CLASS)); }         \
    AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                        \
    void CLASS::rxInit() {                                                                         \
        vorn::rx::rx_init_class(gpDesc, ACRX_T(#CLASS), ACRX_T(#PARENT), 0, 0, 0, nullptr, nullptr, \
                                nullptr, nullptr, false);                                          \
    }                                                                                              \
    void CLASS::rxInit(AppNameChangeFuncPtr) { CLASS::rxInit(); }

// Members with a pseudo-constructor (new CLASS); VERNO goes in the proxy-flags place (short form).
#define ACRX_CONS_DEFINE_MEMBERS(CLASS, PARENT, VERNO)                                             \
    AcRxClass* CLASS::gpDesc = nullptr;                                                            \
    static AcRxObject* make##CLASS() { return new CLASS(); }                                       \
    AcRxClass* CLASS::desc() { return vorn::rx::find_class_once(gpDesc, ACRX_T(#CLASS)); }         \
    AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                        \
    void CLASS::rxInit() {                                                                         \
        vorn::rx::rx_init_class(gpDesc, ACRX_T(#CLASS), ACRX_T(#PARENT), 0, 0, VERNO, make##CLASS,  \
                                nullptr, nullptr, nullptr, false);                                 \
    }                                                                                              \
    void CLASS::rxInit(AppNameChangeFuncPtr) { CLASS::rxInit(); }

// Members of a filed class (long form): DWG and maintenance versions, proxy flags, the DXF name
// (a bare token) and the application-name text (a wide string expression).
#define ACRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, DWG_VERSION, MAINT_VERSION, PROXY_FLAGS, DXF_NAME, APP) \
    AcRxClass* CLASS::gpDesc = nullptr;                                                            \
    static AcRxObject* make##CLASS() { return new CLASS(); }                                       \
    AcRxClass* CLASS::desc() { return vorn::rx::find_class_once(gpDesc, ACRX_T(#CLASS)); }         \
    AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                        \
    void CLASS::rxInit() { CLASS::rxInit(nullptr); }                                               \
    void CLASS::rxInit(AppNameChangeFuncPtr appNameChange) {                                       \
        vorn::rx::rx_init_class(gpDesc, ACRX_T(#CLASS), ACRX_T(#PARENT), DWG_VERSION, MAINT_VERSION, \
                                PROXY_FLAGS, make##CLASS, ACRX_T(#DXF_NAME), APP, appNameChange, true); \
    }
