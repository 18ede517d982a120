// Styles: their outlines, their records and the default column styles.
#include "vornstyle.h"

#include "stylemgr/vornstylemgr.h"
#include "vorncoreapp.h"

#include <arx/db/dictionary.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>

#include <cmath>

// Registers each class under the one named second, so the chain AcDbObject, style, wall or column
// style, corner column style is what class checks and typed opens see.
ACRX_DXF_DEFINE_MEMBERS(AcVornStyle, AcDbObject, kVornCoreDwgVersion, kVornCoreMaintenance, 0, ACVORNSTYLE, kVornCoreAppName)
ACRX_DXF_DEFINE_MEMBERS(AcVornWallStyle, AcVornStyle, kVornCoreDwgVersion, kVornCoreMaintenance, 0, ACVORNWALLSTYLE, kVornCoreAppName)
ACRX_DXF_DEFINE_MEMBERS(AcVornColumnStyle, AcVornStyle, kVornCoreDwgVersion, kVornCoreMaintenance, 0, ACVORNCOLUMNSTYLE,
                        kVornCoreAppName)
ACRX_DXF_DEFINE_MEMBERS(AcVornColumnStyleCorner, AcVornColumnStyle, kVornCoreDwgVersion, kVornCoreMaintenance, 0,
                        ACVORNCOLUMNSTYLECORNER, kVornCoreAppName)

namespace {

// Every class level writes its own copy of this version after its base's items, so a corner column
// record holds three of them and a wall style record two.
constexpr Adesk::Int16 kStyleVersion = 1;
constexpr double kAngleTolerance = 1e-5;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kThreeHalvesPi = 4.71238898038469;

void addSegment(VornLineSegArray& segments, double x1, double y1, double x2, double y2) {
    segments.append(AcGeLineSeg3d(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)));
}

void addSegment(VornLineSegArray& segments, const AcGePoint3d& a, const AcGePoint3d& b) {
    segments.append(AcGeLineSeg3d(a, b));
}

// The version item every style level files; a later version than ours makes the object a proxy.
Acad::ErrorStatus readStyleVersion(AcDbDwgFiler* filer) {
    Adesk::Int16 version = 0;
    filer->readInt16(&version);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Any version up to ours, 0 included, reads as eOk; a read failure was returned before this,
    // so a truncated record is not taken for version 0.
    return version > kStyleVersion ? Acad::eMakeMeProxy : Acad::eOk;
}

// The style of that name in the column style dictionary of the working database, made when missing.
void ensureColumnStyle(const wchar_t* name, AcVornColumnStyle* (*make)()) {
    AcVornColumnStyleMgr* mgr = AcVornColumnStyleMgr::find();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!mgr || !db) return;
    AcDbDictionary* dict = mgr->getDictionary(db, AcDb::kForRead);
    if (!dict) return;
    AcDbObjectId id;
    // Only a missing key creates a style; an existing entry is kept, and any other getAt result or
    // a failed upgrade to write creates nothing, so calling initDefault twice adds the style once.
    if (dict->getAt(name, id) == Acad::eKeyNotFound && dict->upgradeOpen() == Acad::eOk) {
        AcVornColumnStyle* style = make();
        // After a successful setAt the dictionary owns the style and only closing is due; if setAt
        // fails the object never entered the database and is deleted here.
        if (dict->setAt(name, style, id) == Acad::eOk) style->close();
        else delete style;
    }
    dict->close();
}

}  // namespace

void AcVornStyle::setParams(const VornStyleParams& params) {
    if (&params != &m_params) m_params = params;
}

// On a miss value keeps what the caller put in, which is why callers start their locals at 0.
bool AcVornStyle::param(Adesk::Int32 key, double& value) const {
    auto it = m_params.find(key);
    if (it == m_params.end()) return false;
    value = it->second;
    return true;
}

Acad::ErrorStatus AcVornStyle::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeInt16(kStyleVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus AcVornStyle::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
    return readStyleVersion(filer);
}

void AcVornWallStyle::setVertices(const AcGePoint3dArray& vertices) {
    if (&vertices != &m_vertices) m_vertices = vertices;
}

void AcVornWallStyle::geometry(VornLineSegArray& segments) const {
    // Segment i joins vertex i − 1 to vertex i and is appended to what segments already holds: 4
    // vertices give 3 segments, 0 or 1 give none.
    for (int i = 1; i < m_vertices.length(); ++i) addSegment(segments, m_vertices[i - 1], m_vertices[i]);
}

Acad::ErrorStatus AcVornWallStyle::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcVornStyle::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeInt16(kStyleVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus AcVornWallStyle::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcVornStyle::dwgInFields(filer); es != Acad::eOk) return es;
    return readStyleVersion(filer);
}

void AcVornColumnStyle::geometry(VornLineSegArray& segments) const {
    double length = 0, width = 0;
    // Length (key 2) and width (key 3) must both be present; if either is missing nothing is
    // appended.
    if (!param(2, length) || !param(3, width)) return;
    // Example: length 4000, width 200 and the default extension 50 give a rectangle from x −50 to
    // 4050 and y −100 to 100, drawn as four segments going round.
    double e = m_endExtension, h = width / 2;
    addSegment(segments, -e, -h, length + e, -h);
    addSegment(segments, length + e, -h, length + e, h);
    addSegment(segments, length + e, h, -e, h);
    addSegment(segments, -e, h, -e, -h);
}

void AcVornColumnStyle::initDefault() {
    ensureColumnStyle(kVornPlainColumnStyle, []() -> AcVornColumnStyle* { return new AcVornColumnStyle; });
}

Acad::ErrorStatus AcVornColumnStyle::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcVornStyle::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeInt16(kStyleVersion);
    // This order, each maximum before its minimum and then the three steps, is the record layout
    // that dwgInFields reads back.
    for (double v : {m_maxHeight, m_minHeight, m_maxLength, m_minLength, m_maxWidth, m_minWidth, m_heightStep,
                     m_lengthStep, m_widthStep})
        filer->writeDouble(v);
    return filer->filerStatus();
}

Acad::ErrorStatus AcVornColumnStyle::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcVornStyle::dwgInFields(filer); es != Acad::eOk) return es;
    if (Acad::ErrorStatus es = readStyleVersion(filer); es != Acad::eOk) return es;
    // The values land in a local array, so a failed read leaves the members unchanged; they are
    // copied in only after the status check.
    double values[9] = {};
    for (double& v : values) filer->readDouble(&v);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_maxHeight = values[0];
    m_minHeight = values[1];
    m_maxLength = values[2];
    m_minLength = values[3];
    m_maxWidth = values[4];
    m_minWidth = values[5];
    m_heightStep = values[6];
    m_lengthStep = values[7];
    m_widthStep = values[8];
    return Acad::eOk;
}

void AcVornColumnStyleCorner::geometry(VornLineSegArray& segments) const {
    double a = 0, legOne = 0, legTwo = 0;
    // Key 3 is the second leg's length here, not a width; both legs take the style's minimum width
    // as thickness, t on each side of the x axis.
    if (!param(0, a) || !param(2, legOne) || !param(3, legTwo)) return;
    const double m = getMinimumWidth();
    const double t = m / 2;
    // An angle within kAngleTolerance of 0 gives one plain rectangle, e.g. legOne 1000 and m 200
    // give x 0 to 1000, y −100 to 100.
    if (std::fabs(a) <= kAngleTolerance) {
        addSegment(segments, 0, -t, legOne, -t);
        addSegment(segments, legOne, -t, legOne, t);
        addSegment(segments, legOne, t, 0, t);
        addSegment(segments, 0, t, 0, -t);
        return;
    }
    const AcGeVector3d n(std::cos(a), std::sin(a), 0);
    // Example m 200 at kHalfPi: tan(π/4) = 1, so f = 200, h = 100, p1 = (100, 100), p2 = (−100,
    // −100); above π the tangent turns negative and so do f and h.
    const double f = m / std::tan(a / 2);
    const double h = f / 2;
    // fabs keeps leg one's far end at legOne − |h| for either sign of h, so both of its edges stop
    // at the same x.
    const AcGePoint3d p0(legOne - std::fabs(h), t, 0), p1(h, t, 0), p2(-h, -t, 0), p3(legOne - std::fabs(h), -t, 0);
    AcGePoint3d r1, r2;
    // Up to π the edge from p1 is shortened by |f|, above π the edge from p2; at kHalfPi with n =
    // (0, 1), r1 = p1 + n·(legTwo − 200) and r2 = p2 + n·legTwo.
    if (a <= kPi) {
        r1 = p1 + n * (legTwo - std::fabs(f));
        r2 = p2 + n * legTwo;
    } else {
        r1 = p1 + n * legTwo;
        r2 = p2 + n * (legTwo - std::fabs(f));
    }
    // At a right angle the diagonal p1–p2 is left out and a line runs from p1 a distance m along
    // −x instead, e.g. (100, 100) to (−100, 100).
    if (std::fabs(a - kHalfPi) <= kAngleTolerance) {
        const AcGePoint3d q(p1.x - m, p1.y, 0);
        for (auto [from, to] : {std::pair{p0, p1}, {p2, p3}, {p3, p0}, {p1, r1}, {p2, r2}, {r1, r2}, {p1, q}})
            addSegment(segments, from, to);
    } else if (std::fabs(a - kThreeHalvesPi) <= kAngleTolerance) {
        // At kThreeHalvesPi the replacement line runs from p2 a distance m along +y.
        const AcGePoint3d q(p2.x, p2.y + m, 0);
        for (auto [from, to] : {std::pair{p0, p1}, {p2, p3}, {p3, p0}, {p1, r1}, {p2, r2}, {r1, r2}, {p2, q}})
            addSegment(segments, from, to);
    } else {
        // Any other angle closes the joint with the mitre p1–p2.
        for (auto [from, to] : {std::pair{p0, p1}, {p1, p2}, {p2, p3}, {p3, p0}, {p1, r1}, {p2, r2}, {r1, r2}})
            addSegment(segments, from, to);
    }
}

void AcVornColumnStyleCorner::initDefault() {
    ensureColumnStyle(kVornCornerColumnStyle, []() -> AcVornColumnStyle* { return new AcVornColumnStyleCorner; });
}

Acad::ErrorStatus AcVornColumnStyleCorner::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcVornColumnStyle::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeInt16(kStyleVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus AcVornColumnStyleCorner::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcVornColumnStyle::dwgInFields(filer); es != Acad::eOk) return es;
    return readStyleVersion(filer);
}
