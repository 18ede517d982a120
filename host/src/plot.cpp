// Model space to SVG and PNG through cairo, text through pango.
#include "plot.h"
#include "plot_store.h"

#include <arx/ed/color.h>
#include <arx/ed/selection.h>

#include <arx/db/layer.h>
#include <arx/db/linetype.h>
#include <arx/db/open.h>
#include <arx/gi/recorder.h>

#include <win/text.h>
#include <win/whole_file.h>

#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

namespace vorn::host {
namespace {

constexpr double kLongSide = 1600.0;  // pixels (PNG) or points (SVG) of the longer side
constexpr double kMargin = 0.04;      // of the longer side, on each edge
constexpr double kPixelsPerMm = 4.0;  // a lineweight's width on the page
constexpr double kThinnest = 1.5;     // pixels: lines without a lineweight, and the default 0.25 mm
// The height of a DXF text is its capital letters' height; the font's em is this much larger.
constexpr double kEmPerCapHeight = 1.0 / 0.729;
constexpr const char* kFont = "DejaVu Sans";

struct Frame {
    double min_x, min_y, scale, height;
    double x(double wx) const { return (wx - min_x) * scale + kMargin * kLongSide; }
    double y(double wy) const { return height - ((wy - min_y) * scale + kMargin * kLongSide); }
};

struct Rgb {
    double r, g, b;
};

// What a layer gives its entities: colour and lineweight (read once per plot).
class Layers {
public:
    struct Look {
        int color = 7;
        int weight = -3;
        AcDbObjectId linetype;
    };
    const Look& of(const AcDbObjectId& id) {
        auto it = m_looks.find(id);
        if (it != m_looks.end()) return it->second;
        Look look;
        AcDbLayerTableRecord* layer = nullptr;
        if (!id.isNull() && acdbOpenObject(layer, id, AcDb::kForRead) == Acad::eOk) {
            look.color = std::abs(static_cast<int>(layer->color().colorIndex()));
            look.weight = static_cast<int>(layer->lineWeight());
            look.linetype = layer->linetypeObjectId();
            layer->close();
        }
        return m_looks.emplace(id, look).first->second;
    }

private:
    std::map<AcDbObjectId, Look> m_looks;
};

Rgb colour_of(const vorn::gi::Traits& t, Layers& layers) {
    if (t.resolvedTrueColor >= 0)
        return {((t.resolvedTrueColor >> 16) & 255) / 255.0, ((t.resolvedTrueColor >> 8) & 255) / 255.0,
                (t.resolvedTrueColor & 255) / 255.0};
    int c = t.resolvedColor;
    if (c == 0 || c == 256) c = layers.of(t.colorLayer).color;
    // Index 7 is black on paper.
    if (c == 7 || c < 1 || c > 255) return {0, 0, 0};
    vorn::ed::Rgb rgb = vorn::ed::color_index_rgb(c);
    return {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
}

double width_of(const vorn::gi::Traits& t, Layers& layers, double unit) {
    int w = t.resolvedLineWeight;
    if (w == -1) w = layers.of(t.weightLayer).weight;
    if (w < 0) return kThinnest * unit;
    return std::max(kThinnest, w / 100.0 * kPixelsPerMm) * unit;
}

// The dashes a line shows on the page, alternately drawn and left out from a drawn one (empty for a
// continuous line): the linetype's pattern (the entity's, or its layer's when by layer) times the
// entity's linetype scale, in page units. A dot is drawn as a dash of the thinnest line's length.
std::vector<double> dashes_of(const vorn::gi::Traits& t, Layers& layers, double unitsToPage, double unit) {
    std::vector<double> out;
    // An entity that names no linetype takes its layer's, as one by layer does.
    AcDbObjectId id = t.linetype.isNull() ? layers.of(t.effectiveLayer).linetype : t.linetype;
    for (int pass = 0; pass < 2 && !id.isNull(); ++pass) {
        AcDbLinetypeTableRecord* lt = nullptr;
        if (acdbOpenObject(lt, id, AcDb::kForRead) != Acad::eOk) return out;
        const ACHAR* name = nullptr;
        lt->getName(name);
        std::wstring n = name ? name : L"";
        for (wchar_t& c : n) c = static_cast<wchar_t>(std::towupper(c));
        if (n == L"BYLAYER" && pass == 0) {
            lt->close();
            id = layers.of(t.effectiveLayer).linetype;
            continue;
        }
        std::vector<double> pattern;
        if (n != L"BYBLOCK")
            for (int i = 0; i < lt->numDashes(); ++i) pattern.push_back(lt->dashLengthAt(i));
        lt->close();
        double scale = (t.linetypeScale > 0 ? t.linetypeScale : 1.0) * unitsToPage;
        // Alternate drawn and left-out lengths, starting with a drawn one.
        for (double d : pattern) {
            bool drawn = d >= 0;
            double len = d == 0 ? kThinnest * unit : std::fabs(d) * scale;
            if (out.empty() && !drawn) out.push_back(0);
            if (!out.empty() && (out.size() % 2 == 1) == drawn) out.back() += len;
            else out.push_back(len);
        }
        if (out.size() % 2 == 1) out.push_back(0);
        // A pattern finer than a pixel shows as a continuous line.
        double total = 0;
        for (double d : out) total += d;
        if (total < 2 * unit) out.clear();
        return out;
    }
    return out;
}

const std::vector<double> kNoDashes;

void arc_path(cairo_t* cr, const Frame& f, const AcGePoint3d& c, double r, const AcGeVector3d& normal,
              const AcGeVector3d& start, double sweep) {
    AcGeVector3d u = start.normal(), v = normal.normal().crossProduct(u);
    int steps = std::max(16, static_cast<int>(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * 360)));
    for (int i = 0; i <= steps; ++i) {
        double t = sweep * i / steps;
        AcGePoint3d p = c + u * (r * std::cos(t)) + v * (r * std::sin(t));
        if (i == 0) cairo_move_to(cr, f.x(p.x), f.y(p.y));
        else cairo_line_to(cr, f.x(p.x), f.y(p.y));
    }
}

void points_path(cairo_t* cr, const Frame& f, const PlotPoint* pts, std::size_t n, bool closed) {
    cairo_move_to(cr, f.x(pts[0].x), f.y(pts[0].y));
    for (std::size_t i = 1; i < n; ++i) cairo_line_to(cr, f.x(pts[i].x), f.y(pts[i].y));
    if (n == 1) cairo_line_to(cr, f.x(pts[0].x) + 0.5, f.y(pts[0].y));
    if (closed) cairo_close_path(cr);
}

// The letters a text shows for its control codes: %%c the diameter sign, %%d degrees, %%p plus or
// minus, %%nnn the character nnn, %%% a percent sign; the over- and underline switches %%o, %%u
// show nothing.
std::wstring shown_text(const std::wstring& s) {
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'%' || i + 2 >= s.size() || s[i + 1] != L'%') {
            out += s[i];
            continue;
        }
        wchar_t k = static_cast<wchar_t>(std::towlower(s[i + 2]));
        if (k == L'c') out += L'\u2300';
        else if (k == L'd') out += L'\u00B0';
        else if (k == L'p') out += L'\u00B1';
        else if (k == L'%') out += L'%';
        else if (std::iswdigit(k)) {
            unsigned code = 0;
            std::size_t j = i + 2;
            for (; j < s.size() && j < i + 5 && std::iswdigit(s[j]); ++j) code = code * 10 + static_cast<unsigned>(s[j] - L'0');
            if (code > 0) out += static_cast<wchar_t>(code);
            i = j - 1;
            continue;
        } else if (k != L'o' && k != L'u' && k != L'k') {
            out += s.substr(i, 3);
        }
        i += 2;
    }
    return out;
}

PangoContext* g_measureContext = nullptr;

// The font in a face (AcGiTextFace) at a size in pixels, for a layout.
void set_font(PangoLayout* layout, double size, int face) {
    PangoFontDescription* font = pango_font_description_from_string(kFont);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (face & kAcGiTextBold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (face & kAcGiTextItalic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
}

// How long text runs in drawing units, measured as the plot lays it out (for multi-line text that
// wraps): at a capital height of 100 pixels, in proportion.
double measured_length(const std::wstring& text, double height, double width, int face) {
    if (!g_measureContext) g_measureContext = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoContext* context = g_measureContext;
    constexpr double kCap = 100.0;
    PangoLayout* layout = pango_layout_new(context);
    set_font(layout, kCap * kEmPerCapHeight, face);
    std::string utf8 = vorn::win::to_utf8(shown_text(text));
    pango_layout_set_text(layout, utf8.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    return logical.width / kCap * height * width;
}

// A text of an SVG plot, written as a text element (not as the outlines of its letters), so that
// it can be found, read and copied in the picture: where its baseline starts on the page, its turn,
// its scale in both directions, its font size and colour.
struct SvgText {
    double x, y, degrees, sx, sy, size;
    Rgb rgb;
    int face;
    std::string utf8;
};

std::string xml_escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Adds the texts to the finished SVG file as one group of text elements before its end.
bool add_svg_texts(const std::string& path, const std::vector<SvgText>& texts) {
    if (texts.empty()) return true;
    std::ifstream in(path, std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::size_t end = svg.rfind("</svg>");
    if (end == std::string::npos) return false;
    std::string group = std::string("<g font-family=\"") + kFont + "\" xml:space=\"preserve\">\n";
    char buf[512];
    for (const SvgText& t : texts) {
        std::snprintf(buf, sizeof buf,
                      "<text transform=\"translate(%.3f %.3f) rotate(%.4f) scale(%.5f %.5f)\" font-size=\"%.3f\" "
                      "fill=\"rgb(%d,%d,%d)\">",
                      t.x, t.y, t.degrees, t.sx, t.sy, t.size, static_cast<int>(t.rgb.r * 255 + 0.5),
                      static_cast<int>(t.rgb.g * 255 + 0.5), static_cast<int>(t.rgb.b * 255 + 0.5));
        std::string element = buf;
        // The face, where it is not the regular one, before the element's end.
        std::string face = std::string(t.face & kAcGiTextBold ? " font-weight=\"bold\"" : "") +
                           (t.face & kAcGiTextItalic ? " font-style=\"italic\"" : "");
        element.insert(element.size() - 1, face);
        group += element + xml_escaped(t.utf8) + "</text>\n";
    }
    group += "</g>\n";
    svg.insert(end, group);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    out.close();
    return static_cast<bool>(out);
}

// Text laid out by pango, so that every script measures right, and placed by its alignment; on an
// SVG plot (`svg` given) it is kept as a text element at the same place instead of being painted.
void draw_text(cairo_t* cr, const Frame& f, const vorn::gi::Primitive& p, const Rgb& rgb, std::vector<SvgText>* svg) {
    if (p.points.empty() || p.text.empty() || p.height <= 0) return;
    std::string utf8 = vorn::win::to_utf8(shown_text(p.text));
    double cap = p.height * f.scale;  // capital height on the page
    if (cap < 0.3) return;            // too small to show
    PangoLayout* layout = pango_cairo_create_layout(cr);
    set_font(layout, cap * kEmPerCapHeight, p.face);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double width = logical.width * p.widthFactor;
    double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);

    AcGePoint3d at = p.points[0];
    double angle = std::atan2(p.direction.y, p.direction.x);
    double stretch = p.widthFactor, grow = 1.0;
    // Aligned and fit text runs from its start to its alignment point: fit stretches its letters'
    // width alone, aligned scales the whole text (its height too), keeping its width factor.
    if ((p.hMode == 3 || p.hMode == 5) && p.points.size() > 1) {
        AcGePoint3d start = p.points[1];
        double run = std::hypot(at.x - start.x, at.y - start.y) * f.scale;
        if (run > 0 && logical.width > 0) {
            angle = std::atan2(at.y - start.y, at.x - start.x);
            stretch = run / logical.width;
            if (p.hMode == 3 && width > 0) grow = run / width;
            width = run;
            at = start;
        }
    }
    double dx = 0;
    if (p.hMode == 1 || p.hMode == 4) dx = -width / 2;
    else if (p.hMode == 2) dx = -width;
    // From the baseline to where the layout's top must go.
    double dy = -baseline * grow;
    if (p.hMode == 4) dy += cap / 2;  // middle: the centre of the capitals
    else if (p.vMode == 1) dy -= (logical.height - baseline);
    else if (p.vMode == 2) dy += cap / 2;
    else if (p.vMode == 3) dy += cap;

    if (svg) {
        // The baseline's start on the page: the layout's top left moved down by its baseline.
        double bx = dx, by = dy + baseline * grow;
        double c = std::cos(-angle), sn = std::sin(-angle);
        svg->push_back({f.x(at.x) + bx * c - by * sn, f.y(at.y) + bx * sn + by * c, -angle * 180 / std::numbers::pi, stretch,
                        grow, cap * kEmPerCapHeight, rgb, p.face, utf8});
        g_object_unref(layout);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, f.x(at.x), f.y(at.y));
    cairo_rotate(cr, -angle);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, stretch, grow);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

// How a style of the plot paints, worked out when it is first painted: many primitives share one.
struct Look {
    Rgb rgb;
    double width;
    std::vector<double> dashes;
};

class Looks {
public:
    Looks(const PlotStore& store, double scale, double unit) : m_store(store), m_scale(scale), m_unit(unit) {}
    const Look& of(std::uint32_t style) {
        if (style >= m_looks.size()) m_looks.resize(m_store.styles().size());
        std::optional<Look>& look = m_looks[style];
        if (!look) {
            const vorn::gi::Traits& t = m_store.styles()[style];
            look = Look{colour_of(t, m_layers), width_of(t, m_layers, m_unit), dashes_of(t, m_layers, m_scale, m_unit)};
        }
        return *look;
    }

private:
    const PlotStore& m_store;
    double m_scale, m_unit;
    Layers m_layers;
    std::vector<std::optional<Look>> m_looks;
};

// Draws the primitives from `i`; filled polygons of one drawable (a hatch's loops) are one path, so
// that loops inside others are holes. Returns the index after what was drawn. `shape` is room for
// an arc or text taken out of the store.
std::size_t draw(cairo_t* cr, const Frame& f, const PlotStore& store, std::size_t i, Looks& looks, double unit,
                 std::vector<SvgText>* svg, vorn::gi::Primitive& shape) {
    using vorn::gi::Primitive;
    const std::deque<PlotItem>& all = store.items();
    const PlotItem& p = all[i];
    const Look& look = looks.of(p.style);
    cairo_set_source_rgb(cr, look.rgb.r, look.rgb.g, look.rgb.b);
    cairo_set_line_width(cr, look.width);
    cairo_set_dash(cr, nullptr, 0, 0);
    auto filled = [&store](const PlotItem& q) {
        return q.kind == Primitive::kPolygon && store.styles()[q.style].fillType == kAcGiFillAlways;
    };
    if (filled(p)) {
        std::size_t j = i;
        for (; j < all.size() && filled(all[j]) && all[j].drawable == p.drawable; ++j)
            if (all[j].count > 0) points_path(cr, f, all[j].points, all[j].count, true);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        // The outline too, so that a fill thinner than a pixel still shows.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, kThinnest * unit * 0.5);
        cairo_stroke(cr);
        return j;
    }
    const std::vector<double>& dashes = p.kind == Primitive::kText ? kNoDashes : look.dashes;
    cairo_set_dash(cr, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), 0);
    switch (p.kind) {
    case Primitive::kPolyline:
    case Primitive::kPolygon:
        if (p.count == 0) return i + 1;
        points_path(cr, f, p.points, p.count, p.kind == Primitive::kPolygon);
        break;
    case Primitive::kCircle:
        store.shape(p, shape);
        arc_path(cr, f, shape.center, shape.radius, shape.normal, shape.normal.perpVector(), 2 * std::numbers::pi);
        break;
    case Primitive::kArc:
        store.shape(p, shape);
        arc_path(cr, f, shape.center, shape.radius, shape.normal, shape.startVector, shape.sweep);
        break;
    case Primitive::kText:
        if (p.shape == kNoShape) return i + 1;
        store.shape(p, shape);
        draw_text(cr, f, shape, look.rgb, svg);
        return i + 1;
    default: return i + 1;  // construction lines have no extent to plot
    }
    cairo_stroke(cr);
    return i + 1;
}

bool ends_with(const std::string& s, const char* ext) {
    std::string e(ext);
    if (s.size() < e.size()) return false;
    std::string tail = s.substr(s.size() - e.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    return tail == e;
}

AcDbObjectId layer_zero(AcDbDatabase* db) {
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (db->getLayerTable(table) == Acad::eOk) {
        table->getAt(L"0", id);
        table->close();
    }
    return id;
}

}  // namespace

bool plot_model_space(AcDbDatabase* db, const std::string& path, std::wstring& error) {
    bool png = ends_with(path, ".png"), svg = ends_with(path, ".svg");
    if (!png && !svg) {
        error = L"a plot file ends in .png or .svg";
        return false;
    }
    if (!db) {
        error = L"no drawing is open";
        return false;
    }
    PlotStore store;
    vorn::gi::Recorder rec;
    rec.setLayerZero(layer_zero(db));
    rec.setTextMeasure(measured_length);
    rec.setSink(&store);
    for (AcDbObjectId id : vorn::ed::model_space_entities()) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        // Drawn as a host draws it: its colour, layer and lineweight set before its geometry.
        e->draw(rec);
        e->close();
    }
    AcGePoint3d min, max;
    if (!store.extents(min, max)) {
        error = L"model space is empty";
        return false;
    }
    double w = std::max(max.x - min.x, 1e-9), h = std::max(max.y - min.y, 1e-9);
    double inner = kLongSide * (1 - 2 * kMargin);
    double scale = inner / std::max(w, h);
    double page_w = std::ceil(w * scale + 2 * kMargin * kLongSide), page_h = std::ceil(h * scale + 2 * kMargin * kLongSide);
    Frame frame{min.x, min.y, scale, page_h};

    // The plot is drawn into a temporary file that replaces the target once whole: a full disk
    // leaves no partial image behind.
    bool madeSurface = true;
    auto render = [&](const std::string& target) {
        cairo_surface_t* surface = png ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(page_w), static_cast<int>(page_h))
                                       : cairo_svg_surface_create(target.c_str(), page_w, page_h);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            madeSurface = false;
            return false;
        }
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Widths are in pixels on a PNG; an SVG's points are drawn half as wide.
        double unit = png ? 1.0 : 0.5;
        Looks looks(store, frame.scale, unit);
        std::vector<SvgText> texts;
        vorn::gi::Primitive shape;
        for (std::size_t i = 0; i < store.items().size();)
            i = draw(cr, frame, store, i, looks, unit, png ? nullptr : &texts, shape);
        cairo_destroy(cr);
        bool ok = true;
        if (png) ok = cairo_surface_write_to_png(surface, target.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_finish(surface);
        ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        ok = ok && add_svg_texts(target, texts);
        return ok;
    };
    std::string why;
    if (vorn::win::write_whole_file(path, render, why)) return true;
    error = madeSurface ? L"cannot write " + vorn::win::from_utf8(path) + L" (" + vorn::win::from_utf8(why) + L")"
                        : L"cannot make the plot surface for " + vorn::win::from_utf8(path);
    return false;
}

void release_plot_fonts() {
    if (g_measureContext) g_object_unref(g_measureContext);
    g_measureContext = nullptr;
    // The default font map holds cairo's fonts: cairo's release of its caches at exit asserts that none
    // is alive.
    pango_cairo_font_map_set_default(nullptr);
}

}  // namespace vorn::host
