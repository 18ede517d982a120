// CFillGrid: the cells of a fill's grid (plain, alternate or stepped rows and columns), bounded by
// rows and columns counted before anything is laid.
#pragma once

#include <arx/ge/point2d.h>

class CFillGrid {
public:
    enum class Layout { kPlain, kAlternate, kStepped };

    // Cell (c, r) of the grid starting at (left, bottom): column c lies c steps X to the right and row r
    // r steps Y up. Alternate: odd rows shifted left by shift X, odd columns down by shift Y. Stepped:
    // row r shifted left r times by shift X, column c down c times by shift Y. A shift of 0 is none.
    CFillGrid(double left, double bottom, double stepX, double stepY, double shiftX, double shiftY, Layout layout);

    // Only cells whose position lies within the window (edges included) are laid.
    void setWindow(double xlo, double ylo, double xhi, double yhi);

    // False when the rows and the columns run (nearly) the same way: no window holds a finite number
    // of cells then.
    bool isBounded() const;
    // The number of cells in the window (for a window of very many rows, once it passes the limit,
    // some number above the limit).
    double count(double limit) const;

    long long firstRow() const { return m_firstRow; }
    long long lastRow() const { return m_lastRow; }
    // The columns of the row that may lie in the window; none when first > last.
    void columns(long long r, long long& first, long long& last) const;
    AcGePoint2d position(long long c, long long r) const;
    bool inWindow(const AcGePoint2d& p) const;

private:
    void countRows();

    double m_left, m_bottom, m_stepX, m_stepY, m_shiftX, m_shiftY;
    Layout m_layout;
    double m_xlo = 0.0, m_ylo = 0.0, m_xhi = -1.0, m_yhi = -1.0;
    long long m_firstRow = 0, m_lastRow = -1;
};
