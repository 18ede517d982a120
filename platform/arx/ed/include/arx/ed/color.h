// The host's colour-index table: the standard 256 colours of the drawing format.
#pragma once

#include <arx/rx/types.h>

// The colour of the index as COLORREF (RGB(r, g, b)); 0 (by block) and 256 (by layer) and anything
// outside 1..255 give the colour of index 7.
VORN_API DWORD acedGetRGB(int color);

namespace vorn::ed {
struct Rgb {
    unsigned char r, g, b;
};
VORN_API Rgb color_index_rgb(int color);
}  // namespace vorn::ed
