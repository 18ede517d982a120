// A scripted input source and a captured command line for the editor's tests.
#pragma once

#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/rx/print.h>

#include <string>
#include <vector>

namespace vorn::ed::testing {

// Replays a fixed list of lines as the editor's input and gathers all command-line output into
// transcript. Construction installs it as the input source, clears recorded failures and takes
// over the command-line sink. Destruction puts back the source and sink that were in place before
// and clears failures again, so it is meant to live for one test's scope.
class ScriptInput : public InputSource {
public:
    explicit ScriptInput(std::vector<std::wstring> lines) : m_lines(std::move(lines)) {
        m_previous = set_input_source(this);
        clear_failures();
        m_previous_sink = vorn::rx::set_command_line_sink(nullptr);
        install_command_line([this](std::wstring_view t) { transcript += t; });
    }
    ~ScriptInput() override {
        set_input_source(m_previous);
        vorn::rx::set_command_line_sink(m_previous_sink);
        clear_failures();
    }
    std::optional<InputLine> next() override {
        if (m_pos >= m_lines.size()) return std::nullopt;
        ++m_pos;
        return InputLine{m_lines[m_pos - 1], static_cast<int>(m_pos)};
    }
    bool interactive() const override { return false; }
    std::size_t consumed() const { return m_pos; }

    std::wstring transcript;

private:
    std::vector<std::wstring> m_lines;
    std::size_t m_pos = 0;
    InputSource* m_previous = nullptr;
    vorn::rx::CommandLineSink m_previous_sink;
};

}  // namespace vorn::ed::testing
