// The old-style polylines, their vertices and the sequence end.
#include "dxf_filer.h"
#include "kept_polyline_form.h"
#include "ocs.h"

#include <arx/db/circle.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/db/polyline2d.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/tolerances.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

// Both vertex classes register the DXF name VERTEX, and both polyline classes register POLYLINE,
// so dxfOutOwn tells each class apart by the subclass markers it writes under group 100.
ACRX_DXF_DEFINE_MEMBERS(AcDbSequenceEnd, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, SEQEND, nullptr)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbVertex, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(AcDb2dVertex, AcDbVertex, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, VERTEX, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolylineVertex, AcDbVertex, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, VERTEX, nullptr)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbOldPolylineBase, AcDbCurve)
ACRX_DXF_DEFINE_MEMBERS(AcDb2dPolyline, AcDbOldPolylineBase, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, POLYLINE, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolyline, AcDbOldPolylineBase, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, POLYLINE, nullptr)

VORN_DB_DEFINE_FILING(AcDb2dVertex, AcDbVertex)
VORN_DB_DEFINE_FILING(AcDb3dPolylineVertex, AcDbVertex)

using vorn::db::DxfSegment;
using vorn::db::ObjectAccess;
using vorn::db::Tag;
using PC = vorn::ge::PlanarCurve;

AcDbSequenceEnd::AcDbSequenceEnd() = default;
AcDbSequenceEnd::~AcDbSequenceEnd() = default;
AcDbVertex::AcDbVertex() = default;
AcDbVertex::~AcDbVertex() = default;

// 2D vertices.

AcDb2dVertex::AcDb2dVertex() = default;
AcDb2dVertex::AcDb2dVertex(const AcGePoint3d& p, double b, double sw, double ew)
    : m_pos(p), m_bulge(b), m_startWidth(sw), m_endWidth(ew) {}
AcDb2dVertex::~AcDb2dVertex() = default;
AcGePoint3d AcDb2dVertex::position() const { assertReadEnabled(); return m_pos; }
Acad::ErrorStatus AcDb2dVertex::setPosition(const AcGePoint3d& p) { assertWriteEnabled(); m_pos = p; return Acad::eOk; }
double AcDb2dVertex::bulge() const { assertReadEnabled(); return m_bulge; }
Acad::ErrorStatus AcDb2dVertex::setBulge(double b) { assertWriteEnabled(); m_bulge = b; return Acad::eOk; }
double AcDb2dVertex::startWidth() const { assertReadEnabled(); return m_startWidth; }
Acad::ErrorStatus AcDb2dVertex::setStartWidth(double w) { assertWriteEnabled(); m_startWidth = w; return Acad::eOk; }
double AcDb2dVertex::endWidth() const { assertReadEnabled(); return m_endWidth; }
Acad::ErrorStatus AcDb2dVertex::setEndWidth(double w) { assertWriteEnabled(); m_endWidth = w; return Acad::eOk; }
// The bits are tested in the order 16, 8, 1, and the first set bit wins: flags 24 (16 and 8) give
// a spline control vertex, and flags 9 give a spline fit vertex.
AcDb::Vertex2dType AcDb2dVertex::vertexType() const {
    assertReadEnabled();
    if (m_flags & 16) return AcDb::k2dSplineCtlVertex;
    if (m_flags & 8) return AcDb::k2dSplineFitVertex;
    if (m_flags & 1) return AcDb::k2dCurveFitVertex;
    return AcDb::k2dVertex;
}

Acad::ErrorStatus AcDb2dVertex::subTransformBy(const AcGeMatrix3d& m) {
    // A vertex lies in its polyline's system; the polyline transforms its vertices.
    assertWriteEnabled();
    // The matrix applies to the stored point as it stands; AcDb2dPolyline::subTransformBy maps its
    // vertices through the world itself and sets their positions directly.
    m_pos = m * m_pos;
    return Acad::eOk;
}

// Width and bulge groups are written only when nonzero, while the flags always go out.
Acad::ErrorStatus AcDb2dVertex::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbVertex");
    f->writeString(100, L"AcDb2dVertex");
    f->writePoint3d(10, m_pos);
    if (m_startWidth != 0) f->writeDouble(40, m_startWidth);
    if (m_endWidth != 0) f->writeDouble(41, m_endWidth);
    if (m_bulge != 0) f->writeDouble(42, m_bulge);
    f->writeInt16(70, m_flags);
    // The tangent is held in radians and written in degrees; dxfInOwn converts group 50 back with
    // rad.
    if (m_tangent != 0) f->writeDouble(50, vorn::db::deg(m_tangent));
    // Groups kept from an earlier read under this subclass name are written after the known ones.
    vorn::db::write_kept(f, this, L"AcDb2dVertex");
    return f->filerStatus();
}

// The AcDbVertex segment is opened only inside its own braces and none of its tags is read; the
// fields come from the AcDb2dVertex segment that follows.
Acad::ErrorStatus AcDb2dVertex::dxfInOwn(AcDbDxfFiler* f) {
    { DxfSegment v(f, L"AcDbVertex"sv); }
    DxfSegment seg(f, L"AcDb2dVertex"sv);
    // A group absent from the record leaves its member unchanged, and codes not listed go to keep
    // rather than being dropped.
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: m_pos = t.point(); break;
        case 40: m_startWidth = t.x(); break;
        case 41: m_endWidth = t.x(); break;
        case 42: m_bulge = t.x(); break;
        // Only the low 16 bits of the integer group are stored.
        case 70: m_flags = static_cast<Adesk::Int16>(t.i); break;
        case 50: m_tangent = vorn::db::rad(t.x()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}

// 3D vertices.

AcDb3dPolylineVertex::AcDb3dPolylineVertex() = default;
AcDb3dPolylineVertex::AcDb3dPolylineVertex(const AcGePoint3d& p) : m_pos(p) {}
AcDb3dPolylineVertex::~AcDb3dPolylineVertex() = default;
AcGePoint3d AcDb3dPolylineVertex::position() const { assertReadEnabled(); return m_pos; }
Acad::ErrorStatus AcDb3dPolylineVertex::setPosition(const AcGePoint3d& p) { assertWriteEnabled(); m_pos = p; return Acad::eOk; }
// Bit 16 is tested before bit 8; bit 1, which the 2D vertex reads as curve fit, is not consulted
// here.
AcDb::Vertex3dType AcDb3dPolylineVertex::vertexType() const {
    assertReadEnabled();
    if (m_flags & 16) return AcDb::k3dControlVertex;
    if (m_flags & 8) return AcDb::k3dFitVertex;
    return AcDb::k3dSimpleVertex;
}
Acad::ErrorStatus AcDb3dPolylineVertex::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    m_pos = m * m_pos;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolylineVertex::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbVertex");
    f->writeString(100, L"AcDb3dPolylineVertex");
    f->writePoint3d(10, m_pos);
    f->writeInt16(70, m_flags);
    vorn::db::write_kept(f, this, L"AcDb3dPolylineVertex");
    return f->filerStatus();
}

Acad::ErrorStatus AcDb3dPolylineVertex::dxfInOwn(AcDbDxfFiler* f) {
    { DxfSegment v(f, L"AcDbVertex"sv); }
    // Mesh and face vertices carry other subclass names; their groups are kept with the record.
    DxfSegment seg(f, L"AcDb3dPolylineVertex"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: m_pos = t.point(); break;
        case 70: m_flags = static_cast<Adesk::Int16>(t.i); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}

// The shared base.

AcDbOldPolylineBase::AcDbOldPolylineBase() = default;
// Pending vertices have no database to own them, so the polyline deletes them; placed vertices are
// reached only by id.
AcDbOldPolylineBase::~AcDbOldPolylineBase() {
    for (AcDbVertex* v : m_pending) delete v;
}

// This works the same as the two-argument form, but the new id is dropped.
Acad::ErrorStatus AcDbOldPolylineBase::appendVertex(AcDbVertex* v) {
    AcDbObjectId id;
    return appendVertex(id, v);
}

Acad::ErrorStatus AcDbOldPolylineBase::appendVertex(AcDbObjectId& id, AcDbVertex* v) {
    // The id is nulled first, so it stays null on every failure and on the pending path.
    id.setNull();
    if (!v) return Acad::eNullEntityPointer;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    assertWriteEnabled();
    AcDbDatabase* db = database();
    // Without a database the vertex waits in m_pending, owned by the polyline, until placePending
    // adds it; m_vertices and the sequence end stay untouched.
    if (!db) {
        m_pending.push_back(v);
        return Acad::eOk;
    }
    // The vertex is added to the database before its id is recorded, so a failed add leaves
    // m_vertices unchanged.
    if (Acad::ErrorStatus es = db->addAcDbObject(id, v); es != Acad::eOk) return es;
    {
        vorn::db::RestoreGuard g(v);
        ObjectAccess::owner(v) = objectId();
        // A vertex with no layer takes the polyline's layer; a layer the caller set is kept.
        if (ObjectAccess::entityLayer(v).isNull()) ObjectAccess::entityLayer(v) = layerId();
        vorn::db::adopt_entity_ids(v, db);
    }
    // appendVertex does not close the vertex; placePending closes each one after a successful
    // append.
    m_vertices.append(id);
    // The sequence end is made once, on the first vertex added with a database, and it is closed
    // at once because only its id is kept.
    if (m_seqend.isNull()) {
        auto* end = new AcDbSequenceEnd;
        db->addAcDbObject(m_seqend, end);
        vorn::db::RestoreGuard g(end);
        ObjectAccess::owner(end) = objectId();
        ObjectAccess::entityLayer(end) = layerId();
        vorn::db::adopt_entity_ids(end, db);
        end->close();
    }
    return Acad::eOk;
}

// The pending vertices are moved out first because appendVertex pushes onto m_pending again while
// there is still no database; the loop then walks a fixed list.
void AcDbOldPolylineBase::placePending() {
    std::vector<AcDbVertex*> pending = std::move(m_pending);
    // A moved-from vector is valid but unspecified, so it is emptied explicitly.
    m_pending.clear();
    vorn::db::WriteGuard w(this);
    for (AcDbVertex* v : pending) {
        AcDbObjectId id;
        // A placed vertex is closed; a vertex that fails is in neither list, so it is deleted
        // here.
        if (appendVertex(id, v) == Acad::eOk) v->close();
        else delete v;
    }
}

// Pending vertices come first, then the database vertices by id; the caller owns the returned
// iterator, which holds the pending pointers only while those vertices live.
AcDbObjectIterator* AcDbOldPolylineBase::vertexIterator() const {
    assertReadEnabled();
    std::vector<AcDbEntity*> ents(m_pending.begin(), m_pending.end());
    return new AcDbObjectIterator(m_vertices, ents);
}

// Bit 1 of the flags is the closed state; setting or clearing it leaves the other bits alone.
Acad::ErrorStatus AcDbOldPolylineBase::makeClosed() { assertWriteEnabled(); m_polyFlags |= 1; return Acad::eOk; }
Acad::ErrorStatus AcDbOldPolylineBase::makeOpen() { assertWriteEnabled(); m_polyFlags &= ~1; return Acad::eOk; }

// Pending vertices have no ids and are left out; the sequence end is added only once it has been
// made.
void AcDbOldPolylineBase::ownedIds(AcDbObjectIdArray& ids) const {
    ids.append(m_vertices);
    if (!m_seqend.isNull()) ids.append(m_seqend);
}

// An id that the map does not compute, or maps to null, is kept as it was.
void AcDbOldPolylineBase::translateIds(AcDbIdMapping& map) {
    auto xl = [&](AcDbObjectId& id) {
        AcDbIdPair p(id, AcDbObjectId(), false);
        if (map.compute(p) && !p.value().isNull()) id = p.value();
    };
    for (AcDbObjectId& id : m_vertices) xl(id);
    xl(m_seqend);
}

// Pending vertices are passed as they are; each placed vertex is opened for write during fn, and
// an id that does not resolve to an entity is skipped. Unlike forEachVertex, erased vertices are
// not skipped.
void AcDbOldPolylineBase::forEachSubentity(const std::function<void(AcDbEntity*)>& fn) {
    for (AcDbVertex* v : m_pending) fn(v);
    for (const AcDbObjectId& id : m_vertices)
        if (auto* e = AcDbEntity::cast(vorn::db::object_of(id))) {
            vorn::db::WriteGuard w(e);
            fn(e);
        }
}

// This is a read-only walk in the same order as forEachSubentity; placed vertices that are erased
// or do not resolve are skipped.
void AcDbOldPolylineBase::forEachVertex(const std::function<void(const AcDbVertex*)>& fn) const {
    for (AcDbVertex* v : m_pending) fn(v);
    for (const AcDbObjectId& id : m_vertices) {
        auto* v = AcDbVertex::cast(vorn::db::object_of(id));
        if (!v || v->isErased()) continue;
        vorn::db::ReadGuard g(v);
        fn(v);
    }
}

// Each vertex transforms itself; forEachSubentity does not visit the sequence end, so it is left
// alone.
Acad::ErrorStatus AcDbOldPolylineBase::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    forEachSubentity([&](AcDbEntity* e) { e->transformBy(m); });
    return Acad::eOk;
}

// The vertices and the sequence end follow the polyline's erase state, and only those whose state
// differs are opened, so erasing twice touches nothing. The ids are copied so that m_vertices
// never gains the sequence end; pending vertices are not affected.
Acad::ErrorStatus AcDbOldPolylineBase::subErase(bool erasing) {
    AcDbObjectIdArray ids = m_vertices;
    if (!m_seqend.isNull()) ids.append(m_seqend);
    for (const AcDbObjectId& id : ids)
        if (AcDbObject* o = vorn::db::object_of(id); o && o->isErased() != erasing) {
            vorn::db::WriteGuard w(o);
            o->erase(erasing);
        }
    return Acad::eOk;
}

// The flags go to every filer, but the ids go only to the undo filer: first the count, then each
// id, then the sequence end, which is the order filerInVertices reads.
Acad::ErrorStatus AcDbOldPolylineBase::filerOutVertices(AcDbDwgFiler* f) const {
    f->writeInt16(m_polyFlags);
    if (f->filerType() == AcDb::kUndoFiler) {
        f->writeInt32(m_vertices.length());
        for (const AcDbObjectId& id : m_vertices) f->writeHardOwnershipId(id);
        f->writeHardOwnershipId(m_seqend);
    }
    return f->filerStatus();
}

// For the undo filer the list is cleared and rebuilt, stopping early if the filer fails; other
// filers leave m_vertices and m_seqend as they were.
Acad::ErrorStatus AcDbOldPolylineBase::filerInVertices(AcDbDwgFiler* f) {
    f->readInt16(&m_polyFlags);
    if (f->filerType() == AcDb::kUndoFiler) {
        Adesk::Int32 n = 0;
        f->readInt32(&n);
        m_vertices.removeAll();
        for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
            AcDbObjectId id;
            f->readHardOwnershipId(&id);
            m_vertices.append(id);
        }
        f->readHardOwnershipId(&m_seqend);
    }
    return f->filerStatus();
}

// 2D polylines.

AcDb2dPolyline::AcDb2dPolyline() = default;
// Each point's z is replaced by the elevation, and every vertex takes the same start and end
// width. A bulge is taken by index where the array has one and is 0 otherwise, so four points with
// two bulges give 0 on the last two. The vertices stay pending until placePending.
AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& pts, double elevation, bool closed,
                               double sw, double ew, const AcGeDoubleArray* bulges)
    : m_elevation(elevation), m_startWidth(sw), m_endWidth(ew) {
    if (closed) m_polyFlags |= 1;
    m_curveType = static_cast<Adesk::Int16>(type);
    for (int i = 0; i < pts.length(); ++i) {
        double b = bulges && i < bulges->length() ? (*bulges)[i] : 0.0;
        AcGePoint3d p(pts[i].x, pts[i].y, elevation);
        m_pending.push_back(new AcDb2dVertex(p, b, sw, ew));
    }
}
AcDb2dPolyline::~AcDb2dPolyline() = default;
// Bit 2 is tested before bit 4, so flags 6 read as a fit curve; with bit 4 alone, curve type 5
// gives a quadratic spline and any other value gives a cubic one.
AcDb::Poly2dType AcDb2dPolyline::polyType() const {
    assertReadEnabled();
    if (m_polyFlags & 2) return AcDb::k2dFitCurvePoly;
    if (m_polyFlags & 4) return m_curveType == 5 ? AcDb::k2dQuadSplinePoly : AcDb::k2dCubicSplinePoly;
    return AcDb::k2dSimplePoly;
}
// Both curve bits are cleared before one is set. A quadratic spline gives bit 4 and curve type 5,
// a cubic spline gives bit 4 and 6, a fit curve gives bit 2 and 0, and a simple type gives neither
// bit and 0.
Acad::ErrorStatus AcDb2dPolyline::setPolyType(AcDb::Poly2dType type) {
    assertWriteEnabled();
    m_polyFlags &= ~6;
    if (type == AcDb::k2dFitCurvePoly) m_polyFlags |= 2;
    if (type == AcDb::k2dQuadSplinePoly || type == AcDb::k2dCubicSplinePoly) m_polyFlags |= 4;
    m_curveType = type == AcDb::k2dQuadSplinePoly ? 5 : (type == AcDb::k2dCubicSplinePoly ? 6 : 0);
    return Acad::eOk;
}
double AcDb2dPolyline::elevation() const { assertReadEnabled(); return m_elevation; }
Acad::ErrorStatus AcDb2dPolyline::setElevation(double e) { assertWriteEnabled(); m_elevation = e; return Acad::eOk; }
AcGeVector3d AcDb2dPolyline::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& n) {
    // A zero vector is refused before the write check, which leaves the normal unchanged.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    return Acad::eOk;
}

// The method appends to v rather than clearing it and returns whether v holds anything; only the x
// and y of each vertex are used, and the height comes from the polyline's elevation.
bool AcDb2dPolyline::formVertices(std::vector<vorn::ge::BulgeVertex>& v) const {
    bool splined = (m_polyFlags & 6) != 0;
    forEachVertex([&](const AcDbVertex* vx) {
        auto* v2 = AcDb2dVertex::cast(vx);
        if (!v2) return;
        // A fitted or splined polyline is its generated vertices; frame vertices only shape it.
        if (splined && (v2->vertexFlags() & 16)) return;
        AcGePoint3d p = v2->position();
        v.push_back({AcGePoint2d(p.x, p.y), v2->bulge()});
    });
    return !v.empty();
}

// The method returns false when no vertex qualifies, so drawing and exploding produce nothing.
bool AcDb2dPolyline::curveForm(PC& out) const {
    std::vector<vorn::ge::BulgeVertex> v;
    if (!formVertices(v)) return false;
    out = PC::polyline(v, isClosed(), m_normal, m_elevation);
    return true;
}

// The kept form with what it was made from: valid while the vertices (whichever way they were
// changed: the vertices themselves are separate objects), the closing, normal and elevation stay.
struct AcDb2dPolyline::FormCache : vorn::db::KeptPolylineForm {};

// The current vertices are always collected, because they are separate objects whose changes the
// polyline does not see. Below kKeptFormVertices the form is made on each call and not stored. At
// or above it, the stored cache is reused when madeFrom matches the closing, normal, elevation and
// every vertex; otherwise the new cache replaces it.
std::shared_ptr<const PC> AcDb2dPolyline::sharedCurveForm() const {
    auto cache = std::make_shared<FormCache>();
    if (!formVertices(cache->vertices)) return nullptr;
    cache->closed = isClosed();
    cache->normal = m_normal;
    cache->elevation = m_elevation;
    if (cache->vertices.size() < vorn::db::kKeptFormVertices) {
        cache->make();
        return cache->form;
    }
    const std::vector<vorn::ge::BulgeVertex>& now = cache->vertices;
    if (const FormCache* c = m_formCache.get())
        if (c->madeFrom(cache->closed, m_normal, m_elevation, now.size(), [&](std::size_t i) { return now[i]; }))
            return c->form;
    cache->make();
    m_formCache = cache;
    return cache->form;
}

// The polyline is drawn through a temporary lightweight polyline built from the same form; a
// polyline with no usable vertex draws nothing but still reports success.
bool AcDb2dPolyline::subWorldDraw(AcGiWorldDraw* wd) {
    PC c;
    if (!curveForm(c)) return true;
    AcDbPolyline lw;
    if (vorn::db::ObjectAccess::setCurve(&lw, c)) lw.worldDraw(wd);
    return true;
}

// The same temporary polyline, given this polyline's properties, does the explode; no usable
// vertex, or a form it cannot take, gives eInvalidInput.
Acad::ErrorStatus AcDb2dPolyline::subExplode(AcDbVoidPtrArray& out) const {
    PC c;
    if (!curveForm(c)) return Acad::eInvalidInput;
    AcDbPolyline lw;
    if (!vorn::db::ObjectAccess::setCurve(&lw, c)) return Acad::eInvalidInput;
    lw.setPropertiesFrom(this, false);
    return lw.explode(out);
}

Acad::ErrorStatus AcDb2dPolyline::subTransformBy(const AcGeMatrix3d& m) {
    // Any matrix that is not uniformly scaled and orthogonal returns eNotApplicable before the
    // write check.
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    // Vertices are in the polyline's system: move them through the world and back.
    AcGeVector3d n = vorn::db::safe_normal(m * m_normal);
    // Read right to left: each point leaves the old plane for world space, is moved by m, and then
    // enters the plane of the new normal.
    AcGeMatrix3d full = AcGeMatrix3d::worldToPlane(n) * m * AcGeMatrix3d::planeToWorld(m_normal);
    // A negative determinant reverses the turning direction, so a bulge of 0.5 becomes -0.5.
    bool mirror = m.det() < 0;
    double scale = m.scale();
    double elevation = m_elevation;
    forEachSubentity([&](AcDbEntity* e) {
        auto* v = AcDb2dVertex::cast(e);
        if (!v) return;
        // The stored z is ignored, and the elevation supplies the height before the transform.
        AcGePoint3d p = full * AcGePoint3d(v->m_pos.x, v->m_pos.y, m_elevation);
        // All vertices land at one height in the new plane, so the last vertex's z becomes the
        // elevation; with no vertices the elevation stays as it was.
        elevation = p.z;
        v->setPosition(AcGePoint3d(p.x, p.y, p.z));
        if (mirror) v->setBulge(-v->m_bulge);
        v->setStartWidth(v->m_startWidth * scale);
        v->setEndWidth(v->m_endWidth * scale);
    });
    m_elevation = elevation;
    m_normal = n;
    return Acad::eOk;
}

// Group 66 is always 1, and group 10 carries only the elevation as its z; the normal is written
// only when it is not world Z.
Acad::ErrorStatus AcDb2dPolyline::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDb2dPolyline");
    f->writeInt16(66, 1);
    f->writePoint3d(10, AcGePoint3d(0, 0, m_elevation));
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    f->writeInt16(70, m_polyFlags);
    if (m_startWidth != 0) f->writeDouble(40, m_startWidth);
    if (m_endWidth != 0) f->writeDouble(41, m_endWidth);
    if (m_curveType) f->writeInt16(75, m_curveType);
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDb2dPolyline");
    return f->filerStatus();
}

Acad::ErrorStatus AcDb2dPolyline::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDb2dPolyline"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 66: break;
        // Both the z of group 10 and a separate group 30 set the elevation, and whichever comes
        // later wins.
        case 10: m_elevation = t.d[2]; break;
        case 30: m_elevation = t.x(); break;
        case 39: m_thickness = t.x(); break;
        case 70: m_polyFlags = static_cast<Adesk::Int16>(t.i); break;
        case 40: m_startWidth = t.x(); break;
        case 41: m_endWidth = t.x(); break;
        case 75: m_curveType = static_cast<Adesk::Int16>(t.i); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}

// The base fields are written first, then the flags and the undo-only ids, then the polyline's own
// groups through the DXF writer.
Acad::ErrorStatus AcDb2dPolyline::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(f); es != Acad::eOk) return es;
    filerOutVertices(f);
    return vorn::db::dwg_out_via_dxf(this, f, [](const AcDbObject* o, AcDbDxfFiler* x) {
        return static_cast<const AcDb2dPolyline*>(o)->dxfOutOwn(x);
    });
}

Acad::ErrorStatus AcDb2dPolyline::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(f); es != Acad::eOk) return es;
    filerInVertices(f);
    // The flags read from the DWG stream are saved and restored after the DXF pass, because its
    // group 70 would otherwise replace them.
    Adesk::Int16 flags = m_polyFlags;
    Acad::ErrorStatus es = vorn::db::dwg_in_via_dxf(this, f, [](AcDbObject* o, AcDbDxfFiler* x) {
        return static_cast<AcDb2dPolyline*>(o)->dxfInOwn(x);
    });
    m_polyFlags = flags;
    return es;
}

Acad::ErrorStatus AcDb2dPolyline::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(f); es != Acad::eOk) return es;
    return dxfOutOwn(f);
}

Acad::ErrorStatus AcDb2dPolyline::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(f); es != Acad::eOk) return es;
    return dxfInOwn(f);
}

// 3D polylines.

AcDb3dPolyline::AcDb3dPolyline() { m_polyFlags = 8; }
// The type argument is not used; bit 8 marks a 3D polyline and bit 1 the closing, so a closed one
// starts with flags 9.
AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType, const AcGePoint3dArray& pts, bool closed) {
    m_polyFlags = static_cast<Adesk::Int16>(8 | (closed ? 1 : 0));
    for (const AcGePoint3d& p : pts) m_pending.push_back(new AcDb3dPolylineVertex(p));
}
AcDb3dPolyline::~AcDb3dPolyline() = default;
// Only bit 4 counts, so a 3D polyline is either a cubic spline or simple.
AcDb::Poly3dType AcDb3dPolyline::polyType() const {
    assertReadEnabled();
    return (m_polyFlags & 4) ? AcDb::k3dCubicSplinePoly : AcDb::k3dSimplePoly;
}

// Pending vertices come first; on a splined polyline, control vertices are left out.
std::vector<AcGePoint3d> AcDb3dPolyline::points() const {
    std::vector<AcGePoint3d> pts;
    bool splined = (m_polyFlags & 4) != 0;
    forEachVertex([&](const AcDbVertex* v) {
        auto* v3 = AcDb3dPolylineVertex::cast(v);
        if (!v3) return;
        if (splined && v3->vertexType() == AcDb::k3dControlVertex) return;
        pts.push_back(v3->position());
    });
    return pts;
}

// Meshes (16) and face sets (64) have no planar form. Nor does a polyline whose points differ in z
// from the first by more than kCoplanar. A flat polyline becomes a straight-segment form in world
// XY at that height.
bool AcDb3dPolyline::curveForm(PC& out) const {
    if (m_polyFlags & (16 | 64)) return false;
    const std::vector<AcGePoint3d> pts = points();
    if (pts.empty()) return false;
    const double height = pts.front().z;
    std::vector<vorn::ge::BulgeVertex> v;
    for (const AcGePoint3d& p : pts) {
        if (std::fabs(p.z - height) > vorn::ge::tolerance::kCoplanar) return false;
        v.push_back({AcGePoint2d(p.x, p.y), 0.0});
    }
    out = PC::polyline(v, isClosed(), AcGeVector3d::kZAxis, height);
    return true;
}

bool AcDb3dPolyline::subWorldDraw(AcGiWorldDraw* wd) {
    // Meshes and face sets are kept, not drawn.
    if (m_polyFlags & (16 | 64)) return true;
    std::vector<AcGePoint3d> pts = points();
    // The first point is repeated only when there are more than two points, so a closed two-point
    // polyline draws a single segment.
    if (isClosed() && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() >= 2) wd->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    return true;
}

// One line is made per consecutive pair, and the caller owns them: a closed three-point polyline
// gives four points and three lines.
Acad::ErrorStatus AcDb3dPolyline::subExplode(AcDbVoidPtrArray& out) const {
    if (m_polyFlags & (16 | 64)) return Acad::eNotApplicable;
    std::vector<AcGePoint3d> pts = points();
    if (isClosed() && pts.size() > 2) pts.push_back(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i) {
        auto* l = new AcDbLine(pts[i - 1], pts[i]);
        l->setPropertiesFrom(this, false);
        out.append(l);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::dxfOutOwn(AcDbDxfFiler* f) const {
    // Bit 64 is tested before bit 16, so flags with both bits write the face-mesh marker.
    f->writeString(100, (m_polyFlags & 64) ? L"AcDbPolyFaceMesh" : (m_polyFlags & 16) ? L"AcDbPolygonMesh" : L"AcDb3dPolyline");
    f->writeInt16(66, 1);
    f->writePoint3d(10, AcGePoint3d::kOrigin);
    f->writeInt16(70, m_polyFlags);
    vorn::db::write_kept(f, this, L"AcDb3dPolyline");
    return f->filerStatus();
}

// Each of the three names is tried in turn and skipped when absent, and the position and 66 groups
// are dropped.
Acad::ErrorStatus AcDb3dPolyline::dxfInOwn(AcDbDxfFiler* f) {
    const ACHAR* names[] = {L"AcDb3dPolyline", L"AcDbPolyFaceMesh", L"AcDbPolygonMesh"};
    for (const ACHAR* name : names) {
        DxfSegment seg(f, name);
        if (!seg.found()) continue;
        for (const Tag& t : seg) {
            switch (t.code) {
            case 66: case 10: case 20: case 30: break;
            case 70: m_polyFlags = static_cast<Adesk::Int16>(t.i); break;
            default: seg.keep(t);
            }
        }
        // Mesh groups are kept under the one name this class writes.
        seg.finish(this);
        // Groups kept under a mesh name are renamed, so that write_kept, called with
        // AcDb3dPolyline in dxfOutOwn, writes them back.
        if (std::wstring(name) != L"AcDb3dPolyline")
            for (auto& k : vorn::db::ObjectAccess::extras(this).kept)
                if (k.name == name) k.name = L"AcDb3dPolyline";
        if (seg.flat()) break;
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDb3dPolyline::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(f); es != Acad::eOk) return es;
    filerOutVertices(f);
    return vorn::db::dwg_out_via_dxf(this, f, [](const AcDbObject* o, AcDbDxfFiler* x) {
        return static_cast<const AcDb3dPolyline*>(o)->dxfOutOwn(x);
    });
}

Acad::ErrorStatus AcDb3dPolyline::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(f); es != Acad::eOk) return es;
    // Unlike the 2D polyline, the flags are not saved here, so group 70 from the DXF pass replaces
    // the flags that filerInVertices read.
    filerInVertices(f);
    return vorn::db::dwg_in_via_dxf(this, f, [](AcDbObject* o, AcDbDxfFiler* x) {
        return static_cast<AcDb3dPolyline*>(o)->dxfInOwn(x);
    });
}

Acad::ErrorStatus AcDb3dPolyline::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(f); es != Acad::eOk) return es;
    return dxfOutOwn(f);
}

Acad::ErrorStatus AcDb3dPolyline::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(f); es != Acad::eOk) return es;
    return dxfInOwn(f);
}

// The sub-entity iterator.

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObjectIterator, AcRxObject)

AcDbObjectIterator::AcDbObjectIterator(AcDbObjectIdArray ids, std::vector<AcDbEntity*> entities)
    : m_ids(std::move(ids)), m_entities(std::move(entities)) {
    // The iterator starts at the first live position, so a new iterator is ready to read.
    start();
}
AcDbObjectIterator::~AcDbObjectIterator() = default;

// Positions 0 to E-1 are the pending entities and positions from E onward are the ids, so with two
// entities, position 3 is m_ids[1]. Entities always count as live; an id that does not resolve, or
// is erased, is passed over in the given direction until a live position or either end is reached.
void AcDbObjectIterator::skipErased(bool backwards) {
    int n = static_cast<int>(m_entities.size()) + m_ids.length();
    while (m_pos >= 0 && m_pos < n) {
        if (m_pos < static_cast<int>(m_entities.size())) return;
        AcDbObject* o = vorn::db::object_of(m_ids[m_pos - static_cast<int>(m_entities.size())]);
        if (o && !o->isErased()) return;
        m_pos += backwards ? -1 : 1;
    }
}

// The iterator is done once the position has left either end of the combined range.
bool AcDbObjectIterator::done() const {
    return m_pos < 0 || m_pos >= static_cast<int>(m_entities.size()) + m_ids.length();
}

void AcDbObjectIterator::step(bool backwards, bool skipDeleted) {
    m_pos += backwards ? -1 : 1;
    if (skipDeleted) skipErased(backwards);
}

// From the end, the search for a live position runs backwards, so the iterator can walk from last
// to first.
void AcDbObjectIterator::start(bool atEnd) {
    m_pos = atEnd ? static_cast<int>(m_entities.size()) + m_ids.length() - 1 : 0;
    skipErased(atEnd);
}

// The last matching pending entry sets the position, but an entity whose id is in the list takes
// the id's position instead; no match leaves the position as it was.
void AcDbObjectIterator::setPosition(AcDbEntity* e) {
    for (std::size_t i = 0; i < m_entities.size(); ++i)
        if (m_entities[i] == e) m_pos = static_cast<int>(i);
    if (e && !e->objectId().isNull()) setPosition(e->objectId());
}

void AcDbObjectIterator::setPosition(AcDbObjectId id) {
    int i = m_ids.find(id);
    if (i >= 0) m_pos = static_cast<int>(m_entities.size()) + i;
}

// Pending entries have no id, so their positions yield a null id.
AcDbObjectId AcDbObjectIterator::objectId() const {
    if (done() || m_pos < static_cast<int>(m_entities.size())) return {};
    return m_ids[m_pos - static_cast<int>(m_entities.size())];
}

// Only pending positions yield a pointer; id positions return null and are read through objectId.
AcDbEntity* AcDbObjectIterator::entity() const {
    if (done() || m_pos >= static_cast<int>(m_entities.size())) return nullptr;
    return m_entities[static_cast<std::size_t>(m_pos)];
}

// The copy drops the original's ids and sequence end, and each live vertex is cloned into the
// copy's pending list, owned by the copy until placePending adds it to a database. Erased vertices
// are not copied.
AcRxObject* AcDbOldPolylineBase::clone() const {
    auto* copy = AcDbOldPolylineBase::cast(AcDbCurve::clone());
    if (!copy) return nullptr;
    copy->m_vertices.removeAll();
    copy->m_seqend.setNull();
    forEachVertex([&](const AcDbVertex* v) {
        if (auto* c = AcDbVertex::cast(v->clone())) copy->m_pending.push_back(c);
    });
    return copy;
}
