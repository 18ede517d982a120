// AcDbPolyline: the lightweight polyline (2D vertices with bulges and widths in its plane).
#pragma once

#include <arx/db/curve.h>
#include <arx/db/filed.h>
#include <arx/ge/circ_arc.h>

#include <vector>

class AcDbPolyline;
namespace vorn::db {
bool append_drawn_points(const AcDbPolyline* pl, std::vector<AcGePoint3d>& points);
}

class VORN_API AcDbPolyline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbPolyline);

    AcDbPolyline();
    explicit AcDbPolyline(unsigned int num_verts);
    ~AcDbPolyline() override;

    unsigned int numVerts() const;
    // Width -1 keeps the default (the constant width).
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& pt) const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& pt) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& pt);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    // The arc of segment index (from vertex index to the next, the closing segment last) in the
    // polyline's plane; eInvalidIndex past the segments, eNotApplicable for a straight segment.
    Acad::ErrorStatus getArcSegAt(unsigned int index, AcGeCircArc2d& arc) const;
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    Acad::ErrorStatus getConstantWidth(double& width) const;
    Acad::ErrorStatus setConstantWidth(double width);
    bool isOnlyLines() const;
    void setClosed(bool closed);
    bool isClosed() const override;
    double elevation() const;
    void setElevation(double elev);
    AcGeVector3d normal() const;
    void setNormal(const AcGeVector3d& n);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    void reset(bool reuse, unsigned int numVerts);
    bool isPlanar() const override { return true; }
    void getEcs(AcGeMatrix3d& retVal) const override;
    VORN_DB_FILED_MEMBERS

protected:
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    std::shared_ptr<const vorn::ge::PlanarCurve> sharedCurveForm() const override;
    bool setCurveForm(const vorn::ge::PlanarCurve& curve) override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                        const AcGePoint3d& last, const AcGeMatrix3d& view, AcGePoint3dArray& pts,
                                        AcDbIntArray& ids) const override;

private:
    // The view's fit reads the vertices as drawing does, without drawing.
    friend bool vorn::db::append_drawn_points(const AcDbPolyline*, std::vector<AcGePoint3d>&);
    struct Vertex {
        AcGePoint2d pt;
        double bulge = 0.0;
        double startWidth = -1.0;
        double endWidth = -1.0;
    };
    std::vector<Vertex> m_verts;
    bool m_closed = false;
    double m_elevation = 0.0;
    double m_constantWidth = 0.0;
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    // The form of a long polyline, with what it was made from.
    struct FormCache;
    mutable std::shared_ptr<FormCache> m_formCache;
};
