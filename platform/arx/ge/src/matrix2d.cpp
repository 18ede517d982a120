// AcGeMatrix2d: products, inverse and the standard transformations of the plane.
#include <arx/ge/matrix2d.h>

#include <cmath>
#include <utility>

// The matrix is 3×3 homogeneous: the upper-left 2×2 block holds the linear part and column 2 holds
// the translation.
AcGeMatrix2d::AcGeMatrix2d() { setToIdentity(); }

AcGeMatrix2d& AcGeMatrix2d::setToIdentity()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            entry[r][c] = r == c ? 1.0 : 0.0;
    return *this;
}

// The result is this · m, so applying the product to a point applies m first and this second.
AcGeMatrix2d AcGeMatrix2d::operator*(const AcGeMatrix2d& m) const
{
    AcGeMatrix2d out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.entry[r][c] = entry[r][0] * m.entry[0][c] + entry[r][1] * m.entry[1][c] + entry[r][2] * m.entry[2][c];
    return out;
}

AcGePoint2d AcGeMatrix2d::operator*(const AcGePoint2d& p) const
{
    double x = entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2];
    double y = entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2];
    double w = entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2];
    // When the bottom row is not (0,0,1) the point is divided by its homogeneous weight. w = 0 is
    // left undivided to avoid dividing by zero.
    if (w != 1.0 && w != 0.0)
        return {x / w, y / w};
    return {x, y};
}

AcGeVector2d AcGeMatrix2d::operator*(const AcGeVector2d& v) const
{
    // Vectors ignore column 2 and row 2, so translations and the projective row do not move them.
    return {entry[0][0] * v.x + entry[0][1] * v.y, entry[1][0] * v.x + entry[1][1] * v.y};
}

double AcGeMatrix2d::det() const
{
    const auto& e = entry;
    // This is cofactor expansion along the first row of the full 3×3 matrix.
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

bool AcGeMatrix2d::isSingular(const AcGeTol& tol) const { return std::fabs(det()) <= tol.equalVector() * 1e-2; }

AcGeMatrix2d AcGeMatrix2d::inverse() const
{
    double d = det();
    // Only an exactly zero determinant is refused, and then a copy of this matrix is returned.
    // Otherwise each entry is the matching adjugate term divided by d.
    if (d == 0.0)
        return *this;
    const auto& e = entry;
    AcGeMatrix2d out;
    out.entry[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
    out.entry[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
    out.entry[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
    out.entry[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
    out.entry[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
    out.entry[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
    out.entry[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
    out.entry[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
    out.entry[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
    return out;
}

AcGeMatrix2d& AcGeMatrix2d::invert() { return *this = inverse(); }

AcGeMatrix2d AcGeMatrix2d::transpose() const
{
    AcGeMatrix2d out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.entry[r][c] = entry[c][r];
    return out;
}

AcGeMatrix2d& AcGeMatrix2d::transposeIt() { return *this = transpose(); }

bool AcGeMatrix2d::isEqualTo(const AcGeMatrix2d& m, const AcGeTol& tol) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector())
                return false;
    return true;
}

AcGeMatrix2d& AcGeMatrix2d::setToTranslation(const AcGeVector2d& v)
{
    setToIdentity();
    entry[0][2] = v.x;
    entry[1][2] = v.y;
    return *this;
}

AcGeMatrix2d& AcGeMatrix2d::setToRotation(double angle, const AcGePoint2d& center)
{
    double c = std::cos(angle), s = std::sin(angle);
    setToIdentity();
    entry[0][0] = c;
    entry[0][1] = -s;
    entry[1][0] = s;
    entry[1][1] = c;
    // The translation is center - R·center, so the center maps to itself. For example, at 90°
    // about (1,0) the translation is (1,-1), and (1,0) maps to (0·1 + 1, 1·1 - 1) = (1,0).
    entry[0][2] = center.x - (c * center.x - s * center.y);
    entry[1][2] = center.y - (s * center.x + c * center.y);
    return *this;
}

AcGeMatrix2d& AcGeMatrix2d::setToScaling(double factor, const AcGePoint2d& center)
{
    setToIdentity();
    entry[0][0] = factor;
    entry[1][1] = factor;
    // The translation center·(1 - factor) keeps the center fixed. For example, with factor 2 and
    // center (1,1), the translation is (-1,-1) and (1,1) maps to (2-1, 2-1) = (1,1).
    entry[0][2] = center.x * (1.0 - factor);
    entry[1][2] = center.y * (1.0 - factor);
    return *this;
}

// Scaling by -1 about a point reflects through that point, which is the same as a 180° rotation
// about it.
AcGeMatrix2d& AcGeMatrix2d::setToMirroring(const AcGePoint2d& point) { return setToScaling(-1.0, point); }

AcGeMatrix2d& AcGeMatrix2d::setToMirroring(const AcGePoint2d& linePoint, const AcGeVector2d& lineDirection)
{
    AcGeVector2d u = lineDirection.normal();
    setToIdentity();
    entry[0][0] = 2.0 * u.x * u.x - 1.0;
    entry[0][1] = 2.0 * u.x * u.y;
    entry[1][0] = 2.0 * u.x * u.y;
    entry[1][1] = 2.0 * u.y * u.y - 1.0;
    // The reflection is applied to linePoint before the translation is set, and the offset is
    // chosen so that linePoint stays fixed.
    AcGePoint2d moved = *this * linePoint;
    entry[0][2] = linePoint.x - moved.x;
    entry[1][2] = linePoint.y - moved.y;
    return *this;
}

AcGeMatrix2d& AcGeMatrix2d::setCoordSystem(const AcGePoint2d& origin, const AcGeVector2d& xAxis,
                                           const AcGeVector2d& yAxis)
{
    setToIdentity();
    // The axes become columns and the origin becomes the translation, so the matrix maps local
    // coordinates into the frame's world coordinates.
    entry[0][0] = xAxis.x;
    entry[1][0] = xAxis.y;
    entry[0][1] = yAxis.x;
    entry[1][1] = yAxis.y;
    entry[0][2] = origin.x;
    entry[1][2] = origin.y;
    return *this;
}

void AcGeMatrix2d::getCoordSystem(AcGePoint2d& origin, AcGeVector2d& xAxis, AcGeVector2d& yAxis) const
{
    origin.set(entry[0][2], entry[1][2]);
    xAxis.set(entry[0][0], entry[1][0]);
    yAxis.set(entry[0][1], entry[1][1]);
}

double AcGeMatrix2d::scale() const
{
    // Returns the longer of the two axis-column lengths, which is the largest stretch the matrix
    // applies along x or y.
    double a = std::hypot(entry[0][0], entry[1][0]);
    double b = std::hypot(entry[0][1], entry[1][1]);
    return a > b ? a : b;
}

AcGeMatrix2d AcGeMatrix2d::translation(const AcGeVector2d& v) { return AcGeMatrix2d().setToTranslation(v); }
AcGeMatrix2d AcGeMatrix2d::rotation(double angle, const AcGePoint2d& center)
{
    return AcGeMatrix2d().setToRotation(angle, center);
}
AcGeMatrix2d AcGeMatrix2d::scaling(double factor, const AcGePoint2d& center)
{
    return AcGeMatrix2d().setToScaling(factor, center);
}
AcGeMatrix2d AcGeMatrix2d::mirroring(const AcGePoint2d& linePoint, const AcGeVector2d& lineDirection)
{
    return AcGeMatrix2d().setToMirroring(linePoint, lineDirection);
}
AcGeMatrix2d AcGeMatrix2d::alignCoordSys(const AcGePoint2d& fromOrigin, const AcGeVector2d& fromX,
                                         const AcGeVector2d& fromY, const AcGePoint2d& toOrigin,
                                         const AcGeVector2d& toX, const AcGeVector2d& toY)
{
    AcGeMatrix2d from, to;
    from.setCoordSystem(fromOrigin, fromX, fromY);
    to.setCoordSystem(toOrigin, toX, toY);
    // from.inverse() takes a point from world into the source frame's local coordinates, and to
    // places those coordinates in the target frame.
    return to * from.inverse();
}
