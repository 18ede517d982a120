// Input sources of the host: a script file or standard input, read line by line.
#pragma once

#include <arx/ed/input.h>

#include <deque>
#include <istream>
#include <memory>
#include <string>

namespace vorn::host {

// Reads UTF-8 lines (a BOM and CR LF endings are accepted), or lines in the ANSI code page from the
// first line that is not UTF-8 on; lines pushed back are read first.
class StreamSource : public vorn::ed::InputSource {
public:
    StreamSource(std::istream& in, bool interactive) : m_in(in), m_interactive(interactive) {}
    std::optional<vorn::ed::InputLine> next() override;
    bool interactive() const override { return m_interactive; }
    // The rest of a command line ("appload vornui.arx") is the command's first answer.
    void push_front(vorn::ed::InputLine line) { m_pending.push_front(std::move(line)); }
    int line_number() const { return m_line; }

private:
    std::istream& m_in;
    bool m_interactive;
    int m_line = 0;
    bool m_ansi = false;  // a line was not UTF-8: the script is in the ANSI code page
    std::deque<vorn::ed::InputLine> m_pending;
};

}  // namespace vorn::host
