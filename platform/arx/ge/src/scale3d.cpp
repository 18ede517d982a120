// AcGeScale3d: comparison and conversion to and from matrices.
#include <arx/ge/scale3d.h>

#include <arx/ge/matrix3d.h>

#include <cmath>

bool AcGeScale3d::isEqualTo(const AcGeScale3d& s, const AcGeTol& tol) const
{
    // Each factor is checked on its own against equalVector, not the length of the whole
    // difference.
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
           std::fabs(sz - s.sz) <= tol.equalVector();
}

bool AcGeScale3d::isProportionalTo(const AcGeScale3d& s, const AcGeTol& tol) const
{
    // Parallel triples count, so (1,2,3) matches (-2,-4,-6); a zero-length triple never matches.
    AcGeVector3d a(sx, sy, sz), b(s.sx, s.sy, s.sz);
    return a.isParallelTo(b, tol);
}

const AcGeScale3d& AcGeScale3d::getMatrix(AcGeMatrix3d& m) const
{
    m.setToScaling(*this);
    return *this;
}

AcGeScale3d::operator AcGeMatrix3d() const { return AcGeMatrix3d::scaling(*this); }

AcGeScale3d& AcGeScale3d::extractScale(const AcGeMatrix3d& m)
{
    // Column j's length is axis j's factor. A rotation leaves it unchanged and lengths are never
    // negative, so scaling (2,-3,4) reads back as (2,3,4).
    sx = AcGeVector3d(m(0, 0), m(1, 0), m(2, 0)).length();
    sy = AcGeVector3d(m(0, 1), m(1, 1), m(2, 1)).length();
    sz = AcGeVector3d(m(0, 2), m(1, 2), m(2, 2)).length();
    return *this;
}
