// AcGeMatrix2d: an affine transformation of the plane (3 × 3, column vectors: A·B applies B first).
#pragma once

#include <arx/ge/point2d.h>

class VORN_API AcGeMatrix2d {
public:
    // Stored row by row and public; for the affine maps built here the translation sits in column
    // 2, which translation() reads as entry[0][2] and entry[1][2].
    double entry[3][3];

    static const AcGeMatrix2d kIdentity;

    AcGeMatrix2d();

    // There is no range check, so row and col must each be 0, 1 or 2.
    double operator()(unsigned row, unsigned col) const { return entry[row][col]; }
    double& operator()(unsigned row, unsigned col) { return entry[row][col]; }

    AcGeMatrix2d operator*(const AcGeMatrix2d& m) const;
    // Multiplies on the right, so m acts first and then the old transform, the same as postMultBy.
    AcGeMatrix2d& operator*=(const AcGeMatrix2d& m) { return *this = *this * m; }
    AcGePoint2d operator*(const AcGePoint2d& p) const;
    AcGeVector2d operator*(const AcGeVector2d& v) const;
    bool operator==(const AcGeMatrix2d& m) const { return isEqualTo(m); }
    bool operator!=(const AcGeMatrix2d& m) const { return !isEqualTo(m); }

    AcGeMatrix2d& setToIdentity();
    // left acts after the current transform: if this translates by (1,0) and left rotates 90
    // degrees about the origin, (0,0) goes to (1,0) and then to (0,1).
    AcGeMatrix2d& preMultBy(const AcGeMatrix2d& left) { return *this = left * *this; }
    AcGeMatrix2d& postMultBy(const AcGeMatrix2d& right) { return *this = *this * right; }
    // Sets this to a * b, so b acts first; a or b may be this matrix itself, since the product is
    // formed before the assignment.
    AcGeMatrix2d& setToProduct(const AcGeMatrix2d& a, const AcGeMatrix2d& b) { return *this = a * b; }

    // A singular matrix stays as it is and inverse() returns it unchanged; check isSingular first.
    AcGeMatrix2d& invert();
    AcGeMatrix2d inverse() const;
    bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeMatrix2d& transposeIt();
    AcGeMatrix2d transpose() const;
    double det() const;
    bool isEqualTo(const AcGeMatrix2d& m, const AcGeTol& tol = AcGeContext::gTol) const;

    AcGeMatrix2d& setToTranslation(const AcGeVector2d& v);
    AcGeMatrix2d& setToRotation(double angle, const AcGePoint2d& center = AcGePoint2d::kOrigin);
    AcGeMatrix2d& setToScaling(double factor, const AcGePoint2d& center = AcGePoint2d::kOrigin);
    AcGeMatrix2d& setToMirroring(const AcGePoint2d& point);
    AcGeMatrix2d& setToMirroring(const AcGePoint2d& linePoint, const AcGeVector2d& lineDirection);
    // Maps (0,0), X, Y to origin, xAxis, yAxis.
    AcGeMatrix2d& setCoordSystem(const AcGePoint2d& origin, const AcGeVector2d& xAxis, const AcGeVector2d& yAxis);
    void getCoordSystem(AcGePoint2d& origin, AcGeVector2d& xAxis, AcGeVector2d& yAxis) const;
    AcGeVector2d translation() const { return {entry[0][2], entry[1][2]}; }
    // Largest stretch of a unit vector; 1 for rigid motions.
    double scale() const;

    static AcGeMatrix2d translation(const AcGeVector2d& v);
    static AcGeMatrix2d rotation(double angle, const AcGePoint2d& center = AcGePoint2d::kOrigin);
    static AcGeMatrix2d scaling(double factor, const AcGePoint2d& center = AcGePoint2d::kOrigin);
    static AcGeMatrix2d mirroring(const AcGePoint2d& linePoint, const AcGeVector2d& lineDirection);
    static AcGeMatrix2d alignCoordSys(const AcGePoint2d& fromOrigin, const AcGeVector2d& fromX,
                                      const AcGeVector2d& fromY, const AcGePoint2d& toOrigin,
                                      const AcGeVector2d& toX, const AcGeVector2d& toY);
};
