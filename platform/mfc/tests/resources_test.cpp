// Resources compiled into modules and found along the resource chain.
#include <mfc/mfc.h>

#include "transcript_capture.h"

#include <gtest/gtest.h>

namespace {

// Loads two resource modules and saves the current resource handle before each test; afterwards it
// restores the handle and frees the modules. A test that frees a module itself nulls its handle so
// TearDown does not free it again.
struct Modules : ::testing::Test {
    void SetUp() override {
        // The empty wide literal in front makes the concatenated path a wide string.
        a = LoadLibraryW(L"" RESOURCES_A_W);
        b = LoadLibraryW(L"" RESOURCES_B_W);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        saved = AfxGetResourceHandle();
    }
    void TearDown() override {
        AfxSetResourceHandle(saved);
        if (b) FreeLibrary(b);
        if (a) FreeLibrary(a);
    }
    HMODULE a = nullptr;
    HMODULE b = nullptr;
    HINSTANCE saved = nullptr;
};

}  // namespace

TEST_F(Modules, EachModuleFindsItsOwnResourcesByItsInstanceHandle) {
    // text starts non-empty so the test can see that a failed LoadStringW leaves it empty.
    wchar_t text[64] = {L'?'};
    // 10 is the number of characters copied, terminator excluded: "z modulu A" has 10.
    EXPECT_EQ(LoadStringW(a, 1, text, 64), 10);
    EXPECT_STREQ(text, L"z modulu A");
    EXPECT_EQ(LoadStringW(b, 1, text, 64), 10);
    EXPECT_STREQ(text, L"z modulu B");
    EXPECT_NE(FindResourceW(a, MAKEINTRESOURCEW(100), RT_DIALOG), nullptr);
    // Dialog 200 is not in A; the chain test below finds it in B.
    EXPECT_EQ(FindResourceW(a, MAKEINTRESOURCEW(200), RT_DIALOG), nullptr);
    EXPECT_EQ(LoadStringW(a, 99, text, 64), 0);
    EXPECT_STREQ(text, L"");
}

TEST_F(Modules, TheChainSwitchFollowsTheCurrentResourceHandle) {
    // The program has no string 1: the chain gives the first extension module that has it.
    CString s;
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, L"z modulu A");
    // With B as the resource handle, B's string 1 is found.
    AfxSetResourceHandle(b);
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, L"z modulu B");
    // Lookup by type follows the same chain: dialog 100 resolves to A, dialog 200 to B.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(100), RT_DIALOG), a);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(200), RT_DIALOG), b);
    AfxSetResourceHandle(saved);
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, L"z modulu A");
    CString missing(L"unchanged");
    // A failed load leaves the string as it was.
    EXPECT_FALSE(missing.LoadString(4711));
    EXPECT_EQ(missing, L"unchanged");
}

TEST_F(Modules, FreeingAModuleTakesItOutOfTheChain) {
    // a is nulled so TearDown does not free it again; with A gone, B supplies string 1.
    FreeLibrary(a);
    a = nullptr;
    CString s;
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, L"z modulu B");
}

TEST_F(Modules, BitmapsAndMenusLoadFromTheChain) {
    CBitmap bmp;
    // Loaded through the resource chain, first by number, then by name.
    ASSERT_TRUE(bmp.LoadBitmap(5));
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(vorn::mfc::bitmap_pixel(bmp, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(vorn::mfc::bitmap_pixel(bmp, 3, 0), RGB(200, 0, 0));
    EXPECT_EQ(vorn::mfc::bitmap_pixel(bmp, 0, 2), RGB(200, 0, 0));
    CBitmap named;
    EXPECT_TRUE(named.LoadBitmap(L"SAVE"));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(1069));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuItemCount(), 3);
    EXPECT_EQ(popup->GetMenuItemID(0), 32774u);
    // Masking with MF_GRAYED checks only that flag among the item's state bits.
    EXPECT_EQ(popup->GetMenuState(32772, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
}

TEST(Bitmaps, BmpParsingRejectsCutAndLyingFiles) {
    // A 2x2 24-bit bottom-up bitmap.
    std::vector<BYTE> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
                             0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             // bottom row: blue, green (+2 padding)
                             255, 0, 0, 0, 255, 0, 0, 0,
                             // top row: red, white
                             0, 0, 255, 255, 255, 255, 0, 0};
    // The valid file is parsed first; each case below then breaks one copy of it and must be
    // refused.
    HBITMAP good = vorn::mfc::bitmap_from_bmp(bmp.data(), bmp.size());
    ASSERT_NE(good, nullptr);
    // The rows are stored bottom-up, so the last stored row is the top: (0,0) is red and (1,1)
    // green.
    EXPECT_EQ(vorn::mfc::bitmap_pixel(good, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(vorn::mfc::bitmap_pixel(good, 1, 1), RGB(0, 255, 0));
    DeleteObject(good);
    // what labels the case, at is the byte index patched, value is its new content and size is the
    // length handed to the parser.
    struct Case {
        const char* what;
        size_t at;
        BYTE value;
        size_t size;
    } cases[] = {
        {"cut pixel data", 0, 'B', 60},
        {"pixel offset past the end", 10, 200, 70},
        {"absurd width", 21, 0x7f, 70},
        {"zero planes", 26, 0, 70},
        {"unknown depth", 28, 7, 70},
        {"compressed", 30, 1, 70},
        {"header larger than the file", 14, 200, 70},
    };
    for (auto& c : cases) {
        // Each case patches a fresh copy, so only its own change applies.
        auto bad = bmp;
        bad[c.at] = c.value;
        EXPECT_EQ(vorn::mfc::bitmap_from_bmp(bad.data(), c.size), nullptr) << c.what;
    }
    // An 8-bit bitmap whose pixels name colours past its table reads them as black, not past the table.
    std::vector<BYTE> pal = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0,
                             0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                             10, 20, 30, 0,  // the one colour
                             9, 0, 0, 0};    // pixel index 9
    HBITMAP p = vorn::mfc::bitmap_from_bmp(pal.data(), pal.size());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(vorn::mfc::bitmap_pixel(p, 0, 0), RGB(0, 0, 0));
    DeleteObject(p);
}

TEST_F(Modules, AModuleThatGoesTakesItsWindowsAlong) {
    TranscriptCapture transcript;
    CWnd mine;
    ASSERT_TRUE(mine.CreateEx(0, nullptr, L"program", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // Looks up A's export that builds a popup for the given owner window and returns its handle.
    auto make = reinterpret_cast<HWND (*)(HWND)>(GetProcAddress(a, "make_module_popup"));
    ASSERT_NE(make, nullptr);
    HWND theirs = make(mine.GetSafeHwnd());
    ASSERT_TRUE(IsWindow(theirs));
    // destroy_windows_of closes only the windows the given module created: B's call leaves A's
    // popup, A's call closes it and keeps the program's own window.
    vorn::mfc::destroy_windows_of(b);  // none of B's
    EXPECT_TRUE(IsWindow(theirs));
    vorn::mfc::destroy_windows_of(a);
    EXPECT_FALSE(IsWindow(theirs));
    EXPECT_TRUE(IsWindow(mine.GetSafeHwnd()));
    // The transcript records the popup being opened and then closed when A's windows are
    // destroyed.
    EXPECT_EQ(transcript.lines, (std::vector<std::string>{"[window \"z modulu A\" 30x20]", "[window \"z modulu A\" closed]"}));
    mine.DestroyWindow();
}
