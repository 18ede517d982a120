// CFillGrid: cell positions of the three layouts, and the rows and columns a window holds.
//
// A stepped grid is a lattice spanned by the column step (step X, -shift Y) and the row step
// (-shift X, step Y). When both shifts are set, its rows need not climb: the last cell of a row can
// stay low however many rows are laid, so the grid is never walked until it leaves the window but
// enumerated from the rows and columns the window holds.
#include "fillgrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions within this part of a step of the window's edge count as inside it.
constexpr double kEdge = 1e-9;
// Rows and columns running more nearly the same way than this (the lattice's cell over a plain
// cell) make a grid too dense to lay.
constexpr double kFlat = 1e-9;

bool odd(long long n) { return (n % 2) != 0; }

// Integers n with n * a in [lo, hi] (a != 0), as [first, last].
void multiples_within(double a, double lo, double hi, double& first, double& last) {
    double p = lo / a, q = hi / a;
    if (a < 0) std::swap(p, q);
    first = std::ceil(p);
    last = std::floor(q);
}

// How many of the integers of [first, last] are even (parity 0) or odd (parity 1).
double count_parity(long long first, long long last, int parity) {
    if (first > last) return 0.0;
    auto floor_div = [](long long a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); };
    // Integers m with 2m + parity in [first, last].
    long long lo = floor_div(first - parity + 1);
    long long hi = floor_div(last - parity);
    return hi >= lo ? static_cast<double>(hi - lo + 1) : 0.0;
}

}  // namespace

CFillGrid::CFillGrid(double left, double bottom, double stepX, double stepY, double shiftX, double shiftY,
                     Layout layout)
    : m_left(left), m_bottom(bottom), m_stepX(stepX), m_stepY(stepY), m_shiftX(shiftX), m_shiftY(shiftY),
      m_layout(layout) {
    if (m_layout == Layout::kPlain) m_shiftX = m_shiftY = 0.0;
}

void CFillGrid::setWindow(double xlo, double ylo, double xhi, double yhi) {
    double mx = kEdge * m_stepX, my = kEdge * m_stepY;
    m_xlo = xlo - mx;
    m_xhi = xhi + mx;
    m_ylo = ylo - my;
    m_yhi = yhi + my;
    countRows();
}

bool CFillGrid::isBounded() const {
    if (m_layout != Layout::kStepped) return true;
    double det = m_stepX * m_stepY - m_shiftX * m_shiftY;
    return std::fabs(det) > kFlat * m_stepX * m_stepY;
}

void CFillGrid::countRows() {
    m_firstRow = 0;
    m_lastRow = -1;
    if (!isBounded() || m_xlo > m_xhi || m_ylo > m_yhi) return;
    double lo = 0.0, hi = 0.0;
    if (m_layout == Layout::kStepped) {
        // The row coordinate of the window's corners in the lattice.
        double det = m_stepX * m_stepY - m_shiftX * m_shiftY;
        lo = HUGE_VAL;
        hi = -HUGE_VAL;
        for (double x : {m_xlo, m_xhi})
            for (double y : {m_ylo, m_yhi}) {
                double r = (m_stepX * (y - m_bottom) + m_shiftY * (x - m_left)) / det;
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
        lo = std::ceil(lo);
        hi = std::floor(hi);
    } else {
        // An odd column sits shift Y below its row.
        multiples_within(m_stepY, m_ylo - m_bottom + std::min(0.0, m_shiftY), m_yhi - m_bottom + std::max(0.0, m_shiftY),
                         lo, hi);
    }
    // Beyond this no fill could be held anyway; the count then tells the caller so.
    constexpr double kMaxRows = 4e15;
    if (!(hi >= lo) || lo < -kMaxRows || hi > kMaxRows) {
        if (hi >= lo) {
            m_firstRow = 0;
            m_lastRow = static_cast<long long>(kMaxRows);
        }
        return;
    }
    m_firstRow = static_cast<long long>(lo);
    m_lastRow = static_cast<long long>(hi);
}

void CFillGrid::columns(long long r, long long& first, long long& last) const {
    first = 0;
    last = -1;
    double rr = static_cast<double>(r);
    double shiftRow = m_layout == Layout::kStepped ? m_shiftX * rr : (odd(r) ? m_shiftX : 0.0);
    double cFirst = 0.0, cLast = 0.0;
    multiples_within(m_stepX, m_xlo - m_left + shiftRow, m_xhi - m_left + shiftRow, cFirst, cLast);
    if (m_layout == Layout::kStepped && m_shiftY != 0.0) {
        // y = bottom + r step Y - c shift Y within the window.
        double rowY = m_bottom + rr * m_stepY;
        double yFirst = 0.0, yLast = 0.0;
        multiples_within(m_shiftY, rowY - m_yhi, rowY - m_ylo, yFirst, yLast);
        cFirst = std::max(cFirst, yFirst);
        cLast = std::min(cLast, yLast);
    }
    if (!(cLast >= cFirst)) return;
    first = static_cast<long long>(cFirst);
    last = static_cast<long long>(cLast);
}

AcGePoint2d CFillGrid::position(long long c, long long r) const {
    double cc = static_cast<double>(c), rr = static_cast<double>(r);
    if (m_layout == Layout::kStepped)
        return AcGePoint2d(m_left + cc * m_stepX - rr * m_shiftX, m_bottom + rr * m_stepY - cc * m_shiftY);
    return AcGePoint2d(m_left + cc * m_stepX - (odd(r) ? m_shiftX : 0.0),
                       m_bottom + rr * m_stepY - (odd(c) ? m_shiftY : 0.0));
}

bool CFillGrid::inWindow(const AcGePoint2d& p) const {
    return p.x >= m_xlo && p.x <= m_xhi && p.y >= m_ylo && p.y <= m_yhi;
}

double CFillGrid::count(double limit) const {
    if (!isBounded()) return HUGE_VAL;
    // Rows are walked to count them; past this many rows the count stops once it passes the limit.
    constexpr long long kCountedRows = 100000000;
    const bool exact = m_lastRow - m_firstRow < kCountedRows;
    double total = 0.0;
    for (long long r = m_firstRow; r <= m_lastRow && (exact || total <= limit); ++r) {
        long long first = 0, last = -1;
        columns(r, first, last);
        if (first > last) continue;
        if (m_layout == Layout::kAlternate && m_shiftY != 0.0) {
            // Even columns stand on the row, odd ones shift Y below it: each lies in the window or not.
            double rowY = m_bottom + static_cast<double>(r) * m_stepY;
            if (rowY >= m_ylo && rowY <= m_yhi) total += count_parity(first, last, 0);
            if (rowY - m_shiftY >= m_ylo && rowY - m_shiftY <= m_yhi) total += count_parity(first, last, 1);
        } else if (m_layout != Layout::kStepped) {
            double rowY = m_bottom + static_cast<double>(r) * m_stepY;
            if (rowY >= m_ylo && rowY <= m_yhi) total += static_cast<double>(last - first + 1);
        } else {
            total += static_cast<double>(last - first + 1);
        }
    }
    return total;
}
