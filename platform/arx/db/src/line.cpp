// AcDbLine, AcDbCircle, AcDbArc and AcDbPoint.
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/circle.h>
#include <arx/db/line.h>
#include <arx/db/point.h>
#include <arx/ge/planar_curve.h>

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, LINE, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, CIRCLE, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, ARC, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, POINT, nullptr)

VORN_DB_DEFINE_FILING(AcDbLine, AcDbCurve)
VORN_DB_DEFINE_FILING(AcDbCircle, AcDbCurve)
VORN_DB_DEFINE_FILING(AcDbArc, AcDbCurve)
VORN_DB_DEFINE_FILING(AcDbPoint, AcDbEntity)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using PC = vorn::ge::PlanarCurve;

namespace {
double mid_snap(AcDb::OsnapMode m) { return m == AcDb::kOsModeMid; }
}  // namespace

// Line.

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
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = n.normal();
    return Acad::eOk;
}

bool AcDbLine::curveForm(PC& out) const {
    out = PC::line(m_start, m_end, m_normal);
    return true;
}

bool AcDbLine::setCurveForm(const PC& c) {
    if (c.kind() != PC::Kind::kLine) return false;
    assertWriteEnabled();
    m_start = c.lineStart();
    m_end = c.lineEnd();
    m_normal = c.frame().normal;
    return true;
}

bool AcDbLine::subWorldDraw(AcGiWorldDraw* wd) {
    AcGePoint3d pts[2] = {m_start, m_end};
    wd->geometry().polyline(2, pts);
    return true;
}

Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    m_start = m * m_start;
    m_end = m * m_end;
    AcGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    pts.append(m_start);
    pts.append(m_start + (m_end - m_start) * 0.5);
    pts.append(m_end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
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
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    f->writePoint3d(10, m_start);
    f->writePoint3d(11, m_end);
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDbLine");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbLine");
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

// Circle.

AcDbCircle::AcDbCircle() = default;
AcDbCircle::AcDbCircle(const AcGePoint3d& c, const AcGeVector3d& n, double r)
    : m_center(c), m_radius(r), m_normal(vorn::db::safe_normal(n)) {}
AcDbCircle::~AcDbCircle() = default;
AcGePoint3d AcDbCircle::center() const { assertReadEnabled(); return m_center; }
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) { assertWriteEnabled(); m_center = c; return Acad::eOk; }
double AcDbCircle::radius() const { assertReadEnabled(); return m_radius; }
Acad::ErrorStatus AcDbCircle::setRadius(double r) {
    if (!(r > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = r;
    return Acad::eOk;
}
AcGeVector3d AcDbCircle::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    return Acad::eOk;
}
double AcDbCircle::thickness() const { assertReadEnabled(); return m_thickness; }
Acad::ErrorStatus AcDbCircle::setThickness(double t) { assertWriteEnabled(); m_thickness = t; return Acad::eOk; }

bool AcDbCircle::curveForm(PC& out) const {
    if (!(m_radius > 0)) return false;
    out = PC::circle(m_center, m_normal, m_radius);
    return true;
}

bool AcDbCircle::setCurveForm(const PC& c) {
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
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    m_center = m * m_center;
    m_radius *= m.scale();
    m_normal = vorn::db::safe_normal(m * m_normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    pts.append(m_center);
    for (int i = 0; i < 4; ++i) pts.append(m_center + vorn::db::ocs_direction(m_normal, i * M_PI / 2) * m_radius);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    for (int i : indices) {
        if (i == 0) {
            m_center += v;
        } else if (i >= 1 && i <= 4) {
            AcGePoint3d q = m_center + vorn::db::ocs_direction(m_normal, (i - 1) * M_PI / 2) * m_radius + v;
            double r = q.distanceTo(m_center);
            if (r > 0) m_radius = r;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                                const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                                AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeCen) pts.append(m_center);
    else if (mode == AcDb::kOsModeQuad)
        for (int i = 0; i < 4; ++i) pts.append(m_center + vorn::db::ocs_direction(m_normal, i * M_PI / 2) * m_radius);
    else if (mode == AcDb::kOsModeNear && m_radius > 0)
        pts.append(PC::circle(m_center, m_normal, m_radius).closestPoint(pick));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbCircle");
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    f->writePoint3d(10, vorn::db::to_ocs(m_normal, m_center));
    f->writeDouble(40, m_radius);
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDbCircle");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbCircle");
    AcGePoint3d c;
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: c = t.point(); break;
        case 40: m_radius = t.x(); break;
        case 39: m_thickness = t.x(); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        default: seg.keep(t);
        }
    }
    m_center = vorn::db::from_ocs(m_normal, c);
    seg.finish(this);
    return f->filerStatus();
}

// Arc.

AcDbArc::AcDbArc() = default;
AcDbArc::AcDbArc(const AcGePoint3d& c, double r, double s, double e) : m_center(c), m_radius(r), m_start(s), m_end(e) {}
AcDbArc::AcDbArc(const AcGePoint3d& c, const AcGeVector3d& n, double r, double s, double e)
    : m_center(c), m_radius(r), m_start(s), m_end(e), m_normal(vorn::db::safe_normal(n)) {}
AcDbArc::~AcDbArc() = default;
AcGePoint3d AcDbArc::center() const { assertReadEnabled(); return m_center; }
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) { assertWriteEnabled(); m_center = c; return Acad::eOk; }
double AcDbArc::radius() const { assertReadEnabled(); return m_radius; }
Acad::ErrorStatus AcDbArc::setRadius(double r) {
    if (!(r > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = r;
    return Acad::eOk;
}
double AcDbArc::startAngle() const { assertReadEnabled(); return m_start; }
Acad::ErrorStatus AcDbArc::setStartAngle(double a) { assertWriteEnabled(); m_start = a; return Acad::eOk; }
double AcDbArc::endAngle() const { assertReadEnabled(); return m_end; }
Acad::ErrorStatus AcDbArc::setEndAngle(double a) { assertWriteEnabled(); m_end = a; return Acad::eOk; }
AcGeVector3d AcDbArc::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    return Acad::eOk;
}
double AcDbArc::thickness() const { assertReadEnabled(); return m_thickness; }
Acad::ErrorStatus AcDbArc::setThickness(double t) { assertWriteEnabled(); m_thickness = t; return Acad::eOk; }

bool AcDbArc::curveForm(PC& out) const {
    if (!(m_radius > 0)) return false;
    out = PC::arc(m_center, m_normal, m_radius, m_start, m_end);
    return true;
}

bool AcDbArc::setCurveForm(const PC& c) {
    if (c.kind() != PC::Kind::kArc) return false;
    assertWriteEnabled();
    m_center = c.center();
    m_radius = c.radius();
    m_start = c.startAngle();
    m_end = c.endAngle();
    m_normal = c.frame().normal;
    return true;
}

bool AcDbArc::subWorldDraw(AcGiWorldDraw* wd) {
    double sweep = vorn::db::norm_angle(m_end - m_start);
    if (sweep == 0) sweep = 2 * M_PI;
    wd->geometry().circularArc(m_center, m_radius, m_normal, vorn::db::ocs_direction(m_normal, m_start), sweep);
    return true;
}

Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    AcGeVector3d s = vorn::db::ocs_direction(m_normal, m_start), e = vorn::db::ocs_direction(m_normal, m_end);
    AcGeVector3d n = vorn::db::safe_normal(m * m_normal);
    AcGeVector3d s2 = m * s, e2 = m * e;
    m_center = m * m_center;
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
    double sweep = vorn::db::norm_angle(m_end - m_start);
    pts.append(m_center + vorn::db::ocs_direction(m_normal, m_start) * m_radius);
    pts.append(m_center + vorn::db::ocs_direction(m_normal, m_start + sweep / 2) * m_radius);
    pts.append(m_center + vorn::db::ocs_direction(m_normal, m_end) * m_radius);
    pts.append(m_center);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    for (int i : indices)
        if (i == 3) m_center += v;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                             const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    double sweep = vorn::db::norm_angle(m_end - m_start);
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
    f->writeString(100, L"AcDbCircle");
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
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
    AcGePoint3d c;
    {
        DxfSegment seg(f, L"AcDbCircle");
        for (const Tag& t : seg) {
            switch (t.code) {
            case 10: c = t.point(); break;
            case 40: m_radius = t.x(); break;
            case 39: m_thickness = t.x(); break;
            case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
            case 50: m_start = vorn::db::rad(t.x()); break;
            case 51: m_end = vorn::db::rad(t.x()); break;
            default: seg.keep(t);
            }
        }
        seg.finish(this);
    }
    DxfSegment seg(f, L"AcDbArc");
    for (const Tag& t : seg) {
        switch (t.code) {
        case 50: m_start = vorn::db::rad(t.x()); break;
        case 51: m_end = vorn::db::rad(t.x()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    m_center = vorn::db::from_ocs(m_normal, c);
    return f->filerStatus();
}

// Point.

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
    DxfSegment seg(f, L"AcDbPoint");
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
