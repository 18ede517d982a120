// AcRxDictionary, the host's system registry and its well-known entries.
#pragma once

#include <arx/rx/object.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class VORN_API AcRxDictionaryIterator {
public:
    virtual ~AcRxDictionaryIterator() = default;
    virtual bool done() const = 0;
    virtual bool next() = 0;
    virtual const ACHAR* key() const = 0;
    virtual AcRxObject* object() const = 0;
};

// A map from text keys to objects, in the order of insertion. It does not own its objects: what is
// removed is handed back to the caller.
class VORN_API AcRxDictionary : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxDictionary);

    explicit AcRxDictionary(bool caseSensitive = true);
    ~AcRxDictionary() override;

    AcRxObject* at(const ACHAR* key) const;
    // Stores the object under the key and returns the object it replaces (or null).
    AcRxObject* atPut(const ACHAR* key, AcRxObject* object);
    AcRxObject* remove(const ACHAR* key);
    bool has(const ACHAR* key) const { return at(key) != nullptr; }
    Adesk::UInt32 numEntries() const;
    AcRxDictionaryIterator* newIterator() const;
    bool isCaseSensitive() const { return m_caseSensitive; }

    // The module that put each entry (null: the host or a platform layer), so that what a refused or
    // unloaded module left behind can be taken away.
    HMODULE ownerOf(const ACHAR* key) const;
    std::vector<std::wstring> keysOwnedBy(HMODULE module) const;

private:
    struct Entry {
        std::wstring key;
        AcRxObject* object;
        HMODULE owner;
    };
    std::wstring fold(const ACHAR* key) const;
    bool m_caseSensitive;
    std::vector<Entry> m_entries;
    std::map<std::wstring, std::size_t> m_index;
    friend class DictionaryIteratorImpl;
};

VORN_API AcRxDictionary* acrxSysRegistry();
VORN_API AcRxDictionary* acrxClassDictionaryPtr();
VORN_API AcRxDictionary* acrxServiceDictionaryPtr();

#define acrxClassDictionary (acrxClassDictionaryPtr())
#define acrxServiceDictionary (acrxServiceDictionaryPtr())

// The names of the system registry's entries.
#define ACRX_CLASS_DICTIONARY ACRX_T("ClassDictionary")
#define ACRX_SERVICE_DICTIONARY ACRX_T("ServiceDictionary")
#define ACRX_DYNAMIC_LINKER ACRX_T("DynamicLinker")
#define ACRX_COMMAND_DOCK ACRX_T("ACAD_REGISTERED_COMMANDS")
