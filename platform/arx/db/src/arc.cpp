// AcDbArc.
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/circle.h>
#include <arx/ge/planar_curve.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, ARC, nullptr)
VORN_DB_DEFINE_FILING(AcDbArc, AcDbCurve)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using PC = vorn::ge::PlanarCurve;

AcDbArc::AcDbArc() = default;
// This form takes no normal, so m_normal keeps its member default; only the next constructor
// passes one through safe_normal.
AcDbArc::AcDbArc(const AcGePoint3d& c, double r, double s, double e) : m_center(c), m_radius(r), m_start(s), m_end(e) {}
AcDbArc::AcDbArc(const AcGePoint3d& c, const AcGeVector3d& n, double r, double s, double e)
    : m_center(c), m_radius(r), m_start(s), m_end(e), m_normal(vorn::db::safe_normal(n)) {}
AcDbArc::~AcDbArc() = default;
AcGePoint3d AcDbArc::center() const { assertReadEnabled(); return m_center; }
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) { assertWriteEnabled(); m_center = c; return Acad::eOk; }
double AcDbArc::radius() const { assertReadEnabled(); return m_radius; }
Acad::ErrorStatus AcDbArc::setRadius(double r) {
    // !(r > 0) also rejects NaN, which a test of r <= 0 would let through; the check runs before
    // assertWriteEnabled, so bad input returns eInvalidInput without touching the object.
    if (!(r > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = r;
    return Acad::eOk;
}
double AcDbArc::startAngle() const { assertReadEnabled(); return m_start; }
// Angles are stored as given, in radians, with no normalisation; norm_angle is applied only where
// a sweep is computed.
Acad::ErrorStatus AcDbArc::setStartAngle(double a) { assertWriteEnabled(); m_start = a; return Acad::eOk; }
double AcDbArc::endAngle() const { assertReadEnabled(); return m_end; }
Acad::ErrorStatus AcDbArc::setEndAngle(double a) { assertWriteEnabled(); m_end = a; return Acad::eOk; }
AcGeVector3d AcDbArc::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
    // A zero vector has no direction, so it is refused before safe_normal sees it.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    return Acad::eOk;
}
double AcDbArc::thickness() const { assertReadEnabled(); return m_thickness; }
Acad::ErrorStatus AcDbArc::setThickness(double t) { assertWriteEnabled(); m_thickness = t; return Acad::eOk; }

bool AcDbArc::curveForm(PC& out) const {
    // A zero, negative or NaN radius gives false and leaves out untouched.
    if (!(m_radius > 0)) return false;
    out = PC::arc(m_center, m_normal, m_radius, m_start, m_end);
    return true;
}

bool AcDbArc::setCurveForm(const PC& c) {
    // Any kind other than an arc returns false and leaves the arc unchanged.
    if (c.kind() != PC::Kind::kArc) return false;
    assertWriteEnabled();
    m_center = c.center();
    m_radius = c.radius();
    m_start = c.startAngle();
    m_end = c.endAngle();
    // The normal is taken from the curve's frame as is, without passing through safe_normal.
    m_normal = c.frame().normal;
    return true;
}

bool AcDbArc::subWorldDraw(AcGiWorldDraw* wd) {
    double sweep = vorn::db::norm_angle(m_end - m_start);
    // Equal start and end angles normalise to a sweep of 0 and are drawn as a full turn of 2π
    // instead of nothing, e.g. start 1.0 and end 1.0.
    if (sweep == 0) sweep = 2 * M_PI;
    // The start direction is the start angle measured in the plane of the normal; the arc is swept
    // from it through sweep.
    wd->geometry().circularArc(m_center, m_radius, m_normal, vorn::db::ocs_direction(m_normal, m_start), sweep);
    return true;
}

Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& m) {
    // Only a uniformly scaled orthogonal matrix keeps an arc an arc; any other matrix returns
    // eNotApplicable and changes nothing.
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    // The end directions are taken in the old plane before the normal changes; transformed and
    // then measured in the new plane, they give the new angles.
    AcGeVector3d s = vorn::db::ocs_direction(m_normal, m_start), e = vorn::db::ocs_direction(m_normal, m_end);
    AcGeVector3d n = vorn::db::safe_normal(m * m_normal);
    AcGeVector3d s2 = m * s, e2 = m * e;
    m_center = m * m_center;
    // m.scale() is the uniform factor, e.g. a radius of 2 under a scale of 3 becomes 6.
    m_radius *= m.scale();
    m_normal = n;
    double a = vorn::db::ocs_angle(n, s2), b = vorn::db::ocs_angle(n, e2);
    // A mirror turns the arc's direction: the ends swap.
    if (m.det() < 0) std::swap(a, b);
    m_start = a;
    m_end = b;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    // Grip order is start, middle of the sweep, end, centre; subMoveGripPointsAt relies on the
    // centre being index 3.
    double sweep = vorn::db::norm_angle(m_end - m_start);
    pts.append(m_center + vorn::db::ocs_direction(m_normal, m_start) * m_radius);
    // The middle grip lies half the sweep past the start, e.g. start 0 and end π/2 put it at π/4.
    pts.append(m_center + vorn::db::ocs_direction(m_normal, m_start + sweep / 2) * m_radius);
    pts.append(m_center + vorn::db::ocs_direction(m_normal, m_end) * m_radius);
    pts.append(m_center);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    // Only the centre grip moves, and it translates the whole arc; indices 0 to 2 are ignored, and
    // a 3 listed twice moves the arc twice.
    for (int i : indices)
        if (i == 3) m_center += v;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                             const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    double sweep = vorn::db::norm_angle(m_end - m_start);
    // Modes other than end, mid, centre and nearest add no points; nearest also needs a positive
    // radius because the planar curve is built from it.
    if (mode == AcDb::kOsModeEnd) {
        pts.append(m_center + vorn::db::ocs_direction(m_normal, m_start) * m_radius);
        pts.append(m_center + vorn::db::ocs_direction(m_normal, m_end) * m_radius);
    } else if (mode == AcDb::kOsModeMid) {
        pts.append(m_center + vorn::db::ocs_direction(m_normal, m_start + sweep / 2) * m_radius);
    } else if (mode == AcDb::kOsModeCen) {
        pts.append(m_center);
    } else if (mode == AcDb::kOsModeNear && m_radius > 0) {
        pts.append(PC::arc(m_center, m_normal, m_radius, m_start, m_end).closestPoint(pick));
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::dxfOutOwn(AcDbDxfFiler* f) const {
    // Written as two subclass segments: the circle's fields first, then the arc's angles in
    // degrees; write_kept follows each segment under the same name that dxfInOwn uses to keep
    // unread tags.
    f->writeString(100, L"AcDbCircle");
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    // Thickness is written only when nonzero, and the normal only when it is not world Z; the
    // centre goes out in the normal's OCS, matching from_ocs in dxfInOwn.
    f->writePoint3d(10, vorn::db::to_ocs(m_normal, m_center));
    f->writeDouble(40, m_radius);
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDbCircle");
    f->writeString(100, L"AcDbArc");
    f->writeDouble(50, vorn::db::deg(m_start));
    f->writeDouble(51, vorn::db::deg(m_end));
    vorn::db::write_kept(f, this, L"AcDbArc");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbArc::dxfInOwn(AcDbDxfFiler* f) {
    // The centre is read in OCS and held here until the normal, which may come after it in the
    // segment, is known.
    AcGePoint3d c;
    {
        DxfSegment seg(f, L"AcDbCircle"sv);
        for (const Tag& t : seg) {
            switch (t.code) {
            case 10: c = t.point(); break;
            case 40: m_radius = t.x(); break;
            case 39: m_thickness = t.x(); break;
            case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
            // Angles are accepted in the circle segment too, so a record that puts 50 and 51 there
            // still loads; repeated in the arc segment, they are overwritten.
            case 50: m_start = vorn::db::rad(t.x()); break;
            case 51: m_end = vorn::db::rad(t.x()); break;
            default: seg.keep(t);
            }
        }
        // The block scope ends the first segment before the second DxfSegment is opened on the
        // same filer.
        seg.finish(this);
    }
    DxfSegment seg(f, L"AcDbArc"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 50: m_start = vorn::db::rad(t.x()); break;
        case 51: m_end = vorn::db::rad(t.x()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    // The centre is converted last, once the normal has been read.
    m_center = vorn::db::from_ocs(m_normal, c);
    return f->filerStatus();
}
