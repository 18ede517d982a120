// acutPrintf and the host's command line that it writes to.
#pragma once

#include <arx/rx/types.h>

#include <functional>
#include <string_view>

// Formats with the platform's wide formatter (%s takes a wide string) and writes to the command line.
VORN_API int acutPrintf(const ACHAR* format, ...);

namespace vorn::rx {
using CommandLineSink = std::function<void(std::wstring_view text)>;
// Sets where the command line goes (default: standard output in UTF-8); returns the previous sink.
VORN_API CommandLineSink set_command_line_sink(CommandLineSink sink);
VORN_API void write_command_line(std::wstring_view text);
}  // namespace vorn::rx
