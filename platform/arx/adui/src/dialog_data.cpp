// The dialog-data store over the user's registry hive.
#include <arx/adui/dialog_data.h>

#include <mfc/driver.h>
#include <win/registry.h>
#include <win/text.h>

#include <vector>

namespace vorn::adui {
namespace {

CString& root_key() {
    // Allocated once and never deleted, so the key stays usable while static objects are destroyed
    // at exit.
    static CString* key = new CString(L"Software\\Vorn\\vornhost");
    return *key;
}

CString key_of(const CString& root, const CString& dialog) {
    // Root "Software\Test\Product" and dialog "VornMenu:DlgRemember" give
    // "Software\Test\Product\Dialogs\VornMenu:DlgRemember".
    return (root.IsEmpty() ? product_root_key() : root) + L"\\Dialogs\\" + dialog;
}

}  // namespace

CString product_root_key() { return root_key(); }
void set_product_root_key(const CString& key) { root_key() = key; }

bool read_dialog_value(const CString& root, const CString& dialog, const CString& name, CString& value) {
    // An empty dialog name reads nothing, so unnamed dialogs never share one key.
    if (dialog.IsEmpty()) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key_of(root, dialog), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    // The first query only asks for the size and type; a value of any other type, such as a DWORD,
    // counts as not stored.
    bool ok = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
    if (ok) {
        // One extra zero covers a stored string without its terminator: 8 bytes give 4 characters
        // plus 1.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        // If the value grew between the two queries this query fails and value stays untouched.
        ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) == ERROR_SUCCESS;
        if (ok) value = CString(data.data());
    }
    RegCloseKey(key);
    return ok;
}

bool write_dialog_value(const CString& root, const CString& dialog, const CString& name, const CString& value) {
    if (dialog.IsEmpty()) return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_of(root, dialog), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        vorn::mfc::transcript("dialog data of \"" + win::to_utf8(dialog.str()) + "\" cannot be stored");
        return false;
    }
    // The length includes the terminator: "x" is written as 4 bytes.
    auto bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t));
    bool ok = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    // Both kinds of failure, opening and writing, put the same line on the transcript.
    if (!ok) vorn::mfc::transcript("dialog data of \"" + win::to_utf8(dialog.str()) + "\" cannot be stored");
    return ok;
}

}  // namespace vorn::adui
