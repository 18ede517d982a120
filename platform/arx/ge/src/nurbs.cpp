// NURBS evaluation (basis function derivatives), Boehm knot insertion, splitting, arc length and
// global interpolation.
#include <arx/ge/nurbs.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vorn::ge {
namespace {

// A control point in homogeneous form (x·w, y·w, z·w, w), so that blending rational points is a
// plain linear combination.
struct Hom {
    double x = 0, y = 0, z = 0, w = 0;
};

// Bounds the fixed-size work arrays of ders_basis and evaluate; isValid rejects any higher degree.
constexpr int max_degree = 15;

// Returns the span index k in [p, n] with knots[k] <= u < knots[k+1]. At or past the end knot it
// walks back over repeated end knots to a non-empty span: for degree 2, knots {0,0,0,1,2,2,2} and
// u = 2, k starts at 3, knots[3] = 1 < knots[4] = 2, so 3 is returned.
int find_span(const Nurbs3d& c, double u)
{
    int p = c.degree;
    int n = static_cast<int>(c.points.size()) - 1;
    if (u >= c.knots[static_cast<size_t>(n + 1)]) {
        int k = n;
        while (k > p && c.knots[static_cast<size_t>(k)] >= c.knots[static_cast<size_t>(k + 1)])
            --k;
        return k;
    }
    if (u <= c.knots[static_cast<size_t>(p)])
        return p;
    // Binary search keeping knots[low] <= u < knots[high].
    int low = p, high = n + 1;
    int mid = (low + high) / 2;
    while (u < c.knots[static_cast<size_t>(mid)] || u >= c.knots[static_cast<size_t>(mid + 1)]) {
        if (u < c.knots[static_cast<size_t>(mid)])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
    }
    return mid;
}

// Basis functions and their derivatives up to order nd at u (The NURBS Book, A2.3).
void ders_basis(const std::vector<double>& U, int span, double u, int p, int nd,
                double ders[3][max_degree + 1])
{
    // ndu[r][j] (on and above the diagonal) holds the basis functions of each degree, and
    // ndu[j][r] (below it) holds the knot differences; the derivative pass reads both.
    double ndu[max_degree + 1][max_degree + 1];
    double left[max_degree + 1], right[max_degree + 1];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - U[static_cast<size_t>(span + 1 - j)];
        right[j] = U[static_cast<size_t>(span + j)] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            // Repeated knots give a zero difference, and the quotient is then taken as 0 instead
            // of dividing by zero.
            double temp = ndu[j][r] == 0.0 ? 0.0 : ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= p; ++j)
        ders[0][j] = ndu[j][p];
    // Two rows of derivative coefficients, the previous order and the current one, swapped through
    // s1 and s2.
    double a[2][max_degree + 1];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= nd; ++k) {
            double d = 0.0;
            int rk = r - k, pk = p - k;
            if (r >= k) {
                a[s2][0] = ndu[pk + 1][rk] == 0.0 ? 0.0 : a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            // j1 and j2 restrict the sum to the lower-degree basis functions that are non-zero on
            // this span.
            int j1 = rk >= -1 ? 1 : -rk;
            int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = ndu[pk + 1][rk + j] == 0.0 ? 0.0 : (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = ndu[pk + 1][r] == 0.0 ? 0.0 : -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    // Scales the k-th derivatives by p!/(p-k)!: for p = 3, first derivatives by 3 and second by 6.
    int r = p;
    for (int k = 1; k <= nd; ++k) {
        for (int j = 0; j <= p; ++j)
            ders[k][j] *= r;
        r *= (p - k);
    }
}

Hom hom(const Nurbs3d& c, size_t i)
{
    // Empty weights mean weight 1 for every point.
    double w = c.weights.empty() ? 1.0 : c.weights[i];
    const AcGePoint3d& p = c.points[i];
    return {p.x * w, p.y * w, p.z * w, w};
}

// Divides each point by its w. Weights are stored back only for a rational curve; for a
// non-rational one w stays 1 through insertion, because the blends are convex combinations.
void set_from_hom(Nurbs3d& c, const std::vector<Hom>& pw)
{
    c.points.resize(pw.size());
    bool rational = !c.weights.empty();
    if (rational)
        c.weights.resize(pw.size());
    for (size_t i = 0; i < pw.size(); ++i) {
        double w = pw[i].w;
        c.points[i].set(pw[i].x / w, pw[i].y / w, pw[i].z / w);
        if (rational)
            c.weights[i] = w;
    }
}

// 10-point Gauss-Legendre nodes and weights on [−1, 1].
constexpr std::array<double, 5> gl_x = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                                        0.8650633666889845, 0.9739065285171717};
constexpr std::array<double, 5> gl_w = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                        0.1494513491505806, 0.0666713443086881};

// |C'(u)|, the integrand of arc length.
double speed(const Nurbs3d& c, double u)
{
    AcGePoint3d p;
    AcGeVector3d d1;
    c.evaluate(u, p, &d1);
    return d1.length();
}

// Maps the nodes from [−1, 1] onto [a, b]; each stored node is used at both ±x, giving ten
// samples.
double gauss(const Nurbs3d& c, double a, double b)
{
    double mid = 0.5 * (a + b), half = 0.5 * (b - a), sum = 0.0;
    for (size_t i = 0; i < gl_x.size(); ++i)
        sum += gl_w[i] * (speed(c, mid - half * gl_x[i]) + speed(c, mid + half * gl_x[i]));
    return sum * half;
}

// Splits [a, b] in half and accepts the two half estimates when their sum agrees with whole to a
// relative 1e-12, or an absolute one when |whole| < 1. Otherwise it recurses, stopping at depth
// 18.
double adaptive(const Nurbs3d& c, double a, double b, double whole, int depth)
{
    double mid = 0.5 * (a + b);
    double left = gauss(c, a, mid), right = gauss(c, mid, b);
    if (depth >= 18 || std::fabs(left + right - whole) <= 1e-12 * std::max(1.0, std::fabs(whole)))
        return left + right;
    return adaptive(c, a, mid, left, depth + 1) + adaptive(c, mid, b, right, depth + 1);
}

}  // namespace

bool Nurbs3d::isValid() const
{
    // The rules the evaluator relies on: knots = points + degree + 1 (4 cubic points need 8
    // knots), knots non-decreasing, every weight positive, and a non-empty parameter range.
    if (degree < 1 || degree > max_degree || points.size() < static_cast<size_t>(degree) + 1)
        return false;
    if (knots.size() != points.size() + static_cast<size_t>(degree) + 1)
        return false;
    if (!weights.empty() && weights.size() != points.size())
        return false;
    for (size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1])
            return false;
    for (double w : weights)
        if (!(w > 0.0))
            return false;
    return endParam() > startParam();
}

void Nurbs3d::evaluate(double u, AcGePoint3d& p, AcGeVector3d* d1, AcGeVector3d* d2) const
{
    // Parameters outside the range evaluate to the end points.
    u = std::clamp(u, startParam(), endParam());
    int span = find_span(*this, u);
    // Asking for d2 computes the first derivative as well, even when d1 is null, because the
    // rational second derivative needs it.
    int nd = d2 ? 2 : (d1 ? 1 : 0);
    // Zeroed so that orders not computed contribute nothing.
    double ders[3][max_degree + 1] = {};
    ders_basis(knots, span, u, degree, nd, ders);
    // Summed about the span's first control point: the basis derivatives sum to zero, so products of
    // coordinates far from the origin would cancel to their rounding (a derivative's noise at 1e9 mm
    // is larger than an arc length's tolerance); the point and its derivatives are the same about it.
    const AcGePoint3d& ref = points[static_cast<size_t>(span - degree)];
    // The offset by ref is undone only on the point, in the last step.
    Hom a[3];
    for (int k = 0; k <= nd; ++k)
        for (int j = 0; j <= degree; ++j) {
            const size_t i = static_cast<size_t>(span - degree + j);
            const double wi = weights.empty() ? 1.0 : weights[i];
            const Hom h{(points[i].x - ref.x) * wi, (points[i].y - ref.y) * wi, (points[i].z - ref.z) * wi, wi};
            double n = ders[k][j];
            a[k].x += n * h.x;
            a[k].y += n * h.y;
            a[k].z += n * h.z;
            a[k].w += n * h.w;
        }
    // Quotient rule for C = A/w: C' = (A' − w'C)/w and C'' = (A'' − 2w'C' − w''C)/w, where C is
    // still relative to ref.
    double w = a[0].w;
    p.set(a[0].x / w, a[0].y / w, a[0].z / w);
    if (nd >= 1) {
        AcGeVector3d c1((a[1].x - a[1].w * p.x) / w, (a[1].y - a[1].w * p.y) / w, (a[1].z - a[1].w * p.z) / w);
        if (d1)
            *d1 = c1;
        if (nd >= 2) {
            AcGeVector3d c2((a[2].x - 2.0 * a[1].w * c1.x - a[2].w * p.x) / w,
                            (a[2].y - 2.0 * a[1].w * c1.y - a[2].w * p.y) / w,
                            (a[2].z - 2.0 * a[1].w * c1.z - a[2].w * p.z) / w);
            *d2 = c2;
        }
    }
    p.set(ref.x + p.x, ref.y + p.y, ref.z + p.z);
}

void Nurbs3d::insertKnot(double u, int multiplicity)
{
    int p = degree;
    // s, the existing multiplicity, uses exact equality. r is the number of copies that raises it
    // to min(multiplicity, p): a cubic knot present once, asked for multiplicity 3, gets r = 2.
    // When it is already high enough, nothing changes.
    int s = static_cast<int>(std::count(knots.begin(), knots.end(), u));
    int r = std::min(multiplicity, p) - s;
    if (r <= 0)
        return;
    int np = static_cast<int>(points.size()) - 1;
    int k = find_span(*this, u);
    // Boehm's algorithm (The NURBS Book, A5.1) in homogeneous coordinates.
    std::vector<Hom> pw(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        pw[i] = hom(*this, i);
    // The new knot vector is the first k + 1 knots, then r copies of u, then the rest shifted by
    // r.
    std::vector<double> uq(knots.size() + static_cast<size_t>(r));
    for (int i = 0; i <= k; ++i)
        uq[static_cast<size_t>(i)] = knots[static_cast<size_t>(i)];
    for (int i = 1; i <= r; ++i)
        uq[static_cast<size_t>(k + i)] = u;
    for (size_t i = static_cast<size_t>(k) + 1; i < knots.size(); ++i)
        uq[i + static_cast<size_t>(r)] = knots[i];
    std::vector<Hom> qw(pw.size() + static_cast<size_t>(r));
    // Points outside the affected stretch are copied unchanged: those up to k − p, and those from
    // k − s on, shifted by r.
    for (int i = 0; i <= k - p; ++i)
        qw[static_cast<size_t>(i)] = pw[static_cast<size_t>(i)];
    for (int i = k - s; i <= np; ++i)
        qw[static_cast<size_t>(i + r)] = pw[static_cast<size_t>(i)];
    // The p − s + 1 affected points are refined in place, and each pass is one fewer point long.
    std::vector<Hom> rw(static_cast<size_t>(p - s + 1));
    for (int i = 0; i <= p - s; ++i)
        rw[static_cast<size_t>(i)] = pw[static_cast<size_t>(k - p + i)];
    int L = 0;
    for (int j = 1; j <= r; ++j) {
        L = k - p + j;
        for (int i = 0; i <= p - j - s; ++i) {
            double alpha = (u - knots[static_cast<size_t>(L + i)]) /
                           (knots[static_cast<size_t>(i + k + 1)] - knots[static_cast<size_t>(L + i)]);
            Hom& a = rw[static_cast<size_t>(i)];
            const Hom& b = rw[static_cast<size_t>(i + 1)];
            a = {alpha * b.x + (1 - alpha) * a.x, alpha * b.y + (1 - alpha) * a.y, alpha * b.z + (1 - alpha) * a.z,
                 alpha * b.w + (1 - alpha) * a.w};
        }
        // Each pass settles one new point at each end of the affected stretch.
        qw[static_cast<size_t>(L)] = rw[0];
        qw[static_cast<size_t>(k + r - j - s)] = rw[static_cast<size_t>(p - j - s)];
    }
    // The middle points come from the final pass.
    for (int i = L + 1; i < k - s; ++i)
        qw[static_cast<size_t>(i)] = rw[static_cast<size_t>(i - L)];
    knots = std::move(uq);
    set_from_hom(*this, qw);
}

bool Nurbs3d::split(double u, Nurbs3d& before, Nurbs3d& after) const
{
    if (!(u > startParam() && u < endParam()))
        return false;
    Nurbs3d c = *this;
    // Both pieces are open curves.
    c.periodic = false;
    // At full multiplicity the curve passes through a control point at u, so the control polygon
    // can be cut there.
    c.insertKnot(u, degree);
    int p = degree;
    size_t k = 0;
    for (size_t i = 0; i < c.knots.size(); ++i)
        if (c.knots[i] == u)
            k = i;  // last occurrence
    // After insertion u appears p times, at indices first .. k.
    size_t first = k - static_cast<size_t>(p) + 1;  // first occurrence
    before = Nurbs3d();
    after = Nurbs3d();
    before.degree = after.degree = p;
    // For a cubic with knots {0,0,0,0,1,1,1,1} split at 0.5: the knots become
    // {0,0,0,0,.5,.5,.5,1,1,1,1}, k = 6 and first = 4. before gets {0,0,0,0,.5,.5,.5,.5} with
    // points 0..3, and after gets {.5,.5,.5,.5,1,1,1,1} with points 3..6. Point 3 is C(0.5) and
    // belongs to both pieces.
    before.knots.assign(c.knots.begin(), c.knots.begin() + static_cast<long>(k) + 1);
    before.knots.push_back(u);
    before.points.assign(c.points.begin(), c.points.begin() + static_cast<long>(first));
    after.knots.push_back(u);
    after.knots.insert(after.knots.end(), c.knots.begin() + static_cast<long>(first), c.knots.end());
    after.points.assign(c.points.begin() + static_cast<long>(first) - 1, c.points.end());
    if (!c.weights.empty()) {
        before.weights.assign(c.weights.begin(), c.weights.begin() + static_cast<long>(first));
        after.weights.assign(c.weights.begin() + static_cast<long>(first) - 1, c.weights.end());
    }
    return true;
}

// Returns the start, each distinct knot strictly inside the range in ascending order, and the end.
// The speed can have a kink at a knot but is smooth between breaks.
std::vector<double> Nurbs3d::spanBreaks() const
{
    std::vector<double> out;
    double a = startParam(), b = endParam();
    out.push_back(a);
    for (double k : knots)
        if (k > out.back() && k < b)
            out.push_back(k);
    out.push_back(b);
    return out;
}

// Signed: reversed bounds give a negative length. The bounds are clipped to the curve's range, and
// an interval outside it contributes 0.
double Nurbs3d::length(double u0, double u1) const
{
    double sign = 1.0;
    if (u1 < u0) {
        std::swap(u0, u1);
        sign = -1.0;
    }
    u0 = std::max(u0, startParam());
    u1 = std::min(u1, endParam());
    double sum = 0.0;
    std::vector<double> breaks = spanBreaks();
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        double a = std::max(u0, breaks[i]), b = std::min(u1, breaks[i + 1]);
        // Each span's single Gauss estimate seeds the recursion on that span.
        if (b > a)
            sum += adaptive(*this, a, b, gauss(*this, a, b), 0);
    }
    return sign * sum;
}

// Tests the control points; the curve lies in their convex hull, so it is planar when they are.
// Fewer than three points report planar with the +Z normal.
bool Nurbs3d::isPlanar(AcGeVector3d& normal, double tol) const
{
    normal.set(0, 0, 1);
    if (points.size() < 3)
        return true;
    // The two points farthest apart, then the point farthest from their line.
    const AcGePoint3d& a = points.front();
    size_t ib = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].distanceTo(a) > points[ib].distanceTo(a))
            ib = i;
    AcGeVector3d ab = points[ib] - a;
    size_t ic = 0;
    double best = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        double d = ab.crossProduct(points[i] - a).length();
        if (d > best) {
            best = d;
            ic = i;
        }
    }
    AcGeVector3d n = ab.crossProduct(points[ic] - a);
    // |n| is |ab| times the distance of the third point from the line, so the tolerance is scaled
    // by |ab|. Collinear points keep the +Z normal.
    if (n.length() <= tol * std::max(1.0, ab.length()))
        return true;  // collinear: any plane through the line
    n = n.normal();
    for (const auto& p : points)
        if (std::fabs((p - a).dotProduct(n)) > tol)
            return false;
    // Flipped toward +Z so that one plane always reports the same normal.
    normal = n.z < 0.0 ? -n : n;
    return true;
}

namespace {

// The points without coincident neighbours.
std::vector<AcGePoint3d> distinct_points(const std::vector<AcGePoint3d>& points)
{
    // Only consecutive exact duplicates are removed: A, A, B, A becomes A, B, A.
    std::vector<AcGePoint3d> q;
    for (const auto& p : points)
        if (q.empty() || p.distanceTo(q.back()) > 0.0)
            q.push_back(p);
    return q;
}

// Chord-length parameters of the points, from 0 to 1; total receives the chord polygon's length.
std::vector<double> chord_parameters(const std::vector<AcGePoint3d>& q, double& total)
{
    // Needs at least two points. Neighbours are distinct, so total is positive; gaps of 1 and 3
    // give {0, 0.25, 1}.
    const size_t n = q.size() - 1;
    std::vector<double> ub(q.size(), 0.0);
    total = 0.0;
    for (size_t k = 1; k <= n; ++k)
        total += q[k].distanceTo(q[k - 1]);
    for (size_t k = 1; k <= n; ++k)
        ub[k] = ub[k - 1] + q[k].distanceTo(q[k - 1]) / total;
    // Forced to exactly 1 so that rounding cannot leave the last parameter short of the end knots.
    ub[n] = 1.0;
    return ub;
}

// Solves A · x = rhs for a banded A of m rows (half bandwidth w, row-major band of width 2w + 1).
// Collocation matrices of B-splines are totally positive, so elimination inside the band without
// pivoting is stable and costs O(m · w²) rather than O(m³). False when a pivot vanishes.
bool solve_banded(std::vector<double>& band, size_t m, int w, std::vector<AcGeVector3d>& rhs,
                  std::vector<AcGeVector3d>& x)
{
    // Entry (row, col) is stored at offset col − row + w within its row, so the diagonal sits at
    // w.
    const size_t width = static_cast<size_t>(2 * w + 1);
    auto at = [&](size_t row, size_t col) -> double& {
        return band[row * width + static_cast<size_t>(static_cast<long>(col) - static_cast<long>(row) + w)];
    };
    // Without row swaps, eliminating below a pivot touches only columns col .. col + w, so fill-in
    // stays inside the band.
    for (size_t col = 0; col < m; ++col) {
        double d = at(col, col);
        if (d == 0.0)
            return false;
        size_t last = std::min(m - 1, col + static_cast<size_t>(w));
        for (size_t r = col + 1; r <= last; ++r) {
            double f = at(r, col) / d;
            if (f == 0.0)
                continue;
            for (size_t k = col; k <= std::min(m - 1, col + static_cast<size_t>(w)); ++k)
                at(r, k) -= f * at(col, k);
            rhs[r] -= rhs[col] * f;
        }
    }
    x.assign(m, AcGeVector3d());
    // Back substitution, from the last row up.
    for (size_t i = m; i-- > 0;) {
        AcGeVector3d v = rhs[i];
        for (size_t k = i + 1; k <= std::min(m - 1, i + static_cast<size_t>(w)); ++k)
            v -= x[k] * at(i, k);
        x[i] = v / at(i, i);
    }
    return true;
}

}  // namespace

// The result is an empty (invalid) curve when fewer than two distinct points remain or the system
// fails. The degree is clamped to [1, min(n, max_degree)], so three points asked for a cubic give
// a quadratic.
Nurbs3d Nurbs3d::interpolate(const std::vector<AcGePoint3d>& fitPoints, int degree)
{
    std::vector<AcGePoint3d> q = distinct_points(fitPoints);
    Nurbs3d c;
    if (q.size() < 2)
        return c;
    int n = static_cast<int>(q.size()) - 1;
    int p = std::clamp(degree, 1, std::min(n, max_degree));
    c.degree = p;
    double total = 0.0;
    std::vector<double> ub = chord_parameters(q, total);
    // Averaged knots.
    c.knots.assign(static_cast<size_t>(n + p + 2), 0.0);
    for (int j = 1; j <= n - p; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + p; ++i)
            sum += ub[static_cast<size_t>(i)];
        c.knots[static_cast<size_t>(j + p)] = sum / p;
    }
    for (int j = n + 1; j <= n + p + 1; ++j)
        c.knots[static_cast<size_t>(j)] = 1.0;
    // The collocation system N · P = Q, banded: each row has degree + 1 neighbouring entries.
    size_t m = q.size();
    const int w = p;  // half bandwidth
    const size_t width = static_cast<size_t>(2 * w + 1);
    std::vector<double> band(m * width, 0.0);
    c.points.assign(m, AcGePoint3d());
    // One row per fit point, holding the p + 1 basis values at its parameter; rows equal unknowns,
    // so the matrix is square.
    for (size_t row = 0; row < m; ++row) {
        int span = find_span(c, ub[row]);
        double ders[3][max_degree + 1] = {};
        ders_basis(c.knots, span, ub[row], p, 0, ders);
        for (int j = 0; j <= p; ++j) {
            long col = span - p + j;
            // A column outside the band is accepted only when its value is zero.
            if (std::labs(col - static_cast<long>(row)) > w) {
                if (ders[0][j] != 0.0)
                    return Nurbs3d();  // cannot happen with averaged knots; refuse rather than guess
                continue;
            }
            band[row * width + static_cast<size_t>(col - static_cast<long>(row) + w)] = ders[0][j];
        }
    }
    std::vector<AcGeVector3d> rhs(m), x;
    for (size_t i = 0; i < m; ++i)
        rhs[i] = q[i].asVector();
    if (!solve_banded(band, m, w, rhs, x))
        return Nurbs3d();
    for (size_t i = 0; i < m; ++i)
        c.points[i].set(x[i].x, x[i].y, x[i].z);
    return c;
}

// A cubic with n + 3 control points and n + 7 knots: four 0s, the n − 1 inner parameters, and four
// 1s. Only the tangent directions are used; their magnitudes come from the chord length.
Nurbs3d Nurbs3d::interpolateWithEndTangents(const std::vector<AcGePoint3d>& fitPoints,
                                            const AcGeVector3d& startTangent, const AcGeVector3d& endTangent)
{
    std::vector<AcGePoint3d> q = distinct_points(fitPoints);
    Nurbs3d c;
    if (q.size() < 2 || startTangent.isZeroLength() || endTangent.isZeroLength())
        return c;
    constexpr int p = 3;
    const size_t n = q.size() - 1;
    double total = 0.0;
    std::vector<double> ub = chord_parameters(q, total);
    c.degree = p;
    c.knots.assign(4, 0.0);
    c.knots.insert(c.knots.end(), ub.begin() + 1, ub.end() - 1);
    c.knots.insert(c.knots.end(), 4, 1.0);
    c.points.assign(n + 3, AcGePoint3d());
    // Everything relative to the first point, so that a curve far from the origin keeps its digits.
    const AcGePoint3d origin = q[0];
    std::vector<AcGeVector3d> cp(n + 3);
    // cp[0] stays zero, which is the first fit point itself.
    cp[n + 2] = q[n] - origin;
    // The end derivatives fix the second and the last but one control points (C'(0) = 3 (P1 - P0) / u4).
    cp[1] = startTangent.normal() * (total * ub[1] / p);
    cp[n + 1] = cp[n + 2] - endTangent.normal() * (total * (1.0 - ub[n - 1]) / p);
    // Each inner point gives one row in the unknown control points 2 .. n.
    const size_t m = n - 1;
    if (m > 0) {
        const int w = p;
        const size_t width = static_cast<size_t>(2 * w + 1);
        std::vector<double> band(m * width, 0.0);
        std::vector<AcGeVector3d> rhs(m), x;
        for (size_t k = 1; k <= m; ++k) {
            const size_t row = k - 1;
            rhs[row] = q[k] - origin;
            int span = find_span(c, ub[k]);
            double ders[3][max_degree + 1] = {};
            ders_basis(c.knots, span, ub[k], p, 0, ders);
            for (int j = 0; j <= p; ++j) {
                const long index = span - p + j;
                if (ders[0][j] == 0.0)
                    continue;
                // Known control points (0, 1, n + 1 and n + 2) are moved to the right-hand side.
                if (index < 2 || index > static_cast<long>(n)) {
                    rhs[row] -= cp[static_cast<size_t>(index)] * ders[0][j];
                    continue;
                }
                const long col = index - 2;
                if (std::labs(col - static_cast<long>(row)) > w)
                    return Nurbs3d();  // cannot happen with these knots; refuse rather than guess
                band[row * width + static_cast<size_t>(col - static_cast<long>(row) + w)] = ders[0][j];
            }
        }
        if (!solve_banded(band, m, w, rhs, x))
            return Nurbs3d();
        for (size_t i = 0; i < m; ++i)
            cp[i + 2] = x[i];
    }
    // Shifted back by the first fit point.
    for (size_t i = 0; i < n + 3; ++i)
        c.points[i] = origin + cp[i];
    return c;
}

}  // namespace vorn::ge
