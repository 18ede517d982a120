// The host session: start-up, the command loop over the input, shut-down and the exit status.
#include "session.h"

#include "documents.h"
#include "draw_commands.h"
#include "file_commands.h"
#include "file_progress.h"
#include "host_commands.h"
#include "main_frame.h"
#include "plot.h"
#include "terminal_source.h"

#include <arx/db/file_break.h>
#include <arx/ed/command_stack.h>
#include <arx/ed/input.h>
#include <arx/ed/lisp.h>
#include <arx/ed/prompt.h>
#include <arx/rx/dynamic_linker.h>
#include <arx/rx/print.h>

#include <mfc/driver.h>
#include <win/clipboard.h>
#include <win/shell.h>
#include <win/text.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace vorn::host {
namespace {

// Dialog actions come from the same input as the answers to prompts.
std::optional<std::string> next_dialog_line() {
    // The dialogs of a command the user stopped end as their Cancel button ends them, so that the
    // command ends too.
    if (vorn::ed::user_break_taken()) return std::string("^C");
    auto line = vorn::ed::read_answer();
    if (!line) return std::nullopt;
    return vorn::win::to_utf8(line->text);
}

void dialog_failed(const std::string& line, const std::string& message) {
    vorn::ed::mark_failure(vorn::win::from_utf8(message));
}

// Dialogs, actions and message boxes are lines of the transcript, and so are the platform's shell
// and help calls, which run nothing here.
void install_dialog_transcript() {
    vorn::mfc::set_transcript([](const std::string& line) {
        if (!vorn::ed::command_line_at_line_start()) vorn::rx::write_command_line(L"\n");
        vorn::rx::write_command_line(vorn::win::from_utf8(line) + L"\n");
    });
    vorn::win::set_transcript_hook(
        [](void*, const std::wstring& line) {
            if (!vorn::ed::command_line_at_line_start()) vorn::rx::write_command_line(L"\n");
            vorn::rx::write_command_line(line + L"\n");
        },
        nullptr);
}

}  // namespace

std::string module_folder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, n);
    return p.substr(0, p.rfind('/'));
}

Session::Session(Options options) : m_options(std::move(options)) {}

Session::~Session() { finish(); }

void Session::start() {
    // At a graphical desktop the clipboard is the desktop's and links open in its programs; a
    // script run without a display keeps both in the transcript alone.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool desktop = (x && *x) || (wayland && *wayland);
    vorn::win::set_desktop_clipboard_allowed(desktop);
    vorn::win::set_desktop_opener_allowed(desktop);
    vorn::ed::install_command_line([](std::wstring_view text) {
        std::string utf8 = vorn::win::to_utf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    });
    // Reading and saving a drawing stop at the user's break as long commands do.
    vorn::db::set_file_break([] { return acedUsrBrk() == 1; });
    vorn::db::set_file_progress(FileProgressMeter::show);
    vorn::rx::set_module_search_path({module_folder()});
    vorn::rx::set_module_hooks({send_load_drawing_messages, send_unload_drawing_messages});
    create_main_frame();
    register_host_commands();
    register_draw_commands();
    register_file_commands();
    for (auto& m : m_options.modules)
        if (!acrxLoadModule(m.c_str(), true))
            vorn::ed::mark_failure(vorn::ed::InputLine{L"--load " + m, 0},
                                   L"module " + m + L" was not loaded: " + vorn::rx::last_load_failure());
    open_first_drawing();
}

void Session::finish() {
    if (m_finished) return;
    m_finished = true;
    close_all_drawings();
    vorn::rx::unload_all_modules();
    destroy_main_frame();
    release_plot_fonts();
    std::fflush(stdout);
}

namespace {

void run_lisp(const std::wstring& expression) {
    switch (vorn::ed::evaluate_lisp(expression)) {
    case vorn::ed::LispResult::ran: {
        std::wstring value = vorn::ed::last_lisp_value();
        if (!value.empty()) acutPrintf(L"%s\n", value.c_str());
        break;
    }
    case vorn::ed::LispResult::unknown:
        acutPrintf(L"; error: no function definition: %s\n", expression.c_str());
        vorn::ed::mark_failure(L"unknown function in " + expression);
        break;
    case vorn::ed::LispResult::bad_syntax:
        acutPrintf(L"; error: cannot evaluate %s\n", expression.c_str());
        vorn::ed::mark_failure(L"cannot evaluate " + expression);
        break;
    case vorn::ed::LispResult::failed:
        acutPrintf(L"; error: %s failed\n", expression.c_str());
        vorn::ed::mark_failure(expression + L" failed");
        break;
    }
}

}  // namespace

void Session::command_loop(vorn::ed::InputSource& source) {
    auto* previous = vorn::ed::set_input_source(&source);
    // The drawing named on the command line opens as `open` opens it, once the input is there: a
    // question it asks (a read-only copy?) is the terminal's, and a script goes on as open does.
    if (!m_options.drawing.empty()) open_given_drawing(m_options.drawing);
    bool ended = false;  // the input ended once (Ctrl-D at a terminal) and the person kept the drawing
    while (!quit_requested()) {
        // What a drawing's load or the last command queued runs before the next command.
        if (!vorn::ed::run_queued_expressions()) vorn::ed::mark_failure(L"a queued expression failed");
        acutPrintf(L"\nCommand: ");
        auto line = vorn::ed::read_answer(false);
        if (!line) {
            // Ctrl-D at a terminal ends the session as quit does, asking first; a second end goes.
            if (source.interactive() && !ended && !settle_unsaved_changes()) {
                ended = true;
                continue;
            }
            break;
        }
        ended = false;
        std::wstring text = line->text;
        std::size_t first = text.find_first_not_of(L" \t");
        bool echo = !source.interactive();
        if (first == std::wstring::npos || text[first] == L';') {  // blank or a comment
            if (echo) vorn::rx::write_command_line(text + L"\n");
            continue;
        }
        text.erase(0, first);
        if (text.substr(0, text.find_last_not_of(L" \t") + 1) == L"^C") {
            // Nothing runs at the command prompt to be cancelled: the line is dropped.
            if (echo) vorn::rx::write_command_line(text + L"\n");
            if (!vorn::ed::command_line_at_line_start()) vorn::rx::write_command_line(L"\n");
            vorn::rx::write_command_line(L"*Cancel*\n");
            continue;
        }
        if (text[0] == L'(') {
            if (echo) vorn::rx::write_command_line(text + L"\n");
            run_lisp(text);
            continue;
        }
        std::wstring name = text, rest;
        if (auto space = text.find_first_of(L" \t"); space != std::wstring::npos) {
            name = text.substr(0, space);
            if (auto from = text.find_first_not_of(L" \t", space); from != std::wstring::npos)
                rest = text.substr(from);
            if (!rest.empty()) vorn::ed::push_answer(rest);
        }
        // The command's name only: what follows it on the line is echoed as the answer it becomes.
        if (echo) vorn::rx::write_command_line(name + L"\n");
        // Each command is one step for undo (undo itself is not recorded).
        AcEdCommand* found = vorn::ed::find_command(name);
        bool undoable = !found || std::wstring(found->globalName()) != L"UNDO";
        if (undoable) begin_command_undo();
        AcApDocument* started_in = curDoc();
        vorn::ed::take_user_break();  // a break belongs to the command it stopped
        vorn::ed::InvokeResult result = vorn::ed::invoke_command(name);
        bool changed = undoable && end_command_undo();
        if (vorn::ed::take_user_break()) {
            // A command the person stopped leaves the drawing as it found it, whatever it had done.
            if (changed && curDoc() == started_in) undo_last_command();
            if (!vorn::ed::command_line_at_line_start()) vorn::rx::write_command_line(L"\n");
            vorn::rx::write_command_line(L"*Cancel*\n");
            continue;
        }
        switch (result) {
        case vorn::ed::InvokeResult::ran: break;
        case vorn::ed::InvokeResult::unknown:
            // A LISP command "C:name" answers to its name as a command does.
            if (vorn::ed::is_function_defined(L"C:" + name)) {
                run_lisp(L"(C:" + name + L")");
                break;
            }
            acutPrintf(L"Unknown command \"%s\".\n", name.c_str());
            vorn::ed::mark_failure(L"unknown command " + name);
            break;
        case vorn::ed::InvokeResult::failed:
            vorn::ed::mark_failure(L"command " + name + L" failed");
            break;
        }
    }
    if (!vorn::ed::run_queued_expressions()) vorn::ed::mark_failure(L"a queued expression failed");
    vorn::ed::set_input_source(previous);
}

int Session::run() {
    start();
    install_dialog_transcript();
    if (m_options.script.empty() && isatty(0)) {
        install_terminal_command_line();
        TerminalSource source;
        vorn::mfc::TerminalDriver driver(next_dialog_line, [](const std::string& text) {
            vorn::rx::write_command_line(vorn::win::from_utf8(text) + L"\n");
        });
        vorn::mfc::DialogDriver* previous = vorn::mfc::set_active_driver(&driver);
        command_loop(source);
        vorn::mfc::set_active_driver(previous);
    } else if (m_options.script.empty() || m_options.script == "-") {
        StreamSource source(std::cin, false);
        vorn::mfc::ScriptDriver driver(next_dialog_line, dialog_failed);
        vorn::mfc::DialogDriver* previous = vorn::mfc::set_active_driver(&driver);
        command_loop(source);
        vorn::mfc::set_active_driver(previous);
    } else {
        std::ifstream in(m_options.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vornhost: cannot open script %s: %s\n", m_options.script.c_str(), std::strerror(errno));
            finish();
            return 2;
        }
        StreamSource source(in, false);
        vorn::mfc::ScriptDriver driver(next_dialog_line, dialog_failed);
        vorn::mfc::DialogDriver* previous = vorn::mfc::set_active_driver(&driver);
        command_loop(source);
        vorn::mfc::set_active_driver(previous);
    }
    acutPrintf(L"\n");
    finish();
    if (const auto& f = vorn::ed::first_failure()) {
        if (f->line_number > 0)
            std::fprintf(stderr, "vornhost: line %d failed: %s (%s)\n", f->line_number,
                         vorn::win::to_utf8(f->line).c_str(), vorn::win::to_utf8(f->reason).c_str());
        else  // not a line of the input: the host's own command line, or its start
            std::fprintf(stderr, "vornhost: %s failed (%s)\n",
                         f->line.empty() ? "the start" : vorn::win::to_utf8(f->line).c_str(),
                         vorn::win::to_utf8(f->reason).c_str());
        return 1;
    }
    return 0;
}

}  // namespace vorn::host
