// Menus: CMenu over the menu functions; TrackPopupMenu is answered by the active dialog driver.
#pragma once

#include <mfc/text.h>
#include <mfc/winuser.h>

// The zero flags name the default state, so OR-ing them in changes nothing; because MF_BYCOMMAND
// is zero, an item is addressed by its command id unless MF_BYPOSITION is given.
#define MF_INSERT 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_STRING 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_BITMAP 0x00000004L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_OWNERDRAW 0x00000100L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_DEFAULT 0x00001000L
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

extern "C" {
VORN_API HMENU CreateMenu();
VORN_API HMENU CreatePopupMenu();
VORN_API BOOL DestroyMenu(HMENU menu);
VORN_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCWSTR text);
VORN_API BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCWSTR text);
VORN_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
VORN_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
VORN_API UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
VORN_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
VORN_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
VORN_API HMENU GetSubMenu(HMENU menu, int position);
VORN_API int GetMenuItemCount(HMENU menu);
VORN_API UINT GetMenuItemID(HMENU menu, int position);
VORN_API int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
VORN_API HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
VORN_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
VORN_API BOOL IsMenu(HMENU menu);
// A top-level window's menu bar; a window that is destroyed destroys its menu bar with it.
VORN_API HMENU GetMenu(HWND window);
VORN_API BOOL SetMenu(HWND window, HMENU menu);
VORN_API BOOL DrawMenuBar(HWND window);
}
// These macros also rename every later use of the same word, so the CMenu members AppendMenu,
// InsertMenu, LoadMenu and GetMenuString are really declared as AppendMenuW, InsertMenuW,
// LoadMenuW and GetMenuStringW; callers reach them by either spelling.
#define AppendMenu AppendMenuW
#define InsertMenu InsertMenuW
#define GetMenuString GetMenuStringW
#define LoadMenu LoadMenuW

// A declaration is enough because TrackPopupMenu only takes a pointer to it.
class CWnd;

class VORN_API CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    // Copying is deleted so that a copy never carries the same m_hMenu as its source.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    // Starts null; this is the handle the object wraps.
    HMENU m_hMenu = nullptr;
    // Lets a CMenu be passed straight to the HMENU functions declared above.
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const;
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the resource chain (AfxFindResourceHandle).
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCWSTR name);
    BOOL DestroyMenu();
    // The defaults of id 0 and no text suit a separator entry: AppendMenu(MF_SEPARATOR).
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    // Returns a CMenu* for the submenu at that position, rather than the raw HMENU that the global
    // GetSubMenu gives.
    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    // Writes the item's text into a CString instead of into a caller-sized buffer as
    // GetMenuStringW does.
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // Takes the owner as a CWnd* and a rectangle that defaults to null, where the global form
    // takes an HWND and a reserved int.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};
