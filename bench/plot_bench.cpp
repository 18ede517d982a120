// The host's plot of a large saved fill to PNG against a reference in the same run that strokes the
// same outlines with cairo directly: the same picture size, line width, caps and joins, each outline
// stroked on its own as the plot strokes each piece, and the PNG written.
//
// The drawing is a fill's saved form: the piece P (its outline 200 x 100 and the attribute "ID") and a
// reference with its attribute for each place of a grid with joints of 3 whose piece lies wholly in a
// circle of radius 50 m, far from the origin. The host opens it and plots it `plots` times (`open`,
// `plot`...), and opens it alone (`open`), each a process of its own: the plots' own share is the
// difference of their processor times, against the reference's as many strokings (several plots a run
// keep the opening's noise from swamping the plot's share). In alternating rounds: the reference, the
// host's open, the host's open and plots. The host's picture and the reference's are compared too.
//
// Usage: bench_plot [r=<radius mm>] [rounds=<n>] [plots=<n>] [stage=<folder>] [keep=<folder>]
// A failed run prints no ratio and the program ends with a non-zero status; keep= leaves the drawing,
// the scripts and both pictures there.
#include "piece_block.h"
#include "process_run.h"
#include "rounds.h"

#include <arx/db.h>

#include <win/text.h>

#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vorn::bench::cpu_seconds;
using vorn::bench::median;
using vorn::bench::read_text;
using vorn::bench::range_text;

double g_radius = 50000.0;
constexpr double kWidth = 200, kHeight = 100, kJoint = 3;
constexpr double kX0 = 4.5e6, kY0 = 5.6e6;  // the circle's centre: a site's coordinates

// The lower left corners of the pieces that lie wholly in the circle, row by row.
std::vector<AcGePoint2d> piece_corners() {
    std::vector<AcGePoint2d> out;
    const double r2 = g_radius * g_radius;
    auto inside = [&](double x, double y) { return x * x + y * y <= r2; };
    const int n = static_cast<int>(std::ceil(g_radius / kWidth)) + 1, m = static_cast<int>(std::ceil(g_radius / kHeight)) + 1;
    for (int j = -m; j <= m; ++j)
        for (int i = -n; i <= n; ++i) {
            double x = i * (kWidth + kJoint), y = j * (kHeight + kJoint);
            if (inside(x, y) && inside(x + kWidth, y) && inside(x, y + kHeight) && inside(x + kWidth, y + kHeight))
                out.emplace_back(x, y);
        }
    return out;
}

bool write_fill_drawing(const std::vector<AcGePoint2d>& corners, const fs::path& file) {
    AcDbDatabase db;
    AcDbBlockTable* bt = nullptr;
    if (db.getBlockTable(bt, AcDb::kForWrite) != Acad::eOk) return false;
    AcDbObjectId pieceId;
    if (!vorn::bench::add_piece_block(bt, L"P", kWidth, kHeight, L"P-1", pieceId)) {
        bt->close();
        return false;
    }
    AcDbBlockTableRecord* ms = nullptr;
    bt->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForWrite);
    bt->close();
    if (!ms) return false;
    for (const AcGePoint2d& c : corners) {
        AcGePoint3d at(kX0 + c.x, kY0 + c.y, 0);
        auto* ref = new AcDbBlockReference(at, pieceId);
        ref->appendAttribute(new AcDbAttribute(at + AcGeVector3d(10, 10, 0), L"P-1", L"ID"));
        ms->appendAcDbEntity(ref);
        ref->close();
    }
    ms->close();
    return db.saveAs(file.wstring().c_str()) == Acad::eOk;
}

// The reference: the outlines stroked as the plot fits them to its page (1600 pixels along the longer
// side, a margin of 4 % of it on each edge, lines 1.5 pixels wide, round caps and joins, black on
// white), each a path of its own, and the picture written.
bool stroke_outlines(const std::vector<AcGePoint2d>& corners, const fs::path& png) {
    constexpr double kLong = 1600, kMargin = 0.04 * kLong;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const AcGePoint2d& c : corners) {
        minX = std::min(minX, kX0 + c.x);
        minY = std::min(minY, kY0 + c.y);
        maxX = std::max(maxX, kX0 + c.x + kWidth);
        maxY = std::max(maxY, kY0 + c.y + kHeight);
    }
    const double scale = (kLong - 2 * kMargin) / std::max(maxX - minX, maxY - minY);
    const double w = std::ceil((maxX - minX) * scale + 2 * kMargin), h = std::ceil((maxY - minY) * scale + 2 * kMargin);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto px = [&](double x) { return (x - minX) * scale + kMargin; };
    auto py = [&](double y) { return h - ((y - minY) * scale + kMargin); };
    for (const AcGePoint2d& c : corners) {
        const double x = kX0 + c.x, y = kY0 + c.y;
        cairo_move_to(cr, px(x), py(y));
        cairo_line_to(cr, px(x + kWidth), py(y));
        cairo_line_to(cr, px(x + kWidth), py(y + kHeight));
        cairo_line_to(cr, px(x), py(y + kHeight));
        cairo_close_path(cr);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// The processor seconds of the program's run in the folder (its output into out.txt there), or -1
// when it failed.
double processor_seconds(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& env) {
    vorn::bench::Run r = vorn::bench::run_process(argv, folder, env);
    return r.ok ? r.cpu : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5, plots = 3;
    fs::path stage = VORN_STAGE_DIR;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "r=", 2) == 0) g_radius = std::atof(argv[i] + 2);
        else if (std::strncmp(argv[i], "rounds=", 7) == 0) rounds = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "plots=", 6) == 0) plots = std::max(1, std::atoi(argv[i] + 6));
        else if (std::strncmp(argv[i], "stage=", 6) == 0) stage = argv[i] + 6;
        else if (std::strncmp(argv[i], "keep=", 5) == 0) keep = argv[i] + 5;
        else {
            std::printf("%s: not an option (r=, rounds=, plots=, stage=, keep=)\n", argv[i]);
            return 1;
        }
    }
    fs::path dir = fs::temp_directory_path() / ("vorn_plot_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "config");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string()};
    auto fail = [&](const std::string& why) {
        std::printf("the run failed, so no figures: %s\n", why.c_str());
        fs::remove_all(dir);
        return 1;
    };
    const std::vector<AcGePoint2d> corners = piece_corners();
    if (!write_fill_drawing(corners, dir / "fill.dxf")) return fail("the drawing could not be written");
    std::ofstream(dir / "open.scr") << "open fill.dxf\nquit\n";
    std::string script = "open fill.dxf\n";
    for (int k = 0; k < plots; ++k) script += "plot fill-" + std::to_string(k) + ".png\n";
    std::ofstream(dir / "plot.scr") << script << "quit\n";
    const std::string host = (stage / "vornhost").string();
    std::printf("a fill of %zu pieces in a circle of radius %g m, plotted %d times to PNG; processor time, median of %d "
                "alternating rounds\n",
                corners.size(), g_radius / 1000.0, plots, rounds);

    std::vector<double> reference, open, plot, own, ratio;
    for (int k = 0; k < rounds; ++k) {
        double c0 = cpu_seconds();
        for (int n = 0; n < plots; ++n)
            if (!stroke_outlines(corners, dir / "reference.png")) return fail("the reference could not write its picture");
        reference.push_back(cpu_seconds() - c0);
        double o = processor_seconds({host, "open.scr"}, dir, env);
        if (o < 0) return fail("the host's open: " + read_text(dir / "out.txt"));
        // The host asks before it replaces a file: each plot writes anew.
        for (int n = 0; n < plots; ++n) fs::remove(dir / ("fill-" + std::to_string(n) + ".png"));
        double p = processor_seconds({host, "plot.scr"}, dir, env);
        if (p < 0 || !fs::exists(dir / ("fill-" + std::to_string(plots - 1) + ".png")) ||
            read_text(dir / "out.txt").find("Cannot") != std::string::npos)
            return fail("the host's plot: " + read_text(dir / "out.txt"));
        open.push_back(o);
        plot.push_back(p);
        own.push_back(p - o);
        ratio.push_back((p - o) / std::max(reference.back(), 1e-9));
    }
    std::printf("  cairo reference      %6.2f s (%s)\n", median(reference), range_text(reference).c_str());
    std::printf("  host open            %6.2f s (%s)\n", median(open), range_text(open).c_str());
    std::printf("  host open and plots  %6.2f s (%s)\n", median(plot), range_text(plot).c_str());
    std::printf("  the plot alone       %6.2f s (%s)\n", median(own), range_text(own).c_str());
    std::printf("  the host's picture is %s the reference's\n",
                read_text(dir / "fill-0.png") == read_text(dir / "reference.png") ? "byte for byte" : "not");
    std::printf("  ratio to the reference %.2f (%s), median of %d rounds\n", median(ratio), range_text(ratio).c_str(), rounds);
    if (!keep.empty()) {
        fs::create_directories(keep);
        for (const char* name : {"fill.dxf", "open.scr", "plot.scr", "fill-0.png", "reference.png"})
            fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(dir);
    return 0;
}
