// The window manager: window records, classes, messages, the queue, focus and timers.
#include "window_internal.h"

#include <mfc/driver.h>
#include <mfc/gdi.h>
#include <mfc/menu.h>
#include <mfc/text.h>
#include <win/text.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <mutex>

#include <win/thread.h>

namespace vorn::mfc::detail {
namespace {

// A running timer; due is the virtual clock time of its next firing and elapse the period added
// after each one.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};

// Process-wide window state: the records owned through windows, registered classes, timers and the
// virtual clock, plus the focus, active and capture windows.
struct Manager {
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::map<std::wstring, WNDCLASSW> classes;  // by lower-case name
    std::vector<std::wstring> class_names;      // kept alive for lpszClassName
    // Window handles are counter values stepped by 4, so none is null and none is reused.
    ULONG_PTR next_handle = 0x10000;
    std::vector<Timer> timers;
    // Ids for timers without a window, which SetTimer hands out itself.
    UINT_PTR next_timer_id = 0x7000;
    // Virtual milliseconds; only advance_clock moves it, so message times and timer firings repeat
    // exactly from run to run.
    DWORD now = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursor{0, 0};
    // The message being handled, saved and restored around each same-thread send so nested sends
    // leave it as it was.
    MSG current{};
    bool quit = false;
};

Manager& manager() {
    static Manager* m = new Manager;  // windows may be destroyed from static destructors of modules
    return *m;
}

// The thread of each window, for messages posted or sent from other threads (which must not touch
// the window records: those belong to the window's own thread).
struct Threads {
    std::mutex lock;
    std::map<HWND, DWORD> of;
};

Threads& threads() {
    static Threads* t = new Threads;
    return *t;
}

}  // namespace

// False when the handle names no live window; SendMessageW and PostMessageW use this as their
// check for a valid target.
bool window_thread(HWND hwnd, DWORD& thread) {
    auto& t = threads();
    std::lock_guard guard(t.lock);
    auto it = t.of.find(hwnd);
    if (it == t.of.end()) return false;
    thread = it->second;
    return true;
}

namespace {

// Lets DispatchMessageW drop WM_TIMER messages whose timer was killed after they were queued.
bool timer_alive(HWND hwnd, UINT_PTR id) {
    for (auto& t : manager().timers)
        if (t.hwnd == hwnd && t.id == id) return true;
    return false;
}

struct CrossSend {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Runs on the window's own thread, where window_thread matches and the send goes straight to the
// procedure.
LRESULT run_cross_send(void* context) {
    auto* c = static_cast<CrossSend*>(context);
    return SendMessageW(c->hwnd, c->msg, c->wp, c->lp);
}

constexpr UINT kMinimumTimer = 10;  // USER_TIMER_MINIMUM

// Copies at most size - 1 characters and terminates; copied counts characters without the
// terminator. Example: "Hello" into a 4-character buffer gives "Hel" and 3. A null buffer or
// nonpositive size copies nothing.
void copy_text(const std::wstring& text, LPWSTR buffer, int size, int& copied) {
    copied = 0;
    if (!buffer || size <= 0) return;
    copied = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::wmemcpy(buffer, text.data(), static_cast<size_t>(copied));
    buffer[copied] = 0;
}

// A window takes focus only if neither it nor any window up its parent chain is disabled.
bool can_take_focus(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || (w->style & WS_DISABLED)) return false;
    for (Window* p = w; p; p = find(p->parent))
        if (p->style & WS_DISABLED && p != w) return false;
    return true;
}

// There is no screen: a program's own pop-up window (a splash picture, say) is seen only through
// the transcript. Dialogs and message boxes have lines of their own, tool tips none.
bool is_announced(const Window& w) {
    if ((w.style & WS_CHILD) || !(w.style & WS_POPUP)) return false;
    std::wstring cls = lower(w.cls);
    return cls != L"#32770" && cls != lower(TOOLTIPS_CLASSW);
}

// Writes one transcript line per showing, with text and size: a 300x200 pop-up titled "Splash"
// gives [window "Splash" 300x200]. The announced flag stops repeats until announce_gone clears it.
void announce_shown(Window& w) {
    if (w.announced || !is_announced(w)) return;
    w.announced = true;
    vorn::mfc::transcript("[window \"" + vorn::win::to_utf8(w.text) + "\" " + std::to_string(w.rect.right - w.rect.left) +
                          "x" + std::to_string(w.rect.bottom - w.rect.top) + "]");
}

// Only announced windows report being hidden or closed, so each such line follows a matching shown
// line.
void announce_gone(Window& w, const char* how) {
    if (!w.announced) return;
    w.announced = false;
    vorn::mfc::transcript("[window \"" + vorn::win::to_utf8(w.text) + "\" " + how + "]");
}

}  // namespace

// Null for null and unknown handles.
Window* find(HWND hwnd) {
    auto& m = manager();
    auto it = m.windows.find(hwnd);
    return it == m.windows.end() ? nullptr : it->second.get();
}

// A snapshot, so callers may create or destroy windows while walking it.
std::vector<HWND> all_windows() {
    std::vector<HWND> out;
    for (auto& [h, w] : manager().windows) out.push_back(h);
    return out;
}

std::wstring lower(std::wstring s) {
    for (auto& c : s) c = vorn::mfc::to_lower(c);
    return s;
}

// WM_COMMAND carries the control id in the low word and the code in the high word; a window
// without a parent sends nothing.
void notify_parent_command(HWND control, UINT code) {
    Window* w = find(control);
    if (!w || !w->parent) return;
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

// Returns the parent's reply, or 0 when there is no parent, which the controls' notification
// senders treat as consent.
LRESULT notify_parent(HWND control, NMHDR& hdr, UINT code) {
    Window* w = find(control);
    if (!w || !w->parent) return 0;
    hdr.hwndFrom = control;
    hdr.idFrom = static_cast<UINT_PTR>(w->id);
    hdr.code = code;
    return SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&hdr));
}

// The font's height in pixels, at least 8; 13 when the window is unknown or has no font.
int text_height(HWND hwnd) {
    Window* w = find(hwnd);
    LOGFONTW lf{};
    if (w && w->font && GetObjectW(w->font, sizeof lf, &lf)) return std::max<int>(8, std::abs(lf.lfHeight));
    return 13;
}

int text_width(HWND hwnd, const std::wstring& text) {
    // Fixed metrics: an average character is a little under half the font height wide.
    int h = text_height(hwnd);
    // Example: height 13 gives 6 pixels a character, so "Folder" is 36 wide; height 8 gives 3 a
    // character.
    return static_cast<int>(text.size()) * (h * 6 / 13 > 0 ? h * 6 / 13 : 1);
}

}  // namespace vorn::mfc::detail

using namespace vorn::mfc::detail;

namespace vorn::mfc {

DWORD clock_now() { return manager().now; }

// Fires timers in order of due time up to the target. Each firing sets the clock to its due time,
// reschedules the timer, posts WM_TIMER with the procedure in lParam and pumps, so handlers see
// the firing time and timers they set or kill count from the next round. Example: at time 0 a 10
// ms timer fires at 10, 20 and 30 during advance_clock(35), which then leaves the clock at 35.
void advance_clock(DWORD ms) {
    auto& m = manager();
    DWORD target = m.now + ms;
    for (;;) {
        auto it = std::min_element(m.timers.begin(), m.timers.end(),
                                   [](const Timer& a, const Timer& b) { return a.due < b.due; });
        if (it == m.timers.end() || it->due > target) break;
        m.now = it->due;
        it->due += it->elapse;
        vorn::win::ensure_message_queue();
        vorn::win::post_thread_message(GetCurrentThreadId(), vorn::win::QueuedMessage{it->hwnd, WM_TIMER, it->id,
                                                                                     reinterpret_cast<LPARAM>(it->proc), m.now});
        pump_messages();
    }
    m.now = target;
    pump_messages();
}

// Dispatches queued messages until the queue is empty or WM_QUIT is next, and returns how many;
// pre_translate sees each first and may consume it.
int pump_messages() {
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) break;  // left in the queue for the loop that waits for it
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        if (!pre_translate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ++n;
    }
    return n;
}

// Class names compare case-insensitively.
bool is_window_class(HWND hwnd, const wchar_t* cls) {
    Window* w = find(hwnd);
    return w && cls && lower(w->cls) == lower(cls);
}

// Converts dialog units, 4 to the average character width and 8 to its height. Without a font the
// fixed base units 6 and 13 apply: left 8, top 8 map to 12, 13. With a 16-pixel font the height
// unit becomes 18 and the width unit 8.
RECT dialog_units_to_pixels(HWND dialog, RECT r) {
    LONG base = GetDialogBaseUnits();
    int bx = LOWORD(base), by = HIWORD(base);
    Window* w = find(dialog);
    LOGFONTW lf{};
    if (w && w->font && GetObjectW(w->font, sizeof lf, &lf) && lf.lfHeight != 0) {
        // The same units as the dialog's template was laid out in (create_dialog_window).
        by = std::abs(lf.lfHeight) * 13 / 11;
        bx = std::max(1, by * 6 / 13);
    }
    return RECT{r.left * bx / 4, r.top * by / 8, r.right * bx / 4, r.bottom * by / 8};
}

}  // namespace vorn::mfc

extern "C" {

// Integer-atom names and names already registered, compared case-insensitively, are refused with
// the same error. The atom returned is derived from the number of registered classes.
ATOM RegisterClassW(const WNDCLASSW* cls) {
    if (!cls || !cls->lpszClassName || !cls->lpfnWndProc) return 0;
    auto& m = manager();
    std::wstring key = lower(IS_INTRESOURCE(cls->lpszClassName) ? L"" : cls->lpszClassName);
    if (key.empty() || m.classes.count(key)) {
        SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    m.class_names.emplace_back(cls->lpszClassName);
    WNDCLASSW copy = *cls;
    m.classes[key] = copy;
    return static_cast<ATOM>(0xC000 + m.classes.size());
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR name, WNDCLASSW* cls) {
    // Built-in control classes are registered first so that they can be queried.
    register_controls();
    if (!name || IS_INTRESOURCE(name)) return FALSE;
    auto& m = manager();
    auto it = m.classes.find(lower(name));
    if (it == m.classes.end()) return FALSE;
    if (cls) *cls = it->second;
    return TRUE;
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
    if (!name || IS_INTRESOURCE(name)) return FALSE;
    return manager().classes.erase(lower(name)) ? TRUE : FALSE;
}

// Checks run in order: class name, class registered, parent alive, child style with a parent; each
// failure sets its own last error and returns null.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR cls, LPCWSTR name, DWORD style, int x, int y, int cx, int cy,
                     HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param) {
    register_controls();
    auto& m = manager();
    if (!cls || IS_INTRESOURCE(cls)) { SetLastError(1407); return nullptr; }  // ERROR_CANNOT_FIND_WND_CLASS
    auto it = m.classes.find(lower(cls));
    if (it == m.classes.end()) { SetLastError(1407); return nullptr; }
    if (parent && !find(parent)) { SetLastError(1400); return nullptr; }  // ERROR_INVALID_WINDOW_HANDLE
    if ((style & WS_CHILD) && !parent) { SetLastError(1406); return nullptr; }  // ERROR_TLW_WITH_WSCHILD
    auto w = std::make_unique<Window>();
    HWND h = reinterpret_cast<HWND>(m.next_handle);
    m.next_handle += 4;
    w->handle = h;
    w->cls = IS_INTRESOURCE(it->second.lpszClassName) ? std::wstring(cls) : std::wstring(cls);
    w->proc = it->second.lpfnWndProc;
    w->text = name && !IS_INTRESOURCE(name) ? name : L"";
    w->style = style;
    w->ex_style = ex_style;
    w->instance = instance;
    // A child takes menu_or_id as its control id; a top-level window treats parent as its owner
    // and keeps menu_or_id only when it names a menu.
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = static_cast<int>(reinterpret_cast<LONG_PTR>(menu_or_id));
    } else {
        w->owner = parent;
        w->menu = IsMenu(menu_or_id) ? menu_or_id : nullptr;
    }
    // Negative sizes become 0.
    w->rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    m.windows.emplace(h, std::move(w));
    vorn::win::ensure_message_queue();  // the window's thread takes its posted messages
    {
        // The thread is recorded before any message is sent, since SendMessageW reaches windows
        // only through this map.
        auto& t = threads();
        std::lock_guard guard(t.lock);
        t.of[h] = GetCurrentThreadId();
    }
    // Children are appended, so creation order is the child order that z-order, tab order and
    // GetWindow follow.
    if (Window* p = find(parent); p && (style & WS_CHILD)) p->children.push_back(h);
    on_window_created(h);
    CREATESTRUCTW cs{param, instance, menu_or_id, parent, cy, cx, y, x, static_cast<LONG>(style), name, cls, ex_style};
    // WM_NCCREATE returning 0 or WM_CREATE returning -1 destroys the new window, with its
    // WM_DESTROY and WM_NCDESTROY, and fails.
    if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        SetLastError(1400);
        return nullptr;
    }
    // Checked after WM_CREATE, which may have changed the style or destroyed the window.
    if (Window* made = find(h); made && (made->style & WS_VISIBLE)) announce_shown(*made);
    return h;
}

BOOL DestroyWindow(HWND hwnd) {
    auto& m = manager();
    Window* w = find(hwnd);
    // The destroying flag makes nested calls for the same window return FALSE.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // Owned top-level windows go first, as on Windows.
    std::vector<HWND> owned;
    for (auto& [h, other] : m.windows)
        if (other->owner == hwnd && !other->destroying) owned.push_back(h);
    for (HWND h : owned) DestroyWindow(h);
    // Focus inside the dying window is cleared before WM_DESTROY; only a focused descendant gets
    // WM_KILLFOCUS, not the dying window itself.
    if (m.focus && (m.focus == hwnd || IsChild(hwnd, m.focus))) {
        HWND old = m.focus;
        m.focus = nullptr;
        if (old != hwnd && find(old)) SendMessageW(old, WM_KILLFOCUS, 0, 0);
    }
    if (m.capture == hwnd) m.capture = nullptr;
    // WM_DESTROY reaches the window before its children are destroyed; the children are destroyed
    // from a copy since each removes itself from the list.
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    if ((w = find(hwnd)) != nullptr) {
        std::vector<HWND> children = w->children;
        for (HWND c : children) DestroyWindow(c);
    }
    // The window's timers stop; WM_TIMER messages already queued are dropped by DispatchMessageW.
    std::erase_if(m.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    if ((w = find(hwnd)) != nullptr) {
        if (Window* p = find(w->parent)) std::erase(p->children, hwnd);
    }
    on_window_destroyed(hwnd);
    if ((w = find(hwnd)) != nullptr) {
        announce_gone(*w, "closed");
        // A top-level window destroys its menu bar with it.
        if (w->menu) DestroyMenu(w->menu);
    }
    if (m.active == hwnd) m.active = nullptr;
    // The record and its thread entry go last, so the window answers messages until WM_NCDESTROY
    // has been handled.
    m.windows.erase(hwnd);
    {
        auto& t = threads();
        std::lock_guard guard(t.lock);
        t.of.erase(hwnd);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) ? TRUE : FALSE; }

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD thread = 0;
    // Unknown windows give 0 without calling anything.
    if (!window_thread(hwnd, thread)) return 0;
    if (thread != GetCurrentThreadId()) {
        // The window's own thread runs the call; this one waits for the result.
        CrossSend call{hwnd, msg, wp, lp};
        LRESULT r = 0;
        vorn::win::send_to_thread(thread, run_cross_send, &call, &r);
        return r;
    }
    Window* w = find(hwnd);
    if (!w || !w->proc) return 0;
    auto& m = manager();
    MSG saved = m.current;
    // The current message is stamped with the virtual time and the cursor position.
    m.current = MSG{hwnd, msg, wp, lp, m.now, m.cursor};
    LRESULT r = w->proc(hwnd, msg, wp, lp);
    m.current = saved;
    return r;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD thread = GetCurrentThreadId();
    // A null window posts to the calling thread, whose queue is created if needed; an unknown
    // window fails with error 1400.
    if (hwnd && !window_thread(hwnd, thread)) { SetLastError(1400); return FALSE; }
    if (!hwnd) vorn::win::ensure_message_queue();
    return vorn::win::post_thread_message(thread, vorn::win::QueuedMessage{hwnd, msg, wp, lp, vorn::mfc::clock_now()}) ? TRUE : FALSE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    vorn::win::QueuedMessage q{};
    if (!vorn::win::peek_message(q, hwnd, first, last, (remove & PM_REMOVE) != 0)) return FALSE;
    // The cursor position is taken when the message is read, not when it was posted.
    if (msg) *msg = MSG{q.hwnd, q.message, q.wParam, q.lParam, q.time, manager().cursor};
    return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    // Nothing can arrive while we wait: an empty queue ends the loop as a quit would.
    if (!PeekMessageW(msg, hwnd, first, last, PM_REMOVE)) {
        if (msg) *msg = MSG{nullptr, WM_QUIT, 0, 0, manager().now, manager().cursor};
        return FALSE;
    }
    // A WM_QUIT read from the queue also returns FALSE, so the loop ends either way.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && !timer_alive(msg->hwnd, msg->wParam)) return 0;  // killed meanwhile
    // A timer with a procedure calls it directly with the current virtual time instead of going to
    // the window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, manager().now);
        return 0;
    }
    // Other messages without a window are dropped.
    if (!msg->hwnd) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessagePos() {
    auto& m = manager();
    // x goes in the low word and y in the high word, each cut to 16 bits.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.cursor.x), static_cast<WORD>(m.cursor.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(manager().now); }

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return proc ? proc(hwnd, msg, wp, lp) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    // Creation goes on unless a procedure refuses WM_NCCREATE.
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
        // A null text clears the window text.
        w->text = lp ? reinterpret_cast<LPCWSTR>(lp) : L"";
        w->invalid = true;
        return TRUE;
    case WM_GETTEXT: {
        int n = 0;
        copy_text(w->text, reinterpret_cast<LPWSTR>(lp), static_cast<int>(wp), n);
        // The reply counts the characters copied, without the terminator.
        return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wp);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wp are masked off before comparing with SC_CLOSE.
        if ((wp & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_HELP:
        // Help requests travel up to the parent (or the owner) until someone answers them.
        if (w->parent) return SendMessageW(w->parent, WM_HELP, wp, lp);
        if (w->owner) return SendMessageW(w->owner, WM_HELP, wp, lp);
        return 0;
    case WM_SETCURSOR:
        // Bubbles up to the parent; a window without one answers FALSE.
        if (w->parent) return SendMessageW(w->parent, WM_SETCURSOR, wp, lp);
        return FALSE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    // Painting only clears the invalid flag.
    case WM_PAINT: w->invalid = false; return 0;
    case WM_ERASEBKGND: return 1;
    default: return 0;
    }
}

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE: {
        // The dialog closes through an IDCANCEL click unless a Cancel button exists and is
        // disabled; without a Cancel button the command goes out with a null control handle.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // With lp nonzero, wp is the target control; otherwise a nonzero wp means the previous tab
        // stop from the focus and zero the next one.
        HWND target = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(hwnd, GetFocus(), wp ? TRUE : FALSE);
        if (target) {
            SetFocus(target);
            // Moving to an edit control selects its whole text.
            if (vorn::mfc::is_window_class(target, L"Edit")) SendMessageW(target, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case DM_GETDEFID:
        // The first child button styled BS_DEFPUSHBUTTON gives the default id; without one IDOK is
        // reported.
        for (HWND c : w->children) {
            Window* cw = find(c);
            if (cw && lower(cw->cls) == L"button" && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELONG(cw->id, DC_HASDEFID);
        }
        return MAKELONG(IDOK, DC_HASDEFID);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) { SetLastError(1400); return 0; }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child reports its parent, a top-level window its owner.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_USERDATA: return w->user_data;
    case DWLP_MSGRESULT: return w->msg_result;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = find(hwnd);
    if (!w) { SetLastError(1400); return 0; }
    // The old value is read first through GetWindowLongPtrW; indexes the switch does not handle,
    // GWLP_HWNDPARENT among them, fail with ERROR_INVALID_PARAMETER and return 0.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_ID: w->id = static_cast<int>(value); break;
    case GWL_STYLE: w->style = static_cast<DWORD>(value); w->invalid = true; break;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); w->invalid = true; break;
    case GWLP_USERDATA: w->user_data = value; break;
    case DWLP_MSGRESULT: w->msg_result = value; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

// Both narrow versions truncate the value to 32 bits.
LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value)); }

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
    Window* w = find(hwnd);
    int n = 0;
    if (w) copy_text(w->cls, buffer, size, n);
    return n;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->id : 0;
}

// Searches only the dialog's direct children; the first with a matching id wins.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = find(dialog);
    if (!w) return nullptr;
    for (HWND c : w->children) {
        Window* cw = find(c);
        if (cw && cw->id == id) return c;
    }
    SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

HWND GetParent(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    // A non-child window reports its owner.
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// The window is appended at the end of the new parent's child list; the style is not changed, and
// the old parent is returned, null for a window that had none.
HWND SetParent(HWND hwnd, HWND parent) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    HWND old = w->parent;
    if (Window* p = find(old)) std::erase(p->children, hwnd);
    w->parent = parent;
    if (Window* p = find(parent)) p->children.push_back(hwnd);
    return old;
}

// GW_CHILD gives the first child, the top of the z-order. Sibling relations use the parent's child
// list, so a top-level window has no siblings and gets null.
HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    Window* p = find(w->parent);
    if (!p) return nullptr;
    auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it != sib.end() && it + 1 != sib.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != sib.begin() && it != sib.end() ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd, GW_CHILD); }

// Searches the dialog's children cyclically for a visible, enabled WS_TABSTOP control. Example:
// with four children and the control at index 1, forward tries 2, 3, 0, 1 and backward 0, 3, 2, 1,
// so the control itself comes last. A control not among the children starts from the first child
// forward or the last backward.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = find(dialog);
    if (!d || d->children.empty()) return nullptr;
    auto& kids = d->children;
    auto usable = [](HWND c) {
        Window* w = find(c);
        return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
    };
    size_t n = kids.size();
    size_t start = std::find(kids.begin(), kids.end(), control) - kids.begin();
    for (size_t step = 1; step <= n; ++step) {
        size_t i = start >= n ? (previous ? n - step : step - 1) : (previous ? (start + n - step) % n : (start + step) % n);
        if (usable(kids[i])) return kids[i];
    }
    return nullptr;
}

// Example: children A (WS_GROUP), B, C, D (WS_GROUP), E with control C: the group is A, B, C, and
// forward from C tries A then B, wrapping inside the group. Tab stops are ignored; the control
// itself comes back when nothing else is visible and enabled.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = find(dialog);
    if (!d) return nullptr;
    auto& kids = d->children;
    auto it = std::find(kids.begin(), kids.end(), control);
    if (it == kids.end()) return nullptr;
    // The group runs from the nearest WS_GROUP at or before the control to the next WS_GROUP.
    size_t i = it - kids.begin();
    size_t first = i;
    while (first > 0 && !(find(kids[first])->style & WS_GROUP)) --first;
    size_t last = i + 1;
    while (last < kids.size() && !(find(kids[last])->style & WS_GROUP)) ++last;
    size_t n = last - first;
    for (size_t step = 1; step < n; ++step) {
        size_t j = previous ? first + (i - first + n - step) % n : first + (i - first + step) % n;
        Window* w = find(kids[j]);
        if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return kids[j];
    }
    return control;
}

// Walks up through child windows only, so an owned window is never a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
    for (Window* w = find(hwnd); w && (w->style & WS_CHILD); w = find(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!find(hwnd)) return FALSE;
    // Goes through WM_SETTEXT so the window procedure sees every change; a null text is sent as an
    // empty string.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The buffer is emptied first so an unknown window leaves an empty string and returns 0.
    buffer[0] = 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) { return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(c, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    std::wstring t = is_signed ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
    return SetDlgItemTextW(dialog, id, t.c_str());
}

// Parses decimal digits with optional spaces around them and, when signed, a leading minus; a plus
// sign fails. Any failure returns 0 with translated FALSE. Example: signed "-5" gives 0xFFFFFFFB
// with translated TRUE; "12x" gives 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated) *translated = FALSE;
    wchar_t buf[64];
    // Only a missing control stops here; an empty text from a real control fails at the digit
    // check.
    if (!GetDlgItemTextW(dialog, id, buf, 64) && !GetDlgItem(dialog, id)) return 0;
    wchar_t* p = buf;
    while (*p == L' ') ++p;
    bool neg = false;
    if (*p == L'-' && is_signed) { neg = true; ++p; }
    if (*p < L'0' || *p > L'9') return 0;
    unsigned long long v = 0;
    while (*p >= L'0' && *p <= L'9') {
        v = v * 10 + static_cast<unsigned>(*p++ - L'0');
        // A value above 32 bits fails as soon as a digit takes it there.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == L' ') ++p;
    if (*p) return 0;
    // Signed input must lie in -2147483648..2147483647.
    if (is_signed && v > (neg ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated) *translated = TRUE;
    return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    Window* d = find(dialog);
    if (!d) return FALSE;
    // A copy of the child list is walked since BM_SETCHECK handlers may change it.
    for (HWND c : std::vector<HWND>(d->children)) {
        Window* w = find(c);
        if (w && w->id >= first && w->id <= last)
            SendMessageW(c, BM_SETCHECK, w->id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
    return SendMessageW(GetDlgItem(dialog, id), msg, wp, lp);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    // Returns the previous disabled state; messages and the focus change happen only when the
    // state really changes, and disabling the focused window drops focus before WM_ENABLE.
    BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    if (was_disabled != (enable ? FALSE : TRUE)) {
        w->invalid = true;
        if (!enable && manager().focus == hwnd) SetFocus(nullptr);
        SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int show) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    // Every show command except SW_HIDE shows the window.
    bool want = show != SW_HIDE;
    if (want != (was != 0)) {
        if (want) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
        if (want) announce_shown(*w);
        else announce_gone(*w, "hidden");
        SendMessageW(hwnd, WM_SHOWWINDOW, want ? TRUE : FALSE, 0);
        // Hiding the focused window drops focus after WM_SHOWWINDOW.
        if (!want && manager().focus == hwnd) SetFocus(nullptr);
    }
    return was;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = find(hwnd);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = find(hwnd);
    if (!w || (w->style & WS_CHILD) || (menu && !IsMenu(menu))) return FALSE;
    // The menu bar that is replaced stays with the caller, as on Windows.
    w->menu = menu;
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) { return find(hwnd) ? TRUE : FALSE; }

// Visible only when the window and each parent up to the top-level window have WS_VISIBLE; an
// owner's visibility does not count.
BOOL IsWindowVisible(HWND hwnd) {
    for (Window* w = find(hwnd); w; w = find(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD)) break;
    }
    return find(hwnd) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    if (w->invalid) {
        // The flag is cleared before WM_PAINT, so a handler that invalidates again leaves the
        // window invalid for the next update.
        w->invalid = false;
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// The rectangle and erase flag are ignored: the whole window becomes invalid.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    w->invalid = true;
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    if (!find(hwnd)) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

HWND SetFocus(HWND hwnd) {
    auto& m = manager();
    HWND old = m.focus;
    // Refocusing the focused window sends nothing.
    if (hwnd == old) return old;
    // A disabled window, or one inside a disabled parent, is refused: null comes back and focus
    // stays.
    if (hwnd && !can_take_focus(hwnd)) return nullptr;
    // Focus changes before WM_KILLFOCUS so its handler sees the new focus; WM_SETFOCUS goes out
    // only if that handler did not move focus elsewhere.
    m.focus = hwnd;
    if (old && find(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && find(hwnd) && m.focus == hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() { return manager().focus; }
HWND GetActiveWindow() { return manager().active; }

// Only the record changes; no activation messages are sent.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = manager().active;
    manager().active = hwnd;
    return old;
}

// A null desktop handle means screen coordinates in the mapping functions, which add no offset for
// it.
HWND GetDesktopWindow() { return nullptr; }

HWND SetCapture(HWND hwnd) {
    HWND old = manager().capture;
    manager().capture = hwnd;
    return old;
}

HWND GetCapture() { return manager().capture; }

BOOL ReleaseCapture() {
    manager().capture = nullptr;
    return TRUE;
}

// Without SWP_NOMOVE the window moves and keeps its size; without SWP_NOSIZE it is resized from
// its possibly new top-left corner.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        r.right = x + (r.right - r.left);
        r.bottom = y + (r.bottom - r.top);
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    bool resized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    // Only children are reordered: HWND_TOP and HWND_TOPMOST move to the front of the parent's
    // list, HWND_BOTTOM and HWND_NOTOPMOST to the back, any other handle right after that sibling,
    // or to the back when it is not a sibling.
    if (!(flags & SWP_NOZORDER)) {
        if (Window* p = find(w->parent)) {
            auto& kids = p->children;
            std::erase(kids, hwnd);
            if (after == HWND_TOP || after == HWND_TOPMOST) kids.insert(kids.begin(), hwnd);
            else if (after == HWND_BOTTOM || after == HWND_NOTOPMOST) kids.push_back(hwnd);
            else {
                auto it = std::find(kids.begin(), kids.end(), after);
                kids.insert(it == kids.end() ? it : it + 1, hwnd);
            }
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    w = find(hwnd);
    if (w) w->invalid = true;
    // WM_SIZE goes out only for a real size change, after any show or hide, with width in the low
    // word and height in the high word.
    if (resized)
        SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = find(hwnd);
    if (!w || !rect) return FALSE;
    POINT p{0, 0};
    // A child's rect is kept relative to its parent's client area, so the parent's screen origin
    // is added.
    if (w->style & WS_CHILD) ClientToScreen(w->parent, &p);
    *rect = RECT{w->rect.left + p.x, w->rect.top + p.y, w->rect.right + p.x, w->rect.bottom + p.y};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!point) return FALSE;
    // Adds each window's position up the chain of child windows, ending with the top-level
    // window's own position; a null or unknown window leaves the point as it is.
    for (Window* w = find(hwnd); w; w = (w->style & WS_CHILD) ? find(w->parent) : nullptr) {
        point->x += w->rect.left;
        point->y += w->rect.top;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!point) return FALSE;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) ClientToScreen(from, &a);
    if (to) ClientToScreen(to, &b);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    // Returns the offset packed as x in the low word and y in the high word: from a child at (10,
    // 20) inside a top-level window at (100, 100) to that window, points shift by (10, 20).
    return MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect) return FALSE;
    *rect = vorn::mfc::dialog_units_to_pixels(dialog, *rect);
    return TRUE;
}

// Fixed base units: 6 wide, 13 high.
LONG GetDialogBaseUnits() { return MAKELONG(6, 13); }

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = manager().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    manager().cursor = POINT{x, y};
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    return old;
}

// Only integer resource names give a handle, derived from the id; named cursors give null.
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    // Cursors are tokens: there is no pointer to show them.
    return name && IS_INTRESOURCE(name) ? reinterpret_cast<HCURSOR>(reinterpret_cast<ULONG_PTR>(name) | 0x1000000) : nullptr;
}

// Icons are the same tokens as cursors.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
HICON CopyIcon(HICON icon) { return icon; }
BOOL DestroyIcon(HICON) { return TRUE; }
BOOL DestroyCursor(HCURSOR) { return TRUE; }

// Fixed metrics for a 1920x1080 screen; indexes not listed give 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
    }
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    auto& m = manager();
    if (hwnd && !find(hwnd)) { SetLastError(1400); return 0; }
    // A timer without a window always gets a fresh id from the counter; the id passed in is
    // ignored.
    if (!hwnd) id = m.next_timer_id++;
    // Periods below kMinimumTimer are raised to it: 3 ms becomes 10.
    elapse = std::max(elapse, kMinimumTimer);
    for (auto& t : m.timers)
        if (t.hwnd == hwnd && t.id == id) {
            // Setting an existing timer again replaces its period and procedure and restarts it
            // from now.
            t = Timer{hwnd, id, elapse, m.now + elapse, proc};
            // A window timer returns its id, or 1 when the id is 0.
            return hwnd ? (id ? id : 1) : id;
        }
    m.timers.push_back(Timer{hwnd, id, elapse, m.now + elapse, proc});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& m = manager();
    // A WM_TIMER of this timer that is already queued is dropped when it comes up, as Windows does.
    auto n = std::erase_if(m.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return n ? TRUE : FALSE;
}

// Only records the result and the ended flag; the window is not destroyed here.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    Window* w = find(dialog);
    if (!w) return FALSE;
    w->ended = true;
    w->end_result = result;
    return TRUE;
}

BOOL MessageBeep(UINT) { return TRUE; }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = find(hwnd);
    if (!w || !placement) return FALSE;
    placement->flags = 0;
    // Only visibility is reported: showCmd is SW_SHOWNORMAL or SW_HIDE.
    placement->showCmd = (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
    placement->rcNormalPosition = w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    if (!placement) return FALSE;
    const RECT& r = placement->rcNormalPosition;
    return MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }
// A null rect counts as empty, as does any rect without positive width and height.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// The right and bottom edges lie outside the rect.
BOOL PtInRect(const RECT* r, POINT p) { return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom; }

BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

// Example: {0,0,10,10} and {5,5,20,20} give {5,5,10,10}; rects that do not overlap zero the output
// and return FALSE.
BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // An empty rect contributes nothing; the result is FALSE only when both are empty.
    if (IsRectEmpty(a)) { *out = *b; return !IsRectEmpty(b); }
    if (IsRectEmpty(b)) { *out = *a; return TRUE; }
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL CopyRect(LPRECT out, const RECT* in) {
    if (!out || !in) return FALSE;
    *out = *in;
    return TRUE;
}

}  // extern "C"
