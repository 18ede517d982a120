// AcDbCircle.
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/circle.h>
#include <arx/ge/planar_curve.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

// Registers AcDbCircle as a child of AcDbCurve, filed under the DXF name CIRCLE.
ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, CIRCLE, nullptr)
VORN_DB_DEFINE_FILING(AcDbCircle, AcDbCurve)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using PC = vorn::ge::PlanarCurve;

AcDbCircle::AcDbCircle() = default;
// The normal goes through safe_normal. The radius is stored as given and is not checked as
// setRadius checks it.
AcDbCircle::AcDbCircle(const AcGePoint3d& c, const AcGeVector3d& n, double r)
    : m_center(c), m_radius(r), m_normal(vorn::db::safe_normal(n)) {}
AcDbCircle::~AcDbCircle() = default;
AcGePoint3d AcDbCircle::center() const { assertReadEnabled(); return m_center; }
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) { assertWriteEnabled(); m_center = c; return Acad::eOk; }
double AcDbCircle::radius() const { assertReadEnabled(); return m_radius; }
Acad::ErrorStatus AcDbCircle::setRadius(double r) {
    // Written as !(r > 0) so that zero, negative radii and NaN are all rejected, because NaN fails
    // every comparison. For example, r = 0 returns eInvalidInput with the circle unchanged.
    if (!(r > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = r;
    return Acad::eOk;
}
AcGeVector3d AcDbCircle::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
    // A zero vector has no direction to normalize and is refused. Any other vector is stored as
    // the unit vector from safe_normal.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    return Acad::eOk;
}
double AcDbCircle::thickness() const { assertReadEnabled(); return m_thickness; }
Acad::ErrorStatus AcDbCircle::setThickness(double t) { assertWriteEnabled(); m_thickness = t; return Acad::eOk; }

bool AcDbCircle::curveForm(PC& out) const {
    // A radius that is not positive can still come in through the constructor or dxfInOwn. Such a
    // circle gives no curve form, so the curve queries built on curveForm fail for it.
    if (!(m_radius > 0)) return false;
    out = PC::circle(m_center, m_normal, m_radius);
    return true;
}

bool AcDbCircle::setCurveForm(const PC& c) {
    // Only a circle form is accepted, so an arc form returns false and leaves the entity as it
    // was. Thickness is never touched.
    if (c.kind() != PC::Kind::kCircle) return false;
    assertWriteEnabled();
    m_center = c.center();
    m_radius = c.radius();
    m_normal = c.frame().normal;
    return true;
}

bool AcDbCircle::subWorldDraw(AcGiWorldDraw* wd) {
    wd->geometry().circle(m_center, m_radius, m_normal);
    return true;
}

Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& m) {
    // Only a uniformly scaled, orthogonal matrix keeps a circle a circle. Anything else returns
    // eNotApplicable with nothing changed.
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    m_center = m * m_center;
    // The radius grows by the matrix's uniform scale. A radius of 3 under a scale of 2 becomes 6.
    m_radius *= m.scale();
    // The matrix also scales the normal, so it is normalized again.
    m_normal = vorn::db::safe_normal(m * m_normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    pts.append(m_center);
    // Grip 0 is the center. Grips 1 to 4 are the quadrant points at 0, 90, 180 and 270 degrees in
    // the circle's OCS, which is the order subMoveGripPointsAt relies on.
    for (int i = 0; i < 4; ++i) pts.append(m_center + vorn::db::ocs_direction(m_normal, i * M_PI / 2) * m_radius);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    // Indices are applied in the order given. If the center comes before a quadrant, that quadrant
    // is measured from the moved center.
    for (int i : indices) {
        if (i == 0) {
            m_center += v;
        } else if (i >= 1 && i <= 4) {
            // Rebuilds quadrant point i-1 and moves it. Take radius 5 with grip 1 at
            // center+(5,0,0): moved by (1,0,0) it gives r = 6, and moved by (0,3,0) it gives r =
            // sqrt(34), about 5.83.
            AcGePoint3d q = m_center + vorn::db::ocs_direction(m_normal, (i - 1) * M_PI / 2) * m_radius + v;
            double r = q.distanceTo(m_center);
            // A grip dragged onto the center gives r = 0, which is ignored so the old radius
            // stays.
            if (r > 0) m_radius = r;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                                const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                                AcDbIntArray&) const {
    assertReadEnabled();
    // Quadrant snaps use the same four points as the grips. Nearest snaps build a planar circle
    // only when the radius is positive.
    if (mode == AcDb::kOsModeCen) pts.append(m_center);
    else if (mode == AcDb::kOsModeQuad)
        for (int i = 0; i < 4; ++i) pts.append(m_center + vorn::db::ocs_direction(m_normal, i * M_PI / 2) * m_radius);
    else if (mode == AcDb::kOsModeNear && m_radius > 0)
        pts.append(PC::circle(m_center, m_normal, m_radius).closestPoint(pick));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbCircle");
    // A zero thickness is left out of the record, so a reader with no group 39 keeps its thickness
    // unchanged.
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    // The center is written in OCS coordinates, so readers must pair group 10 with the normal in
    // 210.
    f->writePoint3d(10, vorn::db::to_ocs(m_normal, m_center));
    f->writeDouble(40, m_radius);
    // The normal is written only when it is not world Z. dxfInOwn keeps the normal it already has
    // when 210 is missing.
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDbCircle");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dxfInOwn(AcDbDxfFiler* f) {
    // A DxfSegment over the AcDbCircle subclass data. Groups with codes it does not handle are
    // passed to seg.keep, and write_kept in dxfOutOwn writes kept groups out again.
    DxfSegment seg(f, L"AcDbCircle"sv);
    AcGePoint3d c;
    for (const Tag& t : seg) {
        switch (t.code) {
        // The center is held in OCS until the loop ends, because group 210 may follow group 10 and
        // the conversion needs the final normal.
        case 10: c = t.point(); break;
        case 40: m_radius = t.x(); break;
        case 39: m_thickness = t.x(); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        default: seg.keep(t);
        }
    }
    // Converts once, with whichever normal was read or already held.
    m_center = vorn::db::from_ocs(m_normal, c);
    seg.finish(this);
    return f->filerStatus();
}
