// AcVornWallJig: the rubber-band drag that picks a new wall's vertices.
#pragma once

#include <arx/ed/jig.h>

class AcVornWall;

class AcVornWallJig : public AcEdJig {
public:
    AcVornWallJig(AcDbObjectId styleId, double height, double width, bool closed);
    ~AcVornWallJig() override;

    // Picks vertices until Enter, Esc or "Konec"; true when a wall of at least two vertices was
    // appended. A wall of fewer vertices is not appended (and says so).
    bool doIt();
    AcDbObjectId wallId() const { return m_wallId; }

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

private:
    AcVornWall* m_wall = nullptr;
    AcDbObjectId m_wallId;
    AcDbObjectId m_styleId;
    bool m_closed;
    double m_width;
    double m_height;
    int m_vertex = 0;
    AcGePoint3d m_current;
    bool m_hasCurrent = false;
};
