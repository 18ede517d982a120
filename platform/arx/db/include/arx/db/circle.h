// AcDbCircle and AcDbArc: circles and circular arcs (angles counter-clockwise about the normal).
#pragma once

#include <arx/db/curve.h>
#include <arx/db/filed.h>

// A full circle given by centre, normal and radius, with a thickness kept beside them. The
// inherited curve protocol answers from the geometric form that curveForm supplies.
class VORN_API AcDbCircle : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbCircle);

    AcDbCircle();
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    ~AcDbCircle() override;
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    double radius() const;
    Acad::ErrorStatus setRadius(double r);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    // Overrides the base's false answers: the circle has no ends, and its parameter wraps after a
    // full turn.
    bool isClosed() const override { return true; }
    bool isPeriodic() const override { return true; }
    bool isPlanar() const override { return true; }
    VORN_DB_FILED_MEMBERS

protected:
    // Gives the circle's geometric form to the curve protocol; setCurveForm takes an edited form
    // back and returns false when the form is not one this class can hold.
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    bool setCurveForm(const vorn::ge::PlanarCurve& curve) override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    // The entity's own handling of a transform, distinct from any edit made through setCurveForm.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                        const AcGePoint3d& last, const AcGeMatrix3d& view, AcGePoint3dArray& pts,
                                        AcDbIntArray& ids) const override;

    AcGePoint3d m_center;
    double m_radius = 0.0;
    // The plane's normal, the z axis unless set otherwise.
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    double m_thickness = 0.0;
};

// A circular arc: the circle's centre, radius, normal and thickness plus a start and an end angle.
class VORN_API AcDbArc : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbArc);

    AcDbArc();
    // Takes no normal; the member default is the z axis.
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
    AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle, double endAngle);
    ~AcDbArc() override;
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    double radius() const;
    Acad::ErrorStatus setRadius(double r);
    double startAngle() const;
    Acad::ErrorStatus setStartAngle(double a);
    double endAngle() const;
    Acad::ErrorStatus setEndAngle(double a);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    // Unlike AcDbCircle, isClosed and isPeriodic are not overridden, so an arc answers false from
    // AcDbCurve even when its angles span a full turn.
    bool isPlanar() const override { return true; }
    VORN_DB_FILED_MEMBERS

protected:
    // The arc's form includes its two angles, so edits such as extend or reverse through
    // setCurveForm can change m_start and m_end.
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    bool setCurveForm(const vorn::ge::PlanarCurve& curve) override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                        const AcGePoint3d& last, const AcGeMatrix3d& view, AcGePoint3dArray& pts,
                                        AcDbIntArray& ids) const override;

private:
    AcGePoint3d m_center;
    double m_radius = 0.0;
    // Start and end angles, both 0 until set.
    double m_start = 0.0;
    double m_end = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    double m_thickness = 0.0;
};
