// AcDbSpline and AcDbEllipse: free-form curves evaluated exactly by the geometry library.
#pragma once

#include <arx/db/curve.h>
#include <arx/db/filed.h>

#include <memory>

namespace vorn::ge {
struct Nurbs3d;
}

// Keeps the NURBS form (degree, knots, control points, weights) together with any fit points and
// end tangents. The flattened form used for drawing and for fill queries is cached apart in
// m_formCache.
class VORN_API AcDbSpline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbSpline);

    AcDbSpline();
    // Through fit points (interpolated with the given degree).
    AcDbSpline(const AcGePoint3dArray& fitPoints, int order = 4, double fitTolerance = 0.0);
    // For a NURBS curve the knot count is the number of control points plus the degree plus one.
    // Degree 3 with 5 control points takes 9 knots, and a rational curve takes one weight per
    // control point.
    AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
               const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol = 0.0,
               double knotTol = 0.0);
    ~AcDbSpline() override;
    int degree() const;
    bool isRational() const;
    bool isClosed() const override;
    bool isPeriodic() const override;
    int numControlPoints() const;
    Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& point) const;
    int numFitPoints() const;
    Acad::ErrorStatus getFitPointAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                   AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                   AcGeDoubleArray& weights, double& controlPtTol, double& knotTol) const;
    Acad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                   const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                   const AcGeDoubleArray& weights, double controlPtTol = 0.0, double knotTol = 0.0);
    bool isPlanar() const override;
    VORN_DB_FILED_MEMBERS

protected:
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    // The form is kept: it holds the spline's flattening and extents, which every query of a fill
    // would otherwise sample again.
    std::shared_ptr<const vorn::ge::PlanarCurve> sharedCurveForm() const override;
    bool setCurveForm(const vorn::ge::PlanarCurve& curve) override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;

private:
    // Held through a shared pointer to const and marked mutable, so the const sharedCurveForm can
    // fill it, and a form already handed out is not changed through it.
    struct FormCache;
    mutable std::shared_ptr<const FormCache> m_formCache;
    int m_degree = 3;
    // The bits add up: a closed, rational, planar spline stores 1 + 4 + 8 = 13. The default 8 is
    // an open, non-rational, planar curve.
    Adesk::Int16 m_flags = 8;  // DXF 70: 1 closed, 2 periodic, 4 rational, 8 planar
    std::vector<double> m_knots;
    std::vector<AcGePoint3d> m_ctrl;
    std::vector<double> m_weights;
    std::vector<AcGePoint3d> m_fit;
    // Starts as the Z axis, to go with the planar bit that the default flags set.
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    double m_knotTol = 1e-10, m_ctrlTol = 1e-10, m_fitTol = 1e-10;
    AcGeVector3d m_startTan, m_endTan;
};

class VORN_API AcDbEllipse : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbEllipse);

    AcDbEllipse();
    // The default angles run from 0 to 2π, a full turn, so an ellipse made without them goes all
    // the way round. radiusRatio scales the major axis to give the minor one: a major axis of
    // length 4 with ratio 0.5 gives a minor axis of length 2.
    AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
    ~AcDbEllipse() override;
    AcGePoint3d center() const;
    AcGeVector3d normal() const;
    AcGeVector3d majorAxis() const;
    AcGeVector3d minorAxis() const;
    double radiusRatio() const;
    double startAngle() const;
    double endAngle() const;
    Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                          double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
    bool isClosed() const override;
    bool isPlanar() const override { return true; }
    VORN_DB_FILED_MEMBERS

protected:
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    // Kept as the spline's is, for its flattening.
    std::shared_ptr<const vorn::ge::PlanarCurve> sharedCurveForm() const override;
    bool setCurveForm(const vorn::ge::PlanarCurve& curve) override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;

private:
    // Cached as the spline's is, and mutable for the same reason: the const form query fills it.
    struct FormCache;
    mutable std::shared_ptr<const FormCache> m_formCache;
    AcGePoint3d m_center;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcGeVector3d m_major = AcGeVector3d::kXAxis;
    // 1.0 gives equal axes, so a default ellipse is a unit circle about the origin in the XY
    // plane, with the unit X major axis and the Z normal above.
    double m_ratio = 1.0;
    double m_start = 0.0, m_end = 6.28318530717958647692;
};
