// The entity pick, the command text to the host and the file test.
#include "shared/acadutil.h"

#include <arx/db/entity.h>
#include <arx/db/open.h>
#include <arx/ed/selection.h>
#include <arx/ed/frame.h>
#include <arx/rx/print.h>

#include <mfc/winuser.h>

#include <win/file.h>
#include <win/handle.h>

#include <cwchar>

bool SelectEntityOfClass(const ACHAR* prompt, AcRxClass* requiredClass, AcDb::OpenMode mode, AcDbEntity*& entity)
{
    for (;;) {
        ads_name name;
        ads_point picked;
        // Anything other than RTNORM, such as a cancel or an empty pick, ends the loop with false.
        if (acedEntSel(prompt, name, picked) != RTNORM)
            return false;
        AcDbObjectId id;
        if (acdbGetObjectId(id, name) != Acad::eOk)
            return false;
        AcDbEntity* candidate = nullptr;
        if (acdbOpenObject(candidate, id, mode, false) != Acad::eOk)
            return false;
        // Only an entity of the right class stays open, handed to the caller; any other is closed
        // before the prompt repeats, so a retry leaves no object open.
        if (candidate->isKindOf(requiredClass)) {
            entity = candidate;
            return true;
        }
        acutPrintf(ACRX_T("\nInvalid entity type ! Try again."));
        candidate->close();
    }
}

LRESULT SendCommandToHost(const ACHAR* command)
{
    HWND host = adsw_acadMainWnd();
    COPYDATASTRUCT data{};
    data.dwData = 1;
    // cbData counts bytes including the terminator, so "LINE" takes 5 wide characters, 10 bytes at
    // two bytes each.
    data.cbData = static_cast<DWORD>((std::wcslen(command) + 1) * sizeof(ACHAR));
    data.lpData = const_cast<ACHAR*>(command);
    // SendMessageW returns only once the host window has handled the message. The host's own
    // handle is passed as the sender, and the const_cast only fits the struct's non-const field.
    return SendMessageW(host, WM_COPYDATA, reinterpret_cast<WPARAM>(host), reinterpret_cast<LPARAM>(&data));
}

bool fileExists(const ACHAR* path)
{
    // OPEN_EXISTING makes a missing file fail instead of creating one. A file that cannot be
    // opened for reading, even though it exists, also gives false.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}
