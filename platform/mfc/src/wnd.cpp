// CWnd and CCmdTarget: window objects, message maps and the reflection of notifications.
#include <mfc/wnd.h>

#include "window_internal.h"

#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/driver.h>
#include <mfc/gdiobj.h>
#include <mfc/menu.h>
#include <mfc/resources.h>
#include <win/clipboard.h>
#include <win/module.h>

#include <dlfcn.h>
#include <climits>
#include <cstdlib>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Holds the state this class library shares across all windows: which object stands for which
// handle, the stack of messages being dispatched, the object waiting for its handle during
// creation, registered class names, lazily made system menus and icons set through WM_SETICON.
struct Objects {
    // Objects attached by CreateEx (through on_window_created), Attach or SubclassWindow; the map
    // does not own them, and the entry goes away in on_window_destroyed, Detach or the object's
    // destructor.
    std::map<HWND, CWnd*> permanent;
    // Objects that FromHandle makes for windows with no permanent object; the map owns them and
    // on_window_destroyed deletes them, so a pointer from FromHandle lasts only as long as its
    // window.
    std::map<HWND, std::unique_ptr<CWnd>> temporary;
    // AfxWndProc pushes before calling WindowProc and pops after, so a message sent while another
    // is being handled stacks on top; Default and ReflectLastMsg read the back.
    std::vector<MSG> current;  // the messages being handled, innermost last
    // Set by CreateEx right before CreateWindowExW and taken by the first on_window_created call
    // that follows.
    CWnd* creating = nullptr;
    // A std::set keeps each string's storage fixed, which lets AfxRegisterWndClass hand out
    // c_str() pointers that stay valid.
    std::set<std::wstring> class_names;
    std::map<HWND, HMENU> system_menus;
    // Keyed by window and a flag that is true for the big icon (WM_SETICON with nonzero wParam)
    // and false for the small one.
    std::map<std::pair<HWND, bool>, HICON> icons;
};

// Allocated once and never deleted, so the registry can still be reached from destructors of
// static objects that run at program exit.
Objects& objects() {
    static Objects* o = new Objects;
    return *o;
}

// Turns the generic pointer to member stored in a map entry into the exact signature its nSig
// names; std::bit_cast requires both types to be the same size.
template <class F>
F member(AFX_PMSG pfn) { return std::bit_cast<F>(pfn); }

// A temporary object of the class library's class for the window's class, so that code may cast
// what GetDlgItem gives to the control class it knows the control to be.
std::unique_ptr<CWnd> temporary_for(HWND hwnd) {
    // Class names longer than 63 characters are cut to fit, which makes them match none of the
    // names below.
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    // Lowered so the comparison ignores case: "Button" and "BUTTON" both give a CButton.
    std::wstring c = vorn::mfc::detail::lower(name);
    if (c == L"button") return std::make_unique<CButton>();
    if (c == L"edit") return std::make_unique<CEdit>();
    if (c == L"static") return std::make_unique<CStatic>();
    if (c == L"combobox") return std::make_unique<CComboBox>();
    if (c == L"comboboxex32") return std::make_unique<CComboBoxEx>();
    if (c == L"syslistview32") return std::make_unique<CListCtrl>();
    if (c == L"systreeview32") return std::make_unique<CTreeCtrl>();
    if (c == L"msctls_updown32") return std::make_unique<CSpinButtonCtrl>();
    if (c == L"msctls_progress32") return std::make_unique<CProgressCtrl>();
    if (c == L"tooltips_class32") return std::make_unique<CToolTipCtrl>();
    if (c == L"sysheader32") return std::make_unique<CHeaderCtrl>();
    // Any class not listed, including the default "AfxWnd", gets a plain CWnd.
    return std::make_unique<CWnd>();
}

}  // namespace

namespace vorn::mfc::detail {

// Only the first window created after CreateEx set creating is attached; windows made any other
// way, such as dialog controls, get no permanent object and are reached through FromHandle's
// temporary objects.
void on_window_created(HWND hwnd) {
    auto& o = objects();
    CWnd* w = o.creating;
    if (!w) return;
    o.creating = nullptr;
    w->m_hWnd = hwnd;
    o.permanent[hwnd] = w;
    // AfxWndProc is put in front of the class's procedure; when the class already used AfxWndProc
    // no super is kept, so Default falls back to DefWindowProcW instead of calling AfxWndProc
    // again in a loop.
    auto proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // The object handles the messages; the class's own procedure takes what it leaves to Default().
    w->m_pfnSuper = proc == &AfxWndProc ? nullptr : proc;
}

// Clearing m_hWnd before the entry is erased means the object's later destructor finds no handle
// and does not call DestroyWindow a second time.
void on_window_destroyed(HWND hwnd) {
    auto& o = objects();
    if (auto it = o.permanent.find(hwnd); it != o.permanent.end()) {
        it->second->m_hWnd = nullptr;
        o.permanent.erase(it);
    }
    // Deletes the temporary object, if there is one; any CWnd pointer FromHandle gave out for this
    // window is no longer valid after this.
    o.temporary.erase(hwnd);
    if (auto it = o.system_menus.find(hwnd); it != o.system_menus.end()) {
        DestroyMenu(it->second);
        o.system_menus.erase(it);
    }
    // Both the big and the small icon are forgotten, so a new window that gets the same handle
    // starts with none.
    o.icons.erase({hwnd, true});
    o.icons.erase({hwnd, false});
}

// Walks from the target window up through its parents, stopping after the first window without
// WS_CHILD. For a key sent to an edit control in a dialog, the edit's object is offered the
// message first, then the dialog's. Windows with no permanent object are passed through, not
// offered it.
bool pre_translate(MSG& msg) {
    for (HWND h = msg.hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(&msg)) return true;
        if (!(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return false;
}

}  // namespace vorn::mfc::detail

// --- CCmdTarget ---

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::~CCmdTarget() = default;

// The root of every chain of message maps: an empty table with no base map.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches the most derived class's map first, then each base map, and returns the first match, so
// a derived handler hides a base one. The message and code must be equal, and the id must fall
// within nID..nLastID: an entry covering 100 to 105 matches id 103. Each table ends with an
// AfxSig_end entry.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e)
            if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
        if (!map->pfnGetBaseMap) break;
    }
    return nullptr;
}

// Only three signatures are dispatched and any other counts as unhandled. A BOOL handler's own
// return value decides whether the command counts as handled, and a UINT handler receives the id,
// which suits entries covering a range of ids.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void*, void*) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (!e) return FALSE;
    switch (e->nSig) {
    case AfxSig_vv: (this->*e->pfn)(); return TRUE;
    case AfxSig_bv: return (this->*member<BOOL (CCmdTarget::*)()>(e->pfn))();
    case AfxSig_vw: (this->*member<void (CCmdTarget::*)(UINT)>(e->pfn))(id); return TRUE;
    default: return FALSE;
    }
}

// --- CWnd ---

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

// Links to CCmdTarget's map, so a search that misses CWnd's table goes on into its base.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::CWnd() = default;

// Only the object registered for the handle destroys the window. A temporary object, or one whose
// entry has been replaced, leaves the window alive and only forgets the handle.
CWnd::~CWnd() {
    auto& o = objects();
    if (m_hWnd) {
        auto it = o.permanent.find(m_hWnd);
        if (it != o.permanent.end() && it->second == this) {
            // The handle is copied because the destruction hooks clear m_hWnd while DestroyWindow
            // runs; erasing a key that is already gone does nothing.
            HWND h = m_hWnd;
            // A window that outlives its object would call into freed memory: it goes with it.
            ::DestroyWindow(h);
            o.permanent.erase(h);
        }
        m_hWnd = nullptr;
    }
}

HWND CWnd::GetSafeHwnd() const {
    const CWnd* self = this;
    asm("" : "+r"(self));  // callers use it on null pointers, as the class library allows
    return self ? self->m_hWnd : nullptr;
}

// Gives only objects attached through the permanent map; null for any other handle, including
// null.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto& o = objects();
    auto it = o.permanent.find(hwnd);
    return it == o.permanent.end() ? nullptr : it->second;
}

// A permanent object takes precedence. Otherwise one temporary object per handle is made on first
// request and reused afterwards, its class chosen from the window class at that time. Dead and
// null handles give null.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    if (CWnd* w = FromHandlePermanent(hwnd)) return w;
    auto& o = objects();
    auto& slot = o.temporary[hwnd];
    if (!slot) {
        slot = temporary_for(hwnd);
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

// Fails if the handle is null or dead, if this object already has a window, or if another object
// owns the handle. The window procedure is not changed, so messages reach this object only when
// the window's procedure is already AfxWndProc.
BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd || !::IsWindow(hwnd)) return FALSE;
    auto& o = objects();
    if (o.permanent.count(hwnd)) return FALSE;
    m_hWnd = hwnd;
    o.permanent[hwnd] = this;
    return TRUE;
}

// Only removes the map entry when it points to this object; the window itself is left as it was.
// Returns the former handle, or null if nothing was attached.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        auto& o = objects();
        auto it = o.permanent.find(h);
        if (it != o.permanent.end() && it->second == this) o.permanent.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

// PreSubclassWindow runs once the object is attached but before the procedure is swapped. The
// replaced procedure becomes the target of DefWindowProc unless it was already AfxWndProc.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

// A null parent or a missing id gives FALSE without attaching anything.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND h = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return h ? SubclassWindow(h) : FALSE;
}

// Puts back the procedure saved by SubclassWindow or on_window_created, when one was saved, then
// detaches.
HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Always makes a child window: WS_CHILD is added to the style, with no extended style and no
// creation parameter.
BOOL CWnd::Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
    return CreateEx(0, class_name, window_name, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    // The rectangle becomes an origin and a size, so {10, 20, 110, 70} gives x 10, y 20, cx 100,
    // cy 50; the control id travels in the HMENU slot, as it does for child windows.
    return CreateEx(ex_style, class_name, window_name, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU id_or_menu, LPVOID param) {
    // An object can own only one window at a time.
    if (m_hWnd) return FALSE;
    // The fields are filled in CREATESTRUCT's member order, so x and y come after the sizes; a
    // null class name becomes "AfxWnd". PreCreateWindow may change any field, and its changed
    // values are the ones used.
    CREATESTRUCT cs{param, AfxGetInstanceHandle(), id_or_menu, parent, cy, cx, y, x, static_cast<LONG>(style),
                    window_name, class_name ? class_name : L"AfxWnd", ex_style};
    if (!PreCreateWindow(cs)) return FALSE;
    // Registering any default class also registers "AfxWnd" if it is missing, which makes the
    // default name available; other unregistered names still reach CreateWindowExW unregistered.
    if (!GetClassInfoW(nullptr, cs.lpszClass, nullptr)) AfxRegisterWndClass(0);
    auto& o = objects();
    // on_window_created takes this pointer when the window is made. If creation fails before that
    // happens, it is cleared afterwards so that an unrelated later window is not attached to this
    // object.
    o.creating = this;
    HWND h = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                             cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (o.creating == this) o.creating = nullptr;
    return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PreSubclassWindow() {}
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PostNcDestroy() {}
void CWnd::DoDataExchange(CDataExchange*) {}
void CWnd::WinHelp(DWORD_PTR, UINT) {}
BOOL CWnd::ContinueModal() { return TRUE; }
void CWnd::EndModalLoop(int result) { ::EndDialog(m_hWnd, result); }

// Windows with no permanent object, for example after Detach, go straight to DefWindowProcW and
// never reach a saved super procedure. The time and point fields of the pushed message are zero.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    if (!w) return DefWindowProcW(hwnd, message, wp, lp);
    auto& o = objects();
    o.current.push_back(MSG{hwnd, message, wp, lp, 0, {0, 0}});
    LRESULT r = w->WindowProc(message, wp, lp);
    o.current.pop_back();
    return r;
}

// The innermost message being dispatched, or null when no message is being handled.
const MSG* CWnd::GetCurrentMessage() {
    auto& o = objects();
    return o.current.empty() ? nullptr : &o.current.back();
}

// The message map gets the first chance; DefWindowProc handles whatever OnWndMsg does not claim.
LRESULT CWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    if (!OnWndMsg(message, wp, lp, &r)) r = DefWindowProc(message, wp, lp);
    return r;
}

// Goes to the class procedure that AfxWndProc replaced when one was saved, otherwise to the system
// default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wp, lp);
    return ::DefWindowProcW(m_hWnd, message, wp, lp);
}

// Replays the innermost current message through DefWindowProc; outside any dispatch it returns 0.
LRESULT CWnd::Default() {
    const MSG* m = GetCurrentMessage();
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

// Commands and notifications go through their own routing with reflection to the control; a
// handled WM_COMMAND returns 1.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wp, lp)) return FALSE;
        if (result) *result = 1;
        return TRUE;
    }
    // Unless the map has its own handler, WM_SETICON is answered here: the icon is stored in the
    // shared table and the previous one is returned, which is what GetIcon reads.
    if (message == WM_SETICON && !FindMessageEntry(WM_SETICON, 0, 0)) {
        auto& icons = objects().icons;
        HICON& slot = icons[{m_hWnd, wp != 0}];
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lp);
        if (result) *result = reinterpret_cast<LRESULT>(old);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (!hdr || !OnNotify(wp, lp, &r)) return FALSE;
        if (result) *result = r;
        return TRUE;
    }
    UINT lookup = message;
    UINT ctl_color = 0;
    // The control-colour messages from 0x0132 through WM_CTLCOLORSTATIC share one lookup under
    // WM_CTLCOLOR; ctl_color is the offset into that range, so 0x0132 gives 0 and each later
    // message one more.
    if (message >= 0x0132 && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        ctl_color = message - 0x0132;
    }
    // Looked up with code 0 and id 0, so only entries whose id range starts at 0 can match.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(lookup, 0, 0);
    // Without a map entry, three messages still get default handling: colour messages go to the
    // virtual OnCtlColor, which reflects them; WM_NCDESTROY goes to OnNcDestroy so the object is
    // detached and PostNcDestroy still runs; WM_DRAWITEM is reflected to the item's control.
    // Anything else returns FALSE and reaches DefWindowProc.
    if (!e) {
        if (lookup == WM_CTLCOLOR) {
            r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wp)),
                                                     CWnd::FromHandle(reinterpret_cast<HWND>(lp)), ctl_color));
        } else if (message == WM_NCDESTROY) {
            OnNcDestroy();
        } else if (message == WM_DRAWITEM) {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            if (!item || !ReflectLastMsg(item->hwndItem, &r)) return FALSE;
        } else {
            return FALSE;
        }
        if (result) *result = r;
        return TRUE;
    }
    // Unpacks wParam and lParam into the handler's arguments. Only handlers that return a value
    // set the result; void handlers leave it at 0. An unknown signature counts as unhandled.
    switch (e->nSig) {
    case AfxSig_vv: (this->*member<void (CWnd::*)()>(e->pfn))(); break;
    case AfxSig_bv: r = (this->*member<BOOL (CWnd::*)()>(e->pfn))(); break;
    case AfxSig_lwl: r = (this->*member<LRESULT (CWnd::*)(WPARAM, LPARAM)>(e->pfn))(wp, lp); break;
    case AfxSig_vt: (this->*member<void (CWnd::*)(UINT_PTR)>(e->pfn))(wp); break;
    case AfxSig_vwp:
        (this->*member<void (CWnd::*)(UINT, CPoint)>(e->pfn))(static_cast<UINT>(wp), CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
        break;
    case AfxSig_bHELPINFO: r = (this->*member<BOOL (CWnd::*)(HELPINFO*)>(e->pfn))(reinterpret_cast<HELPINFO*>(lp)); break;
    case AfxSig_vwl: (this->*member<void (CWnd::*)(UINT, LPARAM)>(e->pfn))(static_cast<UINT>(wp), lp); break;
    case AfxSig_hv: r = reinterpret_cast<LRESULT>((this->*member<HCURSOR (CWnd::*)()>(e->pfn))()); break;
    case AfxSig_bWww:
        // The window under the cursor comes from wParam, the hit-test code from the low word of
        // lParam and the mouse message from the high word.
        r = (this->*member<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(e->pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wp)),
                                                                        LOWORD(lp), HIWORD(lp));
        break;
    case AfxSig_hDWu:
        r = reinterpret_cast<LRESULT>((this->*member<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(e->pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wp)), CWnd::FromHandle(reinterpret_cast<HWND>(lp)), ctl_color));
        break;
    case AfxSig_vuii:
        (this->*member<void (CWnd::*)(UINT, int, int)>(e->pfn))(static_cast<UINT>(wp), static_cast<short>(LOWORD(lp)),
                                                                static_cast<short>(HIWORD(lp)));
        break;
    case AfxSig_vuuW:
        (this->*member<void (CWnd::*)(UINT, UINT, CScrollBar*)>(e->pfn))(LOWORD(wp), HIWORD(wp),
                                                                          reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lp))));
        break;
    case AfxSig_vuuu:
        (this->*member<void (CWnd::*)(UINT, UINT, UINT)>(e->pfn))(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
        break;
    case AfxSig_vW: (this->*member<void (CWnd::*)(CWnd*)>(e->pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wp))); break;
    case AfxSig_vbd: (this->*member<void (CWnd::*)(BOOL, DWORD)>(e->pfn))(static_cast<BOOL>(wp), static_cast<DWORD>(lp)); break;
    case AfxSig_vbu: (this->*member<void (CWnd::*)(BOOL, UINT)>(e->pfn))(static_cast<BOOL>(wp), static_cast<UINT>(lp)); break;
    case AfxSig_vb: (this->*member<void (CWnd::*)(BOOL)>(e->pfn))(static_cast<BOOL>(wp)); break;
    case AfxSig_iCS: r = (this->*member<int (CWnd::*)(LPCREATESTRUCT)>(e->pfn))(reinterpret_cast<LPCREATESTRUCT>(lp)); break;
    case AfxSig_viDI:
        (this->*member<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(e->pfn))(static_cast<int>(wp), reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
        break;
    case AfxSig_bWCD:
        r = (this->*member<BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*)>(e->pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wp)),
                                                                            reinterpret_cast<COPYDATASTRUCT*>(lp));
        break;
    case AfxSig_bD: r = (this->*member<BOOL (CWnd::*)(CDC*)>(e->pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wp))); break;
    case AfxSig_vWp:
        (this->*member<void (CWnd::*)(CWnd*, CPoint)>(e->pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wp)),
                                                               CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
        break;
    default: return FALSE;
    }
    if (result) *result = r;
    return TRUE;
}

// When lParam names a control, the control gets the command first through reflection; menu and
// accelerator commands have lParam 0 and go straight to this object's map, keyed by the id and the
// notification code.
BOOL CWnd::OnCommand(WPARAM wp, LPARAM lp) {
    UINT id = LOWORD(wp);
    int code = HIWORD(wp);
    auto control = reinterpret_cast<HWND>(lp);
    if (control && ReflectLastMsg(control)) return TRUE;
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// The sending control gets the notification first through reflection and may claim it.
BOOL CWnd::OnNotify(WPARAM, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr->hwndFrom && ReflectLastMsg(hdr->hwndFrom, result)) return TRUE;
    // The handler is found by the sending window's own id, as the class library does: an editor
    // that speaks for its list (idFrom its own id) reaches the list's handlers.
    UINT id = hdr->hwndFrom && ::IsWindow(hdr->hwndFrom) ? static_cast<UINT>(::GetDlgCtrlID(hdr->hwndFrom))
                                                        : static_cast<UINT>(hdr->idFrom);
    // The notification code is matched exactly against the entry's code.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, hdr->code, id);
    if (!e) return FALSE;
    switch (e->nSig) {
    // Handlers with an id receive the id worked out above; only the BOOL form can decline by
    // returning FALSE.
    case AfxSig_NOTIFY: (this->*member<void (CWnd::*)(NMHDR*, LRESULT*)>(e->pfn))(hdr, result); return TRUE;
    case AfxSig_vwNOTIFY:
        (this->*member<void (CWnd::*)(UINT, NMHDR*, LRESULT*)>(e->pfn))(id, hdr, result);
        return TRUE;
    case AfxSig_bwNOTIFY:
        return (this->*member<BOOL (CWnd::*)(UINT, NMHDR*, LRESULT*)>(e->pfn))(id, hdr, result);
    default: return FALSE;
    }
}

// Hands the message now being dispatched, not fresh arguments, to the child's permanent object.
// Children with only temporary objects are never reflected to. A caller that passes no result
// still gives the handler somewhere to write.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* w = FromHandlePermanent(child);
    const MSG* m = GetCurrentMessage();
    if (!w || !m) return FALSE;
    LRESULT ignored = 0;
    return w->OnChildNotify(m->message, m->wParam, m->lParam, result ? result : &ignored);
}

// By default a control handles messages reflected from its parent through its own map; control
// classes may override this.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    return ReflectChildNotify(message, wp, lp, result);
}

// Looks in the control's own map under WM_REFLECT_BASE plus the message. A BOOL handler may return
// FALSE to leave the message to the parent; every other signature is called as void and counts as
// handled.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (message == WM_COMMAND) {
        // Matched by the notification code from the high word of wParam, with id 0.
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wp), 0);
        if (!e) return FALSE;
        if (e->nSig == AfxSig_bv) return (this->*member<BOOL (CWnd::*)()>(e->pfn))();
        (this->*member<void (CWnd::*)()>(e->pfn))();
        return TRUE;
    }
    if (message == WM_SETICON && !FindMessageEntry(WM_SETICON, 0, 0)) {
        auto& icons = objects().icons;
        HICON& slot = icons[{m_hWnd, wp != 0}];
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lp);
        if (result) *result = reinterpret_cast<LRESULT>(old);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        // Matched by the notification code in the header, with id 0.
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, hdr->code, 0);
        if (!e) return FALSE;
        if (e->nSig == AfxSig_bNOTIFY) return (this->*member<BOOL (CWnd::*)(NMHDR*, LRESULT*)>(e->pfn))(hdr, result);
        (this->*member<void (CWnd::*)(NMHDR*, LRESULT*)>(e->pfn))(hdr, result);
        return TRUE;
    }
    // The control's colour handler receives the same range offset that OnWndMsg computes; a null
    // brush counts as unhandled, so the parent's own colour handling then runs.
    if (message >= 0x0132 && message <= WM_CTLCOLORSTATIC) {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!e) return FALSE;
        HBRUSH b = (this->*member<HBRUSH (CWnd::*)(CDC*, UINT)>(e->pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wp)),
                                                                         message - 0x0132);
        if (!b) return FALSE;
        if (result) *result = reinterpret_cast<LRESULT>(b);
        return TRUE;
    }
    return FALSE;
}

// DoDataExchange runs in the direction given; a CUserException thrown during validation turns into
// FALSE, and other exceptions pass through to the caller.
BOOL CWnd::UpdateData(BOOL save_and_validate) {
    CDataExchange dx(this, save_and_validate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wp, LPARAM lp) const { return ::SendMessageW(m_hWnd, message, wp, lp); }
BOOL CWnd::PostMessage(UINT message, WPARAM wp, LPARAM lp) const { return ::PostMessageW(m_hWnd, message, wp, lp); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wp, LPARAM lp) const {
    return ::SendDlgItemMessageW(m_hWnd, id, message, wp, lp);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id.
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, id)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetParent(m_hWnd)); }

// Climbs parents while the window has WS_CHILD, so a window that is not a child returns its own
// object.
CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    while (h && (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    return FromHandle(h);
}

CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetNextWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, vorn::mfc::hwnd_of(control), previous));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, vorn::mfc::hwnd_of(control), previous));
}
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, vorn::mfc::hwnd_of(parent))); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return ::IsChild(m_hWnd, vorn::mfc::hwnd_of(wnd)); }

// Depth first in child order: a child is compared before its own children are searched. With
// only_permanent set, a matching child with no permanent object is passed over and the search goes
// on below it. Walking down uses FromHandle, which makes temporary objects for the children it
// visits.
CWnd* CWnd::GetDescendantWindow(int id, BOOL only_permanent) const {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(c) == id) {
            CWnd* w = only_permanent ? FromHandlePermanent(c) : FromHandle(c);
            if (w) return w;
        }
        if (CWnd* inner = FromHandle(c)->GetDescendantWindow(id, only_permanent)) return inner;
    }
    return nullptr;
}

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int size) const { return ::GetWindowTextW(m_hWnd, buffer, size); }

// The buffer is sized to the text length, and n + 1 leaves room for the terminator.
void CWnd::GetWindowText(CString& text) const {
    int n = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(n), n + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPWSTR buffer, int size) const {
    return static_cast<int>(::GetDlgItemTextW(m_hWnd, id, buffer, size));
}

// With no control of that id the text is left empty and 0 is returned.
int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    HWND c = ::GetDlgItem(m_hWnd, id);
    if (c) FromHandle(c)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL is_signed) { ::SetDlgItemInt(m_hWnd, id, value, is_signed); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL is_signed) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, is_signed);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }

// Returns the first checked id in the inclusive range, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    return 0;
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }

// Returns FALSE and skips SetWindowPos when the style would not change. Nonzero flags (for example
// SWP_FRAMECHANGED) are sent with a call that neither moves, sizes, reorders nor activates the
// window.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    DWORD s = GetStyle();
    DWORD n = (s & ~remove) | add;
    if (n == s) return FALSE;
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(n));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

// Same as ModifyStyle, applied to the extended style.
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    DWORD s = GetExStyle();
    DWORD n = (s & ~remove) | add;
    if (n == s) return FALSE;
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(n));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int show) { return ::ShowWindow(m_hWnd, show); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    auto h = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, cx, cy, repaint); }
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    // wndTop and wndBottom are told apart by address and become HWND_TOP and HWND_BOTTOM; any
    // other window is used as the window to place this one after.
    HWND a = after == &wndTop ? HWND_TOP : after == &wndBottom ? HWND_BOTTOM : vorn::mfc::hwnd_of(after);
    return ::SetWindowPos(m_hWnd, a, x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }

// Treats the rectangle as two points, left/top and right/bottom, and converts each.
void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

// Maps both corners of the rectangle, passed as two points.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, vorn::mfc::hwnd_of(to), reinterpret_cast<LPPOINT>(rect), 2);
}

// Centres over the given window, else over the parent, else over the whole screen. A 200×100
// window over a parent at (100,50)-(500,350) gets x = 100 + (400-200)/2 = 200 and y = 50 +
// (300-100)/2 = 150 in screen coordinates; a child window then has this converted to its parent's
// client coordinates.
void CWnd::CenterWindow(CWnd* alternate) {
    CRect me;
    GetWindowRect(&me);
    CRect around(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    HWND other = alternate ? alternate->m_hWnd : ::GetParent(m_hWnd);
    if (other) ::GetWindowRect(other, &around);
    int x = around.left + (around.Width() - me.Width()) / 2;
    int y = around.top + (around.Height() - me.Height()) / 2;
    if (GetStyle() & WS_CHILD) {
        CPoint p(x, y);
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, void*, UINT flags) { return ::RedrawWindow(m_hWnd, rect, nullptr, flags); }
void CWnd::SetRedraw(BOOL redraw) { ::SendMessageW(m_hWnd, WM_SETREDRAW, redraw, 0); }
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
BOOL CWnd::BringWindowToTop() { return ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

// A null device context returns 0 without calling ReleaseDC.
int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    HDC h = dc->m_hDC;
    return ::ReleaseDC(m_hWnd, h);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void (*proc)(HWND, UINT, UINT_PTR, DWORD)) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// A null text becomes empty and a null caption becomes "Error".
int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    return vorn::mfc::show_message_box(m_hWnd, text ? text : L"", caption ? caption : L"Error", type);
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->GetSafeHmenu() : nullptr); }

void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

// Only windows with WS_SYSMENU have one. The menu is made with a fixed set of items (restore,
// move, size, a separator, close) the first time it is asked for and kept until the window is
// destroyed. Reverting an existing menu destroys it and returns null; reverting when none exists
// builds a new one.
CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    if (!m_hWnd || !(GetStyle() & WS_SYSMENU)) return nullptr;
    auto& menus = objects().system_menus;
    auto it = menus.find(m_hWnd);
    if (revert && it != menus.end()) {
        DestroyMenu(it->second);
        menus.erase(it);
        return nullptr;
    }
    if (it == menus.end()) {
        HMENU m = CreatePopupMenu();
        AppendMenuW(m, MF_STRING, SC_RESTORE, L"&Obnovit");
        AppendMenuW(m, MF_STRING, SC_MOVE, L"&Přesunout");
        AppendMenuW(m, MF_STRING, SC_SIZE, L"&Velikost");
        AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(m, MF_STRING, SC_CLOSE, L"&Zavřít\tAlt+F4");
        it = menus.emplace(m_hWnd, m).first;
    }
    return CMenu::FromHandle(it->second);
}

// Goes through WM_SETICON so a map handler can intercept it; wParam is normalised to 1 or 0.
HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

// Reads the shared table directly, so it sees only icons that the built-in WM_SETICON handling
// stored.
HICON CWnd::GetIcon(BOOL big) const {
    auto& icons = objects().icons;
    auto it = icons.find({m_hWnd, big != FALSE});
    return it == icons.end() ? nullptr : it->second;
}

BOOL CWnd::OpenClipboard() { return ::OpenClipboard(m_hWnd); }

// The default handlers replay the current message through Default, so an override that calls its
// base gets the class's original behaviour.
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }

// Default runs first so the class procedure sees the message. If the object was already detached,
// nothing more happens; otherwise it is detached and PostNcDestroy is the last call it gets for
// this window.
void CWnd::OnNcDestroy() {
    Default();
    if (!m_hWnd) return;
    Detach();
    PostNcDestroy();
}

void CWnd::OnSize(UINT, int, int) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }

// The owner-drawn control gets the message first through reflection; Default runs only when it
// does not handle it.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item) {
    LRESULT r = 0;
    if (item && ReflectLastMsg(item->hwndItem, &r)) return;
    Default();
}

BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }

// The control's reflected brush wins when it gives one; otherwise the default colour handling
// decides.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
    LRESULT r = 0;
    if (wnd && ReflectLastMsg(wnd->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
    return reinterpret_cast<HBRUSH>(Default());
}

HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }

// The name is built from the four arguments in hex, so the same combination always gives the same
// class and it is registered only once. Each such class uses DefWindowProcW; objects created with
// it get AfxWndProc through on_window_created. The returned pointer points into the shared set.
extern "C" LPCWSTR AfxRegisterWndClass(UINT class_style, HCURSOR cursor, HBRUSH background, HICON icon) {
    wchar_t name[96];
    swprintf(name, 96, L"Afx:%x:%lx:%lx:%lx", class_style, reinterpret_cast<unsigned long>(cursor),
             reinterpret_cast<unsigned long>(background), reinterpret_cast<unsigned long>(icon));
    auto& o = objects();
    auto [it, fresh] = o.class_names.insert(name);
    if (fresh) {
        WNDCLASSW wc{class_style, DefWindowProcW, 0, 0, nullptr, icon, cursor, background, nullptr, it->c_str()};
        RegisterClassW(&wc);
        // Registering any class also makes sure the default "AfxWnd" exists, which CreateEx relies
        // on for a null class name.
        if (!GetClassInfoW(nullptr, L"AfxWnd", nullptr)) {
            WNDCLASSW plain{0, DefWindowProcW, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, L"AfxWnd"};
            RegisterClassW(&plain);
        }
    }
    return it->c_str();
}

namespace vorn::mfc {
namespace {

// Gives the canonical path, or the input unchanged when it cannot be resolved, so paths spelled
// differently for the same file still compare equal.
std::string real_path(const std::string& p) {
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// The shared object that holds the code at the address.
std::string code_file(const void* address) {
    Dl_info info{};
    // Gives an empty path when the address is null or is not inside any loaded shared object.
    if (!address || !::dladdr(address, &info) || !info.dli_fname) return {};
    return real_path(info.dli_fname);
}

}  // namespace

// A window belongs to the module when its permanent object's first word (the virtual table pointer
// in the common C++ ABI) or its window procedure lies in the module's file. The windows are
// collected first and destroyed afterwards, because destroying windows changes the list being
// walked.
void destroy_windows_of(HMODULE module) {
    std::string path = real_path(vorn::win::module_native_path(module));
    if (path.empty()) return;
    std::vector<HWND> doomed;
    for (HWND h : detail::all_windows()) {
        const detail::Window* w = detail::find(h);
        CWnd* object = CWnd::FromHandlePermanent(h);
        bool theirs = object && code_file(*reinterpret_cast<void* const*>(object)) == path;
        // Checks the window procedure when the object test fails, which covers windows whose
        // object comes from elsewhere or that have none.
        if (!theirs && w && w->proc) theirs = code_file(reinterpret_cast<const void*>(w->proc)) == path;
        if (theirs) doomed.push_back(h);
    }
    // Destroying a window takes its children and owned windows along; those are skipped.
    for (HWND h : doomed)
        if (::IsWindow(h)) ::DestroyWindow(h);
}

}  // namespace vorn::mfc
