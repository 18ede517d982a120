// Script tests of the plot: a drawing of coloured layers, blocks, fills, a dimension and aligned text,
// plotted to PNG and compared by pixels.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

using vorn::test::run_host;

namespace {

// The drawing's frame rectangle runs from (0, -30) to (200, 120): 1600 pixels wide, a margin of 64.
constexpr double kScale = 1600 * 0.92 / 200;
int px(double x) { return static_cast<int>(x * kScale + 64 + 0.5); }
int py(double y, int height) { return static_cast<int>(height - ((y + 30) * kScale + 64) + 0.5); }

struct Rgb {
    int r, g, b;
};

// True when a pixel within `reach` of (x, y) has about this colour.
bool colour_near(cairo_surface_t* s, int x, int y, Rgb c, int reach = 3) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            const unsigned char* p = data + yy * stride + xx * 4;  // B, G, R on little-endian machines
            if (std::abs(p[2] - c.r) < 90 && std::abs(p[1] - c.g) < 90 && std::abs(p[0] - c.b) < 90) return true;
        }
    return false;
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

struct Plot {
    std::string folder;
    cairo_surface_t* png = nullptr;
    int height = 0;
    ~Plot() {
        if (png) cairo_surface_destroy(png);
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

void plot_demo(Plot& plot) {
    auto run = run_host("open " HOST_FIXTURES "/plot/plotdemo.dxf\nplot plot.png\nplot plot.svg\nquit\n", "", &plot.folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    plot.png = cairo_image_surface_create_from_png((plot.folder + "/plot.png").c_str());
    ASSERT_EQ(cairo_surface_status(plot.png), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(plot.png), 1600);
    plot.height = cairo_image_surface_get_height(plot.png);
}

TEST(Plot, EachEntityInItsOwnColour) {
    Plot plot;
    ASSERT_NO_FATAL_FAILURE(plot_demo(plot));
    struct Probe {
        double x, y;
        Rgb colour;
        const char* what;
    } probes[] = {
        {100, 0, kRed, "a line by layer on a red layer"},
        {50, 70, kGreen, "a green circle"},
        {80, 60, kBlue, "a by-block square in a blue reference"},
        {0, 50, kBlack, "the frame, colour 7"},
    };
    for (auto& p : probes)
        EXPECT_TRUE(colour_near(plot.png, px(p.x), py(p.y, plot.height), p.colour)) << p.what;
    EXPECT_FALSE(colour_near(plot.png, px(100), py(0, plot.height), kBlack, 0)) << "the red line is not black";
}

}  // namespace
