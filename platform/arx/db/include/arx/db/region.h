// AcDbRegion: a planar area bounded by loops of lines and arcs (the geometry library's region).
#pragma once

#include <arx/db/curve.h>
#include <arx/db/filed.h>

#include <memory>

namespace vorn::ge {
class Path2d;
class Region2d;
struct PlaneFrame;
}

class VORN_API AcDbRegion : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbRegion);

    AcDbRegion();
    ~AcDbRegion() override;
    // One region per closed loop that the curves form (single closed curves or curves chained end to
    // end); the regions are new, not in a database, and belong to the caller.
    static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions);
    Acad::ErrorStatus getArea(double& regionArea) const;
    Acad::ErrorStatus getPerimeter(double& perimeter) const;
    bool isNull() const;
    Acad::ErrorStatus getNormal(AcGeVector3d& normal) const;
    int numLoops() const;
    // The region in its plane's coordinates, and the plane.
    const vorn::ge::Region2d& geRegion() const;
    const vorn::ge::PlaneFrame& frame() const;
    // How far the region's loops may lie from the curves they were made from: 0 for lines and
    // arcs, the deviation of the chords that follow an ellipse or a spline.
    double boundaryTolerance() const;
    void setRegion(const vorn::ge::PlaneFrame& frame, const vorn::ge::Region2d& region);
    // Union, intersection or subtraction with another region in the same plane (the other is emptied).
    enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
    Acad::ErrorStatus booleanOper(BoolOperType operation, AcDbRegion* otherRegion);
    bool isPlanar() const override { return true; }
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType, AcGePoint3dArray& points,
                                       Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
    std::vector<std::wstring> m_acis;  // ACIS text of a region read from another program, kept
};
