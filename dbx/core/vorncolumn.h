// AcVornColumn: the persistent wall column, plain on a wall segment or a corner column on an inner
// vertex, placed from the anchor it owns.
#pragma once

#include "vornwall.h"

class AcVornAnchorColumnToWall;

class VORNCORE_API AcVornColumn : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcVornColumn);

    AcVornColumn();
    ~AcVornColumn() override;

    double getAngle() const;
    Acad::ErrorStatus setAngle(double angle);
    double getHeight() const;
    Acad::ErrorStatus setHeight(double height);
    double getLength() const;
    Acad::ErrorStatus setLength(double length);
    double getWidth() const;
    Acad::ErrorStatus setWidth(double width);
    AcGePoint3d getPosition() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcGeVector3d getDirection() const;
    // The direction made unit length; the side follows as direction × (−normal).
    Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
    AcGeVector3d getNormal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    AcDbObjectId getStyle() const;
    Acad::ErrorStatus setStyle(AcDbObjectId style);
    AcDbObjectId getAnchor() const;
    Acad::ErrorStatus setAnchor(AcDbObjectId anchor);
    VornProps getVornProps() const;
    Acad::ErrorStatus setVornProps(const VornProps& props);
    const wchar_t* getSlabID() const;
    Acad::ErrorStatus setSlabID(const wchar_t* slabId);
    const wchar_t* getShape() const;
    Acad::ErrorStatus setShape(const wchar_t* shape);

    // Puts the column where its anchor says (the column open for write). eInvalidInput when the
    // anchor's wall cannot be opened; eInvalidIndex when the anchor vertex is gone and
    // eDegenerateGeometry on a segment of zero length, the column then staying as it is.
    Acad::ErrorStatus updateFromAnchor(AcVornAnchorColumnToWall* anchor);

    Acad::ErrorStatus copyFrom(const AcRxObject* source) override;
    void getEcs(AcGeMatrix3d& ecs) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Acad::eNotImplementedYet; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override { return Acad::eNotImplementedYet; }

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    // Erasing the column erases its anchor and takes it off the wall's list (unerasing puts both
    // back), so that no saved wall names an absent anchor.
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    AcGePoint3d m_position;
    AcGeVector3d m_direction = AcGeVector3d::kXAxis;
    AcGeVector3d m_side = AcGeVector3d::kYAxis;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcDbObjectId m_style;
    AcDbObjectId m_anchor;
    VornProps m_props;
    double m_length = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_angle = 0.0;
    std::wstring m_slabId;
    std::wstring m_shape;
};
