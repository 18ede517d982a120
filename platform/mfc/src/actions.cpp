// The dialog actions of the host's protocol and the text form of a dialog.
#include <mfc/driver.h>

#include "controls_internal.h"
#include "window_internal.h"

#include <mfc/dialog.h>
#include <mfc/menu.h>
#include <mfc/resources.h>
#include <mfc/wnd.h>
#include <win/path.h>
#include <win/text.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace vorn::mfc {
namespace {

// Turns one line of a test script into an action on an open dialog, and renders a dialog as text.
// apply_dialog_action trims the line and lowercases its first word, then either acts on the dialog
// as a whole or finds a control by its numeric id with find_control. It classifies that control
// with kind_of and drives it through detail helpers that imitate user input, so the dialog's
// handlers get the notifications a real user would cause. dialog_text_form walks the dialog's
// visible children in z-order and prints one line for each control, with list rows and tree lines
// below it. Each failure returns an ActionResult with ok false and a message, and success returns
// a default-constructed ActionResult.
enum class Kind { kPush, kCheck, kRadio, kGroup, kEdit, kStatic, kPicture, kCombo, kList, kTree, kSpin, kProgress, kOther };

// The style is read as a LONG_PTR and cut to its low 32 bits, which hold every style flag tested
// in this file.
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

// Classifies by window class first, then by style bits. Any Button whose type is none of the
// check, radio or group-box types counts as a push button, so default and owner-drawn buttons are
// kPush too. Example: a Button with BS_AUTORADIOBUTTON gives kRadio, and a Static with SS_ICON
// gives kPicture.
Kind kind_of(HWND h) {
    if (is_window_class(h, L"Button")) {
        switch (style_of(h) & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::kCheck;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::kRadio;
        case BS_GROUPBOX: return Kind::kGroup;
        default: return Kind::kPush;
        }
    }
    if (is_window_class(h, L"Edit")) return Kind::kEdit;
    if (is_window_class(h, L"Static")) {
        DWORD t = style_of(h) & SS_TYPEMASK;
        return t == SS_BITMAP || t == SS_ICON ? Kind::kPicture : Kind::kStatic;
    }
    if (is_window_class(h, L"ComboBox") || is_window_class(h, L"ComboBoxEx32")) return Kind::kCombo;
    if (is_window_class(h, L"SysListView32")) return Kind::kList;
    if (is_window_class(h, L"SysTreeView32")) return Kind::kTree;
    if (is_window_class(h, L"msctls_updown32")) return Kind::kSpin;
    if (is_window_class(h, L"msctls_progress32")) return Kind::kProgress;
    return Kind::kOther;
}

// The word that names a control in messages and in the text form. An owner-drawn push button gets
// "button*", so it can be told apart from a plain one.
const char* kind_word(HWND h) {
    switch (kind_of(h)) {
    case Kind::kPush: return (style_of(h) & BS_TYPEMASK) == BS_OWNERDRAW ? "button*" : "button";
    case Kind::kCheck: return "check";
    case Kind::kRadio: return "radio";
    case Kind::kGroup: return "group";
    case Kind::kEdit: return "edit";
    case Kind::kStatic: return "text";
    case Kind::kPicture: return "picture";
    case Kind::kCombo: return "combo";
    case Kind::kList: return "list";
    case Kind::kTree: return "tree";
    case Kind::kSpin: return "spin";
    case Kind::kProgress: return "progress";
    default: return "control";
    }
}

// Reads at most 4095 characters, so longer text is cut. The buffer starts zeroed, so a failed read
// yields an empty string.
std::string text_of(HWND h) {
    wchar_t buf[4096] = {};
    GetWindowTextW(h, buf, 4096);
    return win::to_utf8(buf);
}

// Strips spaces, tabs, CR and LF at both ends, and all-blank input gives an empty string. Example:
// "  ok \n" gives a=2 and b=3, so the result is substr(2, 2), which is "ok".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// TEXT arguments may be quoted to keep blanks at their ends.
std::string unquote(std::string s) {
    // Strips the quotes only when both ends have one and the text is at least two characters long,
    // so a lone quote stays. Quotes inside the text are kept.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// Accepts an optional sign followed by decimal digits only, so "", "-", " 5" and "12a" are
// rejected. A value too large for int makes stoi throw, which is caught and also gives false, and
// v is then left unchanged.
bool parse_int(const std::string& s, int& v) {
    if (s.empty()) return false;
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    try {
        v = std::stoi(s);
    } catch (...) {
        return false;
    }
    return true;
}

ActionResult failure(std::string m) { return ActionResult{false, std::move(m)}; }

// Gives the value that "expect" compares with. A check or radio button gives "1" only when
// checked, so an indeterminate box gives "0". A list gives the first column of its first selected
// row, a tree gives the text of its caret item, a spin or progress bar gives its position, and any
// other control gives its window text.
std::string shown_value(HWND h) {
    switch (kind_of(h)) {
    case Kind::kCheck:
    case Kind::kRadio: return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0";
    case Kind::kList: {
        // A start index of -1 searches from the first row, so this finds the lowest selected row,
        // or -1 when no row is selected.
        int sel = static_cast<int>(SendMessageW(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (sel < 0) return "";
        auto row = detail::listview_row(h, sel);
        return row.empty() ? "" : win::to_utf8(row.front());
    }
    case Kind::kTree: {
        auto item = reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (!item) return "";
        // Tree item text longer than 1023 characters is cut.
        wchar_t buf[1024] = {};
        TVITEMW tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buf;
        tv.cchTextMax = 1024;
        SendMessageW(h, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        return win::to_utf8(buf);
    }
    case Kind::kSpin: return std::to_string(static_cast<int>(SendMessageW(h, UDM_GETPOS32, 0, 0)));
    case Kind::kProgress: return std::to_string(static_cast<int>(SendMessageW(h, PBM_GETPOS, 0, 0)));
    default: return text_of(h);
    }
}

// The control an action names; the dialog must have it, shown and enabled unless only looked at.
ActionResult find_control(HWND dialog, const std::string& id_text, HWND& out, bool usable) {
    // The id must be written as a decimal integer, such as "1003".
    int id = 0;
    if (!parse_int(id_text, id)) return failure("\"" + id_text + "\" is no control id");
    // GetDlgItem finds only direct children of the dialog.
    out = GetDlgItem(dialog, id);
    // Controls made inside other controls (an editor over a list cell) are the dialog's too.
    if (!out)
        if (CWnd* d = CWnd::FromHandle(dialog))
            if (CWnd* inner = d->GetDescendantWindow(id)) out = inner->m_hWnd;
    if (!out) return failure("the dialog has no control " + id_text);
    // With usable false (the "expect" check), a hidden or disabled control can still be read.
    if (!usable) return {};
    if (!IsWindowVisible(out)) return failure("control " + id_text + " is hidden");
    if (!IsWindowEnabled(out)) return failure("control " + id_text + " is disabled");
    return {};
}

// Clicks the button with this id through BM_CLICK, but refuses when it is hidden or disabled. When
// the dialog has no such button, Cancel becomes WM_CLOSE. Any other id is sent as WM_COMMAND with
// BN_CLICKED and no control handle, so the dialog still gets the command.
ActionResult press(HWND dialog, int id, const char* what) {
    HWND b = GetDlgItem(dialog, id);
    if (b) {
        if (!IsWindowVisible(b)) return failure(std::string(what) + ": the button is hidden");
        if (!IsWindowEnabled(b)) return failure(std::string(what) + ": the button is disabled");
        SendMessageW(b, BM_CLICK, 0, 0);
        return {};
    }
    if (id == IDCANCEL) {
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        return {};
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return {};
}

// Splits on '/' with no escape, and keeps empty parts. Example: "a//b" gives {"a", "", "b"}, and
// "" gives {""}.
std::vector<std::wstring> split_path(const std::wstring& path) {
    std::vector<std::wstring> out;
    std::wstring part;
    for (wchar_t c : path) {
        if (c == L'/') {
            out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    out.push_back(part);
    return out;
}

}  // namespace

ActionResult apply_dialog_action(HWND dialog, const std::string& raw) {
    std::string line = trim(raw);
    if (!IsWindow(dialog)) return failure("no dialog is open");
    if (line.empty()) {
        // Enter presses the default button.
        int id = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
        return press(dialog, id ? id : IDOK, "Enter");
    }
    std::istringstream in(line);
    std::string verb, id_text;
    in >> verb;
    std::string lverb = verb;
    for (auto& c : lverb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lverb == "ok") return press(dialog, IDOK, "ok");
    // Ctrl-C (a script's "^C") is the user giving up, as the Cancel button is.
    if (lverb == "cancel" || line == "^C") return press(dialog, IDCANCEL, "cancel");
    // While this function is handling the line, the dialog itself is the target, so an "answer"
    // has nothing to answer.
    if (lverb == "answer") return failure("no message box, file dialog or menu is open");
    if (lverb == "sysmenu") {
        // The window menu (Alt+Space): the next "answer" chooses its item, which reaches the
        // dialog as a system command.
        CMenu* menu = CWnd::FromHandle(dialog)->GetSystemMenu(FALSE);
        if (!menu) return failure("sysmenu: the dialog has no window menu");
        RECT r{};
        GetWindowRect(dialog, &r);
        // With TPM_RETURNCMD the chosen command id comes back as the return value instead of being
        // posted, and TPM_NONOTIFY keeps the menu from sending notifications. The menu opens at
        // the dialog's top-left corner.
        UINT chosen = static_cast<UINT>(TrackPopupMenu(menu->GetSafeHmenu(), TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.top, 0,
                                                       dialog, nullptr));
        // A result of 0 means nothing was chosen. The dialog is checked again because it may have
        // ended while the menu was tracking.
        if (chosen && IsWindow(dialog)) SendMessageW(dialog, WM_SYSCOMMAND, chosen, 0);
        return {};
    }
    if (lverb == "help") {
        // F1: the request goes to the control with the focus, which hands it on to its dialog.
        HWND target = GetFocus();
        // When the focus is outside this dialog, or nothing has the focus, the request goes to the
        // dialog itself.
        if (!target || (target != dialog && !IsChild(dialog, target))) target = dialog;
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        // The dialog reports control id 0, and a control reports its own id.
        info.iCtrlId = target == dialog ? 0 : GetDlgCtrlID(target);
        info.hItemHandle = target;
        SendMessageW(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return {};
    }
    if (lverb == "show") {
        std::string form = dialog_text_form(dialog);
        // One trailing newline is dropped, so the transcript gets no empty line after the form.
        if (!form.empty() && form.back() == '\n') form.pop_back();
        transcript(form);
        return {};
    }
    std::string rest;
    if (lverb == "keys") {
        // The keys go to the control with the focus, through the message loop as typed keys do.
        std::getline(in, rest);
        // Only the one blank that follows "keys" is removed. The line was already trimmed, so
        // quotes are what keep blanks at the end of the keys.
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        rest = unquote(rest);
        std::vector<Key> keys;
        std::string error;
        if (!parse_keys(win::from_utf8(rest), keys, error)) return failure("keys: " + error);
        for (const Key& key : keys) {
            // This is checked before every key, because a key may end the dialog. The keys after
            // that are not pressed.
            if (dialog_has_ended(dialog)) return failure("keys: the dialog ended before every key was pressed");
            if (!press_key(key, error)) return failure("keys: " + error);
        }
        return {};
    }
    if (lverb == "png") {
        std::getline(in, rest);
        rest = unquote(trim(rest));
        if (rest.empty()) return failure("png needs a file name");
        if (!render_dialog_png(dialog, win::to_native_path(std::wstring_view(win::from_utf8(rest)))))
            return failure("png: " + rest + " could not be written");
        return {};
    }
    // These verbs all need a control id, and every verb that does not has already been handled
    // above.
    static const char* const kControlActions[] = {"expect", "set", "check", "click", "select", "tree", "item", "focus"};
    if (std::find(std::begin(kControlActions), std::end(kControlActions), lverb) == std::end(kControlActions))
        return failure("unknown dialog action \"" + verb +
                       "\" (set, check, click, select, tree, item, expect, focus, keys, ok, cancel, help, show or png)");
    in >> id_text;
    // id_text stays empty when nothing follows the verb.
    if (id_text.empty()) return failure(lverb + " needs a control id");
    std::getline(in, rest);
    // The argument is trimmed and then unquoted. Example: set 1003 " a " types " a ", with both
    // blanks kept.
    rest = unquote(trim(rest));
    std::wstring wide = win::from_utf8(rest);
    HWND c = nullptr;

    if (lverb == "expect") {
        if (ActionResult r = find_control(dialog, id_text, c, false); !r.ok) return r;
        std::string shown = shown_value(c);
        // When the expected value of a check or radio button is neither 0 nor 1, the button's
        // label is compared instead. Example: "expect 1001 Enabled" compares "Enabled" with the
        // label.
        if ((kind_of(c) == Kind::kCheck || kind_of(c) == Kind::kRadio) && rest != "0" && rest != "1") shown = text_of(c);
        if (shown != rest) return failure("control " + id_text + " shows \"" + shown + "\", expected \"" + rest + "\"");
        return {};
    }
    if (ActionResult r = find_control(dialog, id_text, c, true); !r.ok) return r;
    Kind k = kind_of(c);

    if (lverb == "focus") {
        // With an lParam of 1, the wParam is the control's handle, so the dialog manager moves the
        // focus to that control itself.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), 1);
        return {};
    }
    if (lverb == "set") {
        std::string error;
        if (k == Kind::kEdit) {
            if (!detail::edit_user_type(c, wide, error)) return failure("set " + id_text + ": " + error);
            return {};
        }
        if (k == Kind::kCombo) {
            if (!detail::combo_user_type(c, wide, error)) return failure("set " + id_text + ": " + error);
            return {};
        }
        return failure("set " + id_text + ": a " + kind_word(c) + " takes no typing");
    }
    if (lverb == "check") {
        if (k != Kind::kCheck && k != Kind::kRadio) return failure("check " + id_text + ": the control is a " + kind_word(c));
        // Example: "check 1001 1" checks box 1001, and "check 1001 yes" fails here.
        if (rest != "0" && rest != "1") return failure("check " + id_text + " takes 0 or 1");
        bool want = rest == "1";
        bool have = SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // When the button is already in the wanted state, nothing is sent, so the dialog gets no
        // BN_CLICKED.
        if (want == have) return {};
        if (k == Kind::kRadio && !want) return failure("check " + id_text + " 0: a radio button is cleared by choosing another");
        // An automatic button toggles on BM_CLICK. A plain check box or radio button only reports
        // the click, so its state changes only if the dialog's handler sets it.
        SendMessageW(c, BM_CLICK, 0, 0);
        return {};
    }
    if (lverb == "click") {
        if (k == Kind::kPush || k == Kind::kCheck || k == Kind::kRadio) {
            SendMessageW(c, BM_CLICK, 0, 0);
            return {};
        }
        if (k == Kind::kSpin) {
            // With no argument the spin steps up. Up is one step of +1 and down is one step of -1.
            std::string dir = rest.empty() ? "up" : rest;
            if (dir != "up" && dir != "down") return failure("click " + id_text + " takes up or down");
            detail::updown_user_step(c, dir == "up" ? 1 : -1);
            return {};
        }
        if (k == Kind::kStatic || k == Kind::kPicture) {
            // A static reports clicks only with SS_NOTIFY; without it the click changes nothing.
            if (style_of(c) & SS_NOTIFY) detail::notify_parent_command(c, STN_CLICKED);
            return {};
        }
        return failure("click " + id_text + ": a " + std::string(kind_word(c)) + " is not clicked; use select, item or tree");
    }
    if (lverb == "select") {
        if (k == Kind::kCombo) {
            auto items = detail::combo_items(c);
            int index = -1;
            // A number is always taken as an index, so an item whose text is "3" can be chosen
            // only by its position. Other text is matched exactly against the items, then looked
            // up with CB_FINDSTRINGEXACT. Example: "select 1005 2" picks the third item.
            if (!parse_int(rest, index)) {
                index = -1;
                for (size_t i = 0; i < items.size() && index < 0; ++i)
                    if (items[i] == wide) index = static_cast<int>(i);
                if (index < 0) {
                    // A start of -1 searches the whole list. A miss returns CB_ERR, which is
                    // negative and fails the range check below.
                    index = static_cast<int>(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str())));
                }
            }
            if (index < 0 || index >= static_cast<int>(items.size()))
                return failure("select " + id_text + ": the combo box has no item \"" + rest + "\"");
            detail::combo_user_select(c, index);
            return {};
        }
        if (k == Kind::kList) {
            int index = -1;
            int count = static_cast<int>(SendMessageW(c, LVM_GETITEMCOUNT, 0, 0));
            // A number is a row index, and any other text is matched against the first column. The
            // first matching row wins.
            if (!parse_int(rest, index))
                for (int i = 0; i < count && index < 0; ++i) {
                    auto row = detail::listview_row(c, i);
                    if (!row.empty() && row.front() == wide) index = i;
                }
            if (index < 0 || index >= count) return failure("select " + id_text + ": the list has no row \"" + rest + "\"");
            detail::listview_user_click(c, index, NM_CLICK);
            return {};
        }
        return failure("select " + id_text + ": the control is a " + kind_word(c));
    }
    if (lverb == "tree") {
        if (k != Kind::kTree) return failure("tree " + id_text + ": the control is a " + kind_word(c));
        // A path such as "Root/Child" is split on '/' and looked up one level at a time.
        HTREEITEM item = detail::treeview_find_path(c, split_path(wide));
        if (!item) return failure("tree " + id_text + ": no item \"" + rest + "\"");
        detail::treeview_user_select(c, item);
        return {};
    }
    if (lverb == "item") {
        if (k != Kind::kList) return failure("item " + id_text + ": the control is a " + kind_word(c));
        std::istringstream args(rest);
        std::string index_text, how;
        args >> index_text;
        int index = -1;
        int count = static_cast<int>(SendMessageW(c, LVM_GETITEMCOUNT, 0, 0));
        if (!parse_int(index_text, index) || index < 0 || index >= count)
            return failure("item " + id_text + ": the list has no row " + index_text);
        UINT code = NM_CLICK;
        bool ctrl = false, shift = false;
        // Example: "item 1010 3 double ctrl" double-clicks row 3 with Ctrl held. When both
        // "double" and "right" are given, the last one wins.
        while (args >> how) {
            if (how == "double") code = NM_DBLCLK;
            else if (how == "right") code = NM_RCLICK;
            else if (how == "ctrl") ctrl = true;
            else if (how == "shift") shift = true;
            else return failure("item " + id_text + ": \"" + how + "\" is none of double, right, ctrl, shift");
        }
        detail::listview_user_click(c, index, code, ctrl, shift);
        return {};
    }
    return failure("unknown dialog action \"" + verb + "\"");
}

std::string dialog_text_form(HWND dialog) {
    std::ostringstream out;
    const res::Dialog* tpl = dialog_template(dialog);
    // The header reads like [dialog 101 "Title"], with "?" when the dialog has no template.
    out << "[dialog " << (tpl ? std::to_string(tpl->id) : "?") << " \"" << text_of(dialog) << "\"]\n";
    HWND focus = GetFocus();
    std::string label;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        Kind k = kind_of(c);
        // List headers and tooltips are windows that belong to other controls, so they get no line
        // of their own.
        if (is_window_class(c, L"SysHeader32") || is_window_class(c, L"tooltips_class32")) continue;
        int id = GetDlgCtrlID(c);
        std::string text = text_of(c);
        if (k == Kind::kStatic) {
            label = text;
            // The static's text becomes the label of a following edit or combo box. A static whose
            // id is -1 (0xffff as a 16-bit id) prints no line itself.
            if (id == -1 || id == 0xffff) continue;
        }
        std::ostringstream line;
        // A line reads like: 1003 edit "Name:" = "abc" [focus].
        line << "  " << id << " " << kind_word(c);
        switch (k) {
        case Kind::kPush:
        case Kind::kGroup:
        case Kind::kStatic: line << " \"" << text << "\""; break;
        case Kind::kCheck: line << (SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? " [x] \"" : " [ ] \"") << text << "\""; break;
        case Kind::kRadio: line << (SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? " (o) \"" : " ( ) \"") << text << "\""; break;
        case Kind::kEdit:
        case Kind::kCombo:
            if (!label.empty()) line << " \"" << label << "\":";
            line << " = \"" << text << "\"";
            if (k == Kind::kCombo) {
                auto items = detail::combo_items(c);
                line << " of " << items.size() << ":";
                // At most 12 items are listed, joined by '|'. Example: 15 items print the first
                // 12, then "|...".
                for (size_t i = 0; i < items.size() && i < 12; ++i) line << (i ? "|" : " ") << win::to_utf8(items[i]);
                if (items.size() > 12) line << "|...";
            }
            break;
        case Kind::kSpin:
        case Kind::kProgress: line << " = " << shown_value(c); break;
        case Kind::kPicture: line << (SendMessageW(c, STM_GETIMAGE, IMAGE_BITMAP, 0) ? " (bitmap)" : " (empty)"); break;
        default: break;
        }
        if (!IsWindowEnabled(c)) line << " [disabled]";
        if (c == focus) line << " [focus]";
        out << line.str() << "\n";
        if (k == Kind::kList) {
            auto heads = detail::listview_headings(c);
            if (!heads.empty()) {
                out << "      |";
                for (auto& hd : heads) out << " " << win::to_utf8(hd) << " |";
                out << "\n";
            }
            int count = static_cast<int>(SendMessageW(c, LVM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                // Masking with LVIS_SELECTED leaves a non-zero value only for selected rows, and
                // those rows are marked "* ".
                bool sel = SendMessageW(c, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) != 0;
                out << "    " << (sel ? "* " : "  ") << i << ":";
                for (auto& cell : detail::listview_row(c, i)) out << " " << win::to_utf8(cell) << " |";
                out << "\n";
            }
        }
        if (k == Kind::kTree)
            for (auto& [depth, t] : detail::treeview_lines(c)) out << "    " << std::string(static_cast<size_t>(depth) * 2, ' ') << win::to_utf8(t) << "\n";
        // A label applies only when the edit or combo box comes directly after the static. Any
        // other visible control in between clears it, and a later static replaces it. Hidden
        // controls are skipped before this line, so they leave the label in place.
        if (k != Kind::kStatic) label.clear();
    }
    return out.str();
}

}  // namespace vorn::mfc
