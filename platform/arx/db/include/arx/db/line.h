// AcDbLine: a line segment.
#pragma once

#include <arx/db/curve.h>
#include <arx/db/filed.h>

// A straight segment between m_start and m_end, with a thickness and a normal kept beside the two
// points.
class VORN_API AcDbLine : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbLine);

    AcDbLine();
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end);
    ~AcDbLine() override;
    AcGePoint3d startPoint() const;
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
    AcGePoint3d endPoint() const;
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    // Always true, since two points always lie in a common plane.
    bool isPlanar() const override { return true; }
    using AcDbCurve::getStartPoint;
    using AcDbCurve::getEndPoint;
    VORN_DB_FILED_MEMBERS

protected:
    // Gives the segment as a vorn::ge::PlanarCurve; setCurveForm takes one back, and both report
    // success as a bool.
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    bool setCurveForm(const vorn::ge::PlanarCurve& curve) override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Grip points, their modes and their ids come back in parallel arrays; subMoveGripPointsAt
    // moves the grips named by indices by offset.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // Fills pts and ids with the snap points for mode, using the pick point, the last point and
    // the view matrix.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                        const AcGePoint3d& last, const AcGeMatrix3d& view, AcGePoint3dArray& pts,
                                        AcDbIntArray& ids) const override;

private:
    AcGePoint3d m_start, m_end;
    // A new line has zero thickness and its normal along the Z axis.
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
