// AcDbPoint.
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/point.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, POINT, nullptr)
VORN_DB_DEFINE_FILING(AcDbPoint, AcDbEntity)

using vorn::db::DxfSegment;
using vorn::db::Tag;

AcDbPoint::AcDbPoint() = default;
AcDbPoint::AcDbPoint(const AcGePoint3d& p) : m_pos(p) {}
AcDbPoint::~AcDbPoint() = default;
AcGePoint3d AcDbPoint::position() const { assertReadEnabled(); return m_pos; }
Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p) { assertWriteEnabled(); m_pos = p; return Acad::eOk; }
double AcDbPoint::thickness() const { assertReadEnabled(); return m_thickness; }
Acad::ErrorStatus AcDbPoint::setThickness(double t) { assertWriteEnabled(); m_thickness = t; return Acad::eOk; }
AcGeVector3d AcDbPoint::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDbPoint::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    return Acad::eOk;
}
double AcDbPoint::ecsRotation() const { assertReadEnabled(); return m_rotation; }
Acad::ErrorStatus AcDbPoint::setEcsRotation(double r) { assertWriteEnabled(); m_rotation = r; return Acad::eOk; }

bool AcDbPoint::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3d pts[2] = {m_pos, m_pos};
    wd->geometry().polyline(2, pts);
    return true;
}

Acad::ErrorStatus AcDbPoint::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    m_pos = m * m_pos;
    m_normal = vorn::db::safe_normal(m * m_normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    pts.append(m_pos);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    if (indices.contains(0)) m_pos += v;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d&,
                                               const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                               AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeNode) pts.append(m_pos);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbPoint");
    f->writePoint3d(10, m_pos);
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    if (m_rotation != 0) f->writeDouble(50, vorn::db::deg(m_rotation));
    vorn::db::write_kept(f, this, L"AcDbPoint");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbPoint::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbPoint"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: m_pos = t.point(); break;
        case 39: m_thickness = t.x(); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        case 50: m_rotation = vorn::db::rad(t.x()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}
