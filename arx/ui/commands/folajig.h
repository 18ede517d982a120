// vfola: FOLA kerbs laid by hand with AcVornFolaJig: straight runs of whole pieces and a cut piece,
// arcs in chords of whole pieces, mitred corners and the ring pieces of the FOLA II line.
#pragma once

#include "../ringpiece.h"

#include <arx/db/entity.h>
#include <arx/ed/jig.h>
#include <mfc/text.h>

class AcDbBlockReference;
struct CVornPiece;

// The dragged run: never in the drawing, it carries the whole state of the kerb being laid.
class AcVornFolaPreviewEnt : public AcDbEntity {
public:
    AcVornFolaPreviewEnt();

    // Makes the piece current: its block, length, half-piece id and the ring records.
    void setPiece(const CVornPiece* piece);
    void setStart(const AcGePoint3d& p) { m_start = p; }
    // In arc mode also the arc through the start, tangent to the last direction, to the end.
    void setEnd(const AcGePoint3d& p);
    void setSide(int side) { m_nSide = side; }
    void setArcMode(int mode) { m_nArcMode = mode; }
    AcGePoint3d start() const { return m_start; }
    AcGePoint3d end() const { return m_end; }
    bool insertAllowed() const { return m_bInsertAllowed; }
    // A run, arc or ring piece needs the direction of the kerb laid before it.
    bool hasDirection() const { return !m_previousDir.isZeroLength(); }

    void placeRun();
    void placeStraightRun();
    void placeArcRun();
    // Asks for a ring piece and places it; false when none was placed.
    bool insertRingPiece();
    void markPiece(AcDbEntity* ref, DWORD colorId, const ACHAR* pieceId) const;

    // A new reference of a new "fola" block made of the lines (world coordinates, taken over), in the
    // frame of the two corners; null when the block cannot be made (the lines are then deleted).
    AcDbBlockReference* makeCutPiece(AcDbVoidPtrArray& lines, const AcGePoint3d& c0, const AcGePoint3d& c1);
    // Replaces the last piece and the one just placed at p by pieces mitred at the corner's bisector;
    // false when the corner is left as it was.
    bool joinCorner(const AcGePoint3d& p);

    VornRingPiece m_rings[5];

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;

private:
    AcDbObjectId appendPiece(AcDbEntity* ref);
    void outlineLines(const AcGePoint3d* pts, int count, AcDbVoidPtrArray& lines) const;
    bool innerLine(const AcGePoint3d& q0, const AcGePoint3d& q1, const AcGePoint3d& q2, const AcGePoint3d& q3,
                   AcDbVoidPtrArray& lines) const;
    AcDbBlockReference* cutPiece(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d);
    bool outlineCorners(AcDbObjectId pieceId, AcGePoint3d corners[4]) const;
    void drawOutline(AcGiWorldDraw* wd, const AcGePoint3d& at, const AcGeVector3d& u, double length) const;

    const CVornPiece* m_pPiece = nullptr;
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    AcDbObjectId m_blockId;
    int m_nSide = 0;
    int m_nArcMode = 0;
    double m_dLength = 1000.0;
    double m_dDepth = 150.0;
    double m_dInnerOffset = 30.0;
    double m_dJoint = 3.0;
    AcDbObjectId m_lastPieceId;
    AcDbObjectId m_newPieceId;
    AcGeVector3d m_previousDir;
    AcGeVector3d m_currentDir;
    AcGePoint3d m_lastPiecePos;
    CString m_strHalfPieceId;
    AcGePoint3d m_arcCentre;
    AcGePoint3d m_arcMiddle;
    double m_dArcRadius = 0.0;
    bool m_bArcValid = false;
    bool m_bInsertAllowed = false;
    bool m_bJustInserted = false;
    bool m_bLockedReported = false;  // the user was told that a corner's pieces lie on a locked layer
    int m_nLastRingKind = 0;
};

class AcVornFolaJig : public AcEdJig {
public:
    AcVornFolaJig();
    ~AcVornFolaJig() override;

    void setPiece(const CVornPiece* piece);
    // False when no start vertex was given.
    bool run();

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

private:
    AcVornFolaPreviewEnt* m_pPreview = nullptr;
    const CVornPiece* m_pPiece = nullptr;
    CVornPiece* m_pHalfPiece = nullptr;
    AcGePoint3d m_current;
    CString m_strKeywords;
    int m_nStage = 0;
};

// Where the line through a along u meets the line through b along v (in the XY plane); false when
// they are parallel.
bool line_meets_line(const AcGePoint3d& a, const AcGeVector3d& u, const AcGePoint3d& b, const AcGeVector3d& v,
                     AcGePoint3d& at);
// Where the unbounded line through a along u meets the segment from p to q.
bool line_meets_segment(const AcGePoint3d& a, const AcGeVector3d& u, const AcGePoint3d& p, const AcGePoint3d& q,
                        AcGePoint3d& at);

// vfola's handler: the kerb dialog, then the jig, inside one transaction.
void cmdFola();
