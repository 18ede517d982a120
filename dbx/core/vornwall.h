// AcVornWall: the persistent garden wall, a run of vertices with a width, heights, colour, finish,
// cover slab and product line, and the anchors of the columns standing on it.
#pragma once

#include "vorncoreexport.h"

#include <arx/db/curve.h>
#include <arx/ge/arrays.h>
#include <arx/ge/linear_ent.h>

#include <string>

// The catalogue colour and finish codes of a wall's or a column's pieces.
struct VornProps {
    Adesk::Int32 color = 1;
    Adesk::Int32 finish = 1;
};

class VORNCORE_API AcVornWall : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcVornWall);

    // One per vertex; height is the wall's height there, the other two are kept and filed unread.
    struct vertexData {
        double reserved0 = 0.0;
        double reserved1 = 0.0;
        double height = 0.0;
    };

    AcVornWall();
    ~AcVornWall() override;

    // Replaces the vertex at index inside the range, appends beyond it; eInvalidIndex below 0.
    Acad::ErrorStatus addVertexAt(int index, const AcGePoint3d& point, const vertexData& data);
    Acad::ErrorStatus removeVertexAt(int index);
    Acad::ErrorStatus vertexAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus vertexDataAt(int index, vertexData& data) const;
    int numVerts() const;
    // The unit direction from the vertex towards the next one (the last segment's at the last vertex);
    // eInvalidInput outside the range or where there is no segment.
    Acad::ErrorStatus getSegmentDirection(int index, AcGeVector3d& direction) const;

    // The anchors of the columns on this wall.
    Acad::ErrorStatus addRefObject(AcDbObjectId id);
    // Takes every entry of the id out of the list (a column erased takes its anchor away).
    Acad::ErrorStatus removeRefObject(AcDbObjectId id);
    int numRefObjects() const;
    AcDbObjectId refObjectAt(int index) const;

    double width() const;
    Acad::ErrorStatus setWidth(double width);
    AcDbObjectId style() const;
    Acad::ErrorStatus setStyle(AcDbObjectId style);
    VornProps getVornProps() const;
    Acad::ErrorStatus setVornProps(const VornProps& props);
    // Valid while the wall is open and unchanged.
    const wchar_t* getSlabID() const;
    Acad::ErrorStatus setSlabID(const wchar_t* slabId);
    const wchar_t* getShape() const;
    Acad::ErrorStatus setShape(const wchar_t* shape);
    Acad::ErrorStatus setIsClosed(bool closed);

    bool isClosed() const override;
    bool isPeriodic() const override;
    bool isPlanar() const override;
    void getEcs(AcGeMatrix3d& ecs) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Acad::eNotImplementedYet; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override { return Acad::eNotImplementedYet; }

    // Read access to the vertices (the style draws them).
    const AcGePoint3dArray& vertices() const { return m_vertices; }

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    // True when one of the wall's columns lies on a locked layer.
    bool holdsColumnOnLockedLayer() const;
    // The segments the wall's style makes of it; false when the style cannot be opened.
    bool styleSegments(AcArray<AcGeLineSeg3d>& segments) const;

    AcArray<vertexData> m_vertexData;
    AcDbObjectIdArray m_refObjects;
    AcGePoint3dArray m_vertices;
    bool m_closed = false;
    AcDbObjectId m_style;
    double m_width = 0.0;
    VornProps m_props;
    std::wstring m_slabId;
    std::wstring m_shape;
};
