// Files, file dialogs and boxes shown for other threads.
#include <mfc/mfc.h>

#include "transcript_capture.h"

#include <gtest/gtest.h>
#include <win/path.h>
#include <win/text.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Returns a path for the named file in the build tree's test folder, creating the folder and
// removing any file of that name left by an earlier run, so each test starts without it.
std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::path(VORN_BINARY_DIR) / "platform/mfc/tests/files";
    std::filesystem::create_directories(dir);
    auto p = dir / name;
    std::filesystem::remove(p);
    return p;
}

// Makes a ScriptDriver the active dialog driver for as long as it lives and puts the previous
// driver back when destroyed, so it must outlive every dialog the test opens. Each line the driver
// asks for is taken from the front of lines, and nullopt is returned once the queue is empty. Each
// reported error is kept in errors as "line: message".
struct Script {
    explicit Script(std::deque<std::string> l)
        : lines(std::move(l)),
          driver([this]() -> std::optional<std::string> {
                     if (lines.empty()) return std::nullopt;
                     auto x = lines.front();
                     lines.pop_front();
                     return x;
                 },
                 [this](const std::string& line, const std::string& m) { errors.push_back(line + ": " + m); }) {
        // set_active_driver returns the driver it replaces; keeping it in old lets the destructor
        // restore it even when an assertion ends the test early.
        old = vorn::mfc::set_active_driver(&driver);
    }
    ~Script() { vorn::mfc::set_active_driver(old); }
    std::deque<std::string> lines;
    std::vector<std::string> errors;
    TranscriptCapture capture;
    // Aliases capture.lines; capture is declared first, so the reference binds to a member that is
    // already constructed.
    std::vector<std::string>& transcript = capture.lines;
    // Declared after lines and errors, which its callbacks read and write.
    vorn::mfc::ScriptDriver driver;
    vorn::mfc::DialogDriver* old = nullptr;
};

}  // namespace

TEST(Files, StdioFilesWriteTextModeInTheAnsiCodePage) {
    auto path = scratch("report.txt");
    CStdioFile f;
    // typeText makes each "\n" become CR LF on disk, as the byte check below shows.
    ASSERT_TRUE(f.Open(vorn::win::to_windows_path(path.string()).c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    f.WriteString(L"Název\tPočet\n");
    f.WriteString(L"žula\t3\n");
    f.Close();
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    // Code page 1250: "á" is 0xE1, "č" 0xE8, "ž" 0x9E; every line ends with CR LF.
    EXPECT_EQ(all.str(), "N\xE1zev\tPo\xE8" "et\r\n\x9Eula\t3\r\n");
    CStdioFile back;
    ASSERT_TRUE(back.Open(vorn::win::to_windows_path(path.string()).c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    // ReadString returns the line without its line end.
    ASSERT_TRUE(back.ReadString(line));
    EXPECT_EQ(line, L"Název\tPočet");
    CFileException error;
    CStdioFile missing;
    // A missing folder makes Open return FALSE and fill the given exception instead of throwing
    // it.
    EXPECT_FALSE(missing.Open(L"Z:\\no\\such\\folder\\x.txt", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

TEST(Files, SaveDialogsAddTheExtensionAndAskBeforeReplacing) {
    auto existing = scratch("vorn.txt");
    // Creates vorn.txt so that the first answer names a file that already exists.
    std::ofstream(existing) << "old";
    // The folder in Windows form, as UTF-8, so that the answers can append backslash-separated
    // names.
    std::string base = vorn::win::to_utf8(vorn::win::to_windows_path(existing.parent_path().string()));
    // Trace: "vorn" gets the default extension and becomes vorn.txt, which exists, so
    // OFN_OVERWRITEPROMPT asks and "answer no" refuses. The dialog stays open, "novy" becomes
    // novy.txt, and "answer cancel" is left for the second dialog.
    Script s({"answer " + base + "\\vorn", "answer no", "answer " + base + "\\novy", "answer cancel"});
    CFileDialog save(FALSE, L"txt", L"vorn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"Textové soubory (*.txt)|*.txt||");
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetFileName(), L"novy.txt");
    EXPECT_EQ(save.GetFileTitle(), L"novy");
    CFileDialog again(FALSE, L"txt", L"vorn");
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    bool asked = false;
    // The overwrite question is found by its Czech wording in the transcript.
    for (auto& l : s.transcript) asked |= l.find("již existuje") != std::string::npos;
    EXPECT_TRUE(asked);
}

TEST(Files, ABoxOfAWorkerThreadIsShownByTheWindowsThread) {
    Script s({"answer ok"});
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    int result = 0;
    bool done = false;
    // The worker asks for a box owned by a window of the main thread and blocks until the box
    // returns "answer ok".
    std::thread worker([&] {
        result = vorn::mfc::show_message_box(owner.m_hWnd, L"Prohledávání souborů bylo dokončeno", L"Informace",
                                             MB_ICONINFORMATION);
        done = true;
    });
    // The main thread, which created owner, keeps pumping messages until the worker's call
    // returns, which gives it the chance to show the box the worker asked for.
    while (!done) {
        vorn::mfc::pump_messages();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(s.errors.empty());
    owner.DestroyWindow();
}

TEST(Files, WindowsWithASystemMenuGetOne) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), L"w", WS_OVERLAPPED | WS_SYSMENU, 0, 0, 10, 10, nullptr, nullptr));
    CMenu* menu = w.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    // Counting relative to the existing items keeps the test independent of how many items the
    // default system menu has.
    int before = menu->GetMenuItemCount();
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 0x10, L"&O aplikaci...");
    // A second GetSystemMenu(FALSE) returns the menu as changed, not a new copy.
    EXPECT_EQ(w.GetSystemMenu(FALSE)->GetMenuItemCount(), before + 2);
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    w.SetIcon(icon, TRUE);
    EXPECT_EQ(w.GetIcon(TRUE), icon);
    // Only the big icon was set, so the small one stays null.
    EXPECT_EQ(w.GetIcon(FALSE), nullptr);
    w.DestroyWindow();
}

TEST(Gdi, MemoryDrawingReachesTheBitmapAndImageLists) {
    CDC screen;
    screen.Attach(GetDC(nullptr));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 12, 12));
    // Keeps the previously selected bitmap so it can be selected back before the bitmap is read
    // directly.
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 12, 12, RGB(255, 0, 255));
    CRect inner(1, 1, 11, 11);
    // inner covers pixels 1 to 10, right and bottom exclusive, so a one-pixel magenta border stays
    // and (11,11) keeps the first fill.
    memory.FillSolidRect(&inner, RGB(0, 128, 64));
    memory.SetPixel(5, 5, RGB(1, 2, 3));
    EXPECT_EQ(memory.GetPixel(5, 5), RGB(1, 2, 3));
    memory.SelectObject(old);
    EXPECT_EQ(vorn::mfc::bitmap_pixel(bitmap, 0, 0), RGB(255, 0, 255));
    EXPECT_EQ(vorn::mfc::bitmap_pixel(bitmap, 1, 1), RGB(0, 128, 64));
    EXPECT_EQ(vorn::mfc::bitmap_pixel(bitmap, 11, 11), RGB(255, 0, 255));
    CImageList images;
    ASSERT_TRUE(images.Create(12, 12, ILC_COLOR8 | ILC_MASK, 113, 0));
    // Magenta is the mask colour, so the border becomes transparent; Add returns the index of each
    // new image: 0, then 1.
    EXPECT_EQ(images.Add(&bitmap, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.Add(&bitmap, RGB(255, 0, 255)), 1);
    EXPECT_EQ(images.GetImageCount(), 2);
    HBITMAP copy = vorn::mfc::image_list_bitmap(images, 1);
    EXPECT_EQ(vorn::mfc::bitmap_pixel(copy, 1, 1), RGB(0, 128, 64));
    DeleteObject(copy);
    // Index 2 is past the two images, so no bitmap is returned.
    EXPECT_EQ(vorn::mfc::image_list_bitmap(images, 2), nullptr);
    // A bitmap still selected into a device context is not deleted from under it.
    CBitmap held;
    held.CreateCompatibleBitmap(&screen, 2, 2);
    CBitmap* prev = memory.SelectObject(&held);
    EXPECT_FALSE(DeleteObject(held));
    memory.SelectObject(prev);
    // Detach takes the screen DC back from the CDC so that ReleaseDC, not the CDC's destructor,
    // frees it.
    ReleaseDC(nullptr, screen.Detach());
}

TEST(Drivers, TheTerminalShowsTheFormAndKeepsTheDialogOpenAfterAMistake) {
    std::deque<std::string> lines = {"set 4711 x", "cancel"};
    std::string shown;
    // The first callback supplies command lines and the second collects everything the terminal
    // prints. "set 4711 x" names no control, which is reported as an error without ending the
    // dialog, so the following "cancel" is still read.
    vorn::mfc::TerminalDriver driver(
        [&]() -> std::optional<std::string> {
            if (lines.empty()) return std::nullopt;
            auto l = lines.front();
            lines.pop_front();
            return l;
        },
        [&](const std::string& text) { shown += text; });
    auto* old = vorn::mfc::set_active_driver(&driver);
    CDialog dlg(500);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    vorn::mfc::set_active_driver(old);
    EXPECT_NE(shown.find("[dialog 500 \"Zkušební dialog\"]"), std::string::npos);
    EXPECT_NE(shown.find("ERROR: the dialog has no control 4711"), std::string::npos);
    EXPECT_TRUE(lines.empty());  // the dialog stayed open for the cancel
}
