// AcDbBlockReference: insertion of a block, its attributes, transform, drawing and explode.
#include "dxf_filer.h"
#include "ocs.h"
#include "reference_extents.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/open.h>
#include <arx/db/polyline2d.h>
#include <arx/ge/scale3d.h>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, INSERT, nullptr)

using vorn::db::DxfSegment;
using vorn::db::ObjectAccess;
using vorn::db::Tag;

namespace {
// Deepest chain of nested blocks drawn at once; it sizes g_drawing, and beyond it
// draw_referenced_block draws nothing.
constexpr int kMaxNesting = 64;
// The blocks being drawn on this thread, outermost first: a reference to one of them (a cycle made
// after the drawing was read) draws nothing, rather than its block again and again.
thread_local const AcDbBlockTableRecord* g_drawing[kMaxNesting];
// Number of g_drawing entries in use, raised and lowered around each nested draw.
thread_local int g_drawDepth = 0;
// Set through set_kept_blocks; when non-null, draw_referenced_block offers each referenced block
// to it through take and draws the entities itself only when take returns false.
thread_local vorn::db::KeptBlocks* g_kept = nullptr;

// A linear scan of the active chain, which holds at most kMaxNesting blocks.
bool being_drawn(const AcDbBlockTableRecord* b) {
    for (int i = 0; i < g_drawDepth; ++i)
        if (g_drawing[i] == b) return true;
    return false;
}

AcGePoint3d block_origin(const AcDbObjectId& id) {
    auto* btr = AcDbBlockTableRecord::cast(vorn::db::object_of(id));
    // A missing or non-block id gives the world origin, so the transform then has no origin shift.
    if (!btr) return AcGePoint3d::kOrigin;
    vorn::db::ReadGuard g(btr);
    return btr->origin();
}
}  // namespace

AcDbBlockReference::AcDbBlockReference() = default;
AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& p, AcDbObjectId block) : m_block(block), m_pos(p) {}
AcDbBlockReference::~AcDbBlockReference() {
    // Pending attributes, not yet in a database, belong to the reference and are deleted with it;
    // attributes with ids are not touched here.
    for (AcDbAttribute* a : m_pending) delete a;
}

AcDbObjectId AcDbBlockReference::blockTableRecord() const { assertReadEnabled(); return m_block; }
Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
    assertWriteEnabled();
    m_block = id;
    // references_moved is called after each change of m_block in this file, also in translateIds,
    // dxfInOwn and dwgInFields.
    vorn::db::references_moved(database());
    return Acad::eOk;
}
AcGePoint3d AcDbBlockReference::position() const { assertReadEnabled(); return m_pos; }
Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p) { assertWriteEnabled(); m_pos = p; return Acad::eOk; }
const vorn::db::ReferenceRarelySet& AcDbBlockReference::rarely() const {
    static const vorn::db::ReferenceRarelySet kDefault;
    // Scale and normal live in a set allocated on demand; without it, readers get one shared
    // default set.
    return m_rarely ? *m_rarely : kDefault;
}
vorn::db::ReferenceRarelySet& AcDbBlockReference::rarelyForWrite() {
    if (!m_rarely) m_rarely = std::make_unique<vorn::db::ReferenceRarelySet>();
    return *m_rarely;
}
void AcDbBlockReference::setScaleOf(const AcGeScale3d& s) {
    // Allocates only for a non-unit scale; once the set exists it is always written, so a later
    // scale of (1,1,1) overwrites it in place and the set stays.
    if (m_rarely || s.sx != 1 || s.sy != 1 || s.sz != 1) rarelyForWrite().scale = s;
}
void AcDbBlockReference::setNormalOf(const AcGeVector3d& n) {
    // As for the scale: allocates only for a normal other than world Z, and writes any normal once
    // the set exists.
    if (m_rarely || !vorn::db::is_world_z(n)) rarelyForWrite().normal = n;
}
AcDbObjectIdArray AcDbBlockReference::attributeIds() const {
    // Only attributes already in a database, with ids; pending ones are not listed.
    AcDbObjectIdArray ids;
    for (const AcDbObjectId& id : m_attributes) ids.append(id);
    return ids;
}

AcGeScale3d AcDbBlockReference::scaleFactors() const { assertReadEnabled(); return rarely().scale; }
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& s) {
    // A zero factor on any axis is rejected; negative factors, which mirror, pass.
    if (s.sx == 0 || s.sy == 0 || s.sz == 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    setScaleOf(s);
    return Acad::eOk;
}
double AcDbBlockReference::rotation() const { assertReadEnabled(); return m_rotation; }
// Stored after norm_angle, unlike AcDbArc, which keeps its angles as given.
Acad::ErrorStatus AcDbBlockReference::setRotation(double r) { assertWriteEnabled(); m_rotation = vorn::db::norm_angle(r); return Acad::eOk; }
AcGeVector3d AcDbBlockReference::normal() const { assertReadEnabled(); return rarely().normal; }
Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    setNormalOf(vorn::db::safe_normal(n));
    return Acad::eOk;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
    assertReadEnabled();
    return vorn::db::block_transform_of(this);
}

// These free functions reach the private transformOf; the first looks up the block origin, the
// second takes it from the caller.
AcGeMatrix3d vorn::db::block_transform_of(const AcDbBlockReference* r) { return r->transformOf(); }

AcGeMatrix3d vorn::db::block_transform_of(const AcDbBlockReference* r, const AcGePoint3d& blockOrigin) {
    return r->transformOf(blockOrigin);
}

// Looks the block's origin up on every call.
AcGeMatrix3d AcDbBlockReference::transformOf() const { return transformOf(block_origin(m_block)); }

AcGeMatrix3d AcDbBlockReference::transformOf(const AcGePoint3d& blockOrigin) const {
    const vorn::db::ReferenceRarelySet& r = rarely();
    if (m_rotation == 0.0 && vorn::db::is_world_z(r.normal)) {
        // A turn of 0 about Z is the identity to the bit, and the translation's product with it the
        // translation by the position plus +0 (the last column's sums are zeros, one +0, and p_r).
        bool plain = false;
        const AcGePoint3d at(m_pos.x + 0.0, m_pos.y + 0.0, m_pos.z + 0.0);
        const AcGeMatrix3d m = vorn::db::shift_scale_shift(at, r.scale, blockOrigin, plain);
        // When shift_scale_shift cannot give that exact result it leaves plain false, and the
        // general product below is built instead.
        if (plain) return m;
    }
    // Applied right to left: shift by minus the block origin, scale, rotate about Z, tilt into the
    // normal's plane, move to the position; e.g. origin (1,0,0), scale 2, no rotation, position
    // (10,0,0) takes the block point (3,0,0) to (2,0,0), (4,0,0), then (14,0,0).
    AcGeMatrix3d m = AcGeMatrix3d::translation(m_pos.asVector());
    if (!vorn::db::is_world_z(r.normal)) m = m * AcGeMatrix3d::planeToWorld(r.normal);
    m = m * AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis);
    m = m * AcGeMatrix3d::scaling(r.scale);
    m = m * AcGeMatrix3d::translation(-blockOrigin.asVector());
    return m;
}

Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& xf) {
    AcGeVector3d X = xf * AcGeVector3d::kXAxis, Y = xf * AcGeVector3d::kYAxis, Z = xf * AcGeVector3d::kZAxis;
    // Decomposes a matrix into normal, rotation, scale and position; a matrix that collapses any
    // axis is rejected before anything changes.
    if (X.isZeroLength() || Y.isZeroLength() || Z.isZeroLength()) return Acad::eInvalidInput;
    // The axes must stay perpendicular: a block reference cannot be sheared.
    if (std::fabs(X.normal().dotProduct(Y.normal())) > 1e-9 || std::fabs(X.normal().dotProduct(Z.normal())) > 1e-9)
        return Acad::eNotApplicable;
    assertWriteEnabled();
    // The new normal is Z's direction, and only sy can come out negative: sz is Z's length.
    AcGeVector3d n = vorn::db::safe_normal(Z);
    AcGeMatrix3d toOcs = AcGeMatrix3d::worldToPlane(n);
    AcGeVector3d lx = toOcs * X, ly = toOcs * Y;
    // The rotation is X's angle in the plane of the new normal; e.g. X mapped to (0,3,0) with Z
    // unchanged gives π/2 and sx 3.
    double rot = std::atan2(lx.y, lx.x);
    double sx = X.length();
    // Y in the rotated system: its second coordinate carries a mirror's sign.
    double sy = -std::sin(rot) * ly.x + std::cos(rot) * ly.y;
    setNormalOf(n);
    m_rotation = vorn::db::norm_angle(rot);
    setScaleOf(AcGeScale3d(sx, sy, Z.length()));
    // The position is the image of the block origin, so transformOf maps the origin back to this
    // same point.
    m_pos = xf * block_origin(m_block);
    return Acad::eOk;
}

// The entity coordinate system comes from the stored normal alone; position and rotation play no
// part in it.
void AcDbBlockReference::getEcs(AcGeMatrix3d& m) const { m = AcGeMatrix3d::planeToWorld(rarely().normal); }

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* a) {
    AcDbObjectId id;
    return appendAttribute(id, a);
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* a) {
    // The out id stays null on every failure and on the pending path.
    id.setNull();
    // Checked in order: null pointer, reference not open for write, attribute already holding an
    // id.
    if (!a) return Acad::eNullObjectPointer;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!a->objectId().isNull()) return Acad::eAlreadyInDb;
    assertWriteEnabled();
    AcDbDatabase* db = database();
    if (!db) {
        // A reference outside any database keeps the attribute pending and owns it; placePending
        // adds it later.
        m_pending.push_back(a);
        return Acad::eOk;
    }
    // On failure the attribute is neither listed nor freed here.
    if (Acad::ErrorStatus es = db->addAcDbObject(id, a); es != Acad::eOk) return es;
    {
        vorn::db::RestoreGuard g(a);
        ObjectAccess::owner(a) = objectId();
        vorn::db::adopt_entity_ids(a, db);
    }
    m_attributes.push_back(id);
    // Nothing more to do once m_seqend is no longer null.
    if (!m_seqend.isNull()) return Acad::eOk;
    // The handle is drawn now, where the object used to be made, so that a saved drawing numbers its
    // records as before. While a file is read, handles are provisional until its end: an object
    // takes part in their renumbering.
    vorn::db::DatabaseImpl* impl = vorn::db::impl_of(db);
    if (!impl->reading) {
        // Outside file reading only a handle is reserved; no sequence end object is made here.
        m_seqend.reserve(impl->nextHandle());
        return Acad::eOk;
    }
    auto* end = new AcDbSequenceEnd;
    AcDbObjectId endId;
    // A failed sequence end is not reported: the attribute is already listed, so eOk is returned
    // after deleting the end object.
    if (db->addAcDbObject(endId, end) != Acad::eOk) {
        delete end;
        return Acad::eOk;
    }
    m_seqend.setId(endId);
    vorn::db::RestoreGuard g(end);
    ObjectAccess::owner(end) = objectId();
    ObjectAccess::entityLayer(end) = layerId();
    vorn::db::adopt_entity_ids(end, db);
    // Closed once set up; the reference keeps only its id.
    end->close();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::openAttribute(AcDbAttribute*& a, AcDbObjectId id, AcDb::OpenMode mode,
                                                    bool openErased) {
    a = nullptr;
    // Only ids listed as this reference's attributes may be opened through it; pending attributes
    // have no id and cannot be.
    if (!m_attributes.contains(id)) return Acad::eNotInBlock;
    return acdbOpenObject(a, id, mode, openErased);
}

AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
    assertReadEnabled();
    // The iterator gets both the listed ids and the pending objects, so it visits attributes not
    // yet in a database too.
    std::vector<AcDbEntity*> pending(m_pending.begin(), m_pending.end());
    return new AcDbObjectIterator(attributeIds(), pending);
}

void AcDbBlockReference::placePending() {
    std::vector<AcDbAttribute*> pending(m_pending.begin(), m_pending.end());
    // The list is copied and cleared first because appendAttribute pushes onto m_pending again
    // while there is still no database; such attributes land in the cleared list, not in the copy
    // being walked.
    m_pending.clear();
    // Opens the reference for write for the loop; appendAttribute returns eNotOpenForWrite
    // otherwise.
    vorn::db::WriteGuard w(this);
    for (AcDbAttribute* a : pending) {
        AcDbObjectId id;
        // An attribute that cannot be appended is deleted.
        if (appendAttribute(id, a) == Acad::eOk) a->close();
        else delete a;
    }
}

void AcDbBlockReference::forEachSubentity(const std::function<void(AcDbEntity*)>& fn) {
    // Pending attributes are passed directly; listed ones only when live, and while open for
    // write.
    for (AcDbAttribute* a : m_pending) fn(a);
    for (const AcDbObjectId& id : m_attributes)
        if (auto* e = AcDbEntity::cast(vorn::db::object_of(id)); e && !e->isErased()) {
            vorn::db::WriteGuard w(e);
            fn(e);
        }
}

AcRxObject* AcDbBlockReference::clone() const {
    auto* copy = AcDbBlockReference::cast(AcDbEntity::clone());
    if (!copy) return nullptr;
    // The copy gets no ids and no sequence end: every live attribute, pending or listed, is cloned
    // into its pending list, so the copy owns them until it joins a database.
    copy->m_attributes.clear();
    copy->m_seqend.clear();
    for (AcDbAttribute* a : m_pending)
        if (auto* c = AcDbAttribute::cast(a->clone())) copy->m_pending.push_back(c);
    for (const AcDbObjectId& id : m_attributes) {
        auto* a = AcDbAttribute::cast(vorn::db::object_of(id));
        if (!a || a->isErased()) continue;
        vorn::db::ReadGuard g(a);
        if (auto* c = AcDbAttribute::cast(a->clone())) copy->m_pending.push_back(c);
    }
    return copy;
}

bool vorn::db::drawn_in_reference(const AcDbEntity* e) {
    // Null, erased and invisible entities are not drawn, and attribute definitions only when
    // constant.
    if (!e || e->isErased() || e->visibility() == AcDb::kInvisible) return false;
    // Variable attribute definitions show through this reference's attributes.
    if (auto* def = AcDbAttributeDefinition::cast(e)) {
        vorn::db::ReadGuard gd(def);
        if (!def->isConstant()) return false;
    }
    return true;
}

void vorn::db::draw_block_entities(const AcDbBlockTableRecord* btr, AcGiWorldDraw* wd) {
    for (const AcDbObjectId& id : btr->entityIds()) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(id));
        if (!drawn_in_reference(e)) continue;
        // Each entity is drawn under whatever model transform the caller pushed.
        vorn::db::ReadGuard ge(e);
        wd->geometry().draw(e);
    }
}

bool vorn::db::draw_referenced_block(const AcDbBlockReference* ref, const AcDbBlockTableRecord* btr,
                                     AcGiWorldDraw* wd) {
    // Draws nothing and returns false for a null block, nesting past kMaxNesting, or a block
    // already on the chain; e.g. block A holding a reference to A draws A once and the inner
    // reference nothing.
    if (!btr || g_drawDepth >= kMaxNesting || being_drawn(btr)) return false;
    g_drawing[g_drawDepth++] = btr;
    vorn::db::ReadGuard g(btr);
    if (ref) wd->geometry().pushModelTransform(vorn::db::block_transform_of(ref));
    // Without a reference the block is drawn in its own coordinates and never offered to g_kept.
    if (!ref || !g_kept || !g_kept->take(btr, wd)) vorn::db::draw_block_entities(btr, wd);
    if (ref) wd->geometry().popModelTransform();
    // The block leaves the chain once drawn, so sibling references to the same block draw
    // normally.
    --g_drawDepth;
    return true;
}

void vorn::db::set_kept_blocks(KeptBlocks* kept) { g_kept = kept; }

bool AcDbBlockReference::subWorldDraw(AcGiWorldDraw* wd) {
    // The block is drawn first and its transform popped before the attributes, which are drawn at
    // their own world positions.
    vorn::db::draw_referenced_block(this, AcDbBlockTableRecord::cast(vorn::db::object_of(m_block)), wd);
    for (AcDbAttribute* a : m_pending) wd->geometry().draw(a);
    for (const AcDbObjectId& id : m_attributes) {
        auto* a = AcDbAttribute::cast(vorn::db::object_of(id));
        if (!a || a->isErased()) continue;
        vorn::db::ReadGuard g(a);
        wd->geometry().draw(a);
    }
    return true;
}

Acad::ErrorStatus AcDbBlockReference::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    // Moves the reference by composing m with its current transform and decomposing the result; a
    // shearing or collapsing m fails before any attribute changes, and only then is each attribute
    // transformed by m itself.
    if (Acad::ErrorStatus es = setBlockTransform(m * blockTransform()); es != Acad::eOk) return es;
    forEachSubentity([&](AcDbEntity* e) { e->transformBy(m); });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subExplode(AcDbVoidPtrArray& out) const {
    auto* btr = AcDbBlockTableRecord::cast(vorn::db::object_of(m_block));
    if (!btr) return Acad::eInvalidInput;
    vorn::db::ReadGuard g(btr);
    // Exploded parts are new entities without owners; on failure every part made so far is deleted
    // and out is untouched, since out receives them only at the end.
    AcGeMatrix3d xf = blockTransform();
    AcDbVoidPtrArray made;
    auto fail = [&](Acad::ErrorStatus es) {
        for (void* p : made) delete static_cast<AcDbEntity*>(p);
        return es;
    };
    for (const AcDbObjectId& id : btr->entityIds()) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(id));
        if (!e || e->isErased()) continue;
        vorn::db::ReadGuard ge(e);
        if (auto* def = AcDbAttributeDefinition::cast(e)) {
            // Variable definitions are left out; their values come through the reference's
            // attributes, added below.
            if (!def->isConstant()) continue;
            auto* t = new AcDbText;
            t->setPropertiesFrom(def, false);
            t->setPosition(def->position());
            t->setAlignmentPoint(def->alignmentPoint());
            t->setHeight(def->height());
            t->setRotation(def->rotation());
            t->setTextStyle(def->textStyle());
            t->setHorizontalMode(def->horizontalMode());
            t->setVerticalMode(def->verticalMode());
            t->setTextString(def->textStringConst());
            // Transforming after every property is copied moves position, alignment point and
            // height together.
            if (t->transformBy(xf) != Acad::eOk) {
                delete t;
                return fail(Acad::eNotApplicable);
            }
            made.append(t);
            continue;
        }
        AcDbEntity* copy = nullptr;
        // Any other entity is copied with the block transform applied; one that cannot be
        // transformed fails the whole explode.
        if (Acad::ErrorStatus es = e->getTransformedCopy(xf, copy); es != Acad::eOk) return fail(es);
        made.append(copy);
    }
    // The reference's own attributes stay visible as texts.
    auto add_text = [&](const AcDbAttribute* a) {
        // Invisible attributes give no text; the rest are copied without a transform, being in
        // world positions already.
        if (a->isInvisible()) return;
        auto* t = new AcDbText(a->position(), a->textStringConst(), a->textStyle(), a->height(), a->rotation());
        t->setPropertiesFrom(a, false);
        t->setAlignmentPoint(a->alignmentPoint());
        t->setHorizontalMode(a->horizontalMode());
        t->setVerticalMode(a->verticalMode());
        t->setNormal(a->normal());
        made.append(t);
    };
    for (AcDbAttribute* a : m_pending) add_text(a);
    for (const AcDbObjectId& id : m_attributes) {
        auto* a = AcDbAttribute::cast(vorn::db::object_of(id));
        if (!a || a->isErased()) continue;
        vorn::db::ReadGuard ga(a);
        add_text(a);
    }
    out.append(made);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetGeomExtents(AcDbExtents& extents) const {
    return AcDbEntity::subGetGeomExtents(extents);
}

Acad::ErrorStatus AcDbBlockReference::subIntersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                                       AcGePoint3dArray& points, Adesk::GsMarker,
                                                       Adesk::GsMarker) const {
    AcDbVoidPtrArray parts;
    // Intersections are found on the exploded parts, each freed after its test; a point already in
    // the array is not added again.
    if (Acad::ErrorStatus es = explode(parts); es != Acad::eOk) return es;
    Acad::ErrorStatus result = Acad::eOk;
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        AcGePoint3dArray found;
        // A part whose intersectWith fails is skipped, not reported, so result stays eOk.
        if (e->intersectWith(other, type, found) == Acad::eOk)
            for (const AcGePoint3d& q : found)
                if (!points.contains(q)) points.append(q);
        delete e;
    }
    return result;
}

Acad::ErrorStatus AcDbBlockReference::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    // One grip, the insertion point, at index 0; moving it translates the whole reference,
    // attributes included.
    pts.append(m_pos);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    if (indices.contains(0)) return transformBy(AcGeMatrix3d::translation(v));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d&,
                                                        const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                                        AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeIns) pts.append(m_pos);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subErase(bool erasing) {
    // Erasing or unerasing carries to the attributes and the sequence end; objects already in the
    // asked state are left alone.
    AcDbObjectIdArray ids = attributeIds();
    if (!m_seqend.id().isNull()) ids.append(m_seqend.id());
    for (const AcDbObjectId& id : ids)
        if (AcDbObject* o = vorn::db::object_of(id); o && o->isErased() != erasing) {
            vorn::db::WriteGuard w(o);
            o->erase(erasing);
        }
    return Acad::eOk;
}

const vorn::db::OneOrMore<AcDbObjectId>& vorn::db::ObjectAccess::attributes(const AcDbBlockReference* r) {
    return r->m_attributes;
}

const vorn::db::ReferenceRarelySet& vorn::db::ObjectAccess::placement(const AcDbBlockReference* r,
                                                                     AcGePoint3d& position, double& rotation) {
    position = r->m_pos;
    rotation = r->m_rotation;
    return r->rarely();
}

void AcDbBlockReference::ownedIds(AcDbObjectIdArray& ids) const {
    // Attributes first, then the sequence end if it has an id.
    for (const AcDbObjectId& id : m_attributes) ids.append(id);
    if (!m_seqend.id().isNull()) ids.append(m_seqend.id());
}

void AcDbBlockReference::translateIds(AcDbIdMapping& map) {
    auto xl = [&](AcDbObjectId& id) {
        AcDbIdPair p(id, AcDbObjectId(), false);
        // An id absent from the map, or mapped to null, stays as it was.
        if (map.compute(p) && !p.value().isNull()) id = p.value();
    };
    xl(m_block);
    vorn::db::references_moved(database());
    for (AcDbObjectId& id : m_attributes) xl(id);
    if (AcDbObjectId end = m_seqend.id(); !end.isNull()) {
        // The sequence end's id is taken out, mapped and stored back, since it lives inside
        // m_seqend.
        xl(end);
        m_seqend.setId(end);
    }
}

Acad::ErrorStatus AcDbBlockReference::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbBlockReference");
    // Group 66 is written only when at least one listed attribute is live.
    bool withAttributes = false;
    for (const AcDbObjectId& id : m_attributes)
        if (AcDbObject* o = vorn::db::object_of(id); o && !o->isErased()) withAttributes = true;
    if (withAttributes) f->writeInt16(66, 1);
    // A block without a name falls back to an empty string, which dxfInOwn rejects with
    // eBadDxfSequence.
    f->writeString(2, vorn::db::record_name_ptr(m_block, L""));
    const vorn::db::ReferenceRarelySet& r = rarely();
    f->writePoint3d(10, vorn::db::to_ocs(r.normal, m_pos));
    // Unit scales, zero rotation and a world-Z normal are left out, matching the values dxfInOwn
    // starts from for a fresh reference; rotation is written in degrees.
    if (r.scale.sx != 1) f->writeDouble(41, r.scale.sx);
    if (r.scale.sy != 1) f->writeDouble(42, r.scale.sy);
    if (r.scale.sz != 1) f->writeDouble(43, r.scale.sz);
    if (m_rotation != 0) f->writeDouble(50, vorn::db::deg(m_rotation));
    if (!vorn::db::is_world_z(r.normal)) f->writeVector3d(210, r.normal);
    vorn::db::write_kept(f, this, L"AcDbBlockReference");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbBlockReference::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbBlockReference"sv);
    AcGePoint3d p;
    // The name is looked up, not kept: it is read where the record holds it.
    static const std::wstring kNoName;
    // Points into the name tag's own string; kNoName stands for a record without one.
    const std::wstring* name = &kNoName;
    // The scale and normal so far: a reference nearly always comes fresh, without its rarely set fields.
    const vorn::db::ReferenceRarelySet* before = m_rarely.get();
    AcGeScale3d scale = before ? before->scale : AcGeScale3d();
    AcGeVector3d normal = before ? before->normal : AcGeVector3d::kZAxis;
    for (const Tag& t : seg) {
        switch (t.code) {
        case 66: break;
        case 2: name = &t.s; break;
        case 10: p = t.point(); break;
        case 41: scale.sx = t.x(); break;
        case 42: scale.sy = t.x(); break;
        case 43: scale.sz = t.x(); break;
        case 50: m_rotation = vorn::db::norm_angle(vorn::db::rad(t.x())); break;
        case 210: normal = vorn::db::safe_normal(t.vector()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    // Kept as setScaleOf and then setNormalOf keep them (once one is kept, so is the other), in one look.
    if (m_rarely || scale.sx != 1 || scale.sy != 1 || scale.sz != 1 || !vorn::db::is_world_z(normal)) {
        vorn::db::ReferenceRarelySet& kept = rarelyForWrite();
        kept.scale = scale;
        kept.normal = normal;
    }
    // These checks come after the fields are stored, so a rejected record has already changed
    // rotation, scale and normal; only position and block stay as they were.
    if (name->empty()) return Acad::eBadDxfSequence;
    if (scale.sx == 0 || scale.sy == 0 || scale.sz == 0) return Acad::eBadDxfSequence;
    // The position is converted from OCS with the normal just read.
    m_pos = vorn::db::from_ocs(normal, p);
    // block_for_read resolves the name in the filer's database, given this object's id.
    m_block = vorn::db::block_for_read(f->database(), *name, objectId());
    vorn::db::references_moved(database());
    return f->filerStatus();
}

Acad::ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(f); es != Acad::eOk) return es;
    // Field order must match dwgInFields: block, position, scale, rotation, normal, then for undo
    // only the attribute count, their ids, the sequence end id and its reserved handle.
    f->writeHardPointerId(m_block);
    f->writePoint3d(m_pos);
    f->writeScale3d(rarely().scale);
    f->writeDouble(m_rotation);
    f->writeVector3d(rarely().normal);
    if (f->filerType() == AcDb::kUndoFiler) {
        f->writeInt32(static_cast<Adesk::Int32>(m_attributes.size()));
        for (const AcDbObjectId& id : m_attributes) f->writeHardOwnershipId(id);
        f->writeHardOwnershipId(m_seqend.id());
        f->writeUInt64(m_seqend.reservedHandle());
    }
    // The segment's kept tags go out through dwg_out_via_dxf; dwgInFields reads them back with a
    // lambda that keeps every tag.
    return vorn::db::dwg_out_via_dxf(this, f, [](const AcDbObject* o, AcDbDxfFiler* x) {
        x->writeString(100, L"AcDbBlockReference");
        vorn::db::write_kept(x, o, L"AcDbBlockReference");
        return x->filerStatus();
    });
}

Acad::ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(f); es != Acad::eOk) return es;
    f->readHardPointerId(&m_block);
    vorn::db::references_moved(database());
    f->readPoint3d(&m_pos);
    // Read into locals seeded with the present values and stored through setScaleOf and
    // setNormalOf, so a unit scale and world-Z normal allocate no set.
    AcGeScale3d scale = rarely().scale;
    f->readScale3d(&scale);
    setScaleOf(scale);
    f->readDouble(&m_rotation);
    AcGeVector3d normal = rarely().normal;
    f->readVector3d(&normal);
    setNormalOf(normal);
    if (f->filerType() == AcDb::kUndoFiler) {
        Adesk::Int32 n = 0;
        f->readInt32(&n);
        m_attributes.clear();
        // The loop also stops when the filer fails, so a bad count cannot run past the data.
        for (Adesk::Int32 i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
            AcDbObjectId id;
            f->readHardOwnershipId(&id);
            m_attributes.push_back(id);
        }
        AcDbObjectId end;
        f->readHardOwnershipId(&end);
        Adesk::UInt64 reserved = 0;
        f->readUInt64(&reserved);
        // A null sequence end id means only a handle was reserved, so the reservation is restored
        // instead.
        if (end.isNull()) m_seqend.reserve(reserved);
        else m_seqend.setId(end);
    }
    return vorn::db::dwg_in_via_dxf(this, f, [](AcDbObject* o, AcDbDxfFiler* x) {
        DxfSegment seg(x, L"AcDbBlockReference"sv);
        for (const Tag& t : seg) seg.keep(t);
        seg.finish(o);
        return x->filerStatus();
    });
}

Acad::ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* f) const {
    // Base entity fields come first, then this class's segment, in both directions.
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(f); es != Acad::eOk) return es;
    return dxfOutOwn(f);
}

Acad::ErrorStatus AcDbBlockReference::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(f); es != Acad::eOk) return es;
    return dxfInOwn(f);
}

void vorn::db::ObjectAccess::appendOwned(AcDbEntity* owner, AcDbObjectId id) {
    // Appends to whichever owner type applies; any other entity is ignored.
    if (auto* r = AcDbBlockReference::cast(owner)) r->m_attributes.push_back(id);
    else if (auto* p = AcDbOldPolylineBase::cast(owner)) p->m_vertices.append(id);
}

void vorn::db::ObjectAccess::setSeqend(AcDbEntity* owner, AcDbObjectId id) {
    if (auto* r = AcDbBlockReference::cast(owner)) r->m_seqend.setId(id);
    else if (auto* p = AcDbOldPolylineBase::cast(owner)) p->m_seqend = id;
}

std::uint64_t vorn::db::ObjectAccess::reservedSeqendHandle(const AcDbEntity* owner) {
    auto* r = AcDbBlockReference::cast(owner);
    // 0 for anything that is not a block reference.
    return r ? r->m_seqend.reservedHandle() : 0;
}
