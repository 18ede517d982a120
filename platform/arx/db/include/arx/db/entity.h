// AcDbEntity: an object with graphics (layer, colour, linetype, visibility), the editing protocol
// (transform, explode, grips, snaps, intersections) and its drawing.
#pragma once

#include <arx/db/color.h>
#include <arx/db/extents.h>
#include <arx/db/object.h>
#include <arx/ge/plane.h>
#include <arx/gi/world_draw.h>

#include <functional>

namespace vorn::gi {
class Recorder;
}

class VORN_API AcDbEntity : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbEntity);

    ~AcDbEntity() override;

    AcDbObjectId blockId() const { return ownerId(); }

    AcCmColor color() const;
    virtual Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
    // 0 by block, 256 by layer, 1..255 the palette.
    Adesk::UInt16 colorIndex() const;
    virtual Acad::ErrorStatus setColorIndex(Adesk::UInt16 color, bool doSubents = true);
    // The layer's name as a new string the caller frees (acutDelString or delete[]).
    ACHAR* layer() const;
    AcDbObjectId layerId() const;
    // Names and ids are looked up in the entity's database (the working one for an entity not yet added).
    virtual Acad::ErrorStatus setLayer(const ACHAR* newVal, bool doSubents = true, bool allowHiddenLayer = false);
    virtual Acad::ErrorStatus setLayer(AcDbObjectId newVal, bool doSubents = true, bool allowHiddenLayer = false);
    ACHAR* linetype() const;
    AcDbObjectId linetypeId() const;
    virtual Acad::ErrorStatus setLinetype(const ACHAR* newVal, bool doSubents = true);
    virtual Acad::ErrorStatus setLinetype(AcDbObjectId newVal, bool doSubents = true);
    double linetypeScale() const;
    virtual Acad::ErrorStatus setLinetypeScale(double newval, bool doSubents = true);
    AcDb::Visibility visibility() const;
    virtual Acad::ErrorStatus setVisibility(AcDb::Visibility newVal, bool doSubents = true);
    AcDb::LineWeight lineWeight() const;
    virtual Acad::ErrorStatus setLineWeight(AcDb::LineWeight newVal, bool doSubents = true);
    // Layer, colour, linetype, linetype scale, visibility and lineweight of another entity.
    Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* pEntity, bool doSubents = true);
    // Current layer, colour, linetype and scale and lineweight of the database (the working one when null).
    void setDatabaseDefaults();
    void setDatabaseDefaults(AcDbDatabase* pDb);
    virtual void subSetDatabaseDefaults(AcDbDatabase* pDb) {}

    // Marks the entity's graphics as changed; there is no display here to regenerate, so it only
    // checks that the entity is open for write.
    void recordGraphicsModified(bool setModified = true);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& pEnt) const;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
    Acad::ErrorStatus intersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType, AcGePoint3dArray& points,
                                    Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const;
    Acad::ErrorStatus intersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType, const AcGePlane& projPlane,
                                    AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                    Adesk::GsMarker otherGsMarker = 0) const;
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds) const;
    virtual bool isPlanar() const { return false; }
    virtual Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const;
    virtual void getEcs(AcGeMatrix3d& retVal) const { retVal.setToIdentity(); }
    virtual void list() const;

    // Drawing: sets the entity's traits and draws it.
    bool worldDraw(AcGiWorldDraw* mode);
    void viewportDraw(AcGiViewportDraw* mode);
    // Draws into a fresh recording context and hands its primitives over (for tests and the plotter).
    void draw(vorn::gi::Recorder& recorder) const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

protected:
    AcDbEntity();
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    bool subWorldDraw(AcGiWorldDraw* mode) override { return true; }
    virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) { return Acad::eNotApplicable; }
    virtual Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& pEnt) const;
    virtual Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const { return Acad::eNotApplicable; }
    // Default: the box of what the entity's world draw records.
    virtual Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
    // Default: the curve intersection of both entities' curve forms when they have one.
    virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType,
                                               AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                               Adesk::GsMarker otherGsMarker) const;
    virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType,
                                               const AcGePlane& projPlane, AcGePoint3dArray& points,
                                               Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const;
    virtual Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    virtual Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const;
    virtual Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const;
    // Sub-entities (attributes, vertices) that take the entity's properties with doSubents; each is
    // writable while fn runs.
    virtual void forEachSubentity(const std::function<void(AcDbEntity*)>& fn) {}
    // Called once the entity is in a database: sub-entities it held go in with it.
    virtual void placePending() {}

private:
    friend class vorn::db::ObjectAccess;
    // The small fields first, in the room the object's fields leave at their end, and the colour in
    // 8 bytes: every entity is then 64 bytes, with no padding, and the classes built on it start on
    // a boundary of 8 (a fill's references, attributes and sequence ends are the most of a drawing).
    std::int16_t m_lineWeight = AcDb::kLnWtByLayer;
    std::uint8_t m_visibility = AcDb::kVisible;
    AcCmColor m_color;
    AcDbObjectId m_layer;
    AcDbObjectId m_linetype;
    double m_linetypeScale = 1.0;
};
