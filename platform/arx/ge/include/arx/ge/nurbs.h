// NURBS curves as plain data: evaluation with derivatives, knot insertion, splitting, interpolation.
#pragma once

#include <arx/ge/point3d.h>

#include <vector>

namespace vorn::ge {

// A clamped or unclamped B-spline (rational when weights are given) of any degree.
// Valid when knots.size() == points.size() + degree + 1, knots do not decrease, and there are more
// control points than the degree.
struct VORN_API Nurbs3d {
    int degree = 3;
    std::vector<double> knots;
    std::vector<AcGePoint3d> points;
    std::vector<double> weights;  // empty: every weight 1
    bool periodic = false;

    bool isValid() const;
    bool isRational() const { return !weights.empty(); }
    double startParam() const { return knots[static_cast<size_t>(degree)]; }
    double endParam() const { return knots[knots.size() - 1 - static_cast<size_t>(degree)]; }
    // Point and derivatives (d1, d2 may be null) at u, clamped to the parameter range.
    void evaluate(double u, AcGePoint3d& p, AcGeVector3d* d1 = nullptr, AcGeVector3d* d2 = nullptr) const;
    AcGePoint3d pointAt(double u) const
    {
        AcGePoint3d p;
        evaluate(u, p);
        return p;
    }
    // Inserts the knot u until it has the given multiplicity (the curve does not change).
    void insertKnot(double u, int multiplicity);
    // The pieces before and after u (each a clamped curve); false when u is not inside the range.
    bool split(double u, Nurbs3d& before, Nurbs3d& after) const;
    // The distinct interior knots and the range ends, in increasing order.
    std::vector<double> spanBreaks() const;
    // Arc length between two parameters (adaptive Gauss-Legendre; accurate to about 1e-10 relative).
    double length(double u0, double u1) const;
    // Whether every control point lies on one plane (that plane's normal in normal).
    bool isPlanar(AcGeVector3d& normal, double tol) const;

    // The curve of the given degree (clamped, chord-length parameters, averaged knots) through the
    // points; fewer points than degree + 1 lower the degree. Coincident neighbours are dropped.
    static Nurbs3d interpolate(const std::vector<AcGePoint3d>& fitPoints, int degree = 3);
    // The cubic through the points that leaves the first along startTangent and reaches the last along
    // endTangent (clamped, chord-length parameters, which are its inner knots; each end derivative as
    // long as the chord polygon), two control points more than the points: a fit-point spline whose
    // end tangents are given. Only their directions count; an empty curve when one has no length.
    static Nurbs3d interpolateWithEndTangents(const std::vector<AcGePoint3d>& fitPoints,
                                              const AcGeVector3d& startTangent, const AcGeVector3d& endTangent);
};

}  // namespace vorn::ge
