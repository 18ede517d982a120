// Shell and help calls go to the transcript and run nothing; the clipboard keeps and hands on text.
#include <win/clipboard.h>
#include <win/module.h>
#include <win/path.h>
#include <win/shell.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Collects each text a hook receives, in call order; the transcript and clipboard hooks both reach
// it through their void* context.
struct Seen {
    std::vector<std::wstring> lines;
};

// Matches the transcript hook's shape; the context passed with it must point at a Seen.
void on_line(void* context, const std::wstring& line) { static_cast<Seen*>(context)->lines.push_back(line); }

}  // namespace

// The hook is installed before the first call and removed before the checks, so only these four
// calls are counted. Four calls give three lines, because the empty target writes none.
TEST(Shell, CallsAreRecordedAndNothingRuns) {
    Seen seen;
    vorn::win::set_transcript_hook(on_line, &seen);
    std::string marker = ::testing::TempDir() + "shell_marker";
    // Any marker left by an earlier run is removed, so finding no file at the end can only mean
    // the command was not run.
    std::remove(marker.c_str());
    // By the Win32 convention, a ShellExecute result above 32 is success; here the URL is only
    // written to the transcript.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"https://example.com/vorn", nullptr, nullptr, SW_SHOW)), 32);
    // The expected 33 is above 31, which WinExec's callers read as success, even though the
    // transcript says the command line was not run.
    EXPECT_EQ(WinExec(("touch " + marker).c_str(), SW_SHOW), 33u);
    // An empty target fails as not found and adds no transcript line, as the count of three below
    // shows.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"", nullptr, nullptr, SW_SHOW)), SE_ERR_FNF);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"Z:\\nowhere\\vorn.pdf", nullptr, nullptr, SW_SHOW)),
              SE_ERR_FNF);
    vorn::win::set_transcript_hook(nullptr, nullptr);
    // The index of each line follows call order: URL, command line, then the missing file. The
    // lines are only checked out of order.
    ASSERT_EQ(seen.lines.size(), 3u);
    EXPECT_EQ(seen.lines[2], L"[shell] open Z:\\nowhere\\vorn.pdf (not found)");
    EXPECT_EQ(seen.lines[0], L"[shell] open https://example.com/vorn");
    EXPECT_EQ(seen.lines[1], L"[shell] command line not run: touch " + std::wstring(marker.begin(), marker.end()));
    // Opening the marker fails when the touch command never ran.
    std::ifstream ran(marker);
    EXPECT_FALSE(ran.good());
}

TEST(Shell, OnlyWebAndMailTargetsMayGoToTheDesktopOpener) {
    struct Case { const wchar_t* target; bool openable; } cases[] = {
        {L"https://example.com/a?b=c", true}, {L"http://x", true}, {L"mailto:podpora@example.com", true},
        {L"HTTPS://EXAMPLE.COM", true}, {L"file:///etc/passwd", false}, {L"/usr/bin/xterm", false},
        {L"https://a b", false}, {L"https://a\nb", false}, {L"https://", false}, {L"javascript:alert(1)", false},
        {L"-e https://x", false},
    };
    // The cases pass only http, https (in any letter case) and mailto targets; spaces, line
    // breaks, an empty host, other schemes, plain paths and leading option text all fail.
    for (auto& c : cases) EXPECT_EQ(vorn::win::is_openable_target(c.target), c.openable) << c.target;
}

TEST(Shell, HtmlHelpIsABuiltInLibraryWithItsOrdinal) {
    HMODULE help = LoadLibraryW(L"hhctrl.ocx");
    // The library loads by name. The second, upper-case load must return the same handle, and it
    // adds one to the load count.
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(LoadLibraryW(L"HHCTRL.OCX"), help);
    using HtmlHelpProc = HWND (*)(HWND, LPCSTR, UINT, DWORD_PTR);
    // Ordinal 14 must resolve to an entry of the HtmlHelp shape, while ordinal 999 gives none.
    auto entry = reinterpret_cast<HtmlHelpProc>(GetProcAddress(help, MAKEINTRESOURCEA(14)));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetProcAddress(help, MAKEINTRESOURCEA(999)), nullptr);
    // Cleared so that only the two help calls below appear in the transcript.
    vorn::win::clear_transcript();
    std::string chm = ::testing::TempDir() + "vorn.chm";
    std::ofstream(chm) << "help";
    // The temp path gets a Z: prefix and backslashes, which names the file just written; the
    // second call names a file that does not exist and gets "(the help file is missing)".
    std::string path = "Z:" + chm;
    for (auto& c : path) if (c == '/') c = '\\';
    entry(nullptr, path.c_str(), HH_HELP_CONTEXT, 1007);
    entry(nullptr, "Z:\\nowhere\\vorn.chm", HH_HELP_CONTEXT, 1000);
    auto lines = vorn::win::transcript_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"[help] " + std::wstring(path.begin(), path.end()) + L" topic 1007");
    EXPECT_EQ(lines[1], L"[help] Z:\\nowhere\\vorn.chm topic 1000 (the help file is missing)");
    // Two loads allow two successful frees; the third finds the count already at zero.
    EXPECT_TRUE(FreeLibrary(help));
    EXPECT_TRUE(FreeLibrary(help));
    EXPECT_FALSE(FreeLibrary(help));
}

namespace {
void on_clipboard(void* context, const std::wstring& text) { static_cast<Seen*>(context)->lines.push_back(text); }
}  // namespace

TEST(Clipboard, UnicodeTextAsTheBillOfMaterialsPutsIt) {
    Seen seen;
    vorn::win::set_clipboard_hook(on_clipboard, &seen);
    const std::wstring text = L"1\tDlažba KIPRAN\t12\t3.5\t\n";
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // The block holds the text plus its terminating wide NUL, hence size()+1 wide characters.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    // By the time CloseClipboard returns, the hook has received the text exactly once.
    ASSERT_TRUE(CloseClipboard());
    vorn::win::set_clipboard_hook(nullptr, nullptr);
    ASSERT_EQ(seen.lines.size(), 1u);
    EXPECT_EQ(seen.lines[0], text);
    EXPECT_EQ(vorn::win::clipboard_text(), text);

    // Reading takes the clipboard open; the 8-bit form is made from the wide one.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The narrow form is produced on request from the stored wide text. In the expected string
    // only the one non-ASCII letter differs, and it becomes a single byte.
    HANDLE narrow = GetClipboardData(CF_TEXT);
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(narrow)), "1\tDla\x9e" "ba KIPRAN\t12\t3.5\t\n");
    GlobalUnlock(narrow);
    ASSERT_TRUE(CloseClipboard());
    // A second close fails because the clipboard is no longer open.
    EXPECT_FALSE(CloseClipboard());
}

TEST(Clipboard, AnUnterminatedBlockIsReadWithinItsSize) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // Exactly three wide characters with no terminator, so the reader must stop at the block's
    // size.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(wchar_t));
    std::wmemcpy(static_cast<wchar_t*>(GlobalLock(block)), L"abc", 3);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    EXPECT_EQ(vorn::win::clipboard_text(), L"abc");
    // A request for the largest SIZE_T must fail with null rather than wrap around.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, ~static_cast<SIZE_T>(0)), nullptr);
}
