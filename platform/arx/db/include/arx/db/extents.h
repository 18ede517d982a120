// AcDbExtents: an axis-aligned box in world coordinates.
#pragma once

#include <arx/ge/matrix3d.h>
#include <arx/gi/object_id.h>
#include <arx/rx/error_status.h>

class VORN_API AcDbExtents {
public:
    AcDbExtents();
    AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max);
    AcGePoint3d minPoint() const { return m_min; }
    AcGePoint3d maxPoint() const { return m_max; }
    Acad::ErrorStatus set(const AcGePoint3d& min, const AcGePoint3d& max);
    void addPoint(const AcGePoint3d& pt);
    void addExt(const AcDbExtents& src);
    // The box of the block's entities, in block coordinates.
    Acad::ErrorStatus addBlockExt(const AcDbObjectId& blockTableRecordId);
    // The box of the transformed box's corners.
    void transformBy(const AcGeMatrix3d& mat);
    void expandBy(const AcGeVector3d& vec);
    bool isValid() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }

private:
    AcGePoint3d m_min;
    AcGePoint3d m_max;
};
