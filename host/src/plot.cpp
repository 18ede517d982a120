// Model space to SVG and PNG through cairo.
#include "plot.h"

#include <arx/ed/color.h>
#include <arx/ed/selection.h>

#include <arx/db/layer.h>
#include <arx/db/open.h>
#include <arx/gi/recorder.h>

#include <win/text.h>

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::host {
namespace {

constexpr double kLongSide = 1600.0;  // pixels (PNG) or points (SVG) of the longer side
constexpr double kMargin = 0.04;      // of the longer side, on each edge

struct Frame {
    double min_x, min_y, scale, height;
    double x(double wx) const { return (wx - min_x) * scale + kMargin * kLongSide; }
    double y(double wy) const { return height - ((wy - min_y) * scale + kMargin * kLongSide); }
};

int color_of(const vorn::gi::Traits& t) {
    int c = t.resolvedColor;
    if (c == 0 || c == 256) {
        // By layer (and by block at the top level): the layer's colour.
        c = 7;
        AcDbLayerTableRecord* layer = nullptr;
        if (!t.layer.isNull() && acdbOpenObject(layer, t.layer, AcDb::kForRead) == Acad::eOk) {
            c = static_cast<int>(layer->color().colorIndex());
            layer->close();
        }
    }
    // Index 7 is black on paper.
    if (c == 7 || c < 1 || c > 255) return -1;
    return c;
}

void set_color(cairo_t* cr, int index) {
    if (index < 0) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        return;
    }
    vorn::ed::Rgb rgb = vorn::ed::color_index_rgb(index);
    cairo_set_source_rgb(cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
}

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

void draw(cairo_t* cr, const Frame& f, const vorn::gi::Primitive& p) {
    using vorn::gi::Primitive;
    set_color(cr, color_of(p.traits));
    switch (p.kind) {
    case Primitive::kPolyline:
    case Primitive::kPolygon:
        if (p.points.empty()) return;
        cairo_move_to(cr, f.x(p.points[0].x), f.y(p.points[0].y));
        for (std::size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, f.x(p.points[i].x), f.y(p.points[i].y));
        if (p.points.size() == 1) cairo_line_to(cr, f.x(p.points[0].x) + 0.5, f.y(p.points[0].y));
        if (p.kind == Primitive::kPolygon) cairo_close_path(cr);
        break;
    case Primitive::kCircle: arc_path(cr, f, p.center, p.radius, p.normal, p.normal.perpVector(), 2 * std::numbers::pi); break;
    case Primitive::kArc: arc_path(cr, f, p.center, p.radius, p.normal, p.startVector, p.sweep); break;
    case Primitive::kText: {
        if (p.points.empty() || p.text.empty()) return;
        std::string utf8 = vorn::win::to_utf8(p.text);
        cairo_save(cr);
        cairo_move_to(cr, f.x(p.points[0].x), f.y(p.points[0].y));
        cairo_rotate(cr, -std::atan2(p.direction.y, p.direction.x));
        cairo_set_font_size(cr, std::max(1.0, p.height * f.scale * 1.4));
        cairo_show_text(cr, utf8.c_str());
        cairo_restore(cr);
        return;
    }
    default: return;  // construction lines have no extent to plot
    }
    cairo_stroke(cr);
}

bool ends_with(const std::string& s, const char* ext) {
    std::string e(ext);
    if (s.size() < e.size()) return false;
    std::string tail = s.substr(s.size() - e.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    return tail == e;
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
    vorn::gi::Recorder rec;
    for (AcDbObjectId id : vorn::ed::model_space_entities()) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        // Drawn as a host draws it: its colour, layer and lineweight set before its geometry.
        e->draw(rec);
        e->close();
    }
    AcGePoint3d min, max;
    if (!rec.extents(min, max)) {
        error = L"model space is empty";
        return false;
    }
    double w = std::max(max.x - min.x, 1e-9), h = std::max(max.y - min.y, 1e-9);
    double inner = kLongSide * (1 - 2 * kMargin);
    double scale = inner / std::max(w, h);
    double page_w = std::ceil(w * scale + 2 * kMargin * kLongSide), page_h = std::ceil(h * scale + 2 * kMargin * kLongSide);
    Frame frame{min.x, min.y, scale, page_h};

    cairo_surface_t* surface = png ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(page_w), static_cast<int>(page_h))
                                   : cairo_svg_surface_create(path.c_str(), page_w, page_h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        error = L"cannot make the plot surface for " + vorn::win::from_utf8(path);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, png ? 1.5 : 0.75);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (auto& p : rec.primitives()) draw(cr, frame, p);
    cairo_destroy(cr);
    bool ok = true;
    if (png) ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) error = L"cannot write " + vorn::win::from_utf8(path);
    return ok;
}

}  // namespace vorn::host
