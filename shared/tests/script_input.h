// Answers for the editor's prompts from a list of lines, and the command line they produce.
#pragma once

#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/rx/print.h>

#include <string>
#include <vector>

// Replays a fixed list of lines as non-interactive editor input and records the command-line text
// in transcript. The constructor installs it and the destructor restores the previous input source
// and sink.
class ScriptInput : public vorn::ed::InputSource {
public:
    explicit ScriptInput(std::vector<std::wstring> lines) : m_lines(std::move(lines))
    {
        m_previous = vorn::ed::set_input_source(this);
        vorn::ed::clear_failures();
        // The plain sink is switched off while the text goes to transcript instead.
        m_previousSink = vorn::rx::set_command_line_sink(nullptr);
        vorn::ed::install_command_line([this](std::wstring_view text) { transcript += text; });
    }
    ~ScriptInput() override
    {
        vorn::ed::set_input_source(m_previous);
        vorn::rx::set_command_line_sink(m_previousSink);
        vorn::ed::clear_failures();
    }
    // Returns nothing once every line has been read. Each line carries its 1-based number, which
    // is also what consumed reports.
    std::optional<vorn::ed::InputLine> next() override
    {
        if (m_pos >= m_lines.size())
            return std::nullopt;
        ++m_pos;
        return vorn::ed::InputLine{m_lines[m_pos - 1], static_cast<int>(m_pos)};
    }
    bool interactive() const override { return false; }
    std::size_t consumed() const { return m_pos; }

    std::wstring transcript;

private:
    std::vector<std::wstring> m_lines;
    std::size_t m_pos = 0;
    vorn::ed::InputSource* m_previous = nullptr;
    vorn::rx::CommandLineSink m_previousSink;
};
