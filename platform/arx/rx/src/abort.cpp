// acrx_abort: refuses the offending module instead of ending the host.
#include <arx/rx/abort.h>

#include <arx/rx/print.h>

#include <win/format.h>
#include <win/text.h>

#include <cstdarg>

namespace vorn::rx {
AbortError::AbortError(const std::wstring& message)
    : std::runtime_error(vorn::win::to_utf8(message)), m_message(message) {}
}  // namespace vorn::rx

void acrx_abort(const ACHAR* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = vorn::win::vformat(format, args);
    va_end(args);
    vorn::rx::write_command_line(L"\n" + text + L"\n");
    throw vorn::rx::AbortError(text);
}
