// AcGeCompositeCurve3d: owned copies of its curves, evaluated component by component.
#include <arx/ge/composite_curve3d.h>

#include <algorithm>
#include <cmath>

// Starts from the given list through setCurveList, so each non-null entry is cloned and the caller
// keeps ownership of the curves it passed in.
AcGeCompositeCurve3d::AcGeCompositeCurve3d(const AcGeVoidPointerArray& curveList) { setCurveList(curveList); }

// Deep copy: every component is cloned through copy() and cast back to a curve, so the two
// composites never share a component and destroying one leaves the other intact.
AcGeCompositeCurve3d::AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other) : AcGeCurve3d(other)
{
    for (const auto& c : other.m_curves)
        m_curves.emplace_back(static_cast<AcGeCurve3d*>(c->copy()));
}

AcGeCompositeCurve3d& AcGeCompositeCurve3d::operator=(const AcGeCompositeCurve3d& other)
{
    // The self check matters because clear() would otherwise destroy the very curves the loop then
    // tries to clone.
    if (this != &other) {
        m_curves.clear();
        for (const auto& c : other.m_curves)
            m_curves.emplace_back(static_cast<AcGeCurve3d*>(c->copy()));
    }
    return *this;
}

AcGeCompositeCurve3d::~AcGeCompositeCurve3d() = default;

// The pointers handed out still belong to this composite; they dangle once setCurveList,
// assignment or destruction clears m_curves.
void AcGeCompositeCurve3d::getCurveList(AcGeVoidPointerArray& curveList) const
{
    curveList.removeAll();
    for (const auto& c : m_curves)
        curveList.append(c.get());
}

AcGeCompositeCurve3d& AcGeCompositeCurve3d::setCurveList(const AcGeVoidPointerArray& curveList)
{
    // Previous components are released first; null entries are skipped, so the component count can
    // be smaller than the list's length.
    m_curves.clear();
    for (void* p : curveList)
        if (p != nullptr)
            m_curves.emplace_back(static_cast<AcGeCurve3d*>(static_cast<const AcGeCurve3d*>(p)->copy()));
    return *this;
}

// Unlike setCurveList this adopts the pointer itself rather than a copy, so the caller must not
// delete it afterwards; null is ignored.
void AcGeCompositeCurve3d::appendCurve(AcGeCurve3d* curve)
{
    if (curve != nullptr)
        m_curves.emplace_back(curve);
}

// Composite parameters give each component one unit: component i covers [i, i+1] and maps linearly
// onto that component's own interval. Example with three components: param 2.25 gives i = 2, t =
// 0.25, local = lo + 0.25·(hi − lo). Values outside are clamped: −1 lands on the start of
// component 0, 3 or 7 on the end of component 2. Returns null only when there are no components.
const AcGeCurve3d* AcGeCompositeCurve3d::locate(double param, double& local) const
{
    if (m_curves.empty())
        return nullptr;
    int n = numCurves();
    int i = std::clamp(static_cast<int>(std::floor(param)), 0, n - 1);
    AcGeInterval range;
    m_curves[static_cast<size_t>(i)]->getInterval(range);
    double t = std::clamp(param - i, 0.0, 1.0);
    local = range.lowerBound() + t * (range.upperBound() - range.lowerBound());
    return m_curves[static_cast<size_t>(i)].get();
}

AcGeEntity3d& AcGeCompositeCurve3d::transformBy(const AcGeMatrix3d& m)
{
    for (auto& c : m_curves)
        c->transformBy(m);
    return *this;
}

AcGePoint3d AcGeCompositeCurve3d::evalPoint(double param) const
{
    double local = 0.0;
    const AcGeCurve3d* c = locate(param, local);
    return c ? c->evalPoint(local) : AcGePoint3d();
}

// Chain rule for the linear map of locate: the first derivative is multiplied by scale and the
// second by scale²; any higher derivatives are returned unscaled.
AcGePoint3d AcGeCompositeCurve3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const
{
    derivatives.removeAll();
    double local = 0.0;
    const AcGeCurve3d* c = locate(param, local);
    if (!c)
        return AcGePoint3d();
    AcGeInterval range;
    c->getInterval(range);
    double scale = range.upperBound() - range.lowerBound();
    AcGePoint3d p = c->evalPoint(local, numDeriv, derivatives);
    if (derivatives.length() >= 1)
        derivatives[0] *= scale;
    if (derivatives.length() >= 2)
        derivatives[1] *= scale * scale;
    return p;
}

// Projects onto each component with its own paramOf and keeps the one whose foot point is nearest;
// the strict < keeps the earlier component on ties. An empty composite returns 0.
double AcGeCompositeCurve3d::paramOf(const AcGePoint3d& p, const AcGeTol& tol) const
{
    double best = 1e300, bestParam = 0.0;
    for (int i = 0; i < numCurves(); ++i) {
        const AcGeCurve3d* c = m_curves[static_cast<size_t>(i)].get();
        double u = c->paramOf(p, tol);
        double d = c->evalPoint(u).distanceTo(p);
        if (d < best) {
            AcGeInterval range;
            c->getInterval(range);
            double span = range.upperBound() - range.lowerBound();
            best = d;
            // Converts back to composite parameters, the inverse of locate: u a quarter into
            // component 1's interval gives 1.25; a zero-length interval maps to i.
            bestParam = i + (span > 0.0 ? (u - range.lowerBound()) / span : 0.0);
        }
    }
    return bestParam;
}

AcGePoint3d AcGeCompositeCurve3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const
{
    return evalPoint(paramOf(p, tol));
}

// Clips [from, to] to each unit span [i, i+1] and measures that slice of the component in its
// local parameters. Example with two components: 0.5 to 1.25 sums the second half of component 0
// and the first quarter of component 1. Unlike locate, parameters outside [0, n] are not clamped
// and add nothing.
double AcGeCompositeCurve3d::length(double fromParam, double toParam, double tol) const
{
    if (toParam < fromParam)
        std::swap(fromParam, toParam);
    double sum = 0.0;
    for (int i = 0; i < numCurves(); ++i) {
        double a = std::max(fromParam, static_cast<double>(i)), b = std::min(toParam, i + 1.0);
        if (b <= a)
            continue;
        const AcGeCurve3d* c = m_curves[static_cast<size_t>(i)].get();
        AcGeInterval range;
        c->getInterval(range);
        double lo = range.lowerBound(), span = range.upperBound() - lo;
        sum += c->length(lo + (a - i) * span, lo + (b - i) * span, tol);
    }
    return sum;
}

bool AcGeCompositeCurve3d::hasStartPoint(AcGePoint3d& p) const
{
    // An empty composite has no start point; otherwise the first component decides.
    return !m_curves.empty() && m_curves.front()->hasStartPoint(p);
}

bool AcGeCompositeCurve3d::hasEndPoint(AcGePoint3d& p) const
{
    // Likewise the last component alone decides the end point.
    return !m_curves.empty() && m_curves.back()->hasEndPoint(p);
}

bool AcGeCompositeCurve3d::appendPlanarElements(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                                const AcGeVector3d& yAxis, std::vector<vorn::ge::Element2d>& out,
                                                double tol) const
{
    // Fails as a whole when any component cannot be flattened; elements appended by the components
    // before it stay in out.
    for (const auto& c : m_curves)
        if (!c->appendPlanarElements(origin, xAxis, yAxis, out, tol))
            return false;
    return true;
}
