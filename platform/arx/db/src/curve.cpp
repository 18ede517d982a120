// AcDbCurve: the curve protocol answered from the curve's geometric form.
#include "internal.h"

#include <arx/db/circle.h>
#include <arx/db/curve.h>
#include <arx/db/line.h>
#include <arx/db/polyline.h>
#include <arx/db/spline.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/tolerances.h>

#include <cmath>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)

namespace {
namespace tolerance = vorn::ge::tolerance;

double tol() { return AcGeContext::gTol.equalPoint(); }
// Points handed in by callers are "on" the curve within the smallest length the commands tell apart,
// grown only by the rounding their own coordinates carry: a point a millimetre beside a polyline in
// a national grid is beside it, as it is near the origin.
double point_tol(const AcGePoint3d& p) {
    return tolerance::forMagnitude(tolerance::kSmallLength, tolerance::magnitudeOf(p));
}
// The largest absolute coordinate of the curve's extents (kept with a long polyline), 1 at the least.
double coordinate_size(const vorn::ge::PlanarCurve& c) {
    AcGePoint3d lo, hi;
    c.keptExtents(lo, hi);
    return std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(hi.x), std::fabs(hi.y), 1.0});
}
// How far a parameter may run past the curve's ends and still be taken as its end: the rounding of
// the parameter itself, whatever the coordinates (a parameter is no coordinate: an arc's is an angle).
double param_slack(const vorn::ge::PlanarCurve& c) {
    return tol() * std::max({1.0, std::fabs(c.startParam()), std::fabs(c.endParam())});
}
// How far a distance may run past the curve's length and still be taken as its end: distances are
// measured between points, so they carry the rounding of the points' coordinates.
double length_slack(const vorn::ge::PlanarCurve& c) {
    return tolerance::forMagnitude(tolerance::kSmallLength, coordinate_size(c));
}
}  // namespace

namespace vorn::db {

bool planar_curve_of(const AcDbEntity* ent, vorn::ge::PlanarCurve& out) {
    const AcDbCurve* c = AcDbCurve::cast(ent);
    return c && c->curveForm(out);
}

std::shared_ptr<const vorn::ge::PlanarCurve> shared_curve_of(const AcDbEntity* ent) {
    const AcDbCurve* c = AcDbCurve::cast(ent);
    return c ? c->sharedCurveForm() : nullptr;
}

AcDbCurve* curve_entity_from(const vorn::ge::PlanarCurve& c) {
    using K = vorn::ge::PlanarCurve::Kind;
    AcDbCurve* made = nullptr;
    switch (c.kind()) {
    case K::kLine: made = new AcDbLine; break;
    case K::kArc: made = new AcDbArc; break;
    case K::kCircle: made = new AcDbCircle; break;
    case K::kPolyline: made = new AcDbPolyline; break;
    case K::kEllipse: made = new AcDbEllipse; break;
    case K::kSpline: made = new AcDbSpline; break;
    }
    if (made && !ObjectAccess::setCurve(made, c)) {
        delete made;
        made = nullptr;
    }
    return made;
}

}  // namespace vorn::db

AcDbCurve::AcDbCurve() = default;

std::shared_ptr<const vorn::ge::PlanarCurve> AcDbCurve::sharedCurveForm() const {
    auto form = std::make_shared<vorn::ge::PlanarCurve>();
    if (!curveForm(*form)) return nullptr;
    return form;
}
AcDbCurve::~AcDbCurve() = default;

// The form a class keeps (a spline's or a long polyline's, with what it has sampled or indexed),
// or one made for the call.
#define VORN_CURVE_FORM(c)                                          \
    assertReadEnabled();                                            \
    const auto c##_shared = sharedCurveForm();                      \
    if (!c##_shared) return Acad::eNotImplementedYet;               \
    const vorn::ge::PlanarCurve& c = *c##_shared

Acad::ErrorStatus AcDbCurve::getStartParam(double& param) const {
    VORN_CURVE_FORM(c);
    param = c.startParam();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndParam(double& param) const {
    VORN_CURVE_FORM(c);
    param = c.endParam();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& p) const {
    VORN_CURVE_FORM(c);
    p = c.startPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& p) const {
    VORN_CURVE_FORM(c);
    p = c.endPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getPointAtParam(double u, AcGePoint3d& p) const {
    VORN_CURVE_FORM(c);
    double t = param_slack(c);
    if (u < c.startParam() - t || u > c.endParam() + t) return Acad::eInvalidInput;
    p = c.pointAt(u);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d& p, double& u) const {
    VORN_CURVE_FORM(c);
    return c.paramAtPoint(p, u, point_tol(p)) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbCurve::getDistAtParam(double u, double& d) const {
    VORN_CURVE_FORM(c);
    double t = param_slack(c);
    if (u < c.startParam() - t || u > c.endParam() + t) return Acad::eInvalidInput;
    d = c.distAtParam(u);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getParamAtDist(double d, double& u) const {
    VORN_CURVE_FORM(c);
    double len = c.length();
    if (d < -tol() || d > len + length_slack(c)) return Acad::eInvalidInput;
    u = c.paramAtDist(std::min(std::max(d, 0.0), len));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& p, double& d) const {
    double u = 0;
    if (Acad::ErrorStatus es = getParamAtPoint(p, u); es != Acad::eOk) return es;
    return getDistAtParam(u, d);
}

Acad::ErrorStatus AcDbCurve::getPointAtDist(double d, AcGePoint3d& p) const {
    double u = 0;
    if (Acad::ErrorStatus es = getParamAtDist(d, u); es != Acad::eOk) return es;
    return getPointAtParam(u, p);
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(double u, AcGeVector3d& v) const {
    VORN_CURVE_FORM(c);
    v = c.firstDeriv(u);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(const AcGePoint3d& p, AcGeVector3d& v) const {
    double u = 0;
    if (Acad::ErrorStatus es = getParamAtPoint(p, u); es != Acad::eOk) return es;
    return getFirstDeriv(u, v);
}

Acad::ErrorStatus AcDbCurve::getSecondDeriv(double u, AcGeVector3d& v) const {
    VORN_CURVE_FORM(c);
    v = c.secondDeriv(u);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getSecondDeriv(const AcGePoint3d& p, AcGeVector3d& v) const {
    double u = 0;
    if (Acad::ErrorStatus es = getParamAtPoint(p, u); es != Acad::eOk) return es;
    return getSecondDeriv(u, v);
}

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& on, bool extend) const {
    VORN_CURVE_FORM(c);
    on = c.closestPoint(given, extend);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& given, const AcGeVector3d& direction,
                                               AcGePoint3d& on, bool extend) const {
    VORN_CURVE_FORM(c);
    // Along the direction onto the curve's plane, then the nearest point there.
    const auto& fr = c.frame();
    double dn = direction.dotProduct(fr.normal);
    AcGePoint3d p = given;
    if (std::fabs(dn) > 1e-12) p = given - direction * (fr.heightOf(given) / dn);
    on = c.closestPoint(p, extend);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getOffsetCurves(double d, AcDbVoidPtrArray& out) const {
    VORN_CURVE_FORM(c);
    auto pieces = c.offset(d, tol());
    if (pieces.empty()) return Acad::eInvalidInput;
    for (const auto& piece : pieces) {
        AcDbCurve* e = vorn::db::curve_entity_from(piece);
        if (!e) continue;
        e->setPropertiesFrom(this, false);
        out.append(e);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& planeNormal, double d,
                                                              AcDbVoidPtrArray& out) const {
    VORN_CURVE_FORM(c);
    auto pieces = c.offsetGivenPlaneNormal(d, planeNormal, tol());
    if (pieces.empty()) return Acad::eInvalidInput;
    for (const auto& piece : pieces) {
        AcDbCurve* e = vorn::db::curve_entity_from(piece);
        if (!e) continue;
        e->setPropertiesFrom(this, false);
        out.append(e);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const {
    VORN_CURVE_FORM(c);
    auto pieces = c.splitAt(params.items(), tol());
    if (pieces.empty()) return Acad::eInvalidInput;
    for (const auto& piece : pieces) {
        AcDbCurve* e = vorn::db::curve_entity_from(piece);
        if (!e) continue;
        e->setPropertiesFrom(this, false);
        out.append(e);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& out) const {
    AcGeDoubleArray params;
    for (const AcGePoint3d& p : points) {
        double u = 0;
        if (Acad::ErrorStatus es = getParamAtPoint(p, u); es != Acad::eOk) return es;
        params.append(u);
    }
    return getSplitCurves(params, out);
}

Acad::ErrorStatus AcDbCurve::extend(double) { return Acad::eNotImplementedYet; }
Acad::ErrorStatus AcDbCurve::extend(bool, const AcGePoint3d&) { return Acad::eNotImplementedYet; }

Acad::ErrorStatus AcDbCurve::getArea(double& area) const {
    VORN_CURVE_FORM(c);
    area = c.area();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
    type = AcDb::kNonPlanar;
    VORN_CURVE_FORM(c);
    const auto& frame = c.frame();
    if (c.kind() == vorn::ge::PlanarCurve::Kind::kLine) {
        // A line lies in every plane through it; the one of its frame is as good as any.
        type = AcDb::kLinear;
        plane = AcGePlane(c.startPoint(), frame.normal);
        return Acad::eOk;
    }
    type = AcDb::kPlanar;
    plane = AcGePlane(frame.origin, frame.normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::reverseCurve() { return Acad::eNotImplementedYet; }

Acad::ErrorStatus AcDbCurve::getAcGeCurve(AcGeCurve3d*& curve, const AcGeTol&) const {
    curve = nullptr;
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbCurve::subGetGeomExtents(AcDbExtents& extents) const {
    const auto c = sharedCurveForm();
    if (!c) return AcDbEntity::subGetGeomExtents(extents);
    AcGePoint3d lo, hi;
    c->extents(lo, hi);
    extents.set(lo, hi);
    return Acad::eOk;
}

bool vorn::db::ObjectAccess::setCurve(AcDbCurve* c, const vorn::ge::PlanarCurve& g) { return c->setCurveForm(g); }
