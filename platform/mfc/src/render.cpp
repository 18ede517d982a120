// Drawing display-list operations with cairo, for memory bitmaps and for pictures of windows.
#include "gdi_internal.h"

#include <win/text.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace vorn::mfc::detail {
namespace {

// Scales each 0–255 COLORREF channel to cairo's 0–1 range; for example, 255 gives 1.0 and 51 gives
// 0.2.
void set_colour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void set_pen(cairo_t* cr, const DrawOp& op) {
    set_colour(cr, op.color);
    // The width is raised to at least 1, so a zero-width pen still strokes one pixel.
    cairo_set_line_width(cr, std::max(1, op.pen_width));
    static const double dash[] = {6.0, 2.0};
    static const double dot[] = {1.0, 2.0};
    // PS_DASH draws 6 units on and 2 off, and PS_DOT 1 on and 2 off. Any other style clears the
    // dash, so the stroke is solid.
    if (op.pen_style == PS_DASH) cairo_set_dash(cr, dash, 2, 0);
    else if (op.pen_style == PS_DOT) cairo_set_dash(cr, dot, 2, 0);
    else cairo_set_dash(cr, nullptr, 0, 0);
}

// Breaks a text into the lines DT_WORDBREAK gives: at line breaks, and between words where the
// next word would pass the width (measured as GetTextExtentPoint32 measures); a word longer than
// the width keeps a line of its own.
std::vector<std::wstring> wrap(const std::wstring& t, const LOGFONTW& f, int width) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        // Each '\n' ends a paragraph. A trailing '\r' is removed so that CRLF and LF texts wrap
        // the same way.
        std::size_t stop = t.find(L'\n', start);
        std::wstring paragraph = t.substr(start, stop == std::wstring::npos ? std::wstring::npos : stop - start);
        if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.pop_back();
        std::wstring line;
        std::size_t at = 0;
        // Uses <= so that an empty paragraph still runs once and yields one empty line. Words are
        // split on single spaces, so two spaces in a row give an empty word.
        while (at <= paragraph.size()) {
            std::size_t blank = paragraph.find(L' ', at);
            std::wstring word = paragraph.substr(at, blank == std::wstring::npos ? std::wstring::npos : blank - at);
            std::wstring longer = line.empty() ? word : line + L" " + word;
            // Width is judged by character count through fixed_text_width, not by the glyphs cairo
            // draws. For example, if "aa bb" is too wide but "aa" fits, "aa" is pushed and "bb"
            // starts the next line.
            if (!line.empty() && fixed_text_width(f, longer.size()) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            if (blank == std::wstring::npos) break;
            at = blank + 1;
        }
        // The last line of every paragraph is pushed, so a text that ends in '\n' gets a final
        // empty line.
        lines.push_back(line);
        if (stop == std::wstring::npos) break;
        start = stop + 1;
    }
    return lines;
}

void text(cairo_t* cr, const DrawOp& op) {
    // cairo keeps the fonts it found for the life of the process; they are given back at its end.
    static const bool release_at_exit = [] { return std::atexit([] { cairo_debug_reset_static_data(); }) == 0; }();
    (void)release_at_exit;
    const LOGFONTW& f = op.font;
    // The size is 0.85 of |lfHeight|, floored at 8 before scaling. An lfHeight of -16 gives 13.6,
    // and an lfHeight of 0 gives 6.8.
    double size = std::max(8, static_cast<int>(std::abs(f.lfHeight))) * 0.85;
    // The face is always DejaVu Sans. Only the italic flag and a weight of FW_BOLD or more are
    // taken from the LOGFONT.
    cairo_select_font_face(cr, "DejaVu Sans", f.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           f.lfWeight >= FW_BOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const RECT& r = op.rect;
    // Wrapping happens only with DT_WORDBREAK and no DT_SINGLELINE. Otherwise the whole text,
    // newlines included, is drawn as one line.
    bool single = (op.format & DT_SINGLELINE) || !(op.format & DT_WORDBREAK);
    std::vector<std::wstring> lines = single ? std::vector<std::wstring>{op.text} : wrap(op.text, f, r.right - r.left);
    double step = fixed_text_height(f);
    // The baseline starts at top plus ascent. DT_VCENTER and DT_BOTTOM are honoured only with
    // DT_SINGLELINE. With top 0, bottom 20, ascent 10 and descent 3, centring gives 10 + 3.5 =
    // 13.5.
    double y = r.top + fe.ascent;
    if ((op.format & DT_SINGLELINE) && (op.format & DT_VCENTER)) y = (r.top + r.bottom) / 2.0 + (fe.ascent - fe.descent) / 2.0;
    else if ((op.format & DT_SINGLELINE) && (op.format & DT_BOTTOM)) y = r.bottom - fe.descent;
    // The outer save/restore pair undoes the clip once all the lines are drawn.
    cairo_save(cr);
    if (!(op.format & DT_NOCLIP)) {
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
    }
    for (const std::wstring& line : lines) {
        std::string utf8 = vorn::win::to_utf8(line);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, utf8.c_str(), &ext);
        // The glyphs are narrowed to the width the program measured for the text (never widened),
        // so that a text laid out by its measured extent fits where it was placed.
        double measured = fixed_text_width(f, line.size());
        // If cairo's advance is 120 and the measured width is 100, the squeeze is 100/120 ≈ 0.83.
        // A measured width of 0 leaves the glyphs unscaled.
        double squeeze = ext.x_advance > measured && measured > 0 ? measured / ext.x_advance : 1.0;
        double w = ext.x_advance * squeeze;
        double x = r.left;
        if (op.format & DT_CENTER) x = (r.left + r.right - w) / 2.0;
        else if (op.format & DT_RIGHT) x = r.right - w;
        // The background covers only this line's squeezed width and its ascent-plus-descent band,
        // not the whole rectangle.
        if (op.filled) {
            set_colour(cr, op.fill);
            cairo_rectangle(cr, x, y - fe.ascent, w, fe.ascent + fe.descent);
            cairo_fill(cr);
        }
        set_colour(cr, op.color);
        // The inner save confines the horizontal scale to the glyphs, so the underline below is
        // not scaled.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, squeeze, 1.0);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, utf8.c_str());
        cairo_restore(cr);
        // The underline sits 1.5 below the baseline, spans the squeezed width and uses the text
        // colour.
        if (f.lfUnderline) {
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, x, y + 1.5);
            cairo_line_to(cr, x + w, y + 1.5);
            cairo_stroke(cr);
        }
        y += step;
    }
    cairo_restore(cr);
}

void edge(cairo_t* cr, const DrawOp& op) {
    const RECT& r = op.rect;
    // Only BDR_RAISEDOUTER decides between raised and sunken; the other edge bits are not
    // consulted.
    bool raised = (op.edge & BDR_RAISEDOUTER) != 0;
    COLORREF light = GetSysColor(COLOR_3DHILIGHT), dark = GetSysColor(COLOR_3DSHADOW);
    COLORREF tl = raised ? light : dark, br = raised ? dark : light;
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, nullptr, 0, 0);
    set_colour(cr, tl);
    // The half-pixel offsets put 1-pixel lines on pixel centres, so with antialiasing off they
    // cover exactly the rectangle's outer rows and columns.
    cairo_move_to(cr, r.left + 0.5, r.bottom - 0.5);
    cairo_line_to(cr, r.left + 0.5, r.top + 0.5);
    cairo_line_to(cr, r.right - 0.5, r.top + 0.5);
    cairo_stroke(cr);
    set_colour(cr, br);
    cairo_move_to(cr, r.right - 0.5, r.top + 0.5);
    cairo_line_to(cr, r.right - 0.5, r.bottom - 0.5);
    cairo_line_to(cr, r.left + 0.5, r.bottom - 0.5);
    cairo_stroke(cr);
}

}  // namespace

// Each op is drawn inside save/restore, so colour, dash, antialias mode and clip never carry over
// to the next op. Antialiasing is off for crisp shapes, and only text turns it back on.
void render_op(cairo_t* cr, const DrawOp& op) {
    const RECT& r = op.rect;
    double w = r.right - r.left, h = r.bottom - r.top;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    switch (op.kind) {
    case DrawOp::kFill:
        set_colour(cr, op.color);
        cairo_rectangle(cr, r.left, r.top, w, h);
        cairo_fill(cr);
        break;
    case DrawOp::kFrame:
        set_colour(cr, op.color);
        cairo_set_line_width(cr, 1);
        // The rectangle is inset by half a pixel and shrunk by 1 so that the stroke stays inside
        // it. For a rect from 0 to 10, columns 0 and 9 are drawn.
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, w - 1, h - 1);
        cairo_stroke(cr);
        break;
    case DrawOp::kRectangle:
    case DrawOp::kEllipse:
        if (op.kind == DrawOp::kRectangle) cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, w - 1, h - 1);
        else {
            // The ellipse is a unit circle under a scale. The restore comes before stroking so the
            // pen width is not scaled. The radii are clamped to 0.5 so cairo never gets a scale of
            // zero.
            cairo_save(cr);
            cairo_translate(cr, r.left + w / 2, r.top + h / 2);
            cairo_scale(cr, std::max(w / 2, 0.5), std::max(h / 2, 0.5));
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
        }
        if (op.filled) {
            set_colour(cr, op.fill);
            // fill_preserve keeps the path for the stroke that follows.
            cairo_fill_preserve(cr);
        }
        if (op.pen_style != PS_NULL) {
            set_pen(cr, op);
            cairo_stroke(cr);
        }
        // Clears the path left behind when no stroke consumed it, which happens with PS_NULL.
        cairo_new_path(cr);
        break;
    case DrawOp::kLine:
        set_pen(cr, op);
        cairo_move_to(cr, r.left + 0.5, r.top + 0.5);
        // The line runs to the right/bottom point itself, offset to pixel centres like the start
        // point.
        cairo_line_to(cr, r.right + 0.5, r.bottom + 0.5);
        cairo_stroke(cr);
        break;
    case DrawOp::kText:
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        text(cr, op);
        break;
    case DrawOp::kPixel:
        set_colour(cr, op.color);
        cairo_rectangle(cr, r.left, r.top, 1, 1);
        cairo_fill(cr);
        break;
    case DrawOp::kImage: {
        int iw = r.right - r.left, ih = r.bottom - r.top;
        // The pixels are drawn only when their count equals width times height. The buffer is
        // wrapped without copying, with a stride of width*4. The surface is destroyed right after
        // the paint.
        if (iw > 0 && ih > 0 && op.pixels.size() == static_cast<size_t>(iw) * ih) {
            cairo_surface_t* s = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(op.pixels.data())), CAIRO_FORMAT_RGB24, iw, ih, iw * 4);
            cairo_set_source_surface(cr, s, r.left, r.top);
            cairo_paint(cr);
            cairo_surface_destroy(s);
        }
        break;
    }
    case DrawOp::kEdge: edge(cr, op); break;
    }
    cairo_restore(cr);
}

void render_display_list(cairo_t* cr, HWND hwnd) {
    // Replays the window's display list in order, so later ops paint over earlier ones.
    for (const DrawOp& op : vorn::mfc::window_display_list(hwnd)) render_op(cr, op);
}

}  // namespace vorn::mfc::detail
