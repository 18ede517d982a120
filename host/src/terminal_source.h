// The terminal front end: line editing and history (libedit), the prompt shown by the line editor.
#pragma once

#include <arx/ed/input.h>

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
};

}  // namespace vorn::host
