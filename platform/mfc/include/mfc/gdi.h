// GDI of the stand-in: pens, brushes, fonts, bitmaps and palettes, and device contexts.
//
// A memory device context draws into the pixels of the bitmap selected into it (with cairo); a
// window's device context records what is drawn into the window's display list, which tests can
// read and which renders to PNG. Bitmaps are 32-bit RGB in memory whatever bit depth they were
// made with; their colour table is kept for GetDIBColorTable.
#pragma once

#include <mfc/winuser.h>

#include <string>
#include <vector>

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // A fixed array of 32 wide characters, so a face name can hold at most 31 characters before
    // its terminating zero.
    WCHAR lfFaceName[32];
};
using LOGFONT = LOGFONTW;
using LPLOGFONT = LOGFONTW*;

// Pen fields in the Win32 layout; lopnStyle takes the PS_ values defined below.
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// Bitmap header in the Win32 layout. Bitmaps are held as 32-bit RGB in memory whatever depth they
// were made with, so code reading bmBits must not assume the depth it asked for.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// Byte order is blue, green, red, reserved. Read as a 32-bit value on a little-endian machine,
// blue 0x10, green 0x20, red 0x30 gives 0x00302010, the 0x00RRGGBB order of DrawOp pixels. The
// COLORREF for that colour is 0x00102030, so converting between the two needs red and blue
// swapped.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// BMP header in the Win32 layout, as bitmap_from_bmp finds it in the bytes of a BMP file. In that
// format a positive biHeight stores rows bottom-up and a negative one top-down.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// bmiColors is declared with one entry, but the colour table follows the header with as many
// entries as the depth needs. An 8-bit image has 256, so the caller allocates the header plus the
// whole table, not just sizeof(BITMAPINFO).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// A DIB section described as a BITMAP followed by its BMP header and the three colour masks used
// with BI_BITFIELDS.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Red comes first here, the reverse of RGBQUAD, so a colour copied from a palette into a colour
// table needs red and blue swapped.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// palPalEntry is declared with one entry, but palNumEntries entries follow it. For 256 entries the
// caller allocates sizeof(LOGPALETTE) plus 255 more PALETTEENTRY, 8 + 1020 = 1028 bytes.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// Only height, ascent, descent, leadings, average and widest character width and weight are
// declared. Code reading any other member of the Win32 TEXTMETRIC does not compile against this.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};
using TEXTMETRIC = TEXTMETRICW;

// The paint record BeginPaint fills and EndPaint takes back; rcPaint is the area to repaint.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Compression codes of a BMP header. bitmap_from_bmp reads only uncompressed data, so images
// marked BI_RLE8 or BI_RLE4 give a null bitmap.
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0

// Font weights on the Win32 scale, where 400 is normal and 700 bold; FW_DONTCARE (0) leaves the
// choice open.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define EASTEUROPE_CHARSET 238

// Pen styles, kept in DrawOp::pen_style for every line and outline drawn into a window; PS_NULL
// draws no outline.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_NULL 5
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

// Indices for GetStockObject and CreateStockObject, not handles. Passing one to DeleteObject or
// SelectObject directly is a type error, not a stock object.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15
#define DEFAULT_GUI_FONT 17

// Indices for GetSysColor and GetSysColorBrush. The aliases share values, so COLOR_3DFACE and
// COLOR_BTNFACE give the same colour.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_HOTLIGHT 26

// Background modes for SetBkMode: TRANSPARENT leaves the background behind text untouched, OPAQUE
// fills it with the background colour.
#define TRANSPARENT 1
#define OPAQUE 2
#define MM_TEXT 1
// Raster operation codes for the rop argument of BitBlt, StretchBlt and PatBlt. PATCOPY, BLACKNESS
// and WHITENESS need no source, so they are the ones PatBlt uses.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// Indices for GetDeviceCaps. RC_PALETTE is a bit to test in the RASTERCAPS result, not an index of
// its own.
#define RASTERCAPS 38
#define RC_PALETTE 0x0100
#define BITSPIXEL 12
#define SIZEPALETTE 104
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10

// DrawText format bits, combined with | and kept in DrawOp::format. DT_TOP and DT_LEFT are zero,
// so they are the default and testing for them with & is always false.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// Edge bits for DrawEdge. Each EDGE_ value joins one outer and one inner bit, for example
// EDGE_SUNKEN = 0x2 | 0x8 = 0xA. BF_RECT = 0xF asks for all four sides.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)

// Load flags for LoadImageW, combined with |; LR_DEFAULTCOLOR is zero and so is the default.
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

extern "C" {
VORN_API HGDIOBJ GetStockObject(int index);
VORN_API BOOL DeleteObject(HGDIOBJ object);
// Copies the description of a pen, brush, font, bitmap or palette into out, which must be at least
// size bytes and of the matching struct type.
VORN_API int GetObjectW(HANDLE object, int size, LPVOID out);
VORN_API HPEN CreatePen(int style, int width, COLORREF color);
VORN_API HBRUSH CreateSolidBrush(COLORREF color);
VORN_API HFONT CreateFontIndirectW(const LOGFONTW* font);
VORN_API HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                           DWORD underline, DWORD strike, DWORD charset, DWORD out_precision, DWORD clip_precision,
                           DWORD quality, DWORD pitch, LPCWSTR face);
// Whatever bits says, the bitmap is stored as 32-bit RGB in memory; a colour table given with it
// is kept for GetDIBColorTable.
VORN_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data);
VORN_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
VORN_API HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
VORN_API HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
VORN_API HPALETTE CreatePalette(const LOGPALETTE* palette);
VORN_API HPALETTE CreateHalftonePalette(HDC dc);
VORN_API UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
VORN_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
VORN_API UINT RealizePalette(HDC dc);
VORN_API UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
VORN_API DWORD GetSysColor(int index);
VORN_API HBRUSH GetSysColorBrush(int index);

VORN_API HDC CreateCompatibleDC(HDC dc);
VORN_API BOOL DeleteDC(HDC dc);
// What is drawn through the context this returns is recorded in the window's display list, not
// painted as pixels.
VORN_API HDC GetDC(HWND hwnd);
VORN_API HDC GetWindowDC(HWND hwnd);
VORN_API int ReleaseDC(HWND hwnd, HDC dc);
VORN_API HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
VORN_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Returns the object of the same kind that was selected before, which is the handle to put back
// once drawing is done.
VORN_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
VORN_API HGDIOBJ GetCurrentObject(HDC dc, UINT type);
VORN_API int GetDeviceCaps(HDC dc, int index);
VORN_API COLORREF SetTextColor(HDC dc, COLORREF color);
VORN_API COLORREF GetTextColor(HDC dc);
VORN_API COLORREF SetBkColor(HDC dc, COLORREF color);
VORN_API COLORREF GetBkColor(HDC dc);
VORN_API int SetBkMode(HDC dc, int mode);
VORN_API int GetBkMode(HDC dc);
VORN_API int SetMapMode(HDC dc, int mode);
VORN_API int GetMapMode(HDC dc);
VORN_API BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
VORN_API BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
VORN_API BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
VORN_API int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
VORN_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
VORN_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
VORN_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
VORN_API BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
VORN_API BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
VORN_API BOOL LineTo(HDC dc, int x, int y);
VORN_API BOOL Polyline(HDC dc, const POINT* points, int count);
VORN_API BOOL Polygon(HDC dc, const POINT* points, int count);
VORN_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
VORN_API COLORREF GetPixel(HDC dc, int x, int y);
VORN_API BOOL BitBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int sx, int sy, DWORD rop);
VORN_API BOOL StretchBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int sx, int sy, int scx, int scy, DWORD rop);
VORN_API BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop);
VORN_API BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
}

// Gives the wide-character functions their unsuffixed Win32 names, so code written against those
// names calls the W versions.
#define GetObject GetObjectW
#define CreateFontIndirect CreateFontIndirectW
#define LoadBitmap LoadBitmapW
#define LoadImage LoadImageW
#define TextOut TextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW
// Object kinds for GetCurrentObject's type argument.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7

namespace vorn::mfc {

// One thing drawn into a window, as the window's display list keeps it.
struct DrawOp {
    // The kind decides which fields carry meaning: rect for all of them, text, font and format for
    // kText, edge for kEdge and pixels for kImage.
    enum Kind { kFill, kFrame, kRectangle, kEllipse, kLine, kText, kImage, kPixel, kEdge };
    DrawOp() = default;
    explicit DrawOp(Kind k) : kind(k) {}
    Kind kind = kFill;
    RECT rect{};          // kLine: from (left, top) to (right, bottom)
    COLORREF color = 0;   // fill, line or text colour
    COLORREF fill = 0;    // kRectangle/kEllipse interior
    bool filled = false;  // kRectangle/kEllipse with a brush
    // One of the PS_ styles, with pen_width its width; both describe the outline of lines,
    // rectangles and ellipses.
    int pen_style = PS_SOLID;
    int pen_width = 1;
    std::wstring text;    // kText
    LOGFONTW font{};      // kText
    UINT format = 0;      // kText: DT_ flags
    UINT edge = 0;        // kEdge
    // The number of values is width times height of rect, so a 3 by 2 image holds 6 values, the
    // first three being the top row.
    std::vector<std::uint32_t> pixels;  // kImage: 0x00RRGGBB rows, rect gives the place and size
};

// What has been drawn into a window since it was created or last cleared.
VORN_API const std::vector<DrawOp>& window_display_list(HWND hwnd);
// Empties the list, so that a later read holds only what was drawn after this call.
VORN_API void clear_display_list(HWND hwnd);
// The pixel colour of a bitmap (COLORREF), CLR_INVALID outside it.
VORN_API COLORREF bitmap_pixel(HBITMAP bitmap, int x, int y);
// A bitmap from the bytes of a BMP file; null when the data are not a BMP this stand-in reads
// (uncompressed 1, 4, 8, 16, 24 or 32 bits per pixel) or are cut short.
VORN_API HBITMAP bitmap_from_bmp(const BYTE* data, size_t size);
VORN_API bool save_bitmap_png(HBITMAP bitmap, const std::string& native_path);

}  // namespace vorn::mfc

// All bits set, above any colour built from three bytes (at most 0x00FFFFFF), so it cannot be
// mistaken for a real colour.
#define CLR_INVALID 0xFFFFFFFF
