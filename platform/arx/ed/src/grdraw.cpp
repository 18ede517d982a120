// Temporary vectors and redraws.
#include <arx/ed/grdraw.h>

namespace vorn::ed {
namespace {
std::vector<TemporaryVector> g_vectors;
}

const std::vector<TemporaryVector>& temporary_vectors() { return g_vectors; }

void clear_temporary_vectors() { g_vectors.clear(); }

}  // namespace vorn::ed

// Null points are refused; each vector stays in the list until a redraw with a null or nil name
// clears the list.
int acedGrDraw(const ads_point from, const ads_point to, int color, int hl) {
    if (!from || !to) return RTERROR;
    vorn::ed::TemporaryVector v{{from[0], from[1], from[2]}, {to[0], to[1], to[2]}, color, hl != 0};
    vorn::ed::g_vectors.push_back(v);
    return RTNORM;
}

// The mode is ignored, and naming a real entity clears nothing.
int acedRedraw(const ads_name ent, int /*mode*/) {
    if (!ent || ads_name_nil(ent)) vorn::ed::clear_temporary_vectors();
    return RTNORM;
}
