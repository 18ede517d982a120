// GDI objects and device contexts of the stand-in, shared by the GDI functions, image lists and
// the renderer.
#pragma once

#include <mfc/gdi.h>

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;

namespace vorn::mfc::detail {

using vorn::mfc::DrawOp;

struct GdiBitmap {
    int width = 0;
    int height = 0;
    int bits = 32;                     // the depth it was made with
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
    std::vector<RGBQUAD> colors;        // colour table of a palette-based DIB
};

struct GdiObject {
    int type = 0;  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL
    bool stock = false;
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONTW font{};
    GdiBitmap bitmap;
    std::vector<PALETTEENTRY> palette;
};

GdiObject* gdi_object(HGDIOBJ handle);
GdiBitmap* bitmap_of(HBITMAP handle);
HBITMAP new_bitmap(int width, int height, int bits);
HBITMAP copy_bitmap(const GdiBitmap& source);

inline std::uint32_t to_pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
inline COLORREF from_pixel(std::uint32_t p) { return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff); }

// The width the stand-in's fixed text metrics give a text of `chars` characters in the font: what
// GetTextExtentPoint32 answers, and so the room programs lay their texts out in.
int fixed_text_width(const LOGFONTW& font, std::size_t chars);
int fixed_text_height(const LOGFONTW& font);

// Draws one operation with cairo (in device pixels).
void render_op(cairo_t* cr, const DrawOp& op);
// Draws the display list of one window (and only that window) at its origin.
void render_display_list(cairo_t* cr, HWND hwnd);

}  // namespace vorn::mfc::detail
