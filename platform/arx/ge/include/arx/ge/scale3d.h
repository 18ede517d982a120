// AcGeScale3d: scale factors along X, Y and Z.
#pragma once

#include <arx/ge/tol.h>

class AcGeMatrix3d;

// Three independent per-axis factors that default to the identity (1, 1, 1).
class VORN_API AcGeScale3d {
public:
    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;

    static const AcGeScale3d kIdentity;

    AcGeScale3d() = default;
    // Explicit, so a lone double never turns silently into a uniform scale.
    explicit AcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
    AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

    AcGeScale3d& set(double x, double y, double z)
    {
        sx = x;
        sy = y;
        sz = z;
        return *this;
    }
    // Any index above 1 reads sz.
    double operator[](unsigned i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
    double& operator[](unsigned i) { return i == 0 ? sx : (i == 1 ? sy : sz); }
    // Multiplies axis by axis: (2, 3, 4) * (0.5, 1, 2) gives (1, 3, 8).
    AcGeScale3d operator*(const AcGeScale3d& s) const { return {sx * s.sx, sy * s.sy, sz * s.sz}; }
    AcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
    AcGeScale3d& operator*=(const AcGeScale3d& s) { return *this = *this * s; }
    bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
    bool operator!=(const AcGeScale3d& s) const { return !isEqualTo(s); }
    bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isProportionalTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
    // Takes the reciprocal of each factor: (2, 4, 0.5) gives (0.5, 0.25, 2). Under IEEE division a
    // zero factor becomes infinite.
    AcGeScale3d inverse() const { return {1.0 / sx, 1.0 / sy, 1.0 / sz}; }
    // The scaling about the origin.
    const AcGeScale3d& getMatrix(AcGeMatrix3d& m) const;
    // Implicit, so a scale can be passed wherever a matrix is expected.
    operator AcGeMatrix3d() const;
    // The lengths of the matrix's columns (the scale it applies along each axis, mirroring ignored).
    AcGeScale3d& extractScale(const AcGeMatrix3d& m);
};
