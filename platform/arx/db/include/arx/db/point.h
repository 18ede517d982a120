// AcDbPoint: a point entity.
#pragma once

#include <arx/db/entity.h>
#include <arx/db/filed.h>

// A single position with a thickness, a normal and an ECS rotation held in m_rotation.
class VORN_API AcDbPoint : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbPoint);

    AcDbPoint();
    // Marked explicit, so an AcGePoint3d never becomes an AcDbPoint through implicit conversion.
    explicit AcDbPoint(const AcGePoint3d& position);
    ~AcDbPoint() override;
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    // Held in m_rotation, which is 0 for a new point.
    double ecsRotation() const;
    Acad::ErrorStatus setEcsRotation(double r);
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Grip points, their modes and their ids come back in parallel arrays; subMoveGripPointsAt
    // moves the grips named by indices by offset.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // Fills pts and ids with the snap points for mode, using the pick point, the last point and
    // the view matrix.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                        const AcGePoint3d& last, const AcGeMatrix3d& view, AcGePoint3dArray& pts,
                                        AcDbIntArray& ids) const override;

private:
    AcGePoint3d m_pos;
    // A new point has zero thickness, its normal along Z and no rotation.
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    double m_rotation = 0.0;
};
