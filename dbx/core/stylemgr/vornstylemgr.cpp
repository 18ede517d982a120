// Style managers: their dictionaries and the styles they make on demand.
#include "vornstylemgr.h"

#include "../vornstyle.h"

#include <arx/db/host_services.h>
#include <arx/db/open.h>
#include <arx/rx/dictionary.h>

#include <win/codepage.h>

#include <vector>

// The names under which find() looks up the two managers in the service dictionary.
const wchar_t* const kVornWallStyleMgrService = L"AcVornWallStyleMgr";
const wchar_t* const kVornColumnStyleMgrService = L"AcVornColumnStyleMgr";

ACRX_CONS_DEFINE_MEMBERS(AcVornStyleMgr, AcRxService, 1)
ACRX_CONS_DEFINE_MEMBERS(AcVornWallStyleMgr, AcVornStyleMgr, 1)
ACRX_CONS_DEFINE_MEMBERS(AcVornColumnStyleMgr, AcVornStyleMgr, 1)

namespace {

// Style names are kept as 8-bit text of the thread's code page.
std::string narrowName(const wchar_t* name) {
    // Passing -1 as the length counts the terminator too; for example, "AB" gives n = 3.
    int n = WideCharToMultiByte(CP_THREAD_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    // A failed conversion gives the empty key.
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_THREAD_ACP, 0, name, -1, buf.data(), n, nullptr, nullptr);
    // Building the string from buf.data() stops at the terminator.
    return std::string(buf.data());
}

}  // namespace

AcVornStyleMgr::AcVornStyleMgr() : m_dictName(L"AcVornStyle") {}

// A null name gives an empty dictionary name.
AcVornStyleMgr::AcVornStyleMgr(const wchar_t* dictName) : m_dictName(dictName ? dictName : L"") {}

// Copies the class map and the name; the AcRxService base is made fresh rather than copied. The
// copy holds the same AcRxClass pointers.
AcVornStyleMgr::AcVornStyleMgr(const AcVornStyleMgr& other)
    : AcRxService(), m_classes(other.m_classes), m_dictName(other.m_dictName) {}

// Only this class's members are assigned; the base part stays as it was.
AcVornStyleMgr& AcVornStyleMgr::operator=(const AcVornStyleMgr& other) {
    m_classes = other.m_classes;
    m_dictName = other.m_dictName;
    return *this;
}

// emplace never replaces, so the first class for a name holds. The key is the narrowed name, so
// wide names that narrow alike share one entry.
void AcVornStyleMgr::registerStyle(const wchar_t* name, AcRxClass* styleClass) {
    if (!name) return;
    m_classes.emplace(narrowName(name), styleClass);
}

// Opens the named-object dictionary for read, then upgrades it to write only when the entry must
// be made. It closes it before opening the found or new dictionary by id.
AcDbDictionary* AcVornStyleMgr::getDictionary(AcDbDatabase* db, AcDb::OpenMode mode) const {
    if (!db) return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk || !nod) return nullptr;
    AcDbObjectId id;
    // Only a missing key leads to making the dictionary; any other getAt result skips that step.
    if (nod->getAt(getDictName(), id) == Acad::eKeyNotFound) {
        if (nod->upgradeOpen() != Acad::eOk) {
            nod->close();
            return nullptr;
        }
        auto* made = new (std::nothrow) AcDbDictionary;
        if (!made) {
            nod->close();
            return nullptr;
        }
        // When setAt fails, the database has not taken the new dictionary, so it is deleted here.
        if (nod->setAt(getDictName(), made, id) != Acad::eOk) {
            delete made;
            nod->close();
            return nullptr;
        }
        // Once added, the new dictionary belongs to the database and is only closed.
        made->close();
    }
    nod->close();
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, id, mode) != Acad::eOk) return nullptr;
    return dict;
}

// Opens the dictionary for write, since a missing style may be added.
AcDbObjectId AcVornStyleMgr::getStyleId(const wchar_t* name) const {
    AcDbObjectId id;
    if (!name) return id;
    AcDbDictionary* dict = getDictionary(acdbHostApplicationServices()->workingDatabase(), AcDb::kForWrite);
    if (!dict) return id;
    Acad::ErrorStatus es = dict->getAt(name, id);
    if (es == Acad::eKeyNotFound) {
        // Cleared so that a miss with no registered class, or a null one, returns the null id.
        id.setNull();
        auto it = m_classes.find(narrowName(name));
        if (it != m_classes.end() && it->second) {
            // The made object is kept only when it casts to AcVornStyle; anything else is deleted.
            AcRxObject* made = it->second->create();
            if (auto* style = AcVornStyle::cast(made)) {
                // On success the style is closed and id names it; on failure the database has not
                // taken it, so it is deleted.
                if (dict->setAt(name, style, id) == Acad::eOk) style->close();
                else {
                    id.setNull();
                    delete style;
                }
            } else {
                delete made;
            }
        }
    } else if (es != Acad::eOk) {
        // Any other getAt error gives the null id.
        id.setNull();
    }
    // Closed on every path that opened it.
    dict->close();
    return id;
}

AcVornWallStyleMgr::AcVornWallStyleMgr() : AcVornStyleMgr(L"AcVornWallStyle") {}

// Null when no service has this name, or when the entry is of another class.
AcVornWallStyleMgr* AcVornWallStyleMgr::find() {
    return AcVornWallStyleMgr::cast(acrxServiceDictionary->at(kVornWallStyleMgrService));
}

AcVornColumnStyleMgr::AcVornColumnStyleMgr() : AcVornStyleMgr(L"AcVornColumnStyle") {}

AcVornColumnStyleMgr* AcVornColumnStyleMgr::find() {
    return AcVornColumnStyleMgr::cast(acrxServiceDictionary->at(kVornColumnStyleMgrService));
}
