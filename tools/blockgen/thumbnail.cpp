// Rendering a block's outlines into a 24-bit BMP thumbnail.
#include "thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace blockgen {

namespace {

// A white picture of width by height pixels, three bytes each, in the byte order BMP stores them.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> rgb;  // top row first
    Picture(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 255) {}
    void plot(int x, int y) {
        // Points outside the picture are dropped, so lines may run off its edges.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = 60;  // blue, green, red: a dark concrete grey
        p[1] = 60;
        p[2] = 70;
    }
    void line(double x0, double y0, double x1, double y1) {
        // One point per pixel of the longer axis, plus one, so there are no gaps: (0,0) to (3,1)
        // gives 4 steps and pixels x = 0, 1, 2, 2, 3. A zero-length line still gets 1 step, so t
        // never divides by zero.
        int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
        for (int i = 0; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            plot(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
        }
    }
};

// Little-endian, low byte first, as BMP headers store their fields.
void put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool write_bmp(const Picture& picture, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // Each row is padded to a multiple of 4 bytes: width 88 gives 264, already aligned, while
    // width 5 gives 15, rounded up to 16.
    int stride = (picture.width * 3 + 3) & ~3;
    std::uint32_t image = static_cast<std::uint32_t>(stride * picture.height);
    out.write("BM", 2);
    // The file size is the 14-byte file header, plus the 40-byte info header (pixel offset 54),
    // plus the pixels: 54 + 264 * 122 = 32262 for the thumbnail size.
    put32(out, 54 + image);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(picture.width));
    put32(out, static_cast<std::uint32_t>(picture.height));  // positive: bottom row first
    put16(out, 1);
    put16(out, 24);
    // No compression, followed by the size of the pixel bytes.
    put32(out, 0);
    put32(out, image);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    // No palette colours, and none marked important.
    put32(out, 0);
    put32(out, 0);
    std::vector<char> row(static_cast<std::size_t>(stride), 0);
    // Picture rows are stored top first, but the file wants the bottom row first. The row's
    // padding bytes stay zero because only width * 3 bytes are copied into it.
    for (int y = picture.height - 1; y >= 0; --y) {
        std::copy_n(reinterpret_cast<const char*>(&picture.rgb[static_cast<std::size_t>(y) * picture.width * 3]),
                    picture.width * 3, row.begin());
        out.write(row.data(), stride);
    }
    return static_cast<bool>(out);
}

}  // namespace

bool write_thumbnail(const Table& table, const Block& block, const std::string& path) {
    std::vector<std::vector<std::pair<double, double>>> outlines;
    flatten(table, block, outlines);
    // The box starts inverted, and stays that way when there are no points.
    double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
    for (const auto& polyline : outlines)
        for (auto [x, y] : polyline) {
            minx = std::min(minx, x);
            miny = std::min(miny, y);
            maxx = std::max(maxx, x);
            maxy = std::max(maxy, y);
        }
    Picture picture(kThumbnailWidth, kThumbnailHeight);
    // With no points, the picture stays blank white and is still written.
    if (minx <= maxx) {
        const double margin = 6.0;
        // A uniform scale fits the box into the picture less a 6-pixel margin on each side. The
        // 1e-9 floor keeps a single point, or an axis-parallel line, from dividing by zero.
        double sx = (kThumbnailWidth - 2 * margin) / std::max(maxx - minx, 1e-9);
        double sy = (kThumbnailHeight - 2 * margin) / std::max(maxy - miny, 1e-9);
        double scale = std::min(sx, sy);
        // Centres the drawing: a 100 by 200 box gives sx 0.76, sy 0.55, scale 0.55, ox 16.5 and oy
        // 6.
        double ox = (kThumbnailWidth - (maxx - minx) * scale) / 2;
        double oy = (kThumbnailHeight - (maxy - miny) * scale) / 2;
        auto px = [&](double x) { return ox + (x - minx) * scale; };
        auto py = [&](double y) { return kThumbnailHeight - 1 - (oy + (y - miny) * scale); };  // y up
        for (const auto& polyline : outlines)
            for (std::size_t i = 1; i < polyline.size(); ++i)
                picture.line(px(polyline[i - 1].first), py(polyline[i - 1].second), px(polyline[i].first),
                             py(polyline[i].second));
    }
    return write_bmp(picture, path);
}

}  // namespace blockgen
