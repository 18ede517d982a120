// The drag jig of placed content: AcMkPreviewEntity draws and moves entities it does not own,
// AcMkPartJig drags or turns it, JigEntity runs the position-then-rotation dialogue.
#pragma once

#include <arx/db/entity.h>
#include <arx/ed/jig.h>
#include <arx/ge/ac_array.h>

#include <mfc/text.h>

// A transient entity, never added to a database, that shows a list of entities and moves or turns
// them together. The entities stay their owner's; the preview never deletes them.
class AcMkPreviewEntity : public AcDbEntity {
public:
    AcMkPreviewEntity();
    ~AcMkPreviewEntity() override;

    void addEntity(AcDbEntity* entity);
    void setNormal(const AcGeVector3d& normal) { m_vNormal = normal; }
    void setRotationCenter(const AcGePoint3d& center) { m_ptRotationCenter = center; }
    // Where the entities stand now (they are not moved).
    void setLocation(const AcGePoint3d& point) { m_ptLocation = point; }
    // Moves the entities from where they stand now to the point.
    void moveTo(const AcGePoint3d& point);
    // Turns the entities from the current angle to the angle about the rotation centre and normal.
    void rotateTo(double angle);

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
    AcArray<AcDbEntity*> m_entities;
    AcGeVector3d m_vNormal = AcGeVector3d::kZAxis;
    AcGePoint3d m_ptLocation;
    AcGePoint3d m_ptRotationCenter;
    double m_dAngle = 0.0;
};

class AcMkPartJig : public AcEdJig {
public:
    explicit AcMkPartJig(AcMkPreviewEntity* preview);

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

    // 0 drags the position, 1 the rotation.
    void setMode(int mode) { m_nMode = mode; }
    void setKeywordList(const ACHAR* keywords) { m_strKeywords = keywords; }
    // The rubber band's base, the current point and the preview's rotation centre.
    void setBasePoint(const AcGePoint3d& point);
    AcGePoint3d currentPoint() const { return m_ptCurrent; }
    double angle() const { return m_dAngle; }
    void setAngle(double angle) { m_dAngle = angle; }

private:
    int m_nMode = 0;
    AcMkPreviewEntity* m_pPreview;
    AcGePoint3d m_ptCurrent;
    AcGePoint3d m_ptBase;
    CString m_strKeywords;
    double m_dAngle = 0.0;
};

// Drags the entity, which stands at the start point, to where the user puts it and, with rotation,
// lets the user turn it there. Enter keeps the start point (and no turn). False when the user cancelled; the entity
// then stays where the last drag step left it. The entity is neither closed nor deleted.
bool JigEntity(AcDbEntity* entity, const AcGePoint3d& startPoint, bool withRotation);
// The same for several entities at once, always with both steps.
bool JigEntities(const AcArray<AcDbEntity*>& entities, const AcGePoint3d& startPoint);
