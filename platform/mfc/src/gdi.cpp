// GDI objects, device contexts, system colours and bitmap loading.
#include "gdi_internal.h"
#include "window_internal.h"

#include <mfc/resources.h>
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

namespace vorn::mfc::detail {

// The absolute height is used, at least 8. Example: -13 gives 13, and 0 gives 8.
int fixed_text_height(const LOGFONTW& font) { return std::max<int>(8, std::abs(font.lfHeight)); }

int fixed_text_width(const LOGFONTW& font, std::size_t chars) {
    // Every character gets the same width: 6/13 of the height, plus one pixel for bold, never
    // below 1. Example: height 13 gives 6, bold 7, so five bold characters measure 35.
    int avg = std::max(1, fixed_text_height(font) * 6 / 13 + (font.lfWeight >= FW_BOLD ? 1 : 0));
    return static_cast<int>(chars) * avg;
}

namespace {

// A memory DC draws into its selected bitmap; a window DC appends operations to its window's
// display list. pos is the current point shared by MoveToEx and LineTo.
struct Dc {
    HWND hwnd = nullptr;
    bool memory = false;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ palette = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    int map_mode = MM_TEXT;
    POINT pos{0, 0};
};

// objects and dcs own what their handles name. lists holds the drawing recorded per window. stock
// and sys_brushes cache shared objects made on first use. next feeds both object and DC handles,
// so the two kinds never share a value.
struct Gdi {
    std::map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
    std::map<HDC, std::unique_ptr<Dc>> dcs;
    std::map<HWND, std::vector<DrawOp>> lists;
    std::map<int, HGDIOBJ> stock;
    std::map<int, HBRUSH> sys_brushes;
    ULONG_PTR next = 0x20000;
};

Gdi& gdi() {
    // Allocated once and never freed, so the tables stay usable during static destruction.
    static Gdi* g = new Gdi;
    return *g;
}

HGDIOBJ add(std::unique_ptr<GdiObject> o) {
    auto& g = gdi();
    // The counter only grows in steps of 4, so a deleted handle's value is never handed out again.
    // Example: the first two handles are 0x20000 and 0x20004.
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(g.next);
    g.next += 4;
    g.objects.emplace(h, std::move(o));
    return h;
}

Dc* dc_of(HDC h) {
    auto& g = gdi();
    auto it = g.dcs.find(h);
    return it == g.dcs.end() ? nullptr : it->second.get();
}

// Each DC starts with a black pen, a white brush and the system font, and a memory DC with no
// bitmap. A window DC takes the window's own font when it has one.
HDC new_dc(HWND hwnd, bool memory) {
    auto& g = gdi();
    auto dc = std::make_unique<Dc>();
    dc->hwnd = hwnd;
    dc->memory = memory;
    dc->pen = GetStockObject(BLACK_PEN);
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->font = GetStockObject(SYSTEM_FONT);
    if (!memory && hwnd) {
        if (Window* w = find(hwnd); w && w->font) dc->font = w->font;
    }
    HDC h = reinterpret_cast<HDC>(g.next);
    g.next += 4;
    g.dcs.emplace(h, std::move(dc));
    return h;
}

LOGFONTW default_font(LONG height, const wchar_t* face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // lf{} zeroes the face array and at most 31 characters are copied, so the name stays
    // terminated.
    std::wcsncpy(lf.lfFaceName, face, 31);
    return lf;
}

// A memory DC renders the operation at once onto its bitmap, through a cairo surface sharing the
// pixel vector; 32-bit words give a stride of width * 4 bytes. A window DC only appends to the
// window's list. A memory DC without a usable bitmap drops the operation.
void draw(HDC h, DrawOp op) {
    Dc* dc = dc_of(h);
    if (!dc) return;
    if (dc->memory) {
        GdiBitmap* b = bitmap_of(static_cast<HBITMAP>(dc->bitmap));
        if (!b || b->width <= 0 || b->height <= 0) return;
        cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b->pixels.data()),
                                                                 CAIRO_FORMAT_RGB24, b->width, b->height, b->width * 4);
        cairo_t* cr = cairo_create(s);
        render_op(cr, op);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        cairo_surface_destroy(s);
    } else if (dc->hwnd) {
        gdi().lists[dc->hwnd].push_back(std::move(op));
    }
}

GdiObject* selected(Dc* dc, HGDIOBJ h) { return dc ? gdi_object(h) : nullptr; }

// The pen width is at least 1, and a BS_NULL brush leaves the shape unfilled.
DrawOp shape(Dc* dc, DrawOp::Kind kind, RECT r) {
    DrawOp op{kind};
    op.rect = r;
    if (auto* pen = selected(dc, dc->pen)) {
        op.color = pen->pen.lopnColor;
        op.pen_style = static_cast<int>(pen->pen.lopnStyle);
        op.pen_width = std::max<int>(1, pen->pen.lopnWidth.x);
    }
    if (auto* brush = selected(dc, dc->brush); brush && brush->brush.lbStyle != BS_NULL) {
        op.filled = true;
        op.fill = brush->brush.lbColor;
    }
    return op;
}

// Replaces three fixed greys with current system colours. Example: a 192,192,192 pixel becomes
// COLOR_3DFACE, 240,240,240.
void map_3d_colours(GdiBitmap& b) {
    for (auto& p : b.pixels) {
        COLORREF c = from_pixel(p);
        if (c == RGB(128, 128, 128)) p = to_pixel(GetSysColor(COLOR_3DSHADOW));
        else if (c == RGB(192, 192, 192)) p = to_pixel(GetSysColor(COLOR_3DFACE));
        else if (c == RGB(223, 223, 223)) p = to_pixel(GetSysColor(COLOR_3DLIGHT));
    }
}

// Nearest-neighbour resize. A non-positive or unchanged size returns the input; otherwise the
// input is deleted and only the new handle stays valid. Example: 2 wide to 4 wide maps target x 3
// to source x 3 * 2 / 4 = 1.
HBITMAP scaled(HBITMAP h, int cx, int cy) {
    GdiBitmap* b = bitmap_of(h);
    if (!b || cx <= 0 || cy <= 0 || (cx == b->width && cy == b->height)) return h;
    HBITMAP out = new_bitmap(cx, cy, b->bits);
    GdiBitmap* o = bitmap_of(out);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            o->pixels[static_cast<size_t>(y) * cx + x] = b->pixels[static_cast<size_t>(y * b->height / cy) * b->width + x * b->width / cx];
    o->colors = b->colors;
    DeleteObject(h);
    return out;
}

HBITMAP from_pixmap(const res::Pixmap& p) {
    if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096) return nullptr;
    HBITMAP h = new_bitmap(p.width, p.height, 24);
    GdiBitmap* b = bitmap_of(h);
    std::string keys = p.keys ? p.keys : "";
    // A character's position in keys picks its colour, and unknown characters become black.
    // Missing or short rows leave the rest at 0, also black.
    for (int y = 0; y < p.height && y < static_cast<int>(p.rows.size()); ++y) {
        const char* row = p.rows[static_cast<size_t>(y)];
        for (int x = 0; x < p.width && row && row[x]; ++x) {
            auto k = keys.find(row[x]);
            COLORREF c = k != std::string::npos && k < p.colors.size() ? p.colors[k] : RGB(0, 0, 0);
            b->pixels[static_cast<size_t>(y) * p.width + x] = to_pixel(c);
        }
    }
    return h;
}

// Reads n bytes with the least significant first. Example: bytes 0x01 0x02 give 0x0201.
std::uint32_t read_le(const BYTE* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

GdiObject* gdi_object(HGDIOBJ handle) {
    auto& g = gdi();
    auto it = g.objects.find(handle);
    return it == g.objects.end() ? nullptr : it->second.get();
}

GdiBitmap* bitmap_of(HBITMAP handle) {
    GdiObject* o = gdi_object(handle);
    // Null for unknown handles and for handles of other object types.
    return o && o->type == OBJ_BITMAP ? &o->bitmap : nullptr;
}

HBITMAP new_bitmap(int width, int height, int bits) {
    auto o = std::make_unique<GdiObject>();
    o->type = OBJ_BITMAP;
    // Negative sizes clamp to 0, and all pixels start at 0, black.
    o->bitmap.width = std::max(width, 0);
    o->bitmap.height = std::max(height, 0);
    o->bitmap.bits = bits;
    o->bitmap.pixels.assign(static_cast<size_t>(o->bitmap.width) * o->bitmap.height, 0);
    return static_cast<HBITMAP>(add(std::move(o)));
}

HBITMAP copy_bitmap(const GdiBitmap& source) {
    // The whole record is overwritten, so pixels, colour table and bit depth all match the source.
    HBITMAP h = new_bitmap(source.width, source.height, source.bits);
    *bitmap_of(h) = source;
    return h;
}

}  // namespace vorn::mfc::detail

using namespace vorn::mfc::detail;

namespace vorn::mfc {

// operator[] inserts an empty list for a window that has drawn nothing, so the reference is always
// valid.
const std::vector<DrawOp>& window_display_list(HWND hwnd) { return gdi().lists[hwnd]; }

void clear_display_list(HWND hwnd) { gdi().lists.erase(hwnd); }

COLORREF bitmap_pixel(HBITMAP bitmap, int x, int y) {
    GdiBitmap* b = bitmap_of(bitmap);
    // Out-of-range coordinates or a non-bitmap handle give CLR_INVALID.
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return CLR_INVALID;
    return from_pixel(b->pixels[static_cast<size_t>(y) * b->width + x]);
}

HBITMAP bitmap_from_bmp(const BYTE* data, size_t size) {
    constexpr size_t kFileHeader = 14;
    // Decodes to 0x00RRGGBB pixels and returns null on any failure. Sizes and offsets are checked
    // against size before reading. The file header is 14 bytes and the info header at least 40, so
    // shorter data is refused first.
    if (!data || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return nullptr;
    std::uint32_t off_bits = read_le(data + 10, 4);
    const BYTE* ih = data + kFileHeader;
    std::uint32_t header_size = read_le(ih, 4);
    if (header_size < 40 || header_size > size - kFileHeader) return nullptr;
    auto width = static_cast<std::int32_t>(read_le(ih + 4, 4));
    auto height = static_cast<std::int32_t>(read_le(ih + 8, 4));
    unsigned planes = read_le(ih + 12, 2);
    unsigned bits = read_le(ih + 14, 2);
    std::uint32_t compression = read_le(ih + 16, 4);
    std::uint32_t used = read_le(ih + 32, 4);
    // A negative height marks rows stored top to bottom. Zero height, more than one plane and
    // sides above 16384 are refused.
    if (planes != 1 || width <= 0 || height == 0 || width > 16384 || height > 16384 || height < -16384) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
    if (!(compression == BI_RGB || (compression == BI_BITFIELDS && (bits == 16 || bits == 32)))) return nullptr;
    bool top_down = height < 0;
    int h = top_down ? -height : height;
    size_t table_at = kFileHeader + header_size;
    std::uint32_t masks[3] = {0, 0, 0};
    // The masks sit at offset 40 of the info header. A header of 52 bytes or more contains them,
    // so the colour table still follows it. A 40-byte header has them appended, so the table moves
    // 12 bytes on.
    if (compression == BI_BITFIELDS) {
        size_t at = header_size >= 52 ? kFileHeader + 40 : table_at;
        if (at + 12 > size) return nullptr;
        for (int i = 0; i < 3; ++i) masks[i] = read_le(data + at + 4 * i, 4);
        if (header_size < 52) table_at += 12;
    } else if (bits == 16) {
        masks[0] = 0x7c00; masks[1] = 0x03e0; masks[2] = 0x001f;
    } else if (bits == 32) {
        masks[0] = 0xff0000; masks[1] = 0xff00; masks[2] = 0xff;
    }
    size_t colours = 0;
    if (bits <= 8) {
        // A used count of 0 means all 2^bits entries. A larger count, or a table past the end,
        // fails.
        size_t most = size_t(1) << bits;
        colours = used == 0 ? most : used;
        if (colours > most) return nullptr;
        if (table_at + colours * 4 > size) return nullptr;
    }
    // Rows are padded to 4 bytes. Example: width 3 at 24 bits gives (72 + 31) / 32 = 3 words, 12
    // bytes. 64-bit arithmetic keeps stride * h from wrapping before the size check.
    std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    if (off_bits < table_at || static_cast<std::uint64_t>(off_bits) + stride * h > size) return nullptr;
    HBITMAP result = new_bitmap(width, h, static_cast<int>(bits));
    GdiBitmap* b = bitmap_of(result);
    for (size_t i = 0; i < colours; ++i) {
        const BYTE* q = data + table_at + 4 * i;
        b->colors.push_back(RGBQUAD{q[0], q[1], q[2], 0});
    }
    // Scales a masked field to 0..255. Example: mask 0x7c00 gives shift 10 and max 31, so a field
    // of 16 becomes 16 * 255 / 31 = 131.
    auto channel = [](std::uint32_t v, std::uint32_t mask) -> std::uint32_t {
        if (!mask) return 0;
        int shift = __builtin_ctz(mask);
        std::uint32_t max = mask >> shift;
        return ((v & mask) >> shift) * 255 / max;
    };
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last row first, so y is mirrored.
        const BYTE* row = data + off_bits + stride * static_cast<std::uint64_t>(top_down ? y : h - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t px = 0;
            if (bits <= 8) {
                // 4-bit pixels take the high nibble first, 1-bit pixels the most significant bit
                // first. Indexes past the table stay black.
                unsigned index = bits == 8 ? row[x] : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xf
                                                                : (row[x / 8] >> (7 - x % 8)) & 1;
                if (index < colours) {
                    const RGBQUAD& c = b->colors[index];
                    px = (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
                }
            } else if (bits == 24) {
                const BYTE* p = row + 3 * x;
                // 24-bit pixels are stored blue, green, red.
                px = (p[2] << 16) | (p[1] << 8) | p[0];
            } else {
                std::uint32_t v = read_le(row + (bits / 8) * x, static_cast<int>(bits / 8));
                px = (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) | channel(v, masks[2]);
            }
            b->pixels[static_cast<size_t>(y) * width + x] = px;
        }
    }
    return result;
}

bool save_bitmap_png(HBITMAP bitmap, const std::string& native_path) {
    GdiBitmap* b = bitmap_of(bitmap);
    // Unknown or empty bitmaps, and failed writes, return false. The surface wraps the pixels
    // directly, so nothing is copied.
    if (!b || b->width <= 0 || b->height <= 0) return false;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b->pixels.data()),
                                                             CAIRO_FORMAT_RGB24, b->width, b->height, b->width * 4);
    bool ok = cairo_surface_write_to_png(s, native_path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace vorn::mfc

extern "C" {

// Each stock object is made on first request and cached, so later calls return the same handle.
// The stock flag makes DeleteObject succeed without freeing it. An unknown index returns null and
// caches nothing.
HGDIOBJ GetStockObject(int index) {
    auto& g = gdi();
    auto it = g.stock.find(index);
    if (it != g.stock.end()) return it->second;
    auto o = std::make_unique<GdiObject>();
    o->stock = true;
    switch (index) {
    case WHITE_BRUSH: o->type = OBJ_BRUSH; o->brush = {BS_SOLID, RGB(255, 255, 255), 0}; break;
    case LTGRAY_BRUSH: o->type = OBJ_BRUSH; o->brush = {BS_SOLID, RGB(192, 192, 192), 0}; break;
    case GRAY_BRUSH: o->type = OBJ_BRUSH; o->brush = {BS_SOLID, RGB(128, 128, 128), 0}; break;
    case DKGRAY_BRUSH: o->type = OBJ_BRUSH; o->brush = {BS_SOLID, RGB(64, 64, 64), 0}; break;
    case BLACK_BRUSH: o->type = OBJ_BRUSH; o->brush = {BS_SOLID, RGB(0, 0, 0), 0}; break;
    case NULL_BRUSH: o->type = OBJ_BRUSH; o->brush = {BS_NULL, 0, 0}; break;
    case WHITE_PEN: o->type = OBJ_PEN; o->pen = {PS_SOLID, {1, 0}, RGB(255, 255, 255)}; break;
    case BLACK_PEN: o->type = OBJ_PEN; o->pen = {PS_SOLID, {1, 0}, RGB(0, 0, 0)}; break;
    case NULL_PEN: o->type = OBJ_PEN; o->pen = {PS_NULL, {0, 0}, 0}; break;
    case SYSTEM_FONT: o->type = OBJ_FONT; o->font = default_font(-13, L"System"); o->font.lfWeight = FW_BOLD; break;
    case DEFAULT_GUI_FONT: o->type = OBJ_FONT; o->font = default_font(-11, L"MS Shell Dlg"); break;
    // The default palette has 20 zeroed entries.
    case DEFAULT_PALETTE: o->type = OBJ_PAL; o->palette.resize(20); break;
    default: return nullptr;
    }
    HGDIOBJ h = add(std::move(o));
    g.stock[index] = h;
    return h;
}

// Unknown handles give FALSE; stock objects give TRUE without being freed. An object selected as
// pen, brush, font or bitmap into any live DC is kept, and FALSE is returned.
BOOL DeleteObject(HGDIOBJ object) {
    auto& g = gdi();
    auto it = g.objects.find(object);
    if (it == g.objects.end()) return FALSE;
    if (it->second->stock) return TRUE;
    for (auto& [h, dc] : g.dcs)
        if (dc->bitmap == object || dc->pen == object || dc->brush == object || dc->font == object) return FALSE;
    g.objects.erase(it);
    return TRUE;
}

// A null out returns the size needed. A size smaller than needed returns 0 and copies nothing.
int GetObjectW(HANDLE object, int size, LPVOID out) {
    GdiObject* o = gdi_object(object);
    if (!o) return 0;
    auto put = [&](const void* data, int n) {
        if (!out) return n;
        if (size < n) return 0;
        std::memcpy(out, data, static_cast<size_t>(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: return put(&o->pen, sizeof(LOGPEN));
    case OBJ_BRUSH: return put(&o->brush, sizeof(LOGBRUSH));
    case OBJ_FONT: return put(&o->font, sizeof(LOGFONTW));
    case OBJ_PAL: {
        // A palette reports only its entry count, as a WORD.
        WORD n = static_cast<WORD>(o->palette.size());
        return put(&n, sizeof n);
    }
    case OBJ_BITMAP: {
        BITMAP bm{0, o->bitmap.width, o->bitmap.height, o->bitmap.width * 4, 1, static_cast<WORD>(o->bitmap.bits),
                  o->bitmap.pixels.data()};
        // Rounded to whole 16-bit words. Example: width 3 at 24 bits gives (72 + 15) / 16 = 5
        // words, 10 bytes.
        bm.bmWidthBytes = ((o->bitmap.width * o->bitmap.bits + 15) / 16) * 2;
        // A buffer large enough for a DIBSECTION gets one, with the colour-table size as
        // biClrUsed.
        if (size >= static_cast<int>(sizeof(DIBSECTION)) && out) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, bm.bmBitsPixel, BI_RGB,
                                         0, 0, 0, static_cast<DWORD>(o->bitmap.colors.size()), 0};
            return put(&ds, sizeof ds);
        }
        return put(&bm, sizeof bm);
    }
    default: return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color) {
    auto o = std::make_unique<GdiObject>();
    o->type = OBJ_PEN;
    // Negative widths clamp to 0; shape later draws widths below 1 as 1.
    o->pen = LOGPEN{static_cast<UINT>(style), POINT{std::max(width, 0), 0}, color};
    return static_cast<HPEN>(add(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto o = std::make_unique<GdiObject>();
    o->type = OBJ_BRUSH;
    o->brush = LOGBRUSH{BS_SOLID, color, 0};
    return static_cast<HBRUSH>(add(std::move(o)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->type = OBJ_FONT;
    o->font = *font;
    // Forcing index 31 to 0 keeps the face name terminated whatever the caller passed.
    o->font.lfFaceName[31] = 0;
    return static_cast<HFONT>(add(std::move(o)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality, DWORD pitch,
                  LPCWSTR face) {
    LOGFONTW lf{height, width, escapement, orientation, weight, static_cast<BYTE>(italic), static_cast<BYTE>(underline),
                static_cast<BYTE>(strike), static_cast<BYTE>(charset), static_cast<BYTE>(out_precision),
                static_cast<BYTE>(clip_precision), static_cast<BYTE>(quality), static_cast<BYTE>(pitch), {}};
    if (face) std::wcsncpy(lf.lfFaceName, face, 31);
    return CreateFontIndirectW(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bits, const void*) {
    // Planes and initial bits are ignored, and the bitmap starts black. A depth of 0 means 32.
    if (width < 0 || height < 0 || width > 16384 || height > 16384) return nullptr;
    return new_bitmap(width, height, static_cast<int>(bits ? bits : 32));
}

// Always 32 bits, whatever the DC.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return CreateBitmap(width, height, 1, 32, nullptr); }

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    // Only IMAGE_BITMAP is handled. A file is read whole and decoded as BMP; a resource holds BMP
    // bytes or a pixmap. LR_LOADMAP3DCOLORS and a non-zero cx, cy apply after decoding.
    if (type != IMAGE_BITMAP || !name) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    HBITMAP h = nullptr;
    if (flags & LR_LOADFROMFILE) {
        if (IS_INTRESOURCE(name)) return nullptr;
        std::string path = vorn::win::to_native_path(std::wstring_view(name));
        std::FILE* in = vorn::win::open_regular_stream(path);
        if (!in) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in, std::fclose);
        constexpr long kLargest = 256L << 20;  // larger files are no thumbnails
        std::fseek(in, 0, SEEK_END);
        long n = std::ftell(in);
        if (n <= 0 || n > kLargest) {
            SetLastError(ERROR_BAD_FORMAT);
            return nullptr;
        }
        std::rewind(in);
        std::vector<BYTE> bytes(static_cast<size_t>(n));
        // A short read shrinks the buffer, so the decoder sees only bytes actually read.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        h = vorn::mfc::bitmap_from_bmp(bytes.data(), bytes.size());
    } else {
        const vorn::mfc::res::Bitmap* r = vorn::mfc::find_bitmap_resource(instance, name);
        // An empty bmp field means the resource carries a pixmap instead.
        if (r) h = r->bmp.empty() ? from_pixmap(r->pixmap) : vorn::mfc::bitmap_from_bmp(r->bmp.data(), r->bmp.size());
        else SetLastError(1814);
    }
    if (!h) {
        // Failures without a more specific error report ERROR_BAD_FORMAT.
        if (!GetLastError()) SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    if (flags & LR_LOADMAP3DCOLORS) map_3d_colours(*bitmap_of(h));
    return scaled(h, cx, cy);
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    if (!instance) return nullptr;  // the system's own bitmaps are not part of the stand-in
    return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // An empty palette is refused; otherwise the entries are copied.
    if (!palette || palette->palNumEntries == 0) return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->type = OBJ_PAL;
    o->palette.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(add(std::move(o)));
}

HPALETTE CreateHalftonePalette(HDC) {
    auto o = std::make_unique<GdiObject>();
    o->type = OBJ_PAL;
    // A 6x6x6 cube in steps of 51 fills 216 entries, then 40 greys in steps of 6 make 256.
    // Example: entry 216 is 0,0,0 and entry 255 is 234,234,234.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                o->palette.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
    while (o->palette.size() < 256) {
        BYTE v = static_cast<BYTE>((o->palette.size() - 216) * 6);
        o->palette.push_back(PALETTEENTRY{v, v, v, 0});
    }
    return static_cast<HPALETTE>(add(std::move(o)));
}

// Null entries asks for the total count. Otherwise at most count entries are copied from start,
// and the number copied is returned; a start past the end gives 0.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    GdiObject* o = gdi_object(palette);
    if (!o || o->type != OBJ_PAL) return 0;
    if (!entries) return static_cast<UINT>(o->palette.size());
    UINT n = 0;
    for (UINT i = start; i < o->palette.size() && n < count; ++i) entries[n++] = o->palette[i];
    return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    Dc* d = dc_of(dc);
    if (!d) return nullptr;
    // The first call returns the stock default palette, so it can be selected back. The background
    // flag is ignored.
    HGDIOBJ old = d->palette ? d->palette : GetStockObject(DEFAULT_PALETTE);
    d->palette = palette;
    return static_cast<HPALETTE>(old);
}

// Nothing is mapped, so no entries are realized.
UINT RealizePalette(HDC) { return 0; }

// Only bitmaps decoded from BMPs of 8 bits or fewer have a colour table.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
    Dc* d = dc_of(dc);
    GdiBitmap* b = d ? bitmap_of(static_cast<HBITMAP>(d->bitmap)) : nullptr;
    if (!b || !colors) return 0;
    UINT n = 0;
    for (UINT i = start; i < b->colors.size() && n < count; ++i) colors[n++] = b->colors[i];
    return n;
}

// Fixed colours; unknown indexes get 192,192,192.
DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_3DFACE: return RGB(240, 240, 240);
    case COLOR_3DSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_3DHILIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    default: return RGB(192, 192, 192);
    }
}

// One brush per index, created on first use and marked stock so DeleteObject keeps it.
HBRUSH GetSysColorBrush(int index) {
    auto& g = gdi();
    auto it = g.sys_brushes.find(index);
    if (it != g.sys_brushes.end()) return it->second;
    HBRUSH b = CreateSolidBrush(GetSysColor(index));
    gdi_object(b)->stock = true;
    g.sys_brushes[index] = b;
    return b;
}

// Drawing into the new DC is dropped until a bitmap is selected.
HDC CreateCompatibleDC(HDC) { return new_dc(nullptr, true); }

// Only the DC record is freed; selected objects stay alive.
BOOL DeleteDC(HDC dc) { return gdi().dcs.erase(dc) ? TRUE : FALSE; }

// Each call returns a new handle that must be released.
HDC GetDC(HWND hwnd) { return new_dc(hwnd, false); }
HDC GetWindowDC(HWND hwnd) { return new_dc(hwnd, false); }
int ReleaseDC(HWND, HDC dc) { return gdi().dcs.erase(dc) ? 1 : 0; }

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    // A paint pass draws the whole window again, so it replaces what the window showed before.
    gdi().lists.erase(hwnd);
    HDC dc = new_dc(hwnd, false);
    // The whole client area counts as invalid, and fErase is always set.
    if (paint) {
        paint->hdc = dc;
        paint->fErase = TRUE;
        GetClientRect(hwnd, &paint->rcPaint);
    }
    if (Window* w = find(hwnd)) w->invalid = false;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) { return paint ? ReleaseDC(hwnd, paint->hdc) : FALSE; }

// Bitmaps go only into memory DCs; palettes and other types are refused. The previous object is
// returned so it can be selected back.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Dc* d = dc_of(dc);
    GdiObject* o = gdi_object(object);
    if (!d || !o) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
    case OBJ_PEN: slot = &d->pen; break;
    case OBJ_BRUSH: slot = &d->brush; break;
    case OBJ_FONT: slot = &d->font; break;
    case OBJ_BITMAP:
        if (!d->memory) return nullptr;
        slot = &d->bitmap;
        break;
    default: return nullptr;
    }
    HGDIOBJ old = *slot;
    *slot = object;
    if (!old && o->type == OBJ_BITMAP) {
        // A memory DC starts with a 1x1 stock bitmap; hand out a placeholder that can be put back.
        static HBITMAP one = CreateBitmap(1, 1, 1, 1, nullptr);
        old = one;
    }
    return old;
}

// The bitmap and palette slots are null until something is selected.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    Dc* d = dc_of(dc);
    if (!d) return nullptr;
    switch (type) {
    case OBJ_PEN: return d->pen;
    case OBJ_BRUSH: return d->brush;
    case OBJ_FONT: return d->font;
    case OBJ_BITMAP: return d->bitmap;
    case OBJ_PAL: return d->palette;
    default: return nullptr;
    }
}

// Every DC reports 32-bit colour, 96 DPI and a 1920x1080 screen; unknown indexes give 0.
int GetDeviceCaps(HDC, int index) {
    switch (index) {
    case RASTERCAPS: return 0;  // a true-colour display: no palette
    case BITSPIXEL: return 32;
    case SIZEPALETTE: return 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return 1920;
    case VERTRES: return 1080;
    default: return 0;
    }
}

// Returns the previous colour, or CLR_INVALID for an unknown DC.
COLORREF SetTextColor(HDC dc, COLORREF color) {
    Dc* d = dc_of(dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->text;
    d->text = color;
    return old;
}

COLORREF GetTextColor(HDC dc) {
    Dc* d = dc_of(dc);
    return d ? d->text : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    Dc* d = dc_of(dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->bk;
    d->bk = color;
    return old;
}

COLORREF GetBkColor(HDC dc) {
    Dc* d = dc_of(dc);
    return d ? d->bk : CLR_INVALID;
}

// Returns the previous mode, or 0 for an unknown DC.
int SetBkMode(HDC dc, int mode) {
    Dc* d = dc_of(dc);
    if (!d) return 0;
    int old = d->bk_mode;
    d->bk_mode = mode;
    return old;
}

int GetBkMode(HDC dc) {
    Dc* d = dc_of(dc);
    return d ? d->bk_mode : 0;
}

int SetMapMode(HDC dc, int mode) {
    Dc* d = dc_of(dc);
    if (!d) return 0;
    int old = d->map_mode;
    d->map_mode = mode;
    return old;
}

int GetMapMode(HDC dc) {
    Dc* d = dc_of(dc);
    return d ? d->map_mode : 0;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
    Dc* d = dc_of(dc);
    if (!d || !size) return FALSE;
    GdiObject* f = gdi_object(d->font);
    // A negative count measures up to the terminator. Without a font the size is 6 pixels per
    // character by 13; otherwise the fixed-width rules apply. Example: "abc" in a 13-pixel font is
    // 18 by 13.
    std::size_t n = text ? (count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count)) : 0;
    if (!f) {
        *size = SIZE{static_cast<LONG>(n) * 6, 13};
        return TRUE;
    }
    *size = SIZE{fixed_text_width(f->font, n), fixed_text_height(f->font)};
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    SIZE s{};
    // Derived from the size of "x": ascent is 4/5 of the height, descent the rest, maximum width
    // twice the average. Example: height 13 gives ascent 10 and descent 3.
    if (!metrics || !GetTextExtentPoint32W(dc, L"x", 1, &s)) return FALSE;
    *metrics = TEXTMETRICW{s.cy, s.cy * 4 / 5, s.cy - s.cy * 4 / 5, 0, 0, s.cx, s.cx * 2, FW_NORMAL};
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    Dc* d = dc_of(dc);
    if (!d || !text) return FALSE;
    SIZE s{};
    GetTextExtentPoint32W(dc, text, count, &s);
    DrawOp op{DrawOp::kText};
    // The rectangle is sized from the measured extent. The background is painted only in OPAQUE
    // mode.
    op.rect = RECT{x, y, x + s.cx, y + s.cy};
    op.text.assign(text, count < 0 ? std::wcslen(text) : static_cast<size_t>(count));
    op.color = d->text;
    op.fill = d->bk;
    op.filled = d->bk_mode == OPAQUE;
    if (GdiObject* f = gdi_object(d->font)) op.font = f->font;
    op.format = DT_NOCLIP | DT_SINGLELINE;
    draw(dc, std::move(op));
    return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    Dc* d = dc_of(dc);
    if (!d || !text || !rect) return 0;
    SIZE s{};
    GetTextExtentPoint32W(dc, text, count, &s);
    // DT_CALCRECT only sizes the rectangle to a single-line extent and draws nothing.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + s.cx;
        rect->bottom = rect->top + s.cy;
        return s.cy;
    }
    DrawOp op{DrawOp::kText};
    op.rect = *rect;
    op.text.assign(text, count < 0 ? std::wcslen(text) : static_cast<size_t>(count));
    op.color = d->text;
    op.fill = d->bk;
    op.filled = d->bk_mode == OPAQUE;
    if (GdiObject* f = gdi_object(d->font)) op.font = f->font;
    op.format = format;
    draw(dc, std::move(op));
    return s.cy;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiObject* b = gdi_object(brush);
    if (!dc_of(dc) || !rect || !b || b->type != OBJ_BRUSH) return 0;
    // A null brush counts as success without drawing.
    if (b->brush.lbStyle == BS_NULL) return 1;
    DrawOp op{DrawOp::kFill};
    op.rect = *rect;
    op.color = b->brush.lbColor;
    draw(dc, std::move(op));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiObject* b = gdi_object(brush);
    if (!dc_of(dc) || !rect || !b || b->type != OBJ_BRUSH) return 0;
    DrawOp op{DrawOp::kFrame};
    op.rect = *rect;
    op.color = b->brush.lbColor;
    draw(dc, std::move(op));
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = dc_of(dc);
    if (!d) return FALSE;
    // Outline and fill come from the selected pen and brush through shape.
    draw(dc, shape(d, DrawOp::kRectangle, RECT{left, top, right, bottom}));
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = dc_of(dc);
    if (!d) return FALSE;
    draw(dc, shape(d, DrawOp::kEllipse, RECT{left, top, right, bottom}));
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    Dc* d = dc_of(dc);
    if (!d) return FALSE;
    if (previous) *previous = d->pos;
    d->pos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    Dc* d = dc_of(dc);
    if (!d) return FALSE;
    // A line is never filled. The current point moves even when a null pen keeps it from being
    // drawn.
    DrawOp op = shape(d, DrawOp::kLine, RECT{d->pos.x, d->pos.y, x, y});
    op.filled = false;
    d->pos = POINT{x, y};
    if (op.pen_style != PS_NULL) draw(dc, std::move(op));
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    // Polyline neither uses nor moves the current point, so it is saved and restored around the
    // LineTo calls.
    POINT keep{};
    MoveToEx(dc, points[0].x, points[0].y, &keep);
    for (int i = 1; i < count; ++i) LineTo(dc, points[i].x, points[i].y);
    MoveToEx(dc, keep.x, keep.y, nullptr);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    Polyline(dc, points, count);
    POINT keep{};
    // Closes the outline with a line from the last point to the first, again keeping the current
    // point; the shape is not filled.
    MoveToEx(dc, points[count - 1].x, points[count - 1].y, &keep);
    LineTo(dc, points[0].x, points[0].y);
    MoveToEx(dc, keep.x, keep.y, nullptr);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    Dc* d = dc_of(dc);
    if (!d) return CLR_INVALID;
    // A memory DC writes the pixel at once, and out-of-range points give CLR_INVALID. A window DC
    // records it instead.
    if (d->memory) {
        GdiBitmap* b = bitmap_of(static_cast<HBITMAP>(d->bitmap));
        if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return CLR_INVALID;
        b->pixels[static_cast<size_t>(y) * b->width + x] = to_pixel(color);
        return color;
    }
    DrawOp op{DrawOp::kPixel};
    op.rect = RECT{x, y, x + 1, y + 1};
    op.color = color;
    draw(dc, std::move(op));
    return color;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Dc* d = dc_of(dc);
    // Only memory DCs hold pixels, so window DCs always give CLR_INVALID.
    if (!d || !d->memory) return CLR_INVALID;
    return vorn::mfc::bitmap_pixel(static_cast<HBITMAP>(d->bitmap), x, y);
}

BOOL StretchBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int sx, int sy, int scx, int scy, DWORD rop) {
    Dc* d = dc_of(dc);
    if (!d) return FALSE;
    // BLACKNESS and WHITENESS need no source and become fills.
    if (rop == BLACKNESS || rop == WHITENESS) {
        RECT r{x, y, x + cx, y + cy};
        HBRUSH b = static_cast<HBRUSH>(GetStockObject(rop == BLACKNESS ? BLACK_BRUSH : WHITE_BRUSH));
        return FillRect(dc, &r, b) ? TRUE : FALSE;
    }
    Dc* s = dc_of(source);
    GdiBitmap* b = s ? bitmap_of(static_cast<HBITMAP>(s->bitmap)) : nullptr;
    // Non-positive sizes are refused, so mirrored copies are not drawn.
    if (!b || cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return FALSE;
    DrawOp op{DrawOp::kImage};
    op.rect = RECT{x, y, x + cx, y + cy};
    op.pixels.resize(static_cast<size_t>(cx) * cy);
    // Nearest-neighbour sampling: target column i reads source column sx + i * scx / cx, and
    // points outside the source become black. Example: cx 4 and scx 2 map i = 3 to sx + 1.
    for (int j = 0; j < cy; ++j)
        for (int i = 0; i < cx; ++i) {
            int px = sx + i * scx / cx, py = sy + j * scy / cy;
            bool inside = px >= 0 && py >= 0 && px < b->width && py < b->height;
            op.pixels[static_cast<size_t>(j) * cx + i] = inside ? b->pixels[static_cast<size_t>(py) * b->width + px] : 0;
        }
    // A memory target combines per pixel: SRCAND, SRCPAINT and SRCINVERT apply and, or and xor,
    // and any other code copies. Target points outside the bitmap are skipped. A window target
    // records the scaled image, and the raster code is not kept.
    if (d->memory) {
        GdiBitmap* t = bitmap_of(static_cast<HBITMAP>(d->bitmap));
        if (!t) return FALSE;
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i) {
                int tx = x + i, ty = y + j;
                if (tx < 0 || ty < 0 || tx >= t->width || ty >= t->height) continue;
                std::uint32_t& dst = t->pixels[static_cast<size_t>(ty) * t->width + tx];
                std::uint32_t src = op.pixels[static_cast<size_t>(j) * cx + i];
                dst = rop == SRCAND ? (dst & src) : rop == SRCPAINT ? (dst | src) : rop == SRCINVERT ? (dst ^ src) : src;
            }
        return TRUE;
    }
    draw(dc, std::move(op));
    return TRUE;
}

BOOL BitBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int sx, int sy, DWORD rop) {
    // Both sides have the same size, so no scaling happens.
    return StretchBlt(dc, x, y, cx, cy, source, sx, sy, cx, cy, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop) {
    Dc* d = dc_of(dc);
    if (!d) return FALSE;
    RECT r{x, y, x + cx, y + cy};
    // Codes other than BLACKNESS and WHITENESS paint with the DC's brush.
    HBRUSH b = rop == BLACKNESS ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))
               : rop == WHITENESS ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                  : static_cast<HBRUSH>(d->brush);
    return FillRect(dc, &r, b) ? TRUE : FALSE;
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    // The rectangle is recorded as given and not changed.
    if (!dc_of(dc) || !rect) return FALSE;
    DrawOp op{DrawOp::kEdge};
    op.rect = *rect;
    op.edge = edge;
    op.format = flags;
    draw(dc, std::move(op));
    return TRUE;
}

}  // extern "C"
