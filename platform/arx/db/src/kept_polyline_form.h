// The kept form of a long old-style polyline, with what it was made from: a fill asks a
// boundary for its form at every crossing, and a kept form keeps its index too.
#pragma once

#include <arx/ge/path2d.h>
#include <arx/ge/planar_curve.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace vorn::db {

// Shorter polylines are made afresh each time: keeping their form costs more than making it.
constexpr std::size_t kKeptFormVertices = 16;

struct KeptPolylineForm {
    std::vector<vorn::ge::BulgeVertex> vertices;
    bool closed = false;
    AcGeVector3d normal;
    double elevation = 0.0;
    std::shared_ptr<const vorn::ge::PlanarCurve> form;

    // Exact equality: a form made from numbers within tolerance of these would be another form.
    // vertexAt(i) gives vertex i's point and bulge, however the polyline keeps its vertices.
    template <class VertexAt>
    bool madeFrom(bool isClosed, const AcGeVector3d& n, double elev, std::size_t count, VertexAt vertexAt) const {
        if (closed != isClosed || normal.x != n.x || normal.y != n.y || normal.z != n.z || elevation != elev ||
            vertices.size() != count)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            const vorn::ge::BulgeVertex v = vertexAt(i);
            if (vertices[i].point.x != v.point.x || vertices[i].point.y != v.point.y || vertices[i].bulge != v.bulge)
                return false;
        }
        return true;
    }

    // Makes the form of what this holds.
    void make() {
        form = std::make_shared<const vorn::ge::PlanarCurve>(
            vorn::ge::PlanarCurve::polyline(vertices, closed, normal, elevation));
    }
};

}  // namespace vorn::db
