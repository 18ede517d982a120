// CFrameWnd: a program's main window, the owner of its menu bar.
#pragma once

#include <mfc/wnd.h>

class VORN_API CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    // A top-level window (hidden unless the style says WS_VISIBLE) with the named menu of the
    // resource chain as its menu bar, when a name is given.
    virtual BOOL Create(LPCWSTR class_name, LPCWSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCWSTR menu_name = nullptr,
                        DWORD ex_style = 0);
    static const RECT rectDefault;

protected:
    // A frame made with new deletes itself when its window is destroyed.
    void PostNcDestroy() override;
};
