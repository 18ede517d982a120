// AcDbEllipse.
#include "curve_form.h"
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/spline.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/tolerances.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

// Keeps an ellipse or elliptical arc as a centre, a normal, a major-axis vector, a minor-to-major
// ratio and start and end parameters. set, setCurveForm, subTransformBy and dxfInOwn write these
// fields, and the geometric form used for drawing is built from them on demand. sharedCurveForm
// keeps the last built form along with a copy of the fields it came from, and rebuilds it once any
// of them differs. DXF writes groups 10, 11, 210, 40, 41 and 42. Reading accepts them in any
// order, keeps unknown groups, and rejects the record afterwards if the major axis or ratio is
// unusable.
ACRX_DXF_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, ELLIPSE, nullptr)
VORN_DB_DEFINE_FILING(AcDbEllipse, AcDbCurve)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using vorn::db::draw_flattened;
using vorn::db::same_points;
using vorn::db::same_vector;
using PC = vorn::ge::PlanarCurve;

// The kept form with everything it was made from (see the spline's).
struct AcDbEllipse::FormCache {
    // Copies of the fields the form was built from; sharedCurveForm compares them against the live
    // fields to decide whether the form is stale.
    AcGePoint3d center;
    AcGeVector3d normal, major;
    double ratio = 0.0, start = 0.0, end = 0.0;
    // Null when curveForm refused the fields, so a degenerate ellipse caches its null result too.
    std::shared_ptr<const PC> form;
};

AcDbEllipse::AcDbEllipse() = default;
AcDbEllipse::AcDbEllipse(const AcGePoint3d& c, const AcGeVector3d& n, const AcGeVector3d& major, double ratio,
                         double s, double e) {
    set(c, n, major, ratio, s, e);
}
AcDbEllipse::~AcDbEllipse() = default;
AcGePoint3d AcDbEllipse::center() const { assertReadEnabled(); return m_center; }
AcGeVector3d AcDbEllipse::normal() const { assertReadEnabled(); return m_normal; }
AcGeVector3d AcDbEllipse::majorAxis() const { assertReadEnabled(); return m_major; }
AcGeVector3d AcDbEllipse::minorAxis() const { assertReadEnabled(); return m_normal.crossProduct(m_major) * m_ratio; }
double AcDbEllipse::radiusRatio() const { assertReadEnabled(); return m_ratio; }
double AcDbEllipse::startAngle() const { assertReadEnabled(); return m_start; }
double AcDbEllipse::endAngle() const { assertReadEnabled(); return m_end; }
bool AcDbEllipse::isClosed() const {
    assertReadEnabled();
    // Closed when the span is a full turn within the rounding tolerance, or when end equals start
    // exactly. For example, 0 to 6.2831853 counts as closed.
    return std::fabs(m_end - m_start - 2 * M_PI) < vorn::ge::tolerance::kAngleRounding || m_end == m_start;
}

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& c, const AcGeVector3d& n, const AcGeVector3d& major, double ratio,
                                   double s, double e) {
    // !(ratio > 0) also rejects NaN. The ratio may exceed 1 only by 1e-12. Every check comes
    // before any field changes.
    if (major.isZeroLength() || n.isZeroLength() || !(ratio > 0) || ratio > 1.0 + 1e-12) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_center = c;
    m_normal = vorn::db::safe_normal(n);
    m_major = major;
    m_ratio = ratio;
    m_start = s;
    m_end = e;
    return Acad::eOk;
}

bool AcDbEllipse::curveForm(PC& out) const {
    if (m_major.isZeroLength() || !(m_ratio > 0)) return false;
    double e = m_end;
    // An end not after the start gets a full turn added, so the span is positive. For example,
    // start 5 and end 1 give end ≈ 7.283 and a span ≈ 2.283; end == start gives a whole ellipse.
    if (e <= m_start) e += 2 * M_PI;
    out = PC::ellipse(m_center, m_normal, m_major, m_ratio, m_start, e);
    return true;
}

std::shared_ptr<const PC> AcDbEllipse::sharedCurveForm() const {
    if (const FormCache* c = m_formCache.get()) {
        // The centre and scalars must match exactly; the vectors are compared through same_vector.
        if (c->center.x == m_center.x && c->center.y == m_center.y && c->center.z == m_center.z && same_vector(c->normal, m_normal) && same_vector(c->major, m_major) &&
            c->ratio == m_ratio && c->start == m_start && c->end == m_end)
            return c->form;
    }
    // A new snapshot is made rather than editing the old one, so callers still holding an earlier
    // form keep it unchanged.
    auto cache = std::make_shared<FormCache>();
    cache->center = m_center;
    cache->normal = m_normal;
    cache->major = m_major;
    cache->ratio = m_ratio;
    cache->start = m_start;
    cache->end = m_end;
    PC form;
    if (curveForm(form)) cache->form = std::make_shared<const PC>(std::move(form));
    m_formCache = cache;
    return cache->form;
}

bool AcDbEllipse::setCurveForm(const PC& c) {
    // Only ellipse kinds are taken; any other kind returns false with no field changed. The ratio
    // is not range-checked here.
    if (c.kind() != PC::Kind::kEllipse) return false;
    assertWriteEnabled();
    m_center = c.center();
    m_normal = c.frame().normal;
    m_major = c.majorAxis();
    m_ratio = c.radiusRatio();
    m_start = c.startParam();
    m_end = c.endParam();
    return true;
}

bool AcDbEllipse::subWorldDraw(AcGiWorldDraw* wd) {
    // A degenerate ellipse has no form and draws nothing, yet still reports success.
    if (auto c = sharedCurveForm()) draw_flattened(wd, *c);
    return true;
}

Acad::ErrorStatus AcDbEllipse::subTransformBy(const AcGeMatrix3d& m) {
    // Only uniform-scale orthogonal matrices keep an ellipse an ellipse with the same ratio and
    // parameters; any other matrix is refused.
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    // The minor direction is taken from the old normal before the major axis moves.
    AcGeVector3d minor = m_normal.crossProduct(m_major);
    m_center = m * m_center;
    m_major = m * m_major;
    AcGeVector3d minor2 = m * minor;
    // The normal is rebuilt from the transformed axes, so under a mirror it flips, and normal ×
    // major still points along the transformed minor axis.
    m_normal = vorn::db::safe_normal(m_major.crossProduct(minor2));
    return Acad::eOk;
}

// Returns the centre, then the ends of the major, minor, opposite major and opposite minor axes,
// whatever the start and end parameters.
Acad::ErrorStatus AcDbEllipse::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    AcGeVector3d minor = m_normal.crossProduct(m_major) * m_ratio;
    pts.append(m_center);
    pts.append(m_center + m_major);
    pts.append(m_center + minor);
    pts.append(m_center - m_major);
    pts.append(m_center - minor);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbEllipse");
    f->writePoint3d(10, m_center);
    f->writeVector3d(11, m_major);
    // The normal is written only when it is not world Z.
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    f->writeDouble(40, m_ratio);
    f->writeDouble(41, m_start);
    f->writeDouble(42, m_end);
    // Groups kept from an earlier read go out after the ellipse's own.
    vorn::db::write_kept(f, this, L"AcDbEllipse");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbEllipse::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbEllipse"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: m_center = t.point(); break;
        case 11: m_major = t.vector(); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        case 40: m_ratio = t.x(); break;
        case 41: m_start = t.x(); break;
        case 42: m_end = t.x(); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    // Checked after the segment is finished. The ratio bound is looser here than in set, and any
    // invalid input still leaves the fields as read.
    if (m_major.isZeroLength() || !(m_ratio > 0) || m_ratio > 1.000001) return Acad::eBadDxfSequence;
    return f->filerStatus();
}
