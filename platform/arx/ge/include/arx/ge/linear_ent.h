// Straight entities: AcGeLine2d/3d (unbounded) and AcGeLineSeg2d/3d (parameter 0 at the start, 1 at the end).
#pragma once

#include <arx/ge/entity.h>

// Holds the line as a base point and a direction vector, with the point at param being m_point +
// m_dir * param; AcGeLine2d and AcGeLineSeg2d differ in isBounded, in their intervals and in the
// segment's stored end point.
class VORN_API AcGeLinearEnt2d : public AcGeCurve2d {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLinearEnt2d || AcGeCurve2d::isKindOf(id); }
    AcGePoint2d pointOnLine() const { return m_point; }
    // Normalised on each call, so a segment's length is not kept: for the segment (0,0)–(4,0)
    // m_dir is (4,0) but direction() gives (1,0).
    AcGeVector2d direction() const { return m_dir.normal(); }
    // Where the two meet, within the bounds of each (segments) and the tolerance; false when parallel.
    bool intersectWith(const AcGeLinearEnt2d& other, AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeLinearEnt2d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isColinearTo(const AcGeLinearEnt2d& other, const AcGeTol& tol = AcGeContext::gTol) const;

    // Uses m_dir as stored rather than its unit form, so a segment's parameter 0.5 lands half way
    // along it, at (2,0) for the segment above.
    AcGePoint2d evalPoint(double param) const override { return m_point + m_dir * param; }
    AcGePoint2d evalPoint(double param, int numDeriv, AcGeVector2dArray& derivatives) const override;
    double paramOf(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint2d closestPointTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve2d::length;
    double length(double fromParam, double toParam, double tol = 1e-10) const override;
    AcGeEntity2d& transformBy(const AcGeMatrix2d& m) override;

protected:
    // Answered false by AcGeLine2d and true by AcGeLineSeg2d.
    virtual bool isBounded() const = 0;
    AcGePoint2d m_point;
    AcGeVector2d m_dir{1, 0};  // segments: end − start
};

class VORN_API AcGeLine2d : public AcGeLinearEnt2d {
public:
    AcGeLine2d() = default;
    // Both constructors just forward to set, so they keep whatever rules set applies to the
    // direction.
    AcGeLine2d(const AcGePoint2d& point, const AcGeVector2d& direction) { set(point, direction); }
    AcGeLine2d(const AcGePoint2d& p1, const AcGePoint2d& p2) { set(p1, p2); }
    AcGeLine2d& set(const AcGePoint2d& point, const AcGeVector2d& direction);
    // Passes p2 − p1 as the direction, so p1 == p2 hands set a zero vector.
    AcGeLine2d& set(const AcGePoint2d& p1, const AcGePoint2d& p2) { return set(p1, p2 - p1); }

    AcGe::EntityId type() const override { return AcGe::kLine2d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLine2d || AcGeLinearEnt2d::isKindOf(id); }
    AcGeEntity2d* copy() const override { return new AcGeLine2d(*this); }
    void getInterval(AcGeInterval& range) const override { range.set(); }

protected:
    bool isBounded() const override { return false; }
};

class VORN_API AcGeLineSeg2d : public AcGeLinearEnt2d {
public:
    AcGeLineSeg2d() = default;
    AcGeLineSeg2d(const AcGePoint2d& p1, const AcGePoint2d& p2) { set(p1, p2); }
    AcGeLineSeg2d& set(const AcGePoint2d& p1, const AcGePoint2d& p2);
    AcGePoint2d startPoint() const { return m_point; }
    AcGePoint2d endPoint() const { return m_end; }
    // Start plus half of end − start: (0,0)–(4,2) gives (2,1).
    AcGePoint2d midPoint() const { return m_point + m_dir * 0.5; }
    using AcGeCurve2d::length;
    // Hides the inherited no-argument length() with the distance from start to end, 5 for
    // (0,0)–(3,4); the using-declaration above keeps length(fromParam, toParam) reachable on a
    // segment.
    double length() const { return m_dir.length(); }

    AcGe::EntityId type() const override { return AcGe::kLineSeg2d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLineSeg2d || AcGeLinearEnt2d::isKindOf(id); }
    AcGeEntity2d* copy() const override { return new AcGeLineSeg2d(*this); }
    void getInterval(AcGeInterval& range) const override { range.set(0.0, 1.0); }
    // Declared again for segments; the using-declaration below keeps the derivative-taking
    // overload visible, which this declaration would otherwise hide.
    AcGePoint2d evalPoint(double param) const override;
    using AcGeLinearEnt2d::evalPoint;
    // A segment is bounded at both ends, so this and hasEndPoint always report a point.
    bool hasStartPoint(AcGePoint2d& p) const override
    {
        p = startPoint();
        return true;
    }
    bool hasEndPoint(AcGePoint2d& p) const override
    {
        p = endPoint();
        return true;
    }

    AcGeEntity2d& transformBy(const AcGeMatrix2d& m) override;

protected:
    bool isBounded() const override { return true; }

private:
    AcGePoint2d m_end;  // kept as given, so that the end point is exact
};

// The space counterpart of AcGeLinearEnt2d, with the same point-plus-direction form and the same
// split between unbounded lines and bounded segments.
class VORN_API AcGeLinearEnt3d : public AcGeCurve3d {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLinearEnt3d || AcGeCurve3d::isKindOf(id); }
    AcGePoint3d pointOnLine() const { return m_point; }
    // A unit vector built from m_dir on each call; as in two dimensions, a segment's length is
    // dropped here but kept by evalPoint.
    AcGeVector3d direction() const { return m_dir.normal(); }
    // Where the two meet, within the bounds of each (segments) and the tolerance; false when they are
    // parallel, skew or miss each other's bounds.
    bool intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
    // Where the line meets the plane; false when parallel or outside a segment's bounds.
    bool intersectWith(const AcGePlane& plane, AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;

    AcGePoint3d evalPoint(double param) const override { return m_point + m_dir * param; }
    AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const override;
    double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve3d::length;
    double length(double fromParam, double toParam, double tol = 1e-10) const override;
    double paramAtLength(double datumParam, double length, bool posParamDir = true, double tol = 1e-10) const override;
    AcGeEntity3d& transformBy(const AcGeMatrix3d& m) override;
    // Overridden so straight entities can be given as line elements; per the base declaration it
    // returns false when the entity does not lie in the plane of the frame.
    bool appendPlanarElements(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                              std::vector<vorn::ge::Element2d>& out, double tol) const override;

protected:
    virtual bool isBounded() const = 0;
    AcGePoint3d m_point;
    AcGeVector3d m_dir{1, 0, 0};  // segments: end − start
};

class VORN_API AcGeLine3d : public AcGeLinearEnt3d {
public:
    AcGeLine3d() = default;
    AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& direction) { set(point, direction); }
    AcGeLine3d(const AcGePoint3d& p1, const AcGePoint3d& p2) { set(p1, p2); }
    AcGeLine3d& set(const AcGePoint3d& point, const AcGeVector3d& direction);
    // As in two dimensions, passes p2 − p1 as the direction.
    AcGeLine3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2) { return set(p1, p2 - p1); }

    AcGe::EntityId type() const override { return AcGe::kLine3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLine3d || AcGeLinearEnt3d::isKindOf(id); }
    // Returns a new heap copy through the base pointer type, and the caller owns it.
    AcGeEntity3d* copy() const override { return new AcGeLine3d(*this); }
    void getInterval(AcGeInterval& range) const override { range.set(); }

protected:
    bool isBounded() const override { return false; }
};

class VORN_API AcGeLineSeg3d : public AcGeLinearEnt3d {
public:
    AcGeLineSeg3d() = default;
    AcGeLineSeg3d(const AcGePoint3d& p1, const AcGePoint3d& p2) { set(p1, p2); }
    AcGeLineSeg3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2);
    AcGePoint3d startPoint() const { return m_point; }
    AcGePoint3d endPoint() const { return m_end; }
    // Start plus half of end − start: (0,0,0)–(2,4,6) gives (1,2,3).
    AcGePoint3d midPoint() const { return m_point + m_dir * 0.5; }
    using AcGeCurve3d::length;
    // The start-to-end distance, 3 for (0,0,0)–(1,2,2).
    double length() const { return m_dir.length(); }

    AcGe::EntityId type() const override { return AcGe::kLineSeg3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLineSeg3d || AcGeLinearEnt3d::isKindOf(id); }
    AcGeEntity3d* copy() const override { return new AcGeLineSeg3d(*this); }
    // Always [0, 1] whatever the segment's length, so parameters scale with m_dir rather than with
    // distance.
    void getInterval(AcGeInterval& range) const override { range.set(0.0, 1.0); }
    AcGePoint3d evalPoint(double param) const override;
    using AcGeLinearEnt3d::evalPoint;
    bool hasStartPoint(AcGePoint3d& p) const override
    {
        p = startPoint();
        return true;
    }
    bool hasEndPoint(AcGePoint3d& p) const override
    {
        p = endPoint();
        return true;
    }
    // Per the base contract, returns two new curves the caller must delete, or nulls when param
    // lies outside the segment's parameter range.
    void getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const override;
    AcGeEntity3d& transformBy(const AcGeMatrix3d& m) override;

protected:
    bool isBounded() const override { return true; }

private:
    AcGePoint3d m_end;  // kept as given, so that the end point is exact
};
