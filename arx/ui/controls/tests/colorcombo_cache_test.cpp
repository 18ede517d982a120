// The colour combo box (names in collation order, a framed swatch per colour) and the thumbnail
// cache (keys without extension, misses searched again, each file read once).
#include "controls_dialog.h"

#include "../bitmapdc.h"
#include "../thumbnailcache.h"

#include "../../service/vorncolors.h"

#include <arx/ed/color.h>
#include <mfc/commctrl.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the shown text of an item through GetLBText, which fills the CString passed to it.
CString item_text(CComboBoxEx& combo, int index) {
    CString text;
    combo.GetLBText(index, text);
    return text;
}

// One GetItem call asks for both image indices; the mask names the fields to fill, and the
// value-initialized item leaves both at 0 if nothing is filled.
int item_image(CComboBoxEx& combo, int index, bool selected) {
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = index;
    combo.GetItem(&item);
    return selected ? item.iSelectedImage : item.iImage;
}

// An uncompressed 24-bit BMP file of one colour.
void write_bmp(const fs::path& path, int w, int h, COLORREF colour) {
    // Each BMP pixel row is padded to a multiple of 4 bytes: for w = 5 the 15 bytes round up to
    // (15 + 3) & ~3 = 16, while w = 16 gives 48, already aligned.
    int row = (w * 3 + 3) & ~3;
    // 54 bytes are the 14-byte file header and the 40-byte info header before the pixels; a 16 x
    // 16 image makes 54 + 48 * 16 = 822 bytes.
    int size = 54 + row * h;
    std::vector<unsigned char> b(static_cast<std::size_t>(size), 0);
    // Stores v little-endian, lowest byte first, as the BMP header fields are laid out.
    auto put32 = [&](int at, int v) {
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    // The pixels start right after the two headers; the compression field at offset 30 stays 0
    // from the zeroed vector, meaning uncompressed.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    // A positive height stores rows bottom-up, which makes no difference for an image of one
    // colour.
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    put32(34, row * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t at = static_cast<std::size_t>(54 + y * row + x * 3);
            // 24-bit BMP pixels are stored blue, green, red, the reverse of the order RGB takes
            // them.
            b[at] = GetBValue(colour);
            b[at + 1] = GetGValue(colour);
            b[at + 2] = GetRValue(colour);
        }
    // The temporary stream is written and closed at the end of this statement, before the cache
    // can read the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

CString windows_path(const fs::path& p) { return vorn::win::to_windows_path(p.string()).c_str(); }

// A fresh pair of thumbnail folders and an image list of 16 x 16 images.
struct Thumbnails {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // folders.
    fs::path root = fs::temp_directory_path() / ("vorn_thumbs_" + std::to_string(::getpid()));
    fs::path first = root / "thumbnails";
    fs::path second = root / "patterns";
    CImageList images;
    Thumbnails() {
        // Removes whatever an earlier, interrupted run left behind, so each cache starts from
        // empty folders.
        fs::remove_all(root);
        fs::create_directories(first);
        fs::create_directories(second);
        images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    }
    ~Thumbnails() { fs::remove_all(root); }
};

}  // namespace

TEST(ColorCombo, AddedColoursStayInNameOrderWithTheirOwnSwatches) {
    with_controls_dialog([](CControlsDialog& d) {
        // Ids go in out of order; the expected names and images below show the combo sorts them by
        // name, not by id.
        for (DWORD id : {5u, 1u, 3u}) d.m_colours.AddColor(id);
        ASSERT_EQ(d.m_colours.GetCount(), 3);
        const wchar_t* names[] = {L"ANTRACITOVÁ", L"HNĚDÁ", L"PŘÍRODNÍ"};
        // The image of each item is its id minus one: ids 5, 3 and 1, in name order, give images
        // 4, 2 and 0.
        const int images[] = {4, 2, 0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(item_text(d.m_colours, i), names[i]);
            EXPECT_EQ(item_image(d.m_colours, i, false), images[i]);
            EXPECT_EQ(item_image(d.m_colours, i, true), images[i]);
        }
        // A colour added later still finds its place.
        EXPECT_EQ(d.m_colours.AddColor(2), 2);
        // Comparing with ColorNameFromId checks that the index AddColor returned is where the new
        // name landed.
        EXPECT_EQ(item_text(d.m_colours, 2), ColorNameFromId(2));
    });
}

TEST(ColorCombo, TheSelectedColourIsKnownOnlyForAValidIndexAndASelection) {
    with_controls_dialog([](CControlsDialog& d) {
        for (DWORD id : {5u, 1u, 3u}) d.m_colours.AddColor(id);
        // Before any selection GetCurSel gives -1, and -1 yields 0.
        EXPECT_EQ(d.m_colours.GetSelectedColor(d.m_colours.GetCurSel()), 0u);
        EXPECT_EQ(d.m_colours.GetSelectedColor(0), 0u);  // a valid index, but nothing selected
        d.m_colours.SetCurSel(1);
        // Item 1 is id 3, because the three names sort as in the previous test.
        EXPECT_EQ(d.m_colours.GetSelectedColor(d.m_colours.GetCurSel()), 3u);
        EXPECT_EQ(d.m_colours.GetSelectedColor(-1), 0u);
        EXPECT_EQ(d.m_colours.GetSelectedColor(3), 0u);
    });
}

TEST(ColorCombo, EverySwatchIsABlackFramedSquareOfTheDrawingColour) {
    with_controls_dialog([](CControlsDialog& d) {
        CImageList* images = d.m_colours.GetImageList();
        ASSERT_NE(images, nullptr);
        // One swatch per colour, so a swatch's index is its id minus one, as Draw uses below.
        ASSERT_EQ(images->GetImageCount(), static_cast<int>(kVornColorCount));
        int cx = 0, cy = 0;
        images->GetIconSize(&cx, &cy);
        EXPECT_EQ(cx, 12);
        EXPECT_EQ(cy, 12);
        for (DWORD id : {1u, 3u, 5u, 60u, 113u}) {
            COLORREF want = acedGetRGB(vorn::ui::color_to_aci(id));
            // A swatch of this colour would be drawn see-through, letting the background show and
            // hiding what is being checked.
            ASSERT_NE(want, RGB(255, 0, 255)) << "colour " << id << " would be the mask";
            // The odd background shows through any pixel the swatch leaves undrawn, so such a
            // pixel matches neither black nor the wanted colour.
            CBitmapDC dc(CRect(0, 0, 12, 12), RGB(1, 2, 3));
            images->Draw(&dc, static_cast<int>(id) - 1, CPoint(0, 0), ILD_NORMAL);
            // The corner and the middle of the right edge belong to the one-pixel frame; the three
            // inner points below lie in the fill.
            EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0)) << id;
            EXPECT_EQ(dc.GetPixel(11, 6), RGB(0, 0, 0)) << id;
            EXPECT_EQ(dc.GetPixel(1, 1), want) << id;
            EXPECT_EQ(dc.GetPixel(6, 6), want) << id;
            EXPECT_EQ(dc.GetPixel(10, 10), want) << id;
        }
    });
}

TEST(ThumbnailCache, AKeyIsTheNameWithoutItsExtensionAndIsReadOnce) {
    Thumbnails t;
    write_bmp(t.first / "VORN - CEVO.bmp", 16, 16, RGB(200, 0, 0));
    CImageCache cache;
    cache.addFolder(windows_path(t.first));
    // 99 is the index answered for names that have no file.
    cache.setImageList(t.images, 99);
    int index = cache.getImage(L"VORN - CEVO.bmp");
    // The first image loaded goes to index 0 of the empty list.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(t.images.GetImageCount(), 1);
    // The file is gone: the same key, by another extension, is answered from memory.
    fs::remove(t.first / "VORN - CEVO.bmp");
    // Only the name before the dot is the key, so the .png request finds the image loaded from the
    // .bmp without touching the disk.
    EXPECT_EQ(cache.getImage(L"VORN - CEVO.png"), index);
    EXPECT_EQ(cache.getImage(L"VORN - CEVO.bmp"), index);
    EXPECT_EQ(t.images.GetImageCount(), 1);
}

TEST(ThumbnailCache, AMissIsNotRememberedAndFoldersAreSearchedInOrder) {
    Thumbnails t;
    CImageCache cache;
    // One folder without its trailing backslash, one with it: both are searched alike.
    cache.addFolder(windows_path(t.first));
    cache.addFolder(windows_path(t.second) + L"\\");
    cache.setImageList(t.images, 99);
    // Nothing lies in either folder yet, so the default comes back.
    EXPECT_EQ(cache.getImage(L"BO-01.bmp"), 99);
    write_bmp(t.second / "BO-01.bmp", 16, 16, RGB(0, 0, 200));
    // The file now in the second folder is found, so the earlier miss was not cached; it takes
    // index 0.
    EXPECT_EQ(cache.getImage(L"BO-01.bmp"), 0);
    // The first folder wins over the second.
    write_bmp(t.first / "KIPRAN.bmp", 16, 16, RGB(0, 200, 0));
    write_bmp(t.second / "KIPRAN.bmp", 16, 16, RGB(0, 0, 200));
    int kipran = cache.getImage(L"KIPRAN.bmp");
    // BO-01 holds index 0, so KIPRAN takes 1.
    ASSERT_EQ(kipran, 1);
    CBitmapDC dc(CRect(0, 0, 16, 16), RGB(0, 0, 0));
    t.images.Draw(&dc, kipran, CPoint(0, 0), ILD_NORMAL);
    // Green is the first folder's file; the second folder's blue copy was never used.
    EXPECT_EQ(dc.GetPixel(8, 8), RGB(0, 200, 0));
    // A name without a dot is its own key.
    write_bmp(t.first / "ring", 16, 16, RGB(9, 9, 9));
    // The third image loaded takes index 2.
    EXPECT_EQ(cache.getImage(L"ring"), 2);
    fs::remove(t.first / "ring");
    EXPECT_EQ(cache.getImage(L"ring"), 2);
    // "ring.bmp" strips to the key "ring", already in memory.
    EXPECT_EQ(cache.getImage(L"ring.bmp"), 2);
}

TEST(ThumbnailCache, WithoutAnImageListEveryRequestGetsTheDefault) {
    Thumbnails t;
    write_bmp(t.first / "VORN - CEVO.bmp", 16, 16, RGB(200, 0, 0));
    CImageCache cache;
    cache.addFolder(windows_path(t.first));
    // Without an image list nothing can be stored, and the answer is 0.
    EXPECT_EQ(cache.getImage(L"VORN - CEVO.bmp"), 0);
    cache.setImageList(t.images, 7);
    EXPECT_EQ(cache.getImage(L"nic.bmp"), 7);
    EXPECT_EQ(cache.getImage(L"VORN - CEVO.bmp"), 0);
    // Only one image was ever added: the request made before setImageList loaded nothing.
    EXPECT_EQ(t.images.GetImageCount(), 1);
}
