// AcBrEntity and AcBrBrep: the boundary representation of a planar region, face by face.
#pragma once

#include <arx/br/types.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/region2d.h>

#include <memory>
#include <vector>

class AcBrFace;

namespace vorn::br {
// What a brep shares with the faces and traversers made from it.
struct BrepData {
    vorn::ge::PlaneFrame frame;
    vorn::ge::Region2d region;
    double boundaryTol = 0.0;  // points this near the boundary lie on it
    std::vector<std::vector<int>> faces;  // loop indices of each face: outer loop first, then holes
};
}  // namespace vorn::br

class VORN_API AcBrEntity {
public:
    virtual ~AcBrEntity();
    // True until the entity is set up from a region.
    bool isNull() const { return !m_data; }

protected:
    std::shared_ptr<const vorn::br::BrepData> m_data;
};

class VORN_API AcBrBrep : public AcBrEntity {
public:
    AcBrBrep() = default;
    // The region as it is now: later changes to the region are not seen (the data is copied).
    // A boundary tolerance above the model's makes points that near the boundary lie on it (a
    // region whose loops follow a curve by chords).
    AcBr::ErrorStatus set(const vorn::ge::Region2d& region, const vorn::ge::PlaneFrame& frame = vorn::ge::PlaneFrame(),
                          double boundaryTol = 0.0);
    // The database layer adds the overload the system calls, set(const AcDbEntity& region), here:
    // it hands the region entity's loops and plane to the set above.

    int faceCount() const { return m_data ? static_cast<int>(m_data->faces.size()) : 0; }
    AcBr::ErrorStatus getSurfaceArea(double& area) const;
    const std::shared_ptr<const vorn::br::BrepData>& data() const { return m_data; }
};

class VORN_API AcBrFace : public AcBrEntity {
public:
    AcBrFace() = default;
    // Outside, inside or on the face's boundary, with the global equal-point tolerance; a point
    // farther than that from the face's plane is outside. An unset face gives eUninitialisedObject
    // and leaves relation untouched.
    AcBr::ErrorStatus getPointRelationToFace(const AcGePoint3d& point, AcBr::Relation& relation) const;
    AcBr::ErrorStatus getSurfaceArea(double& area) const;

private:
    friend class AcBrBrepFaceTraverser;
    vorn::ge::Region2d m_face;  // the face alone, with its prepared index
};
