// clipboard: the text on the host's clipboard, printed or written to a file, so that a script sees
// what a command copied.
#include "host_commands.h"

#include <arx/ed/input.h>
#include <arx/rx/print.h>

#include <win/clipboard.h>
#include <win/path.h>
#include <win/text.h>

#include <fstream>

namespace vorn::host {

// Enter prints the text; a file name receives it as UTF-8, exactly as it is (line ends included).
void cmd_clipboard() {
    acutPrintf(L"\nFile for the clipboard text <print>: ");
    auto answer = vorn::ed::read_answer();
    std::wstring text = vorn::win::clipboard_text();
    if (!answer || answer->text.empty()) {
        acutPrintf(L"\n%s\n", text.c_str());
        return;
    }
    std::ofstream out(vorn::win::to_native_path(std::wstring_view(answer->text)), std::ios::binary | std::ios::trunc);
    out << vorn::win::to_utf8(text);
    out.close();
    if (!out) {
        acutPrintf(L"\nThe clipboard text cannot be written to %s.\n", answer->text.c_str());
        vorn::ed::mark_failure(L"the clipboard text was not written to " + answer->text);
        return;
    }
    acutPrintf(L"\nClipboard text written to %s.\n", answer->text.c_str());
}

}  // namespace vorn::host
