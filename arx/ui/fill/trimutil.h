// Closed curves into regions, sample points of entities, and whether an entity lies outside or
// wholly inside a region.
#pragma once

#include <arx/br/brep.h>
#include <arx/db/types.h>
#include <arx/ge/arrays.h>
#include <arx/rx/error_status.h>

class AcDbArc;
class AcDbCircle;
class AcDbCurve;
class AcDbEntity;
class AcDbLine;
class AcDbRegion;

// Host statuses of the trim and fill steps are formatted for a trace but not shown: the step that
// fails says so itself.
void note_status(Acad::ErrorStatus es);
// Deletes every object of the array (entities an explode or a cut handed over) and empties it.
void delete_all(AcDbVoidPtrArray& items);

// True when the curve makes exactly one region; the region is new and the caller's.
bool CreateRegionFromCurve(const AcDbCurve* pCurve, AcDbRegion*& pRegion);
// True when the two curves enclose exactly one region (open curves are joined end to end by lines;
// two nested closed curves give the ring between them).
bool CreateRegionBetweenCurves(const AcDbCurve* pEnt1, const AcDbCurve* pEnt2, AcDbRegion*& pRegion);

// True when the curve is closed or starts where it ends (its ends apart by no more than
// tolerance::kOutlineClosure of its length): an outline another program wrote as an open curve.
bool IsClosedOutline(const AcDbCurve* pCurve);
// Closes such an outline in place (a copy the caller works on): a polyline takes the closed flag,
// an ellipse runs a full turn; a curve whose ends meet already is left. True when it is closed now.
bool CloseOutline(AcDbCurve* pCurve);

// The point relations of a region's first face, set up once: a fill asks them for every piece,
// so the face (and the index its classification prepares) must not be rebuilt for each question.
class CRegionPointTest {
public:
    explicit CRegionPointTest(const AcDbRegion* pRegion);
    // False when the brep, its face traverser or its first face could not be set up.
    bool isValid() const { return m_valid; }
    // False when the relation query fails.
    bool relation(const AcGePoint3d& point, AcBr::Relation& relation) const;

private:
    AcBrFace m_face;
    bool m_valid = false;
};

// True when at least one sample point of the entity lies outside the region.
bool IsOutsideRegion(const AcDbRegion* pRegion, const AcDbEntity* pEnt);
// True when every sample point of the entity lies inside the region.
bool IsInsideRegion(const AcDbRegion* pRegion, const AcDbEntity* pEnt);
// The same questions against a prepared face (an invalid one gives false and true, as above).
bool IsOutsideRegion(const CRegionPointTest& test, const AcDbEntity* pEnt);
bool IsInsideRegion(const CRegionPointTest& test, const AcDbEntity* pEnt);
// True when the part is a curve whose middle lies outside the region: a part that bridges a concave
// notch of the boundary has both ends on it, and only its middle tells that it lies outside.
bool BridgesOutsideRegion(const CRegionPointTest& test, const AcDbEntity* pPart);

// Points along the curve by parameter: start, every further step of (end - start) / n while the
// parameter does not pass the end.
bool GetCurveSamplePoints(const AcDbCurve* pCurve, int n, AcGePoint3dArray& points);
bool GetArcSamplePoints(const AcDbArc* pArc, int n, AcGePoint3dArray& points);
bool GetCircleSamplePoints(const AcDbCircle* pCirc, int n, AcGePoint3dArray& points);
// Start and end point (n is not used).
bool GetLineSamplePoints(const AcDbLine* pLine, int n, AcGePoint3dArray& points);
// Circles, arcs and lines as above; polylines and block references exploded and followed to any
// depth; other entities add nothing.
bool GetEntitySamplePoints(const AcDbEntity* pEnt, int n, AcGePoint3dArray& points);

// A copy of the entity in no database: lines, arcs and circles are copied by their geometry and
// properties (no filer round trip, so it is cheap for the many parts of a fill), anything else
// through clone(). Null when the entity cannot be copied.
AcDbEntity* CopyEntity(const AcDbEntity* pEnt);
