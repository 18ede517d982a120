// Script tests of the plot: a drawing of coloured layers, blocks, fills, a pattern hatch, dimensions,
// a leader, multi-line and aligned text, plotted to PNG and compared by pixels.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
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

// The leftmost and rightmost pixel of about this colour in the band of world rows y0..y1 and
// columns x0..x1; false when there is none.
bool span_of(cairo_surface_t* s, int height, double x0, double x1, double y0, double y1, Rgb c, int& left, int& right) {
    left = 1 << 30;
    right = -1;
    for (int y = py(y1, height); y <= py(y0, height); ++y)
        for (int x = px(x0); x <= px(x1); ++x)
            if (colour_near(s, x, y, c, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right >= 0;
}

TEST(Plot, FillsFacesBlocksLineweightsAndAlignedText) {
    Plot plot;
    ASSERT_NO_FATAL_FAILURE(plot_demo(plot));
    constexpr Rgb kYellow{255, 255, 0}, kMagenta{255, 0, 255}, kCyan{0, 255, 255}, kOrange{255, 128, 0}, kWhite{255, 255, 255};
    struct Probe {
        double x, y;
        Rgb colour;
        const char* what;
    } probes[] = {
        {35, 25, kYellow, "inside the solid hatch of colour 2"},
        {90, 25, kMagenta, "inside the SOLID of colour 6"},
        {135, 10, kCyan, "the 3DFACE's lower edge"},
        {125, 30, kWhite, "inside the 3DFACE: not filled"},
        {80, 70, kRed, "a layer-0 line in a block, referenced on the red layer"},
        {110, 70, kBlue, "a layer-0 line in a block, referenced on the blue layer"},
        {160, 90, kOrange, "a line in a true colour"},
        {180, 31.5, kCyan, "inside the polyline 4 wide"},
        {35, -15, kBlack, "the dimension's line, drawn through its block"},
    };
    for (auto& p : probes)
        EXPECT_TRUE(colour_near(plot.png, px(p.x), py(p.y, plot.height), p.colour, p.colour.r == 255 && p.colour.g == 255 && p.colour.b == 255 ? 0 : 3))
            << p.what;
    // A 1 mm lineweight is 4 pixels wide; a line without one is thinner.
    int thick = 0, thin = 0;
    for (int dy = -6; dy <= 6; ++dy) {
        thick += colour_near(plot.png, px(160), py(60, plot.height) + dy, kBlack, 0);
        thin += colour_near(plot.png, px(100), py(-30, plot.height) + dy, kBlack, 0);
    }
    EXPECT_FALSE(colour_near(plot.png, px(180), py(32.6, plot.height), kCyan, 0)) << "beyond the wide polyline's edge";
    EXPECT_GE(thick, 3);
    EXPECT_GT(thick, thin);
    // Centred text is centred on its point; right-aligned text ends at its point.
    int left = 0, right = 0;
    ASSERT_TRUE(span_of(plot.png, plot.height, 50, 150, 106, 116, kRed, left, right));
    EXPECT_NEAR((left + right) / 2.0, px(100), 4) << left << " " << right;
    EXPECT_GT(right - left, 6 * 6 * kScale) << "thirteen letters of height 6";
    ASSERT_TRUE(span_of(plot.png, plot.height, 128, 175, 20.5, 27, kBlack, left, right));
    EXPECT_NEAR(right, px(160), 4);
    // The pattern hatch (ANSI31, lines at 45 degrees 3.175 apart) inside (155, 95)-(195, 115): its
    // lines cross a row about every 4.5 units, and its boundary is not drawn (the left edge is
    // crossed by lines, not covered by one).
    auto runs = [&](double x0, double y0, double x1, double y1) {
        int count = 0;
        bool in = false;
        for (int k = 0; k <= 400; ++k) {
            double x = x0 + (x1 - x0) * k / 400, y = y0 + (y1 - y0) * k / 400;
            bool green = colour_near(plot.png, px(x), py(y, plot.height), kGreen, 0);
            count += green && !in;
            in = green;
        }
        return count;
    };
    EXPECT_NEAR(runs(156, 105, 194, 105), 38 / 4.49, 1.5);
    EXPECT_NEAR(runs(155.3, 95.5, 155.3, 114.5), 19 / 4.49, 1.5);
    EXPECT_EQ(runs(150, 105, 154, 105), 0) << "nothing outside the hatch";
}

// A dimension shows its text and arrowheads whether its writer made its block or not (drawn from
// its definition points then, in its own colour); a leader its arrowhead; multi-line text its lines
// without format codes, hung from its attachment point.
TEST(Plot, DimensionsLeadersAndMultilineTextShowTheirTextAndArrowheads) {
    Plot plot;
    ASSERT_NO_FATAL_FAILURE(plot_demo(plot));
    constexpr Rgb kMagenta{255, 0, 255}, kWhite{255, 255, 255};
    // Arrowheads of size 3 are a third as wide as long: probes 2.5 back from a tip and 0.3 beside
    // the line are inside one, and white without it.
    struct Probe {
        double x, y;
        Rgb colour;
        const char* what;
    } probes[] = {
        {12.5, -15.3, kBlack, "the arrowhead at the first end of the dimension with a block"},
        {57.5, -14.7, kBlack, "the arrowhead at its second end"},
        {25, -15.3, kWhite, "beside its line, away from the arrowheads"},
        {82.5, -20.3, kBlue, "the arrowhead of the dimension without a block, on the blue layer"},
        {137.5, -19.7, kBlue, "its second arrowhead"},
        {95, -20.3, kWhite, "beside its line"},
        {151.37, -9.48, kMagenta, "the leader's arrowhead"},
        {154.85, -14.35, kWhite, "beside the leader, away from its arrowhead"},
    };
    for (auto& p : probes)
        EXPECT_TRUE(colour_near(plot.png, px(p.x), py(p.y, plot.height), p.colour, 0)) << p.what;
    EXPECT_TRUE(colour_near(plot.png, px(80), py(-12, plot.height), kBlue, 1)) << "its extension line";
    struct Text {
        double x0, x1, y0, y1;
        Rgb colour;
        double centre;
        const char* what;
    } texts[] = {
        {20, 50, -14, -9, kBlack, 35, "\"50\" above the dimension with a block"},
        {95, 125, -19.5, -14.5, kBlue, 110, "\"60\" of the dimension without a block"},
        {0, 55, 106, 113, kGreen, 25, "the first line of the multi-line text, centred"},
        {0, 55, 97, 105, kGreen, 25, "its second line, centred under it"},
    };
    for (auto& t : texts) {
        int left = 0, right = 0;
        ASSERT_TRUE(span_of(plot.png, plot.height, t.x0, t.x1, t.y0, t.y1, t.colour, left, right)) << t.what;
        EXPECT_NEAR((left + right) / 2.0, px(t.centre), 5) << t.what << ": " << left << " " << right;
        EXPECT_GT(right - left, 4 * kScale) << t.what;
        EXPECT_LT(right - left, 30 * kScale) << t.what << ": no format codes shown";
    }
    // The block of two lines of height 5 hangs from its middle at y 105: from the first line's
    // capitals at 111.7 to the second one's baseline at 98.3.
    int top = -1, bottom = -1;
    for (int y = py(118, plot.height); y <= py(94, plot.height); ++y)
        for (int x = px(0); x <= px(55); ++x)
            if (colour_near(plot.png, x, y, kGreen, 0)) {
                if (top < 0) top = y;
                bottom = y;
            }
    EXPECT_NEAR(top, py(111.67, plot.height), 4);
    EXPECT_NEAR(bottom, py(98.33, plot.height), 4);
}

}  // namespace

// The host ends cleanly after a plot laid text out and a dialog drew its own (both keep fonts of the
// same library; its release at exit aborted the host while the plot's were alive).
TEST(Plot, TheHostEndsCleanlyAfterAPlotAndADialog) {
    auto run = run_host("appload vornui.arx\nopen " HOST_FIXTURES "/plot/plotdemo.dxf\nplot plot.png\nvinsert\nshow\ncancel\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Plotted model space to plot.png."), std::string::npos) << run.out;
}
