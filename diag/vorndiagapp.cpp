// VornDiag: the application object and the program's entry. The dialog is played by a script on
// standard input (or at a terminal), its transcript goes to standard output, and a line that fails
// ends the program with status 1.
#include "vorndiagapp.h"

#include "dlgdiag.h"

#include <mfc/driver.h>
#include <win/shell.h>
#include <win/text.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

// The program's one application object; main calls its InitInstance and then its ExitInstance
// itself.
CVornDiagApp theApp;

// Reads one script line and drops a trailing carriage return, so a script with CRLF line ends
// plays the same as one with LF; nullopt at end of input or on a read error.
std::optional<std::string> next_line() {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Flushes after every line, so each transcript line is on standard output before the dialog takes
// its next step.
void print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Failure {
    bool failed = false;
    std::string line, message;
} g_failure;

// Keeps only the first failure; later ones are ignored, so the message at exit names the line that
// went wrong first.
void failed(const std::string& line, const std::string& message) {
    if (g_failure.failed) return;
    g_failure = {true, line, message};
}

void usage() {
    std::fprintf(stderr,
                 "usage: vorndiag < SCRIPT\n"
                 "  Shows the diagnostics dialog; its actions (click 1003, answer ok, show, click 1002,\n"
                 "  answer PATH, cancel, ...) come one a line from standard input, typed at a prompt\n"
                 "  when that is a terminal. The transcript goes to standard output.\n");
}

}  // namespace

BOOL CVornDiagApp::InitInstance() {
    CDlgDiag dialog;
    // Points at the dialog on the stack only while DoModal runs, and is reset before the dialog is
    // destroyed.
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

int main(int argc, char** argv) {
    // Any argument prints the usage: -h or --help exit with 0, anything else with 2.
    if (argc > 1) {
        usage();
        return std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h" ? 0 : 2;
    }
    vorn::mfc::set_transcript(print);
    vorn::win::set_transcript_hook([](void*, const std::wstring& line) { print(vorn::win::to_utf8(line)); }, nullptr);
    // At a terminal the driver writes prompts for typed lines; otherwise the script driver reports
    // failing lines to failed. Each driver lives on the stack, so it is set active only around
    // InitInstance and cleared before it goes.
    if (isatty(0)) {
        vorn::mfc::TerminalDriver driver(next_line, [](const std::string& text) { std::fputs(text.c_str(), stdout); });
        vorn::mfc::set_active_driver(&driver);
        theApp.InitInstance();
        vorn::mfc::set_active_driver(nullptr);
    } else {
        vorn::mfc::ScriptDriver driver(next_line, failed);
        vorn::mfc::set_active_driver(&driver);
        theApp.InitInstance();
        vorn::mfc::set_active_driver(nullptr);
    }
    theApp.ExitInstance();
    if (g_failure.failed) {
        std::fprintf(stderr, "vorndiag: line failed: %s (%s)\n", g_failure.line.c_str(), g_failure.message.c_str());
        return 1;
    }
    return 0;
}
