// Script tests of the plot: a drawing of coloured layers, blocks, fills, a pattern hatch, dimensions,
// a leader, multi-line and aligned text, by-block colours, linetypes, plotted to PNG and compared by pixels.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include <unistd.h>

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
        // The first line is bold, a little wider than its regular letters; its codes would run past 100.
        EXPECT_LT(right - left, 40 * kScale) << t.what << ": no format codes shown";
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

namespace {

// Writes a drawing with the ezdxf script (its sys.argv[1] is the drawing, sys.argv[2] a file for what
// the script computes, `computed`), opens it in the host and plots it into `plot` (an SVG plot is
// left in plot.folder, a PNG loaded).
void plot_written(Plot& plot, const std::string& name, const std::string& py_script, std::string* computed = nullptr,
                  const std::string& file = "plot.png") {
    std::string dir = std::filesystem::temp_directory_path() / ("vorn_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string drawing = dir + "/" + name + ".dxf", script = dir + "/write.py", out = dir + "/computed.txt";
    { std::ofstream(script) << py_script; }
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + drawing + "' '" + out + "'").c_str()), 0);
    auto run = run_host("open " + drawing + "\nplot " + file + "\nquit\n", "", &plot.folder);
    if (computed) {
        std::ifstream in(out);
        *computed = std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    if (file.size() > 4 && file.substr(file.size() - 4) == ".svg") return;
    plot.png = cairo_image_surface_create_from_png((plot.folder + "/plot.png").c_str());
    ASSERT_EQ(cairo_surface_status(plot.png), CAIRO_STATUS_SUCCESS);
    plot.height = cairo_image_surface_get_height(plot.png);
}

}  // namespace

// By block is the reference's colour inside a block, and white on black (black on paper) where an
// entity lies in model space itself, whatever its layer: a drawing ezdxf writes with a red layer.
TEST(Plot, ByBlockInModelSpaceIsBlackAndInsideAReferenceTheReferencesColour) {
    Plot plot;
    std::string py_script =
        "import ezdxf, sys\n"
        "doc = ezdxf.new('R2013')\n"
        "doc.layers.add('CERVENA', color=1)\n"
        "msp = doc.modelspace()\n"
        "msp.add_lwpolyline([(0, -30), (200, -30), (200, 120), (0, 120)], close=True, dxfattribs={'color': 7})\n"
        "msp.add_line((20, 20), (180, 20), dxfattribs={'layer': 'CERVENA'})\n"
        "msp.add_line((20, 60), (180, 60), dxfattribs={'layer': 'CERVENA', 'color': 0})\n"
        "b = doc.blocks.new('OBRUBA')\n"
        "b.add_line((0, 0), (160, 0), dxfattribs={'layer': 'CERVENA', 'color': 0})\n"
        "msp.add_blockref('OBRUBA', (20, 100), dxfattribs={'layer': 'CERVENA', 'color': 3})\n"
        "doc.saveas(sys.argv[1])\n";
    ASSERT_NO_FATAL_FAILURE(plot_written(plot, "byblock", py_script));
    struct Probe { double x, y; Rgb colour; bool is; const char* what; } probes[] = {
        {100, 20, kRed, true, "a by-layer line on the red layer"},
        {100, 60, kBlack, true, "a by-block line in model space"},
        {100, 60, kRed, false, "a by-block line in model space is not its layer's red"},
        {100, 100, kGreen, true, "a by-block line inside a green reference"},
    };
    for (auto& p : probes)
        EXPECT_EQ(colour_near(plot.png, px(p.x), py(p.y, plot.height), p.colour, p.is ? 3 : 1), p.is) << p.what;
}

// Lines plot in their linetypes: the entity's own (DASHED), its layer's (CENTER, the entity by
// layer) and a drawing's own pattern (HIDDEN), each times its linetype scale. ezdxf writes the
// drawing, and the script computes from each pattern where a dash and a gap lie along each line.
TEST(Plot, LinesShowTheirOwnAndTheirLayersLinetypes) {
    Plot plot;
    std::string py_script =
        "import ezdxf, sys\n"
        "doc = ezdxf.new('R2013', setup=True)\n"
        "doc.linetypes.add('HIDDEN', pattern=[0.375, 0.25, -0.125], description='Hidden __ __ __')\n"
        "doc.layers.add('OSY', linetype='CENTER')\n"
        "msp = doc.modelspace()\n"
        "msp.add_lwpolyline([(0, -30), (200, -30), (200, 120), (0, 120)], close=True)\n"
        "lines = [(20, 'DASHED', '0', 4), (60, 'BYLAYER', 'OSY', 4), (100, 'HIDDEN', '0', 16)]\n"
        "px_per_unit = 1600 * 0.92 / 200\n"
        "out = open(sys.argv[2], 'w')\n"
        "for y, lt, layer, scale in lines:\n"
        "    msp.add_line((10, y), (190, y), dxfattribs={'linetype': lt, 'layer': layer, 'ltscale': scale})\n"
        "    name = doc.layers.get(layer).dxf.linetype if lt == 'BYLAYER' else lt\n"
        "    tags = doc.linetypes.get(name).pattern_tags.tags\n"
        "    pattern = [t.value for t in tags if t.code == 49]\n"
        "    x = 10.0\n"
        "    while x < 150:\n"
        "        for d in pattern:\n"
        "            length = abs(d) * scale\n"
        "            if length * px_per_unit >= 6:\n"
        "                out.write('%f %f %s\\n' % (x + length / 2, y, 'dash' if d > 0 else 'gap'))\n"
        "            x += length\n"
        "doc.saveas(sys.argv[1])\n";
    std::string probes;
    ASSERT_NO_FATAL_FAILURE(plot_written(plot, "linetypes", py_script, &probes));
    std::istringstream in(probes);
    double x, y;
    std::string kind;
    int gaps = 0;
    while (in >> x >> y >> kind) {
        bool dash = kind == "dash";
        gaps += !dash;
        EXPECT_EQ(colour_near(plot.png, px(x), py(y, plot.height), kBlack, dash ? 2 : 1), dash) << kind << " at " << x << ", " << y;
    }
    EXPECT_GT(gaps, 0) << "the script found no gap to look at";
}

namespace {

// The box of the dark pixels in the world band x0..x1, y0..y1 (page pixels); false when none.
bool ink_box(cairo_surface_t* s, int height, double x0, double x1, double y0, double y1, int& w, int& h) {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (int y = py(y1, height); y <= py(y0, height); ++y)
        for (int x = px(x0); x <= px(x1); ++x)
            if (colour_near(s, x, y, kBlack, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    w = right - left + 1;
    h = bottom - top + 1;
    return right >= 0;
}

}  // namespace

// An aligned text fills the run between its points by scaling the whole text, its height too; a fit
// text of the same run keeps its height and stretches its letters. Judged against the same text
// left-aligned at its own height: the aligned one is that text scaled alike in both directions.
TEST(Plot, AlignedTextScalesItsHeightWhereFitTextKeepsIt) {
    Plot plot;
    std::string py_script =
        "import ezdxf, sys\n"
        "from ezdxf.enums import TextEntityAlignment as A\n"
        "doc = ezdxf.new('R2013')\n"
        "msp = doc.modelspace()\n"
        "msp.add_lwpolyline([(0, -30), (200, -30), (200, 120), (0, 120)], close=True)\n"
        "msp.add_text('HMH', height=6).set_placement((10, 90))\n"
        "msp.add_text('HMH', height=6).set_placement((10, 40), (100, 40), align=A.ALIGNED)\n"
        "msp.add_text('HMH', height=6).set_placement((10, -10), (100, -10), align=A.FIT)\n"
        "doc.saveas(sys.argv[1])\n";
    ASSERT_NO_FATAL_FAILURE(plot_written(plot, "aligned", py_script));
    int w0, h0, wa, ha, wf, hf;
    ASSERT_TRUE(ink_box(plot.png, plot.height, 2, 198, 85, 118, w0, h0));
    ASSERT_TRUE(ink_box(plot.png, plot.height, 2, 198, 35, 84, wa, ha));
    ASSERT_TRUE(ink_box(plot.png, plot.height, 2, 198, -15, 30, wf, hf));
    double grow = static_cast<double>(wa) / w0;
    EXPECT_GT(grow, 1.5);
    EXPECT_NEAR(static_cast<double>(ha) / h0, grow, 0.08 * grow) << "aligned " << wa << " x " << ha << ", plain " << w0 << " x " << h0;
    EXPECT_NEAR(static_cast<double>(hf), h0, 2.0) << "fit keeps its height";
    EXPECT_NEAR(static_cast<double>(wf), wa, 3.0) << "both run to their alignment point";
}

// An SVG plot holds its texts as text elements, each at its insertion point on the page and turned
// by its rotation, as ezdxf wrote them; the plot's frame maps the drawing as the PNG's does.
TEST(Plot, SvgPlotsHoldTheirTextsAsTextElements) {
    Plot plot;
    std::string py_script =
        "import ezdxf, sys\n"
        "doc = ezdxf.new('R2013')\n"
        "msp = doc.modelspace()\n"
        "msp.add_lwpolyline([(0, -30), (200, -30), (200, 120), (0, 120)], close=True)\n"
        "msp.add_text('Dlažba Řádková & spol.', height=6).set_placement((10, 90))\n"
        "msp.add_text('Obrubník <100>', height=4, rotation=90).set_placement((150, 0))\n"
        "doc.saveas(sys.argv[1])\n";
    ASSERT_NO_FATAL_FAILURE(plot_written(plot, "svgtext", py_script, nullptr, "plot.svg"));
    std::string listed = plot.folder + "/texts.txt";
    std::string cmd = "/usr/bin/python3 -c \"import re,sys,xml.etree.ElementTree as E; "
                      "[print(t.text + '|' + ' '.join(re.findall(r'-?[0-9.]+', t.get('transform'))[:3])) "
                      "for t in E.parse(sys.argv[1]).iter('{http://www.w3.org/2000/svg}text')]\" '" +
                      plot.folder + "/plot.svg' > '" + listed + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(listed);
    std::map<std::string, std::vector<double>> found;
    for (std::string line; std::getline(in, line);) {
        auto bar = line.rfind('|');
        std::istringstream numbers(line.substr(bar + 1));
        std::vector<double> v;
        for (double d; numbers >> d;) v.push_back(d);
        found[line.substr(0, bar)] = v;
    }
    struct Case { const char* text; double x, y, degrees; } cases[] = {
        {"Dlažba Řádková & spol.", 10, 90, 0},
        {"Obrubník <100>", 150, 0, -90},
    };
    int height = 0;
    {
        std::ifstream svg(plot.folder + "/plot.svg");
        std::string head((std::istreambuf_iterator<char>(svg)), {});
        std::smatch m;
        ASSERT_TRUE(std::regex_search(head, m, std::regex("height=\"([0-9.]+)")));
        height = static_cast<int>(std::stod(m[1].str()) + 0.5);
    }
    for (const Case& c : cases) {
        ASSERT_EQ(found.count(c.text), 1u) << c.text;
        const auto& v = found[c.text];
        ASSERT_EQ(v.size(), 3u) << c.text;
        EXPECT_NEAR(v[0], px(c.x), 2.0) << c.text;
        EXPECT_NEAR(v[1], py(c.y, height), 2.0) << c.text;
        EXPECT_NEAR(v[2], c.degrees, 0.01) << c.text;
    }
}

// The host ends cleanly after a plot laid text out and a dialog drew its own (both keep fonts of the
// same library; its release at exit aborted the host while the plot's were alive).
TEST(Plot, TheHostEndsCleanlyAfterAPlotAndADialog) {
    auto run = run_host("appload vornui.arx\nopen " HOST_FIXTURES "/plot/plotdemo.dxf\nplot plot.png\nvinsert\nshow\ncancel\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Plotted model space to plot.png."), std::string::npos) << run.out;
}

namespace {

// The dark pixels in the world band x0..x1, y0..y1.
int ink_in(cairo_surface_t* s, int height, double x0, double x1, double y0, double y1) {
    int n = 0;
    for (int y = py(y1, height); y <= py(y0, height); ++y)
        for (int x = px(x0); x <= px(x1); ++x) n += colour_near(s, x, y, kBlack, 0);
    return n;
}

// The head of an ezdxf script that draws the frame far from the origin; `mtext(x, y, text, height)`
// adds multi-line text whose first baseline starts at (x, y) of the frame.
const char* kFarMText =
    "import ezdxf, sys\n"
    "OX, OY = 612000.0, 1175000.0\n"
    "doc = ezdxf.new('R2013')\n"
    "msp = doc.modelspace()\n"
    "msp.add_lwpolyline([(OX, OY - 30), (OX + 200, OY - 30), (OX + 200, OY + 120), (OX, OY + 120)], close=True)\n"
    "def mtext(x, y, text, height=4, **more):\n"
    "    return msp.add_mtext(text, dxfattribs=dict(char_height=height, attachment_point=7, insert=(OX + x, OY + y), **more))\n";

}  // namespace

// Multi-line text shows its look codes as ezdxf's reader takes them: \C a colour index and \c a true
// colour (written by ezdxf's own editor), kept inside their braces; \H a height, absolute or
// relative to the current one, braces restoring it; a bold face. Judged by the text's pixels: their
// colour, the height of the capitals (a text's height is its capitals' height), a bold face's
// heavier strokes.
TEST(Plot, MultilineTextShowsItsColoursHeightsAndBoldFace) {
    Plot plot;
    std::string py_script = std::string(kFarMText) +
        "from ezdxf.tools.text import MTextEditor\n"
        "mtext(10, 100, r'{\\C1;HHH}HHH')\n"
        "mtext(100, 100, '{' + str(MTextEditor().color('red').rgb((255, 128, 0)).append('HHH')) + '}HHH')\n"
        "mtext(10, 80, 'HH')\n"
        "mtext(60, 80, r'\\H10;HH')\n"
        "mtext(10, 55, r'\\H2x;HH')\n"
        "mtext(60, 55, r'{\\H3;HH}\\H0.5x;HH')\n"
        "mtext(10, 30, 'HHHH')\n"
        "mtext(100, 30, r'{\\fDejaVu Sans|b1|i0|c238|p34;HHHH}')\n"
        "doc.saveas(sys.argv[1])\n";
    ASSERT_NO_FATAL_FAILURE(plot_written(plot, "mtextlooks", py_script));
    constexpr Rgb kOrange{255, 128, 0};
    int left = 0, right = 0, bl = 0, br = 0;
    ASSERT_TRUE(span_of(plot.png, plot.height, 5, 50, 99, 105, kRed, left, right)) << "\\C1 is red";
    ASSERT_TRUE(span_of(plot.png, plot.height, 5, 50, 99, 105, kBlack, bl, br));
    EXPECT_GT(bl, right - 2) << "the red stays inside its braces: the rest is black after it";
    ASSERT_TRUE(span_of(plot.png, plot.height, 95, 150, 99, 105, kOrange, left, right)) << "\\c in orange";
    ASSERT_TRUE(span_of(plot.png, plot.height, 95, 150, 99, 105, kBlack, bl, br));
    EXPECT_GT(bl, right - 2);
    EXPECT_FALSE(span_of(plot.png, plot.height, 95, 150, 99, 105, kRed, left, right)) << "the true colour holds over the index";
    // The capitals' height, from the ink's box of each text.
    struct Height { double x0, x1, y0, y1, cap; const char* what; } heights[] = {
        {5, 55, 79, 95, 4, "plain text of height 4"},
        {55, 150, 79, 95, 10, "\\H10; of height 10"},
        {5, 55, 54, 75, 8, "\\H2x; twice the height 4"},
        {55, 150, 54, 75, 3, "\\H3; in braces, then half of 4: the tallest is 3"},
    };
    for (const Height& h : heights) {
        int w = 0, ht = 0;
        ASSERT_TRUE(ink_box(plot.png, plot.height, h.x0, h.x1, h.y0, h.y1, w, ht)) << h.what;
        EXPECT_NEAR(ht, h.cap * kScale, 3) << h.what;
    }
    // After the braces the relative height is of the text's own 4: the last two letters are 2 high.
    int w = 0, ht = 0;
    ASSERT_TRUE(ink_box(plot.png, plot.height, 67.5, 150, 54, 75, w, ht));
    EXPECT_NEAR(ht, 2 * kScale, 3);
    int plain = ink_in(plot.png, plot.height, 5, 60, 29, 36), bold = ink_in(plot.png, plot.height, 95, 160, 29, 36);
    EXPECT_GT(bold, plain * 1.25) << "bold strokes are heavier: " << bold << " against " << plain;
}

// A stacked fraction shows its numerator over its denominator, smaller than the line (not as
// "12/3"): with nothing between them (^), or a line across the fraction's width (/).
TEST(Plot, MultilineTextStacksItsFractions) {
    Plot plot;
    std::string py_script = std::string(kFarMText) +
        "mtext(20, 40, r'\\S12^3;', height=10)\n"
        "mtext(120, 40, r'\\S12/3;', height=10)\n"
        "doc.saveas(sys.argv[1])\n";
    ASSERT_NO_FATAL_FAILURE(plot_written(plot, "mtextstack", py_script));
    for (double x0 : {15.0, 115.0}) {
        double x1 = x0 + 40;
        // The text's baseline is at 40 and its height 10: the line's capitals run to 50.
        int upper = 0, ul = 0, ur = 0, lower = 0, ll = 0, lr = 0;
        upper = ink_in(plot.png, plot.height, x0, x1, 46, 60);
        lower = ink_in(plot.png, plot.height, x0, x1, 30, 44);
        EXPECT_GT(upper, 0) << "a numerator above the middle of the line at " << x0;
        EXPECT_GT(lower, 0) << "a denominator below it";
        EXPECT_GT(ink_in(plot.png, plot.height, x0, x1, 50.5, 60), 0) << "the numerator stands above the line's capitals";
        EXPECT_GT(ink_in(plot.png, plot.height, x0, x1, 30, 39.5), 0) << "the denominator below its baseline";
        ASSERT_TRUE(span_of(plot.png, plot.height, x0, x1, 46.5, 60, kBlack, ul, ur));
        ASSERT_TRUE(span_of(plot.png, plot.height, x0, x1, 30, 43.5, kBlack, ll, lr));
        EXPECT_NEAR((ul + ur) / 2.0, (ll + lr) / 2.0, 3) << "one over the other, centred";
        EXPECT_LT(ur - ul, 2 * 10 * kScale) << "two digits, smaller than the line's";
    }
    // Between the parts: nothing for ^, a line across the whole fraction for /.
    EXPECT_EQ(ink_in(plot.png, plot.height, 15, 55, 44.6, 45.4), 0) << "nothing between a ^ fraction's parts";
    int left = 0, right = 0, ul = 0, ur = 0;
    ASSERT_TRUE(span_of(plot.png, plot.height, 115, 155, 44.6, 45.4, kBlack, left, right)) << "the line of a / fraction";
    ASSERT_TRUE(span_of(plot.png, plot.height, 115, 155, 46.5, 60, kBlack, ul, ur));
    EXPECT_LE(left, ul + 1);
    EXPECT_GE(right, ur - 1);
}

// An SVG plot keeps each run of multi-line text as a text element in its look: the letters as the
// escapes give them, its colour, weight and size; a text turned by 90 degrees turns its runs alike.
TEST(Plot, SvgPlotsHoldMultilineTextRunsInTheirLooks) {
    Plot plot;
    std::string py_script = std::string(kFarMText) +
        "mtext(10, 90, r'{\\C1;Rudá} \\{50\\} a\\\\b {\\fDejaVu Sans|b1;tučně} {\\H2x;velké}')\n"
        "mtext(150, 0, r'{\\C5;Obrubník}', rotation=90)\n"
        "doc.saveas(sys.argv[1])\n";
    ASSERT_NO_FATAL_FAILURE(plot_written(plot, "mtextsvg", py_script, nullptr, "plot.svg"));
    std::string listed = plot.folder + "/texts.txt";
    std::string cmd = "/usr/bin/python3 -c \"import re,sys,xml.etree.ElementTree as E; "
                      "[print(t.text + '|' + t.get('fill') + '|' + t.get('font-weight', 'normal') + '|' + t.get('font-size') + '|' + "
                      "re.findall(r'rotate[(]([-0-9.]+)', t.get('transform'))[0]) "
                      "for t in E.parse(sys.argv[1]).iter('{http://www.w3.org/2000/svg}text')]\" '" +
                      plot.folder + "/plot.svg' > '" + listed + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(listed);
    struct Found { std::string fill, weight; double size, degrees; };
    std::map<std::string, Found> found;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream parts(line);
        for (std::string p; std::getline(parts, p, '|');) f.push_back(p);
        ASSERT_EQ(f.size(), 5u) << line;
        found[f[0]] = {f[1], f[2], std::stod(f[3]), std::stod(f[4])};
    }
    struct Case { const char* text; const char* fill; const char* weight; double size, degrees; } cases[] = {
        {"Rudá", "rgb(255,0,0)", "normal", 1, 0},
        {" {50} a\\b ", "rgb(0,0,0)", "normal", 1, 0},
        {"tučně", "rgb(0,0,0)", "bold", 1, 0},
        {"velké", "rgb(0,0,0)", "normal", 2, 0},
        {"Obrubník", "rgb(0,0,255)", "normal", 1, -90},
    };
    ASSERT_EQ(found.count("Rudá"), 1u) << "found " << found.size() << " texts";
    double size = found["Rudá"].size;
    for (const Case& c : cases) {
        ASSERT_EQ(found.count(c.text), 1u) << c.text;
        const Found& f = found[c.text];
        EXPECT_EQ(f.fill, c.fill) << c.text;
        EXPECT_EQ(f.weight, c.weight) << c.text;
        EXPECT_NEAR(f.size, c.size * size, 0.01) << c.text;
        EXPECT_NEAR(f.degrees, c.degrees, 0.01) << c.text;
    }
}
