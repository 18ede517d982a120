// The editor's input source and the record of failed lines.
#include <arx/ed/input.h>

#include <arx/rx/print.h>

namespace vorn::ed {
namespace {
InputSource* g_source = nullptr;
bool g_break_taken = false;
InputLine g_last;
std::optional<Failure> g_failure;
}  // namespace

InputSource* set_input_source(InputSource* source) {
    InputSource* old = g_source;
    g_source = source;
    return old;
}

InputSource* input_source() { return g_source; }

std::optional<InputLine> read_answer(bool echo) {
    if (!g_source) return std::nullopt;
    for (;;) {
        auto line = g_source->next();
        if (!line) return std::nullopt;
        g_last = *line;
        // A terminal shows what the person typed already; a script's answer is echoed into the transcript.
        bool script = !g_source->interactive();
        if (echo && script) vorn::rx::write_command_line(line->text + L"\n");
        // A script's comment (a line whose first mark is ';') answers nothing: a prompt, a dialog or a
        // box reads the next line. The command prompt, which echoes its own lines, shows it there.
        std::size_t first = line->text.find_first_not_of(L" \t");
        if (echo && script && first != std::wstring::npos && line->text[first] == L';') continue;
        return line;
    }
}

const InputLine& last_line() { return g_last; }

void mark_failure(const std::wstring& reason) {
    if (!g_failure) g_failure = Failure{g_last.line_number, g_last.text, reason};
}

void mark_failure(const InputLine& line, const std::wstring& reason) {
    if (!g_failure) g_failure = Failure{line.line_number, line.text, reason};
}

const std::optional<Failure>& first_failure() { return g_failure; }

void clear_failures() { g_failure.reset(); }

bool user_break_taken() { return g_break_taken; }

bool take_user_break() {
    bool taken = g_break_taken;
    g_break_taken = false;
    return taken;
}

}  // namespace vorn::ed

// Once taken, the break holds until the host has ended the command: every level of the work that
// asks learns of it, not just the first.
int acedUsrBrk() {
    if (vorn::ed::g_break_taken) return 1;
    if (!vorn::ed::g_source || !vorn::ed::g_source->user_break()) return 0;
    vorn::ed::g_break_taken = true;
    return 1;
}
