// Layouts and the objects kept as read (proxies of absent classes, standard kinds not modelled).
#include "dxf_filer.h"
#include "internal.h"

#include <arx/db/layout.h>
#include <arx/db/proxy.h>

#include <algorithm>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

// Only the layout gets a DXF name here, LAYOUT; the four proxy and kept classes are defined
// without one.
ACRX_DXF_DEFINE_MEMBERS(AcDbLayout, AcDbObject, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, LAYOUT, nullptr)
ACRX_CONS_DEFINE_MEMBERS(AcDbProxyObject, AcDbObject, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbKeptObject, AcDbObject, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbKeptEntity, AcDbEntity, 0)

using vorn::db::DxfSegment;
using vorn::db::KeptRecord;
using vorn::db::Tag;

AcDbLayout::AcDbLayout() = default;
AcDbLayout::~AcDbLayout() = default;

Acad::ErrorStatus AcDbLayout::getLayoutName(const ACHAR*& n) const {
    assertReadEnabled();
    n = m_name.c_str();
    return Acad::eOk;
}
// A null or empty name is refused before the write check, so this call never leaves the name
// empty.
Acad::ErrorStatus AcDbLayout::setLayoutName(const ACHAR* n) {
    if (!n || !*n) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_name = n;
    return Acad::eOk;
}
void AcDbLayout::setTabOrder(int order) {
    assertWriteEnabled();
    m_tabOrder = order;
}
Acad::ErrorStatus AcDbLayout::setBlockTableRecordId(const AcDbObjectId& id) {
    assertWriteEnabled();
    m_block = id;
    return Acad::eOk;
}

// Writes the plot-settings subclass and then the layout subclass. Plot settings kept from reading
// are written back as read; a layout without them gets the fixed default set.
Acad::ErrorStatus AcDbLayout::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(f); es != Acad::eOk) return es;
    f->writeString(100, L"AcDbPlotSettings");
    const auto* x = vorn::db::ObjectAccess::extrasIfAny(this);
    // Set when any kept segment carries the AcDbPlotSettings name, which happens when dxfInFields
    // read that segment.
    bool keptPlot = false;
    if (x)
        for (const auto& k : x->kept)
            if (k.name == L"AcDbPlotSettings") keptPlot = true;
    if (keptPlot) {
        vorn::db::write_kept(f, this, L"AcDbPlotSettings");
    } else {
        // The plot settings of a new layout: the defaults every reader assumes, stated.
        f->writeString(1, L"");
        f->writeString(2, L"none_device");
        f->writeString(4, L"");
        f->writeString(6, L"");
        f->writeInt16(70, 688);
        f->writeInt16(72, 1);
    }
    f->writeString(100, L"AcDbLayout");
    f->writeString(1, m_name.c_str());
    f->writeInt16(70, static_cast<Adesk::Int16>(m_flags));
    f->writeInt16(71, static_cast<Adesk::Int16>(m_tabOrder));
    // Limits, base and extents are written as fixed values, because dxfInFields drops these
    // groups: limits 0,0 to 420,297, and extents with the minimum at +1e20 and the maximum at
    // -1e20, so the minimum lies above the maximum.
    f->writePoint2d(10, AcGePoint2d(0, 0));
    f->writePoint2d(11, AcGePoint2d(420, 297));
    f->writePoint3d(12, AcGePoint3d::kOrigin);
    f->writePoint3d(14, AcGePoint3d(1e20, 1e20, 1e20));
    f->writePoint3d(15, AcGePoint3d(-1e20, -1e20, -1e20));
    f->writeDouble(146, 0.0);
    f->writePoint3d(13, AcGePoint3d::kOrigin);
    f->writeVector3d(16, AcGeVector3d::kXAxis);
    f->writeVector3d(17, AcGeVector3d::kYAxis);
    f->writeInt16(76, 1);
    // This is the owning block pointer, which dxfInFields reads back from group 330 through
    // seg.id.
    f->writeObjectId(330, m_block);
    // Appends the groups that dxfInFields passed to seg.keep from the layout segment, after the
    // groups written above.
    vorn::db::write_kept(f, this, L"AcDbLayout");
    return f->filerStatus();
}

// Keeps the whole plot-settings segment for dxfOutFields to write back, then parses the layout
// segment, claiming its known groups and keeping the rest.
Acad::ErrorStatus AcDbLayout::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(f); es != Acad::eOk) return es;
    {
        // Scoped so that the plot segment is finished before the layout segment is opened, in the
        // order the two subclasses come in the file.
        DxfSegment plot(f, L"AcDbPlotSettings"sv);
        for (const Tag& t : plot) plot.keep(t);
        plot.finish(this);
    }
    DxfSegment seg(f, L"AcDbLayout"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 1: m_name = t.s; break;
        case 70: m_flags = static_cast<int>(t.i); break;
        case 71: m_tabOrder = static_cast<int>(t.i); break;
        case 330: m_block = seg.id(t); break;
        // Geometry groups are dropped, not kept: dxfOutFields writes fixed values for them, and
        // keeping them as well would repeat them after those values.
        case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 146: case 76: break;
        // Any other group, unknown ones included, goes to write_kept in dxfOutFields.
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}

// The DWG form is only name, tab order, flags and block pointer, and dwgInFields reads them in
// this order. Plot settings and kept groups do not travel this way.
Acad::ErrorStatus AcDbLayout::dwgOutFields(AcDbDwgFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(f); es != Acad::eOk) return es;
    f->writeString(m_name.c_str());
    f->writeInt32(m_tabOrder);
    f->writeInt32(m_flags);
    f->writeSoftPointerId(m_block);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbLayout::dwgInFields(AcDbDwgFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(f); es != Acad::eOk) return es;
    ACHAR* s = nullptr;
    f->readString(&s);
    // A null string reads as an empty name.
    m_name = s ? s : L"";
    acdbFree(s);
    Adesk::Int32 tab = 0, flags = 0;
    f->readInt32(&tab);
    f->readInt32(&flags);
    m_tabOrder = tab;
    m_flags = flags;
    f->readSoftPointerId(&m_block);
    return f->filerStatus();
}

// Kept records.

AcDbKeptData::~AcDbKeptData() { delete m_record; }

// With no record this gives an empty string, never null; the same holds for the class name.
const ACHAR* AcDbKeptData::originalDxfName() const { return m_record ? m_record->dxfName.c_str() : L""; }
const ACHAR* AcDbKeptData::originalClassName() const { return m_record ? m_record->className.c_str() : L""; }

// Takes ownership of record and deletes the one held before. Passing the held pointer again does
// nothing, so it is not deleted while still in use.
void AcDbKeptData::setKeptRecord(KeptRecord* record) {
    if (record == m_record) return;
    delete m_record;
    m_record = record;
}

namespace {

// The subclass markers a record without markers (R12) is written with, and the groups of each
// (the last takes the rest): without them a reader of the later form misses the kind's own groups,
// a dimension its block.
struct MarkedSegment {
    // Written as a group 100 in front of the segment's groups.
    const wchar_t* marker;
    // The group codes that belong to this segment. A group listed by no segment falls to the first
    // one, which is why the first list is empty.
    std::vector<int> codes;
};

std::vector<MarkedSegment> segments_of(const std::wstring& dxfName, const std::vector<Tag>& tags) {
    if (dxfName == L"3DFACE") return {{L"AcDbFace", {}}};
    if (dxfName == L"TRACE") return {{L"AcDbTrace", {}}};
    if (dxfName == L"SHAPE") return {{L"AcDbShape", {}}};
    if (dxfName == L"VIEWPORT") return {{L"AcDbViewport", {}}};
    if (dxfName != L"DIMENSION") return {};
    // Only the low four bits of group 70 choose the kind, and of several 70 groups the last one
    // counts.
    int type = 0;
    for (const Tag& t : tags)
        if (t.code == 70) type = static_cast<int>(t.i) & 0x0F;
    // The kind's own groups; every other group is the dimension's.
    switch (type) {
    // For example, a rotated dimension with groups 10, 13, 14 and 50 comes out as AcDbDimension
    // with 10, then AcDbAlignedDimension with 13, 14 and 50, then AcDbRotatedDimension with only a
    // group of code -1, if one exists.
    case 0: return {{L"AcDbDimension", {}}, {L"AcDbAlignedDimension", {12, 13, 14, 50, 52}}, {L"AcDbRotatedDimension", {-1}}};
    case 1: return {{L"AcDbDimension", {}}, {L"AcDbAlignedDimension", {12, 13, 14, 50, 52}}};
    case 2: return {{L"AcDbDimension", {}}, {L"AcDb2LineAngularDimension", {13, 14, 15, 16}}};
    case 3: return {{L"AcDbDimension", {}}, {L"AcDbDiametricDimension", {15, 40}}};
    case 4: return {{L"AcDbDimension", {}}, {L"AcDbRadialDimension", {15, 40}}};
    case 5: return {{L"AcDbDimension", {}}, {L"AcDb3PointAngularDimension", {13, 14, 15}}};
    case 6: return {{L"AcDbDimension", {}}, {L"AcDbOrdinateDimension", {13, 14}}};
    default: return {{L"AcDbDimension", {}}};
    }
}

// The groups of a record without markers, in the form with markers: the entity's common groups
// (taken by AcDbEntity) left out, the rest in the subclasses of its kind, each in file order.
std::vector<Tag> with_markers(const KeptRecord& rec, const std::vector<Tag>& tags) {
    // These are removed only from entity records. An object record keeps every group and, through
    // the early return below, gets no markers.
    static const int kCommon[] = {8, 6, 62, 420, 370, 48, 60, 67};
    std::vector<Tag> own;
    for (const Tag& t : tags)
        if (!rec.isEntity || std::find(std::begin(kCommon), std::end(kCommon), t.code) == std::end(kCommon)) own.push_back(t);
    auto segments = segments_of(rec.dxfName, own);
    // Objects and kinds with no segment list are returned unmarked.
    if (!rec.isEntity || segments.empty()) return own;
    auto belongs = [&](const Tag& t, std::size_t k) {
        const auto& codes = segments[k].codes;
        return std::find(codes.begin(), codes.end(), t.code) != codes.end();
    };
    std::vector<Tag> out;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        out.push_back(Tag::str(100, segments[k].marker));
        for (const Tag& t : own) {
            // A group with no listed home stays in the first segment. When several lists hold its
            // code, the last of them wins.
            std::size_t home = 0;
            for (std::size_t j = 1; j < segments.size(); ++j)
                if (belongs(t, j)) home = j;
            if (home == k) out.push_back(t);
        }
    }
    return out;
}

// Everything the record's classes did not claim, markers included, in file order.
void collect_unclaimed(AcDbDxfFiler* f, KeptRecord& rec) {
    // Only a tag filer holds segments. With any other filer the record is left as it was, because
    // the return comes before the clear.
    auto* tf = vorn::db::tag_filer(f);
    if (!tf) return;
    rec.tags.clear();
    const auto& tags = tf->tags();
    // A flat read, one without markers, is rebuilt in marked form, so later writes carry markers.
    if (tf->flat()) {
        rec.tags = with_markers(rec, tags);
        return;
    }
    for (auto& s : tf->segments()) {
        if (s.claimed) continue;
        // Marking the segment claimed keeps a later collection on the same filer from taking it
        // again.
        s.claimed = true;
        if (!s.isUnnamed()) {
            // An embedded segment is reopened with 101 and a named one with 100; an unnamed
            // segment adds only its groups.
            if (s.embedded) rec.tags.push_back(Tag::str(101, std::wstring(s.marker)));
            else rec.tags.push_back(Tag::str(100, std::wstring(s.marker)));
        }
        for (std::size_t i = s.begin; i < s.end; ++i) rec.tags.push_back(tags[i]);
    }
}

// Writes the kept groups exactly as held. With no record or no tag filer it writes nothing and
// returns the filer's status.
Acad::ErrorStatus write_record(const KeptRecord* rec, AcDbDxfFiler* f) {
    auto* tf = vorn::db::tag_filer(f);
    if (!rec || !tf) return f->filerStatus();
    for (const Tag& t : rec->tags) tf->writeTag(t);
    return f->filerStatus();
}

}  // namespace

// Looks only in the first marked segment, from the first group 100 up to the next 100 or 101. For
// example, with 100 AcDbEntity, 8, 100 AcDbLine, 10, code 8 gives true and code 10 false; with no
// marker at all the answer is false.
bool vorn::db::first_own_groups_use(const std::vector<Tag>& tags, int code) {
    auto t = std::find_if(tags.begin(), tags.end(), [](const Tag& g) { return g.code == 100; });
    if (t == tags.end()) return false;
    for (++t; t != tags.end() && t->code != 100 && t->code != 101; ++t)
        if (t->code == code) return true;
    return false;
}

namespace {

// Makes the record on first use. isEntity is set only then, so a later call with a different flag
// does not change it.
KeptRecord* ensure(AcDbKeptData* d, bool entity) {
    if (!d->keptRecord()) {
        auto* r = new KeptRecord;
        r->isEntity = entity;
        d->setKeptRecord(r);
    }
    return d->keptRecord();
}

// Only an entity has a common part, which its kept record's own groups may need completed.
void write_common_codes(const AcDbObject*, const KeptRecord*, AcDbDxfFiler*) {}
// The macro passes this, so overload resolution picks this version for the entity classes and the
// empty one for object classes.
void write_common_codes(const AcDbEntity* e, const KeptRecord* rec, AcDbDxfFiler* f) {
    if (rec) vorn::db::write_common_codes_used_by(e, *rec, f);
}

// The record travels through DWG filers as its groups, with the names in front.
Acad::ErrorStatus kept_dwg_out(const AcDbKeptData* d, const AcDbObject* o, AcDbDwgFiler* f) {
    // The order must match kept_dwg_in: three strings, the flags, then the groups. With no record,
    // empty names and flag 0 are written so the stream keeps the same shape.
    const KeptRecord* r = d->keptRecord();
    f->writeString(r ? r->dxfName.c_str() : L"");
    f->writeString(r ? r->className.c_str() : L"");
    f->writeString(r ? r->appName.c_str() : L"");
    f->writeInt32(r ? r->proxyFlags : 0);
    return vorn::db::dwg_out_via_dxf(o, f, [](const AcDbObject* obj, AcDbDxfFiler* x) {
        // The callback gets a plain object, so the kept data is cast back from it.
        const AcDbKeptData* kd = dynamic_cast<const AcDbKeptData*>(obj);
        return write_record(kd ? kd->keptRecord() : nullptr, x);
    });
}

Acad::ErrorStatus kept_dwg_in(AcDbKeptData* d, AcDbObject* o, AcDbDwgFiler* f, bool entity) {
    KeptRecord* r = ensure(d, entity);
    // The names are read in the order kept_dwg_out writes them.
    for (std::wstring* s : {&r->dxfName, &r->className, &r->appName}) {
        ACHAR* v = nullptr;
        f->readString(&v);
        *s = v ? v : L"";
        acdbFree(v);
    }
    Adesk::Int32 flags = 0;
    f->readInt32(&flags);
    r->proxyFlags = flags;
    return vorn::db::dwg_in_via_dxf(o, f, [](AcDbObject* obj, AcDbDxfFiler* x) {
        auto* kd = dynamic_cast<AcDbKeptData*>(obj);
        auto* tf = vorn::db::tag_filer(x);
        // Replaces the tags wholesale with what the tag filer read. keptRecord is non-null because
        // ensure ran on this same object first.
        if (kd && tf) kd->keptRecord()->tags = tf->tags();
        return x->filerStatus();
    });
}

}  // namespace

// Each generated member calls its base first and stops at the base's error. DXF input collects
// only what the base classes left unclaimed, and ENTITY sets the record's entity flag when the
// record is first made.
#define VORN_DB_KEPT_MEMBERS(CLASS, BASE, ENTITY)                                                          \
    CLASS::CLASS() = default;                                                                              \
    CLASS::~CLASS() = default;                                                                             \
    Acad::ErrorStatus CLASS::dxfOutFields(AcDbDxfFiler* f) const {                                        \
        if (Acad::ErrorStatus es = BASE::dxfOutFields(f); es != Acad::eOk) return es;                     \
        write_common_codes(this, keptRecord(), f);                                                         \
        return write_record(keptRecord(), f);                                                             \
    }                                                                                                      \
    Acad::ErrorStatus CLASS::dxfInFields(AcDbDxfFiler* f) {                                               \
        if (Acad::ErrorStatus es = BASE::dxfInFields(f); es != Acad::eOk) return es;                      \
        collect_unclaimed(f, *ensure(this, ENTITY));                                                      \
        return f->filerStatus();                                                                          \
    }                                                                                                      \
    Acad::ErrorStatus CLASS::dwgOutFields(AcDbDwgFiler* f) const {                                        \
        if (Acad::ErrorStatus es = BASE::dwgOutFields(f); es != Acad::eOk) return es;                     \
        return kept_dwg_out(this, this, f);                                                               \
    }                                                                                                      \
    Acad::ErrorStatus CLASS::dwgInFields(AcDbDwgFiler* f) {                                               \
        if (Acad::ErrorStatus es = BASE::dwgInFields(f); es != Acad::eOk) return es;                      \
        return kept_dwg_in(this, this, f, ENTITY);                                                        \
    }

// Proxies and kept objects file in the same way; only the proxies add proxyFlags and the erase
// rule below.
VORN_DB_KEPT_MEMBERS(AcDbProxyObject, AcDbObject, false)
VORN_DB_KEPT_MEMBERS(AcDbProxyEntity, AcDbEntity, true)
VORN_DB_KEPT_MEMBERS(AcDbKeptObject, AcDbObject, false)
VORN_DB_KEPT_MEMBERS(AcDbKeptEntity, AcDbEntity, true)

int AcDbProxyObject::proxyFlags() const { return keptRecord() ? keptRecord()->proxyFlags : 0; }
// Without a record the flags read as 0.
int AcDbProxyEntity::proxyFlags() const { return keptRecord() ? keptRecord()->proxyFlags : 0; }

namespace {
// Bit 1 of the record's proxy flags.
constexpr int kProxyEraseAllowed = 1;
}  // namespace

// Unerasing is always allowed. Erasing is allowed only when the erase bit is set, so a proxy with
// no record, whose flags read 0, refuses it.
Acad::ErrorStatus AcDbProxyObject::subErase(bool erasing) {
    return !erasing || (proxyFlags() & kProxyEraseAllowed) ? Acad::eOk : Acad::eNotAllowedForThisProxy;
}

// The same rule as for the proxy object, read from this entity's own record.
Acad::ErrorStatus AcDbProxyEntity::subErase(bool erasing) {
    return !erasing || (proxyFlags() & kProxyEraseAllowed) ? Acad::eOk : Acad::eNotAllowedForThisProxy;
}
