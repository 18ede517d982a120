// The dialog drivers, message boxes and the transcript.
#include <mfc/driver.h>

#include "window_internal.h"

#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/resources.h>
#include <win/message_queue.h>
#include <win/module.h>
#include <win/shell.h>
#include <win/thread.h>
#include <win/label.h>
#include <win/text.h>

#include <win/handle.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace vorn::mfc {
namespace {

// A single process-wide pointer, starting null, read by active_driver and swapped by
// set_active_driver.
DialogDriver*& driver_slot() {
    static DialogDriver* d = nullptr;
    return d;
}


// Each byte goes through unsigned char so bytes at or above 0x80 never reach tolower as negative
// values.
std::string lower_ascii(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A string of nothing but spaces, tabs and line ends trims to empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// word is the lowercase name a script writes after "answer" and the transcript shows; id is the
// result the box returns for it.
struct Button {
    const char* word;
    int id;
};

// The buttons a box of that type has, in order.
std::vector<Button> buttons_of(UINT type) {
    // Any type not listed here, MB_OK included, gets the single OK button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"ok", IDOK}, {"cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"abort", IDABORT}, {"retry", IDRETRY}, {"ignore", IDIGNORE}};
    case MB_YESNOCANCEL: return {{"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}};
    case MB_YESNO: return {{"yes", IDYES}, {"no", IDNO}};
    case MB_RETRYCANCEL: return {{"retry", IDRETRY}, {"cancel", IDCANCEL}};
    default: return {{"ok", IDOK}};
    }
}

// An empty word makes describe leave the icon out.
std::string icon_word(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONINFORMATION: return "information";
    default: return "";
    }
}

// For example, caption "App", text "Save?" and MB_YESNO | MB_ICONQUESTION give: [message box "App"
// question yes/no] Save?
std::string describe(const MessageBoxRequest& r) {
    std::string words;
    for (auto& b : buttons_of(r.type)) words += (words.empty() ? "" : "/") + std::string(b.word);
    std::string icon = icon_word(r.type);
    return "[message box \"" + win::to_utf8(r.caption.str()) + "\"" + (icon.empty() ? "" : " " + icon) + " " + words +
           "] " + win::to_utf8(r.text.str());
}

// Gives the form [dialog 101 "Title"], or "?" in place of the id when the window has no template.
// The caption is cut to 255 characters.
std::string dialog_title(HWND h) {
    const res::Dialog* tpl = dialog_template(h);
    wchar_t caption[256] = {};
    GetWindowTextW(h, caption, 256);
    return "[dialog " + (tpl ? std::to_string(tpl->id) : std::string("?")) + " \"" + win::to_utf8(caption) + "\"]";
}

}  // namespace

// Uses the application's name when there is one, otherwise the executable's file name without its
// directory.
std::wstring box_caption() {
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName) return app->m_pszAppName;
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    auto slash = p.find_last_of(L"\\/");
    return slash == std::wstring::npos ? p : p.substr(slash + 1);
}


DialogDriver::~DialogDriver() = default;

DialogDriver* active_driver() { return driver_slot(); }

// Returns the previous driver so the caller can put it back.
DialogDriver* set_active_driver(DialogDriver* driver) {
    DialogDriver* old = driver_slot();
    driver_slot() = driver;
    return old;
}

namespace {

// The function object is allocated once and never destroyed, so it stays callable while other
// statics are torn down.
std::function<void(const std::string&)>& sink() {
    static auto* s = new std::function<void(const std::string&)>;
    return *s;
}

}  // namespace

// An empty function sends lines back to win::transcript.
void set_transcript(std::function<void(const std::string& line)> s) { sink() = std::move(s); }

void transcript(const std::string& line) {
    if (sink()) sink()(line);
    else win::transcript(win::from_utf8(line));
}

// MB_DEFBUTTON2 and MB_DEFBUTTON3 pick the second and third button, clamped to the last one. For
// example, MB_YESNO | MB_DEFBUTTON3 gives pick 2, clamped to 1, so the result is IDNO.
int default_message_box_result(UINT type) {
    auto b = buttons_of(type);
    size_t pick = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
    return b[std::min(pick, b.size() - 1)].id;
}

namespace {

struct BoxCall {
    HWND owner;
    const wchar_t* text;
    const wchar_t* caption;
    UINT type;
};

// Runs on the owner's thread and calls show_message_box again; there the thread test fails, so the
// box goes to that thread's driver.
LRESULT run_box(void* context) {
    auto* c = static_cast<BoxCall*>(context);
    return show_message_box(c->owner, c->text, c->caption, c->type);
}

}  // namespace

int show_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    DWORD thread = 0;
    if (owner && detail::window_thread(owner, thread) && thread != GetCurrentThreadId()) {
        // A box owned by another thread's window is shown by that thread, where its driver runs.
        BoxCall call{owner, text, caption, type};
        // r starts as the default result, so that is what comes back if send_to_thread leaves it
        // unwritten.
        LRESULT r = default_message_box_result(type);
        vorn::win::send_to_thread(thread, run_box, &call, &r);
        return static_cast<int>(r);
    }
    // A null text becomes empty and a null caption becomes "Error".
    MessageBoxRequest r{owner, CString(text ? text : L""), CString(caption ? caption : L"Error"), type};
    if (DialogDriver* d = active_driver()) return d->message_box(r);
    // With no driver the box is not shown. It returns its default, and the transcript line names
    // the box's first button.
    int result = default_message_box_result(type);
    transcript(describe(r) + " -> " + buttons_of(type).front().word);
    return result;
}

// --- the test driver ---

void TestDriver::add_dialog(Script script) { scripts_.push_back(std::move(script)); }
// Answers, files and menu choices are each queues, consumed front first, one per box, dialog or
// menu.
void TestDriver::add_answer(int button) { answers_.push_back(button); }
void TestDriver::add_file(std::optional<CString> path) { files_.push_back(std::move(path)); }
void TestDriver::add_menu_choice(UINT id) { menu_choices_.push_back(id); }

// Each modal dialog takes the next script; with none left, it is cancelled at once. The pump after
// the script lets posted messages act before the ended test.
void TestDriver::run_modal(CDialog& dialog) {
    if (scripts_.empty()) {
        ::EndDialog(dialog.m_hWnd, IDCANCEL);
        return;
    }
    Script s = std::move(scripts_.front());
    scripts_.erase(scripts_.begin());
    s(dialog);
    pump_messages();
    // A script that leaves the dialog open has nothing more to do: the user cancels.
    if (!dialog_has_ended(dialog.m_hWnd)) ::EndDialog(dialog.m_hWnd, IDCANCEL);
}

int TestDriver::message_box(const MessageBoxRequest& request) {
    // Every box is recorded in boxes, whether or not an answer is queued for it.
    boxes.push_back(request);
    transcript(describe(request));
    if (answers_.empty()) return default_message_box_result(request.type);
    int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
}

std::optional<CString> TestDriver::file_dialog(const FileDialogRequest&) {
    // A queued nullopt acts as a cancelled file dialog, and so does an empty queue.
    if (files_.empty()) return std::nullopt;
    auto f = std::move(files_.front());
    files_.erase(files_.begin());
    return f;
}

UINT TestDriver::popup_menu(const PopupMenuRequest&) {
    // 0 stands for a menu dismissed without a choice.
    if (menu_choices_.empty()) return 0;
    UINT id = menu_choices_.front();
    menu_choices_.erase(menu_choices_.begin());
    return id;
}

// --- worker threads of dialogs ---

namespace {
// The mutex guards the list of worker thread handles; watch ignores a null handle and unwatch
// removes every equal entry.
struct WatchedThreads {
    std::mutex lock;
    std::vector<HANDLE> threads;
};
WatchedThreads& watched() {
    static WatchedThreads w;
    return w;
}
}  // namespace

void watch_worker_thread(HANDLE thread) {
    if (!thread) return;
    std::lock_guard guard(watched().lock);
    watched().threads.push_back(thread);
}

void unwatch_worker_thread(HANDLE thread) {
    std::lock_guard guard(watched().lock);
    std::erase(watched().threads, thread);
}

// Polls the thread with a zero timeout while it runs. Between polls win::wait_message(10) lets
// this thread take messages, so calls the worker sends here get served.
void wait_for_thread_running_sent_calls(HANDLE thread) {
    if (!thread) return;
    while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) vorn::win::wait_message(10);
}

// Repeatedly picks the first watched thread still running and waits for it, with the lock released
// while waiting so the list can change meanwhile. It ends only when no watched thread runs, then
// pumps what they left behind.
void settle_worker_threads() {
    for (;;) {
        HANDLE running = nullptr;
        {
            std::lock_guard guard(watched().lock);
            for (HANDLE h : watched().threads)
                if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
                    running = h;
                    break;
                }
        }
        if (!running) break;
        // The handle stays valid: its dialog unwatches it on its own thread, which is this one.
        wait_for_thread_running_sent_calls(running);
    }
    pump_messages();
}

// --- the script driver ---

ScriptDriver::ScriptDriver(LineSource next_line, ErrorSink on_error)
    : next_line_(std::move(next_line)), on_error_(std::move(on_error)) {}

// The argument naming what is being asked for is not used here; without a line source, the script
// has ended.
std::optional<std::string> ScriptDriver::next(const char*) { return next_line_ ? next_line_() : std::nullopt; }

// In a script a wrong answer is a failure, and false makes the asking loop give up with its
// fallback. The terminal driver overrides this to keep asking.
bool ScriptDriver::asks_again(const std::string& line, const std::string& message) {
    fail(line, message);
    return false;
}

// Setting failed_ makes run_modal cancel the open dialog, and any box opened meanwhile returns its
// default without reading lines.
void ScriptDriver::fail(const std::string& line, const std::string& message) {
    failed_ = true;
    transcript("ERROR: " + message);
    if (on_error_) on_error_(line, message);
}

void ScriptDriver::show(HWND dialog) { transcript(dialog_title(dialog)); }

void ScriptDriver::begin_box() {
    // A mistake belongs to the box or dialog it was made in; only a dialog that is still closing
    // because of one keeps it for what it shows meanwhile.
    if (open_dialogs_ == 0) failed_ = false;
}

// begin_box runs before open_dialogs_ is raised, so an outermost dialog clears an earlier failure.
// Each line is one action, and worker threads are settled after each action before the next line
// is read.
void ScriptDriver::run_modal(CDialog& dialog) {
    HWND h = dialog.m_hWnd;
    begin_box();
    ++open_dialogs_;
    show(h);
    while (!dialog_has_ended(h)) {
        // failed_ can have been set by a box or nested dialog opened during the previous action.
        if (failed_) {
            ::EndDialog(h, IDCANCEL);
            break;
        }
        auto line = next("dialog");
        if (!line) {
            fail("", "the script ended while " + dialog_title(h) + " was open");
            ::EndDialog(h, IDCANCEL);
            break;
        }
        std::string action = trim(*line);
        transcript("> " + action);
        ActionResult r = apply_dialog_action(h, action);
        if (!r.ok) {
            fail(*line, r.message);
            // The failing action may already have closed the dialog, so EndDialog runs only when
            // it is still open.
            if (!dialog_has_ended(h)) ::EndDialog(h, IDCANCEL);
            break;
        }
        settle_worker_threads();
    }
    --open_dialogs_;
    transcript("[dialog closed]");
}

namespace {

// The "answer ..." part of a line, or nothing when the line is something else.
std::optional<std::string> answer_of(const std::string& line) {
    // The first six characters are compared without regard to case, and the rest is trimmed: "
    // Answer  Yes " gives "Yes", and a bare "answer" gives an empty string rather than nothing.
    std::string t = trim(line);
    if (lower_ascii(t.substr(0, 6)) != "answer") return std::nullopt;
    return trim(t.substr(6));
}

// Ctrl-C, as a script writes it and as the terminal hands it on.
bool is_cancel_key(const std::string& line) { return trim(line) == "^C"; }

}  // namespace

// Once a failure is pending, the box returns its default without reading input. Otherwise lines
// are read until one is accepted or asks_again gives up.
int ScriptDriver::message_box(const MessageBoxRequest& request) {
    begin_box();
    transcript(describe(request));
    int fallback = default_message_box_result(request.type);
    if (failed_) return fallback;
    for (;;) {
        auto line = next("answer");
        if (!line) {
            fail("", "the script ended while a message box was open");
            return fallback;
        }
        transcript("> " + trim(*line));
        auto buttons = buttons_of(request.type);
        std::string mistake;
        if (is_cancel_key(*line)) {
            // Ctrl-C closes a box as Escape does: by its Cancel button, or the one button of an OK box.
            for (auto& b : buttons)
                if (b.id == IDCANCEL) return b.id;
            // A box with a single button, such as an OK box, closes by that button on Ctrl-C.
            if (buttons.size() == 1) return buttons.front().id;
            mistake = "the message box has no Cancel button";
        } else if (auto a = answer_of(*line); !a) {
            mistake = "a message box is open: it takes \"answer ...\"";
        } else {
            // Button words are compared in lowercase, so "answer YES" picks yes.
            std::string word = lower_ascii(*a);
            for (auto& b : buttons)
                if (word == b.word) return b.id;
            mistake = "the message box has no button \"" + *a + "\"";
        }
        if (!asks_again(*line, mistake)) return fallback;
    }
}

// Ctrl-C or "answer cancel" in any case gives nullopt; any other non-empty answer is the chosen
// path, converted from UTF-8. A bare "answer" counts as a mistake.
std::optional<CString> ScriptDriver::file_dialog(const FileDialogRequest& request) {
    begin_box();
    transcript(std::string("[file dialog ") + (request.open ? "open" : "save") + " \"" + win::to_utf8(request.file_name.str()) +
               "\" filter \"" + win::to_utf8(request.filter.str()) + "\"]");
    if (failed_) return std::nullopt;
    for (;;) {
        auto line = next("answer");
        if (!line) {
            fail("", "the script ended while a file dialog was open");
            return std::nullopt;
        }
        transcript("> " + trim(*line));
        if (is_cancel_key(*line)) return std::nullopt;
        auto a = answer_of(*line);
        if (a && !a->empty()) {
            if (lower_ascii(*a) == "cancel") return std::nullopt;
            return CString(win::from_utf8(*a));
        }
        if (!asks_again(*line, "a file dialog is open: it takes \"answer PATH\" or \"answer cancel\"")) return std::nullopt;
    }
}

// The transcript lists each item as id="text". An answer matches an item's id digits, its raw text
// or its shown label, and the first matching item wins. 0 is returned for cancel, failure or the
// end of the script.
UINT ScriptDriver::popup_menu(const PopupMenuRequest& request) {
    begin_box();
    std::string items;
    for (auto& [id, text] : request.items) items += " " + std::to_string(id) + "=\"" + win::to_utf8(text.str()) + "\"";
    transcript("[menu" + items + "]");
    if (failed_) return 0;
    for (;;) {
        auto line = next("answer");
        if (!line) {
            fail("", "the script ended while a menu was open");
            return 0;
        }
        transcript("> " + trim(*line));
        if (is_cancel_key(*line)) return 0;
        std::string mistake;
        if (auto a = answer_of(*line); !a) {
            mistake = "a menu is open: it takes \"answer ID|TEXT|cancel\"";
        } else {
            if (lower_ascii(*a) == "cancel") return 0;
            // The text as the user reads it, or as the menu holds it with its access-key marks.
            std::wstring w = win::from_utf8(*a);
            for (auto& [id, text] : request.items)
                if (std::to_wstring(id) == w || text.str() == w || win::shown_label(text.str()) == w) return id;
            mistake = "the menu has no item \"" + *a + "\"";
        }
        if (!asks_again(*line, mistake)) return 0;
    }
}

// --- the terminal driver ---

bool TerminalDriver::asks_again(const std::string&, const std::string& message) {
    // At a terminal a wrong answer is reported and the box waits for the next one.
    if (out_) out_("ERROR: " + message + "\n");
    return true;
}

// A terminal driver has no error sink; its messages go only to out_.
TerminalDriver::TerminalDriver(LineSource next_line, std::function<void(const std::string& text)> out)
    : ScriptDriver(std::move(next_line), nullptr), out_(std::move(out)) {}

// At a terminal the whole dialog is printed in its text form, not just its title line.
void TerminalDriver::show(HWND dialog) {
    if (out_) out_(dialog_text_form(dialog));
}

// Unlike the script driver, this prints the dialog before every line, does not echo lines or track
// failures, and cancels the dialog without a message when input ends.
void TerminalDriver::run_modal(CDialog& dialog) {
    HWND h = dialog.m_hWnd;
    while (!dialog_has_ended(h)) {
        show(h);
        auto line = next("dialog");
        if (!line) {
            ::EndDialog(h, IDCANCEL);
            break;
        }
        ActionResult r = apply_dialog_action(h, trim(*line));
        // At a terminal a mistake is reported and the dialog stays open for the next try.
        if (!r.ok && out_) out_("ERROR: " + r.message + "\n");
        settle_worker_threads();
    }
}

}  // namespace vorn::mfc

// Every message box call goes through show_message_box and so reaches the active driver.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return vorn::mfc::show_message_box(owner, text, caption, type);
}

// The owner is the active window and the caption is box_caption(); the help id is ignored.
int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    HWND owner = GetActiveWindow();
    return vorn::mfc::show_message_box(owner, text, vorn::mfc::box_caption().c_str(), type);
}

int AfxMessageBox(UINT string_id, UINT type, UINT help_id) {
    CString text;
    // When the string id cannot be loaded, the box shows "(string N)" with the id in place of N.
    if (!text.LoadString(string_id)) text.Format(L"(string %u)", string_id);
    return AfxMessageBox(text, type, help_id);
}
