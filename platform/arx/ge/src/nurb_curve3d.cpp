// AcGeKnotVector and AcGeNurbCurve3d over the NURBS data of nurbs.h.
#include <arx/ge/nurb_curve3d.h>

#include <algorithm>

// A size of zero or less gives an empty vector, and knots is then never read.
AcGeKnotVector::AcGeKnotVector(int size, const double knots[]) : m_knots(knots, knots + (size > 0 ? size : 0)) {}

AcGeKnotVector::AcGeKnotVector(const AcGeDoubleArray& knots) : m_knots(knots.begin(), knots.end()) {}

// Counts every knot exactly equal to the i-th one across the whole vector, so for {0,0,0,1,1,1}
// any index from 0 to 2 gives 3; i must be a valid index.
int AcGeKnotVector::multiplicityAt(int i) const
{
    double k = m_knots[static_cast<size_t>(i)];
    return static_cast<int>(std::count(m_knots.begin(), m_knots.end(), k));
}

// Inclusive at both ends, treating the first and last knots as the range; an empty vector contains
// nothing.
bool AcGeKnotVector::contains(double param) const
{
    return !m_knots.empty() && param >= m_knots.front() && param <= m_knots.back();
}

// Nothing is checked here: each query below calls isValid first, so inconsistent data evaluates to
// default points and an empty interval instead of reading out of range.
AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                                 bool isPeriodic)
{
    m_data.degree = degree;
    m_data.knots = knots.values();
    m_data.points.assign(controlPoints.begin(), controlPoints.end());
    m_data.periodic = isPeriodic;
}

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                                 const AcGeDoubleArray& weights, bool isPeriodic)
    : AcGeNurbCurve3d(degree, knots, controlPoints, isPeriodic)
{
    // All weights 1 is the non-rational curve.
    bool rational = std::any_of(weights.begin(), weights.end(), [](double w) { return w != 1.0; });
    // An empty or all-1 weight list leaves m_data.weights empty, which the evaluator reads as
    // weight 1 for every point.
    if (rational)
        m_data.weights.assign(weights.begin(), weights.end());
}

// The tolerance is not used. The fit points are kept so that getFitPointAt and transformBy see
// them; if interpolation fails, m_data is empty and fails isValid.
AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeTol&)
{
    m_fit.assign(fitPoints.begin(), fitPoints.end());
    m_data = vorn::ge::Nurbs3d::interpolate(m_fit, 3);
}

// No fit points are kept for a curve built from raw data.
AcGeNurbCurve3d::AcGeNurbCurve3d(const vorn::ge::Nurbs3d& data) : m_data(data) {}

void AcGeNurbCurve3d::getKnots(AcGeKnotVector& knots) const
{
    knots = AcGeKnotVector(static_cast<int>(m_data.knots.size()), m_data.knots.data());
}

void AcGeNurbCurve3d::getControlPoints(AcGePoint3dArray& points) const
{
    // Cleared first so the array holds exactly the control points, in order.
    points.removeAll();
    for (const auto& p : m_data.points)
        points.append(p);
}

bool AcGeNurbCurve3d::getFitPointAt(int i, AcGePoint3d& p) const
{
    // An index out of range returns false and leaves p untouched.
    if (i < 0 || i >= numFitPoints())
        return false;
    p = m_fit[static_cast<size_t>(i)];
    return true;
}

AcGeEntity3d& AcGeNurbCurve3d::transformBy(const AcGeMatrix3d& m)
{
    // B-splines are affinely invariant: transforming the control points transforms the curve.
    for (auto& p : m_data.points)
        p = m * p;
    // The fit points are moved with the curve so they keep lying on it; the weights need no
    // change.
    for (auto& p : m_fit)
        p = m * p;
    return *this;
}

void AcGeNurbCurve3d::getInterval(AcGeInterval& range) const
{
    if (!m_data.isValid()) {
        // Invalid data reports the empty interval [0, 0].
        range.set(0.0, 0.0);
        return;
    }
    range.set(m_data.startParam(), m_data.endParam());
}

AcGePoint3d AcGeNurbCurve3d::evalPoint(double param) const
{
    return m_data.isValid() ? m_data.pointAt(param) : AcGePoint3d();
}

AcGePoint3d AcGeNurbCurve3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const
{
    derivatives.removeAll();
    if (!m_data.isValid())
        return AcGePoint3d();
    AcGePoint3d p;
    AcGeVector3d d1, d2;
    // Derivatives above the second are not computed, so numDeriv 3 still appends only two vectors;
    // evaluate clamps param to the curve's range.
    m_data.evaluate(param, p, numDeriv >= 1 ? &d1 : nullptr, numDeriv >= 2 ? &d2 : nullptr);
    if (numDeriv >= 1)
        derivatives.append(d1);
    if (numDeriv >= 2)
        derivatives.append(d2);
    return p;
}

double AcGeNurbCurve3d::length(double fromParam, double toParam, double) const
{
    // The absolute value makes the length positive for either order of the bounds; the tolerance
    // is not used.
    return m_data.isValid() ? std::fabs(m_data.length(fromParam, toParam)) : 0.0;
}

bool AcGeNurbCurve3d::hasStartPoint(AcGePoint3d& p) const
{
    if (!m_data.isValid())
        return false;
    p = m_data.pointAt(m_data.startParam());
    return true;
}

bool AcGeNurbCurve3d::hasEndPoint(AcGePoint3d& p) const
{
    if (!m_data.isValid())
        return false;
    p = m_data.pointAt(m_data.endParam());
    return true;
}

void AcGeNurbCurve3d::getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const
{
    // Both pieces are null when the curve is invalid or param is not strictly inside its range;
    // otherwise the caller owns the two new curves.
    piece1 = piece2 = nullptr;
    vorn::ge::Nurbs3d a, b;
    if (!m_data.isValid() || !m_data.split(param, a, b))
        return;
    piece1 = new AcGeNurbCurve3d(a);
    piece2 = new AcGeNurbCurve3d(b);
}
