// The window procedures of buttons, edits, statics, progress bars, tooltips and list headers.
#include "controls_internal.h"
#include "window_internal.h"

#include <mfc/gdi.h>

#include <algorithm>
#include <cwctype>

namespace vorn::mfc::detail {
namespace {

// Supplies the window procedures that give buttons, edits, statics, progress bars, tooltips and
// list headers their behaviour. Each procedure keeps its per-window data in a ControlState
// subclass, which is created on the window's first message and reached through the Window record
// that find returns. register_controls maps each class name to its procedure once. User input is
// imitated by edit_typed, edit_key and edit_user_type, which change the text and caret directly
// and then report EN_UPDATE and EN_CHANGE to the parent. A notification handler may destroy the
// control, so the code looks the window up again with find before using it.
struct ButtonState : ControlState {
    // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, and is reported only for checkable
    // types.
    int check = BST_UNCHECKED;
    bool pushed = false;
    HANDLE image = nullptr;
};

struct EditState : ControlState {
    // The most characters the edit holds. EM_LIMITTEXT changes it, and both typing and replacement
    // respect it.
    int limit = 30000;
    bool modified = false;
    // A selection with sel_start <= sel_end, and a caret when the two are equal. It may point past
    // the end of the text after the text changes, so readers clamp it to the text length.
    int sel_start = 0;
    int sel_end = 0;
};

struct StaticState : ControlState {
    HANDLE image = nullptr;
    HICON icon = nullptr;
};

struct ProgressState : ControlState {
    // The default range is 0 to 100, with a step of 10.
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

// A tool is identified by its window and id together.
struct Tool {
    HWND hwnd;
    UINT_PTR id;
    RECT rect;
    std::wstring text;
};

struct TooltipState : ControlState {
    std::vector<Tool> tools;
    bool active = true;
};

DWORD button_type(Window* w) { return w->style & BS_TYPEMASK; }

// Push buttons, group boxes and owner-drawn buttons are not checkable.
bool is_checkable(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// The other automatic radio buttons of the group a radio button belongs to.
std::vector<HWND> radio_group(HWND button) {
    std::vector<HWND> out;
    Window* w = find(button);
    Window* p = w ? find(w->parent) : nullptr;
    if (!p) return out;
    auto& kids = p->children;
    auto it = std::find(kids.begin(), kids.end(), button);
    if (it == kids.end()) return out;
    size_t i = it - kids.begin();
    size_t first = i;
    while (first > 0 && !(find(kids[first])->style & WS_GROUP)) --first;
    for (size_t j = first; j < kids.size(); ++j) {
        Window* c = find(kids[j]);
        if (j > first && (c->style & WS_GROUP)) break;
        if (kids[j] != button && lower(c->cls) == L"button" && button_type(c) == BS_AUTORADIOBUTTON) out.push_back(kids[j]);
    }
    return out;
}

// The edit's text after a change typed at the keyboard, with its caret; reports it as typing does.
void edit_changed(HWND hwnd, const std::wstring& text, int caret) {
    Window* w = find(hwnd);
    if (!w) return;
    auto* s = static_cast<EditState*>(w->state.get());
    w->text = text;
    s->sel_start = s->sel_end = caret;
    s->modified = true;
    w->invalid = true;
    notify_parent_command(hwnd, EN_UPDATE);
    // The EN_UPDATE handler may destroy the edit, so EN_CHANGE is sent only if the edit still
    // exists.
    if (find(hwnd)) notify_parent_command(hwnd, EN_CHANGE);
}

// A character typed into an edit: it replaces the selection; Backspace takes the selection or the
// character before the caret; other control characters are no text.
void edit_typed(HWND hwnd, wchar_t ch) {
    Window* w = find(hwnd);
    auto* s = w ? static_cast<EditState*>(w->state.get()) : nullptr;
    if (!s || (w->style & ES_READONLY)) return;
    std::wstring t = w->text;
    int n = static_cast<int>(t.size());
    // The selection is clamped, because it may lie past the end of the text.
    int a = std::min(s->sel_start, n), b = std::min(s->sel_end, n);
    if (ch == L'\b') {
        if (a == b && a == 0) return;
        // With no selection, Backspace removes the character before the caret. Example: "abc" with
        // the caret at 2 becomes "ac" with the caret at 1. At position 0 it does nothing.
        if (a == b) --a;
        edit_changed(hwnd, t.substr(0, static_cast<size_t>(a)) + t.substr(static_cast<size_t>(b)), a);
        return;
    }
    std::wstring add(1, ch);
    bool multiline = (w->style & ES_MULTILINE) != 0;
    // Enter inserts CR LF in a multiline edit. Other control characters are dropped, except Tab in
    // a multiline edit.
    if (ch == L'\r' && multiline) add = L"\r\n";
    else if (ch < L' ' && !(ch == L'\t' && multiline)) return;
    if ((w->style & ES_NUMBER) && (ch < L'0' || ch > L'9')) return;
    if (w->style & ES_UPPERCASE) add[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(add[0])));
    if (w->style & ES_LOWERCASE) add[0] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(add[0])));
    // The new length is the old length, minus the selection, plus what is added. Example: with a
    // limit of 5, "abcde" and no selection give 5-0+1=6, so the parent gets EN_MAXTEXT and nothing
    // is inserted.
    if (n - (b - a) + static_cast<int>(add.size()) > s->limit) {
        notify_parent_command(hwnd, EN_MAXTEXT);
        return;
    }
    edit_changed(hwnd, t.substr(0, static_cast<size_t>(a)) + add + t.substr(static_cast<size_t>(b)),
                 a + static_cast<int>(add.size()));
}

// Keys of an edit that make no character: Delete, and the caret keys.
void edit_key(HWND hwnd, UINT vk) {
    Window* w = find(hwnd);
    auto* s = w ? static_cast<EditState*>(w->state.get()) : nullptr;
    if (!s) return;
    int n = static_cast<int>(w->text.size());
    int a = std::min(s->sel_start, n), b = std::min(s->sel_end, n);
    switch (vk) {
    case VK_DELETE:
        // Delete at the end of the text with no selection does nothing. With no selection it
        // removes the character after the caret.
        if ((w->style & ES_READONLY) || (a == b && b == n)) return;
        if (a == b) ++b;
        edit_changed(hwnd, w->text.substr(0, static_cast<size_t>(a)) + w->text.substr(static_cast<size_t>(b)), a);
        return;
    // Left and Right collapse a selection to its start or its end. Otherwise they move the caret
    // one place, within 0 to the text length.
    case VK_LEFT: s->sel_start = s->sel_end = a == b ? std::max(0, a - 1) : a; return;
    case VK_RIGHT: s->sel_start = s->sel_end = a == b ? std::min(n, b + 1) : b; return;
    case VK_HOME: s->sel_start = s->sel_end = 0; return;
    case VK_END: s->sel_start = s->sel_end = n; return;
    default: return;
    }
}

}  // namespace

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (!w->state) w->state = std::make_unique<ButtonState>();
    auto* s = static_cast<ButtonState*>(w->state.get());
    switch (msg) {
    case BM_GETCHECK: return is_checkable(button_type(w)) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (is_checkable(button_type(w))) {
            int want = static_cast<int>(wp);
            // Only 3-state buttons keep the indeterminate state, and other checkable buttons treat
            // it as checked.
            if (want == BST_INDETERMINATE && button_type(w) != BS_3STATE && button_type(w) != BS_AUTO3STATE) want = BST_CHECKED;
            if (s->check != want) w->invalid = true;
            s->check = want;
            // A checked radio button becomes the tab stop of its group.
            if (button_type(w) == BS_AUTORADIOBUTTON || button_type(w) == BS_RADIOBUTTON) {
                // WS_TABSTOP is only added here. Unchecking a radio button does not remove it.
                if (want == BST_CHECKED) w->style |= WS_TABSTOP;
            }
        }
        return 0;
    // 0x0004 marks the button as pushed, and 0x0008 marks it as having the focus.
    case BM_GETSTATE: return s->check | (s->pushed ? 0x0004 : 0) | (GetFocus() == hwnd ? 0x0008 : 0);
    case BM_SETSTATE: s->pushed = wp != 0; w->invalid = true; return 0;
    case BM_SETSTYLE:
        // Only the low 16 bits, which hold the button style, are replaced, so the window styles in
        // the high word stay.
        w->style = (w->style & ~0xffffUL) | (static_cast<DWORD>(wp) & 0xffff);
        w->invalid = true;
        return 0;
    case BM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(lp);
        w->invalid = true;
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case BM_CLICK: {
        // A disabled button ignores the click and reports nothing.
        if (w->style & WS_DISABLED) return 0;
        SetFocus(hwnd);
        // Setting the focus runs focus handlers that may destroy the button, so the window is
        // looked up again.
        if (!find(hwnd)) return 0;
        DWORD type = button_type(find(hwnd));
        if (type == BS_AUTOCHECKBOX) SendMessageW(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        else if (type == BS_AUTO3STATE) SendMessageW(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
        else if (type == BS_AUTORADIOBUTTON) {
            // The rest of the group is cleared before this button is checked. BN_CLICKED is then
            // sent for every button type.
            for (HWND other : radio_group(hwnd)) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        }
        notify_parent_command(hwnd, BN_CLICKED);
        return 0;
    }
    case WM_GETDLGCODE: {
        DWORD type = button_type(w);
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    }
    case WM_SETFOCUS:
        // A button reports focus changes only when it has BS_NOTIFY.
        if (w->style & BS_NOTIFY) notify_parent_command(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (w->style & BS_NOTIFY) notify_parent_command(hwnd, BN_KILLFOCUS);
        return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (!w->state) w->state = std::make_unique<EditState>();
    auto* s = static_cast<EditState*>(w->state.get());
    switch (msg) {
    case WM_SETTEXT: {
        // DefWindowProcW stores the text, after which the edit counts as unmodified, with the
        // caret at the start.
        DefWindowProcW(hwnd, msg, wp, lp);
        s->modified = false;
        s->sel_start = s->sel_end = 0;
        // Edits report every change of their text, also one made by the program.
        notify_parent_command(hwnd, EN_UPDATE);
        notify_parent_command(hwnd, EN_CHANGE);
        return TRUE;
    }
    case WM_SETFOCUS: notify_parent_command(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: notify_parent_command(hwnd, EN_KILLFOCUS); return 0;
    case EM_SETSEL: {
        int n = static_cast<int>(w->text.size());
        int a = static_cast<int>(static_cast<INT_PTR>(wp)), b = static_cast<int>(lp);
        // A start of -1 removes the selection and puts the caret at the end. An end of -1 or past
        // the text means the end. Reversed bounds are swapped. Example: wp=5 and lp=2 on 10
        // characters select 2 to 5.
        if (a < 0) { s->sel_start = s->sel_end = n; return 0; }
        if (b < 0 || b > n) b = n;
        if (a > n) a = n;
        s->sel_start = std::min(a, b);
        s->sel_end = std::max(a, b);
        return 0;
    }
    case EM_GETSEL:
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(s->sel_start);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(s->sel_end);
        // The return value packs each position into 16 bits. The out-pointers carry full values.
        return MAKELONG(s->sel_start, s->sel_end);
    case EM_REPLACESEL: {
        // A null lParam inserts nothing, so only the selection is deleted.
        std::wstring add = lp ? reinterpret_cast<LPCWSTR>(lp) : L"";
        std::wstring t = w->text;
        int a = std::min<int>(s->sel_start, static_cast<int>(t.size()));
        int b = std::min<int>(s->sel_end, static_cast<int>(t.size()));
        t = t.substr(0, a) + add + t.substr(b);
        // Text over the limit is cut at its end, without EN_MAXTEXT.
        if (static_cast<int>(t.size()) > s->limit) t.resize(static_cast<size_t>(s->limit));
        w->text = t;
        s->sel_start = s->sel_end = std::min<int>(a + static_cast<int>(add.size()), static_cast<int>(t.size()));
        s->modified = true;
        notify_parent_command(hwnd, EN_UPDATE);
        notify_parent_command(hwnd, EN_CHANGE);
        return 0;
    }
    // A limit of 0 means the largest limit.
    case EM_LIMITTEXT: s->limit = wp == 0 ? 0x7FFFFFFE : static_cast<int>(wp); return 0;
    case EM_GETLIMITTEXT: return s->limit;
    case EM_SETREADONLY:
        if (wp) w->style |= ES_READONLY;
        else w->style &= ~static_cast<DWORD>(ES_READONLY);
        return TRUE;
    case EM_GETMODIFY: return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY: s->modified = wp != 0; return 0;
    // Counts one line more than the number of newlines, so empty text has one line.
    case EM_GETLINECOUNT: return 1 + std::count(w->text.begin(), w->text.end(), L'\n');
    case EM_SCROLLCARET: return TRUE;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // A multiline edit with ES_WANTRETURN asks for all keys, so Enter reaches it instead of
        // the default button.
        if ((w->style & ES_MULTILINE) && (w->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_CHAR: edit_typed(hwnd, static_cast<wchar_t>(wp)); return 0;
    case WM_KEYDOWN: edit_key(hwnd, static_cast<UINT>(wp)); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (!w->state) w->state = std::make_unique<StaticState>();
    auto* s = static_cast<StaticState*>(w->state.get());
    switch (msg) {
    case STM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(lp);
        w->invalid = true;
        // A bitmap static takes the size of its picture, unless it centres it.
        BITMAP bm{};
        if (s->image && (w->style & SS_TYPEMASK) == SS_BITMAP && !(w->style & SS_CENTERIMAGE) &&
            GetObjectW(s->image, sizeof bm, &bm)) {
            w->rect.right = w->rect.left + bm.bmWidth;
            w->rect.bottom = w->rect.top + bm.bmHeight;
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case STM_SETICON: {
        HICON old = s->icon;
        s->icon = reinterpret_cast<HICON>(wp);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->icon);
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT progress_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (!w->state) w->state = std::make_unique<ProgressState>();
    auto* s = static_cast<ProgressState*>(w->state.get());
    // The range may be reversed, so the clamp uses its smaller and larger ends. Example: low 100
    // and high 0 clamp positions into 0 to 100.
    auto clamp = [s](int v) { return std::clamp(v, std::min(s->low, s->high), std::max(s->low, s->high)); };
    switch (msg) {
    case PBM_SETRANGE: {
        LRESULT old = MAKELONG(s->low, s->high);
        // The 16-bit ends are read as signed values. The previous range is returned packed in the
        // same way.
        s->low = static_cast<short>(LOWORD(lp));
        s->high = static_cast<short>(HIWORD(lp));
        s->pos = clamp(s->pos);
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELONG(s->low, s->high);
        s->low = static_cast<int>(static_cast<INT_PTR>(wp));
        s->high = static_cast<int>(lp);
        s->pos = clamp(s->pos);
        return old;
    }
    case PBM_GETRANGE:
        if (lp) *reinterpret_cast<PBRANGE*>(lp) = PBRANGE{s->low, s->high};
        // A non-zero wParam asks for the low end and zero asks for the high end. The range is also
        // filled into the PBRANGE when one is given.
        return wp ? s->low : s->high;
    case PBM_SETPOS: {
        int old = s->pos;
        s->pos = clamp(static_cast<int>(static_cast<INT_PTR>(wp)));
        w->invalid = true;
        return old;
    }
    case PBM_DELTAPOS: {
        int old = s->pos;
        s->pos = clamp(s->pos + static_cast<int>(static_cast<INT_PTR>(wp)));
        return old;
    }
    case PBM_SETSTEP: {
        int old = s->step;
        s->step = static_cast<int>(static_cast<INT_PTR>(wp));
        return old;
    }
    case PBM_STEPIT: {
        int old = s->pos;
        s->pos += s->step;
        // Past the end the bar starts over, as the real one does.
        if (s->pos > s->high) s->pos = s->low + (s->pos - s->high);
        s->pos = clamp(s->pos);
        return old;
    }
    case PBM_GETPOS: return s->pos;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT tooltip_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (!w->state) w->state = std::make_unique<TooltipState>();
    auto* s = static_cast<TooltipState*>(w->state.get());
    // lParam is read as a tool description for every message. The messages that use it check it
    // for null first.
    auto* info = reinterpret_cast<TTTOOLINFOW*>(lp);
    auto match = [info](const Tool& t) { return t.hwnd == info->hwnd && t.id == info->uId; };
    switch (msg) {
    case TTM_ADDTOOLW: {
        if (!info) return FALSE;
        // Text given as a callback or a resource id is stored as empty.
        std::wstring text = info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info->lpszText)
                                ? info->lpszText : L"";
        // Adding a window and id that are already present replaces the old tool.
        std::erase_if(s->tools, match);
        s->tools.push_back(Tool{info->hwnd, info->uId, info->rect, text});
        return TRUE;
    }
    case TTM_DELTOOLW:
        if (info) std::erase_if(s->tools, match);
        return 0;
    case TTM_UPDATETIPTEXTW:
        if (info)
            for (auto& t : s->tools)
                if (match(t)) t.text = info->lpszText && !IS_INTRESOURCE(info->lpszText) ? info->lpszText : L"";
        return 0;
    case TTM_NEWTOOLRECTW:
        if (info)
            for (auto& t : s->tools)
                if (match(t)) t.rect = info->rect;
        return 0;
    case TTM_GETTEXTW:
        if (info && info->lpszText)
            for (auto& t : s->tools)
                if (match(t)) {
                    // Copies at most wp-1 characters, or 79 when wp is 0. Example: wp 0 and 100
                    // characters of text copy 79 characters plus the terminator.
                    size_t n = std::min<size_t>(t.text.size(), wp ? wp - 1 : 79);
                    std::copy_n(t.text.begin(), n, info->lpszText);
                    info->lpszText[n] = 0;
                }
        return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
    case TTM_ACTIVATE: s->active = wp != 0; return 0;
    case TTM_RELAYEVENT:
    case TTM_SETDELAYTIME: return 0;
    case TTM_SETMAXTIPWIDTH: return -1;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

int listview_column_count(HWND list);

LRESULT header_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    constexpr UINT kGetItemCount = 0x1200;  // HDM_GETITEMCOUNT
    // The header reports the column count of its parent list view.
    if (msg == kGetItemCount) return listview_column_count(GetParent(hwnd));
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Only the first call registers anything. Each class gets only its procedure and name, with every
// other field zero.
void register_controls() {
    static bool done = false;
    if (done) return;
    done = true;
    struct Entry {
        const wchar_t* name;
        WNDPROC proc;
    } entries[] = {
        {L"Button", button_proc},           {L"Edit", edit_proc},
        {L"Static", static_proc},           {L"ComboBox", combo_proc},
        {L"ComboBoxEx32", combo_ex_proc},   {L"SysListView32", listview_proc},
        {L"SysTreeView32", treeview_proc},  {L"msctls_updown32", updown_proc},
        {L"msctls_progress32", progress_proc}, {L"tooltips_class32", tooltip_proc},
        {L"SysHeader32", header_proc},      {L"#32770", DefDlgProcW},
        {L"AfxWnd", DefWindowProcW},
    };
    for (auto& e : entries) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = e.proc;
        wc.lpszClassName = e.name;
        RegisterClassW(&wc);
    }
}

}  // namespace vorn::mfc::detail

namespace vorn::mfc::detail {

// Refuses read-only edits, and refuses any non-digit for ES_NUMBER before anything changes, so
// rejected text leaves the edit as it was.
bool edit_user_type(HWND edit, const std::wstring& text, std::string& error) {
    Window* w = find(edit);
    if (!w) return false;
    if (w->style & ES_READONLY) {
        error = "the edit is read-only";
        return false;
    }
    if (w->style & ES_NUMBER) {
        for (wchar_t c : text)
            if (c < L'0' || c > L'9') {
                error = "the edit takes digits only";
                return false;
            }
    }
    // The focus moves first, as it would for a user. If a focus handler destroys the edit, the
    // call still counts as a success.
    SetFocus(edit);
    if (!(w = find(edit))) return true;
    auto* s = static_cast<EditState*>(w->state.get());
    std::wstring t = text;
    if (w->style & ES_UPPERCASE)
        for (auto& c : t) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    if (w->style & ES_LOWERCASE)
        for (auto& c : t) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    bool cut = s && static_cast<int>(t.size()) > s->limit;
    // Text over the limit is cut, and the parent gets EN_MAXTEXT after the change has been
    // reported.
    if (cut) t.resize(static_cast<size_t>(s->limit));
    // Typing replaces the whole text (select all, type): one update and one change.
    w->text = t;
    if (s) {
        s->modified = true;
        s->sel_start = s->sel_end = static_cast<int>(t.size());
    }
    w->invalid = true;
    notify_parent_command(edit, EN_UPDATE);
    if (find(edit)) notify_parent_command(edit, EN_CHANGE);
    if (cut && find(edit)) notify_parent_command(edit, EN_MAXTEXT);
    return true;
}

}  // namespace vorn::mfc::detail
