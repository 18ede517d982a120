// AcDbCurve: the curve protocol (parameters, points, distances, derivatives, offsets, splits, area).
// The base answers eNotImplementedYet; each curve entity answers from its geometric curve.
#pragma once

#include <arx/db/entity.h>

#include <memory>

class AcGeCurve3d;
namespace vorn::ge {
class PlanarCurve;
}
class AcDbCurve;
namespace vorn::db {
// The geometric form of a curve entity (false for curves without one, such as custom curves).
VORN_API bool planar_curve_of(const AcDbEntity* ent, vorn::ge::PlanarCurve& out);
// The same form shared, not copied (null for curves without one): what a caller asks of one curve
// many times, such as a boundary intersected with many pieces.
VORN_API std::shared_ptr<const vorn::ge::PlanarCurve> shared_curve_of(const AcDbEntity* ent);
// A new entity for a geometric curve (line, arc, circle, polyline, ellipse, spline), not in a database.
VORN_API AcDbCurve* curve_entity_from(const vorn::ge::PlanarCurve& curve);
}  // namespace vorn::db


class VORN_API AcDbCurve : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbCurve);

    ~AcDbCurve() override;

    virtual bool isClosed() const { return false; }
    virtual bool isPeriodic() const { return false; }
    virtual Acad::ErrorStatus getStartParam(double& param) const;
    virtual Acad::ErrorStatus getEndParam(double& param) const;
    virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
    virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
    virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const;
    virtual Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const;
    virtual Acad::ErrorStatus getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const;
    virtual Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& secDeriv) const;
    virtual Acad::ErrorStatus getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secDeriv) const;
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                bool extend = false) const;
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                AcGePoint3d& pointOnCurve, bool extend = false) const;
    // New curves the caller owns.
    virtual Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const;
    // The same with the sides seen from planeNormal (a line moves to planeNormal x direction); a
    // normal that is not the curve's plane's gives eInvalidInput.
    virtual Acad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& planeNormal, double offsetDist,
                                                              AcDbVoidPtrArray& offsetCurves) const;
    virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const;
    virtual Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const;
    virtual Acad::ErrorStatus extend(double newParam);
    virtual Acad::ErrorStatus extend(bool extendStart, const AcGePoint3d& toPoint);
    virtual Acad::ErrorStatus getArea(double& area) const;
    // The plane the curve lies in (a line: linear, through it), from its geometric form.
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;
    virtual Acad::ErrorStatus reverseCurve();
    // The curve as a geometric curve the caller owns (null when it has none).
    virtual Acad::ErrorStatus getAcGeCurve(AcGeCurve3d*& curve, const AcGeTol& tol = AcGeContext::gTol) const;

protected:
    AcDbCurve();
    friend bool vorn::db::planar_curve_of(const AcDbEntity*, vorn::ge::PlanarCurve&);
    friend std::shared_ptr<const vorn::ge::PlanarCurve> vorn::db::shared_curve_of(const AcDbEntity*);
    friend class vorn::db::ObjectAccess;
    // The curve protocol above answers from this form when a class gives one.
    virtual bool curveForm(vorn::ge::PlanarCurve& out) const { return false; }
    // The form made afresh; a class whose form is costly to make may keep it while it stays valid.
    virtual std::shared_ptr<const vorn::ge::PlanarCurve> sharedCurveForm() const;
    // Takes a geometric curve back after an edit (extend, reverse); false when the kind does not fit.
    virtual bool setCurveForm(const vorn::ge::PlanarCurve& curve) { return false; }
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
};

