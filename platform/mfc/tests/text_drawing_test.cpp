// Drawn text stays within the extent the fixed text metrics measure, breaks between words where
// asked, and the "png" dialog action writes the dialog's picture.
#include "test_dialogs.h"

#include <mfc/driver.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A white memory bitmap with an 8-point dialog font selected, black text on it.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 600, 80);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    Canvas() {
        SelectObject(dc, bitmap);
        SelectObject(dc, font);
        RECT all{0, 0, 600, 80};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        DeleteObject(white);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas() {
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(font);
    }
    // The box of the pixels that are not white; right and bottom exclusive, empty when none.
    RECT inked() const {
        RECT box{600, 80, 0, 0};
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 600; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
};

const wchar_t kSentence[] = L"Informace o cenách, technických údajích a aktuální nabídce";

}  // namespace

TEST(TextDrawing, TextOutStaysWithinItsMeasuredExtent) {
    for (const wchar_t* t : {kSentence, L"WWW.MERKAN.CZ", L"www.merkan.cz", L"PŘÍRODNÍ"}) {
        Canvas c;
        SIZE extent{};
        GetTextExtentPoint32W(c.dc, t, -1, &extent);
        TextOutW(c.dc, 10, 10, t, -1);
        RECT box = c.inked();
        EXPECT_GE(box.left, 10);
        EXPECT_LE(box.right, 10 + extent.cx + 1) << "text of " << extent.cx << " pixels";
        // Only narrowed: the text still spans most of its extent.
        EXPECT_GT(box.right - box.left, extent.cx * 3 / 4);
    }
}

TEST(TextDrawing, WordBreakPutsTheWordsThatDoNotFitOnTheNextLines) {
    Canvas c;
    SIZE one{};
    GetTextExtentPoint32W(c.dc, L"x", 1, &one);
    RECT room{0, 0, 100, 80};
    DrawTextW(c.dc, kSentence, -1, &room, DT_WORDBREAK | DT_LEFT);
    RECT box = c.inked();
    EXPECT_LE(box.right, 101);
    EXPECT_GT(box.bottom, 2 * one.cy);  // three lines at least
    Canvas single;
    RECT line{0, 0, 160, 80};
    DrawTextW(single.dc, kSentence, -1, &line, DT_SINGLELINE | DT_LEFT);
    EXPECT_LE(single.inked().bottom, one.cy);
}

TEST(TextDrawing, ThePngActionDrawsTheDialogIntoAFile) {
    namespace fs = std::filesystem;
    fs::path path = fs::temp_directory_path() / "vorn_png_action.png";
    fs::remove(path);
    vorn::mfc::TestDriver driver;
    CTestDialog dlg;
    vorn::mfc::ActionResult result, missing;
    driver.add_dialog([&](CDialog& d) {
        result = vorn::mfc::apply_dialog_action(d.m_hWnd, "png " + path.string());
        missing = vorn::mfc::apply_dialog_action(d.m_hWnd, "png");
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(missing.ok);
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    fs::remove(path);
}
