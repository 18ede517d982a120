// AcGeKnotVector and AcGeNurbCurve3d: splines by control points and knots, or through fit points.
#pragma once

#include <arx/ge/entity.h>
#include <arx/ge/nurbs.h>

// A growable list of knot values with no ordering or multiplicity checks of its own.
class VORN_API AcGeKnotVector {
public:
    AcGeKnotVector() = default;
    AcGeKnotVector(int size, const double knots[]);
    explicit AcGeKnotVector(const AcGeDoubleArray& knots);

    int length() const { return static_cast<int>(m_knots.size()); }
    // Unchecked indexing: i must lie in [0, length()).
    double operator[](int i) const { return m_knots[static_cast<size_t>(i)]; }
    double& operator[](int i) { return m_knots[static_cast<size_t>(i)]; }
    // Returns the new knot's index, so appending to a 3-knot vector returns 3.
    int append(double knot)
    {
        m_knots.push_back(knot);
        return length() - 1;
    }
    // An empty vector reports 0.0 at both ends. Otherwise these are the first and last stored
    // knots, not knots[degree] as Nurbs3d::startParam takes them, so the two agree only when the
    // ends are clamped.
    double startParam() const { return m_knots.empty() ? 0.0 : m_knots.front(); }
    double endParam() const { return m_knots.empty() ? 0.0 : m_knots.back(); }
    int multiplicityAt(int i) const;
    bool contains(double param) const;
    const double* asArrayPtr() const { return m_knots.data(); }
    const std::vector<double>& values() const { return m_knots; }

private:
    std::vector<double> m_knots;
};

// Every query reads straight from m_data, so a curve is exactly its Nurbs3d plus the fit points
// kept beside it.
class VORN_API AcGeNurbCurve3d : public AcGeCurve3d {
public:
    AcGeNurbCurve3d() = default;
    AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                    bool isPeriodic = false);
    AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                    const AcGeDoubleArray& weights, bool isPeriodic = false);
    // The cubic through the fit points (chord-length parameters); tol is kept as the fit tolerance.
    AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeTol& fitTolerance = AcGeContext::gTol);
    explicit AcGeNurbCurve3d(const vorn::ge::Nurbs3d& data);

    int degree() const { return m_data.degree; }
    bool isRational() const { return m_data.isRational(); }
    bool isPeriodic() const { return m_data.periodic; }
    bool isValid() const { return m_data.isValid(); }
    int numControlPoints() const { return static_cast<int>(m_data.points.size()); }
    AcGePoint3d controlPointAt(int i) const { return m_data.points[static_cast<size_t>(i)]; }
    int numKnots() const { return static_cast<int>(m_data.knots.size()); }
    double knotAt(int i) const { return m_data.knots[static_cast<size_t>(i)]; }
    // No stored weights means the curve is non-rational and every weight is 1; otherwise i must
    // index m_data.weights.
    double weightAt(int i) const { return m_data.weights.empty() ? 1.0 : m_data.weights[static_cast<size_t>(i)]; }
    void getKnots(AcGeKnotVector& knots) const;
    void getControlPoints(AcGePoint3dArray& points) const;
    int numFitPoints() const { return static_cast<int>(m_fit.size()); }
    bool getFitPointAt(int i, AcGePoint3d& p) const;
    const vorn::ge::Nurbs3d& data() const { return m_data; }

    AcGe::EntityId type() const override { return AcGe::kNurbCurve3d; }
    bool isKindOf(AcGe::EntityId id) const override
    {
        // Answers yes both as a NURBS curve and as a spline, then defers to the base for its own
        // kinds.
        return id == AcGe::kNurbCurve3d || id == AcGe::kSplineEnt3d || AcGeCurve3d::isKindOf(id);
    }
    // Returns a new heap object that the caller must delete.
    AcGeEntity3d* copy() const override { return new AcGeNurbCurve3d(*this); }
    AcGeEntity3d& transformBy(const AcGeMatrix3d& m) override;
    void getInterval(AcGeInterval& range) const override;
    AcGePoint3d evalPoint(double param) const override;
    AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const override;
    using AcGeCurve3d::length;
    double length(double fromParam, double toParam, double tol = 1e-10) const override;
    bool hasStartPoint(AcGePoint3d& p) const override;
    bool hasEndPoint(AcGePoint3d& p) const override;
    void getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const override;

private:
    vorn::ge::Nurbs3d m_data;
    // Fit points are held apart from m_data; numFitPoints is 0 when none were kept.
    std::vector<AcGePoint3d> m_fit;
};
