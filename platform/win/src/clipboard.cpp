// Global memory blocks and the host's clipboard, with the hand-over to a desktop clipboard tool.
#include <win/clipboard.h>

#include "program.h"

#include <win/codepage.h>
#include <win/module.h>
#include <win/text.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The process environment, handed unchanged to the spawned clipboard tool.
extern char** environ;

namespace vorn::win {
namespace {

// A block's header; its bytes follow it in the same malloc. Because data[1] is part of
// sizeof(Block), a block of n bytes always has room for a byte at data[n].
struct Block {
    std::size_t size = 0;
    int locks = 0;
    char data[1];
};

// Every live block, keyed by handle. Any handle that is not in live is refused by the Global
// functions, so a freed or unknown handle is never read.
struct Blocks {
    std::mutex lock;
    std::map<HGLOBAL, Block*> live;
};

Blocks& blocks() {
    // Made on the heap and never deleted, so the table is still usable from the destructors of
    // static objects at exit.
    static Blocks* b = new Blocks;
    return *b;
}

// Returns null for a handle that is not live.
Block* find_block(HGLOBAL h) {
    auto& b = blocks();
    std::lock_guard guard(b.lock);
    auto it = b.live.find(h);
    return it == b.live.end() ? nullptr : it->second;
}

// The block leaves the table under the lock and is freed after the lock is released. An unknown
// handle is ignored, so freeing the same handle a second time does nothing.
void free_block(HGLOBAL h) {
    Block* block = nullptr;
    {
        auto& b = blocks();
        std::lock_guard guard(b.lock);
        auto it = b.live.find(h);
        if (it == b.live.end()) return;
        block = it->second;
        b.live.erase(it);
    }
    std::free(block);
}

// One thread holds the clipboard at a time; open and opener record which one. changed marks an
// EmptyClipboard or SetClipboardData since the opening, and CloseClipboard reports it.
struct Clipboard {
    std::mutex lock;
    bool open = false;
    std::thread::id opener;
    bool changed = false;
    std::map<UINT, HGLOBAL> formats;
    std::map<UINT, HGLOBAL> made;  // formats converted on request, freed with the rest
    ClipboardHook hook = nullptr;
    void* context = nullptr;
};

Clipboard& clipboard() {
    static Clipboard* c = new Clipboard;
    return *c;
}

// Off until the host allows it. CloseClipboard reads it outside the clipboard lock.
std::atomic<bool> g_desktop_allowed{false};

// Being open is not enough: only the thread that opened the clipboard may empty, set, get or close
// it.
bool held_by_me(Clipboard& c) { return c.open && c.opener == std::this_thread::get_id(); }

// Frees the blocks in both maps, because the clipboard owns every handle given to SetClipboardData
// and every conversion it made.
void clear_formats(Clipboard& c) {
    for (auto& [f, h] : c.formats) free_block(h);
    for (auto& [f, h] : c.made) free_block(h);
    c.formats.clear();
    c.made.clear();
}

// The text of a block, never reading past its size, even when the text is not terminated.
std::wstring block_text(HGLOBAL h, UINT format) {
    Block* b = find_block(h);
    if (!b) return {};
    // A wide block is counted in wchar_t units and ends at the first zero unit; any partial unit
    // at the end is ignored. A narrow block is read in the ANSI code page: a 10-byte block holding
    // "abc" and a NUL gives "abc".
    if (format == CF_UNICODETEXT) {
        std::size_t n = b->size / sizeof(wchar_t);
        const auto* w = reinterpret_cast<const wchar_t*>(b->data);
        std::size_t len = 0;
        while (len < n && w[len]) ++len;
        return std::wstring(w, len);
    }
    std::size_t len = 0;
    while (len < b->size && b->data[len]) ++len;
    return from_ansi(std::string_view(b->data, len));
}

// Returns null when GlobalAlloc fails. Otherwise the new block holds a copy of the bytes, and its
// data is reached by looking the handle up again.
HGLOBAL make_block(const void* data, std::size_t bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (h) std::memcpy(find_block(h)->data, data, bytes);
    return h;
}

// Writes the text to the desktop's clipboard tool through a pipe; nothing when there is none.
void hand_to_desktop(const std::wstring& text) {
    std::vector<std::string> argv;
    // Tries Wayland first with wl-copy. Only when that finds nothing does it try X11, with xclip
    // and then xsel.
    if (std::getenv("WAYLAND_DISPLAY")) {
        if (auto p = detail::find_program("wl-copy"); !p.empty()) argv = {p};
    }
    if (argv.empty() && std::getenv("DISPLAY")) {
        if (auto p = detail::find_program("xclip"); !p.empty()) argv = {p, "-selection", "clipboard"};
        else if (auto q = detail::find_program("xsel"); !q.empty()) argv = {q, "--clipboard", "--input"};
    }
    if (argv.empty()) return;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child. The dup2 copy that becomes the child's
    // standard input does not carry the flag. The only write end is then the parent's, so the tool
    // sees end of input once the parent closes it.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    // The spawn failed, so there is no child to feed or to wait for.
    if (rc != 0) { close(fds[1]); return; }
    // Written here, so that the text is handed over before the host may end; only the wait for
    // the tool (which keeps the selection from then on in a process of its own) is left to a thread.
    std::string utf8 = to_utf8(text);
    std::size_t done = 0;
    while (done < utf8.size()) {
        ssize_t n = write(fds[1], utf8.data() + done, utf8.size() - done);
        // An interrupted write is retried. Any other failure, or a write of zero bytes, stops the
        // loop, and the tool keeps whatever was written so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    // The detached thread reaps the child when it ends, so the caller does not block and no zombie
    // process is left.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace

// Prefers the Unicode text and falls back to the narrow text; returns empty when neither is set.
// It needs no OpenClipboard.
std::wstring clipboard_text() {
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (auto it = c.formats.find(CF_UNICODETEXT); it != c.formats.end()) return block_text(it->second, CF_UNICODETEXT);
    if (auto it = c.formats.find(CF_TEXT); it != c.formats.end()) return block_text(it->second, CF_TEXT);
    return {};
}

// CloseClipboard copies the hook under the same lock, so a change takes effect at the next close.
void set_clipboard_hook(ClipboardHook hook, void* context) {
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    c.hook = hook;
    c.context = context;
}

void set_desktop_clipboard_allowed(bool allowed) { g_desktop_allowed = allowed; }

}  // namespace vorn::win

using namespace vorn::win;

extern "C" {

// Sizes over 2^40 bytes are refused before malloc, which also keeps sizeof(Block) + bytes from
// overflowing. The handle is the block's own address. GMEM_ZEROINIT also zeroes the byte at
// data[bytes]; no other flag is looked at.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (bytes > (static_cast<SIZE_T>(1) << 40)) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return nullptr; }
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + bytes));
    if (!block) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return nullptr; }
    block->size = bytes;
    block->locks = 0;
    if (flags & GMEM_ZEROINIT) std::memset(block->data, 0, bytes + 1);
    HGLOBAL h = reinterpret_cast<HGLOBAL>(block);
    auto& b = blocks();
    std::lock_guard guard(b.lock);
    b.live.emplace(h, block);
    return h;
}

// Counts the locks. Every lock returns the same address, because blocks never move.
LPVOID GlobalLock(HGLOBAL memory) {
    Block* b = find_block(memory);
    if (!b) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    ++b->locks;
    return b->data;
}

// Returns TRUE while locks remain and FALSE once the count is zero. The last error is cleared so
// that a caller can tell this FALSE from a failure. Unlocking a block that is not locked leaves
// the count at 0.
BOOL GlobalUnlock(HGLOBAL memory) {
    Block* b = find_block(memory);
    if (!b) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if (b->locks > 0) --b->locks;
    SetLastError(ERROR_SUCCESS);
    return b->locks > 0 ? TRUE : FALSE;
}

// Returns 0 for an unknown handle, the same as for a block of no bytes.
SIZE_T GlobalSize(HGLOBAL memory) {
    Block* b = find_block(memory);
    return b ? b->size : 0;
}

// Returns null on success. A handle that is not live comes back unchanged, with
// ERROR_INVALID_HANDLE set. Lock counts are not checked.
HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!find_block(memory)) { SetLastError(ERROR_INVALID_HANDLE); return memory; }
    free_block(memory);
    return nullptr;
}

// Opening again from the holding thread succeeds. Another thread is refused until that thread
// calls CloseClipboard. The window is not kept.
BOOL OpenClipboard(HWND) {
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (c.open && c.opener != std::this_thread::get_id()) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
    c.open = true;
    c.opener = std::this_thread::get_id();
    return TRUE;
}

// Frees every format, conversions included, and marks a change even when nothing had been set.
BOOL EmptyClipboard() {
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (!held_by_me(c)) { SetLastError(ERROR_CLIPBOARD_NOT_OPEN); return FALSE; }
    clear_formats(c);
    c.changed = true;
    return TRUE;
}

// Only CF_TEXT and CF_UNICODETEXT are accepted, and only with a live handle. From here on the
// clipboard owns the block. The format's former block is freed unless it is the same handle, and
// every cached conversion is dropped because it no longer matches.
HANDLE SetClipboardData(UINT format, HANDLE memory) {
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (!held_by_me(c)) { SetLastError(ERROR_CLIPBOARD_NOT_OPEN); return nullptr; }
    if (format != CF_TEXT && format != CF_UNICODETEXT) { SetLastError(ERROR_NOT_SUPPORTED); return nullptr; }
    if (!memory || !find_block(memory)) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    if (auto it = c.formats.find(format); it != c.formats.end() && it->second != memory) free_block(it->second);
    for (auto& [f, h] : c.made) free_block(h);
    c.made.clear();
    c.formats[format] = memory;
    c.changed = true;
    return memory;
}

// Looks in the directly set formats first, then in the cached conversions. The clipboard keeps
// ownership of the handle it returns.
HANDLE GetClipboardData(UINT format) {
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (!held_by_me(c)) { SetLastError(ERROR_CLIPBOARD_NOT_OPEN); return nullptr; }
    if (auto it = c.formats.find(format); it != c.formats.end()) return it->second;
    if (auto it = c.made.find(format); it != c.made.end()) return it->second;
    // The other text format, converted, as Windows gives it.
    HGLOBAL made = nullptr;
    // Converted once and cached in made until the next set or empty. A Unicode "Ab" asked for as
    // CF_TEXT becomes a 3-byte block, terminator included.
    if (format == CF_TEXT) {
        if (auto it = c.formats.find(CF_UNICODETEXT); it != c.formats.end()) {
            std::string a = to_ansi(block_text(it->second, CF_UNICODETEXT));
            made = make_block(a.c_str(), a.size() + 1);
        }
    } else if (format == CF_UNICODETEXT) {
        if (auto it = c.formats.find(CF_TEXT); it != c.formats.end()) {
            std::wstring w = block_text(it->second, CF_TEXT);
            made = make_block(w.c_str(), (w.size() + 1) * sizeof(wchar_t));
        }
    }
    // When neither text form is set there is nothing to convert, and the call fails with
    // ERROR_FILE_NOT_FOUND.
    if (made) c.made[format] = made;
    else SetLastError(ERROR_FILE_NOT_FOUND);
    return made;
}

// Either text form makes both available, since GetClipboardData converts between them.
// SetClipboardData takes no other format, so any other format reports false.
BOOL IsClipboardFormatAvailable(UINT format) {
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    bool text = c.formats.count(CF_TEXT) || c.formats.count(CF_UNICODETEXT);
    return (format == CF_TEXT || format == CF_UNICODETEXT) ? text : c.formats.count(format) != 0;
}

// State is read and reset under the lock. The hook and the desktop hand-over run after the lock is
// released, so a hook may call clipboard_text without blocking on the lock. The text is empty when
// the only change was an EmptyClipboard.
BOOL CloseClipboard() {
    ClipboardHook hook = nullptr;
    void* context = nullptr;
    std::wstring text;
    bool changed = false;
    {
        auto& c = clipboard();
        std::lock_guard guard(c.lock);
        if (!held_by_me(c)) { SetLastError(ERROR_CLIPBOARD_NOT_OPEN); return FALSE; }
        c.open = false;
        changed = c.changed;
        c.changed = false;
        if (changed) {
            if (auto it = c.formats.find(CF_UNICODETEXT); it != c.formats.end()) text = block_text(it->second, CF_UNICODETEXT);
            else if (auto t = c.formats.find(CF_TEXT); t != c.formats.end()) text = block_text(t->second, CF_TEXT);
        }
        hook = c.hook;
        context = c.context;
    }
    // Reported only when something changed since the opening; a session that only read data tells
    // nobody.
    if (changed) {
        if (hook) hook(context, text);
        if (g_desktop_allowed) hand_to_desktop(text);
    }
    return TRUE;
}

}  // extern "C"
