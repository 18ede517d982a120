// Writing a drawing as DXF (AC1027, UTF-8): header, classes, tables, blocks, entities, objects.
#include "carrier_filer.h"
#include "dxf_filer.h"
#include "dxf_io.h"
#include "reference_extents.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/dictionary.h>
#include <arx/db/extents.h>
#include <arx/db/layer.h>
#include <arx/db/polyline2d.h>
#include <arx/db/proxy.h>
#include <arx/db/tables.h>
#include <arx/rx/dynamic_linker.h>

#include <algorithm>
#include <map>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace vorn::db {

namespace {

bool is_builtin(const AcRxClass* c);

class Writer {
public:
    Writer(AcDbDatabase* db, std::FILE* f) : m_db(db), m_impl(impl_of(db)), m_out(f), m_filer(db, &m_out) {}

    bool run() {
        updateExtents();
        prepare();
        header();
        classes();
        tables();
        blocks();
        entities();
        objects();
        m_out.ascii(0, "EOF");
        m_out.flush();
        return !m_out.failed();
    }

private:
    // What goes into the file: live objects whose owners go too.
    bool written(AcDbObject* o) {
        if (!o) return false;
        IdStub* s = ObjectAccess::stub(o);
        if (!s) return false;  // not in the database
        if ((s->writeMark >> 2) == m_mark) return (s->writeMark & 3) == kYes;
        s->writeMark = (m_mark << 2) | kNo;  // a loop of owners writes nothing
        bool ok = !o->isErased();
        if (ok && !o->ownerId().isNull()) ok = written(object_of(o->ownerId()));
        s->writeMark = (m_mark << 2) | (ok ? kYes : kNo);
        return ok;
    }

    // The header's extents say what model space holds now, not what the file it came from held. An
    // entity that cannot tell its extents (a proxy) keeps the extents known before.
    void updateExtents() {
        auto* bt = AcDbBlockTable::cast(object_of(m_impl->blockTable));
        if (!bt) return;
        AcDbObjectId msId;
        {
            ReadGuard g(bt);
            bt->getAt(ACDB_MODEL_SPACE, msId);
        }
        auto* ms = AcDbBlockTableRecord::cast(object_of(msId));
        if (!ms) return;
        ReadGuard g(ms);
        AcDbExtents ext;
        bool any = false, unknown = false;
        ReferenceExtents references;
        const AcDbObjectIdArray& ids = ms->entityIds();
        for (int i = 0; i < ids.length(); ++i) {
            if (i + static_cast<int>(kAhead) < ids.length())
                if (AcDbObject* next = object_of(ids[i + static_cast<int>(kAhead)])) __builtin_prefetch(next);
            auto* e = AcDbEntity::cast(object_of(ids[i]));
            if (!e || e->isErased()) continue;
            ReadGuard ge(e);
            AcDbExtents one;
            auto* ref = AcDbBlockReference::cast(e);
            if ((ref ? references.of(ref, one) : e->getGeomExtents(one)) != Acad::eOk) {
                unknown = true;
                continue;
            }
            ext.addExt(one);
            any = true;
        }
        auto& h = m_impl->header;
        bool known = h.extmin.x <= h.extmax.x && h.extmin.y <= h.extmax.y;
        if (unknown && known) {
            ext.addPoint(h.extmin);
            ext.addPoint(h.extmax);
            any = true;
        }
        if (!any) {
            h.extmin.set(1e20, 1e20, 1e20);
            h.extmax.set(-1e20, -1e20, -1e20);
            return;
        }
        h.extmin = ext.minPoint();
        h.extmax = ext.maxPoint();
    }

    void prepare() {
        // Every block gets the handles of its BLOCK and ENDBLK records once.
        auto* bt = AcDbBlockTable::cast(object_of(m_impl->blockTable));
        ReadGuard g(bt);
        for (const AcDbObjectId& id : bt->recordIds()) {
            auto* b = AcDbBlockTableRecord::cast(object_of(id));
            if (!b) continue;
            if (!block_begin_handle(b)) block_begin_handle(b) = m_impl->nextHandle();
            if (!block_end_handle(b)) block_end_handle(b) = m_impl->nextHandle();
        }
    }

    void handle(int code, const AcDbObjectId& id) { m_out.handle(code, id.isNull() ? 0 : id.handle().value()); }

    void header() {
        auto& h = m_impl->header;
        m_out.ascii(0, "SECTION");
        m_out.ascii(2, "HEADER");
        auto var = [&](const char* name) { m_out.ascii(9, name); };
        var("$ACADVER");
        m_out.ascii(1, "AC1027");
        var("$DWGCODEPAGE");
        m_out.ascii(3, "ANSI_1252");
        var("$INSBASE");
        m_out.point(10, &h.insbase.x, 3);
        var("$EXTMIN");
        m_out.point(10, &h.extmin.x, 3);
        var("$EXTMAX");
        m_out.point(10, &h.extmax.x, 3);
        var("$TEXTSIZE");
        m_out.dbl(40, h.textsize);
        var("$CLAYER");
        m_out.str(8, record_name_of(h.clayer, L"0"));
        var("$CELTYPE");
        m_out.str(6, record_name_of(h.celtype, L"ByLayer"));
        var("$CECOLOR");
        m_out.integer(62, h.cecolor.colorIndex());
        var("$CELTSCALE");
        m_out.dbl(40, h.celtscale);
        var("$CELWEIGHT");
        m_out.integer(370, h.celweight);
        var("$TEXTSTYLE");
        m_out.str(7, record_name_of(h.textstyle, L"Standard"));
        var("$TILEMODE");
        m_out.integer(70, h.tilemode ? 1 : 0);
        var("$LUNITS");
        m_out.integer(70, h.lunits);
        var("$LUPREC");
        m_out.integer(70, h.luprec);
        var("$UCSORG");
        m_out.point(10, &h.ucsorg.x, 3);
        var("$UCSXDIR");
        m_out.point(10, &h.ucsxdir.x, 3);
        var("$UCSYDIR");
        m_out.point(10, &h.ucsydir.x, 3);
        for (const auto& [name, tags] : h.kept) {
            m_out.str(9, name);
            for (const Tag& t : tags) m_filer.writeTag(t);
        }
        // The seed goes last: writing may have handed out handles.
        var("$HANDSEED");
        // with room for the sequence ends a record may still need.
        m_out.handle(5, m_impl->seed() + 0x1000);
        m_out.ascii(0, "ENDSEC");
    }

    // How many objects ahead a pass over many objects asks for an object's memory: they lie all
    // over it.
    static constexpr std::size_t kAhead = 16;

    void classes() {
        struct Entry {
            ClassEntry c;
            int count = 0;
        };
        std::map<std::wstring, Entry> found;
        // The one pass over every object: what the objects section writes is noted on the way.
        StubStore& stubs = m_impl->stubs();
        m_stubsSeen = stubs.size();
        for (std::size_t i = 0; i < m_stubsSeen; ++i) {
            // The objects lie all over memory: each is asked for a while before its turn.
            if (i + kAhead < m_stubsSeen)
                if (AcDbObject* next = stubs[i + kAhead].object) __builtin_prefetch(next);
            IdStub& s = stubs[i];
            AcDbObject* o = s.object;
            if (!o) continue;
            const TypeFacts& f = facts(o);
            if (isNonGraphical(f)) m_nonGraphical.push_back(&s);
            // Built-in classes have no entry: they are passed over before the (dearer) owner check.
            if (!f.kept && (f.builtin || !f.cls->dxfName())) continue;
            if (!written(o)) continue;
            ClassEntry c;
            if (auto* k = kept_of(o, f)) {
                KeptRecord* r = k->keptRecord();
                if (!r || r->className.empty()) continue;
                c.dxfName = r->dxfName;
                c.className = r->className;
                c.appName = r->appName;
                c.proxyFlags = r->proxyFlags;
                c.wasProxy = true;
                c.isEntity = AcDbEntity::cast(o) != nullptr;
            } else {
                AcRxClass* cls = f.cls;
                c.dxfName = cls->dxfName();
                c.className = cls->name();
                c.appName = cls->appName() ? cls->appName() : L"";
                c.proxyFlags = cls->proxyFlags();
                c.isEntity = f.entity;
            }
            auto& e = found[c.dxfName];
            e.c = c;
            ++e.count;
        }
        m_out.ascii(0, "SECTION");
        m_out.ascii(2, "CLASSES");
        for (const auto& [name, e] : found) {
            m_out.ascii(0, "CLASS");
            m_out.str(1, e.c.dxfName);
            m_out.str(2, e.c.className);
            m_out.str(3, e.c.appName.empty() ? L"Vorn" : e.c.appName);
            m_out.integer(90, e.c.proxyFlags);
            m_out.integer(91, e.count);
            m_out.integer(280, 0);
            m_out.integer(281, e.c.isEntity ? 1 : 0);
        }
        m_out.ascii(0, "ENDSEC");
    }

    void common(const std::wstring& dxfName, AcDbObject* o, int handleCode = 5) {
        m_out.str(0, dxfName);
        m_out.handle(handleCode, ObjectAccess::stub(o)->handle);
        if (const ObjectExtras* x = ObjectAccess::extrasIfAny(o)) {
            std::vector<AcDbObjectId> reactors;
            for (const auto& id : x->persistent)
                if (written(object_of(id))) reactors.push_back(id);
            if (!reactors.empty()) {
                m_out.ascii(102, "{ACAD_REACTORS");
                for (const auto& id : reactors) handle(330, id);
                m_out.ascii(102, "}");
            }
            if (written(object_of(x->extDict))) {
                m_out.ascii(102, "{ACAD_XDICTIONARY");
                handle(360, x->extDict);
                m_out.ascii(102, "}");
            }
        }
        AcDbObjectId owner = o->ownerId();
        handle(330, written(object_of(owner)) ? owner : AcDbObjectId());
    }

    void trailing(AcDbObject* o) {
        const ObjectExtras* x = ObjectAccess::extrasIfAny(o);
        if (!x) return;
        for (const auto& seg : x->trailing) {
            if (seg.name.rfind(L"101:", 0) == 0) m_out.str(101, seg.name.substr(4));
            else if (!seg.name.empty()) m_out.str(100, seg.name);
            for (const Tag& t : seg.tags) m_filer.writeTag(t);
        }
        for (const resbuf* rb = x->xdata; rb; rb = rb->rbnext) m_filer.writeResBuf(*rb);
    }

    // What the writer asks of an object's type, found once per type and save: a drawing has
    // millions of objects of a handful of types, mostly in runs of a few.
    struct TypeFacts {
        AcRxClass* cls = nullptr;
        bool builtin = false;  // files its own DXF
        bool kept = false;     // holds kept data (AcDbKeptData)
        bool entity = false, symbolTable = false, symbolRecord = false;
        bool sequenceOwner = false;  // attributes or vertices follow it
        bool sequenceEnd = false;
        std::wstring dxfName;        // of its class or the nearest parent that has one
    };
    const TypeFacts& facts(const AcDbObject* o) {
        const std::type_info* type = &typeid(*o);
        for (const auto& [t, f] : m_recentFacts)
            if (t == type) return *f;
        auto [it, fresh] = m_facts.try_emplace(type);
        TypeFacts& f = it->second;
        if (fresh) {
            f.cls = o->isA();
            f.builtin = is_builtin(f.cls);
            f.kept = dynamic_cast<const AcDbKeptData*>(o) != nullptr;
            f.entity = AcDbEntity::cast(o) != nullptr;
            f.symbolTable = AcDbSymbolTable::cast(o) != nullptr;
            f.symbolRecord = AcDbSymbolTableRecord::cast(o) != nullptr;
            f.sequenceOwner = AcDbBlockReference::cast(o) || AcDbOldPolylineBase::cast(o);
            f.sequenceEnd = AcDbSequenceEnd::cast(o) != nullptr;
            f.dxfName = L"ACDBPLACEHOLDER";
            for (AcRxClass* p = f.cls; p; p = p->myParent())
                if (p->dxfName()) {
                    f.dxfName = p->dxfName();
                    break;
                }
        }
        m_recentFacts[m_nextRecent] = {type, &f};
        m_nextRecent = (m_nextRecent + 1) % std::size(m_recentFacts);
        return f;
    }

    // Valid until the next call.
    const std::wstring& dxf_name(AcDbObject* o, const TypeFacts& f, AcDbKeptData* kept) {
        if (kept) return m_name = kept->originalDxfName();
        if (f.symbolRecord)
            if (auto* t = AcDbSymbolTable::cast(object_of(o->ownerId()))) return m_name = t->dxfTableName();
        return f.dxfName;
    }

    // What the objects section holds: neither entities nor symbol tables and their records.
    static bool isNonGraphical(const TypeFacts& f) { return !f.entity && !f.symbolTable && !f.symbolRecord; }

    static AcDbKeptData* kept_of(AcDbObject* o, const TypeFacts& f) { return f.kept ? dynamic_cast<AcDbKeptData*>(o) : nullptr; }

    // One object's record: built-in classes file their DXF, custom ones their DWG stream.
    void record(AcDbObject* o, int handleCode = 5) { record(o, facts(o), handleCode); }
    void record(AcDbObject* o, const TypeFacts& f, int handleCode = 5) {
        ReadGuard g(o);
        auto* kept = kept_of(o, f);
        common(dxf_name(o, f, kept), o, handleCode);
        AcRxClass* cls = f.cls;
        if (f.builtin || kept) {
            o->dxfOutFields(&m_filer);
        } else {
            if (auto* e = AcDbEntity::cast(o)) {
                e->AcDbEntity::dxfOutFields(&m_filer);
                // What it draws goes with it, for a host that lacks its class.
                for (const Tag& t : proxy_graphics_of(e)) m_filer.writeTag(t);
            }
            m_out.str(100, cls->name());
            m_out.str(1, kFilerMark);
            CarrierFiler carrier(m_db, &m_filer);
            o->dwgOutFields(&carrier);
        }
        trailing(o);
    }

    void tables() {
        m_out.ascii(0, "SECTION");
        m_out.ascii(2, "TABLES");
        const AcDbObjectId order[] = {m_impl->vportTable, m_impl->linetypeTable, m_impl->layerTable,
                                      m_impl->styleTable, m_impl->viewTable, m_impl->ucsTable,
                                      m_impl->appidTable, m_impl->dimstyleTable, m_impl->blockTable};
        for (const AcDbObjectId& tid : order) {
            auto* t = AcDbSymbolTable::cast(object_of(tid));
            if (!t) continue;
            ReadGuard g(t);
            std::vector<AcDbSymbolTableRecord*> recs;
            for (const AcDbObjectId& rid : t->recordIds()) {
                auto* r = AcDbSymbolTableRecord::cast(object_of(rid));
                if (r && written(r)) recs.push_back(r);
            }
            m_out.ascii(0, "TABLE");
            m_out.str(2, t->dxfTableName());
            m_out.handle(5, tid.handle().value());
            m_out.ascii(330, "0");
            m_out.ascii(100, "AcDbSymbolTable");
            m_out.integer(70, static_cast<std::int64_t>(recs.size()));
            if (tid == m_impl->dimstyleTable) {
                m_out.ascii(100, "AcDbDimStyleTable");
                m_out.integer(71, 0);
            }
            bool dim = tid == m_impl->dimstyleTable;
            for (AcDbSymbolTableRecord* r : recs) record(r, dim ? 105 : 5);
            m_out.ascii(0, "ENDTAB");
        }
        m_out.ascii(0, "ENDSEC");
    }

    void entity(AcDbEntity* e, const TypeFacts& f) {
        if (!written(e)) return;
        record(e, f);
        // Owned sequences follow their owner: attributes or vertices, then the sequence end.
        if (!f.sequenceOwner) return;
        AcDbObjectIdArray& owned = m_owned;  // kept between entities for its room
        owned.removeAll();
        ObjectAccess::ownedIds(e, owned);
        if (owned.isEmpty()) return;
        AcDbObjectId seqend;
        int children = 0;
        for (const AcDbObjectId& id : owned) {
            AcDbObject* o = object_of(id);
            if (!o || !written(o)) continue;
            const TypeFacts& of = facts(o);
            if (of.sequenceEnd) {
                seqend = id;
                continue;
            }
            record(o, of);
            ++children;
        }
        if (children == 0 && AcDbBlockReference::cast(e)) return;
        sequenceEnd(e, seqend);
    }

    // The record that ends an owner's sequence of attributes or vertices.
    void sequenceEnd(AcDbEntity* owner, const AcDbObjectId& seqend) {
        if (!seqend.isNull()) {
            record(object_of(seqend));
            return;
        }
        // A sequence always ends with its record, even when no object holds it: under the handle
        // its owner holds for it, or a new one.
        const std::uint64_t reserved = ObjectAccess::reservedSeqendHandle(owner);
        m_out.ascii(0, "SEQEND");
        m_out.handle(5, reserved ? reserved : m_impl->nextHandle());
        handle(330, owner->objectId());
        m_out.ascii(100, "AcDbEntity");
        m_out.str(8, record_name_of(owner->layerId(), L"0"));
    }

    void blockEntities(AcDbBlockTableRecord* b) {
        for (const AcDbObjectId& id : b->entityIds())
            if (AcDbObject* o = object_of(id))
                if (const TypeFacts& f = facts(o); f.entity) entity(static_cast<AcDbEntity*>(o), f);
    }

    void blocks() {
        m_out.ascii(0, "SECTION");
        m_out.ascii(2, "BLOCKS");
        auto* bt = AcDbBlockTable::cast(object_of(m_impl->blockTable));
        ReadGuard g(bt);
        for (const AcDbObjectId& id : bt->recordIds()) {
            auto* b = AcDbBlockTableRecord::cast(object_of(id));
            if (!b || !written(b)) continue;
            ReadGuard gb(b);
            bool ms = same_name(b->name(), ACDB_MODEL_SPACE), ps = same_name(b->name(), ACDB_PAPER_SPACE);
            m_out.ascii(0, "BLOCK");
            m_out.handle(5, block_begin_handle(b));
            handle(330, id);
            m_out.ascii(100, "AcDbEntity");
            if (ps) m_out.integer(67, 1);
            m_out.ascii(8, "0");
            m_out.ascii(100, "AcDbBlockBegin");
            m_out.str(2, b->name());
            int flags = (b->isAnonymous() ? 1 : 0) | (b->hasAttributeDefinitions() ? 2 : 0);
            m_out.integer(70, flags);
            AcGePoint3d o = b->origin();
            m_out.point(10, &o.x, 3);
            m_out.str(3, b->name());
            ACHAR* path = nullptr;
            b->pathName(path);
            m_out.str(1, path ? path : L"");
            delete[] path;
            ACHAR* comments = nullptr;
            b->comments(comments);
            if (comments && *comments) m_out.str(4, comments);
            delete[] comments;
            if (!ms && !ps) blockEntities(b);
            m_out.ascii(0, "ENDBLK");
            m_out.handle(5, block_end_handle(b));
            handle(330, id);
            m_out.ascii(100, "AcDbEntity");
            if (ps) m_out.integer(67, 1);
            m_out.ascii(8, "0");
            m_out.ascii(100, "AcDbBlockEnd");
        }
        m_out.ascii(0, "ENDSEC");
    }

    void entities() {
        m_out.ascii(0, "SECTION");
        m_out.ascii(2, "ENTITIES");
        auto* bt = AcDbBlockTable::cast(object_of(m_impl->blockTable));
        ReadGuard g(bt);
        for (const ACHAR* space : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE}) {
            AcDbObjectId id;
            bt->getAt(space, id);
            if (auto* b = AcDbBlockTableRecord::cast(object_of(id))) {
                ReadGuard gb(b);
                blockEntities(b);
            }
        }
        m_out.ascii(0, "ENDSEC");
    }

    void objects() {
        m_out.ascii(0, "SECTION");
        m_out.ascii(2, "OBJECTS");
        std::set<IdStub*> done;
        auto emit = [&](AcDbObject* o) {
            if (!o || !written(o) || !done.insert(ObjectAccess::stub(o)).second) return;
            record(o);
        };
        // The named object dictionary comes first: readers take the first dictionary as the root.
        emit(object_of(m_impl->nod));
        std::vector<IdStub*> rest = std::move(m_nonGraphical);
        StubStore& stubs = m_impl->stubs();
        // Objects made while the drawing was written (none, as a rule) are taken too.
        for (std::size_t i = m_stubsSeen; i < stubs.size(); ++i)
            if (AcDbObject* o = stubs[i].object; o && isNonGraphical(facts(o))) rest.push_back(&stubs[i]);
        std::sort(rest.begin(), rest.end(), [](IdStub* a, IdStub* b) { return a->handle < b->handle; });
        for (IdStub* s : rest) emit(s->object);
        m_out.ascii(0, "ENDSEC");
    }

    AcDbDatabase* m_db;
    DatabaseImpl* m_impl;
    DxfOut m_out;
    TagFiler m_filer;
    // Each write marks the stubs with a number of its own: the marks of an earlier write mean nothing.
    static constexpr std::uint32_t kNo = 1, kYes = 2;
    static std::uint32_t next_mark() {
        static std::uint32_t last = 0;
        last = (last + 1) & 0x3fffffffu;
        if (last == 0) last = 1;
        return last;
    }
    std::uint32_t m_mark = next_mark();
    std::unordered_map<const std::type_info*, TypeFacts> m_facts;
    std::pair<const std::type_info*, const TypeFacts*> m_recentFacts[4] = {};
    std::size_t m_nextRecent = 0;
    AcDbObjectIdArray m_owned;
    std::vector<IdStub*> m_nonGraphical;  // for the objects section, found while the classes are
    std::size_t m_stubsSeen = 0;
    std::wstring m_name;
};

// The classes found built-in so far, by address: this is asked for every object added to a database.
// A class goes only with its module, so the list is forgotten whenever a module goes.
std::unordered_set<const AcRxClass*>& known_builtin() {
    static std::unordered_set<const AcRxClass*> known;
    return known;
}

struct ForgetOnRelease {
    ForgetOnRelease() { vorn::rx::on_module_release([](HMODULE) { known_builtin().clear(); }); }
} g_forget;

bool is_builtin(const AcRxClass* c) {
    // Classes registered by this library (no module) file their own DXF; a module's classes file their
    // DWG stream.
    if (!c) return true;
    if (known_builtin().count(c)) return true;
    static const std::set<std::wstring, std::less<>> names = [] {
        std::set<std::wstring, std::less<>> s;
        for (const ACHAR* n : {L"AcDbLine", L"AcDbCircle", L"AcDbArc", L"AcDbPoint", L"AcDbPolyline",
                               L"AcDbSequenceEnd", L"AcDb2dVertex", L"AcDb3dPolylineVertex", L"AcDb2dPolyline",
                               L"AcDb3dPolyline", L"AcDbSpline", L"AcDbEllipse", L"AcDbText",
                               L"AcDbAttributeDefinition", L"AcDbAttribute", L"AcDbMText", L"AcDbHatch",
                               L"AcDbSolid", L"AcDbBlockReference", L"AcDbRegion", L"AcDbDictionary",
                               L"AcDbXrecord", L"AcDbLayout", L"AcDbProxyObject", L"AcDbProxyEntity",
                               L"AcDbKeptObject", L"AcDbKeptEntity", L"AcDbBlockTableRecord",
                               L"AcDbLayerTableRecord", L"AcDbTextStyleTableRecord", L"AcDbLinetypeTableRecord",
                               L"AcDbRegAppTableRecord", L"AcDbViewTableRecord", L"AcDbUCSTableRecord",
                               L"AcDbViewportTableRecord", L"AcDbDimStyleTableRecord"})
            s.insert(n);
        return s;
    }();
    if (names.find(std::wstring_view(c->name())) == names.end()) return false;
    known_builtin().insert(c);
    return true;
}

}  // namespace

bool is_builtin_class(const AcRxClass* c) { return is_builtin(c); }

bool write_dxf(AcDbDatabase* db, std::FILE* file) { return Writer(db, file).run(); }

}  // namespace vorn::db
