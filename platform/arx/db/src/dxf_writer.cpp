// Writing a drawing as DXF (AC1027, UTF-8): header, classes, tables, blocks, entities, objects.
#include "carrier_filer.h"
#include "dxf_filer.h"
#include "dxf_io.h"
#include "ordered_batches.h"
#include "reference_extents.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/dictionary.h>
#include <arx/db/extents.h>
#include <arx/db/layer.h>
#include <arx/db/line.h>
#include <arx/db/point.h>
#include <arx/db/polyline.h>
#include <arx/db/polyline2d.h>
#include <arx/db/proxy.h>
#include <arx/db/spline.h>
#include <arx/db/tables.h>
#include <arx/rx/dynamic_linker.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace vorn::db {

namespace {

bool is_builtin(const AcRxClass* c);

// What the writer asks of an object's type, found once per type and save: a drawing has millions of
// objects of a handful of types, mostly in runs of a few.
struct TypeFacts {
    AcRxClass* cls = nullptr;
    bool builtin = false;  // files its own DXF
    bool kept = false;     // holds kept data (AcDbKeptData)
    bool entity = false, symbolTable = false, symbolRecord = false;
    bool sequenceOwner = false;  // attributes or vertices follow it
    bool sequenceEnd = false;
    std::wstring dxfName;        // of its class or the nearest parent that has one
};

// How many objects ahead a pass over many objects asks for an object's memory: they lie all over it.
constexpr std::size_t kAhead = 16;

// A space with fewer entities is written on the saving thread alone.
constexpr std::size_t kEntityBatch = 2048;

std::atomic<int> g_saveThreads{0};

// How many threads besides the saving one format a space's entities.
std::size_t helper_threads() {
    int n = g_saveThreads.load(std::memory_order_relaxed);
    if (n <= 0) n = static_cast<int>(std::min(std::max(std::thread::hardware_concurrency(), 1u), 7u));
    return static_cast<std::size_t>(n - 1);
}

AcDbKeptData* kept_of(AcDbObject* o, const TypeFacts& f) { return f.kept ? dynamic_cast<AcDbKeptData*>(o) : nullptr; }

// What the objects section holds: neither entities nor symbol tables and their records.
bool is_non_graphical(const TypeFacts& f) { return !f.entity && !f.symbolTable && !f.symbolRecord; }

// Whether writing the object asks nothing of other objects but their names and handles: no persistent
// reactors, no extension dictionary.
bool keeps_to_itself(const AcDbObject* o) {
    const ObjectExtras* x = ObjectAccess::extrasIfAny(o);
    return !x || (x->persistent.empty() && x->extDict.isNull());
}

// Entities whose extents come from their own geometry alone, asking nothing of other objects: a
// thread working beside others may ask them. The class must be the very one.
bool draws_by_itself(const AcDbEntity* e) {
    static const AcRxClass* const classes[] = {AcDbLine::desc(),     AcDbCircle::desc(),  AcDbArc::desc(),
                                               AcDbPoint::desc(),    AcDbPolyline::desc(), AcDbEllipse::desc(),
                                               AcDbSpline::desc()};
    return std::find(std::begin(classes), std::end(classes), e->isA()) != std::end(classes);
}

class Writer;

// Formats records into one output: the file's, or a thread's own while it writes a run of a space's
// entities.
class Formatter {
public:
    Formatter(Writer& writer, DxfOut& out);

    DxfOut& out;
    TagFiler filer;

    void handle(int code, const AcDbObjectId& id) { out.handle(code, id.isNull() ? 0 : id.handle().value()); }
    // The facts of a type met before (by the classes' pass over every object), or null.
    const TypeFacts* knownFacts(const AcDbObject* o);
    // On the saving thread only: the facts of any type.
    const TypeFacts& facts(const AcDbObject* o);
    // One object's record: built-in classes file their DXF, custom ones their DWG stream.
    void record(AcDbObject* o, int handleCode = 5) { record(o, facts(o), handleCode); }
    void record(AcDbObject* o, const TypeFacts& f, int handleCode = 5);
    // An entity and the sequence it owns, if it is written.
    void entity(AcDbEntity* e, const TypeFacts& f);
    // One entry of a block's list of entities.
    void blockEntity(const AcDbObjectId& id) {
        if (AcDbObject* o = object_of(id))
            if (const TypeFacts& f = facts(o); f.entity) entity(static_cast<AcDbEntity*>(o), f);
    }
    AcDbObjectIdArray& owned() { return m_owned; }

private:
    void common(const std::wstring& dxfName, AcDbObject* o, int handleCode);
    void trailing(AcDbObject* o);
    void sequenceEnd(AcDbEntity* owner, const AcDbObjectId& seqend);
    // Valid until the next call.
    const std::wstring& dxfNameOf(AcDbObject* o, const TypeFacts& f, AcDbKeptData* kept);

    Writer& m_writer;
    std::pair<const std::type_info*, const TypeFacts*> m_recentFacts[4] = {};
    std::size_t m_nextRecent = 0;
    AcDbObjectIdArray m_owned;  // kept between entities for its room
    std::wstring m_name;
};

class Writer {
public:
    Writer(AcDbDatabase* db, std::FILE* f) : m_db(db), m_impl(impl_of(db)), m_out(f), m_main(*this, m_out) {}

    bool run() {
        updateExtents();
        prepare();
        m_entitiesTotal = entitiesToWrite();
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

    AcDbDatabase* database() const { return m_db; }
    DatabaseImpl* impl() const { return m_impl; }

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

    // On a thread writing a run of the space's entities beside others: whether this thread may write
    // the entity, which it then owns. It may when its class files its own DXF and asks nothing of other
    // objects, the space owns it, no thread has met it before, and the sequence it owns (if any) is its
    // own alone and ends under a handle of its own. What it marks written is what written() finds.
    bool takeAlone(AcDbEntity* e, const TypeFacts& f, const IdStub* space, Formatter& fm) {
        if (!f.builtin || f.kept || !keeps_to_itself(e)) return false;
        IdStub* s = ObjectAccess::stub(e);
        if (!s) return false;
        const bool erased = e->isErased();
        if (!erased && e->ownerId().stub() != space) return false;
        std::atomic_ref<std::uint32_t> mark(s->writeMark);
        std::uint32_t seen = mark.load(std::memory_order_relaxed);
        // Met before: twice in the list, perhaps on another thread.
        if ((seen >> 2) == m_mark || !mark.compare_exchange_strong(seen, markOf(!erased), std::memory_order_relaxed))
            return false;
        if (erased || !f.sequenceOwner) return true;
        AcDbObjectIdArray& owned = fm.owned();
        owned.removeAll();
        ObjectAccess::ownedIds(e, owned);
        int children = 0;
        bool seqend = false;
        for (const AcDbObjectId& id : owned) {
            AcDbObject* o = object_of(id);
            if (!o) continue;
            const TypeFacts* of = fm.knownFacts(o);
            IdStub* cs = ObjectAccess::stub(o);
            if (!of || !of->builtin || of->kept || !cs || !keeps_to_itself(o)) return false;
            std::atomic_ref<std::uint32_t> childMark(cs->writeMark);
            if ((childMark.load(std::memory_order_relaxed) >> 2) == m_mark) return false;
            const bool live = !o->isErased();
            if (live && o->ownerId() != e->objectId()) return false;
            childMark.store(markOf(live), std::memory_order_relaxed);
            if (!live) continue;
            if (of->sequenceEnd) seqend = true;
            else ++children;
        }
        // A sequence end without a handle is given a new one, which only the saving thread may do.
        return seqend || (children == 0 && AcDbBlockReference::cast(e)) || ObjectAccess::reservedSeqendHandle(e) != 0;
    }

    const TypeFacts* knownFacts(const std::type_info* type) const {
        auto it = m_facts.find(type);
        return it != m_facts.end() ? &it->second : nullptr;
    }

    const TypeFacts& learnFacts(const AcDbObject* o) {
        auto [it, fresh] = m_facts.try_emplace(&typeid(*o));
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
        return f;
    }

private:
    std::uint32_t markOf(bool yes) const { return (m_mark << 2) | (yes ? kYes : kNo); }

    // The header's extents say what model space holds now, not what the file it came from held. An
    // entity that cannot tell its extents (a proxy) keeps the extents known before.
    void updateExtents() {
        auto* bt = AcDbBlockTable::cast(object_of(m_impl->blockTable));
        if (!bt) return;
        AcDbObjectId msId;
        ReadGuard g(bt);
        bt->getAt(ACDB_MODEL_SPACE, msId);
        auto* ms = AcDbBlockTableRecord::cast(object_of(msId));
        if (!ms) return;
        ReadGuard gm(ms);
        ReferenceExtents references;
        const AcDbObjectIdArray& ids = ms->entityIds();
        const std::size_t count = static_cast<std::size_t>(ids.length());
        ExtentsSum sum;
        auto add = [&](std::size_t i) {
            auto* e = AcDbEntity::cast(object_of(ids[static_cast<int>(i)]));
            if (!e || e->isErased()) return;
            ReadGuard ge(e);
            AcDbExtents one;
            auto* ref = AcDbBlockReference::cast(e);
            sum.add(ref ? references.of(ref, one) : e->getGeomExtents(one), one);
        };
        const std::size_t helpers = helper_threads();
        if (helpers > 0 && count >= 2 * kEntityBatch) {
            references.drawBlocks(bt);
            std::vector<std::size_t> left;
            extentsOnThreads(ids, references, helpers, sum, left);
            for (std::size_t i : left) add(i);
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                if (i + kAhead < count)
                    if (AcDbObject* next = object_of(ids[static_cast<int>(i + kAhead)])) __builtin_prefetch(next);
                add(i);
            }
        }
        auto& h = m_impl->header;
        bool known = h.extmin.x <= h.extmax.x && h.extmin.y <= h.extmax.y;
        if (sum.unknown && known) {
            sum.ext.addPoint(h.extmin);
            sum.ext.addPoint(h.extmax);
            sum.any = true;
        }
        if (!sum.any) {
            h.extmin.set(1e20, 1e20, 1e20);
            h.extmax.set(-1e20, -1e20, -1e20);
            return;
        }
        h.extmin = sum.ext.minPoint();
        h.extmax = sum.ext.maxPoint();
    }

    // The union of entities' extents, as far as they tell them: the same in any order.
    struct ExtentsSum {
        AcDbExtents ext;
        bool any = false, unknown = false;
        void add(Acad::ErrorStatus es, const AcDbExtents& one) {
            if (es != Acad::eOk) {
                unknown = true;
                return;
            }
            ext.addExt(one);
            any = true;
        }
        void add(const ExtentsSum& part) {
            if (part.any) ext.addExt(part.ext);
            any = any || part.any;
            unknown = unknown || part.unknown;
        }
    };

    // Model space's extents summed on threads, a run of entities each, from the blocks `drawn` has
    // drawn; what a thread cannot take without drawing or opening what another may hold is left to
    // the saving thread.
    static void extentsOnThreads(const AcDbObjectIdArray& ids, const ReferenceExtents& drawn, std::size_t helpers,
                                 ExtentsSum& sum, std::vector<std::size_t>& left) {
        struct Part {
            std::size_t begin = 0, end = 0;
            ExtentsSum sum;
            std::vector<std::size_t> left;
        };
        const std::size_t count = static_cast<std::size_t>(ids.length());
        std::vector<Part> parts(helpers + 1);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            parts[p].begin = count * p / parts.size();
            parts[p].end = count * (p + 1) / parts.size();
        }
        auto run = [&ids, &drawn](Part& part) {
            ReferenceExtents references(&drawn);
            for (std::size_t i = part.begin; i < part.end; ++i) {
                if (i + kAhead < part.end)
                    if (AcDbObject* next = object_of(ids[static_cast<int>(i + kAhead)])) __builtin_prefetch(next);
                auto* e = AcDbEntity::cast(object_of(ids[static_cast<int>(i)]));
                if (!e || e->isErased()) continue;
                SoleReadGuard g(e);
                AcDbExtents one;
                Acad::ErrorStatus es = Acad::eOk;
                auto* ref = AcDbBlockReference::cast(e);
                bool done = g.held() && (ref ? references.carried(ref, one, es) : draws_by_itself(e));
                if (done && !ref) es = e->getGeomExtents(one);
                if (done) part.sum.add(es, one);
                else part.left.push_back(i);
            }
        };
        std::vector<std::thread> threads;
        std::size_t started = 0;
        try {
            for (; started < helpers; ++started) threads.emplace_back(run, std::ref(parts[started + 1]));
        } catch (const std::system_error&) {
        }
        // This thread takes the first run, and those of threads that could not start.
        run(parts[0]);
        for (std::thread& t : threads) t.join();
        for (std::size_t p = started + 1; p < parts.size(); ++p) run(parts[p]);
        for (const Part& part : parts) {
            sum.add(part.sum);
            left.insert(left.end(), part.left.begin(), part.left.end());
        }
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
        if (h.insunits >= 0) {
            var("$INSUNITS");
            m_out.integer(70, h.insunits);
        }
        if (h.measurement >= 0) {
            var("$MEASUREMENT");
            m_out.integer(70, h.measurement);
        }
        var("$UCSORG");
        m_out.point(10, &h.ucsorg.x, 3);
        var("$UCSXDIR");
        m_out.point(10, &h.ucsxdir.x, 3);
        var("$UCSYDIR");
        m_out.point(10, &h.ucsydir.x, 3);
        for (const auto& [name, tags] : h.kept) {
            m_out.str(9, name);
            for (const Tag& t : tags) m_main.filer.writeTag(t);
        }
        // The seed goes last: writing may have handed out handles.
        var("$HANDSEED");
        // with room for the sequence ends a record may still need.
        m_out.handle(5, m_impl->seed() + 0x1000);
        m_out.ascii(0, "ENDSEC");
    }

    void classes() {
        struct Entry {
            ClassEntry c;
            int count = 0;
            bool live = false;  // c is a registered class's own
        };
        std::map<std::wstring, Entry> found;
        // The one pass over every object: what the objects section writes is noted on the way, and
        // every type met is known before threads write entities.
        StubStore& stubs = m_impl->stubs();
        m_stubsSeen = stubs.size();
        for (std::size_t i = 0; i < m_stubsSeen; ++i) {
            // The objects lie all over memory: each is asked for a while before its turn.
            if (i + kAhead < m_stubsSeen)
                if (AcDbObject* next = stubs[i + kAhead].object) __builtin_prefetch(next);
            IdStub& s = stubs[i];
            AcDbObject* o = s.object;
            if (!o) continue;
            const TypeFacts& f = m_main.facts(o);
            if (is_non_graphical(f)) m_nonGraphical.push_back(&s);
            // Built-in classes have no entry: they are passed over before the (dearer) owner check.
            if (!f.kept && (f.builtin || !f.cls->dxfName())) continue;
            if (!written(o)) continue;
            ClassEntry c;
            bool live = false;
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
                live = true;
            }
            // A class registered here declares its entry: a kept record of the same name (a proxy of
            // a damaged record) does not change its flags.
            auto& e = found[c.dxfName];
            if (live || !e.live) {
                e.c = c;
                e.live = live;
            }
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
            for (AcDbSymbolTableRecord* r : recs) m_main.record(r, dim ? 105 : 5);
            m_out.ascii(0, "ENDTAB");
        }
        m_out.ascii(0, "ENDSEC");
    }

    void blockEntities(AcDbBlockTableRecord* b) {
        const AcDbObjectIdArray& ids = b->entityIds();
        const std::size_t count = static_cast<std::size_t>(ids.length());
        const std::size_t helpers = helper_threads();
        if (helpers > 0 && count >= 2 * kEntityBatch && written(b) && entitiesOnThreads(b, helpers)) {
            m_entitiesDone += count;
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if ((i + 1) % kRecordsBetweenBreaks == 0 && file_break_asked(m_entitiesDone + i, m_entitiesTotal))
                throw SaveStopped{};
            m_main.blockEntity(ids[static_cast<int>(i)]);
        }
        m_entitiesDone += count;
    }

    // The entities of every block that is written: the save's progress counts them.
    std::size_t entitiesToWrite() {
        std::size_t n = 0;
        forEachWrittenBlock([&](const AcDbObjectId&, AcDbBlockTableRecord* b) {
            n += static_cast<std::size_t>(b->entityIds().length());
        });
        return n;
    }

    // Every block record the drawing writes, in the table's order, each held for reading.
    template <class Visit> void forEachWrittenBlock(Visit visit) {
        auto* bt = AcDbBlockTable::cast(object_of(m_impl->blockTable));
        ReadGuard g(bt);
        for (const AcDbObjectId& id : bt->recordIds()) {
            auto* b = AcDbBlockTableRecord::cast(object_of(id));
            if (!b || !written(b)) continue;
            ReadGuard gb(b);
            visit(id, b);
        }
    }

    // The space's entities formatted on helper threads, a batch each, and written in their order;
    // false (nothing written) when no thread could be started.
    bool entitiesOnThreads(AcDbBlockTableRecord* b, std::size_t helpers);

    void blocks() {
        m_out.ascii(0, "SECTION");
        m_out.ascii(2, "BLOCKS");
        forEachWrittenBlock([&](const AcDbObjectId& id, AcDbBlockTableRecord* b) {
            bool ms = same_name(b->name(), ACDB_MODEL_SPACE), ps = same_name(b->name(), ACDB_PAPER_SPACE);
            m_out.ascii(0, "BLOCK");
            m_out.handle(5, block_begin_handle(b));
            m_main.handle(330, id);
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
            m_main.handle(330, id);
            m_out.ascii(100, "AcDbEntity");
            if (ps) m_out.integer(67, 1);
            m_out.ascii(8, "0");
            m_out.ascii(100, "AcDbBlockEnd");
        });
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
            m_main.record(o);
        };
        // The named object dictionary comes first: readers take the first dictionary as the root.
        emit(object_of(m_impl->nod));
        std::vector<IdStub*> rest = std::move(m_nonGraphical);
        StubStore& stubs = m_impl->stubs();
        // Objects made while the drawing was written (none, as a rule) are taken too.
        for (std::size_t i = m_stubsSeen; i < stubs.size(); ++i)
            if (AcDbObject* o = stubs[i].object; o && is_non_graphical(m_main.facts(o))) rest.push_back(&stubs[i]);
        std::sort(rest.begin(), rest.end(), [](IdStub* a, IdStub* b) { return a->handle < b->handle; });
        for (IdStub* s : rest) emit(s->object);
        m_out.ascii(0, "ENDSEC");
    }

    AcDbDatabase* m_db;
    DatabaseImpl* m_impl;
    DxfOut m_out;
    Formatter m_main;  // formats into the file
    // Each write marks the stubs with a number of its own: the marks of an earlier write mean nothing.
    static constexpr std::uint32_t kNo = 1, kYes = 2;
    static std::uint32_t next_mark() {
        static std::uint32_t last = 0;
        last = (last + 1) & 0x3fffffffu;
        if (last == 0) last = 1;
        return last;
    }
    std::uint32_t m_mark = next_mark();
    // Node-based: the facts stay where they are while more types are learnt.
    std::unordered_map<const std::type_info*, TypeFacts> m_facts;
    std::vector<IdStub*> m_nonGraphical;  // for the objects section, found while the classes are
    std::size_t m_stubsSeen = 0;
    std::size_t m_entitiesTotal = 0, m_entitiesDone = 0;  // for the save's progress
};

Formatter::Formatter(Writer& writer, DxfOut& out) : out(out), filer(writer.database(), &out), m_writer(writer) {}

const TypeFacts* Formatter::knownFacts(const AcDbObject* o) {
    const std::type_info* type = &typeid(*o);
    for (const auto& [t, f] : m_recentFacts)
        if (t == type) return f;
    const TypeFacts* f = m_writer.knownFacts(type);
    if (!f) return nullptr;
    m_recentFacts[m_nextRecent] = {type, f};
    m_nextRecent = (m_nextRecent + 1) % std::size(m_recentFacts);
    return f;
}

const TypeFacts& Formatter::facts(const AcDbObject* o) {
    if (const TypeFacts* f = knownFacts(o)) return *f;
    const TypeFacts& f = m_writer.learnFacts(o);
    m_recentFacts[m_nextRecent] = {&typeid(*o), &f};
    m_nextRecent = (m_nextRecent + 1) % std::size(m_recentFacts);
    return f;
}

const std::wstring& Formatter::dxfNameOf(AcDbObject* o, const TypeFacts& f, AcDbKeptData* kept) {
    if (kept) return m_name = kept->originalDxfName();
    if (f.symbolRecord)
        if (auto* t = AcDbSymbolTable::cast(object_of(o->ownerId()))) return m_name = t->dxfTableName();
    return f.dxfName;
}

void Formatter::common(const std::wstring& dxfName, AcDbObject* o, int handleCode) {
    out.str(0, dxfName);
    out.handle(handleCode, ObjectAccess::stub(o)->handle);
    if (const ObjectExtras* x = ObjectAccess::extrasIfAny(o)) {
        std::vector<AcDbObjectId> reactors;
        for (const auto& id : x->persistent)
            if (m_writer.written(object_of(id))) reactors.push_back(id);
        if (!reactors.empty()) {
            out.ascii(102, "{ACAD_REACTORS");
            for (const auto& id : reactors) handle(330, id);
            out.ascii(102, "}");
        }
        if (m_writer.written(object_of(x->extDict))) {
            out.ascii(102, "{ACAD_XDICTIONARY");
            handle(360, x->extDict);
            out.ascii(102, "}");
        }
    }
    AcDbObjectId owner = o->ownerId();
    handle(330, m_writer.written(object_of(owner)) ? owner : AcDbObjectId());
}

void Formatter::trailing(AcDbObject* o) {
    const ObjectExtras* x = ObjectAccess::extrasIfAny(o);
    if (!x) return;
    for (const auto& seg : x->trailing) {
        if (seg.name.rfind(L"101:", 0) == 0) out.str(101, seg.name.substr(4));
        else if (!seg.name.empty()) out.str(100, seg.name);
        for (const Tag& t : seg.tags) filer.writeTag(t);
    }
    for (const resbuf* rb = x->xdata; rb; rb = rb->rbnext) filer.writeResBuf(*rb);
}

void Formatter::record(AcDbObject* o, const TypeFacts& f, int handleCode) {
    ReadGuard g(o);
    auto* kept = kept_of(o, f);
    common(dxfNameOf(o, f, kept), o, handleCode);
    AcRxClass* cls = f.cls;
    if (f.builtin || kept) {
        o->dxfOutFields(&filer);
    } else {
        if (auto* e = AcDbEntity::cast(o)) {
            e->AcDbEntity::dxfOutFields(&filer);
            // What it draws goes with it, for a host that lacks its class.
            for (const Tag& t : proxy_graphics_of(e)) filer.writeTag(t);
        }
        out.str(100, cls->name());
        out.str(1, kFilerMark);
        CarrierFiler carrier(m_writer.database(), &filer);
        o->dwgOutFields(&carrier);
    }
    trailing(o);
}

void Formatter::entity(AcDbEntity* e, const TypeFacts& f) {
    if (!m_writer.written(e)) return;
    record(e, f);
    // Owned sequences follow their owner: attributes or vertices, then the sequence end.
    if (!f.sequenceOwner) return;
    AcDbObjectIdArray& owned = m_owned;
    owned.removeAll();
    ObjectAccess::ownedIds(e, owned);
    if (owned.isEmpty()) return;
    AcDbObjectId seqend;
    int children = 0;
    for (const AcDbObjectId& id : owned) {
        AcDbObject* o = object_of(id);
        if (!o || !m_writer.written(o)) continue;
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
void Formatter::sequenceEnd(AcDbEntity* owner, const AcDbObjectId& seqend) {
    if (!seqend.isNull()) {
        record(object_of(seqend));
        return;
    }
    // A sequence always ends with its record, even when no object holds it: under the handle its
    // owner holds for it, or a new one.
    const std::uint64_t reserved = ObjectAccess::reservedSeqendHandle(owner);
    out.ascii(0, "SEQEND");
    out.handle(5, reserved ? reserved : m_writer.impl()->nextHandle());
    handle(330, owner->objectId());
    out.ascii(100, "AcDbEntity");
    out.str(8, record_name_of(owner->layerId(), L"0"));
}

// A helper thread's part of a space's entities, formatted into memory.
class SpaceBatch : public OrderedBatches::Worker {
public:
    SpaceBatch(Writer& writer, const AcDbObjectIdArray& ids, const IdStub* space)
        : m_writer(writer), m_ids(ids), m_space(space), m_formatter(writer, m_out) {}

    std::size_t format(std::size_t begin, std::size_t end) override {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kAhead < end)
                if (AcDbObject* next = object_of(m_ids[static_cast<int>(i + kAhead)])) __builtin_prefetch(next);
            AcDbObject* o = object_of(m_ids[static_cast<int>(i)]);
            if (!o) continue;
            const TypeFacts* f = m_formatter.knownFacts(o);
            if (!f) return i;
            if (!f->entity) continue;
            auto* e = static_cast<AcDbEntity*>(o);
            if (!m_writer.takeAlone(e, *f, m_space, m_formatter)) return i;
            m_formatter.entity(e, *f);
        }
        return end;
    }
    void take(std::string& bytes, std::size_t& used) override { m_out.take(bytes, used); }

private:
    Writer& m_writer;
    const AcDbObjectIdArray& m_ids;
    const IdStub* m_space;
    DxfOut m_out{nullptr};
    Formatter m_formatter;
};

// The saving thread's part: the batches' bytes go to the file, and it writes what a helper may not.
class SpaceBatches : public OrderedBatches::Caller {
public:
    // done and total: the entities of the save before this space's and in all, for its progress.
    SpaceBatches(DxfOut& out, Formatter& formatter, const AcDbObjectIdArray& ids, std::size_t done, std::size_t total)
        : m_out(out), m_formatter(formatter), m_ids(ids), m_done(done), m_total(total) {}
    // Between batches the user may stop the save; the helpers stop as for a failure.
    void hand(std::string& bytes, std::size_t used) override {
        m_done += kEntityBatch;
        if (file_break_asked(m_done, m_total)) throw SaveStopped{};
        m_out.append(bytes, used);
    }
    void finish(std::size_t begin, std::size_t end) override {
        for (std::size_t i = begin; i < end; ++i) m_formatter.blockEntity(m_ids[static_cast<int>(i)]);
    }

private:
    DxfOut& m_out;
    Formatter& m_formatter;
    const AcDbObjectIdArray& m_ids;
    std::size_t m_done, m_total;
};

bool Writer::entitiesOnThreads(AcDbBlockTableRecord* b, std::size_t helpers) {
    const AcDbObjectIdArray& ids = b->entityIds();
    std::vector<std::unique_ptr<SpaceBatch>> batches;
    std::vector<OrderedBatches::Worker*> workers;
    for (std::size_t i = 0; i < helpers; ++i) {
        batches.push_back(std::make_unique<SpaceBatch>(*this, ids, ObjectAccess::stub(b)));
        workers.push_back(batches.back().get());
    }
    SpaceBatches caller(m_out, m_main, ids, m_entitiesDone, m_entitiesTotal);
    return OrderedBatches::run(static_cast<std::size_t>(ids.length()), kEntityBatch, workers, caller);
}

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

void set_save_threads(int threads) { g_saveThreads.store(std::max(threads, 0), std::memory_order_relaxed); }

}  // namespace vorn::db
