// AcBrBrep, AcBrFace and AcBrBrepFaceTraverser over the geometry library's regions.
#include <arx/br/brep.h>

#include <arx/br/face_traverser.h>
#include <arx/ge/tolerances.h>

#include <algorithm>
#include <cmath>

AcBrEntity::~AcBrEntity() = default;

AcBr::ErrorStatus AcBrBrep::set(const vorn::ge::Region2d& region, const vorn::ge::PlaneFrame& frame, double boundaryTol)
{
    // A failed set leaves any earlier data in place, since m_data is replaced only on success.
    if (region.isEmpty())
        return AcBr::eMissingGeometry;
    // The data is shared const with the faces and traversers made from this brep, so they stay
    // valid after the brep is set again.
    auto data = std::make_shared<vorn::br::BrepData>();
    data->frame = frame;
    data->region = region;
    data->boundaryTol = boundaryTol;
    // Each face lists indices into the region's loops.
    data->faces = region.faces();
    // A region with area but no face gives eDegenerateTopology.
    if (data->faces.empty())
        return AcBr::eDegenerateTopology;
    m_data = std::move(data);
    return AcBr::eOk;
}

AcBr::ErrorStatus AcBrBrep::getSurfaceArea(double& area) const
{
    if (!m_data)
        return AcBr::eUninitialisedObject;
    // The whole region's area, over all faces.
    area = m_data->region.area();
    return AcBr::eOk;
}

AcBr::ErrorStatus AcBrFace::getPointRelationToFace(const AcGePoint3d& point, AcBr::Relation& relation) const
{
    if (!m_data)
        return AcBr::eUninitialisedObject;
    // The point and the region's frame carry the rounding of their coordinates' size: far from the
    // origin a point on the boundary is on it by that much, not by the model tolerance.
    namespace tolerance = vorn::ge::tolerance;
    // The larger of the global and the brep's boundary tolerance is scaled by the larger magnitude
    // of the point and the frame's origin.
    double tol = tolerance::forMagnitude(std::max(AcGeContext::gTol.equalPoint(), m_data->boundaryTol),
                                         std::max(tolerance::magnitudeOf(point), tolerance::magnitudeOf(m_data->frame.origin)));
    if (std::fabs(m_data->frame.heightOf(point)) > tol) {
        relation = AcBr::kOutside;
        return AcBr::eOk;
    }
    // The point is first brought into the frame's plane coordinates and then classified against
    // this face's loops only.
    switch (m_face.classify(m_data->frame.toPlane(point), tol)) {
    case vorn::ge::PointRelation::kInside:
        relation = AcBr::kInside;
        break;
    case vorn::ge::PointRelation::kOutside:
        relation = AcBr::kOutside;
        break;
    case vorn::ge::PointRelation::kBoundary:
        relation = AcBr::kBoundary;
        break;
    }
    return AcBr::eOk;
}

AcBr::ErrorStatus AcBrFace::getSurfaceArea(double& area) const
{
    if (!m_data)
        return AcBr::eUninitialisedObject;
    // The area of this face alone, its holes included in its region.
    area = m_face.area();
    return AcBr::eOk;
}

AcBr::ErrorStatus AcBrBrepFaceTraverser::setBrep(const AcBrBrep& brep)
{
    if (brep.isNull())
        return AcBr::eUninitialisedObject;
    // The traverser shares the brep's data, so it keeps working after the brep is set again or
    // destroyed.
    m_data = brep.data();
    m_index = 0;
    return AcBr::eOk;
}

AcBr::ErrorStatus AcBrBrepFaceTraverser::restart()
{
    if (!m_data)
        return AcBr::eUninitialisedObject;
    m_index = 0;
    return AcBr::eOk;
}

bool AcBrBrepFaceTraverser::done() const
{
    // An unattached traverser reports done, so a loop over it runs zero times.
    return !m_data || m_index >= static_cast<int>(m_data->faces.size());
}

AcBr::ErrorStatus AcBrBrepFaceTraverser::next()
{
    if (!m_data)
        return AcBr::eUninitialisedObject;
    // Stepping past the last face is refused and the index stays at the end.
    if (done())
        return AcBr::eInvalidInput;
    ++m_index;
    return AcBr::eOk;
}

AcBr::ErrorStatus AcBrBrepFaceTraverser::getFace(AcBrFace& face) const
{
    if (!m_data)
        return AcBr::eUninitialisedObject;
    if (done())
        return AcBr::eInvalidInput;
    std::vector<vorn::ge::Path2d> loops;
    // The face's loops keep the stored order, outer loop first and then the holes, and are copied
    // from the region.
    for (int i : m_data->faces[static_cast<size_t>(m_index)])
        loops.push_back(m_data->region.loops()[static_cast<size_t>(i)]);
    // The face shares the brep's data, which gives it the frame and tolerance its point tests use.
    face.m_data = m_data;
    face.m_face = vorn::ge::Region2d::fromOrientedLoops(std::move(loops));
    return AcBr::eOk;
}
