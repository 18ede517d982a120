// vupdate: reads the installed version and calls the upgrade library's one export with it.
#include "updatecmd.h"

#include "shared/vornsettings.h"
#include "../vornuiapp.h"

#include "shared/autotrans.h"

#include <arx/rx/print.h>
#include <mfc/text.h>
#include <win/format.h>
#include <win/module.h>
#include <win/registry.h>

#include <cerrno>
#include <cwchar>

namespace {
using UpgradeEntry = void (*)(VornUpgradeVersion*, CString&);
constexpr DWORD kValueChars = 512;  // 511 characters and the terminator
}  // namespace

bool ReadInstalledVersion(VornUpgradeVersion& version) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Merkan\\Vornmenu", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // The buffer has one wchar_t more than the size passed to the query and starts zeroed, so even
    // a value that fills the whole query size is followed by a terminator.
    wchar_t buffer[kValueChars + 1] = {};
    DWORD type = 0;
    // In bytes: the query reads it as the room it may fill and sets it to the bytes it wrote,
    // which is how the character count below is found.
    DWORD size = kValueChars * sizeof(wchar_t);
    LSTATUS status = RegQueryValueExW(key, L"Version", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    // The key is closed before any check, so every later return leaves it closed.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return false;
    DWORD chars = size / sizeof(wchar_t);
    // The data must end with its terminator (two for a multi-string).
    if (chars == 0 || buffer[chars - 1] != L'\0') return false;
    if (type == REG_MULTI_SZ && (chars < 2 || buffer[chars - 2] != L'\0')) return false;
    // "%d.%d.%d.%d", each part a version word (0 to 65535): a part out of range, which the scan would
    // overflow or hand on negative, is no version.
    int parts[4] = {};
    const wchar_t* at = buffer;
    for (int i = 0; i < 4; ++i) {
        // Each part after the first must follow a dot, and the pointer steps past it before the
        // next number is read.
        if (i > 0 && *at++ != L'.') return false;
        wchar_t* end = nullptr;
        // Reset so that an ERANGE seen below comes from this wcstol call and not from an earlier
        // one.
        errno = 0;
        long part = std::wcstol(at, &end, 10);
        if (end == at || errno == ERANGE || part < 0 || part > 65535) return false;
        parts[i] = static_cast<int>(part);
        at = end;
    }
    version = VornUpgradeVersion{parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool RunUpgrade() {
    VornUpgradeVersion version;
    if (!ReadInstalledVersion(version)) {
        acutPrintf(L"\nCHYBA: Nelze zjistit nainstalovanou verzi (hodnota \"Version\" v registru).");
        return false;
    }
    CMkArxApp* app = CMkArxApp::GetApp();
    // Without the app or its folder, the path becomes "\vornupgrade.dll" instead of a path beside
    // the module.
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
    // The library stays loaded while its export runs, and it is freed before any exception goes on
    // to the caller.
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
