// AcDbEntity: properties, database defaults, the editing protocol's defaults and drawing.
#include "dxf_filer.h"
#include "internal.h"

#include <arx/db/curve.h>
#include <arx/db/host_services.h>
#include <arx/db/layer.h>
#include <arx/db/linetype.h>
#include <arx/db/open.h>
#include <arx/ge/planar_curve.h>
#include <arx/gi/recorder.h>
#include <arx/rx/print.h>

#include <cwchar>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

// Holds the properties every entity shares: layer and linetype ids, colour, linetype scale, line
// weight and visibility. Each setter validates its value, then with doSubents hands the same value
// to each subentity through forEachSubentity. The public editing calls (transform, grips, stretch,
// snaps, explode, extents, intersection) check the open state and forward to sub* virtuals. Their
// defaults here return eNotImplementedYet or derive from other defaults, with extents taken from
// recording a draw. DWG filing writes the properties only for undo and copy filers. DXF writes
// each common group only where it differs from what a reader assumes, and reading rebuilds the
// colour after all groups are seen.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

using vorn::db::ObjectAccess;

namespace {

// Copies the terminator too. The buffer comes from new[], so the caller owns it and must free it
// with delete[].
ACHAR* copy_string(const std::wstring& s) {
    auto* p = new ACHAR[s.size() + 1];
    std::wmemcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Falls back to the given name whenever the id does not yield a symbol table record.
std::wstring record_name(const AcDbObjectId& id, const ACHAR* fallback) {
    auto* rec = AcDbSymbolTableRecord::cast(vorn::db::object_of(id));
    return rec ? std::wstring(rec->name()) : std::wstring(fallback);
}

// The entity's own database first, then the host's working database; both may be absent, giving
// null.
AcDbDatabase* db_to_use(const AcDbObject* o) {
    return o->database() ? o->database() : acdbHostApplicationServices()->workingDatabase();
}

// Returns a null id when the table is missing, the name is null or getAt finds nothing. getAt's
// status is ignored, so callers test the id instead.
AcDbObjectId find_record(AcDbObjectId tableId, const ACHAR* name) {
    auto* t = AcDbSymbolTable::cast(vorn::db::object_of(tableId));
    if (!t || !name) return {};
    vorn::db::ReadGuard g(t);
    AcDbObjectId id;
    t->getAt(name, id);
    return id;
}

}  // namespace

AcDbEntity::AcDbEntity() = default;
AcDbEntity::~AcDbEntity() = default;

AcCmColor AcDbEntity::color() const { return m_color; }

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool doSubents) {
    assertWriteEnabled();
    m_color = color;
    // Each subentity is called with doSubents true, so the value reaches the whole subentity tree.
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setColor(color, true); });
    return Acad::eOk;
}

Adesk::UInt16 AcDbEntity::colorIndex() const { return m_color.colorIndex(); }

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 color, bool doSubents) {
    // Indices up to 257 pass; anything higher is refused before the entity is touched.
    if (color > 257) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_color.setColorIndex(color);
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setColorIndex(color, true); });
    return Acad::eOk;
}

// Only asserts write access; the flag is ignored.
void AcDbEntity::recordGraphicsModified(bool) { assertWriteEnabled(); }

// Returns an owned new[] copy, "0" when the layer id does not resolve.
ACHAR* AcDbEntity::layer() const { return copy_string(record_name(m_layer, L"0")); }
AcDbObjectId AcDbEntity::layerId() const { return m_layer; }

// Resolves the name in db_to_use, then lets the id overload validate and store. eNoDatabase means
// no database; eKeyNotFound means no such layer.
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool doSubents, bool allowHidden) {
    AcDbDatabase* db = db_to_use(this);
    if (!db) return Acad::eNoDatabase;
    AcDbObjectId id = find_record(db->layerTableId(), name);
    if (id.isNull()) return Acad::eKeyNotFound;
    return setLayer(id, doSubents, allowHidden);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id, bool doSubents, bool) {
    // The id must be valid and of a layer record class; otherwise nothing changes. The third
    // argument is ignored.
    if (!id.isValid() || !id.objectClass()->isDerivedFrom(AcDbLayerTableRecord::desc())) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_layer = id;
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setLayer(id, true); });
    return Acad::eOk;
}

// Same ownership as layer(); "ByLayer" when the linetype id does not resolve.
ACHAR* AcDbEntity::linetype() const { return copy_string(record_name(m_linetype, L"ByLayer")); }
AcDbObjectId AcDbEntity::linetypeId() const { return m_linetype; }

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool doSubents) {
    AcDbDatabase* db = db_to_use(this);
    if (!db) return Acad::eNoDatabase;
    AcDbObjectId id = find_record(db->linetypeTableId(), name);
    if (id.isNull()) return Acad::eKeyNotFound;
    return setLinetype(id, doSubents);
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId id, bool doSubents) {
    // Like the layer overload, but the id's class must be a linetype record.
    if (!id.isValid() || !id.objectClass()->isDerivedFrom(AcDbLinetypeTableRecord::desc())) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_linetype = id;
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setLinetype(id, true); });
    return Acad::eOk;
}

double AcDbEntity::linetypeScale() const { return m_linetypeScale; }

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double s, bool doSubents) {
    // Rejects zero, negatives and NaN.
    if (!(s > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_linetypeScale = s;
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setLinetypeScale(s, true); });
    return Acad::eOk;
}

AcDb::Visibility AcDbEntity::visibility() const { return static_cast<AcDb::Visibility>(m_visibility); }

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility v, bool doSubents) {
    assertWriteEnabled();
    m_visibility = static_cast<std::uint8_t>(v);
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setVisibility(v, true); });
    return Acad::eOk;
}

AcDb::LineWeight AcDbEntity::lineWeight() const { return static_cast<AcDb::LineWeight>(m_lineWeight); }

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight w, bool doSubents) {
    assertWriteEnabled();
    m_lineWeight = static_cast<std::int16_t>(w);
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setLineWeight(w, true); });
    return Acad::eOk;
}

// Copies the six shared properties without validation. Each subentity also copies from other, not
// from this entity.
Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool doSubents) {
    if (!other) return Acad::eNullEntityPointer;
    assertWriteEnabled();
    m_layer = other->m_layer;
    m_linetype = other->m_linetype;
    m_color = other->m_color;
    m_linetypeScale = other->m_linetypeScale;
    m_lineWeight = other->m_lineWeight;
    m_visibility = other->m_visibility;
    if (doSubents) forEachSubentity([&](AcDbEntity* e) { e->setPropertiesFrom(other, true); });
    return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults() { setDatabaseDefaults(db_to_use(this)); }

// A null database falls back to db_to_use; with none at all, nothing changes. Visibility is not
// taken from the database. The subclass hook runs after the shared properties are set.
void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
    if (!db) db = db_to_use(this);
    if (!db) return;
    assertWriteEnabled();
    m_layer = db->clayer();
    m_linetype = db->celtype();
    m_color = db->cecolor();
    m_linetypeScale = db->celtscale();
    m_lineWeight = static_cast<std::int16_t>(db->celweight());
    subSetDatabaseDefaults(db);
}

// Returns eNotOpenForWrite rather than asserting, so callers can test it.
Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d& xform) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    return subTransformBy(xform);
}

Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& pEnt) const {
    return subGetTransformedCopy(xform, pEnt);
}

// Clones, then transforms the clone. On failure the clone is deleted, pEnt is null and the
// transform's status is returned. For example, an ellipse given a non-uniform scale yields
// eNotApplicable and no copy.
Acad::ErrorStatus AcDbEntity::subGetTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& pEnt) const {
    pEnt = AcDbEntity::cast(clone());
    if (!pEnt) return Acad::eNotApplicable;
    Acad::ErrorStatus es = pEnt->transformBy(xform);
    if (es != Acad::eOk) {
        delete pEnt;
        pEnt = nullptr;
    }
    return es;
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    return subExplode(entitySet);
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    return subGetGeomExtents(extents);
}

// Extents are what a recorded draw produced. An invisible entity records nothing, so it reports
// eInvalidExtents.
Acad::ErrorStatus AcDbEntity::subGetGeomExtents(AcDbExtents& extents) const {
    vorn::gi::Recorder r;
    draw(r);
    AcGePoint3d lo, hi;
    if (!r.extents(lo, hi)) return Acad::eInvalidExtents;
    extents.set(lo, hi);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType, AcGePoint3dArray& points,
                                            Adesk::GsMarker a, Adesk::GsMarker b) const {
    if (!pEnt) return Acad::eNullEntityPointer;
    assertReadEnabled();
    return subIntersectWith(pEnt, intType, points, a, b);
}

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType, const AcGePlane& plane,
                                            AcGePoint3dArray& points, Adesk::GsMarker a, Adesk::GsMarker b) const {
    if (!pEnt) return Acad::eNullEntityPointer;
    assertReadEnabled();
    return subIntersectWith(pEnt, intType, plane, points, a, b);
}

namespace {
// When the two entities swap roles, "extend this" and "extend the argument" swap too; other modes
// stay as they are.
AcDb::Intersect swapped(AcDb::Intersect t) {
    if (t == AcDb::kExtendThis) return AcDb::kExtendArg;
    if (t == AcDb::kExtendArg) return AcDb::kExtendThis;
    return t;
}
}  // namespace

Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* other, AcDb::Intersect type, AcGePoint3dArray& points,
                                               Adesk::GsMarker, Adesk::GsMarker) const {
    // Found hits are appended, so points already in the array remain.
    auto mine = vorn::db::shared_curve_of(this);
    auto theirs = vorn::db::shared_curve_of(other);
    bool a = mine != nullptr;
    bool b = theirs != nullptr;
    if (a && b) {
        // The mode is cast directly, so the two enumerations must share their values.
        auto hits = mine->intersect(*theirs, static_cast<vorn::ge::IntersectMode>(type), AcGeContext::gTol.equalPoint());
        for (const auto& p : hits) points.append(p);
        return Acad::eOk;
    }
    // An entity that is made of others (a reference, a region) answers for the pair.
    if (a && !b && other->isA() != isA()) {
        vorn::db::ReadGuard g(other);
        return other->intersectWith(this, swapped(type), points);
    }
    return Acad::eNotImplementedYet;
}

// The plane is ignored; the result is the same as the overload without a plane.
Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* other, AcDb::Intersect type, const AcGePlane& plane,
                                               AcGePoint3dArray& points, Adesk::GsMarker a, Adesk::GsMarker b) const {
    // Planar entities on one plane meet where they meet in it.
    return subIntersectWith(other, type, points, a, b);
}

// The getter wrappers assert read access; the movers return eNotOpenForWrite instead.
Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray& g, AcDbIntArray& m, AcDbIntArray& ids) const {
    assertReadEnabled();
    return subGetGripPoints(g, m, ids);
}
Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    return subMoveGripPointsAt(indices, offset);
}
Acad::ErrorStatus AcDbEntity::getStretchPoints(AcGePoint3dArray& pts) const {
    assertReadEnabled();
    return subGetStretchPoints(pts);
}
Acad::ErrorStatus AcDbEntity::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    return subMoveStretchPointsAt(indices, offset);
}
Acad::ErrorStatus AcDbEntity::getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                             const AcGePoint3d& last, const AcGeMatrix3d& view, AcGePoint3dArray& pts,
                                             AcDbIntArray& ids) const {
    assertReadEnabled();
    return subGetOsnapPoints(mode, marker, pick, last, view, pts, ids);
}

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const {
    return Acad::eNotImplementedYet;
}
Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eNotImplementedYet;
}
// Stretch points are the grip points unless a class says otherwise.
Acad::ErrorStatus AcDbEntity::subGetStretchPoints(AcGePoint3dArray& pts) const {
    // The grip markers and ids are discarded; only the points are returned.
    AcDbIntArray m, ids;
    return subGetGripPoints(pts, m, ids);
}
Acad::ErrorStatus AcDbEntity::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    // Stretch indices are taken as grip indices.
    return subMoveGripPointsAt(indices, offset);
}
Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode, Adesk::GsMarker, const AcGePoint3d&,
                                                const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray&,
                                                AcDbIntArray&) const {
    return Acad::eNotImplementedYet;
}

// Every entity reports non-planar by default, and the plane is left untouched.
Acad::ErrorStatus AcDbEntity::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
    type = AcDb::kNonPlanar;
    return Acad::eNotApplicable;
}

// Prints the class name, the layer name ("0" if unresolved) and the handle in text form.
void AcDbEntity::list() const {
    assertReadEnabled();
    std::wstring layerName = record_name(m_layer, L"0");
    acutPrintf(L"\n%s  Layer: \"%s\"", isA()->name(), layerName.c_str());
    AcDbHandle h;
    getAcDbHandle(h);
    ACHAR buf[20];
    h.getIntoAsciiBuffer(buf);
    acutPrintf(L"\n  Handle = %s\n", buf);
}

Adesk::UInt32 AcDbEntity::subSetAttributes(AcGiDrawableTraits* t) {
    if (!t) return 0;
    t->setColor(colorIndex());
    // A true colour is sent only for by-colour entities, masked to 24 bits; -1 otherwise.
    t->setTrueColor(m_color.isByColor() ? static_cast<Adesk::Int32>(m_color.rgb() & 0xFFFFFF) : -1);
    t->setLayer(m_layer);
    t->setLineType(m_linetype);
    t->setLineWeight(m_lineWeight);
    t->setLineTypeScale(m_linetypeScale);
    return 0;
}

// Holds the entity open for read while the subclass draws; a null mode returns false.
bool AcDbEntity::worldDraw(AcGiWorldDraw* mode) {
    if (!mode) return false;
    vorn::db::ReadGuard g(this);
    return subWorldDraw(mode);
}

void AcDbEntity::viewportDraw(AcGiViewportDraw* mode) {
    // Unlike worldDraw, no read guard is taken here.
    if (mode) subViewportDraw(mode);
}

void AcDbEntity::draw(vorn::gi::Recorder& recorder) const {
    // Opened only when it is not open already: a thread beside others may hold it alone.
    vorn::db::ReadGuard g(isReadEnabled() ? nullptr : this);
    // Invisible entities record nothing at all.
    if (visibility() == AcDb::kInvisible) return;
    recorder.geometry().draw(const_cast<AcDbEntity*>(this));
}

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(f); es != Acad::eOk) return es;
    // Other filer types write only the object part. The field order here must match dwgInFields:
    // layer, linetype, colour method, colour index, rgb, scale, weight, visibility.
    if (f->filerType() == AcDb::kUndoFiler || f->filerType() == AcDb::kCopyFiler) {
        f->writeHardPointerId(m_layer);
        f->writeHardPointerId(m_linetype);
        f->writeInt16(static_cast<Adesk::Int16>(m_color.colorMethod()));
        f->writeInt16(static_cast<Adesk::Int16>(m_color.colorIndex()));
        f->writeInt32(static_cast<Adesk::Int32>(m_color.rgb()));
        f->writeDouble(m_linetypeScale);
        f->writeInt16(m_lineWeight);
        f->writeInt8(static_cast<Adesk::Int8>(m_visibility));
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(f); es != Acad::eOk) return es;
    if (f->filerType() == AcDb::kUndoFiler || f->filerType() == AcDb::kCopyFiler) {
        // The starting values are what is used if a read leaves them untouched: method 0, index
        // 256, rgb 0, visibility 0.
        Adesk::Int16 method = 0, index = 256;
        Adesk::Int32 rgb = 0;
        Adesk::Int8 vis = 0;
        f->readHardPointerId(&m_layer);
        f->readHardPointerId(&m_linetype);
        f->readInt16(&method);
        f->readInt16(&index);
        f->readInt32(&rgb);
        f->readDouble(&m_linetypeScale);
        f->readInt16(&m_lineWeight);
        f->readInt8(&vis);
        // By-colour unpacks the rgb bytes; for example, 0x00FF8000 gives 255, 128, 0. Any other
        // method uses the index.
        if (method == AcCmColor::kByColor)
            m_color.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        else
            m_color.setColorIndex(static_cast<Adesk::UInt16>(index));
        m_visibility = static_cast<std::uint8_t>(vis);
    }
    return f->filerStatus();
}

namespace {

// Which codes of the common part an entity writes: each only where it differs from what a reader
// assumes when the code is missing.
struct CommonCodes {
    bool paper;
    const ACHAR* linetype;  // the linetype's name; null where it is ByLayer, which is not written
    bool colour, weight, scale, invisible;
};

// Each flag is true only when the entity's value is not what a reader assumes without the group. A
// linetype name is kept only for a non-null id whose name is not ByLayer.
CommonCodes common_codes(const AcDbEntity& e) {
    CommonCodes c{};
    c.paper = vorn::db::paper_space_flag(&e);
    if (AcDbObjectId lt = e.linetypeId(); !lt.isNull()) {
        const ACHAR* name = vorn::db::record_name_ptr(lt, L"ByLayer");
        if (!vorn::db::same_name(name, L"ByLayer")) c.linetype = name;
    }
    const AcCmColor colour = e.color();
    // Written for a true colour or any index other than 256.
    c.colour = colour.isByColor() || colour.colorIndex() != 256;
    c.weight = e.lineWeight() != AcDb::kLnWtByLayer;
    c.scale = e.linetypeScale() != 1.0;
    c.invisible = e.visibility() == AcDb::kInvisible;
    return c;
}

}  // namespace

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(f); es != Acad::eOk) return es;
    f->writeString(100, L"AcDbEntity");
    const CommonCodes c = common_codes(*this);
    // Groups go out in this order: marker, 67, 8 (always), 6, 62 and 420, 370, 48, 60, then kept
    // groups.
    if (c.paper) f->writeInt16(67, 1);
    f->writeString(8, vorn::db::record_name_ptr(m_layer, L"0"));
    if (c.linetype) f->writeString(6, c.linetype);
    if (m_color.isByColor()) {
        // A true colour writes index 7 with 420; reading prefers 420 whenever it is present.
        f->writeInt16(62, 7);
        f->writeInt32(420, static_cast<Adesk::Int32>(m_color.rgb()));
    } else if (c.colour) {
        f->writeInt16(62, static_cast<Adesk::Int16>(m_color.colorIndex()));
    }
    if (c.weight) f->writeInt16(370, m_lineWeight);
    if (c.scale) f->writeDouble(48, m_linetypeScale);
    if (c.invisible) f->writeInt16(60, 1);
    vorn::db::write_kept(f, this, L"AcDbEntity");
    return f->filerStatus();
}

// A record kept as read may use codes of the common part in its own groups (an object found among
// entities, a record without the common part's marker); a reader takes such a group into the common
// part where that part lacks its code, so the code is written there, with the entity's own value.
void vorn::db::write_common_codes_used_by(const AcDbEntity* e, const KeptRecord& rec, AcDbDxfFiler* f) {
    const CommonCodes c = common_codes(*e);
    // Pairs each common group code with whether dxfOutFields already wrote it.
    const std::pair<int, bool> written[] = {{67, c.paper}, {6, c.linetype != nullptr}, {62, c.colour},
                                            {370, c.weight}, {48, c.scale},          {60, c.invisible}};
    for (const auto& [code, there] : written)
        if (!there && first_own_groups_use(rec.tags, code)) {
            // A group is missing only when the entity holds the reader's default. Writing that
            // default (ByLayer, 256, by-layer weight, 1.0, or 0 for 67 and 60) is therefore the
            // entity's own value.
            if (code == 6) f->writeString(6, L"ByLayer");
            else if (code == 62) f->writeInt16(62, 256);
            else if (code == 370) f->writeInt16(370, AcDb::kLnWtByLayer);
            else if (code == 48) f->writeDouble(48, 1.0);
            else f->writeInt16(static_cast<Adesk::Int16>(code), 0);
        }
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(f); es != Acad::eOk) return es;
    vorn::db::DxfSegment seg(f, L"AcDbEntity"sv);
    AcDbDatabase* db = f->database();
    // Without a 62 group the colour stays at index 256.
    int aci = 256;
    bool haveRgb = false;
    std::int64_t rgb = 0;
    for (const vorn::db::Tag& t : seg) {
        switch (t.code) {
        case 8:
            m_layer = vorn::db::layer_for_read(db, t.s, t.line);
            break;
        case 6:
            m_linetype = vorn::db::linetype_for_read(db, t.s);
            break;
        case 62:
            aci = static_cast<int>(t.i);
            break;
        case 420:
            // A 420 group overrides 62, whatever their order in the segment.
            haveRgb = true;
            rgb = t.i;
            break;
        case 370:
            m_lineWeight = static_cast<std::int16_t>(t.i);
            break;
        case 48:
            // A non-positive scale becomes 1.0.
            m_linetypeScale = t.d[0] > 0 ? t.d[0] : 1.0;
            break;
        case 60:
            // Any non-zero value means invisible.
            m_visibility = t.i ? AcDb::kInvisible : AcDb::kVisible;
            break;
        case 67:
            break;  // the reader puts the entity into its space
        default:
            // Unknown groups are kept for writing back unless the segment reports flat.
            if (!seg.flat()) seg.keep(t);
        }
    }
    // A negative colour index is a layer's "off" mark; an entity takes its magnitude.
    if (aci < 0) aci = -aci;
    // Indices over 257 become 256. For example, -3 becomes 3, and 300 becomes 256.
    if (aci > 257) aci = 256;
    // The low three bytes give red, green and blue; for example, 0x00FF8000 gives 255, 128, 0.
    if (haveRgb) m_color.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    else m_color.setColorIndex(static_cast<Adesk::UInt16>(aci));
    // Without a layer group, the layer is looked up through layer_for_read by the name "0".
    if (m_layer.isNull() && db) m_layer = vorn::db::layer_for_read(db, L"0");
    seg.finish(this);
    return f->filerStatus();
}
