// The scan worker and the rows of the diagnostics list.
#include "diagscan.h"

#include "shared/fileversion.h"

#include <mfc/commctrl.h>
#include <mfc/winuser.h>
#include <win/format.h>
#include <win/registry.h>

#include <vector>

namespace {

constexpr int kColumns = 4;

// A message to a window of the dialog's thread; false when the dialog asked the scan to stop.
bool send(const ScanRequest& request, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
          LRESULT* result = nullptr) {
    // Checking before the call keeps a stopping scan from waiting on the dialog's thread at all.
    if (request.stop->load()) return false;
    LRESULT r = SendMessageW(window, message, wParam, lParam);
    if (result) *result = r;
    // Checked again because the dialog may raise the flag while the sent call runs; the caller
    // then stops at once.
    return !request.stop->load();
}

// LVM_SETITEMTEXT reads only iSubItem and pszText, so no mask is set. The list copies the text, so
// the CString may go after the call.
void setCell(HWND list, int row, int column, const CString& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<LPWSTR>(text.GetString());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// A file name as the list and the report show it: whole and on one line of one column. A name of
// this file system may hold what a Windows name cannot (a backslash, bytes that are no text, a
// tab); the backslash shows as itself, every other such character as \xNN.
std::wstring readable_name(const std::wstring& name) {
    // Each wide character is handled on its own. For example, 0xDCFF becomes its low byte, shown
    // as \xFF, and a tab becomes \x09, so no tab of the name can split a report column.
    std::wstring out;
    for (wchar_t c : name) {
        if (c == 0xF05C) out += L'\\';
        else if ((c >= 0xDC80 && c <= 0xDCFF) || c < 0x20 || c == 0x7F)
            out += vorn::win::format(L"\\x%02X", static_cast<unsigned>(c >= 0xDC80 ? c - 0xDC00 : c));
        else out += c;
    }
    return out;
}

// MessageBoxW blocks this worker until the user answers. It is skipped when the dialog is closing,
// so a stopped scan shows no box.
void tell(const ScanRequest& request, const CString& text, UINT icon) {
    if (request.stop->load()) return;
    MessageBoxW(request.dialog, text, icon == MB_ICONINFORMATION ? L"Informace" : L"Chyba", MB_OK | icon);
}

void scan(const ScanRequest& request) {
    // The list is cleared through send, so a rescan starts from an empty list and a scan that is
    // already stopped quits before touching anything.
    if (!send(request, request.list, LVM_DELETEALLITEMS, 0, 0)) return;
    std::wstring folder;
    if (!GetSharedFilesFolder(folder)) {
        tell(request,
             L"V registru chybí údaj o složce pro sdílené soubory "
             L"(HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion, CommonFilesDir).",
             MB_ICONERROR);
        return;
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(vorn::win::format(L"%s\\*.*", folder.c_str()).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        tell(request, CString(vorn::win::format(L"Složku pro sdílené soubory %s nelze prohledat.", folder.c_str())),
             MB_ICONERROR);
        return;
    }
    bool stopped = false;
    do {
        // Subfolders are skipped; only the folder's own files are listed, nothing inside them.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The flag is checked once per file. A stopped scan closes the search handle below without
        // autosizing or telling.
        if (request.stop->load()) {
            stopped = true;
            break;
        }
        AddFileRow(request.list, vorn::win::format(L"%s\\%s", folder.c_str(), found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (stopped) return;
    // Widths are set only after every row is in, so each column fits its longest cell.
    for (int column = 0; column < kColumns; ++column)
        if (!send(request, request.list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER))
            return;
    tell(request, L"Prohledávání souborů bylo dokončeno", MB_ICONINFORMATION);
}

}  // namespace

bool GetSharedFilesFolder(std::wstring& folder) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns the type and the size in bytes.
    bool ok = RegQueryValueExW(key, L"CommonFilesDir", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
    // The vector is zero-filled and one character longer than the value, so the text is terminated
    // even when the stored value has no terminator.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (ok) {
        DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        ok = RegQueryValueExW(key, L"CommonFilesDir", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &bytes) ==
             ERROR_SUCCESS;
    }
    RegCloseKey(key);
    // An empty value counts as missing.
    if (!ok || !text[0]) return false;
    folder = std::wstring(text.data()) + L"\\Autodesk Shared";
    return true;
}

bool AddFileRow(HWND list, const std::wstring& path) {
    size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return false;
    std::wstring name = readable_name(path.substr(slash + 1));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Inserting at the current count appends the row after every earlier one.
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = name.data();
    int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A failed insert yields -1, and then no cells are set.
    if (row < 0) return true;
    CFileVersion version(path.c_str(), nullptr, nullptr);
    if (!version.m_strFileVersion.IsEmpty()) setCell(list, row, 1, version.m_strFileVersion);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened keeps its name and version but gets no size or date.
    if (file == INVALID_HANDLE_VALUE) return true;
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = GetFileInformationByHandle(file, &info) != FALSE;
    CloseHandle(file);
    if (!known) return true;
    setCell(list, row, 2, FormatFileSize(info.nFileSizeHigh, info.nFileSizeLow));
    setCell(list, row, 3, FormatFileDate(info.ftCreationTime));
    return true;
}

CString FormatFileDate(const FILETIME& time) {
    SYSTEMTIME utc{};
    // FileTimeToSystemTime gives UTC without any zone shift. For example, 31 Dec 2015 23:30 UTC
    // gives "31/12/2015" in every zone. A time it cannot convert gives an empty cell.
    if (!FileTimeToSystemTime(&time, &utc)) return CString();
    return CString(vorn::win::format(L"%02d/%02d/%d", utc.wDay, utc.wMonth, utc.wYear));
}

CString FormatFileSize(DWORD high, DWORD low) {
    // For high = 1 and low = 5: 4294967296 + 5 = 4294967301.
    unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
    return CString(vorn::win::format(L"%llu", size));
}

DWORD ScanWorker(LPVOID parameter) {
    // The worker owns the request from here and frees it on return, including on early exits from
    // scan.
    std::unique_ptr<ScanRequest> request(static_cast<ScanRequest*>(parameter));
    scan(*request);
    // The dialog learns that the scan is over; a dialog that is gone drops the message.
    if (!request->stop->load()) PostMessageW(request->dialog, WM_VORNDIAG_SCAN_ENDED, 0, 0);
    return 0;
}
