// The terminal front end: line editing and history (libedit), the prompt shown by the line editor.
// Ctrl-C is "^C": at a prompt or in a dialog it cancels, as in a script. Ctrl-C and Esc while a
// command works are the user's break, which long work asks for between its steps (acedUsrBrk).
#pragma once

#include <arx/ed/input.h>

#include <clocale>
#include <csignal>
#include <string>

namespace vorn::host {

// Installs the command line for a terminal: text after the last line end is held back, so that the
// line editor can show it as its prompt and redraw it while the person edits.
void install_terminal_command_line();

class TerminalSource : public vorn::ed::InputSource {
public:
    TerminalSource();
    ~TerminalSource() override;
    std::optional<vorn::ed::InputLine> next() override;
    bool interactive() const override { return true; }
    bool user_break() override;

private:
    locale_t m_locale;  // the terminal's character set, the line editor's while it reads
    int m_line = 0;     // lines are numbered as typed, for the report of a failing one
    struct sigaction m_previous_interrupt {};
};

}  // namespace vorn::host
