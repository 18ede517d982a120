// What the kept forms of splines and ellipses share: drawing the form flattened, and telling whether
// a kept form was made from exactly the numbers an entity holds now.
#pragma once

#include <arx/ge/planar_curve.h>
#include <arx/gi/world_draw.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vorn::db {

// Points flattened for drawing: chords within a small fraction of the curve's size.
inline void draw_flattened(AcGiWorldDraw* wd, const vorn::ge::PlanarCurve& c) {
    AcGePoint3d lo, hi;
    c.extents(lo, hi);
    double size = std::max(hi.distanceTo(lo), 1e-9);
    std::vector<double> params = c.flattenParams(size * 1e-4);
    std::vector<AcGePoint3d> pts;
    pts.reserve(params.size());
    for (double u : params) pts.push_back(c.pointAt(u));
    if (pts.size() >= 2) wd->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
}

// Exact equality: a form made from numbers within tolerance of these would be another form.
inline bool same_points(const std::vector<AcGePoint3d>& a, const std::vector<AcGePoint3d>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z)) return false;
    return true;
}
inline bool same_vector(const AcGeVector3d& a, const AcGeVector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace vorn::db
