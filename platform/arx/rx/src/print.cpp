// acutPrintf and the command-line sink.
#include <arx/rx/print.h>

#include <win/format.h>
#include <win/text.h>

#include <cstdarg>
#include <cstdio>

namespace vorn::rx {
namespace {
CommandLineSink& sink() {
    // The default sink converts the text to UTF-8 and writes the bytes to stdout, adding no
    // newline.
    static CommandLineSink s = [](std::wstring_view text) {
        std::string utf8 = vorn::win::to_utf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    };
    return s;
}
}  // namespace

// Returns the previous sink so the caller can restore it; an empty sink silences all output,
// because write_command_line checks for one.
CommandLineSink set_command_line_sink(CommandLineSink s) {
    CommandLineSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void write_command_line(std::wstring_view text) {
    if (sink()) sink()(text);
}

}  // namespace vorn::rx

int acutPrintf(const ACHAR* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = vorn::win::vformat(format, args);
    va_end(args);
    vorn::rx::write_command_line(text);
    // The count is of wide characters in the formatted text, not of bytes written.
    return static_cast<int>(text.size());
}
