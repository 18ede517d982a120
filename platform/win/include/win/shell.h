// Shell and help calls: ShellExecute, WinExec and HTML Help, recorded in the host's transcript.
//
// Nothing handed to these functions is ever run as a command line. Every call becomes one line of the
// transcript (see set_transcript_hook). A host on a desktop may allow opening http, https and mailto
// targets with the desktop's opener (xdg-open), which then receives the target as one argument.
// HTML Help is the library "hhctrl.ocx", which LoadLibraryW finds built in; its entry of ordinal 14
// (HtmlHelpA) and HtmlHelpW record the help file and the topic.
#pragma once

#include <win/types.h>

#include <string>
#include <string_view>
#include <vector>

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWDEFAULT 10

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_NOASSOC 31

#define HH_DISPLAY_TOPIC 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

extern "C" {
// Records the call and gives 42 (success); with the desktop opener allowed, an http, https or mailto
// target is also opened. A null or empty target, or a file that is not there, gives SE_ERR_FNF.
VORN_API HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                                 INT show);
VORN_API HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                                 INT show);
// Records the command line (ANSI code page) without running it and gives 33, the first success value.
VORN_API UINT WinExec(LPCSTR command_line, UINT show);
VORN_API HWND HtmlHelpA(HWND owner, LPCSTR file, UINT command, DWORD_PTR data);
VORN_API HWND HtmlHelpW(HWND owner, LPCWSTR file, UINT command, DWORD_PTR data);
}

namespace vorn::win {

// Receives each transcript line of the platform (shell and help calls, clipboard changes) as it is
// made; the host prints them. Without a hook the lines are only kept (the last 1000).
using TranscriptHook = void (*)(void* context, const std::wstring& line);
VORN_API void set_transcript_hook(TranscriptHook hook, void* context);
VORN_API void transcript(const std::wstring& line);
// The kept lines since the last clear, oldest first.
VORN_API std::vector<std::wstring> transcript_lines();
VORN_API void clear_transcript();

// Off by default; a terminal host on a desktop turns it on.
VORN_API void set_desktop_opener_allowed(bool allowed);
// The program that opens targets on this desktop ("xdg-open" found on PATH), empty when none.
VORN_API std::string desktop_opener();
// True for the targets the desktop opener may be given: http://, https:// or mailto: and no
// control characters or blanks.
VORN_API bool is_openable_target(std::wstring_view target);

}  // namespace vorn::win
