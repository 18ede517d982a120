// Terminal input through libedit's line editor, with history.
#include "terminal_source.h"

#include <arx/ed/prompt.h>

#include <win/text.h>

#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>

namespace vorn::host {
namespace {

std::string g_partial;  // printed text after the last line end, not shown yet

void write_out(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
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

TerminalSource::TerminalSource() {
    rl_readline_name = "vornhost";
    using_history();
}

TerminalSource::~TerminalSource() {
    if (!g_partial.empty()) write_out(g_partial + "\n");
    g_partial.clear();
}

std::optional<vorn::ed::InputLine> TerminalSource::next() {
    std::string prompt = std::move(g_partial);
    g_partial.clear();
    char* raw = readline(prompt.c_str());
    if (!raw) {
        write_out("\n");  // end of input (Ctrl-D): leave the prompt's line
        return std::nullopt;
    }
    std::string line(raw);
    std::free(raw);
    if (!line.empty()) add_history(line.c_str());
    return vorn::ed::InputLine{vorn::win::from_utf8(line), 0};
}

}  // namespace vorn::host
