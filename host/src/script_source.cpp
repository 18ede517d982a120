// Line reading for scripts and standard input.
#include "script_source.h"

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
    return vorn::ed::InputLine{vorn::win::from_utf8(raw), m_line};
}

}  // namespace vorn::host
