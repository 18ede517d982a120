// Line reading for scripts and standard input.
#include "script_source.h"

#include <win/codepage.h>
#include <win/text.h>

namespace vorn::host {

std::optional<vorn::ed::InputLine> StreamSource::next() {
    if (!m_pending.empty()) {
        auto line = std::move(m_pending.front());
        m_pending.pop_front();
        return line;
    }
    std::string raw;
    if (!std::getline(m_in, raw)) return std::nullopt;
    ++m_line;
    if (m_line == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A script saved by an editor in the ANSI code page (a Czech editor's default) is not UTF-8: from
    // its first line that is not valid UTF-8 on, it is read in that code page.
    if (!m_ansi && !raw.empty() &&
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, raw.data(), static_cast<int>(raw.size()), nullptr, 0) <= 0)
        m_ansi = true;
    return vorn::ed::InputLine{m_ansi ? vorn::win::from_ansi(raw) : vorn::win::from_utf8(raw), m_line};
}

}  // namespace vorn::host
