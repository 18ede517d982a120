// AcGeMatrix3d: products, inverse, coordinate systems and the standard transformations of space.
#include <arx/ge/matrix3d.h>

#include <arx/ge/plane.h>
#include <arx/ge/scale3d.h>

#include <cmath>
#include <utility>

AcGeMatrix3d& AcGeMatrix3d::setToIdentity()
{
    *this = AcGeMatrix3d();
    return *this;
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const
{
    // As in 2D, the product is this · m, so m acts first on anything the result is applied to.
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = entry[r][0] * m.entry[0][c] + entry[r][1] * m.entry[1][c] +
                              entry[r][2] * m.entry[2][c] + entry[r][3] * m.entry[3][c];
    return out;
}

AcGeVector3d AcGeMatrix3d::operator*(const AcGeVector3d& v) const
{
    const auto& e = entry;
    // Only the upper-left 3×3 block is used, so the translation column does not affect vectors.
    return {e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z, e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
            e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z};
}

double AcGeMatrix3d::det() const
{
    // Laplace expansion over 2 × 2 minors of the first two rows.
    const auto& m = entry;
    // Each s term is a 2×2 minor of rows 0–1 and pairs with the c term for rows 2–3 in the
    // complementary columns. The signs follow the column permutation.
    double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const { return std::fabs(det()) <= tol.equalVector() * 1e-2; }

bool AcGeMatrix3d::inverse(AcGeMatrix3d& result, double tol) const
{
    // Gauss-Jordan elimination with partial pivoting.
    double a[4][8];
    // The matrix is augmented with the identity. Row operations that reduce the left half to
    // identity turn the right half into the inverse.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = entry[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // The row with the largest absolute value in this column is chosen as pivot, which limits
        // the growth of rounding error.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // A pivot at or below tol counts as singular. result is only written after every column
        // succeeds, so it is untouched on failure.
        if (std::fabs(a[pivot][col]) <= tol)
            return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
        double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            // Rows that already have a zero in the pivot column are skipped, since subtracting a
            // zero multiple changes nothing.
            if (r == col || a[r][col] == 0.0)
                continue;
            double f = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.entry[r][c] = a[r][c + 4];
    return true;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const
{
    AcGeMatrix3d out;
    // A tolerance of 0 fails only on an exactly zero pivot, and in that case a copy of this matrix
    // is returned.
    if (!inverse(out, 0.0))
        return *this;
    return out;
}

AcGeMatrix3d& AcGeMatrix3d::invert() { return *this = inverse(); }

AcGeMatrix3d AcGeMatrix3d::transpose() const
{
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = entry[c][r];
    return out;
}

AcGeMatrix3d& AcGeMatrix3d::transposeIt() { return *this = transpose(); }

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector())
                return false;
    return true;
}

bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const
{
    // a, b and c are the images of the x, y and z unit axes. Only pairwise perpendicularity is
    // required here; their lengths may differ.
    AcGeVector3d a(entry[0][0], entry[1][0], entry[2][0]);
    AcGeVector3d b(entry[0][1], entry[1][1], entry[2][1]);
    AcGeVector3d c(entry[0][2], entry[1][2], entry[2][2]);
    return a.isPerpendicularTo(b, tol) && b.isPerpendicularTo(c, tol) && a.isPerpendicularTo(c, tol);
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const
{
    if (!isScaledOrtho(tol))
        return false;
    double a = AcGeVector3d(entry[0][0], entry[1][0], entry[2][0]).length();
    double b = AcGeVector3d(entry[0][1], entry[1][1], entry[2][1]).length();
    double c = AcGeVector3d(entry[0][2], entry[1][2], entry[2][2]).length();
    double big = std::fmax(a, std::fmax(b, c));
    // Equal lengths are checked relative to the longest axis. For example, lengths 2, 2 and
    // 2.000001 pass with equalVector 1e-6, since the difference of 1e-6 is within 1e-6 · 2.000001.
    return std::fabs(a - b) <= tol.equalVector() * big && std::fabs(b - c) <= tol.equalVector() * big;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v)
{
    setToIdentity();
    return setTranslation(v);
}

AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v)
{
    // Only the translation column is written, so any existing linear part is kept.
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center)
{
    // Normalising the axis lets the axis–angle formula below use unit components. The formula
    // builds c·I + s·[u]ₓ + (1 - c)·uuᵀ term by term.
    AcGeVector3d u = axis.normal();
    double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    setToIdentity();
    entry[0][0] = t * u.x * u.x + c;
    entry[0][1] = t * u.x * u.y - s * u.z;
    entry[0][2] = t * u.x * u.z + s * u.y;
    entry[1][0] = t * u.x * u.y + s * u.z;
    entry[1][1] = t * u.y * u.y + c;
    entry[1][2] = t * u.y * u.z - s * u.x;
    entry[2][0] = t * u.x * u.z - s * u.y;
    entry[2][1] = t * u.y * u.z + s * u.x;
    entry[2][2] = t * u.z * u.z + c;
    // Rotating center and subtracting the result from center gives the translation that keeps
    // center fixed.
    AcGeVector3d moved = *this * center.asVector();
    return setTranslation(center.asVector() - moved);
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double factor, const AcGePoint3d& center)
{
    return setToScaling(AcGeScale3d(factor), center);
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(const AcGeScale3d& scale, const AcGePoint3d& center)
{
    setToIdentity();
    entry[0][0] = scale.sx;
    entry[1][1] = scale.sy;
    entry[2][2] = scale.sz;
    // Each axis gets its own fixed-point offset center·(1 - s) so that center stays put under
    // non-uniform scaling.
    return setTranslation({center.x * (1.0 - scale.sx), center.y * (1.0 - scale.sy), center.z * (1.0 - scale.sz)});
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane)
{
    AcGeVector3d n = plane.normal();
    setToIdentity();
    // This subtracts 2nnᵀ from the identity, giving the reflection across the plane through the
    // world origin with normal n.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            entry[r][c] -= 2.0 * n[r] * n[c];
    AcGePoint3d p = plane.pointOnPlane();
    // The plane's point is reflected and the result is pulled back onto it, which moves the mirror
    // plane to its true position.
    AcGeVector3d moved = *this * p.asVector();
    return setTranslation(p.asVector() - moved);
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point) { return setToScaling(-1.0, point); }

AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis)
{
    setToIdentity();
    for (int r = 0; r < 3; ++r) {
        // The axes become columns 0–2 and the origin becomes column 3, so local coordinates map
        // into world coordinates.
        entry[r][0] = xAxis[r];
        entry[r][1] = yAxis[r];
        entry[r][2] = zAxis[r];
        entry[r][3] = origin[r];
    }
    return *this;
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const
{
    for (int r = 0; r < 3; ++r) {
        xAxis[r] = entry[r][0];
        yAxis[r] = entry[r][1];
        zAxis[r] = entry[r][2];
        origin[r] = entry[r][3];
    }
}

AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                               const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                               const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                               const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis)
{
    AcGeMatrix3d from, to;
    from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
    to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
    // World coordinates go into the source frame's local coordinates through the inverse, then out
    // through the target frame.
    return *this = to * from.inverse();
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGeVector3d& normal)
{
    AcGeVector3d z = normal.normal();
    // x is any unit vector perpendicular to z, and y = z × x completes a right-handed orthonormal
    // frame at the world origin.
    AcGeVector3d x = z.perpVector().normal();
    AcGeVector3d y = z.crossProduct(x).normal();
    return setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGePlane& plane)
{
    AcGePoint3d origin;
    AcGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    AcGeVector3d z = plane.normal();
    AcGeVector3d x = u.normal();
    // The plane's own y axis is discarded and rebuilt as z × x, so the frame stays perpendicular
    // even when the plane's axes are not.
    return setCoordSystem(origin, x, z.crossProduct(x).normal(), z);
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGeVector3d& normal)
{
    setToPlaneToWorld(normal);
    return transposeIt();  // a pure rotation: the inverse is the transpose
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGePlane& plane)
{
    setToPlaneToWorld(plane);
    // This frame has a translation, so a full inverse is needed instead of the transpose used for
    // the normal-only version.
    return invert();
}

double AcGeMatrix3d::scale() const
{
    double best = 0.0;
    for (int c = 0; c < 3; ++c) {
        // Each of the three axis columns is measured and the longest length is returned. The
        // translation column is not included.
        double len = AcGeVector3d(entry[0][c], entry[1][c], entry[2][c]).length();
        if (len > best)
            best = len;
    }
    return best;
}

double AcGeMatrix3d::norm() const
{
    double best = 0.0;
    // The largest absolute row sum is taken over all four rows, including the translation column
    // and the bottom row.
    for (int r = 0; r < 4; ++r) {
        double sum = 0.0;
        for (int c = 0; c < 4; ++c)
            sum += std::fabs(entry[r][c]);
        if (sum > best)
            best = sum;
    }
    return best;
}

// Each factory below applies the matching setTo… method to a new matrix and returns it by value.
AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) { return AcGeMatrix3d().setToTranslation(v); }
AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center)
{
    return AcGeMatrix3d().setToRotation(angle, axis, center);
}
AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center)
{
    return AcGeMatrix3d().setToScaling(factor, center);
}
AcGeMatrix3d AcGeMatrix3d::scaling(const AcGeScale3d& scale, const AcGePoint3d& center)
{
    return AcGeMatrix3d().setToScaling(scale, center);
}
AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& plane) { return AcGeMatrix3d().setToMirroring(plane); }
AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePoint3d& point) { return AcGeMatrix3d().setToMirroring(point); }
AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                         const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                         const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                         const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis)
{
    return AcGeMatrix3d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis,
                                             toYAxis, toZAxis);
}
AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal) { return AcGeMatrix3d().setToWorldToPlane(normal); }
AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGePlane& plane) { return AcGeMatrix3d().setToWorldToPlane(plane); }
AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal) { return AcGeMatrix3d().setToPlaneToWorld(normal); }
AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGePlane& plane) { return AcGeMatrix3d().setToPlaneToWorld(plane); }
