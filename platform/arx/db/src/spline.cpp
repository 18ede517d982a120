// AcDbSpline.
#include "curve_form.h"
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/spline.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/tolerances.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbSpline, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, SPLINE, nullptr)
VORN_DB_DEFINE_FILING(AcDbSpline, AcDbCurve)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using vorn::db::draw_flattened;
using vorn::db::same_points;
using vorn::db::same_vector;
using PC = vorn::ge::PlanarCurve;

// The kept form with everything it was made from: it stays valid while all of that is unchanged,
// whichever way the spline was changed (its setters, grips, a transform, a filer, an undo).
struct AcDbSpline::FormCache {
    // These copies are compared field by field in sharedCurveForm; any difference from the
    // spline's current data means the cached form is rebuilt.
    int degree = 0;
    Adesk::Int16 flags = 0;
    std::vector<double> knots;
    std::vector<AcGePoint3d> ctrl;
    std::vector<double> weights;
    std::vector<AcGePoint3d> fit;
    AcGeVector3d startTan, endTan;
    std::shared_ptr<const PC> form;  // null when the data make no curve
};

namespace {

// The curve of a spline given by its fit points: through them and, when it is closed (as other
// programs write it), from the last back to the first; a cubic that leaves and arrives along the
// end tangents when the spline has both.
vorn::ge::Nurbs3d fit_curve(std::vector<AcGePoint3d> fit, bool closed, int degree, const AcGeVector3d& startTan,
                            const AcGeVector3d& endTan) {
    // A closed list of more than two fit points gets its first point appended unless the last
    // already equals it: A, B, C becomes A, B, C, A. With two points, closing is ignored.
    if (closed && fit.size() > 2 && !fit.front().isEqualTo(fit.back())) fit.push_back(fit.front());
    // A cubic with end tangents is used only when both tangents are nonzero, and the degree is
    // then not used. With one tangent or none, plain interpolation at the given degree applies.
    if (!startTan.isZeroLength() && !endTan.isZeroLength())
        return vorn::ge::Nurbs3d::interpolateWithEndTangents(fit, startTan, endTan);
    return vorn::ge::Nurbs3d::interpolate(fit, degree);
}

}  // namespace

AcDbSpline::AcDbSpline() = default;
// Order is degree plus one, so order 4 gives degree 3 and any order below 2 gives degree 1. The
// flags stay at their defaults and the weights stay empty.
AcDbSpline::AcDbSpline(const AcGePoint3dArray& fit, int order, double fitTol) : m_fitTol(fitTol) {
    m_fit = fit.items();
    auto n = vorn::ge::Nurbs3d::interpolate(m_fit, std::max(1, order - 1));
    m_degree = n.degree;
    m_knots = n.knots;
    m_ctrl = n.points;
}
AcDbSpline::AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& ctrl,
                       const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double ctrlTol, double knotTol) {
    // An invalid set makes setNurbsData return before any member changes, leaving the spline at
    // its defaults.
    setNurbsData(degree, rational, closed, periodic, ctrl, knots, weights, ctrlTol, knotTol);
}
AcDbSpline::~AcDbSpline() = default;

int AcDbSpline::degree() const { assertReadEnabled(); return m_degree; }
// The flag bits are 1 closed, 2 periodic, 4 rational and 8 planar, filed together as group 70.
bool AcDbSpline::isRational() const { assertReadEnabled(); return (m_flags & 4) != 0; }
bool AcDbSpline::isClosed() const { assertReadEnabled(); return (m_flags & 1) != 0; }
bool AcDbSpline::isPeriodic() const { assertReadEnabled(); return (m_flags & 2) != 0; }
bool AcDbSpline::isPlanar() const { assertReadEnabled(); return (m_flags & 8) != 0; }
int AcDbSpline::numControlPoints() const { assertReadEnabled(); return static_cast<int>(m_ctrl.size()); }
Acad::ErrorStatus AcDbSpline::getControlPointAt(int i, AcGePoint3d& p) const {
    assertReadEnabled();
    if (i < 0 || i >= static_cast<int>(m_ctrl.size())) return Acad::eInvalidIndex;
    p = m_ctrl[static_cast<std::size_t>(i)];
    return Acad::eOk;
}
int AcDbSpline::numFitPoints() const { assertReadEnabled(); return static_cast<int>(m_fit.size()); }
Acad::ErrorStatus AcDbSpline::getFitPointAt(int i, AcGePoint3d& p) const {
    assertReadEnabled();
    if (i < 0 || i >= static_cast<int>(m_fit.size())) return Acad::eInvalidIndex;
    p = m_fit[static_cast<std::size_t>(i)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                           AcGePoint3dArray& ctrl, AcGeDoubleArray& knots, AcGeDoubleArray& weights,
                                           double& ctrlTol, double& knotTol) const {
    assertReadEnabled();
    degree = m_degree;
    rational = (m_flags & 4) != 0;
    closed = (m_flags & 1) != 0;
    periodic = (m_flags & 2) != 0;
    ctrl.items() = m_ctrl;
    knots.items() = m_knots;
    // The weights are empty for a non-rational spline, since setNurbsData keeps them only when
    // rational is true.
    weights.items() = m_weights;
    ctrlTol = m_ctrlTol;
    knotTol = m_knotTol;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const AcGePoint3dArray& ctrl, const AcGeDoubleArray& knots,
                                           const AcGeDoubleArray& weights, double ctrlTol, double knotTol) {
    vorn::ge::Nurbs3d n;
    n.degree = degree;
    n.points = ctrl.items();
    n.knots = knots.items();
    if (rational) n.weights = weights.items();
    // Validation comes before assertWriteEnabled, so invalid data return eInvalidInput with
    // nothing changed.
    if (!n.isValid() || (rational && n.weights.size() != n.points.size())) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_degree = degree;
    m_ctrl = n.points;
    m_knots = n.knots;
    m_weights = n.weights;
    m_flags = static_cast<Adesk::Int16>((closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0));
    AcGeVector3d normal;
    // A non-planar set leaves m_normal as it was; only bit 8 stays clear.
    if (n.isPlanar(normal, vorn::ge::tolerance::kCoplanar)) {
        m_flags |= 8;
        m_normal = vorn::db::safe_normal(normal);
    }
    m_ctrlTol = ctrlTol;
    m_knotTol = knotTol;
    // Clearing the fit points means the spline is then given only by its control data; the end
    // tangents are kept.
    m_fit.clear();
    return Acad::eOk;
}

bool AcDbSpline::curveForm(PC& out) const {
    vorn::ge::Nurbs3d n;
    n.degree = m_degree;
    n.knots = m_knots;
    n.points = m_ctrl;
    n.weights = m_weights;
    n.periodic = (m_flags & 2) != 0;
    // When the control data do not make a valid curve, such as a record with fit points only, the
    // fit points are used. Fewer than two fit points, or a failed fit, gives false.
    if (!n.isValid()) {
        if (m_fit.size() < 2) return false;
        n = fit_curve(m_fit, (m_flags & 1) != 0, m_degree, m_startTan, m_endTan);
        if (!n.isValid()) return false;
    }
    out = PC::spline(n);
    return true;
}

// The cached form is reused only when every input matches its copy. For example, moving a
// control-point grip changes m_ctrl, so the next call rebuilds. A failed build is cached as null
// too. Holders of an earlier pointer keep their form alive even after the cache is replaced.
std::shared_ptr<const PC> AcDbSpline::sharedCurveForm() const {
    if (const FormCache* c = m_formCache.get()) {
        if (c->degree == m_degree && c->flags == m_flags && c->knots == m_knots && c->weights == m_weights &&
            same_points(c->ctrl, m_ctrl) && same_points(c->fit, m_fit) && same_vector(c->startTan, m_startTan) &&
            same_vector(c->endTan, m_endTan))
            return c->form;
    }
    auto cache = std::make_shared<FormCache>();
    cache->degree = m_degree;
    cache->flags = m_flags;
    cache->knots = m_knots;
    cache->ctrl = m_ctrl;
    cache->weights = m_weights;
    cache->fit = m_fit;
    cache->startTan = m_startTan;
    cache->endTan = m_endTan;
    PC form;
    if (curveForm(form)) cache->form = std::make_shared<const PC>(std::move(form));
    m_formCache = cache;
    return cache->form;
}

bool AcDbSpline::setCurveForm(const PC& c) {
    const vorn::ge::Nurbs3d* n = c.nurbs();
    // Only a spline-kind form that carries NURBS data is taken; otherwise false is returned with
    // nothing changed.
    if (c.kind() != PC::Kind::kSpline || !n) return false;
    assertWriteEnabled();
    m_degree = n->degree;
    m_knots = n->knots;
    m_ctrl = n->points;
    m_weights = n->weights;
    m_fit.clear();
    // Planar is always set and closed and periodic are cleared, with the normal taken from the
    // form's frame. The tolerances and tangents keep their values.
    m_flags = static_cast<Adesk::Int16>((n->isRational() ? 4 : 0) | 8);
    m_normal = c.frame().normal;
    return true;
}

bool AcDbSpline::subWorldDraw(AcGiWorldDraw* wd) {
    // A spline whose data make no curve draws nothing but still reports success.
    if (auto c = sharedCurveForm()) draw_flattened(wd, *c);
    return true;
}

Acad::ErrorStatus AcDbSpline::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    // Only points and vectors move; knots and weights are unchanged. The changed control points
    // make sharedCurveForm rebuild its cached form on the next call.
    for (auto& p : m_ctrl) p = m * p;
    for (auto& p : m_fit) p = m * p;
    // The tangents are transformed as vectors, so the translation part of m does not move them.
    m_startTan = m * m_startTan;
    m_endTan = m * m_endTan;
    m_normal = vorn::db::safe_normal(m * m_normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    // The grips are the fit points when there are any, otherwise the control points.
    // subMoveGripPointsAt reads its indices against the same list.
    for (const auto& p : m_fit.empty() ? m_ctrl : m_fit) pts.append(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    // Moving fit points refits the whole curve from them, replacing degree, knots and control
    // points and clearing the weights. Out-of-range indices are skipped.
    if (!m_fit.empty()) {
        for (int i : indices)
            if (i >= 0 && i < static_cast<int>(m_fit.size())) m_fit[static_cast<std::size_t>(i)] += v;
        auto n = fit_curve(m_fit, (m_flags & 1) != 0, m_degree, m_startTan, m_endTan);
        m_degree = n.degree;
        m_knots = n.knots;
        m_ctrl = n.points;
        m_weights.clear();
        return Acad::eOk;
    }
    for (int i : indices)
        if (i >= 0 && i < static_cast<int>(m_ctrl.size())) m_ctrl[static_cast<std::size_t>(i)] += v;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbSpline");
    if (m_flags & 8) f->writeVector3d(210, m_normal);
    f->writeInt16(70, m_flags);
    f->writeInt16(71, static_cast<Adesk::Int16>(m_degree));
    // Each count is written ahead of its list as Int16, and dxfInOwn checks it against the values
    // that follow.
    f->writeInt16(72, static_cast<Adesk::Int16>(m_knots.size()));
    f->writeInt16(73, static_cast<Adesk::Int16>(m_ctrl.size()));
    f->writeInt16(74, static_cast<Adesk::Int16>(m_fit.size()));
    f->writeDouble(42, m_knotTol);
    f->writeDouble(43, m_ctrlTol);
    if (!m_fit.empty()) f->writeDouble(44, m_fitTol);
    if (!m_startTan.isZeroLength()) f->writeVector3d(12, m_startTan);
    if (!m_endTan.isZeroLength()) f->writeVector3d(13, m_endTan);
    for (double k : m_knots) f->writeDouble(40, k);
    for (double w : m_weights) f->writeDouble(41, w);
    for (const auto& p : m_ctrl) f->writePoint3d(10, p);
    for (const auto& p : m_fit) f->writePoint3d(11, p);
    // The groups kept from a foreign record are written after this class's own groups.
    vorn::db::write_kept(f, this, L"AcDbSpline");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbSpline::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbSpline"sv);
    // A count of −1 means the group was absent, and that list's length is then not checked.
    std::int64_t nk = -1, nc = -1, nf = -1;
    // The lists are cleared before reading so a second read does not append to the first. Scalar
    // fields keep their earlier values when their groups are missing.
    m_knots.clear();
    m_ctrl.clear();
    m_weights.clear();
    m_fit.clear();
    for (const Tag& t : seg) {
        switch (t.code) {
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        case 70: m_flags = static_cast<Adesk::Int16>(t.i); break;
        case 71: m_degree = static_cast<int>(t.i); break;
        case 72: nk = t.i; break;
        case 73: nc = t.i; break;
        case 74: nf = t.i; break;
        case 42: m_knotTol = t.x(); break;
        case 43: m_ctrlTol = t.x(); break;
        case 44: m_fitTol = t.x(); break;
        case 12: m_startTan = t.vector(); break;
        case 13: m_endTan = t.vector(); break;
        case 40: m_knots.push_back(t.x()); break;
        case 41: m_weights.push_back(t.x()); break;
        case 10: m_ctrl.push_back(t.point()); break;
        case 11: m_fit.push_back(t.point()); break;
        default: seg.keep(t);
        }
    }
    // Unknown groups are stored here, before the checks below, so they are kept even when the
    // record is then rejected.
    seg.finish(this);
    // Counts must agree with what follows, and the knots with the control points.
    if ((nk >= 0 && nk != static_cast<std::int64_t>(m_knots.size())) ||
        (nc >= 0 && nc != static_cast<std::int64_t>(m_ctrl.size())) ||
        (nf >= 0 && nf != static_cast<std::int64_t>(m_fit.size())))
        return Acad::eBadDxfSequence;
    // A degree outside 1 to 25 is rejected.
    if (m_degree < 1 || m_degree > 25) return Acad::eBadDxfSequence;
    // For example, four control points at degree 3 need 8 knots.
    if (!m_ctrl.empty() && m_knots.size() != m_ctrl.size() + static_cast<std::size_t>(m_degree) + 1)
        return Acad::eBadDxfSequence;
    if (!m_weights.empty() && m_weights.size() != m_ctrl.size()) return Acad::eBadDxfSequence;
    // Equal neighbouring knots pass, since repeated knots are allowed; only a decrease is
    // rejected.
    for (std::size_t i = 1; i < m_knots.size(); ++i)
        if (m_knots[i] < m_knots[i - 1]) return Acad::eBadDxfSequence;
    // A usable record needs either control points or at least two fit points, which matches what
    // curveForm can build from.
    if (m_ctrl.empty() && m_fit.size() < 2) return Acad::eBadDxfSequence;
    return f->filerStatus();
}
