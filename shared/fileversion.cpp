// CFileVersion: the fixed version information as "%u.%u.%u.%u" and a named string entry.
#include "shared/fileversion.h"

#include "shared/mkarxapp.h"

#include <win/format.h>
#include <win/module.h>
#include <win/version.h>

#include <vector>

namespace {
CString version_text(DWORD ms, DWORD ls) {
    return vorn::win::format(L"%u.%u.%u.%u", ms >> 16, ms & 0xffff, ls >> 16, ls & 0xffff).c_str();
}
}  // namespace

void CFileVersion::ReadFromModule(HMODULE module, const wchar_t* block, const wchar_t* name) {
    if (!module) return;
    std::wstring path = MkModuleFileName(module);
    // A module whose file name cannot be read leaves every field unchanged.
    if (path.empty()) return;
    ReadFromFile(path.c_str(), block, name);
}

void CFileVersion::ReadFromFile(const wchar_t* path, const wchar_t* block, const wchar_t* name) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    // Size 0 means no version record; every field stays unchanged.
    if (size == 0) return;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path, handle, size, data.data())) return;
    void* fixed = nullptr;
    UINT length = 0;
    // The length is checked before the block is read as a fixed version structure.
    if (!VerQueryValueW(data.data(), L"\\", &fixed, &length) || !fixed || length < sizeof(VS_FIXEDFILEINFO)) return;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    m_strProductVersion = version_text(info->dwProductVersionMS, info->dwProductVersionLS);
    m_strFileVersion = version_text(info->dwFileVersionMS, info->dwFileVersionLS);
    // A string entry is read only when block or name is given; a missing one becomes an empty part
    // of the query.
    if (block || name) {
        std::wstring query = vorn::win::format(L"\\StringFileInfo\\%s\\%s", block ? block : L"", name ? name : L"");
        // A query this long ends here with both versions already set and m_strValue unchanged.
        if (query.size() >= 500) return;
        void* text = nullptr;
        if (VerQueryValueW(data.data(), query.c_str(), &text, &length) && text)
            m_strValue = static_cast<const wchar_t*>(text);
    }
}
