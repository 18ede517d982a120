// The main window of a program.
#include <mfc/frame.h>

#include <mfc/menu.h>
#include <mfc/resources.h>

const RECT CFrameWnd::rectDefault = {0, 0, 1024, 768};

BOOL CFrameWnd::Create(LPCWSTR class_name, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       LPCWSTR menu_name, DWORD ex_style) {
    HMENU menu = nullptr;
    if (menu_name) {
        menu = ::LoadMenuW(AfxFindResourceHandle(menu_name, RT_MENU), menu_name);
        // A named menu that cannot be loaded fails the whole Create.
        if (!menu) return FALSE;
    }
    // Clearing WS_CHILD keeps a frame top-level even with a parent.
    style &= ~static_cast<DWORD>(WS_CHILD);
    if (!CreateEx(ex_style, class_name, title, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr, menu, nullptr)) {
        // No window owns the menu after a failure, so it is destroyed here.
        if (menu) ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

// The frame frees itself, so it must be created with new.
void CFrameWnd::PostNcDestroy() { delete this; }
