// AcGeInterval: a parameter range of a curve, possibly unbounded on either side.
#pragma once

#include <arx/ge/tol.h>

class VORN_API AcGeInterval {
public:
    // With neither bound flag set, a default interval is unbounded on both sides and its stored
    // bounds are 0.
    explicit AcGeInterval(double tol = 1e-12) : m_tol(tol) {}
    AcGeInterval(double lower, double upper, double tol = 1e-12);
    // Bounded on one side only: isBoundedBelow chooses which side value bounds.
    AcGeInterval(bool boundedBelow, double bound, double tol = 1e-12);

    double lowerBound() const { return m_lower; }
    double upperBound() const { return m_upper; }
    // Like lowerBound and upperBound, this copies the stored values without looking at the bound
    // flags, so an unbounded side yields whatever value was last stored there; check
    // isBoundedBelow or isBoundedAbove first.
    void getBounds(double& lower, double& upper) const
    {
        lower = m_lower;
        upper = m_upper;
    }
    double length() const;
    // Returns the lower bound, which is the single value when isSingleton holds.
    double element() const { return m_lower; }
    double tolerance() const { return m_tol; }

    AcGeInterval& set(double lower, double upper);
    AcGeInterval& set(bool boundedBelow, double bound);
    AcGeInterval& set();
    AcGeInterval& setLower(double lower);
    AcGeInterval& setUpper(double upper);
    AcGeInterval& setTolerance(double tol)
    {
        m_tol = tol;
        return *this;
    }

    bool isBounded() const { return m_hasLower && m_hasUpper; }
    bool isBoundedAbove() const { return m_hasUpper; }
    bool isBoundedBelow() const { return m_hasLower; }
    bool isUnBounded() const { return !m_hasLower && !m_hasUpper; }
    // Needs both bounds and a width no greater than the tolerance: with the default 1e-12, [2, 2 +
    // 5e-13] is a singleton, while [2, 3] or any half-bounded interval is not.
    bool isSingleton() const { return isBounded() && m_upper - m_lower <= m_tol; }
    // Within the bounds widened by the interval's tolerance.
    bool contains(double value) const;
    bool contains(const AcGeInterval& other) const;
    bool isEqualAt(double a, double b) const;
    bool operator==(const AcGeInterval& other) const;
    bool operator!=(const AcGeInterval& other) const { return !(*this == other); }

private:
    double m_lower = 0.0;
    double m_upper = 0.0;
    double m_tol = 1e-12;
    // These say whether m_lower and m_upper mean anything; both start false.
    bool m_hasLower = false;
    bool m_hasUpper = false;
};
