// Shell and help calls recorded in the transcript; the desktop opener for web and mail targets.
#include <win/shell.h>

#include "builtin.h"
#include "program.h"

#include <win/codepage.h>
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>
#include <win/text.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <deque>
#include <mutex>
#include <thread>

extern char** environ;

namespace vorn::win {
namespace {

// Shared record of transcript lines: lock guards every field, kept holds at most the last 1000
// lines, and hook with its context is an optional listener called for each new line.
struct Transcript {
    std::mutex lock;
    TranscriptHook hook = nullptr;
    void* context = nullptr;
    std::deque<std::wstring> kept;
};

// Built on first use and never deleted, so transcript calls made while other statics are being
// destroyed still find a live object.
Transcript& state() {
    static Transcript* t = new Transcript;
    return *t;
}

// Off by default: shell_execute only records targets until set_desktop_opener_allowed(true) is
// called.
std::atomic<bool> g_opener_allowed{false};

std::wstring text_or_empty(LPCWSTR s) { return s ? s : L""; }

// Starts the opener with the target as its one argument and reaps it in the background.
bool open_with_desktop(const std::wstring& target) {
    // An empty result means no opener was found on PATH, and the caller then only records the
    // call.
    std::string opener = desktop_opener();
    if (opener.empty()) return false;
    std::string arg = to_utf8(target);
    char* argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The child gets this process's environment through environ; no file actions or spawn
    // attributes are set.
    if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // The detached thread waits on the child so it is reaped and does not linger as a zombie; the
    // opener's own exit status is not checked.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

HINSTANCE shell_execute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                        const std::wstring& folder) {
    // An empty target fails at once with the shell's file-not-found code and leaves no transcript
    // line.
    if (file.empty()) return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
    // A target without a scheme ("https:", "mailto:"; a drive letter is not one) is a file, which
    // the shell cannot open when it is not there.
    std::size_t colon = file.find(L':');
    bool is_file = colon == std::wstring::npos || colon < 2;
    if (is_file && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        transcript(L"[shell] " + (verb.empty() ? std::wstring(L"open") : verb) + L" " + file + L" (not found)");
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
    }
    std::wstring line = L"[shell] " + (verb.empty() ? std::wstring(L"open") : verb) + L" " + file;
    if (!parameters.empty()) line += L" " + parameters;
    if (!folder.empty()) line += L" (in " + folder + L")";
    // Only the open verb, or no verb, goes to the desktop, and only for http, https or mailto
    // targets; parameters and folder are recorded but never passed on.
    bool opened = g_opener_allowed && (verb.empty() || verb == L"open") && is_openable_target(file) &&
                  open_with_desktop(file);
    if (opened) line += L" (opened on the desktop)";
    transcript(line);
    // Any value above 32 means success to ShellExecute callers, so 42 reports success whether or
    // not a desktop opener ran.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

HWND html_help(const std::wstring& file, UINT command, DWORD_PTR data) {
    std::wstring line = L"[help] " + file;
    switch (command) {
    case HH_HELP_CONTEXT: line += L" topic " + std::to_wstring(data); break;
    case HH_DISPLAY_TOPIC: line += L" contents"; break;
    // Closing names no file, so the line is rebuilt rather than extended and the missing-file
    // check below is skipped.
    case HH_CLOSE_ALL: line = L"[help] close"; break;
    default: line += L" command " + std::to_wstring(command); break;
    }
    // What the help viewer itself would say of a file that is not there.
    if (command != HH_CLOSE_ALL && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        line += L" (the help file is missing)";
    transcript(line);
    return nullptr;  // no help window exists in this host
}

using detail::BuiltinExport;
using detail::BuiltinLibrary;

const BuiltinExport kHelpExports[] = {
    {"HtmlHelpA", 14, reinterpret_cast<FARPROC>(&HtmlHelpA)},
    {"HtmlHelpW", 15, reinterpret_cast<FARPROC>(&HtmlHelpW)},
};
const BuiltinLibrary kHelpLibrary = {L"hhctrl.ocx", kHelpExports, sizeof kHelpExports / sizeof kHelpExports[0]};

}  // namespace

namespace detail {

// Matches a bare file name without regard to case, so "HHCtrl.OCX" finds the help library while a
// name with a '/' or of another length gets nullptr. Only the wanted side is lowered, so this
// relies on the stored name being lower case.
const BuiltinLibrary* find_builtin(std::string_view file_name) {
    if (file_name.find('/') != std::string_view::npos) return nullptr;
    std::wstring name = from_utf8(file_name);
    std::wstring want = kHelpLibrary.file_name;
    if (name.size() != want.size()) return nullptr;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(name[i])) != want[i]) return nullptr;
    return &kHelpLibrary;
}

}  // namespace detail

void set_transcript_hook(TranscriptHook hook, void* context) {
    auto& t = state();
    std::lock_guard guard(t.lock);
    t.hook = hook;
    t.context = context;
}

// The hook is copied under the lock and called after it is released, so a hook may itself call
// transcript or set_transcript_hook without deadlocking on the non-recursive mutex.
void transcript(const std::wstring& line) {
    auto& t = state();
    TranscriptHook hook;
    void* context;
    {
        std::lock_guard guard(t.lock);
        t.kept.push_back(line);
        // Once past 1000 lines the oldest is dropped, so transcript_lines returns at most the last
        // 1000.
        if (t.kept.size() > 1000) t.kept.pop_front();
        hook = t.hook;
        context = t.context;
    }
    if (hook) hook(context, line);
}

std::vector<std::wstring> transcript_lines() {
    auto& t = state();
    std::lock_guard guard(t.lock);
    // Returns a copy, so callers can use it while other threads keep adding lines.
    return {t.kept.begin(), t.kept.end()};
}

void clear_transcript() {
    auto& t = state();
    std::lock_guard guard(t.lock);
    t.kept.clear();
}

void set_desktop_opener_allowed(bool allowed) { g_opener_allowed = allowed; }

namespace detail {

std::string find_program(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string p = path;
    // Walks PATH entries split on ':'; the <= lets the entry after the last colon be tried.
    // Example: "/usr/bin::/bin" tries "/usr/bin/xdg-open", skips the empty entry, then tries
    // "/bin/xdg-open".
    for (std::size_t at = 0; at <= p.size();) {
        std::size_t end = p.find(':', at);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(at, end - at) + "/" + name;
        // Empty entries are skipped rather than meaning the current directory; the first
        // executable match wins.
        if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

}  // namespace detail

std::string desktop_opener() { return detail::find_program("xdg-open"); }

bool is_openable_target(std::wstring_view target) {
    std::wstring lower;
    for (wchar_t c : target) {
        // Any space or control character (C0, DEL or C1) rejects the target outright, so an
        // argument with spaces or line breaks never reaches the opener.
        if (c <= 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) return false;
        lower.push_back(static_cast<wchar_t>(std::towlower(c)));
    }
    auto starts = [&](const wchar_t* prefix, std::size_t min_rest) {
        std::size_t n = std::wcslen(prefix);
        return lower.compare(0, n, prefix) == 0 && lower.size() >= n + min_rest;
    };
    return starts(L"http://", 1) || starts(L"https://", 1) || starts(L"mailto:", 3);
}

}  // namespace vorn::win

using namespace vorn::win;

extern "C" {

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT) {
    return shell_execute(text_or_empty(verb), text_or_empty(file), text_or_empty(parameters), text_or_empty(folder));
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT) {
    // A null pointer becomes an empty string, as text_or_empty does, so a null file still gets the
    // file-not-found result.
    auto w = [](LPCSTR s) { return s ? from_ansi(s) : std::wstring(); };
    return shell_execute(w(verb), w(file), w(parameters), w(folder));
}

UINT WinExec(LPCSTR command_line, UINT) {
    if (!command_line || !*command_line) return ERROR_FILE_NOT_FOUND;
    transcript(L"[shell] command line not run: " + from_ansi(command_line));
    // Nothing is run; 33 is above 31, which WinExec callers read as success.
    return 33;
}

HWND HtmlHelpA(HWND, LPCSTR file, UINT command, DWORD_PTR data) {
    return html_help(file ? from_ansi(file) : std::wstring(), command, data);
}

HWND HtmlHelpW(HWND, LPCWSTR file, UINT command, DWORD_PTR data) {
    return html_help(text_or_empty(file), command, data);
}

}  // extern "C"
