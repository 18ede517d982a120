// The old-style polylines: AcDb2dPolyline and AcDb3dPolyline with their vertex objects and the
// sequence end. They are read, drawn, exploded, transformed and written back.
#pragma once

#include <arx/db/curve.h>
#include <arx/db/filed.h>
#include <arx/db/object_iterator.h>

#include <functional>
#include <memory>
#include <vector>

namespace vorn::ge {
struct BulgeVertex;
}

class VORN_API AcDbSequenceEnd : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbSequenceEnd);
    AcDbSequenceEnd();
    ~AcDbSequenceEnd() override;
};

class VORN_API AcDbVertex : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbVertex);
    ~AcDbVertex() override;

protected:
    AcDbVertex();
};

class VORN_API AcDb2dVertex : public AcDbVertex {
    ACRX_DECLARE_MEMBERS(AcDb2dVertex);

    AcDb2dVertex();
    AcDb2dVertex(const AcGePoint3d& position, double bulge = 0, double startWidth = 0, double endWidth = 0);
    ~AcDb2dVertex() override;
    // In the polyline's coordinate system (z the elevation).
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    double bulge() const;
    Acad::ErrorStatus setBulge(double b);
    double startWidth() const;
    Acad::ErrorStatus setStartWidth(double w);
    double endWidth() const;
    Acad::ErrorStatus setEndWidth(double w);
    AcDb::Vertex2dType vertexType() const;
    Adesk::Int16 vertexFlags() const { return m_flags; }
    VORN_DB_FILED_MEMBERS

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    friend class AcDb2dPolyline;
    AcGePoint3d m_pos;
    double m_bulge = 0, m_startWidth = 0, m_endWidth = 0, m_tangent = 0;
    Adesk::Int16 m_flags = 0;
};

class VORN_API AcDb3dPolylineVertex : public AcDbVertex {
    ACRX_DECLARE_MEMBERS(AcDb3dPolylineVertex);

    AcDb3dPolylineVertex();
    explicit AcDb3dPolylineVertex(const AcGePoint3d& position);
    ~AcDb3dPolylineVertex() override;
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcDb::Vertex3dType vertexType() const;
    VORN_DB_FILED_MEMBERS

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    AcGePoint3d m_pos;
    Adesk::Int16 m_flags = 32;
};

// What both old-style polylines share: owned vertices and the sequence end.
class VORN_API AcDbOldPolylineBase : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbOldPolylineBase);
    ~AcDbOldPolylineBase() override;
    // The polyline takes the vertex; in a database it is added and stays open for the caller to close.
    Acad::ErrorStatus appendVertex(AcDbVertex* pVertex);
    Acad::ErrorStatus appendVertex(AcDbObjectId& objId, AcDbVertex* pVertex);
    AcDbObjectIterator* vertexIterator() const;
    bool isClosed() const override { return (m_polyFlags & 1) != 0; }
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();
    Adesk::Int16 polyFlags() const { return m_polyFlags; }
    AcDbObjectId seqendId() const { return m_seqend; }
    // A copy with copies of the vertices (not in any database).
    AcRxObject* clone() const override;

protected:
    AcDbOldPolylineBase();
    void ownedIds(AcDbObjectIdArray& ids) const override;
    void translateIds(AcDbIdMapping& idMap) override;
    void forEachSubentity(const std::function<void(AcDbEntity*)>& fn) override;
    void placePending() override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subErase(bool erasing) override;
    // Reads every vertex through fn (opening database-resident ones for read).
    void forEachVertex(const std::function<void(const AcDbVertex*)>& fn) const;
    Acad::ErrorStatus filerOutVertices(AcDbDwgFiler* f) const;
    Acad::ErrorStatus filerInVertices(AcDbDwgFiler* f);

    friend class vorn::db::ObjectAccess;
    Adesk::Int16 m_polyFlags = 0;
    AcDbObjectIdArray m_vertices;
    std::vector<AcDbVertex*> m_pending;  // vertices of a polyline not yet in a database (owned)
    AcDbObjectId m_seqend;
};

class VORN_API AcDb2dPolyline : public AcDbOldPolylineBase {
    ACRX_DECLARE_MEMBERS(AcDb2dPolyline);

    AcDb2dPolyline();
    AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0,
                   bool closed = false, double defStartWidth = 0, double defEndWidth = 0,
                   const AcGeDoubleArray* bulges = nullptr);
    ~AcDb2dPolyline() override;
    AcDb::Poly2dType polyType() const;
    Acad::ErrorStatus setPolyType(AcDb::Poly2dType type);
    double elevation() const;
    Acad::ErrorStatus setElevation(double e);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double defaultStartWidth() const { return m_startWidth; }
    double defaultEndWidth() const { return m_endWidth; }
    bool isPlanar() const override { return true; }
    VORN_DB_FILED_MEMBERS

protected:
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    // A long polyline's form is kept (as a lightweight polyline's is), so that its index is too.
    std::shared_ptr<const vorn::ge::PlanarCurve> sharedCurveForm() const override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    struct FormCache;
    mutable std::shared_ptr<const FormCache> m_formCache;
    // The vertices the form is made of (false when there are none).
    bool formVertices(std::vector<vorn::ge::BulgeVertex>& out) const;
    double m_elevation = 0, m_startWidth = 0, m_endWidth = 0, m_thickness = 0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    Adesk::Int16 m_curveType = 0;
};

class VORN_API AcDb3dPolyline : public AcDbOldPolylineBase {
    ACRX_DECLARE_MEMBERS(AcDb3dPolyline);

    AcDb3dPolyline();
    AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);
    ~AcDb3dPolyline() override;
    AcDb::Poly3dType polyType() const;
    VORN_DB_FILED_MEMBERS

protected:
    // A 3D polyline whose vertices lie at one height (as other programs write a flat outline) is the
    // polyline of its vertices in that plane; one that leaves its plane has no planar form.
    bool curveForm(vorn::ge::PlanarCurve& out) const override;
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    std::vector<AcGePoint3d> points() const;
};
