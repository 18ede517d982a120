// AcGeTol and AcGeContext: the model tolerances every geometric comparison uses.
#pragma once

#include <win/types.h>

// equalPoint: two points closer than this are one point; equalVector: two unit-scaled vectors that
// differ by less than this are one direction.
class VORN_API AcGeTol {
public:
    AcGeTol() = default;
    double equalPoint() const { return m_equalPoint; }
    double equalVector() const { return m_equalVector; }
    void setEqualPoint(double value) { m_equalPoint = value; }
    void setEqualVector(double value) { m_equalVector = value; }

private:
    double m_equalPoint = 1e-10;
    double m_equalVector = 1e-10;
};

struct VORN_API AcGeContext {
    // The global tolerance; callers that pass no tolerance use it.
    static AcGeTol gTol;
};
