// The shared behaviour of curves: numeric defaults (closest point, length) and trimmed offsets.
#include <arx/ge/circ_arc.h>
#include <arx/ge/composite_curve3d.h>
#include <arx/ge/linear_ent.h>
#include <arx/ge/offset2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Five node and weight pairs that gauss uses symmetrically at ±x, giving a ten-point rule on [−1,
// 1].
constexpr double gl_x[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                            0.9739065285171717};
constexpr double gl_w[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                            0.0666713443086881};

// The arc-length integrand |C'(u)|; a curve that yields no derivative counts as speed 0.
double speed(const AcGeCurve3d& c, double u)
{
    AcGeVector3dArray d;
    c.evalPoint(u, 1, d);
    return d.isEmpty() ? 0.0 : d[0].length();
}

// Maps [a, b] onto [−1, 1]: each node sits at mid ± half·x and the weighted sum is scaled by half,
// the stretch factor of that map.
double gauss(const AcGeCurve3d& c, double a, double b)
{
    double mid = 0.5 * (a + b), half = 0.5 * (b - a), sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += gl_w[i] * (speed(c, mid - half * gl_x[i]) + speed(c, mid + half * gl_x[i]));
    return sum * half;
}

// Halves the span and accepts when the two halves agree with whole to 1e-12 relative (absolute
// when |whole| < 1), or at depth 16; otherwise each half recurses with its own estimate as its
// whole.
double adaptive(const AcGeCurve3d& c, double a, double b, double whole, int depth)
{
    double mid = 0.5 * (a + b);
    double left = gauss(c, a, mid), right = gauss(c, mid, b);
    if (depth >= 16 || std::fabs(left + right - whole) <= 1e-12 * std::max(1.0, std::fabs(whole)))
        return left + right;
    return adaptive(c, a, mid, left, depth + 1) + adaptive(c, mid, b, right, depth + 1);
}

// Lifts a plane element into 3D with (px, py) → origin + x·px + y·py. An arc with negative sweep
// gets the flipped normal, so every arc is built with angles 0 to |sweep| starting in the
// direction of its start point.
AcGeCurve3d* curve_of(const vorn::ge::Element2d& e, const AcGePoint3d& origin, const AcGeVector3d& x,
                      const AcGeVector3d& y)
{
    auto world = [&](const AcGePoint2d& p) { return origin + x * p.x + y * p.y; };
    if (e.kind == vorn::ge::Element2d::kLine)
        return new AcGeLineSeg3d(world(e.start), world(e.end));
    AcGeVector3d n = x.crossProduct(y);
    if (e.sweep < 0.0)
        n = -n;
    AcGeVector3d ref = (world(e.start) - world(e.center)).normal();
    return new AcGeCircArc3d(world(e.center), n, ref, e.radius, 0.0, std::fabs(e.sweep));
}

}  // namespace

AcGeEntity2d::~AcGeEntity2d() = default;
AcGeEntity3d::~AcGeEntity3d() = default;

// ---- AcGeCurve2d ----

double AcGeCurve2d::distanceTo(const AcGePoint2d& p, const AcGeTol& tol) const
{
    return closestPointTo(p, tol).distanceTo(p);
}

bool AcGeCurve2d::isOn(const AcGePoint2d& p, const AcGeTol& tol) const { return distanceTo(p, tol) <= tol.equalPoint(); }

// Projects twice: once inside isOn for the test, then again through paramOf for the parameter.
bool AcGeCurve2d::isOn(const AcGePoint2d& p, double& param, const AcGeTol& tol) const
{
    if (!isOn(p, tol))
        return false;
    param = paramOf(p, tol);
    return true;
}

double AcGeCurve2d::length() const
{
    AcGeInterval range;
    getInterval(range);
    // An unbounded curve reports length 0 instead of integrating over an infinite range.
    return range.isBounded() ? length(range.lowerBound(), range.upperBound()) : 0.0;
}

bool AcGeCurve2d::hasStartPoint(AcGePoint2d& p) const
{
    AcGeInterval range;
    getInterval(range);
    if (!range.isBoundedBelow())
        return false;
    p = evalPoint(range.lowerBound());
    return true;
}

bool AcGeCurve2d::hasEndPoint(AcGePoint2d& p) const
{
    AcGeInterval range;
    getInterval(range);
    if (!range.isBoundedAbove())
        return false;
    p = evalPoint(range.upperBound());
    return true;
}

bool AcGeCurve2d::isClosed(const AcGeTol& tol) const
{
    AcGePoint2d a, b;
    // An unbounded side means no end point, so such a curve is never closed.
    return hasStartPoint(a) && hasEndPoint(b) && a.isEqualTo(b, tol);
}

// ---- AcGeCurve3d ----

void AcGeCurve3d::getInterval(AcGeInterval& range, AcGePoint3d& startPoint, AcGePoint3d& endPoint) const
{
    getInterval(range);
    // A side that is unbounded leaves the matching point argument unchanged.
    if (range.isBoundedBelow())
        startPoint = evalPoint(range.lowerBound());
    if (range.isBoundedAbove())
        endPoint = evalPoint(range.upperBound());
}

double AcGeCurve3d::paramOf(const AcGePoint3d& p, const AcGeTol& tol) const
{
    // The nearest of a few samples, then Newton on (C(u) − p)·C'(u) = 0 inside the range.
    AcGeInterval range;
    getInterval(range);
    // Unbounded sides are replaced by ±1e6, both for sampling and for clamping the Newton steps.
    double lo = range.isBoundedBelow() ? range.lowerBound() : -1e6;
    double hi = range.isBoundedAbove() ? range.upperBound() : 1e6;
    const int samples = 64;
    double best = lo, bestDist = 1e300;
    // 65 evenly spaced samples, both ends included, pick the starting point for Newton.
    for (int k = 0; k <= samples; ++k) {
        double u = lo + (hi - lo) * k / samples;
        double d = evalPoint(u).distanceTo(p);
        if (d < bestDist) {
            bestDist = d;
            best = u;
        }
    }
    double u = best;
    for (int it = 0; it < 40; ++it) {
        AcGeVector3dArray d;
        AcGePoint3d c = evalPoint(u, 2, d);
        AcGeVector3d r = c - p;
        // f is the derivative of half the squared distance and df its second derivative; a
        // non-positive df means the step would not head to a minimum, so the iteration stops.
        double f = r.dotProduct(d[0]), df = d[0].dotProduct(d[0]) + r.dotProduct(d[1]);
        if (df <= 0.0)
            break;
        double next = std::clamp(u - f / df, lo, hi);
        // Stops once the step shrinks below 1e-15 relative to u; otherwise after at most 40 steps.
        if (std::fabs(next - u) <= 1e-15 * std::max(1.0, std::fabs(u)))
            break;
        u = next;
    }
    (void)tol;
    // The Newton result is kept only if it is no farther than the best sample, so the answer is
    // never worse than the sampling.
    return evalPoint(u).distanceTo(p) <= bestDist ? u : best;
}

AcGePoint3d AcGeCurve3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const
{
    return evalPoint(paramOf(p, tol));
}

double AcGeCurve3d::distanceTo(const AcGePoint3d& p, const AcGeTol& tol) const
{
    return closestPointTo(p, tol).distanceTo(p);
}

bool AcGeCurve3d::isOn(const AcGePoint3d& p, const AcGeTol& tol) const { return distanceTo(p, tol) <= tol.equalPoint(); }

bool AcGeCurve3d::isOn(const AcGePoint3d& p, double& param, const AcGeTol& tol) const
{
    // Unlike the 2D version this projects once and tests the foot point directly.
    double u = paramOf(p, tol);
    if (evalPoint(u).distanceTo(p) > tol.equalPoint())
        return false;
    param = u;
    return true;
}

double AcGeCurve3d::length(double fromParam, double toParam, double tol) const
{
    (void)tol;
    // Swapping makes the result non-negative whatever the order; tol is unused and the accuracy is
    // fixed inside adaptive.
    if (toParam < fromParam)
        std::swap(fromParam, toParam);
    return adaptive(*this, fromParam, toParam, gauss(*this, fromParam, toParam), 0);
}

double AcGeCurve3d::length() const
{
    AcGeInterval range;
    getInterval(range);
    return range.isBounded() ? length(range.lowerBound(), range.upperBound()) : 0.0;
}

// Bisects between the datum and the range end in the asked direction for the parameter whose arc
// length from the datum is len; if the whole stretch to that end is no longer than len, the end
// itself is returned.
double AcGeCurve3d::paramAtLength(double datumParam, double len, bool posParamDir, double tol) const
{
    AcGeInterval range;
    getInterval(range);
    double lo = datumParam, hi = posParamDir ? range.upperBound() : range.lowerBound();
    if (length(lo, hi) <= len)
        return hi;
    double a = std::min(lo, hi), b = std::max(lo, hi);
    // Stops after 200 halvings or once the bracket is 1e-15 relative wide.
    for (int it = 0; it < 200 && b - a > 1e-15 * std::max(1.0, std::fabs(a)); ++it) {
        double m = 0.5 * (a + b);
        double l = length(datumParam, m);
        // length() swaps its bounds, so l is the distance from the datum on either side. Going
        // forward a short l moves a up; going backward the datum sits at b, so a short l moves b
        // down.
        bool before = l < len;
        if (posParamDir == before)
            a = m;
        else
            b = m;
    }
    (void)tol;
    return 0.5 * (a + b);
}

bool AcGeCurve3d::hasStartPoint(AcGePoint3d& p) const
{
    AcGeInterval range;
    getInterval(range);
    if (!range.isBoundedBelow())
        return false;
    p = evalPoint(range.lowerBound());
    return true;
}

bool AcGeCurve3d::hasEndPoint(AcGePoint3d& p) const
{
    AcGeInterval range;
    getInterval(range);
    if (!range.isBoundedAbove())
        return false;
    p = evalPoint(range.upperBound());
    return true;
}

bool AcGeCurve3d::isClosed(const AcGeTol& tol) const
{
    AcGePoint3d a, b;
    return hasStartPoint(a) && hasEndPoint(b) && a.isEqualTo(b, tol);
}

void AcGeCurve3d::getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const
{
    (void)param;
    // The base curve cannot be split and returns two null pieces.
    piece1 = piece2 = nullptr;
}

bool AcGeCurve3d::appendPlanarElements(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&,
                                       std::vector<vorn::ge::Element2d>&, double) const
{
    // Curves that do not override this cannot be flattened, so getTrimmedOffset leaves the list
    // unchanged for them.
    return false;
}

// Offsets in a plane: a frame through the start point is built from planeNormal, the curve is
// flattened into 2D elements, offset as a path, and each result piece is lifted back as a new
// curve appended to offsetCurveList. Curves without a start point or planar elements add nothing.
void AcGeCurve3d::getTrimmedOffset(double distance, const AcGeVector3d& planeNormal,
                                   AcGeVoidPointerArray& offsetCurveList, AcGe::OffsetCrvExtType extensionType,
                                   const AcGeTol& tol) const
{
    AcGePoint3d origin;
    if (!hasStartPoint(origin))
        return;
    AcGeVector3d n = planeNormal.normal();
    AcGeVector3d x = n.perpVector().normal();
    // y = n × x makes x × y = n, the normal curve_of gives arcs of positive sweep.
    AcGeVector3d y = n.crossProduct(x).normal();
    vorn::ge::Path2d path;
    if (!appendPlanarElements(origin, x, y, path.elements, tol.equalPoint()) || path.elements.empty())
        return;
    // A path counts as closed when it has at least two elements and its ends meet; a single full
    // circle is closed too.
    path.closed = path.startPoint().isEqualTo(path.endPoint(), tol) && path.count() > 1;
    if (path.count() == 1 && path.elements[0].isFullCircle())
        path.closed = true;
    // Any extension type other than extend or chamfer becomes a fillet join.
    vorn::ge::CornerJoin join = extensionType == AcGe::kExtend    ? vorn::ge::CornerJoin::kExtend
                                : extensionType == AcGe::kChamfer ? vorn::ge::CornerJoin::kChamfer
                                                                  : vorn::ge::CornerJoin::kFillet;
    for (const auto& piece : vorn::ge::offsetPath(path, distance, join, tol.equalPoint())) {
        // A one-element piece becomes a bare line or arc; longer pieces become a composite that
        // owns its lifted elements.
        if (piece.count() == 1) {
            offsetCurveList.append(curve_of(piece.elements[0], origin, x, y));
            continue;
        }
        auto* composite = new AcGeCompositeCurve3d();
        for (const auto& e : piece.elements)
            composite->appendCurve(curve_of(e, origin, x, y));
        offsetCurveList.append(composite);
    }
}
