// AcDbHatch and AcDbSolid: area fills. A hatch keeps its pattern and boundary data as read and
// writes them back; it is drawn as the outlines of its boundary loops.
#pragma once

#include <arx/db/entity.h>
#include <arx/db/filed.h>

#include <string>

class VORN_API AcDbHatch : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbHatch);

    AcDbHatch();
    ~AcDbHatch() override;
    const ACHAR* patternName() const;
    bool isSolidFill() const;
    double elevation() const;
    AcGeVector3d normal() const;
    int numLoops() const;
    // The boundary loops as world-coordinate point lists (arcs flattened), for drawing and checks.
    std::vector<std::vector<AcGePoint3d>> loopOutlines() const;
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    void parseLoops();
    std::wstring m_pattern;
    bool m_solid = false;
    AcGePoint3d m_elevation;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    // Loops in the hatch's coordinate system, flattened.
    std::vector<std::vector<AcGePoint2d>> m_loops;
};

class VORN_API AcDbSolid : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbSolid);

    AcDbSolid();
    AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    ~AcDbSolid() override;
    Acad::ErrorStatus getPointAt(Adesk::UInt16 idx, AcGePoint3d& pntRes) const;
    Acad::ErrorStatus setPointAt(Adesk::UInt16 idx, const AcGePoint3d& pntArg);
    double thickness() const;
    AcGeVector3d normal() const;
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    AcGePoint3d m_pts[4];
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
