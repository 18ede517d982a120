// AcVornAnchorColumnToWall: the object a column owns that ties it to a vertex of its wall.
#pragma once

#include "vorncoreexport.h"

#include <arx/db/entity.h>

class VORNCORE_API AcVornAnchorColumnToWall : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcVornAnchorColumnToWall);

    enum AnchorType : Adesk::Int32 { kTypeDefault = 0, kTypeOther = 1 };

    static const wchar_t* const strDictKey;

    AcVornAnchorColumnToWall();
    ~AcVornAnchorColumnToWall() override;

    // The setters assert write, so that undo takes a change back (a grip slide changes the distance).
    void setWallId(AcDbObjectId wall);
    AcDbObjectId wallId() const { return m_wall; }
    void setVertexIndex(int index);
    int vertexIndex() const { return m_vertexIndex; }
    void setDistance(double distance);
    double distance() const { return m_distance; }
    void setType(AnchorType type);
    AnchorType type() const { return m_type; }

    // Puts the owning column back on the wall; nothing when the column cannot be opened.
    void update();
    // Files this anchor in the entity's extension dictionary under "VornAnchor" and makes it one of
    // the entity's persistent reactors.
    Acad::ErrorStatus assocWith(AcDbEntity* entity, AcDbObjectId& id);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Acad::eNotImplementedYet; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override { return Acad::eNotImplementedYet; }

private:
    AcDbObjectId m_wall;
    double m_distance = 0.0;
    AnchorType m_type = kTypeDefault;
    Adesk::Int32 m_vertexIndex = 0;
};
