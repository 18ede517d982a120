// Terminal input through libedit's line editor, with history, the terminal's characters and Ctrl-C.
#include "terminal_source.h"

#include <arx/ed/prompt.h>

#include <win/text.h>

#include <editline/readline.h>
#include <langinfo.h>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorn::host {
namespace {

std::string g_partial;  // printed text after the last line end, not shown yet

// Ctrl-C: the terminal turns it into SIGINT, which is taken only where input is read or the work asks
// for the user's break (a command that works on is not disturbed otherwise): while a command works,
// its next look for a break (user_break) or else its next read takes it, the read as "^C"; at the line
// editor it ends the line being typed, which then is "^C". Esc ends the line so too (read_key).
volatile std::sig_atomic_t g_interrupted = 0;
bool g_line_cancelled = false;
sigset_t g_reading_mask;  // the signal mask while waiting for a key: SIGINT let through

void write_out(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

void on_interrupt(int) { g_interrupted = 1; }

// Bytes read ahead (after an Esc, or typed while a command worked), the next ones handed out.
std::string g_typed_ahead;

bool read_byte(unsigned char& byte) {
    if (!g_typed_ahead.empty()) {
        byte = static_cast<unsigned char>(g_typed_ahead.front());
        g_typed_ahead.erase(0, 1);
        return true;
    }
    for (;;) {
        if (g_interrupted) return false;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        int ready = ppoll(&in, 1, nullptr, &g_reading_mask);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;  // end of input
    }
}

// Esc cancels as Ctrl-C does, as a CAD command line's user expects; only the keys the terminal sends
// as "Esc [" or "Esc O" sequences (arrows, Home, End, Delete) go to the editor as such. A lone Esc is
// told from a sequence by nothing following it at once; an Esc typed ahead while a command worked is
// followed by whatever was typed after it, which is kept for the next line.
constexpr int kSequenceWaitMs = 100;

bool esc_starts_sequence() {
    unsigned char next = 0;
    if (!g_typed_ahead.empty()) {
        next = static_cast<unsigned char>(g_typed_ahead.front());
    } else {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, kSequenceWaitMs) <= 0) return false;
        if (::read(STDIN_FILENO, &next, 1) != 1) return false;
        g_typed_ahead.insert(g_typed_ahead.begin(), static_cast<char>(next));
    }
    return next == '[' || next == 'O';
}

// While a command works the terminal hands each key over at once and shows none (the line editor
// shows what was typed ahead when it next reads), so that an Esc is seen without waiting for Enter;
// Ctrl-C stays a signal. The line editor goes from this mode straight to its own, keeping the
// terminal's own mode for its return: it shows its prompt before it sets its mode, and the terminal's
// own mode in between would echo a key typed as the prompt shows and turn Ctrl-D into an empty line.
termios g_line_mode{};
bool g_have_line_mode = false;

void enter_command_mode() {
    if (!g_have_line_mode) return;
    termios working = g_line_mode;
    working.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    working.c_lflag |= ISIG;
    working.c_cc[VMIN] = 1;
    working.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &working);
}

void leave_command_mode() {
    if (g_have_line_mode) tcsetattr(STDIN_FILENO, TCSANOW, &g_line_mode);
}

// Takes what was typed since the last look; where in it the first break key is (an Esc of its own,
// or a Ctrl-C that came as a key: typed before the terminal's mode for the command was set, it is
// no signal), npos when there is none.
std::size_t break_typed_ahead() {
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 0) <= 0) break;
        unsigned char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) != 1) break;
        g_typed_ahead.push_back(static_cast<char>(byte));
    }
    for (std::size_t at = 0; at < g_typed_ahead.size(); ++at) {
        if (g_typed_ahead[at] == '\x03') return at;
        if (g_typed_ahead[at] != '\x1b') continue;
        if (at + 1 == g_typed_ahead.size()) {
            // The last byte: a lone Esc unless the rest of a key's sequence follows at once.
            std::string before = g_typed_ahead.substr(0, at);
            g_typed_ahead.erase(0, at + 1);
            bool sequence = esc_starts_sequence();
            g_typed_ahead = before + "\x1b" + g_typed_ahead;
            if (!sequence) return at;
            continue;
        }
        char next = g_typed_ahead[at + 1];
        if (next != '[' && next != 'O') return at;
    }
    return std::string::npos;
}

// The line editor's keys: one character of the terminal's UTF-8 each, decoded here, so that what is
// typed reaches the editor whole whatever the process's locale is. -1 ends the line (end of input or
// Ctrl-C).
int read_key(FILE*) {
    unsigned char byte = 0;
    for (;;) {
        if (!read_byte(byte)) break;
        if (byte == 0x1B && !esc_starts_sequence()) {
            g_line_cancelled = true;
            return -1;
        }
        if (byte < 0x80) return byte;
        int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
        if (more < 0) continue;  // a stray continuation byte
        char32_t code = byte & (0x3F >> more);
        bool whole = true;
        for (int i = 0; i < more && whole; ++i) {
            if (!read_byte(byte)) break;
            whole = (byte & 0xC0) == 0x80;
            code = (code << 6) | (byte & 0x3F);
        }
        if (g_interrupted) break;
        if (whole) return static_cast<int>(code);
    }
    if (g_interrupted) {
        g_interrupted = 0;
        g_line_cancelled = true;
    }
    return -1;
}

// The terminal's character set: the environment's locale when it is UTF-8 (every text the host writes
// is UTF-8), otherwise the C library's UTF-8 locale.
locale_t terminal_locale() {
    locale_t env = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (env) {
        const char* codeset = nl_langinfo_l(CODESET, env);
        if (codeset && std::strcmp(codeset, "UTF-8") == 0) return env;
        freelocale(env);
    }
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8 ? utf8 : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
}

}  // namespace

void install_terminal_command_line() {
    vorn::ed::install_command_line([](std::wstring_view text) {
        std::string utf8 = vorn::win::to_utf8(text);
        std::size_t end = utf8.rfind('\n');
        if (end == std::string::npos) {
            g_partial += utf8;
            return;
        }
        write_out(g_partial + utf8.substr(0, end + 1));
        g_partial = utf8.substr(end + 1);
    });
}

TerminalSource::TerminalSource() : m_locale(terminal_locale()) {
    // The line editor shows and hands back what is typed in the thread's locale, which is its own
    // while it reads: a module that changes the process's locale (every module's start-up does) cannot
    // reach it.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    locale_t previous = m_locale ? uselocale(m_locale) : nullptr;
    rl_readline_name = "vornhost";
    rl_catch_signals = 0;
    rl_getc_function = read_key;
    rl_initialize();
    using_history();
    if (previous) uselocale(previous);
    g_have_line_mode = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_line_mode) == 0;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_previous_interrupt);
    // The first prompt, like every later one, is shown from the working mode.
    enter_command_mode();
}

TerminalSource::~TerminalSource() {
    leave_command_mode();
    sigaction(SIGINT, &m_previous_interrupt, nullptr);
    if (!g_partial.empty()) write_out(g_partial + "\n");
    g_partial.clear();
    if (m_locale) freelocale(m_locale);
}

std::optional<vorn::ed::InputLine> TerminalSource::next() {
    std::string prompt = std::move(g_partial);
    g_partial.clear();
    ++m_line;
    if (g_interrupted) {
        // Ctrl-C while the command worked cancels it at its next question.
        g_interrupted = 0;
        write_out(prompt + "^C");
        return vorn::ed::InputLine{L"^C", m_line};
    }
    g_line_cancelled = false;
    // SIGINT waits while the editor works and arrives only where it waits for a key.
    sigset_t interrupt, outside;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &outside);
    g_reading_mask = outside;
    sigdelset(&g_reading_mask, SIGINT);
    locale_t previous = m_locale ? uselocale(m_locale) : nullptr;
    char* raw = readline(prompt.c_str());
    if (previous) uselocale(previous);
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    if (g_line_cancelled) {
        std::free(raw);
        enter_command_mode();
        write_out("^C");  // the cancel's message ends the line
        return vorn::ed::InputLine{L"^C", m_line};
    }
    if (!raw) {
        write_out("\n");  // end of input (Ctrl-D): leave the prompt's line
        return std::nullopt;
    }
    std::string line(raw);
    std::free(raw);
    if (!line.empty()) add_history(line.c_str());
    enter_command_mode();
    return vorn::ed::InputLine{vorn::win::from_utf8(line), m_line};
}

bool TerminalSource::user_break() {
    // What was typed before the break was meant for the work that is stopped; what follows a break
    // key is the next line, kept.
    if (g_interrupted) {
        g_interrupted = 0;
        g_typed_ahead.clear();
        return true;
    }
    std::size_t at = break_typed_ahead();
    if (at == std::string::npos) return false;
    g_typed_ahead.erase(0, at + 1);
    return true;
}

}  // namespace vorn::host
