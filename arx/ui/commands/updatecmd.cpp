// vupdate: reads the installed version and calls the upgrade library's one export with it.
#include "updatecmd.h"

#include "../vornsettings.h"
#include "../vornuiapp.h"

#include "shared/autotrans.h"

#include <arx/rx/print.h>
#include <mfc/text.h>
#include <win/format.h>
#include <win/module.h>
#include <win/registry.h>

#include <cwchar>

namespace {
using UpgradeEntry = void (*)(VornUpgradeVersion*, CString&);
constexpr DWORD kValueChars = 512;  // 511 characters and the terminator
}  // namespace

bool ReadInstalledVersion(VornUpgradeVersion& version) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Merkan\\Vornmenu", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    wchar_t buffer[kValueChars + 1] = {};
    DWORD type = 0;
    DWORD size = kValueChars * sizeof(wchar_t);
    LSTATUS status = RegQueryValueExW(key, L"Version", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return false;
    DWORD chars = size / sizeof(wchar_t);
    // The data must end with its terminator (two for a multi-string).
    if (chars == 0 || buffer[chars - 1] != L'\0') return false;
    if (type == REG_MULTI_SZ && (chars < 2 || buffer[chars - 2] != L'\0')) return false;
    VornUpgradeVersion read;
    if (std::swscanf(buffer, L"%d.%d.%d.%d", &read.major, &read.minor, &read.build, &read.revision) != 4) return false;
    version = read;
    return true;
}

bool RunUpgrade() {
    VornUpgradeVersion version;
    if (!ReadInstalledVersion(version)) {
        acutPrintf(L"\nCHYBA: Nelze zjistit nainstalovanou verzi (hodnota \"Version\" v registru).");
        return false;
    }
    CMkArxApp* app = CMkArxApp::GetApp();
    const wchar_t* folder = app ? app->GetModuleFolder() : nullptr;
    std::wstring path = vorn::win::format(L"%s\\vornupgrade.dll", folder ? folder : L"");
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) {
        acutPrintf(L"\nCHYBA: Nelze načíst knihovnu aktualizace: %s", path.c_str());
        return false;
    }
    auto entry = reinterpret_cast<UpgradeEntry>(GetProcAddress(library, "upgradeVorn"));
    if (!entry) {
        acutPrintf(L"\nCHYBA: Knihovna aktualizace neobsahuje funkci upgradeVorn: %s", path.c_str());
        FreeLibrary(library);
        return false;
    }
    CString address = kVornWebAddress;
    try {
        entry(&version, address);
    } catch (...) {
        FreeLibrary(library);
        throw;
    }
    FreeLibrary(library);
    return true;
}

void cmdUpdate() {
    RunWorkerCatchAll([] { return RunUpgrade(); });
}
