// The roots of the geometry classes: entity kinds, AcGeEntity2d/3d, AcGeCurve2d/3d.
#pragma once

#include <arx/ge/arrays.h>
#include <arx/ge/interval.h>
#include <arx/ge/matrix2d.h>
#include <arx/ge/matrix3d.h>
#include <arx/ge/path2d.h>

class AcGePlane;

namespace AcGe {

// Kinds of geometric entity; the system tests for 64, the library's offset curves, by number.
enum EntityId {
    kEntity2d = 0,
    kEntity3d = 1,
    kPointEnt2d = 2,
    kPointEnt3d = 3,
    kCurve2d = 10,
    kCurve3d = 11,
    kLinearEnt2d = 12,
    kLinearEnt3d = 13,
    kLine2d = 14,
    kLine3d = 15,
    kLineSeg2d = 16,
    kLineSeg3d = 17,
    kRay2d = 18,
    kRay3d = 19,
    kCircArc2d = 20,
    kCircArc3d = 21,
    kEllipArc2d = 22,
    kEllipArc3d = 23,
    kSplineEnt2d = 30,
    kSplineEnt3d = 31,
    kNurbCurve2d = 32,
    kNurbCurve3d = 33,
    kCompositeCrv2d = 40,
    kCompositeCrv3d = 41,
    kOffsetCurve2d = 63,
    kOffsetCurve3d = 64,
    kSurface = 80,
    kPlanarEnt = 81,
    kPlane = 82,
};

// How getTrimmedOffset closes the gap at a corner where the offsets part.
enum OffsetCrvExtType { kFillet = 0, kChamfer = 1, kExtend = 2 };

}  // namespace AcGe

using AcGeVoidPointerArray = AcArray<void*>;

class VORN_API AcGeEntity2d {
public:
    virtual ~AcGeEntity2d();
    virtual AcGe::EntityId type() const = 0;
    virtual bool isKindOf(AcGe::EntityId id) const { return id == AcGe::kEntity2d; }
    virtual AcGeEntity2d* copy() const = 0;
    virtual AcGeEntity2d& transformBy(const AcGeMatrix2d& m) = 0;
};

class VORN_API AcGeEntity3d {
public:
    virtual ~AcGeEntity3d();
    virtual AcGe::EntityId type() const = 0;
    virtual bool isKindOf(AcGe::EntityId id) const { return id == AcGe::kEntity3d; }
    virtual AcGeEntity3d* copy() const = 0;
    virtual AcGeEntity3d& transformBy(const AcGeMatrix3d& m) = 0;
};

// A bounded or unbounded curve in the plane. Tolerances are the equal-point tolerance of the tol given.
class VORN_API AcGeCurve2d : public AcGeEntity2d {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCurve2d || AcGeEntity2d::isKindOf(id); }
    virtual void getInterval(AcGeInterval& range) const = 0;
    virtual AcGePoint2d evalPoint(double param) const = 0;
    // The point and numDeriv derivatives (1 or 2) at param.
    virtual AcGePoint2d evalPoint(double param, int numDeriv, AcGeVector2dArray& derivatives) const = 0;
    virtual double paramOf(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const = 0;
    virtual AcGePoint2d closestPointTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const = 0;
    double distanceTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isOn(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isOn(const AcGePoint2d& p, double& param, const AcGeTol& tol = AcGeContext::gTol) const;
    virtual double length(double fromParam, double toParam, double tol = 1e-10) const = 0;
    double length() const;
    virtual bool hasStartPoint(AcGePoint2d& p) const;
    virtual bool hasEndPoint(AcGePoint2d& p) const;
    virtual bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
};

// A bounded or unbounded curve in space.
class VORN_API AcGeCurve3d : public AcGeEntity3d {
public:
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCurve3d || AcGeEntity3d::isKindOf(id); }
    virtual void getInterval(AcGeInterval& range) const = 0;
    void getInterval(AcGeInterval& range, AcGePoint3d& startPoint, AcGePoint3d& endPoint) const;
    virtual AcGePoint3d evalPoint(double param) const = 0;
    // The point and numDeriv derivatives (1 or 2) at param.
    virtual AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const = 0;
    // Parameter of the curve's point nearest p.
    virtual double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    virtual AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    double distanceTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isOn(const AcGePoint3d& p, double& param, const AcGeTol& tol = AcGeContext::gTol) const;
    virtual double length(double fromParam, double toParam, double tol = 1e-10) const;
    double length() const;
    // The parameter at the given arc length from datumParam, forwards or backwards.
    virtual double paramAtLength(double datumParam, double length, bool posParamDir = true, double tol = 1e-10) const;
    virtual bool hasStartPoint(AcGePoint3d& p) const;
    virtual bool hasEndPoint(AcGePoint3d& p) const;
    virtual bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
    // The pieces before and after param (new curves, the caller's); nulls when param is not inside.
    virtual void getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const;
    // Offsets of a curve of lines and arcs lying in the plane of planeNormal: a positive distance goes
    // to the right of the direction of travel seen from planeNormal. Corners are closed by the
    // extension type, loops are removed, and each piece that remains is appended as a new curve (a
    // line segment or arc for one element, else a composite curve); the caller deletes them.
    // Other curves, or curves not in that plane, append nothing.
    virtual void getTrimmedOffset(double distance, const AcGeVector3d& planeNormal,
                                  AcGeVoidPointerArray& offsetCurveList,
                                  AcGe::OffsetCrvExtType extensionType = AcGe::kFillet,
                                  const AcGeTol& tol = AcGeContext::gTol) const;
    // The curve as lines and arcs in the coordinates of the frame whose axes are given (origin,
    // xAxis, yAxis orthonormal); false for curves that are not lines and arcs in that plane.
    virtual bool appendPlanarElements(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                                      std::vector<vorn::ge::Element2d>& out, double tol) const;
};
