// The up-down control (spin button): range, base, acceleration, and a buddy edit that it keeps
// within the range.
#include "controls_internal.h"
#include "window_internal.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace vorn::mfc::detail {
namespace {

// Spin button data, created on first use by state(). low and high may come in either order;
// lowest() and highest() give the real bounds.
struct SpinState : ControlState {
    int low = 100;  // the real control's default range runs from 100 down to 0
    int high = 0;
    int pos = 0;
    int base = 10;
    // Only the first entry's nInc is used, as the step of each click.
    std::vector<UDACCEL> accel{{0, 1}};
    HWND buddy = nullptr;
};

// Returns the spin data of a window record, creating it the first time; null when the handle names
// no window.
SpinState* state(HWND h) {
    Window* w = find(h);
    if (!w) return nullptr;
    if (!w->state) w->state = std::make_unique<SpinState>();
    return static_cast<SpinState*>(w->state.get());
}

int lowest(const SpinState* s) { return std::min(s->low, s->high); }
int highest(const SpinState* s) { return std::max(s->low, s->high); }

// The buddy's text is read and written only with UDS_SETBUDDYINT; otherwise the buddy is only
// recorded.
bool sets_buddy(HWND spin) { return (GetWindowLongPtrW(spin, GWL_STYLE) & UDS_SETBUDDYINT) != 0; }

void write_buddy(HWND spin, SpinState* s) {
    if (!s->buddy || !sets_buddy(spin)) return;
    wchar_t text[32];
    // Hex positions get four digits and a prefix: 255 becomes "0x00FF", which read_buddy parses
    // back because wcstol accepts a 0x prefix in base 16.
    if (s->base == 16) std::swprintf(text, 32, L"0x%04X", static_cast<unsigned>(s->pos));
    else std::swprintf(text, 32, L"%d", s->pos);
    // Thousands separators are not inserted (see the platform notes).
    SetWindowTextW(s->buddy, text);
}

// Reads the buddy's number; false when it holds none.
bool read_buddy(SpinState* s, int& value) {
    if (!s->buddy || !IsWindow(s->buddy)) return false;
    wchar_t text[64] = {};
    GetWindowTextW(s->buddy, text, 64);
    wchar_t* p = text;
    while (std::iswspace(static_cast<wint_t>(*p))) ++p;
    if (!*p) return false;
    wchar_t* end = nullptr;
    long v = std::wcstol(p, &end, s->base == 16 ? 16 : 10);
    while (end && std::iswspace(static_cast<wint_t>(*end))) ++end;
    // Leading and trailing spaces are allowed and anything else fails: " 42 " reads as 42, while
    // "42a" and a blank text do not.
    if (!end || end == p || *end) return false;
    value = static_cast<int>(v);
    return true;
}

// With a text buddy the text decides: an unreadable text flags an error and keeps the stored
// position; an out-of-range number is clamped, flagged and stored. Example: range 0..100 and text
// "150" give 100 with error TRUE.
int get_pos(HWND spin, SpinState* s, BOOL* error) {
    if (error) *error = FALSE;
    if (s->buddy && sets_buddy(spin)) {
        int v = 0;
        if (!read_buddy(s, v)) {
            if (error) *error = TRUE;
            return s->pos;
        }
        if (v < lowest(s) || v > highest(s)) {
            if (error) *error = TRUE;
            v = std::clamp(v, lowest(s), highest(s));
        }
        s->pos = v;
    }
    return s->pos;
}

}  // namespace

HWND updown_buddy(HWND spin) {
    SpinState* s = state(spin);
    return s ? s->buddy : nullptr;
}

bool updown_user_step(HWND spin, int direction) {
    SpinState* s = state(spin);
    if (!s) return false;
    int pos = get_pos(spin, s, nullptr);
    int inc = s->accel.empty() ? 1 : static_cast<int>(s->accel.front().nInc);
    // When high is below low, as in the default 100..0 range, the sign flips so a positive
    // direction still moves toward high.
    int delta = (s->high >= s->low ? 1 : -1) * direction * inc;
    NMUPDOWN nm{};
    nm.iPos = pos;
    nm.iDelta = delta;
    // The parent may change nm.iDelta, or cancel the step with a nonzero reply.
    if (notify_parent(spin, nm.hdr, UDN_DELTAPOS)) return true;
    if (!(s = state(spin))) return true;
    int next = pos + nm.iDelta;
    // With UDS_WRAP, going past one end jumps to the other: range 0..9, position 9 and a step of 1
    // give 0.
    if (GetWindowLongPtrW(spin, GWL_STYLE) & UDS_WRAP) {
        if (next > highest(s)) next = lowest(s);
        else if (next < lowest(s)) next = highest(s);
    }
    next = std::clamp(next, lowest(s), highest(s));
    s->pos = next;
    write_buddy(spin, s);
    HWND parent = GetParent(spin);
    UINT scroll = (GetWindowLongPtrW(spin, GWL_STYLE) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // The new position travels in the high word of the scroll message; SB_ENDSCROLL follows only
    // if the spin survived the first message.
    SendMessageW(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, next), reinterpret_cast<LPARAM>(spin));
    if (IsWindow(spin)) SendMessageW(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, next), reinterpret_cast<LPARAM>(spin));
    return true;
}

LRESULT updown_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    SpinState* s = state(hwnd);
    if (!s) return 0;
    switch (msg) {
    case WM_CREATE: {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        // UDS_AUTOBUDDY takes the previous sibling in the parent's child order as buddy.
        if (style & UDS_AUTOBUDDY) SendMessageW(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetWindow(hwnd, GW_HWNDPREV)), 0);
        return 0;
    }
    case UDM_SETBUDDY: {
        HWND old = s->buddy;
        s->buddy = reinterpret_cast<HWND>(wp);
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        Window* me = find(hwnd);
        Window* b = find(s->buddy);
        // Example: a spin 16 wide and a buddy from 10 to 110: UDS_ALIGNRIGHT puts the spin at
        // 94..110 and shrinks the buddy to 10..94. The rectangles change directly, without
        // WM_SIZE.
        if (me && b && (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
            // An aligned spin button sits inside the buddy's old rectangle, which shrinks for it.
            int width = me->rect.right - me->rect.left;
            RECT r = b->rect;
            if (style & UDS_ALIGNRIGHT) {
                me->rect = RECT{r.right - width, r.top, r.right, r.bottom};
                b->rect.right -= width;
            } else {
                me->rect = RECT{r.left, r.top, r.left + width, r.bottom};
                b->rect.left += width;
            }
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETRANGE:
        // The low word is the upper bound and the high word the lower one, each sign-extended from
        // 16 bits.
        s->high = static_cast<short>(LOWORD(lp));
        s->low = static_cast<short>(HIWORD(lp));
        return 0;
    case UDM_SETRANGE32:
        s->low = static_cast<int>(static_cast<INT_PTR>(wp));
        s->high = static_cast<int>(lp);
        return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<short>(s->high), static_cast<short>(s->low));
    case UDM_GETRANGE32:
        if (wp) *reinterpret_cast<int*>(wp) = s->low;
        if (lp) *reinterpret_cast<int*>(lp) = s->high;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // The old position is read through the buddy first; the new one is clamped, so range 0..10
        // and a request of 15 give 10.
        int old = get_pos(hwnd, s, nullptr);
        int want = msg == UDM_SETPOS ? static_cast<short>(LOWORD(lp)) : static_cast<int>(lp);
        s->pos = std::clamp(want, lowest(s), highest(s));
        write_buddy(hwnd, s);
        return old;
    }
    case UDM_GETPOS: {
        BOOL error = FALSE;
        int pos = get_pos(hwnd, s, &error);
        // The high word is 1 when the buddy's text was unreadable or out of range.
        return MAKELONG(static_cast<short>(pos), error ? 1 : 0);
    }
    case UDM_GETPOS32: return get_pos(hwnd, s, reinterpret_cast<BOOL*>(lp));
    case UDM_SETBASE: {
        // Only bases 10 and 16 are accepted; any other value returns 0 and keeps the base.
        if (wp != 10 && wp != 16) return 0;
        int old = s->base;
        s->base = static_cast<int>(wp);
        return old;
    }
    case UDM_GETBASE: return s->base;
    case UDM_SETACCEL: {
        auto* a = reinterpret_cast<const UDACCEL*>(lp);
        // A null array or zero count keeps the current table.
        if (!a || wp == 0) return FALSE;
        s->accel.assign(a, a + wp);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* a = reinterpret_cast<UDACCEL*>(lp);
        size_t n = std::min<size_t>(wp, s->accel.size());
        if (a) std::copy_n(s->accel.begin(), n, a);
        // Returns the full table size whatever wp was, so a caller can pass 0 to learn it.
        return static_cast<LRESULT>(s->accel.size());
    }
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace vorn::mfc::detail
