// CCurvePlacement: lays copies of one catalogue piece along a picked curve, run by run, with its gap,
// side, rotation and corner treatment, and shapes the result (outlines, mitres, mutual and boundary
// trimming). It works in memory: the results are new block references the caller owns.
#pragma once

#include <arx/db/types.h>
#include <arx/ge/matrix3d.h>
#include <arx/ge/point3d.h>
#include <arx/ge/tolerances.h>

class AcDbBlockReference;
class AcDbCurve;
class AcDbEntity;
class AcDbLine;
class AcDbPolyline;
class AcDbRegion;
struct CVornPiece;

// Called before each piece placed and after each step of the trimming: (total, index, context).
using CurveProgressFn = int (*)(int total, int index, void* context);

// The centre of a piece of length along a run and the depth across it.
struct CurvePieceSize {
    double length = 0.0;
    double depth = 0.0;
    AcGePoint3d centre;
};

// What the arc step of one polyline segment gives: the allowance that lengthens the step, the shift
// of the piece's centre across the run, and for kerb arcs the block and rotation of the segment.
struct CurveArcStep {
    double radius = 0.0;         // 0 on a straight segment
    double allowance = 0.0;      // computed from the piece's size and the radius
    bool fits = true;            // false when the arc is too tight for the piece
    bool kerbArc = false;        // a kerb line's piece on an arc: the arc piece may replace it
    bool outerSide = false;      // the kerb lies on the outer side of the arc
    const wchar_t* kerbShape = nullptr;  // the arc piece's shape of the matching band, or null
    double kerbShift = 0.0;      // its centre shift across the run
    double kerbAllowance = 0.0;  // and its fixed allowance
};

class CCurvePlacement {
public:
    CCurvePlacement();
    virtual ~CCurvePlacement();
    CCurvePlacement(const CCurvePlacement&) = delete;
    CCurvePlacement& operator=(const CCurvePlacement&) = delete;

    // Ids are kept only when valid; lengths and the rotation only when not negative.
    void SetCurveId(AcDbObjectId id);
    void SetBlockId(AcDbObjectId id);
    void SetCorner(int corner) { m_nCorner = corner; }
    void SetEnding(int ending) { m_nEnding = ending; }
    void SetPlacement(int placement) { m_nPlacement = placement; }
    void SetOffsetStart(double offset);
    void SetOffsetEnd(double offset);
    void SetSpacing(double spacing);
    void SetRotation(double radians);
    void SetOffsetForAll(bool on) { m_bOffsetForAll = on; }
    void SetMeasureByExtents(bool on) { m_bMeasureByExtents = on; }
    void SetAlternateTurn(bool on) { m_bAlternateTurn = on; }
    void SetProgressCallback(CurveProgressFn fn, void* context);

    int GetCorner() const { return m_nCorner; }
    int GetEnding() const { return m_nEnding; }
    int GetPlacement() const { return m_nPlacement; }
    double GetSpacing() const { return m_dSpacing; }
    bool GetMeasureByExtents() const { return m_bMeasureByExtents; }
    bool IsApproximated() const { return m_bApproximated; }

    // Appends the placed pieces (the caller owns them); false after the first failure, with its
    // message on the command line. Pieces appended before a failure stay.
    bool Generate(AcDbVoidPtrArray& results, const CVornPiece* piece);

    // Null entries (pieces a trim removed) are passed over by every operation below.
    // Cuts overlapping pieces apart; false with fewer than two pieces.
    bool TrimMutually(AcDbVoidPtrArray& results);
    // Copies of the run's outlines, the caller's; true.
    bool GetOutlines(AcDbVoidPtrArray& outlines);
    // Cuts every piece to the region; false without pieces.
    bool TrimByBoundary(AcDbVoidPtrArray& results, const AcDbRegion* boundary);

    // Checks, each reporting its first fault (Generate calls them).
    bool CheckLengths(const AcDbEntity* curve, double minimum, bool perSegment);
    bool CheckPuslekEdging(const AcDbEntity* polyline, double module, double depth);

    // The gap that makes whole pieces fill the run exactly.
    double GetEvenGap(double start, double end, double length) const;
    // The frame of a piece at distance s along the curve: origin on it, x along its tangent.
    static bool GetFrameAtDistance(const AcDbCurve* curve, double s, AcGeMatrix3d& frame);
    // The arc step of segment index (0-based) of the polyline for a piece of length and depth; the
    // kerb arc choice needs the piece's shape name and the rotation in degrees.
    static CurveArcStep ArcStep(const AcDbPolyline* polyline, unsigned int index, double length, double depth,
                                const wchar_t* shapeName, double rotationDegrees);

    // Cuts the piece where its box crosses the boundary (mode as CTrimmer::getResults); the piece is
    // replaced by its rebuilt reference, or null when nothing of it remains.
    void TrimPiece(AcDbBlockReference*& piece, const AcDbEntity* boundary, int mode);
    // A new reference of a new block holding the parts, or null.
    AcDbBlockReference* RebuildTrimmedPiece(const AcDbBlockReference* piece, AcDbVoidPtrArray& parts);
    // The closed polyline bounding the segment's strip between its mitres; takes over the copies.
    bool MakeCornerCutter(AcDbEntity* first, AcDbEntity* last, int segment, AcDbPolyline*& cutter, bool firstPiece);
    void TrimPair(AcDbBlockReference*& a, AcDbBlockReference*& b, double spacing);
    bool ClipBoxByNeighbour(const AcDbPolyline* p, const AcDbPolyline* q, AcDbPolyline*& out, double halfSpacing);

private:
    bool MeasurePiece(AcDbBlockReference* ref, const AcGePoint3d& centre, double& length, double& depth);
    bool MeasureBlock(AcDbObjectId blockId, double rotation, CurvePieceSize& size, double& extentsDepth);
    AcDbCurve* GetPlacementCurve(double halfDepth);
    AcDbCurve* CurvesToPolyline(const AcDbVoidPtrArray& curves);
    void BuildOutlines(double depth);
    bool PlaceRun(AcDbCurve* curve, double start, double end, double length, const AcGePoint3d& centre,
                  AcDbVoidPtrArray& results, int segment);
    bool PlacePolyline(AcDbPolyline* polyline, AcDbVoidPtrArray& results, const CVornPiece* piece,
                       CurvePieceSize size, double firstDepth);
    bool ApplyKerbArc(const CurveArcStep& step, const CVornPiece* piece);
    AcDbBlockReference* InsertPiece(const AcGePoint3d& centre, double rotation) const;
    void Report(int total, int index);
    void ClearOffsetCurves();
    void ClearOutlines();

    CurveProgressFn m_pfnProgress = nullptr;
    void* m_pProgressContext = nullptr;
    AcDbVoidPtrArray m_offsetCurves;
    AcDbVoidPtrArray m_outlines;
    AcDbObjectId m_blockId;
    AcDbObjectId m_curveId;
    int m_nCorner = 1;
    int m_nEnding = 1;
    int m_nPlacement = 1;
    double m_dOffsetEnd = 0.0;
    double m_dOffsetStart = 0.0;
    double m_dRotation = 0.0;
    double m_dSpacing = 3.0;
    // How close a run's length must come to whole pieces to hold them (follows the curve's coordinates).
    double m_dFitTolerance = vorn::ge::tolerance::kPieceFit;
    bool m_bMeasureByExtents = false;
    bool m_bApproximated = false;
    bool m_bOffsetForAll = false;
    bool m_bAlternateTurn = false;
};

// The meter position for a progress report: index / total as a percentage, truncated; a total of 0
// counts as done, and a run that holds more pieces than estimated stays at 100.
int CurveProgressPosition(int total, int index);

// The end point moves forward along the line by the distance.
void ExtendLineEnd(AcDbLine* line, double distance);
// The end point moves forward and then the start point backward along the line by the distance.
void ExtendLineBothEnds(AcDbLine* line, double distance);
