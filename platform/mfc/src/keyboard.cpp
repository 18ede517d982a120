// The keyboard: keys pressed through the message loop, the characters they make, the key state.
#include "window_internal.h"

#include <mfc/winuser.h>
#include <win/text.h>

#include <cwctype>
#include <set>

namespace {

// Virtual keys currently held down through Held. Because this is a set, holding the same key twice
// through nested Held objects releases it when the inner one ends.
std::set<int>& keys_down() {
    static auto* s = new std::set<int>;
    return *s;
}

// Holds a key down for as long as the object lives.
class Held {
public:
    // With held false it stores 0 and touches nothing, so a modifier can be held conditionally.
    explicit Held(int vk, bool held = true) : vk_(held ? vk : 0) {
        if (vk_) keys_down().insert(vk_);
    }
    ~Held() {
        if (vk_) keys_down().erase(vk_);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    int vk_;
};

bool is_down(int vk) { return keys_down().count(vk) != 0; }

// The character a key makes, 0 for none.
wchar_t character_of(WPARAM vk, LPARAM lp) {
    switch (vk) {
    // press_key packs the character into the upper 32 bits of lParam.
    case VK_PACKET: return static_cast<wchar_t>(static_cast<unsigned long long>(lp) >> 32);
    case VK_RETURN: return L'\r';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return L'\t';
    case VK_BACK: return L'\b';
    case VK_SPACE: return L' ';
    default: break;
    }
    if (vk >= 'A' && vk <= 'Z') {
        // With Ctrl down, a letter makes its control code; for example, Ctrl+C gives 3. Otherwise
        // Shift picks upper case. Digits make nothing while Ctrl is down, and Shift does not
        // change them.
        if (is_down(VK_CONTROL)) return static_cast<wchar_t>(vk - 'A' + 1);
        return static_cast<wchar_t>(is_down(VK_SHIFT) ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9' && !is_down(VK_CONTROL)) return static_cast<wchar_t>(vk);
    return 0;
}

struct KeyName {
    const wchar_t* name;
    UINT vk;
};

const KeyName kKeyNames[] = {
    {L"enter", VK_RETURN}, {L"esc", VK_ESCAPE}, {L"escape", VK_ESCAPE}, {L"tab", VK_TAB},
    {L"back", VK_BACK},    {L"backspace", VK_BACK}, {L"delete", VK_DELETE}, {L"del", VK_DELETE},
    {L"insert", VK_INSERT}, {L"left", VK_LEFT},  {L"right", VK_RIGHT},    {L"up", VK_UP},
    {L"down", VK_DOWN},    {L"home", VK_HOME},    {L"end", VK_END},        {L"pgup", VK_PRIOR},
    {L"pgdn", VK_NEXT},    {L"space", VK_SPACE},
};

// Lower-cases the name and strips any number of ctrl+ and shift+ prefixes in either order. It then
// tries the named keys, F1 to F12, and a single letter or digit; for example, "Shift+Ctrl+F5" sets
// both modifiers and vk VK_F1 + 4. Only ctrl, shift and vk are written into key.
bool key_of_name(std::wstring name, vorn::mfc::Key& key) {
    for (auto& c : name) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    for (;;) {
        if (name.rfind(L"ctrl+", 0) == 0) {
            key.ctrl = true;
            name.erase(0, 5);
        } else if (name.rfind(L"shift+", 0) == 0) {
            key.shift = true;
            name.erase(0, 6);
        } else {
            break;
        }
    }
    for (const KeyName& k : kKeyNames)
        if (name == k.name) {
            key.vk = k.vk;
            return true;
        }
    if (name.size() >= 2 && name[0] == L'f') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < L'0' || name[i] > L'9') return false;
            n = n * 10 + (name[i] - L'0');
        }
        // Names such as f0 and f13 are rejected here; a lone "f" is shorter than 2 and falls to
        // the letter case.
        if (n < 1 || n > 12) return false;
        key.vk = static_cast<UINT>(VK_F1 + n - 1);
        return true;
    }
    // A letter or digit with modifiers: its own key.
    if (name.size() == 1 && ((name[0] >= L'a' && name[0] <= L'z') || (name[0] >= L'0' && name[0] <= L'9'))) {
        key.vk = static_cast<UINT>(std::towupper(static_cast<wint_t>(name[0])));
        // A bare letter or digit is refused, since a plain character outside braces already types
        // it.
        return key.ctrl || key.shift;
    }
    return false;
}

}  // namespace

extern "C" {

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    wchar_t ch = character_of(msg->wParam, msg->lParam);
    if (!ch) return FALSE;
    // The character follows its key through the queue, as on Windows.
    PostMessageW(msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam & 0xFFFFFFFF);
    return TRUE;
}

// Only the high bit is reported, for a held key; no toggle state is kept.
short GetKeyState(int key) { return is_down(key) ? static_cast<short>(0x8000) : 0; }

}  // extern "C"

namespace vorn::mfc {

bool press_key(const Key& key, std::string& error) {
    if (!GetFocus()) {
        error = "no window has the keyboard focus";
        return false;
    }
    // The modifiers stay held through both the press and the release. The key itself is held only
    // while WM_KEYDOWN is pumped, so TranslateMessage and the handlers see it down.
    Held ctrl(VK_CONTROL, key.ctrl);
    Held shift(VK_SHIFT, key.shift);
    LPARAM lp = 1;
    // The low bits of lParam give a repeat count of 1, and a packed character goes in the upper 32
    // bits.
    if (key.vk == VK_PACKET) lp |= static_cast<LPARAM>(static_cast<unsigned long long>(key.ch) << 32);
    {
        Held down(static_cast<int>(key.vk));
        PostMessageW(GetFocus(), WM_KEYDOWN, key.vk, lp);
        pump_messages();
    }
    // The release goes to whichever window has the focus now (the key may have moved it).
    if (HWND focus = GetFocus()) {
        // Bits 30 and 31 mark the key as previously down and now being released.
        PostMessageW(focus, WM_KEYUP, key.vk, lp | (static_cast<LPARAM>(3) << 30));
        pump_messages();
    }
    return true;
}

// Plain characters become VK_PACKET keys and braces name keys, so "ab{enter}" gives 'a', 'b' and
// Return. keys is replaced only when the whole text parses; on error it keeps what it held.
bool parse_keys(const std::wstring& text, std::vector<Key>& keys, std::string& error) {
    std::vector<Key> out;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c != L'{') {
            out.push_back(Key{VK_PACKET, c});
            continue;
        }
        // "{{}" and "{}}" are the braces themselves.
        if (i + 2 < text.size() && (text[i + 1] == L'{' || text[i + 1] == L'}') && text[i + 2] == L'}') {
            out.push_back(Key{VK_PACKET, text[i + 1]});
            i += 2;
            continue;
        }
        // "{}" yields an empty name, which key_of_name rejects.
        size_t close = text.find(L'}', i + 1);
        if (close == std::wstring::npos) {
            error = "a key name is not closed by \"}\"";
            return false;
        }
        std::wstring name = text.substr(i + 1, close - i - 1);
        Key key;
        if (!key_of_name(name, key)) {
            error = "\"{" + vorn::win::to_utf8(name) + "}\" is no key";
            return false;
        }
        out.push_back(key);
        i = close;
    }
    keys = std::move(out);
    return true;
}

}  // namespace vorn::mfc
