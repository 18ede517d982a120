// The context help: the HTML help library loaded once per application object, and vhelp.
#include "help.h"

#include "vornuiapp.h"

#include <win/codepage.h>
#include <win/format.h>
#include <win/module.h>
#include <win/shell.h>

#include <string>

namespace {
// The library's 8-bit entry (HtmlHelpA) is its ordinal 14.
using HtmlHelpEntry = HWND (*)(HWND, LPCSTR, UINT, DWORD_PTR);
constexpr WORD kHtmlHelpOrdinal = 14;

std::string to_ansi(const std::wstring& text) {
    // The first call measures the text, terminator included, in the thread's code page; the second
    // fills the buffer, and the resize drops the terminator.
    int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}
}  // namespace

void CVornUiArxApp::ShowHelp(DWORD contextId) {
    // The library is loaded on first use and its handle is kept in the application object for
    // later calls. If it cannot be loaded, the call does nothing.
    if (!m_hHtmlHelp) {
        m_hHtmlHelp = LoadLibraryW(L"hhctrl.ocx");
        if (!m_hHtmlHelp) return;
    }
    auto entry = reinterpret_cast<HtmlHelpEntry>(
        GetProcAddress(m_hHtmlHelp, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(kHtmlHelpOrdinal))));
    if (!entry) return;
    const wchar_t* folder = GetModuleFolder();
    // Without a module folder the path becomes a bare backslash followed by the file name.
    std::string path = to_ansi(vorn::win::format(L"%s\\vorn.chm", folder ? folder : L""));
    // The path goes in 8-bit form because the entry resolved is the ANSI one.
    entry(nullptr, path.c_str(), HH_HELP_CONTEXT, contextId);
}

void ShowVornHelp(DWORD topic) {
    // Nothing happens when there is no application object.
    if (CVornUiArxApp* app = CVornUiArxApp::GetUiApp()) app->ShowHelp(topic);
}

void cmdHelp() { ShowVornHelp(kHelpMain); }
