// CBlockFiller: lays a closed boundary full of one piece or one laying pattern, whole pieces inside,
// cut pieces along the boundary.
#pragma once

#include "filllayout.h"

#include <arx/db/types.h>
#include <arx/ge/matrix3d.h>

#include <string>

class AcDbBlockReference;
class AcDbCurve;
class AcDbExtents;
class AcDbRegion;
class CFillGrid;
class CRegionPointTest;

class CBlockFiller {
public:
    CBlockFiller();
    virtual ~CBlockFiller();
    CBlockFiller(const CBlockFiller&) = delete;
    CBlockFiller& operator=(const CBlockFiller&) = delete;

    // The caller keeps the boundary alive during fill.
    void setBoundary(AcDbCurve* pBoundary) { m_pBoundary = pBoundary; }
    void setBlockName(const ACHAR* name) { m_strBlockName = name ? name : L""; }
    // fill_layout::kOnePiece or kPattern.
    void setType(int type) { m_nType = type; }
    // fill_layout's layout bits.
    void setFlags(int flags) { m_nFlags = flags; }
    void setSizeX(double v) { m_dSizeX = v; }
    void setSizeY(double v) { m_dSizeY = v; }
    void setOffsetX(double v) { m_dOffsetX = v; }
    void setOffsetY(double v) { m_dOffsetY = v; }
    void setRotation(double radians) { m_dRotation = radians; }
    void setScale(double v) { m_dScale = v; }
    void setJointGap(double v) { m_dJointGap = v; }

    // Builds the results; true on success. Settings that cannot make a grid (steps of zero or less,
    // more cells than a fill can hold) are refused with a message on the command line.
    bool fill();
    // Why the last fill failed, in the system's Czech ("" when it did not, or when it said so itself).
    const std::wstring& failureReason() const { return m_strFailure; }
    // Appends a clone of every result; the caller owns the clones.
    void getResults(AcDbVoidPtrArray& results) const;
    // Hands the results themselves over (a fill of many pieces would hold them twice as clones);
    // the caller owns them and the filler holds none afterwards.
    void takeResults(AcDbVoidPtrArray& results);
    // Deletes the results of the last fill.
    void clearResults();

    // What one placed piece costs at the peak of a fill and its placing: the piece in the results,
    // its copy in the drawing with its attribute, and their share of the bookkeeping.
    static constexpr double kBytesPerPiece = 2048.0;
    // The most pieces a fill may lay: the memory the machine has free, less a reserve for the rest
    // of the host, over the cost of a piece.
    static double PieceCap();

private:
    struct Grid;
    AcDbObjectId loadBlock();
    bool blockExtents(AcDbObjectId blockId, AcDbExtents& extents);
    bool crossesBoundary(const AcDbBlockReference* pPiece, const AcDbCurve* pBoundary, const Grid& grid);
    bool trimCrossing(AcDbCurve* pBoundary, const CRegionPointTest& test, AcDbVoidPtrArray& crossing,
                      AcDbVoidPtrArray& references);
    bool layGrid(AcDbCurve* pBoundary, const CRegionPointTest& test, Grid& grid, const CFillGrid& cells,
                 AcDbVoidPtrArray& crossing);
    // The pieces one cell lays: the pattern's piece references, or the one piece.
    double piecesPerCell(AcDbObjectId blockId) const;

    AcDbCurve* m_pBoundary = nullptr;
    AcDbVoidPtrArray m_results;
    std::wstring m_strBlockName;
    std::wstring m_strFailure;
    double m_dSizeX = 0.0;
    double m_dSizeY = 0.0;
    double m_dOffsetX = 0.0;
    double m_dOffsetY = 0.0;
    double m_dRotation = 0.0;
    double m_dScale = 1.0;
    double m_dJointGap = 3.0;
    int m_nType = fill_layout::kOnePiece;
    int m_nFlags = fill_layout::kDefault;
};
