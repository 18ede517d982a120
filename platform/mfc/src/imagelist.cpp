// Image lists: fixed-size images with a mask colour, kept as bitmaps.
#include "gdi_internal.h"

#include <mfc/commctrl.h>

#include <map>
#include <memory>

namespace {

// One list. Every image is stored already cut to cx by cy. images, masked and masks are parallel,
// with one entry per image at the same index, and add and ImageList_Remove keep them in step.
struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::vector<vorn::mfc::detail::GdiBitmap> images;
    std::vector<bool> masked;  // pixels equal to the mask colour were transparent
    // The mask colour each image was added with; CLR_NONE for images added through ImageList_Add.
    std::vector<COLORREF> masks;
};

std::map<HIMAGELIST, std::unique_ptr<ImageList>>& lists() {
    static auto* m = new std::map<HIMAGELIST, std::unique_ptr<ImageList>>;
    return *m;
}

ImageList* list_of(HIMAGELIST h) {
    auto it = lists().find(h);
    return it == lists().end() ? nullptr : it->second.get();
}

// The image as the list keeps it: cut or padded to the list's size.
vorn::mfc::detail::GdiBitmap fit(const ImageList& l, const vorn::mfc::detail::GdiBitmap& b, int x0) {
    // Copies columns x0 to x0+cx-1 of the source. Rows or columns the source lacks stay 0 (black),
    // and the colour table is not carried over.
    vorn::mfc::detail::GdiBitmap out;
    out.width = l.cx;
    out.height = l.cy;
    out.bits = b.bits;
    out.pixels.assign(static_cast<size_t>(l.cx) * l.cy, 0);
    for (int y = 0; y < l.cy && y < b.height; ++y)
        for (int x = 0; x < l.cx && x0 + x < b.width; ++x)
            out.pixels[static_cast<size_t>(y) * l.cx + x] = b.pixels[static_cast<size_t>(y) * b.width + x0 + x];
    return out;
}

int add(HIMAGELIST h, HBITMAP image, bool masked, COLORREF mask) {
    ImageList* l = list_of(h);
    auto* b = vorn::mfc::detail::bitmap_of(image);
    if (!l || !b || l->cx <= 0) return -1;
    int first = static_cast<int>(l->images.size());
    // A bitmap wider than one image holds several side by side.
    int count = std::max(1, b->width / l->cx);
    // For example, a 40-pixel-wide bitmap in a 16-wide list gives 40/16 = 2 images from columns
    // 0..15 and 16..31, and columns 32..39 are dropped. A bitmap narrower than cx still gives one
    // padded image. The return is the index of the first added image, or -1 for an unknown list or
    // bitmap.
    for (int i = 0; i < count; ++i) {
        l->images.push_back(fit(*l, *b, i * l->cx));
        l->masked.push_back(masked);
        l->masks.push_back(mask);
    }
    return first;
}

}  // namespace

namespace vorn::mfc {

HBITMAP image_list_bitmap(HIMAGELIST list, int index) {
    ImageList* l = list_of(list);
    // Null for an unknown list or an index out of range; otherwise a bitmap handle built by
    // copy_bitmap from the stored image.
    if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return nullptr;
    return detail::copy_bitmap(l->images[static_cast<size_t>(index)]);
}

}  // namespace vorn::mfc

extern "C" {

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
    // Each side must be 1 to 4096 pixels.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
    // Handles count up from 0x30000 in steps of 4 and are never reused, so a destroyed list's
    // handle stays unknown to list_of.
    static ULONG_PTR next = 0x30000;
    auto h = reinterpret_cast<HIMAGELIST>(next);
    next += 4;
    auto l = std::make_unique<ImageList>();
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    lists().emplace(h, std::move(l));
    return h;
}

// TRUE only if the handle named a live list; the list's images go with it.
BOOL ImageList_Destroy(HIMAGELIST list) { return lists().erase(list) ? TRUE : FALSE; }

int ImageList_GetImageCount(HIMAGELIST list) {
    ImageList* l = list_of(list);
    return l ? static_cast<int>(l->images.size()) : 0;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP) { return add(list, image, false, CLR_NONE); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) { return add(list, image, true, mask); }

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    ImageList* l = list_of(list);
    if (!l) return FALSE;
    // An index of -1 empties the list. After a single removal, the indices of later images shift
    // down by one.
    if (index == -1) {
        l->images.clear();
        l->masked.clear();
        l->masks.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
    l->images.erase(l->images.begin() + index);
    l->masked.erase(l->masked.begin() + index);
    l->masks.erase(l->masks.begin() + index);
    return TRUE;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP) {
    ImageList* l = list_of(list);
    auto* b = vorn::mfc::detail::bitmap_of(image);
    if (!l || !b || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
    // Only the pixels change: the image keeps the masked flag and mask colour it was added with,
    // and only the bitmap's first cx columns are used.
    l->images[static_cast<size_t>(index)] = fit(*l, *b, 0);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    ImageList* l = list_of(list);
    if (!l) return FALSE;
    if (cx) *cx = l->cx;
    if (cy) *cy = l->cy;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    ImageList* l = list_of(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
    const auto& img = l->images[static_cast<size_t>(index)];
    // Pixels are skipped only when the style asks for transparency and the image was also added
    // masked. The key is compared in the stored 0x00RRGGBB form, one SetPixel per drawn pixel.
    bool transparent = (style & ILD_TRANSPARENT) && l->masked[static_cast<size_t>(index)];
    std::uint32_t key = vorn::mfc::detail::to_pixel(l->masks[static_cast<size_t>(index)]);
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i < img.width; ++i) {
            std::uint32_t p = img.pixels[static_cast<size_t>(j) * img.width + i];
            if (transparent && p == key) continue;
            SetPixel(dc, x + i, y + j, vorn::mfc::detail::from_pixel(p));
        }
    return TRUE;
}

void InitCommonControls() {}

}  // extern "C"
