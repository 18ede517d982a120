// Inside the editor: keyword lists, input controls, reading one answer and parsing what it says.
#pragma once

#include <arx/ed/ads.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::ed::detail {

struct Keyword {
    std::wstring local;
    std::wstring global;
};

class KeywordList {
public:
    static KeywordList parse(std::wstring_view list);
    bool empty() const { return words.empty(); }
    // The keyword the answer names: "_name" looks among the global names, anything else among the
    // local ones; a name matches typed whole, as its capitals, or cut after its last capital.
    const Keyword* match(std::wstring_view answer) const;
    // Index from 1 as the jig statuses count keywords; 0 when none matches.
    int index_of(std::wstring_view answer) const;
    std::vector<Keyword> words;
};

struct Controls {
    int flags = 0;
    KeywordList keywords;
};

// What acedInitGet set, taken by the prompt that runs now (the next prompt starts without it).
Controls take_controls();
void set_controls(Controls controls);
// The text acedGetInput answers.
void set_input_text(std::wstring text);
const std::wstring& input_text();

enum class ReplyKind { text, enter, cancel, move };
struct Reply {
    ReplyKind kind;
    std::wstring text;
};

// Prints the prompt and takes the next answer. "^C" and the end of the input cancel (printing
// "*Cancel*"). Lines starting with "~" are cursor moves: given back with moves, skipped otherwise.
Reply ask(const ACHAR* prompt, bool moves = false);
// How many prompts were cancelled so far (a command that saw one more was cancelled).
unsigned long cancel_count();
// Asks the same prompt again after a refused answer: prints the message and fails the line.
void refuse(const std::wstring& message);
// The next ask() takes this answer before reading the input (the rest of a line split at a space).
void push_answer(std::wstring text);
// While quiet (a program's command with CMDECHO 0) prompts are not printed.
bool set_quiet(bool quiet);  // returns the previous state
// Prints the text as a line of its own on the command line.
void print_line(const std::wstring& text);

std::wstring trim(std::wstring_view text);
bool same_text(std::wstring_view a, std::wstring_view b);
std::wstring upper(std::wstring_view text);
bool parse_number(std::wstring_view text, double& value);
bool parse_integer(std::wstring_view text, long& value);
// "x,y[,z]", "@dx,dy[,dz]", "d<a", "@d<a" and "@" (the base itself). base: for "@", the last point
// when null. z defaults to the base's elevation for relative input, else 0.
bool parse_point(std::wstring_view text, const double* base, double out[3]);
// An angle typed in degrees, in radians.
double degrees_to_radians(double degrees);

}  // namespace vorn::ed::detail
