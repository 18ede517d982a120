// Style managers: services that find or make a drawing's style dictionary and the styles in it.
#pragma once

#include "../vorncoreexport.h"

#include <arx/db/database.h>
#include <arx/db/dictionary.h>
#include <arx/rx/service.h>

#include <map>
#include <string>

class VORNCORE_API AcVornStyleMgr : public AcRxService {
public:
    ACRX_DECLARE_MEMBERS(AcVornStyleMgr);

    AcVornStyleMgr();
    explicit AcVornStyleMgr(const wchar_t* dictName);
    AcVornStyleMgr(const AcVornStyleMgr& other);
    AcVornStyleMgr& operator=(const AcVornStyleMgr& other);
    ~AcVornStyleMgr() override = default;

    // The class made for a style name; a name already registered keeps its first class.
    void registerStyle(const wchar_t* name, AcRxClass* styleClass);
    // This manager's dictionary in the database's named-object dictionary, made when missing, opened
    // in the mode asked for (the caller closes it); null on any failure.
    AcDbDictionary* getDictionary(AcDbDatabase* db, AcDb::OpenMode mode) const;
    // The id of the named style in the working database, made when it is missing and registered;
    // the null id otherwise.
    AcDbObjectId getStyleId(const wchar_t* name) const;
    AcRxClass* getStyle(const wchar_t* name, AcDb::OpenMode mode) const { return nullptr; }

    virtual const wchar_t* getDictName() const { return m_dictName.c_str(); }
    virtual void initDefaultStyle() {}

private:
    std::map<std::string, AcRxClass*> m_classes;
    std::wstring m_dictName;
};

class VORNCORE_API AcVornWallStyleMgr : public AcVornStyleMgr {
public:
    ACRX_DECLARE_MEMBERS(AcVornWallStyleMgr);

    AcVornWallStyleMgr();
    AcVornWallStyleMgr(const AcVornWallStyleMgr& other) = default;
    AcVornWallStyleMgr& operator=(const AcVornWallStyleMgr& other) = default;

    // The service "AcVornWallStyleMgr", or null when VornCore has not registered it.
    static AcVornWallStyleMgr* find();
};

class VORNCORE_API AcVornColumnStyleMgr : public AcVornStyleMgr {
public:
    ACRX_DECLARE_MEMBERS(AcVornColumnStyleMgr);

    AcVornColumnStyleMgr();
    AcVornColumnStyleMgr(const AcVornColumnStyleMgr& other) = default;
    AcVornColumnStyleMgr& operator=(const AcVornColumnStyleMgr& other) = default;

    // The service "AcVornColumnStyleMgr", or null when VornCore has not registered it.
    static AcVornColumnStyleMgr* find();
};

VORNCORE_API extern const wchar_t* const kVornWallStyleMgrService;
VORNCORE_API extern const wchar_t* const kVornColumnStyleMgrService;
