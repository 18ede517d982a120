// AcRxDictionary and the system registry with its built-in entries.
#include <arx/rx/dictionary.h>

#include <arx/rx/dynamic_linker.h>
#include <arx/rx/service.h>

#include <cwctype>

// Defines desc, isA and rxInit for the dictionary class; the system registry builds the class
// object itself and stores it in gpDesc, so desc() finds it without a lookup.
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDictionary, AcRxObject)

class DictionaryIteratorImpl : public AcRxDictionaryIterator {
public:
    // Copies each key and object pointer when the iterator is made, so entries put or removed
    // later do not change what it walks. The keys are the spellings first given to atPut, not the
    // folded ones.
    explicit DictionaryIteratorImpl(const AcRxDictionary& dict) {
        for (auto& e : dict.m_entries) m_items.push_back({e.key, e.object});
    }
    bool done() const override { return m_pos >= m_items.size(); }
    // Advances at most to the end and answers whether an entry remains: with two items, the first
    // call moves to 1 and returns true, the second moves to 2 and returns false, and later calls
    // stay at 2.
    bool next() override {
        if (m_pos < m_items.size()) ++m_pos;
        return !done();
    }
    const ACHAR* key() const override { return done() ? nullptr : m_items[m_pos].first.c_str(); }
    AcRxObject* object() const override { return done() ? nullptr : m_items[m_pos].second; }

private:
    std::vector<std::pair<std::wstring, AcRxObject*>> m_items;
    std::size_t m_pos = 0;
};

AcRxDictionary::AcRxDictionary(bool caseSensitive) : m_caseSensitive(caseSensitive) {}
AcRxDictionary::~AcRxDictionary() = default;

// A null key folds to an empty key. Without case sensitivity each wide character is upper-cased,
// so "abc" and "ABC" reach the same index entry.
std::wstring AcRxDictionary::fold(const ACHAR* key) const {
    std::wstring k = key ? key : L"";
    if (!m_caseSensitive)
        for (auto& c : k) c = static_cast<wchar_t>(std::towupper(c));
    return k;
}

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
    auto it = m_index.find(fold(key));
    return it == m_index.end() ? nullptr : m_entries[it->second].object;
}

// A null key stores nothing. Replacing keeps the entry's place and its first spelling but gives it
// the current module as owner; the old object goes back to the caller, who owns it.
AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* object) {
    if (!key) return nullptr;
    std::wstring k = fold(key);
    // Any atPut made inside a ModuleScope credits the entry to that module, so releasing the
    // module can later find it by owner.
    HMODULE owner = vorn::rx::current_module();
    if (auto it = m_index.find(k); it != m_index.end()) {
        AcRxObject* old = m_entries[it->second].object;
        m_entries[it->second].object = object;
        m_entries[it->second].owner = owner;
        return old;
    }
    m_index.emplace(k, m_entries.size());
    m_entries.push_back({key, object, owner});
    return nullptr;
}

// After the entry is erased from the vector, every index above it is moved down by one. With A, B
// and C at 0, 1 and 2, removing B leaves C at 1, so later lookups still land on the right slot.
AcRxObject* AcRxDictionary::remove(const ACHAR* key) {
    auto it = m_index.find(fold(key));
    if (it == m_index.end()) return nullptr;
    std::size_t pos = it->second;
    AcRxObject* old = m_entries[pos].object;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
    m_index.erase(it);
    for (auto& [k, i] : m_index)
        if (i > pos) --i;
    return old;
}

Adesk::UInt32 AcRxDictionary::numEntries() const { return static_cast<Adesk::UInt32>(m_entries.size()); }

AcRxDictionaryIterator* AcRxDictionary::newIterator() const { return new DictionaryIteratorImpl(*this); }

HMODULE AcRxDictionary::ownerOf(const ACHAR* key) const {
    auto it = m_index.find(fold(key));
    return it == m_index.end() ? nullptr : m_entries[it->second].owner;
}

// Answers the stored keys in insertion order; a null module gives the entries put by the host.
std::vector<std::wstring> AcRxDictionary::keysOwnedBy(HMODULE module) const {
    std::vector<std::wstring> keys;
    for (auto& e : m_entries)
        if (e.owner == module) keys.push_back(e.key);
    return keys;
}

namespace {

struct SysRegistry {
    AcRxDictionary* root;
    AcRxDictionary* classes;
    AcRxDictionary* services;
};

// Builds a class with no constructor, binds its parent directly rather than by name, and stores it
// both in the class dictionary and in the class's gpDesc. The root class gets an empty parent
// name.
void add_builtin(AcRxDictionary* classes, AcRxClass*& kept, const ACHAR* name, AcRxClass* parent) {
    kept = new AcRxClass(name, parent ? parent->name() : L"", 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    kept->setParent(parent);
    classes->atPut(name, kept);
}

// Built once and never destroyed: modules may still hold its objects while statics go down.
SysRegistry& sys() {
    // Runs once, on the first call to any registry accessor. The lines of ancestors are remade
    // only after every built-in class is bound, so isDerivedFrom can answer the built-in casts
    // from the lines.
    static SysRegistry* s = [] {
        auto* r = new SysRegistry{new AcRxDictionary, new AcRxDictionary, new AcRxDictionary};
        r->root->atPut(ACRX_CLASS_DICTIONARY, r->classes);
        r->root->atPut(ACRX_SERVICE_DICTIONARY, r->services);
        add_builtin(r->classes, AcRxObject::gpDesc, L"AcRxObject", nullptr);
        add_builtin(r->classes, AcRxClass::gpDesc, L"AcRxClass", AcRxObject::gpDesc);
        add_builtin(r->classes, AcRxDictionary::gpDesc, L"AcRxDictionary", AcRxObject::gpDesc);
        add_builtin(r->classes, AcRxService::gpDesc, L"AcRxService", AcRxObject::gpDesc);
        add_builtin(r->classes, AcRxDynamicLinker::gpDesc, L"AcRxDynamicLinker", AcRxObject::gpDesc);
        // acrxDynamicLinkerPtr reads the linker back from this entry of the root dictionary.
        r->root->atPut(ACRX_DYNAMIC_LINKER, new AcRxDynamicLinker);
        AcRxClass::remakeLines(r->classes);
        return r;
    }();
    return *s;
}

}  // namespace

// Each accessor builds the whole registry on its first call.
AcRxDictionary* acrxSysRegistry() { return sys().root; }

AcRxDictionary* acrxClassDictionaryPtr() { return sys().classes; }
AcRxDictionary* acrxServiceDictionaryPtr() { return sys().services; }
