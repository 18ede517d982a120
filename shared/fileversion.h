// CFileVersion: the file and product versions of a module or file, and one string of its version record.
#pragma once

#include <mfc/text.h>
#include <win/types.h>

class CFileVersion {
public:
    CFileVersion() = default;
    CFileVersion(HMODULE module, const wchar_t* block, const wchar_t* name) { ReadFromModule(module, block, name); }
    CFileVersion(const wchar_t* path, const wchar_t* block, const wchar_t* name) { ReadFromFile(path, block, name); }

    void ReadFromModule(HMODULE module, const wchar_t* block, const wchar_t* name);
    void ReadFromFile(const wchar_t* path, const wchar_t* block, const wchar_t* name);

    CString m_strValue;
    CString m_strFileVersion;
    CString m_strProductVersion;
};
