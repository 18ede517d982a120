// AcGeInterval: bounds, containment within the interval's tolerance, equality.
#include <arx/ge/interval.h>

#include <cmath>
#include <limits>

// m_tol is set in the initialiser list because set() never touches it. set() then orders the two
// bounds and marks both as present.
AcGeInterval::AcGeInterval(double lower, double upper, double tol) : m_tol(tol) { set(lower, upper); }

// Builds a half-infinite interval; set(bool, double) decides which side keeps the bound.
AcGeInterval::AcGeInterval(bool boundedBelow, double bound, double tol) : m_tol(tol) { set(boundedBelow, bound); }

double AcGeInterval::length() const
{
    // The length is infinite when isBounded() is false, including the case where no bound is
    // present after set() with no arguments.
    if (!isBounded())
        return std::numeric_limits<double>::infinity();
    return m_upper - m_lower;
}

AcGeInterval& AcGeInterval::set(double lower, double upper)
{
    // Bounds given the wrong way round are put in order, as the range of a curve cannot run backwards.
    m_lower = lower < upper ? lower : upper;
    m_upper = lower < upper ? upper : lower;
    m_hasLower = m_hasUpper = true;
    return *this;
}

AcGeInterval& AcGeInterval::set(bool boundedBelow, double bound)
{
    // With boundedBelow true the interval is [bound, +inf), and with false it is (-inf, bound].
    // Both stored values take bound, so the unused one is still defined.
    m_hasLower = boundedBelow;
    m_hasUpper = !boundedBelow;
    m_lower = m_upper = bound;
    return *this;
}

AcGeInterval& AcGeInterval::set()
{
    // With both flags cleared the interval is the whole real line. contains() and operator== never
    // read the zeroed bounds in this state.
    m_hasLower = m_hasUpper = false;
    m_lower = m_upper = 0.0;
    return *this;
}

AcGeInterval& AcGeInterval::setLower(double lower)
{
    m_lower = lower;
    m_hasLower = true;
    return *this;
}

AcGeInterval& AcGeInterval::setUpper(double upper)
{
    m_upper = upper;
    m_hasUpper = true;
    return *this;
}

bool AcGeInterval::contains(double value) const
{
    // Each present bound is widened by m_tol. For example, with lower 0 and tol 0.01, the value
    // -0.005 is inside and -0.02 is not.
    if (m_hasLower && value < m_lower - m_tol)
        return false;
    if (m_hasUpper && value > m_upper + m_tol)
        return false;
    return true;
}

bool AcGeInterval::contains(const AcGeInterval& other) const
{
    // If other is unbounded on a side where this interval is bounded, other cannot fit on that
    // side.
    if (m_hasLower && (!other.m_hasLower || other.m_lower < m_lower - m_tol))
        return false;
    if (m_hasUpper && (!other.m_hasUpper || other.m_upper > m_upper + m_tol))
        return false;
    return true;
}

bool AcGeInterval::isEqualAt(double a, double b) const { return std::fabs(a - b) <= m_tol; }

bool AcGeInterval::operator==(const AcGeInterval& other) const
{
    // Bounds are compared using this interval's tolerance only, so a == b can differ from b == a
    // when the two tolerances differ.
    if (m_hasLower != other.m_hasLower || m_hasUpper != other.m_hasUpper)
        return false;
    if (m_hasLower && !isEqualAt(m_lower, other.m_lower))
        return false;
    if (m_hasUpper && !isEqualAt(m_upper, other.m_upper))
        return false;
    return true;
}
