// Temporary vectors: drawn over the drawing until the next redraw, recorded so they can be read back.
#pragma once

#include <arx/ed/ads.h>

#include <vector>

// From and to in the current user coordinate system; colour -1 draws in the complement of what lies
// below (recorded as -1); hl non-zero highlights.
VORN_API int acedGrDraw(const ads_point from, const ads_point to, int color, int hl);
// A redraw of the whole view (null name) clears the temporary vectors.
VORN_API int acedRedraw(const ads_name ent, int mode);

namespace vorn::ed {

struct TemporaryVector {
    double from[3];
    double to[3];
    int color;
    bool highlight;
};
VORN_API const std::vector<TemporaryVector>& temporary_vectors();
VORN_API void clear_temporary_vectors();

}  // namespace vorn::ed
