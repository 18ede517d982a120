// The standard colour-index table, built from its rule: nine named colours, 24 hues of ten shades, six greys.
#include <arx/ed/color.h>

#include <cmath>

namespace vorn::ed {
namespace {

Rgb hue_shade(int index) {
    // 10..249: hue (index - 10) / 10 in steps of 15 degrees; within a hue, even shades are the full
    // colour and odd ones the colour half mixed with grey, at the values 1, 0.65, 0.5, 0.3 and 0.15.
    static const double values[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    int hue = (index - 10) / 10, shade = (index - 10) % 10;
    double h = hue * 15.0 / 60.0;  // sextant position
    int sextant = static_cast<int>(h) % 6;
    double f = h - std::floor(h);
    double r = 0, g = 0, b = 0;
    switch (sextant) {
    case 0: r = 1, g = f, b = 0; break;
    case 1: r = 1 - f, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = f; break;
    case 3: r = 0, g = 1 - f, b = 1; break;
    case 4: r = f, g = 0, b = 1; break;
    default: r = 1, g = 0, b = 1 - f; break;
    }
    if (shade % 2) {
        r = 0.5 + r / 2;
        g = 0.5 + g / 2;
        b = 0.5 + b / 2;
    }
    double v = values[shade / 2] * 255.0;
    auto c = [&](double x) { return static_cast<unsigned char>(std::lround(x * v)); };
    return {c(r), c(g), c(b)};
}

}  // namespace

Rgb color_index_rgb(int color) {
    static const Rgb named[10] = {{0, 0, 0},     {255, 0, 0},     {255, 255, 0},   {0, 255, 0},
                                  {0, 255, 255}, {0, 0, 255},     {255, 0, 255},   {255, 255, 255},
                                  {128, 128, 128}, {192, 192, 192}};
    static const unsigned char greys[6] = {51, 91, 132, 173, 214, 255};
    if (color < 1 || color > 255) color = 7;
    if (color < 10) return named[color];
    if (color >= 250) return {greys[color - 250], greys[color - 250], greys[color - 250]};
    return hue_shade(color);
}

}  // namespace vorn::ed

DWORD acedGetRGB(int color) {
    vorn::ed::Rgb c = vorn::ed::color_index_rgb(color);
    return RGB(c.r, c.g, c.b);
}
