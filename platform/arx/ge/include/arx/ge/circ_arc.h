// Circular arcs: AcGeCircArc2d and AcGeCircArc3d (parameter = angle from the reference vector).
#pragma once

#include <arx/ge/entity.h>

class AcGeLinearEnt2d;

// The angle θ runs from startAng to endAng (startAng ≤ endAng ≤ startAng + 2π) and measures from the
// reference vector counter-clockwise, or clockwise for a clockwise arc; so a clockwise arc is
// travelled clockwise from its start point to its end point.
class VORN_API AcGeCircArc2d : public AcGeCurve2d {
public:
    AcGeCircArc2d();
    AcGeCircArc2d(const AcGePoint2d& center, double radius);
    AcGeCircArc2d(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                  const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false);
    // Through three points, from startPoint through point to endPoint. Collinear points leave a
    // zero-radius arc (check radius()).
    AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint);

    AcGeCircArc2d& set(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                       const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false);
    AcGeCircArc2d& set(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint);
    AcGeCircArc2d& setCenter(const AcGePoint2d& center);
    AcGeCircArc2d& setRadius(double radius);
    AcGeCircArc2d& setAngles(double startAngle, double endAngle);

    // startPoint and endPoint are evaluations at the angle bounds, so they follow the reference
    // vector and the clockwise flag.
    AcGePoint2d center() const { return m_center; }
    double radius() const { return m_radius; }
    double startAng() const { return m_start; }
    double endAng() const { return m_end; }
    bool isClockWise() const { return m_clockwise; }
    AcGeVector2d refVec() const { return m_ref; }
    AcGePoint2d startPoint() const { return evalPoint(m_start); }
    AcGePoint2d endPoint() const { return evalPoint(m_end); }
    // Strictly inside the full circle.
    bool isInside(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    // Where the arc meets a line or another arc (0, 1 or 2 points; overlaps give their ends).
    bool intersectWith(const AcGeLinearEnt2d& line, int& numInt, AcGePoint2d& p1, AcGePoint2d& p2,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    bool intersectWith(const AcGeCircArc2d& arc, int& numInt, AcGePoint2d& p1, AcGePoint2d& p2,
                       const AcGeTol& tol = AcGeContext::gTol) const;

    // The arc as a path element, and back.
    vorn::ge::Element2d toElement() const;
    static AcGeCircArc2d fromElement(const vorn::ge::Element2d& arc);

    AcGe::EntityId type() const override { return AcGe::kCircArc2d; }
    // Also answers true for every kind the base curve class accepts, so asking an arc for a
    // general curve kind succeeds.
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCircArc2d || AcGeCurve2d::isKindOf(id); }
    // Returns a new heap copy that the caller owns and must delete.
    AcGeEntity2d* copy() const override { return new AcGeCircArc2d(*this); }
    AcGeEntity2d& transformBy(const AcGeMatrix2d& m) override;
    // The parameter interval is the stored angle range itself, with no normalization here.
    void getInterval(AcGeInterval& range) const override { range.set(m_start, m_end); }
    AcGePoint2d evalPoint(double param) const override;
    AcGePoint2d evalPoint(double param, int numDeriv, AcGeVector2dArray& derivatives) const override;
    double paramOf(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint2d closestPointTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve2d::length;
    // Declaring this override alone would hide the base class's other length overloads; the
    // using-declaration above brings them back into scope.
    double length(double fromParam, double toParam, double tol = 1e-10) const override;
    bool hasStartPoint(AcGePoint2d& p) const override;
    bool hasEndPoint(AcGePoint2d& p) const override;
    bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;

private:
    AcGePoint2d m_center;
    double m_radius = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
    // The direction from the centre at which θ is 0.
    AcGeVector2d m_ref{1, 0};
    // When true, θ grows clockwise from m_ref instead of counter-clockwise.
    bool m_clockwise = false;
};

// An arc about its normal: θ measures from the reference vector counter-clockwise about the normal.
class VORN_API AcGeCircArc3d : public AcGeCurve3d {
public:
    AcGeCircArc3d();
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec, double radius,
                  double startAngle, double endAngle);
    // Through three points; collinear points leave a zero-radius arc.
    AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& point, const AcGePoint3d& endPoint);

    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec, double radius,
                       double startAngle, double endAngle);
    AcGeCircArc3d& set(const AcGePoint3d& startPoint, const AcGePoint3d& point, const AcGePoint3d& endPoint);
    AcGeCircArc3d& setAngles(double startAngle, double endAngle);
    AcGeCircArc3d& setRadius(double radius);

    AcGePoint3d center() const { return m_center; }
    AcGeVector3d normal() const { return m_normal; }
    AcGeVector3d refVec() const { return m_ref; }
    double radius() const { return m_radius; }
    double startAng() const { return m_start; }
    double endAng() const { return m_end; }
    AcGePoint3d startPoint() const { return evalPoint(m_start); }
    AcGePoint3d endPoint() const { return evalPoint(m_end); }

    AcGe::EntityId type() const override { return AcGe::kCircArc3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCircArc3d || AcGeCurve3d::isKindOf(id); }
    AcGeEntity3d* copy() const override { return new AcGeCircArc3d(*this); }
    AcGeEntity3d& transformBy(const AcGeMatrix3d& m) override;
    void getInterval(AcGeInterval& range) const override { range.set(m_start, m_end); }
    AcGePoint3d evalPoint(double param) const override;
    AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const override;
    double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve3d::length;
    double length(double fromParam, double toParam, double tol = 1e-10) const override;
    double paramAtLength(double datumParam, double length, bool posParamDir = true, double tol = 1e-10) const override;
    bool hasStartPoint(AcGePoint3d& p) const override;
    bool hasEndPoint(AcGePoint3d& p) const override;
    bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;
    // Splitting at param hands the two pieces back through the pointer references.
    void getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const override;
    // Appends the arc to out as 2D path elements, written in the plane frame given by origin,
    // xAxis and yAxis.
    bool appendPlanarElements(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                              std::vector<vorn::ge::Element2d>& out, double tol) const override;

private:
    // Gives the in-plane axis at θ = 90°, which completes a right-handed frame with m_ref and
    // m_normal. With the defaults, (0,0,1) × (1,0,0) gives (0,1,0). It is unit-length only while
    // m_ref stays unit and perpendicular to the normal.
    AcGeVector3d yAxis() const { return m_normal.crossProduct(m_ref); }
    AcGePoint3d m_center;
    // With the normal along +z and the reference along +x, angles run counter-clockwise as seen
    // from +z.
    AcGeVector3d m_normal{0, 0, 1};
    AcGeVector3d m_ref{1, 0, 0};  // unit, perpendicular to the normal
    double m_radius = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
};
