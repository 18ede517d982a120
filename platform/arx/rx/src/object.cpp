// AcRxObject, AcRxClass and class registration.
#include <arx/rx/object.h>

#include <arx/rx/abort.h>
#include <arx/rx/dictionary.h>
#include <arx/rx/dynamic_linker.h>

#include <vector>

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxObject, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxClass, AcRxObject)

AcRxObject::~AcRxObject() = default;

// The base class cannot clone: a class that does not override clone() gives back null, and callers
// must check for it.
AcRxObject* AcRxObject::clone() const { return nullptr; }

// The base refuses every copy with eNotApplicable, even from an object of the same class.
Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject*) { return Acad::eNotApplicable; }

// Equality in the base is identity, so two distinct objects are never equal unless a subclass
// overrides this.
bool AcRxObject::isEqualTo(const AcRxObject* other) const { return other == this; }

// Null name strings are stored as empty strings, so the class never holds a null pointer for its
// names.
AcRxClass::AcRxClass(const ACHAR* name, const ACHAR* parentName, int dwgVersion, int maintenanceVersion,
                     int proxyFlags, AcRxPseudoConstructor constructor, const ACHAR* dxfName,
                     const ACHAR* appName, AppNameChangeFuncPtr appNameChange)
    : m_name(name ? name : L""),
      m_parentName(parentName ? parentName : L""),
      m_dxfName(dxfName ? dxfName : L""),
      m_appName(appName ? appName : L""),
      m_dwgVersion(dwgVersion),
      m_maintenanceVersion(maintenanceVersion),
      m_proxyFlags(proxyFlags),
      m_constructor(constructor),
      m_appNameChange(appNameChange) {}

std::atomic<unsigned> AcRxClass::s_linesMade{1};

AcRxClass::~AcRxClass() { outdateLines(); }

// A new parent changes the line of this class and of every class below it, so the cached lines are
// marked out of date before anything can read them.
void AcRxClass::setParent(AcRxClass* parent) {
    m_parent = parent;
    outdateLines();
}

// Walks each registered class up its parents, storing at most kLine classes, then copies them root
// first. For LineR under LineQ under LineP under AcRxObject, up holds R, Q, P, AcRxObject; n is 4,
// m_depth becomes 3 and m_line becomes AcRxObject, P, Q, R.
void AcRxClass::remakeLines(AcRxDictionary* classes) {
    outdateLines();
    const unsigned now = s_linesMade.load(std::memory_order_acquire);
    auto* it = classes->newIterator();
    for (; !it->done(); it->next()) {
        auto* c = static_cast<AcRxClass*>(it->object());
        const AcRxClass* up[kLine];
        int n = 0;
        const AcRxClass* at = c;
        for (; at && n < kLine; at = at->m_parent) {
            up[n++] = at;
            if (at->m_parent == at) break;
        }
        // A line too long for the class, or a parent bound to itself, is left to the walk.
        if (at && (n == kLine || at->m_parent == at)) continue;
        c->m_depth = n - 1;
        for (int i = 0; i < n; ++i) c->m_line[i] = up[n - 1 - i];
        // The stamp is stored last with release order, so a reader that loads it with acquire and
        // finds it current also sees the m_depth and m_line written above.
        c->m_lineMade.store(now, std::memory_order_release);
    }
    delete it;
}

bool AcRxClass::isDerivedFromByParents(const AcRxClass* other) const {
    // A bounded walk: a hierarchy bound by name can never loop, but a damaged one must not hang.
    int depth = 0;
    // A null other never matches, since the loop stops at the first null class; a class counts as
    // derived from itself.
    for (const AcRxClass* c = this; c && depth < 256; c = c->m_parent, ++depth) {
        if (c == other) return true;
        if (c->m_parent == c) break;
    }
    return false;
}

AcRxClass* acrxFindAcRxClass(const ACHAR* className) {
    if (!className) return nullptr;
    return static_cast<AcRxClass*>(acrxClassDictionary->at(className));
}

// The class goes into the dictionary before its parent is looked up, so a parent name equal to its
// own name finds the class itself and is refused. A parent not yet registered leaves the class
// unbound until acrxBuildClassHierarchy. Every registration rebuilds the lines of all classes.
static AcRxClass* register_class(AcRxClass* cls) {
    acrxClassDictionary->atPut(cls->name(), cls);
    if (AcRxClass* parent = acrxFindAcRxClass(cls->parentName()); parent && parent != cls)
        cls->setParent(parent);
    AcRxClass::remakeLines(acrxClassDictionary);
    return cls;
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName, const ACHAR* appName) {
    // A null or empty name makes no class. A name already registered returns that class unchanged,
    // and the arguments given here are ignored.
    if (!className || !*className) return nullptr;
    if (AcRxClass* existing = acrxFindAcRxClass(className)) return existing;
    return register_class(new AcRxClass(className, parentClassName, 0, 0, proxyFlags, pseudoConstructor,
                                        dxfName, appName, nullptr));
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor pseudoConstructor,
                        const ACHAR* dxfName, const ACHAR* appName, AppNameChangeFuncPtr appNameChange) {
    // Same rules as the short form, which passes versions 0, 0 and no app-name callback.
    if (!className || !*className) return nullptr;
    if (AcRxClass* existing = acrxFindAcRxClass(className)) return existing;
    return register_class(new AcRxClass(className, parentClassName, dwgVersion, maintenanceVersion,
                                        proxyFlags, pseudoConstructor, dxfName, appName, appNameChange));
}

namespace {
std::vector<vorn::rx::ClassRemovalHook>& removal_hooks() {
    static std::vector<vorn::rx::ClassRemovalHook> hooks;
    return hooks;
}
}  // namespace

void deleteAcRxClass(AcRxClass* classObj) {
    if (!classObj) return;
    // Hooks run first, while the class is still whole and still registered.
    for (auto hook : removal_hooks()) hook(classObj);
    AcRxDictionary* dict = acrxClassDictionary;
    // The entry is removed only when the name still maps to this object; if another class has
    // taken the name, that entry is left alone.
    if (dict->at(classObj->name()) == classObj) dict->remove(classObj->name());
    // Children keep their parent's name and are bound again by the next hierarchy rebuild.
    auto* it = dict->newIterator();
    for (; !it->done(); it->next()) {
        auto* c = static_cast<AcRxClass*>(it->object());
        if (c->myParent() == classObj) c->setParent(nullptr);
    }
    delete it;
    // Deleted even when it was not in the dictionary; the lines are rebuilt afterwards, so none is
    // left holding a pointer to it.
    delete classObj;
    AcRxClass::remakeLines(dict);
}

// Rebinds every registered class from its parent name: this undoes parents set by hand and binds
// children registered before their parents. An unknown parent name, or one naming the class
// itself, gives a null parent.
void acrxBuildClassHierarchy() {
    AcRxDictionary* dict = acrxClassDictionary;
    auto* it = dict->newIterator();
    for (; !it->done(); it->next()) {
        auto* c = static_cast<AcRxClass*>(it->object());
        AcRxClass* parent = acrxFindAcRxClass(c->parentName());
        c->setParent(parent == c ? nullptr : parent);
    }
    delete it;
    AcRxClass::remakeLines(dict);
}

namespace vorn::rx {

void on_class_removal(ClassRemovalHook hook) {
    if (hook) removal_hooks().push_back(hook);
}

// kept is the caller's stored class pointer. If kept and the registry both hold a class under the
// name and the two differ, the call aborts. Otherwise newAcRxClass registers a new class or
// returns the one already there, so a null kept with a registered name picks up that class.
void rx_init_class(AcRxClass*& kept, const ACHAR* name, const ACHAR* parent, int dwgVersion,
                   int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor constructor,
                   const ACHAR* dxfName, const ACHAR* appName, AppNameChangeFuncPtr appNameChange,
                   bool longForm) {
    AcRxClass* existing = acrxFindAcRxClass(name);
    if (kept && existing) {
        if (existing == kept) return;
        acrx_abort(L"Class mismatch");
    }
    kept = longForm ? newAcRxClass(name, parent, dwgVersion, maintenanceVersion, proxyFlags, constructor,
                                   dxfName, appName, appNameChange)
                    : newAcRxClass(name, parent, proxyFlags, constructor, dxfName, appName);
}

}  // namespace vorn::rx
