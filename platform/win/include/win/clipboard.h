// Global memory blocks and the clipboard, which the host keeps.
//
// CF_UNICODETEXT holds this platform's wide characters (wchar_t, 32 bits), so its block needs
// (length + 1) * sizeof(wchar_t) bytes; CF_TEXT holds ANSI code-page text and either is made from
// the other on request. When a changed clipboard is closed, its text goes to the transcript hook of
// the clipboard (the host prints it or writes it to a file) and, where the host allows it, to a
// desktop clipboard tool (wl-copy, xclip or xsel).
#pragma once

#include <win/types.h>

#include <string>

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define CF_TEXT 1
#define CF_UNICODETEXT 13

extern "C" {
// Null for a size the memory cannot give.
VORN_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
VORN_API LPVOID GlobalLock(HGLOBAL memory);
VORN_API BOOL GlobalUnlock(HGLOBAL memory);
VORN_API SIZE_T GlobalSize(HGLOBAL memory);
// Null on success, the block itself on failure.
VORN_API HGLOBAL GlobalFree(HGLOBAL memory);

// One thread at a time has the clipboard open.
VORN_API BOOL OpenClipboard(HWND owner);
VORN_API BOOL EmptyClipboard();
// The clipboard takes the block (the caller no longer frees it); only while open.
VORN_API HANDLE SetClipboardData(UINT format, HANDLE memory);
VORN_API HANDLE GetClipboardData(UINT format);
VORN_API BOOL IsClipboardFormatAvailable(UINT format);
VORN_API BOOL CloseClipboard();
}

namespace vorn::win {

// The clipboard's text (CF_UNICODETEXT, or CF_TEXT converted), empty when it holds none.
VORN_API std::wstring clipboard_text();
// Called with the new text each time a changed clipboard is closed.
using ClipboardHook = void (*)(void* context, const std::wstring& text);
VORN_API void set_clipboard_hook(ClipboardHook hook, void* context);
// Off by default; a host on a desktop turns it on to hand each new text to the desktop's tool.
VORN_API void set_desktop_clipboard_allowed(bool allowed);

}  // namespace vorn::win
