// Where the editor's answers come from: the host's script or terminal, one line per answer.
//
// The host installs an input source; prompts take the next line from it. An empty line is Enter;
// "^C" cancels. A line that the prompt or dialog could not take is marked as failed, which makes
// the host's exit status non-zero and names the line on standard error.
#pragma once

#include <arx/rx/types.h>

#include <optional>
#include <string>

namespace vorn::ed {

struct InputLine {
    std::wstring text;
    int line_number = 0;  // in the script; 0 for a terminal
};

class VORN_API InputSource {
public:
    virtual ~InputSource() = default;
    // The next line, or nothing at the end of the input.
    virtual std::optional<InputLine> next() = 0;
    // A person at a terminal, who may be asked again; a script is not.
    virtual bool interactive() const = 0;
    // Whether the person asked, since the last call, to stop what runs (Ctrl-C, Esc). A script
    // cannot: its "^C" is a line that answers a prompt.
    virtual bool user_break() { return false; }
};

// Installs the source (not owned); returns the previous one.
VORN_API InputSource* set_input_source(InputSource* source);
VORN_API InputSource* input_source();

// Takes the next line for a prompt: the line is echoed after the prompt text on the command line,
// as a transcript shows it (unless echo is false: the caller shows it). Nothing at the end of the input.
// With echo, a script's comment line (first mark ';') is shown and passed over.
VORN_API std::optional<InputLine> read_answer(bool echo = true);

// The line that was read last (for messages).
VORN_API const InputLine& last_line();

// Marks the current line as failed, with the reason; the host reports it and fails the run.
VORN_API void mark_failure(const std::wstring& reason);
// The same for something that is no line of the input (a module named on the host's command line).
VORN_API void mark_failure(const InputLine& line, const std::wstring& reason);
struct Failure {
    int line_number;
    std::wstring line;
    std::wstring reason;
};
VORN_API const std::optional<Failure>& first_failure();
VORN_API void clear_failures();

// Whether acedUsrBrk answered 1 since the last call: the command that ran was stopped by the
// person, and the host takes back what it did.
VORN_API bool take_user_break();
// The same without taking it.
VORN_API bool user_break_taken();

}  // namespace vorn::ed

// 1 when the person asked to stop the running command (Ctrl-C or Esc at the terminal), and from then
// on until the command has ended; 0 otherwise. Long work asks between its steps and ends at once on 1.
VORN_API int acedUsrBrk();
