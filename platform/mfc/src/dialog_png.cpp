// A picture of a dialog from its template and current state: controls drawn as boxes with their
// texts, so that a person can look at what a script did.
#include <mfc/driver.h>

#include "controls_internal.h"
#include "gdi_internal.h"
#include "window_internal.h"

#include <mfc/wnd.h>
#include <win/label.h>
#include <win/text.h>

#include <cairo.h>

namespace vorn::mfc {
namespace {

// Height in pixels of the drawn title strip; kBorder is the frame width on each side. The picture
// is the client size plus these, so a 200×100 client gives a 206×128 image.
constexpr int kCaption = 22;
constexpr int kBorder = 3;

using detail::DrawOp;

// Asks the window for its font with WM_GETFONT. When it has none, or the font cannot be read, a
// normal-weight font 11 units high is used, with every other field left zero.
LOGFONTW font_of(HWND h) {
    LOGFONTW lf{};
    auto f = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    if (!f || !GetObjectW(f, sizeof lf, &lf)) {
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
    }
    return lf;
}

// Reads at most 4095 characters plus the terminator, so longer texts are cut off.
std::wstring text_of(HWND h) {
    wchar_t buf[4096] = {};
    GetWindowTextW(h, buf, 4096);
    return vorn::win::shown_label(buf);  // mnemonic marks are not drawn
}

// fill, frame and edge each build one DrawOp and pass it to detail::render_op, the same renderer
// that plays display lists back, so drawn boxes match what a window paints itself.
void fill(cairo_t* cr, RECT r, COLORREF c) {
    DrawOp op{DrawOp::kFill};
    op.rect = r;
    op.color = c;
    detail::render_op(cr, op);
}

void frame(cairo_t* cr, RECT r, COLORREF c) {
    DrawOp op{DrawOp::kFrame};
    op.rect = r;
    op.color = c;
    detail::render_op(cr, op);
}

void edge(cairo_t* cr, RECT r, UINT kind) {
    DrawOp op{DrawOp::kEdge};
    op.rect = r;
    op.edge = kind;
    detail::render_op(cr, op);
}

// An empty text makes no op at all.
void text(cairo_t* cr, RECT r, const std::wstring& t, const LOGFONTW& f, COLORREF c, UINT format) {
    if (t.empty()) return;
    DrawOp op{DrawOp::kText};
    op.rect = r;
    op.text = t;
    op.font = f;
    op.color = c;
    op.format = format;
    detail::render_op(cr, op);
}

// The bitmap is drawn at its own pixel size from the top-left corner of r, then clipped to r. A
// larger bitmap is cropped and a smaller one leaves the rest of r untouched. An unknown or
// zero-sized bitmap draws nothing. save/restore keeps the clip from reaching later drawing.
void bitmap(cairo_t* cr, RECT r, HBITMAP b) {
    detail::GdiBitmap* bm = detail::bitmap_of(b);
    if (!bm || bm->width <= 0 || bm->height <= 0) return;
    DrawOp op{DrawOp::kImage};
    op.rect = RECT{r.left, r.top, r.left + bm->width, r.top + bm->height};
    op.pixels = bm->pixels;
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    detail::render_op(cr, op);
    cairo_restore(cr);
}

// What the dialog's colour handler says about a control: its text colour, font and background.
struct Look {
    // These defaults stand when the colour handler returns no brush: system text colour, 3D face
    // background, and no background fill.
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back = GetSysColor(COLOR_3DFACE);
    bool transparent = true;
    LOGFONTW font{};
};

// Sends the colour message to the dialog with a DC of the control, then reads back whatever the
// handler left: the text colour, the font now selected in the DC, and the colour of the returned
// brush. A null brush, an unreadable one or a BS_NULL brush keeps the control transparent.
Look look_of(HWND dialog, HWND c, UINT message, LOGFONTW font) {
    Look look;
    look.font = font;
    HDC dc = GetDC(c);
    // The control's own font is selected first, so a handler that does not change the font still
    // leaves it readable below.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(c)));
    look.text = GetTextColor(dc);
    LOGBRUSH lb{};
    if (brush && GetObjectW(brush, sizeof lb, &lb) && lb.lbStyle != BS_NULL) {
        look.back = lb.lbColor;
        look.transparent = false;
    }
    LOGFONTW lf{};
    if (HGDIOBJ f = GetCurrentObject(dc, OBJ_FONT); f && GetObjectW(f, sizeof lf, &lf)) look.font = lf;
    ReleaseDC(c, dc);
    return look;
}

// Works in the control's client coordinates with the origin at 0,0, because the caller has already
// translated and clipped to the control. The window class picks the branch, and every class branch
// returns when it is done.
void draw_control(cairo_t* cr, HWND dialog, HWND c) {
    RECT r{};
    GetClientRect(c, &r);
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(c, GWL_STYLE));
    bool enabled = IsWindowEnabled(c) != 0;
    LOGFONTW font = font_of(c);
    // Disabled controls use the grey text colour for everything drawn in ink.
    COLORREF ink = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    std::wstring t = text_of(c);
    COLORREF white = GetSysColor(COLOR_WINDOW);
    if (is_window_class(c, L"Button")) {
        DWORD type = style & BS_TYPEMASK;
        int check = static_cast<int>(SendMessageW(c, BM_GETCHECK, 0, 0));
        if (type == BS_GROUPBOX) {
            // The etched frame starts 6 px down, so the label line crosses it. The label strip is
            // 13 px tall, and filling the label's width plus 2 px on each side with the background
            // cuts the frame line behind the text.
            RECT box{r.left, r.top + 6, r.right, r.bottom};
            edge(cr, box, EDGE_ETCHED);
            Look look = look_of(dialog, c, WM_CTLCOLORSTATIC, font);
            RECT label{r.left + 8, r.top, r.right - 8, r.top + 13};
            fill(cr, RECT{label.left - 2, label.top, label.left + detail::text_width(c, t) + 2, label.bottom}, look.back);
            text(cr, label, t, look.font, enabled ? look.text : ink, DT_SINGLELINE);
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
            // The 13 px box is centred vertically: a 20 px tall control gives top = (20 − 13) / 2
            // = 3.
            int top = (r.bottom - 13) / 2;
            RECT box{r.left, top, r.left + 13, top + 13};
            fill(cr, box, enabled ? white : GetSysColor(COLOR_3DFACE));
            frame(cr, box, GetSysColor(COLOR_3DDKSHADOW));
            // Any nonzero check state draws the tick, the indeterminate state of a three-state box
            // included.
            if (check) {
                DrawOp op{DrawOp::kLine};
                op.color = ink;
                op.pen_width = 2;
                // The tick is two 2-pixel lines, from (3,6) to (5,9) and from (5,9) to (10,3)
                // inside the box. For kLine the rect holds the start and end points.
                op.rect = RECT{box.left + 3, box.top + 6, box.left + 5, box.top + 9};
                detail::render_op(cr, op);
                op.rect = RECT{box.left + 5, box.top + 9, box.left + 10, box.top + 3};
                detail::render_op(cr, op);
            }
            Look look = look_of(dialog, c, WM_CTLCOLORSTATIC, font);
            text(cr, RECT{r.left + 17, r.top, r.right, r.bottom}, t, look.font, enabled ? look.text : ink, DT_SINGLELINE | DT_VCENTER);
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            // The radio circle uses the same centred 13 px cell; the selection dot is a 5 px
            // circle inset 4 px from it.
            int top = (r.bottom - 13) / 2;
            DrawOp circle{DrawOp::kEllipse};
            circle.rect = RECT{r.left, top, r.left + 13, top + 13};
            circle.filled = true;
            circle.fill = enabled ? white : GetSysColor(COLOR_3DFACE);
            circle.color = GetSysColor(COLOR_3DDKSHADOW);
            detail::render_op(cr, circle);
            if (check) {
                DrawOp dot{DrawOp::kEllipse};
                dot.rect = RECT{r.left + 4, top + 4, r.left + 9, top + 9};
                dot.filled = true;
                dot.fill = ink;
                dot.color = ink;
                detail::render_op(cr, dot);
            }
            Look look = look_of(dialog, c, WM_CTLCOLORSTATIC, font);
            text(cr, RECT{r.left + 17, r.top, r.right, r.bottom}, t, look.font, enabled ? look.text : ink, DT_SINGLELINE | DT_VCENTER);
        } else {
            // Push buttons, and every button type not handled above, get a raised face. A default
            // push button also gets a highlight-coloured frame.
            fill(cr, r, GetSysColor(COLOR_3DFACE));
            edge(cr, r, EDGE_RAISED);
            if (type == BS_DEFPUSHBUTTON) frame(cr, r, GetSysColor(COLOR_HIGHLIGHT));
            auto image = reinterpret_cast<HBITMAP>(SendMessageW(c, BM_GETIMAGE, IMAGE_BITMAP, 0));
            if (type == BS_OWNERDRAW) {
                // Owner-drawn buttons show what their owner draws for them.
                DRAWITEMSTRUCT di{};
                di.CtlType = 4;  // ODT_BUTTON
                di.CtlID = static_cast<UINT>(GetDlgCtrlID(c));
                di.hwndItem = c;
                di.hDC = GetDC(c);
                di.rcItem = r;
                di.itemAction = 1;  // ODA_DRAWENTIRE
                // The control's display list is cleared before WM_DRAWITEM, so it holds only what
                // the owner draws now. If the owner drew nothing, the caption text is drawn
                // instead. The list is then played over the face.
                clear_display_list(c);
                SendMessageW(dialog, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
                ReleaseDC(c, di.hDC);
                if (window_display_list(c).empty()) text(cr, r, t, font, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                detail::render_display_list(cr, c);
            } else if (image) {
                bitmap(cr, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, image);
            } else {
                text(cr, r, t, font, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        return;
    }
    // SS_BITMAP statics show their image, etched and black frames become an etched edge, and every
    // other type is drawn as text.
    if (is_window_class(c, L"Static")) {
        DWORD type = style & SS_TYPEMASK;
        if (type == SS_BITMAP) {
            if (auto b = reinterpret_cast<HBITMAP>(SendMessageW(c, STM_GETIMAGE, IMAGE_BITMAP, 0))) bitmap(cr, r, b);
        } else if (type == SS_ETCHEDFRAME || type == SS_BLACKFRAME) {
            edge(cr, r, EDGE_ETCHED);
        } else {
            Look look = look_of(dialog, c, WM_CTLCOLORSTATIC, font);
            if (!look.transparent) fill(cr, r, look.back);
            // A left, centred or right static breaks its text between words, as the real one does.
            bool wraps = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && !(style & SS_CENTERIMAGE);
            // Alignment comes from the type, and SS_CENTERIMAGE forces one vertically centred
            // line. For example, SS_RIGHT without SS_CENTERIMAGE gives DT_RIGHT | DT_WORDBREAK.
            UINT format = (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT) |
                          ((style & SS_CENTERIMAGE) ? DT_VCENTER | DT_SINGLELINE : 0) | (wraps ? DT_WORDBREAK : 0);
            text(cr, r, t, look.font, enabled ? look.text : GetSysColor(COLOR_GRAYTEXT), format);
        }
        // The sunken edge and the control's own display list go on top of whichever content the
        // type drew.
        if (style & SS_SUNKEN) edge(cr, r, EDGE_SUNKEN);
        detail::render_display_list(cr, c);
        return;
    }
    // Both combo classes are drawn as an edit field with a drop-down button on the right.
    bool combo = is_window_class(c, L"ComboBox") || is_window_class(c, L"ComboBoxEx32");
    if (is_window_class(c, L"Edit") || combo) {
        // Only edits can be read-only here; combos always get the white field while enabled.
        bool read_only = !combo && (style & ES_READONLY);
        fill(cr, r, enabled && !read_only ? white : GetSysColor(COLOR_3DFACE));
        edge(cr, r, EDGE_SUNKEN);
        // The text area is inset 3 px sideways and 1 px vertically. A combo keeps 18 px on the
        // right clear for its 15 px button, which sits 2 px from the edge.
        RECT inner{r.left + 3, r.top + 1, r.right - (combo ? 18 : 3), r.bottom - 1};
        if (is_window_class(c, L"ComboBoxEx32")) {
            // The extended combo box shows the selected item's image before its text.
            auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(c, CBEM_GETIMAGELIST, 0, 0));
            COMBOBOXEXITEMW item{};
            item.mask = CBEIF_IMAGE;
            // A return of −1 (no selection) fails the iItem >= 0 test, so no image is drawn.
            item.iItem = static_cast<int>(SendMessageW(c, CB_GETCURSEL, 0, 0));
            int iw = 0, ih = 0;
            if (images && item.iItem >= 0 && ImageList_GetIconSize(images, &iw, &ih) &&
                SendMessageW(c, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
                if (HBITMAP b = image_list_bitmap(images, item.iImage)) {
                    // The icon is centred vertically: a control from 0 to 24 with 16 px icons
                    // gives top = 4.
                    int top = (r.top + r.bottom - ih) / 2;
                    bitmap(cr, RECT{inner.left, top, inner.left + iw, top + ih}, b);
                    // The bitmap from image_list_bitmap is deleted here once drawn.
                    DeleteObject(b);
                }
                // The text moves right by the icon width plus 4 whenever the item was read, even
                // if no bitmap came back.
                inner.left += iw + 4;
            }
        }
        // Multiline edits wrap from the top; single-line edits and combos get one vertically
        // centred line.
        UINT format = (style & ES_MULTILINE) && !combo ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
        if (!combo) format |= (style & ES_RIGHT) ? DT_RIGHT : (style & ES_CENTER) ? DT_CENTER : DT_LEFT;
        // Each character of a password edit becomes '*', so the length still shows.
        if (!combo && (style & ES_PASSWORD)) t.assign(t.size(), L'*');
        text(cr, inner, t, font, ink, format);
        if (combo) {
            RECT button{r.right - 17, r.top + 2, r.right - 2, r.bottom - 2};
            fill(cr, button, GetSysColor(COLOR_3DFACE));
            edge(cr, button, EDGE_RAISED);
            text(cr, button, L"▾", font, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        return;
    }
    if (is_window_class(c, L"SysListView32")) {
        fill(cr, r, white);
        edge(cr, r, EDGE_SUNKEN);
        cairo_save(cr);
        // Clips to the area 2 px inside the sunken edge so rows and columns do not paint over it.
        cairo_rectangle(cr, 2, 2, r.right - 4, r.bottom - 4);
        cairo_clip(cr);
        int count = static_cast<int>(SendMessageW(c, LVM_GETITEMCOUNT, 0, 0));
        auto heads = detail::listview_headings(c);
        bool report = (style & LVS_TYPEMASK) == LVS_REPORT;
        if (report) {
            // Headers are laid out left to right from x = 2, each 19 px tall and as wide as
            // LVM_GETCOLUMNWIDTH reports, with x accumulating the widths.
            int x = 2;
            if (!(style & LVS_NOCOLUMNHEADER)) {
                for (size_t i = 0; i < heads.size(); ++i) {
                    int w = static_cast<int>(SendMessageW(c, LVM_GETCOLUMNWIDTH, i, 0));
                    RECT h{x, 2, x + w, 21};
                    fill(cr, h, GetSysColor(COLOR_3DFACE));
                    edge(cr, h, EDGE_RAISED);
                    text(cr, RECT{h.left + 4, h.top, h.right - 2, h.bottom}, heads[i], font, ink, DT_SINGLELINE | DT_VCENTER);
                    x += w;
                }
            }
            for (int i = 0; i < count; ++i) {
                RECT row{};
                // On input, LVM_GETITEMRECT takes the kind of rectangle wanted in the left field.
                // The result is then shifted by the same 2 px border as the headers.
                row.left = LVIR_BOUNDS;
                SendMessageW(c, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
                OffsetRect(&row, 2, 2);
                bool sel = SendMessageW(c, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) != 0;
                // The selection band reaches at least the inner right edge, even when the row is
                // narrower.
                if (sel) fill(cr, RECT{row.left, row.top, std::max<LONG>(row.right, r.right - 2), row.bottom}, GetSysColor(COLOR_HIGHLIGHT));
                auto cells = detail::listview_row(c, i);
                int cx = row.left;
                // At most one cell is drawn per heading, or a single cell when there are no
                // headings. That cell is then as wide as the control.
                for (size_t k = 0; k < cells.size() && k < std::max<size_t>(heads.size(), 1); ++k) {
                    int w = heads.empty() ? r.right : static_cast<int>(SendMessageW(c, LVM_GETCOLUMNWIDTH, k, 0));
                    text(cr, RECT{cx + 4, row.top, cx + w - 2, row.bottom}, cells[k], font,
                         sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink, DT_SINGLELINE | DT_VCENTER);
                    cx += w;
                }
            }
        } else {
            // In icon views each item shows its image 12 px in and 2 px down, with its first cell
            // as a centred label below it.
            auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(c, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
            for (int i = 0; i < count; ++i) {
                RECT cell{};
                cell.left = LVIR_BOUNDS;
                SendMessageW(c, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&cell));
                OffsetRect(&cell, 2, 2);
                LVITEMW item{};
                item.mask = LVIF_IMAGE;
                item.iItem = i;
                SendMessageW(c, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
                int iw = 0, ih = 0;
                // Without an image list, iw and ih stay 0 and the label starts 4 px below the cell
                // top.
                if (images) ImageList_GetIconSize(images, &iw, &ih);
                if (HBITMAP b = image_list_bitmap(images, item.iImage)) {
                    bitmap(cr, RECT{cell.left + 12, cell.top + 2, cell.left + 12 + iw, cell.top + 2 + ih}, b);
                    DeleteObject(b);
                }
                bool sel = SendMessageW(c, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) != 0;
                RECT label{cell.left, cell.top + ih + 4, cell.right, cell.bottom};
                if (sel) fill(cr, label, GetSysColor(COLOR_HIGHLIGHT));
                auto cells = detail::listview_row(c, i);
                text(cr, label, cells.empty() ? L"" : cells.front(), font, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink,
                     DT_CENTER | DT_SINGLELINE | DT_VCENTER);
            }
        }
        cairo_restore(cr);
        return;
    }
    if (is_window_class(c, L"SysTreeView32")) {
        fill(cr, r, white);
        edge(cr, r, EDGE_SUNKEN);
        int y = 3;
        // A line beginning with "* " marks the selected item, and that prefix is not drawn. Rows
        // are 16 px tall from y = 3 and indented 16 px per level, so depth 2 starts at x = 36.
        for (auto& [depth, line] : detail::treeview_lines(c)) {
            bool sel = line.rfind(L"* ", 0) == 0;
            std::wstring shown = sel ? line.substr(2) : line;
            RECT row{4 + depth * 16, y, r.right - 3, y + 16};
            if (sel) fill(cr, RECT{row.left, row.top, row.left + detail::text_width(c, shown) + 6, row.bottom}, GetSysColor(COLOR_HIGHLIGHT));
            text(cr, RECT{row.left + 2, row.top, row.right, row.bottom}, shown, font, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink,
                 DT_SINGLELINE | DT_VCENTER);
            y += 16;
            // Drawing stops after the first row that reaches past the bottom; the clip cuts that
            // row off.
            if (y > r.bottom) break;
        }
        return;
    }
    if (is_window_class(c, L"msctls_updown32")) {
        // The control is split into two halves by integer division, so with an odd height the
        // lower half gets the extra pixel.
        RECT up{r.left, r.top, r.right, r.top + (r.bottom - r.top) / 2};
        RECT down{r.left, up.bottom, r.right, r.bottom};
        for (RECT* b : {&up, &down}) {
            fill(cr, *b, GetSysColor(COLOR_3DFACE));
            edge(cr, *b, EDGE_RAISED);
        }
        LOGFONTW small = font;
        small.lfHeight = -8;
        text(cr, up, L"▴", small, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        text(cr, down, L"▾", small, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    if (is_window_class(c, L"msctls_progress32")) {
        PBRANGE range{};
        SendMessageW(c, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        int pos = static_cast<int>(SendMessageW(c, PBM_GETPOS, 0, 0));
        fill(cr, r, white);
        edge(cr, r, EDGE_SUNKEN);
        if (range.iHigh > range.iLow) {
            // The bar width is proportional to the inner width. With range 0..100, pos 25 and
            // r.right 204, w = 200 × 25 / 100 = 50. The product is taken in 64 bits so large
            // ranges do not overflow. An empty or inverted range draws no bar.
            int w = static_cast<int>((r.right - 4) * static_cast<long long>(pos - range.iLow) / (range.iHigh - range.iLow));
            fill(cr, RECT{2, 2, 2 + w, r.bottom - 2}, RGB(6, 176, 37));
        }
        return;
    }
    // Header and tooltip windows are left out of the picture entirely.
    if (is_window_class(c, L"SysHeader32") || is_window_class(c, L"tooltips_class32")) return;
    // A control of the program's own class: what it painted, or a box naming it.
    SendMessageW(c, WM_PAINT, 0, 0);
    if (window_display_list(c).empty()) {
        frame(cr, r, GetSysColor(COLOR_3DSHADOW));
        wchar_t cls[64] = {};
        GetClassNameW(c, cls, 64);
        text(cr, r, cls, font, GetSysColor(COLOR_GRAYTEXT), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    detail::render_display_list(cr, c);
}

}  // namespace

// Returns false for a handle that is not a window. Otherwise it returns whether cairo wrote the
// PNG to native_path. The frame, caption strip, title and close mark are drawn first, and the
// title leaves 30 px on the right for the mark.
bool render_dialog_png(HWND dialog, const std::string& native_path) {
    if (!IsWindow(dialog)) return false;
    RECT client{};
    GetClientRect(dialog, &client);
    int width = client.right + 2 * kBorder, height = client.bottom + kCaption + 2 * kBorder;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    fill(cr, RECT{0, 0, width, height}, GetSysColor(COLOR_3DFACE));
    edge(cr, RECT{0, 0, width, height}, EDGE_RAISED);
    fill(cr, RECT{kBorder, kBorder, width - kBorder, kBorder + kCaption - 2}, RGB(255, 255, 255));
    LOGFONTW caption = font_of(dialog);
    text(cr, RECT{kBorder + 6, kBorder, width - 30, kBorder + kCaption - 2}, text_of(dialog), caption, RGB(0, 0, 0),
         DT_SINGLELINE | DT_VCENTER);
    text(cr, RECT{width - 26, kBorder, width - kBorder - 4, kBorder + kCaption - 2}, L"✕", caption, RGB(0, 0, 0),
         DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // From here on, every coordinate is in the dialog's client space.
    cairo_translate(cr, kBorder, kBorder + kCaption);
    // Windows still waiting for their paint paint first, as they would on a screen before anyone
    // looked (a control that paints from a picture of its own, such as a preview, shows it then).
    UpdateWindow(dialog);
    // The dialog's own painting goes down before any child, so the children cover it.
    detail::render_display_list(cr, dialog);
    // Children are visited in GW_CHILD / GW_HWNDNEXT order, so later ones are drawn over earlier
    // ones. Hidden windows, and windows detail::find does not know, are skipped.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        detail::Window* w = detail::find(c);
        if (!w) continue;
        UpdateWindow(c);
        cairo_save(cr);
        // Each control is moved to its stored rectangle and clipped to its size, so draw_control
        // can draw from 0,0.
        cairo_translate(cr, w->rect.left, w->rect.top);
        cairo_rectangle(cr, 0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        cairo_clip(cr);
        draw_control(cr, dialog, c);
        cairo_restore(cr);
    }
    // The cairo context is released before writing, and the surface is destroyed whether or not
    // the write succeeded.
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, native_path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace vorn::mfc
