// The window records of the stand-in, shared by the window manager and the control classes.
#pragma once

#include <mfc/commctrl.h>
#include <win/module.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn::mfc::detail {

// What a control class keeps in its window (items of a list, the range of a spin button, ...).
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    HWND handle = nullptr;
    std::wstring cls;  // the class name as registered ("Button", "#32770", ...)
    WNDPROC proc = nullptr;
    std::wstring text;
    DWORD style = 0;
    DWORD ex_style = 0;
    int id = 0;
    RECT rect{};  // in the parent's client coordinates (screen coordinates for top-level windows)
    HWND parent = nullptr;
    HWND owner = nullptr;
    HMENU menu = nullptr;  // a top-level window's menu bar, destroyed with it
    std::vector<HWND> children;  // in Z order, which is the tab order of a dialog
    HINSTANCE instance = nullptr;
    LONG_PTR user_data = 0;
    LONG_PTR msg_result = 0;
    HFONT font = nullptr;
    bool destroying = false;
    bool ended = false;  // a modal dialog whose EndDialog was called
    INT_PTR end_result = 0;
    bool invalid = false;  // needs painting
    bool announced = false;  // a pop-up window whose showing went to the transcript
    std::unique_ptr<ControlState> state;
};

// The record of a live window, or null; never keep it across a message that may destroy windows.
Window* find(HWND hwnd);
template <class T>
T* state_of(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? dynamic_cast<T*>(w->state.get()) : nullptr;
}

// The thread that made a window; false for a window that does not exist (safe from any thread).
bool window_thread(HWND hwnd, DWORD& thread);

// Sends WM_COMMAND with the notification code from a control to its parent.
void notify_parent_command(HWND control, UINT code);
// Sends WM_NOTIFY from a control to its parent, filling hwndFrom, idFrom and code.
LRESULT notify_parent(HWND control, NMHDR& hdr, UINT code);

// Registers the built-in control classes (idempotent).
void register_controls();
LRESULT button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combo_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combo_ex_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT treeview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT updown_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT progress_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tooltip_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT header_proc(HWND, UINT, WPARAM, LPARAM);

// Hooks of the class library (wnd.cpp): attach a window being created to its CWnd, forget a
// destroyed window, and let the windows of a queued message look at it first.
void on_window_created(HWND hwnd);
void on_window_destroyed(HWND hwnd);
bool pre_translate(MSG& msg);

// The width of a text in a window's font, in pixels (fixed metrics: there is no screen).
int text_width(HWND hwnd, const std::wstring& text);
int text_height(HWND hwnd);

// Every live window, in the order made.
std::vector<HWND> all_windows();

// Lower-case copy for class-name comparisons.
std::wstring lower(std::wstring s);

}  // namespace vorn::mfc::detail
