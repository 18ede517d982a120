// Layouts and the objects kept as read (proxies of absent classes, standard kinds not modelled).
#include "dxf_filer.h"
#include "internal.h"

#include <arx/db/layout.h>
#include <arx/db/proxy.h>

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

Acad::ErrorStatus AcDbLayout::dxfOutFields(AcDbDxfFiler* f) const {
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(f); es != Acad::eOk) return es;
    f->writeString(100, L"AcDbPlotSettings");
    const auto* x = vorn::db::ObjectAccess::extrasIfAny(this);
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
    f->writeObjectId(330, m_block);
    vorn::db::write_kept(f, this, L"AcDbLayout");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbLayout::dxfInFields(AcDbDxfFiler* f) {
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(f); es != Acad::eOk) return es;
    {
        DxfSegment plot(f, L"AcDbPlotSettings");
        for (const Tag& t : plot) plot.keep(t);
        plot.finish(this);
    }
    DxfSegment seg(f, L"AcDbLayout");
    for (const Tag& t : seg) {
        switch (t.code) {
        case 1: m_name = t.s; break;
        case 70: m_flags = static_cast<int>(t.i); break;
        case 71: m_tabOrder = static_cast<int>(t.i); break;
        case 330: m_block = seg.id(t); break;
        case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 146: case 76: break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    return f->filerStatus();
}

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

const ACHAR* AcDbKeptData::originalDxfName() const { return m_record ? m_record->dxfName.c_str() : L""; }
const ACHAR* AcDbKeptData::originalClassName() const { return m_record ? m_record->className.c_str() : L""; }

void AcDbKeptData::setKeptRecord(KeptRecord* record) {
    if (record == m_record) return;
    delete m_record;
    m_record = record;
}

namespace {

// Everything the record's classes did not claim, markers included, in file order.
void collect_unclaimed(AcDbDxfFiler* f, KeptRecord& rec) {
    auto* tf = vorn::db::tag_filer(f);
    if (!tf) return;
    rec.tags.clear();
    const auto& tags = tf->tags();
    if (tf->flat()) {
        rec.tags = tags;
        return;
    }
    for (auto& s : tf->segments()) {
        if (s.claimed) continue;
        s.claimed = true;
        if (!s.isUnnamed()) {
            if (s.embedded) rec.tags.push_back(Tag::str(101, std::wstring(s.marker)));
            else rec.tags.push_back(Tag::str(100, std::wstring(s.marker)));
        }
        for (std::size_t i = s.begin; i < s.end; ++i) rec.tags.push_back(tags[i]);
    }
}

Acad::ErrorStatus write_record(const KeptRecord* rec, AcDbDxfFiler* f) {
    auto* tf = vorn::db::tag_filer(f);
    if (!rec || !tf) return f->filerStatus();
    for (const Tag& t : rec->tags) tf->writeTag(t);
    return f->filerStatus();
}

KeptRecord* ensure(AcDbKeptData* d, bool entity) {
    if (!d->keptRecord()) {
        auto* r = new KeptRecord;
        r->isEntity = entity;
        d->setKeptRecord(r);
    }
    return d->keptRecord();
}

// The record travels through DWG filers as its groups, with the names in front.
Acad::ErrorStatus kept_dwg_out(const AcDbKeptData* d, const AcDbObject* o, AcDbDwgFiler* f) {
    const KeptRecord* r = d->keptRecord();
    f->writeString(r ? r->dxfName.c_str() : L"");
    f->writeString(r ? r->className.c_str() : L"");
    f->writeString(r ? r->appName.c_str() : L"");
    f->writeInt32(r ? r->proxyFlags : 0);
    return vorn::db::dwg_out_via_dxf(o, f, [](const AcDbObject* obj, AcDbDxfFiler* x) {
        const AcDbKeptData* kd = dynamic_cast<const AcDbKeptData*>(obj);
        return write_record(kd ? kd->keptRecord() : nullptr, x);
    });
}

Acad::ErrorStatus kept_dwg_in(AcDbKeptData* d, AcDbObject* o, AcDbDwgFiler* f, bool entity) {
    KeptRecord* r = ensure(d, entity);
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
        if (kd && tf) kd->keptRecord()->tags = tf->tags();
        return x->filerStatus();
    });
}

}  // namespace

#define VORN_DB_KEPT_MEMBERS(CLASS, BASE, ENTITY)                                                          \
    CLASS::CLASS() = default;                                                                              \
    CLASS::~CLASS() = default;                                                                             \
    Acad::ErrorStatus CLASS::dxfOutFields(AcDbDxfFiler* f) const {                                        \
        if (Acad::ErrorStatus es = BASE::dxfOutFields(f); es != Acad::eOk) return es;                     \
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

VORN_DB_KEPT_MEMBERS(AcDbProxyObject, AcDbObject, false)
VORN_DB_KEPT_MEMBERS(AcDbProxyEntity, AcDbEntity, true)
VORN_DB_KEPT_MEMBERS(AcDbKeptObject, AcDbObject, false)
VORN_DB_KEPT_MEMBERS(AcDbKeptEntity, AcDbEntity, true)

int AcDbProxyObject::proxyFlags() const { return keptRecord() ? keptRecord()->proxyFlags : 0; }
int AcDbProxyEntity::proxyFlags() const { return keptRecord() ? keptRecord()->proxyFlags : 0; }
