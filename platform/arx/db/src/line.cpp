// AcDbLine.
#include "dxf_filer.h"
#include "ocs.h"
#include "reference_extents.h"

#include <arx/db/line.h>
#include <arx/ge/planar_curve.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, LINE, nullptr)
VORN_DB_DEFINE_FILING(AcDbLine, AcDbCurve)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using PC = vorn::ge::PlanarCurve;

namespace {
// Nonzero only for the midpoint mode; subGetOsnapPoints uses it as a condition, so 1.0 counts as
// true and 0.0 as false.
double mid_snap(AcDb::OsnapMode m) { return m == AcDb::kOsModeMid; }
}  // namespace

AcDbLine::AcDbLine() = default;
AcDbLine::AcDbLine(const AcGePoint3d& s, const AcGePoint3d& e) : m_start(s), m_end(e) {}
AcDbLine::~AcDbLine() = default;
AcGePoint3d AcDbLine::startPoint() const { assertReadEnabled(); return m_start; }
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) { assertWriteEnabled(); m_start = p; return Acad::eOk; }
AcGePoint3d AcDbLine::endPoint() const { assertReadEnabled(); return m_end; }
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) { assertWriteEnabled(); m_end = p; return Acad::eOk; }
double AcDbLine::thickness() const { assertReadEnabled(); return m_thickness; }
Acad::ErrorStatus AcDbLine::setThickness(double t) { assertWriteEnabled(); m_thickness = t; return Acad::eOk; }
AcGeVector3d AcDbLine::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& n) {
    // A zero vector is rejected before the object is opened for write, so the line is left as it
    // was. Any other vector is stored at unit length, so (0,0,5) is kept as (0,0,1).
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = n.normal();
    return Acad::eOk;
}

// Always succeeds. The planar line is built from the two ends and the normal only, so thickness is
// not carried into it.
bool AcDbLine::curveForm(PC& out) const {
    out = PC::line(m_start, m_end, m_normal);
    return true;
}

bool AcDbLine::setCurveForm(const PC& c) {
    // Only a line kind is taken; any other curve returns false without opening the object for
    // write. The normal comes from the curve's frame.
    if (c.kind() != PC::Kind::kLine) return false;
    assertWriteEnabled();
    m_start = c.lineStart();
    m_end = c.lineEnd();
    m_normal = c.frame().normal;
    return true;
}

bool AcDbLine::subWorldDraw(AcGiWorldDraw* wd) {
    // Draws a two-point polyline of the ends; thickness and normal play no part in what is drawn
    // here.
    AcGePoint3d pts[2] = {m_start, m_end};
    wd->geometry().polyline(2, pts);
    return true;
}

void vorn::db::append_drawn_points(const AcDbLine* line, std::vector<AcGePoint3d>& points) {
    // As subWorldDraw: one polyline of its two ends, which the recorder moves through its transform.
    points.push_back(line->startPoint());
    points.push_back(line->endPoint());
}

Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    m_start = m * m_start;
    m_end = m * m_end;
    // The normal is moved as a vector and kept only if the result is not zero length. A matrix
    // that flattens the normal to zero leaves the old normal in place.
    AcGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    // Grip indices are fixed by this order: 0 start, 1 midpoint, 2 end, and subMoveGripPointsAt
    // depends on it. For start (0,0,0) and end (4,2,0) the midpoint grip is (2,1,0).
    pts.append(m_start);
    pts.append(m_start + (m_end - m_start) * 0.5);
    pts.append(m_end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    // Each index is applied in turn, and any other index is ignored. Index 1 moves both ends, so
    // the line shifts without turning. Indices {0,1} move the start by 2v and the end by v.
    for (int i : indices) {
        if (i == 0) m_start += v;
        else if (i == 2) m_end += v;
        else if (i == 1) {
            m_start += v;
            m_end += v;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                              const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                              AcDbIntArray&) const {
    assertReadEnabled();
    // End gives both ends, Mid the halfway point, and Near the point on the segment closest to the
    // pick. Every other mode adds nothing and still returns eOk.
    if (mode == AcDb::kOsModeEnd) {
        pts.append(m_start);
        pts.append(m_end);
    } else if (mid_snap(mode)) {
        pts.append(m_start + (m_end - m_start) * 0.5);
    } else if (mode == AcDb::kOsModeNear) {
        pts.append(PC::line(m_start, m_end, m_normal).closestPoint(pick));
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbLine");
    // Thickness is written only when nonzero and the normal only when it is not world Z, so
    // default values leave no groups. write_kept then appends the groups kept from an earlier
    // read.
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    f->writePoint3d(10, m_start);
    f->writePoint3d(11, m_end);
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDbLine");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbLine"sv);
    // Groups are taken in whatever order they come. A group that is absent leaves the current
    // value. Unknown codes are kept by the segment and handed back to the object by finish.
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: m_start = t.point(); break;
        case 11: m_end = t.point(); break;
        case 39: m_thickness = t.x(); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}
