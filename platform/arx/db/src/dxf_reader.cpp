// Reading a DXF drawing (R12 to R2018): sections, records, owners, sequences, custom objects
// through their DWG stream, proxies of absent classes, and the repair of missing standard parts.
#include "carrier_filer.h"
#include "decimal_text.h"
#include "dxf_filer.h"
#include "dxf_io.h"
#include "dxf_tokens.h"
#include "kept_types.h"
#include "object_kinds.h"
#include "stub_marks.h"
#include "subclass_order.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/dictionary.h>
#include <arx/db/hatch.h>
#include <arx/db/layer.h>
#include <arx/db/layout.h>
#include <arx/db/line.h>
#include <arx/db/linetype.h>
#include <arx/db/mtext.h>
#include <arx/db/point.h>
#include <arx/db/polyline.h>
#include <arx/db/polyline2d.h>
#include <arx/db/proxy.h>
#include <arx/db/region.h>
#include <arx/db/spline.h>
#include <arx/db/tables.h>
#include <arx/db/text.h>
#include <arx/db/text_style.h>
#include <arx/db/xrecord.h>

#include <arx/rx/error_status.h>
#include <win/codepage.h>
#include <win/text.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <unordered_map>
#include <functional>
#include <map>

namespace vorn::db {

namespace {

AcDbObjectId find_in(AcDbObjectId tableId, const std::wstring& name) {
    auto* t = AcDbSymbolTable::cast(object_of(tableId));
    return t ? ObjectAccess::recordNamed(t, name.c_str()) : AcDbObjectId();
}

template <class R>
AcDbObjectId make_record(AcDbObjectId tableId, const std::wstring& name) {
    auto* t = AcDbSymbolTable::cast(object_of(tableId));
    if (!t) return {};
    auto* r = new R;
    Acad::ErrorStatus named;
    {
        RestoreGuard g(r);
        named = r->setName(name.c_str());
    }
    // Deleted only once its guard has let go of it.
    if (named != Acad::eOk) {
        delete r;
        return {};
    }
    RestoreGuard g(t);
    AcDbObjectId id;
    if (t->add(id, r) != Acad::eOk) {
        delete r;
        return {};
    }
    ObjectAccess::flags(r) &= static_cast<std::uint16_t>(~(ObjectAccess::kWriter | ObjectAccess::kModified));
    return id;
}

// While a drawing is read, its entities name the same few layers, linetypes, styles and blocks again
// and again: the last record found in each table is kept, as long as no record of the drawing was
// added to that table or renamed since. The reader holds this memory for the read (its database
// points to it), so a look-up finds it without a thread's storage; a name is kept in place (longer
// ones are looked up each time), and the test is a few comparisons before the table is touched.
struct LastFound {
    static constexpr std::size_t kRoom = 48;
    AcDbObjectId table;
    const AcDbSymbolTable* tableObject = nullptr;
    const AcRxClass* tableClass = nullptr;  // the table is known by its object and class, not cast again
    const AcDbObjectIdArray* records = nullptr;  // the table's, whose length count was
    std::uint64_t generation = 0;
    int count = -1;
    std::size_t length = 0;
    wchar_t name[kRoom] = {};
    AcDbObjectId id;

    // Compared two characters a word: names are short, and mostly the same again.
    bool names(const std::wstring& n) const {
        if (n.size() != length) return false;
        auto word = [](const wchar_t* at) {
            std::uint64_t w;
            std::memcpy(&w, at, sizeof w);
            return w;
        };
        std::size_t i = 0;
        for (; i + 2 <= length; i += 2)
            if (word(n.data() + i) != word(name + i)) return false;
        return i == length || n[i] == name[i];
    }
};
enum FoundSlot { kLayerFound, kLinetypeFound, kStyleFound, kBlockFound, kFoundSlots };

}  // namespace

struct ReadNames {
    LastFound found[kFoundSlots];
};

namespace {

// The look-up through the table, and what it found kept for the next name.
[[gnu::noinline]] AcDbObjectId find_and_keep(const DatabaseImpl* impl, AcDbObject* tableObject, AcDbObjectId tableId,
                                             const std::wstring& name, LastFound& last) {
    auto* t = AcDbSymbolTable::cast(tableObject);
    if (!t) return {};
    AcDbObjectId id = ObjectAccess::recordNamed(t, name.c_str());
    if (!id.isNull() && name.size() <= LastFound::kRoom) {
        last.table = tableId;
        last.tableObject = t;
        last.tableClass = t->isA();
        last.records = &ObjectAccess::tableRecords(t);
        last.generation = impl->nameGeneration;
        last.count = static_cast<int>(last.records->length());
        last.length = name.size();
        std::copy(name.begin(), name.end(), last.name);
        last.id = id;
    }
    return id;
}

// The look-up of a name that is not the one kept: through the table while a file is read.
[[gnu::noinline]] AcDbObjectId looked_up(const DatabaseImpl* impl, AcDbObjectId tableId, const std::wstring& name, FoundSlot slot) {
    if (!impl->reading || !impl->readNames) return find_in(tableId, name);
    return find_and_keep(impl, object_of(tableId), tableId, name, impl->readNames->found[slot]);
}

// Asked for the layer of every entity read (and the style of every text, the block of every
// reference): the kept record is tried first, in place, and the table is asked only when it is not
// the one.
[[gnu::always_inline]] inline AcDbObjectId find_for_read(AcDbDatabase* db, AcDbObjectId DatabaseImpl::*table,
                                                        const std::wstring& name, FoundSlot slot) {
    const DatabaseImpl* impl = impl_of(db);
    const AcDbObjectId tableId = impl->*table;
    if (impl->reading && impl->readNames) {
        const LastFound& last = impl->readNames->found[slot];
        const AcDbObject* tableObject = object_of(tableId);
        if (last.table == tableId && last.tableObject == tableObject && tableObject &&
            last.generation == impl->nameGeneration && last.names(name) && tableObject->isA() == last.tableClass &&
            last.count == last.records->length())
            if (const AcDbObject* o = object_of(last.id); o && !(ObjectAccess::flags(o) & ObjectAccess::kErased)) return last.id;
    }
    return looked_up(impl, tableId, name, slot);
}

}  // namespace

namespace {
// A name of the file that no record can take: the default record stands in, and the file's warnings say so.
AcDbObjectId refused_name(AcDbDatabase* db, int line, const std::wstring& what, const std::wstring& name,
                          const wchar_t* fallback, AcDbObjectId (*fallbackFor)(AcDbDatabase*, const std::wstring&, int)) {
    DatabaseImpl* impl = impl_of(db);
    if (line > 0 && impl->reading && impl->readWarnings)
        impl->readWarnings->add(line, L"the " + what + L" name \"" + name + L"\" is not a valid name; \"" + fallback +
                                          L"\" is used in its place");
    return fallbackFor(db, fallback, 0);
}
}  // namespace

namespace {
// The names that stand in for none: made once, so that a look-up of every entity's name copies none.
const std::wstring kLayerZero = L"0", kStandardStyle = L"Standard", kModelSpace = ACDB_MODEL_SPACE,
                   kPaperSpace = ACDB_PAPER_SPACE;
}  // namespace

namespace {
// A layer of a name no record has: made, or "0" in place of a name no record can take.
[[gnu::noinline]] AcDbObjectId layer_made(AcDbDatabase* db, const std::wstring& n, int line) {
    AcDbObjectId id = make_record<AcDbLayerTableRecord>(db->layerTableId(), n);
    if (id.isNull() && n != L"0") id = refused_name(db, line, L"layer", n, L"0", layer_for_read);
    return id;
}

[[gnu::noinline]] AcDbObjectId style_made(AcDbDatabase* db, const std::wstring& n, int line) {
    AcDbObjectId id = make_record<AcDbTextStyleTableRecord>(db->textStyleTableId(), n);
    if (id.isNull() && n != L"Standard") id = refused_name(db, line, L"text style", n, L"Standard", style_for_read);
    return id;
}
}  // namespace

AcDbObjectId layer_for_read(AcDbDatabase* db, const std::wstring& name, int line) {
    if (!db) return {};
    const std::wstring& n = name.empty() ? kLayerZero : name;
    AcDbObjectId id = find_for_read(db, &DatabaseImpl::layerTable, n, kLayerFound);
    return id.isNull() ? layer_made(db, n, line) : id;
}

AcDbObjectId linetype_for_read(AcDbDatabase* db, const std::wstring& name) {
    if (!db || name.empty()) return {};
    AcDbObjectId id = find_for_read(db, &DatabaseImpl::linetypeTable, name, kLinetypeFound);
    if (id.isNull()) id = make_record<AcDbLinetypeTableRecord>(db->linetypeTableId(), name);
    return id;
}

AcDbObjectId style_for_read(AcDbDatabase* db, const std::wstring& name, int line) {
    if (!db) return {};
    const std::wstring& n = name.empty() ? kStandardStyle : name;
    AcDbObjectId id = find_for_read(db, &DatabaseImpl::styleTable, n, kStyleFound);
    return id.isNull() ? style_made(db, n, line) : id;
}

AcDbObjectId block_for_read(AcDbDatabase* db, const std::wstring& name, AcDbObjectId ref) {
    if (!db) return {};
    using namespace std::string_view_literals;
    // Nearly every name is a block's own: the length turns it away before the letters are folded.
    const bool spaceName = name.size() == 12 && name[0] == L'$';
    const std::wstring& n = !spaceName                               ? name
                            : same_name(name, L"$MODEL_SPACE"sv) ? kModelSpace
                            : same_name(name, L"$PAPER_SPACE"sv) ? kPaperSpace
                                                                 : name;
    AcDbObjectId id = find_for_read(db, &DatabaseImpl::blockTable, n, kBlockFound);
    if (id.isNull() && impl_of(db)->reading) impl_of(db)->blockFixups.push_back({ref, n});
    return id;
}

namespace {

// What the loop over entities settled about a kind of record from its name, kept with the kind in
// the Record: a record of a kind read lately asks nothing of its name again.
struct KindNotes {
    unsigned generation = 0;  // the reader's generation of kinds they were settled in (0: none)
    bool structure = false;   // a record of the file's own frame
    bool notAnEntity = false;
    unsigned char entityKind = 0;
    AcDbObject* (*make)() = nullptr;  // the maker of a kind of this system's own classes
    // A class the kind's records were made of that is an entity: an object of it is an entity without
    // the walk up the classes that asking takes.
    const AcRxClass* entityClass = nullptr;
    // A class the kind's records in a sequence were made of, and what it is there (ChildRole bits).
    const AcRxClass* childClass = nullptr;
    unsigned char childRoles = 0;
};

struct Record {
    std::wstring type;
    KindNotes notes;  // of the type, as far as settled
    int line = 0;
    std::uint64_t handle = 0;
    std::uint64_t owner = 0;
    bool haveOwner = false;
    std::vector<std::uint64_t> reactors;
    std::uint64_t xdict = 0;
    std::vector<Tag> body;
    std::vector<Tag> xdata;
    // Bodies of records read before into this Record, with their records' types. Kinds of records
    // take turns (a block's end, a polyline, an insert and its attributes), and records of one kind
    // are mostly of one length: a record is read over the body of the last one of its kind, so that
    // its tags fit without tags going to spare and back.
    std::array<std::vector<Tag>, 3> bodiesBefore;
    std::array<std::wstring, 3> typesBefore;
    std::array<KindNotes, 3> notesBefore;
    std::size_t nextBefore = 0;  // the body given up when the kind is none of them
    // Tags of records read before into this one beyond what this one holds: their strings keep
    // their room for a longer record.
    std::vector<Tag> spare;
    Tag aside;

    // Takes the body kept for records of the type, keeping the body of the record read before; true
    // when one was kept, and the record's type is then the type already.
    // The body's tags are all read anew: which one is taken decides only whose room is reused.
    bool takeBodyFor(std::wstring_view type) {
        std::size_t k = 0;
        // Types are short: compared in place, eight bytes at a time, as markers are.
        while (k < bodiesBefore.size() && !same_marker(typesBefore[k], type)) ++k;
        const bool known = k < bodiesBefore.size();
        if (!known) {
            k = nextBefore;
            nextBefore = (nextBefore + 1) % bodiesBefore.size();
        }
        body.swap(bodiesBefore[k]);
        typesBefore[k].swap(this->type);
        std::swap(notes, notesBefore[k]);
        if (!known) notes = KindNotes{};
        return known;
    }

    // The tag at n of tags, for a group about to be read into it. A record read over the one before
    // reads each group into the tag that stood there, which keeps its string's room; a group beyond
    // them is read into the tag kept aside, which joins the tags only when the group stays (the group
    // that ends the record, read there most often, never does).
    Tag& slot(std::vector<Tag>& tags, std::size_t n) { return n < tags.size() ? tags[n] : aside; }
    // The group read into t stays as the last of tags.
    void keep(std::vector<Tag>& tags, Tag& t) {
        if (&t == &aside) adoptAside(tags);
    }
    [[gnu::noinline]] void adoptAside(std::vector<Tag>& tags) {
        tags.push_back(std::move(aside));
        if (!spare.empty()) {
            aside = std::move(spare.back());
            spare.pop_back();
        }
    }
    // The record holds the first n tags.
    void cut(std::vector<Tag>& tags, std::size_t n) {
        while (tags.size() > n) {
            spare.push_back(std::move(tags.back()));
            tags.pop_back();
        }
    }
};

std::uint64_t hex(const std::wstring& s) { return AcDbHandle(s.c_str()).value(); }

// Record kinds are short and asked about for every record: compared in place, letter by letter up to
// the second's length, which a literal makes known where it is compared (no call to the library).
[[gnu::always_inline]] inline bool same_kind(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

inline std::wstring_view trimmed_view(std::wstring_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == L' ') ++a;
    while (b > a && s[b - 1] == L' ') --b;
    return s.substr(a, b - a);
}

std::wstring trimmed(const std::wstring& s) { return std::wstring(trimmed_view(s)); }

// The common part's marker (markers are freed of white space as the record is read).
bool is_entity_marker(std::wstring_view s) {
    constexpr std::wstring_view kEntity = L"AcDbEntity";
    return same_marker(s, kEntity);
}

// The file lines of objects read, kept in reading order and looked up only for a warning.
class ObjectLines {
public:
    void add(IdStub* s, int line) {
        m_lines.push_back({s, line});
        m_sorted = false;
    }
    // The line of the object (the last noted for it), 0 for one never noted.
    int of(IdStub* s) {
        if (!m_sorted) {
            std::stable_sort(m_lines.begin(), m_lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            m_sorted = true;
        }
        auto it = std::upper_bound(m_lines.begin(), m_lines.end(), s, [](IdStub* x, const auto& e) { return x < e.first; });
        return it != m_lines.begin() && (it - 1)->first == s ? (it - 1)->second : 0;
    }

private:
    std::vector<std::pair<IdStub*, int>> m_lines;
    bool m_sorted = true;
};

// What was settled about the last few kinds of record: records come in short runs of kinds in turn
// (INSERT, ATTRIB, SEQEND), and comparing a kind with a few names is cheaper than hashing it.
template <class Answer>
class RecentKinds {
public:
    const Answer* find(std::wstring_view type) const {
        // Kinds differ mostly in their first letter: it is compared before the whole name.
        for (const auto& k : m_kinds)
            if (k.known && !type.empty() && k.type.size() == type.size() && k.type.front() == type.front() && same_kind(k.type, type))
                return &k.answer;
        return nullptr;
    }
    void note(std::wstring_view type, Answer answer) {
        Kind& k = m_kinds[m_next++ % m_kinds.size()];
        k.type.assign(type);
        k.answer = answer;
        k.known = true;
    }
    void clear() {
        for (auto& k : m_kinds) k.known = false;
    }

private:
    struct Kind {
        std::wstring type;
        Answer answer{};
        bool known = false;
    };
    std::array<Kind, 4> m_kinds;
    std::size_t m_next = 0;
};

// Whether the last few classes filled file their own groups: a drawing's objects are of a handful of
// classes in turn, and a class keeps its answer while a drawing is read (a class goes only with its
// module).
class BuiltinClasses {
public:
    bool of(const AcRxClass* c) {
        for (const Known& k : m_known)
            if (k.cls == c && c) return k.builtin;
        const bool builtin = is_builtin_class(c);
        m_known[m_next++ % m_known.size()] = Known{c, builtin};
        return builtin;
    }

private:
    struct Known {
        const AcRxClass* cls = nullptr;
        bool builtin = false;
    };
    std::array<Known, 8> m_known;
    std::size_t m_next = 0;
};

class Reader {
public:
    Reader(AcDbDatabase* db, std::FILE* f, DxfWarnings& warnings)
        : m_db(db), m_impl(impl_of(db)), m_warnings(warnings), m_tokens(f, warnings) {}

    // A read stopped by an error leaves no pointer to the memory of names behind.
    ~Reader() {
        if (m_impl->readNames == &m_names) m_impl->readNames = nullptr;
    }

    void run() {
        m_names = ReadNames{};
        m_impl->readNames = &m_names;
        m_impl->reading = true;
        // A file that does not name its units is not given ours.
        m_impl->header.insunits = m_impl->header.measurement = -1;
        m_impl->readWarnings = &m_warnings;
        Tag t;
        bool sawEof = false;
        int sections = 0;
        while (m_tokens.next(t)) {
            if (t.code == 999) continue;
            if (t.code != 0) {
                strayGroup(t, L"where a section was expected");
                continue;
            }
            m_stray = false;
            std::wstring v = trimmed(t.s);
            if (v == L"EOF") {
                sawEof = true;
                break;
            }
            if (v != L"SECTION") {
                warn(t.line, L"\"" + v + L"\" where a section was expected; skipped up to the next section");
                skipTo({L"SECTION", L"EOF"});
                continue;
            }
            Tag name;
            if (!m_tokens.next(name)) break;
            if (name.code != 2) {
                warn(t.line, L"a section without a name; skipped");
                m_tokens.unread(name);
                skipSection(L"without a name");
                continue;
            }
            ++sections;
            std::wstring sec = trimmed(name.s);
            if (sec == L"HEADER") header();
            else if (sec == L"CLASSES") classes();
            else if (sec == L"TABLES") tables();
            else if (sec == L"BLOCKS") blocks();
            else if (sec == L"ENTITIES") entities(nullptr);
            else if (sec == L"OBJECTS") objects();
            else skipSection(sec);
        }
        if (sections == 0) fail(m_tokens.line(), L"no DXF section was found (this is not a DXF drawing)");
        if (!sawEof) warn(m_tokens.line(), L"the file ends before its EOF record (it is truncated); what was read is kept");
        finish();
        m_impl->reading = false;
        m_impl->readWarnings = nullptr;
        m_impl->readNames = nullptr;
    }

private:
    [[noreturn]] void fail(int line, const std::wstring& what) { throw DxfError{line, what}; }
    void warn(int line, std::wstring what) { m_warnings.add(line, std::move(what)); }

    // Groups out of place come in runs: one warning for each run.
    void strayGroup(const Tag& t, const wchar_t* where) {
        if (!m_stray) warn(t.line, L"group " + std::to_wstring(t.code) + L" " + where + L"; skipped up to the next record");
        m_stray = true;
    }

    // Records of the file's own frame, never entities or objects: one out of place (a block's end in
    // the entities section) would be kept and written where it breaks the saved file's frame.
    static bool is_structure(std::wstring_view v) {
        // Asked of every record read: the names' lengths are known here, not counted at each question,
        // and the first letter turns most kinds away before any comparison of the whole name.
        using namespace std::string_view_literals;
        if (v.empty()) return false;
        switch (v.front()) {
        case L'B': return same_kind(v, L"BLOCK"sv);
        case L'C': return same_kind(v, L"CLASS"sv);
        case L'E': return same_kind(v, L"ENDBLK"sv) || same_kind(v, L"ENDTAB"sv) || same_kind(v, L"ENDSEC"sv) || same_kind(v, L"EOF"sv);
        case L'S': return same_kind(v, L"SECTION"sv);
        case L'T': return same_kind(v, L"TABLE"sv);
        default: return false;
        }
    }

    static bool oneOf(const std::wstring& v, std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* n : names)
            if (v == n) return true;
        return false;
    }

    // Skips groups up to a record of one of those types, which is put back (false at the end).
    bool skipTo(std::initializer_list<const wchar_t*> names) {
        Tag t;
        while (m_tokens.next(t))
            if (t.code == 0 && oneOf(trimmed(t.s), names)) {
                m_tokens.unread(t);
                return true;
            }
        return false;
    }

    // The start of a section or the file's end.
    static bool ends_section(std::wstring_view v) {
        using namespace std::string_view_literals;
        return same_kind(v, L"SECTION"sv) || same_kind(v, L"EOF"sv);
    }

    // True for the start of a section or the file's end: the record before lacked its end.
    bool lostEnd(const Tag& t, std::wstring_view what) {
        if (!ends_section(trimmed_view(t.s))) return false;
        warn(t.line, std::wstring(what) + L" has no end; it ends here");
        m_tokens.unread(t);
        return true;
    }

    // The groups of one record up to the next group 0 (which is put back), into r: a loop over
    // records reads each into the same one, so that its vectors and strings keep their room.
    void read(const Tag& start, Record& r) {
        // A record's type is nearly always written without spaces round it.
        std::wstring_view type = start.s;
        if (!type.empty() && (type.front() == L' ' || type.back() == L' ')) type = trimmed_view(type);
        if (!r.takeBodyFor(type)) r.type.assign(type);
        r.line = start.line;
        r.handle = 0;
        r.owner = 0;
        r.haveOwner = false;
        r.reactors.clear();
        r.xdict = 0;
        GroupText text;
        // Handles are read from the bytes; a group 5 is a string group, which the text decoded decides.
        // Inlined where it is asked (a lambda takes the attribute only in this form).
        auto handle = [&](Tag& t) __attribute__((always_inline)) {
            if (text.pending && text.digits) return text.handle;
            // The bytes of a group of text may spell a handle as AcDbHandle reads one; where a byte is no
            // hexadecimal digit, the text decoded may still be one, or spell the null handle.
            std::uint64_t v = 0;
            if (text.pending && hex_number(text.bytes, v)) return v;
            if (text.pending) m_tokens.text(text, t.s);
            text.pending = false;
            return hex(t.s);
        };
        // The groups that steer the reading (handle, owner, the brackets of reactors and of the
        // extension dictionary) come before the body: they are read into the body's first tag, which
        // the first group of the body then takes over. A bracket is told by its name once.
        enum class Bracket { kNone, kReactors, kXdictionary, kOther };
        Bracket bracket = Bracket::kNone;
        Tag& first = r.slot(r.body, 0);
        if (!m_tokens.next(first, text)) return truncated(r, 0, 0);
        // Nearly every record begins with its handle and its owner: those are taken before the loop
        // that asks each group what it is, as that loop would take them.
        auto takeHandle = [&]() __attribute__((always_inline)) {
            r.handle = handle(first);
            if (r.handle == 0) warn(first.line, L"a record with the null handle; it gets a handle of its own");
        };
        if (first.code == 5) {
            takeHandle();
            if (!m_tokens.next(first, text)) return truncated(r, 0, 0);
            if (first.code == 330) {
                r.owner = handle(first);
                r.haveOwner = true;
                if (!m_tokens.next(first, text)) return truncated(r, 0, 0);
            }
        }
        for (bool more = true;; more = m_tokens.next(first, text)) {
            if (!more) return truncated(r, 0, 0);
            const int code = first.code;
            if (code == 0) return ended(r, first, text, 0, 0);
            if (code == 999) continue;
            if (code == 1001) return readXdata(r, first, text, 0);
            if ((code == 5 || code == 105) && r.handle == 0) {
                takeHandle();
                continue;
            }
            if (code == 102) {
                if (text.pending) m_tokens.text(text, first.s);
                using namespace std::string_view_literals;
                const std::wstring_view name = trimmed_view(first.s);
                bracket = name.empty() || name == L"}"sv              ? Bracket::kNone
                          : name == L"{ACAD_REACTORS"sv               ? Bracket::kReactors
                          : name == L"{ACAD_XDICTIONARY"sv            ? Bracket::kXdictionary
                                                                      : Bracket::kOther;
                continue;
            }
            if (bracket != Bracket::kNone) {
                if (bracket == Bracket::kReactors && code == 330) r.reactors.push_back(handle(first));
                else if (bracket == Bracket::kXdictionary && code == 360) r.xdict = handle(first);
                continue;
            }
            if (code == 330 && !r.haveOwner) {
                r.owner = handle(first);
                r.haveOwner = true;
                continue;
            }
            break;
        }
        // The body: each group is read into the next tag, or beyond them into the tag kept aside. Every
        // reading of the record (the repairs, the classes' claims, the kept segments and the copy) tells
        // its segments apart by the plain marker. A string group is always still to be decoded here:
        // only the groups of other kinds are asked about no further.
        Tag* bodyTags = r.body.data();
        std::size_t bodyRoom = r.body.size(), bodyCount = 0;
        for (Tag* t = &first;;) {
            if (text.pending) {
                m_tokens.text(text, t->s);
                if (t->code == 100) free_marker(t->s);
            }
            if (bodyCount >= bodyRoom) {
                r.adoptAside(r.body);
                bodyTags = r.body.data();
                bodyRoom = r.body.size();
            }
            ++bodyCount;
            // The next group that stays in the body; 0, 999 and the extended data's codes (and any
            // negative code) are asked about in one comparison.
            for (;;) {
                t = bodyCount < bodyRoom ? bodyTags + bodyCount : &r.aside;
                if (!m_tokens.next(*t, text)) return truncated(r, bodyCount, 0);
                if (static_cast<unsigned>(t->code) - 1u < 998u) break;
                if (t->code == 0) return ended(r, *t, text, bodyCount, 0);
                if (t->code == 999) continue;
                if (t->code == 1001) return readXdata(r, *t, text, bodyCount);
                break;
            }
        }
    }

    // The extended data from its first group t (a 1001) on, after the body's bodyCount tags.
    void readXdata(Record& r, Tag& t, GroupText& text, std::size_t bodyCount) {
        std::size_t xdataCount = 0;
        Tag& x = r.slot(r.xdata, xdataCount);
        if (&x != &t) std::swap(x, t);
        for (Tag* g = &x;;) {
            if (text.pending) m_tokens.text(text, g->s);
            r.keep(r.xdata, *g);
            ++xdataCount;
            for (;;) {
                g = &r.slot(r.xdata, xdataCount);
                if (!m_tokens.next(*g, text)) return truncated(r, bodyCount, xdataCount);
                if (g->code == 0) return ended(r, *g, text, bodyCount, xdataCount);
                if (g->code == 999) continue;
                if (g->code < 1000) {
                    warn(g->line, L"group " + std::to_wstring(g->code) + L" inside extended data; the group is skipped");
                    continue;
                }
                break;
            }
        }
    }

    // The record ends at the group 0 t, which is put back.
    void ended(Record& r, const Tag& t, const GroupText& text, std::size_t bodyCount, std::size_t xdataCount) {
        m_tokens.unread(t, text);
        r.cut(r.body, bodyCount);
        r.cut(r.xdata, xdataCount);
    }

    // The file ends inside the record.
    void truncated(Record& r, std::size_t bodyCount, std::size_t xdataCount) {
        r.cut(r.body, bodyCount);
        r.cut(r.xdata, xdataCount);
        warn(m_tokens.line(), L"the file ends inside a " + r.type + L" record (it is truncated)");
    }

    Record read(const Tag& start) {
        Record r;
        read(start, r);
        return r;
    }

    // The next record's group 0; false at the end of the file.
    bool nextRecordStart(Tag& t) {
        while (m_tokens.next(t)) {
            if (t.code == 999) continue;
            if (t.code != 0) {
                strayGroup(t, L"outside a record");
                continue;
            }
            m_stray = false;
            if (++m_records % kRecordsBetweenBreaks == 0 && file_break_asked())
                throw DxfError{m_tokens.line(), L"the reading was stopped by the user"};
            return true;
        }
        return false;
    }

    void skipSection(const std::wstring& name) {
        Tag t;
        while (m_tokens.next(t)) {
            if (t.code != 0) continue;
            std::wstring v = trimmed(t.s);
            if (v == L"ENDSEC") return;
            if (lostEnd(t, L"the section " + name)) return;
        }
    }

    void header() {
        Tag t;
        std::wstring var;
        std::vector<Tag> values;
        auto flush = [&] {
            if (!var.empty()) headerVar(var, values);
            var.clear();
            values.clear();
        };
        bool orphan = false;
        while (m_tokens.next(t)) {
            if (t.code == 999) continue;
            if (t.code == 0) {
                flush();
                if (trimmed(t.s) == L"ENDSEC" || lostEnd(t, L"the header")) return;
                warn(t.line, L"\"" + trimmed(t.s) + L"\" inside the header; skipped");
                orphan = true;
                continue;
            }
            if (t.code == 9) {
                flush();
                orphan = false;
                var = trimmed(t.s);
                continue;
            }
            if (var.empty()) {
                if (!orphan) warn(t.line, L"a header value without a variable name; skipped");
                orphan = true;
                continue;
            }
            values.push_back(t);
        }
        flush();
    }

    // The code page the header names ("ANSI_1250", "ansi_1251", "DOS852"): every page iconv converts;
    // another is read in the process's ANSI code page, with a warning.
    void codePage(const std::wstring& named, int line) {
        std::wstring upper = named;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
        unsigned n = 0;
        for (const wchar_t* prefix : {L"ANSI_", L"DOS"})
            if (upper.rfind(prefix, 0) == 0) {
                const wchar_t* digits = upper.c_str() + std::wcslen(prefix);
                wchar_t* end = nullptr;
                n = static_cast<unsigned>(std::wcstoul(digits, &end, 10));
                if (end == digits || *end) n = 0;
            }
        if (n && vorn::win::can_convert_code_page(n)) {
            m_tokens.setCodePage(n);
            return;
        }
        warn(line, L"the header names the code page \"" + named + L"\", which is not known; its texts are read in the ANSI code page " +
                       std::to_wstring(GetACP()));
        m_tokens.setCodePage(CP_ACP);
    }

    void headerVar(const std::wstring& name, const std::vector<Tag>& v) {
        auto& h = m_impl->header;
        auto str = [&]() { return v.empty() ? std::wstring() : v[0].s; };
        auto num = [&]() { return v.empty() ? 0.0 : (v[0].isString() ? 0.0 : (group_code_kind(v[0].code) == ValueKind::kDouble || group_code_kind(v[0].code) == ValueKind::kPoint ? v[0].d[0] : static_cast<double>(v[0].i))); };
        auto pt = [&]() { return v.empty() ? AcGePoint3d() : v[0].point(); };
        if (name == L"$ACADVER") {
            m_version = str();
            // From R2007 on the file is in UTF-8.
            if (m_version >= L"AC1021") m_tokens.setUtf8(true);
            return;
        }
        if (name == L"$DWGCODEPAGE") {
            codePage(trimmed(str()), v.empty() ? 0 : v[0].line);
            return;
        }
        if (name == L"$HANDSEED") {
            m_seed = hex(str());
            return;
        }
        if (name == L"$CLAYER") { m_clayer = str(); return; }
        if (name == L"$CELTYPE") { m_celtype = str(); return; }
        if (name == L"$TEXTSTYLE") { m_textstyle = str(); return; }
        if (name == L"$CECOLOR") { h.cecolor.setColorIndex(static_cast<Adesk::UInt16>(std::min(257.0, std::max(0.0, num())))); return; }
        if (name == L"$CELTSCALE") { if (num() > 0) h.celtscale = num(); return; }
        if (name == L"$CELWEIGHT") { h.celweight = static_cast<Adesk::Int16>(num()); return; }
        if (name == L"$TEXTSIZE") { if (num() > 0) h.textsize = num(); return; }
        if (name == L"$TILEMODE") { h.tilemode = num() != 0; return; }
        if (name == L"$LUNITS") { if (num() >= 1 && num() <= 5) h.lunits = static_cast<Adesk::Int16>(num()); return; }
        if (name == L"$LUPREC") { if (num() >= 0 && num() <= 8) h.luprec = static_cast<Adesk::Int16>(num()); return; }
        if (name == L"$INSBASE") { h.insbase = pt(); return; }
        if (name == L"$INSUNITS" && !v.empty() && !v[0].isString()) { h.insunits = static_cast<Adesk::Int16>(std::clamp(num(), 0.0, 24.0)); return; }
        if (name == L"$MEASUREMENT" && !v.empty() && !v[0].isString()) { h.measurement = num() != 0 ? 1 : 0; return; }
        if (name == L"$EXTMIN") { h.extmin = pt(); return; }
        if (name == L"$EXTMAX") { h.extmax = pt(); return; }
        if (name == L"$UCSORG") { h.ucsorg = pt(); return; }
        if (name == L"$UCSXDIR") { if (!pt().asVector().isZeroLength()) h.ucsxdir = pt().asVector().normal(); return; }
        if (name == L"$UCSYDIR") { if (!pt().asVector().isZeroLength()) h.ucsydir = pt().asVector().normal(); return; }
        // Variables that name handles of this file or describe its writer are not carried over.
        if (name == L"$HANDLING" || name == L"$FINGERPRINTGUID" || name == L"$VERSIONGUID") return;
        h.kept.emplace_back(name, v);
    }

    void classes() {
        Tag t;
        while (nextRecordStart(t)) {
            std::wstring v = trimmed(t.s);
            if (v == L"ENDSEC" || lostEnd(t, L"the classes section")) return;
            Record r = read(t);
            if (v != L"CLASS") {
                warn(t.line, L"\"" + v + L"\" inside the classes; skipped");
                continue;
            }
            ClassEntry c;
            for (const Tag& g : r.body) {
                if (g.code == 1) c.dxfName = g.s;
                else if (g.code == 2) c.className = g.s;
                else if (g.code == 3) c.appName = g.s;
                else if (g.code == 90) c.proxyFlags = static_cast<int>(g.i);
                else if (g.code == 280) c.wasProxy = g.i != 0;
            }
            if (c.dxfName.empty()) {
                warn(t.line, L"a class without a DXF name; skipped");
                continue;
            }
            m_classes[c.dxfName] = c;
            m_notAnEntity.clear();
            m_recentNotAnEntity.clear();
            ++m_kindGeneration;
        }
    }

    // Puts the object under the record's handle (or a new one) and gives it its common part.
    void place(AcDbObject* o, const Record& r) {
        std::uint64_t h = r.handle;
        // The stub of the handle is looked up once: most records' handles are new, or named before.
        IdStub* named = m_impl->stubFor(h, true);
        if (named && named->object) {
            warn(r.line, L"the handle " + AcDbHandleText(h) + L" is used twice; the " + r.type + L" record gets a handle of its own");
            h = 0;
            named = nullptr;
        }
        if (m_impl->addUnder(o, named, false) != Acad::eOk) {
            warn(r.line, L"the handle " + AcDbHandleText(h) + L" cannot be used; the " + r.type + L" record gets a handle of its own");
            m_impl->add(o, 0, false);
        }
        ObjectAccess::flags(o) = static_cast<std::uint16_t>((ObjectAccess::flags(o) & ~ObjectAccess::kNew) | ObjectAccess::kFromFile);
        // An object that owns itself would be written by nobody while others still name it: it is taken
        // as one without an owner, which the dictionary that holds it (if any) becomes.
        if (r.haveOwner && r.owner && r.owner == h)
            warn(r.line, L"the " + r.type + L" record names itself as its owner; it is read as one without an owner");
        else if (r.haveOwner && r.owner)
            ObjectAccess::owner(o) = AcDbObjectId(ownerStub(r.owner));
        if (!r.reactors.empty() || r.xdict) {
            auto& x = ObjectAccess::extras(o);
            for (auto h2 : r.reactors)
                if (h2) x.persistent.push_back(AcDbObjectId(m_impl->stubFor(h2, true)));
            if (r.xdict) x.extDict = AcDbObjectId(m_impl->stubFor(r.xdict, true));
        }
        if (!r.xdata.empty()) {
            resbuf* head = nullptr;
            resbuf** tail = &head;
            for (const Tag& t : r.xdata) {
                if (t.code == 1001) ensure_regapp(t.s);
                *tail = tag_to_resbuf(t);
                if (*tail) tail = &(*tail)->rbnext;
            }
            ObjectAccess::extras(o).xdata = head;
        }
    }

    // The stub of an owner's handle. Records come in runs of one owner (a block's entities, a
    // reference's attributes and its sequence's end), and a handle's stub, once there, stays the
    // handle's while the file is read (only a handle from the range of the provisional ones could be
    // given another).
    IdStub* ownerStub(std::uint64_t h) {
        if (h != m_lastOwner) {
            m_lastOwnerStub = m_impl->stubFor(h, true);
            m_lastOwner = h < (std::uint64_t(1) << 62) ? h : 0;
        }
        return m_lastOwnerStub;
    }

    static std::wstring AcDbHandleText(std::uint64_t h) {
        ACHAR buf[20];
        AcDbHandle(h).getIntoAsciiBuffer(buf);
        return buf;
    }

    void ensure_regapp(const std::wstring& name) {
        if (!find_in(m_db->regAppTableId(), name).isNull()) return;
        make_record<AcDbRegAppTableRecord>(m_db->regAppTableId(), name);
    }

    // Fills the object from the record's body; a custom class reads its DWG stream.
    AcDbObject* fill(AcDbObject* o, const Record& r, const ClassEntry* custom) {
        TagFiler filer(m_db, &r.body);
        AcRxClass* cls = o->isA();
        bool builtin = m_builtinClasses.of(cls) || m_keptTypes.of(o);
        Acad::ErrorStatus es;
        {
            RestoreGuard g(o);
            es = readFields(o, cls, builtin, filer, r);
            if (es == Acad::eOk) {
                if (filer.maybeUnclaimed()) storeTrailing(o, filer);
                return o;
            }
        }
        if (builtin) {
            warn(r.line, L"the " + r.type + L" record is damaged (" + status_text(es) + L"); it is left out");
            drop(o);
            return nullptr;
        }
        // A custom object that refuses its record (a newer version, a stream that does not fit) is
        // kept as a proxy with the record as it stands (which deletes the object, so the restoring
        // mark has to be gone by then).
        return makeProxy(o, r, custom);
    }

    Acad::ErrorStatus readFields(AcDbObject* o, AcRxClass* cls, bool builtin, TagFiler& filer, const Record& r) {
        Acad::ErrorStatus es = Acad::eOk;
        if (builtin) {
            es = o->dxfInFields(&filer);
        } else {
            if (auto* e = AcDbEntity::cast(o)) {
                es = e->AcDbEntity::dxfInFields(&filer);
                // A live object draws itself: the graphics saved with it are made anew at each save.
                set_kept_proxy_graphics(e, {});
            }
            std::size_t b = 0, e = 0;
            if (es == Acad::eOk && filer.claim(cls->name(), b, e) && b < e && r.body[b].code == 1 &&
                r.body[b].s == kFilerMark) {
                CarrierFiler carrier(m_db, &filer, r.body.data() + b + 1, r.body.data() + e);
                es = o->dwgInFields(&carrier);
                if (es == Acad::eOk && !carrier.atEnd()) es = Acad::eInvalidDxfCode;
            } else if (es == Acad::eOk) {
                es = o->dxfInFields(&filer);
            }
        }
        return es;
    }

    static std::wstring status_text(Acad::ErrorStatus es) { return vorn::win::from_utf8(vorn::rx::error_status_name(es)); }

    void storeTrailing(AcDbObject* o, TagFiler& filer) {
        if (filer.flat()) return;
        std::vector<KeptSegment> rest;
        for (auto& s : filer.segments()) {
            if (s.claimed || (s.isUnnamed() && s.begin == s.end)) continue;
            KeptSegment k;
            k.name = s.name();
            for (std::size_t i = s.begin; i < s.end; ++i) k.tags.push_back(filer.tags()[i]);
            rest.push_back(std::move(k));
        }
        if (!rest.empty()) ObjectAccess::extras(o).trailing = std::move(rest);
    }

    AcDbObject* makeProxy(AcDbObject* failed, const Record& r, const ClassEntry* custom) {
        bool entity = AcDbEntity::cast(failed) != nullptr;
        IdStub* stub = ObjectAccess::stub(failed);
        AcDbObject* proxy = entity ? static_cast<AcDbObject*>(new AcDbProxyEntity) : new AcDbProxyObject;
        // The proxy takes the failed object's place under its handle.
        AcDbObjectId owner = failed->ownerId();
        ObjectExtras* x = ObjectAccess::extrasIfAny(failed);
        auto persistent = x ? x->persistent : std::vector<AcDbObjectId>{};
        AcDbObjectId ext = x ? x->extDict : AcDbObjectId();
        resbuf* xdata = x ? x->xdata : nullptr;
        if (x) x->xdata = nullptr;
        ObjectAccess::setStub(failed, nullptr);
        delete failed;
        ObjectAccess::setStub(proxy, stub);
        stub->object = proxy;
        ObjectAccess::setStateFlags(proxy, ObjectAccess::kFromFile);
        ObjectAccess::owner(proxy) = owner;
        if (!persistent.empty() || !ext.isNull() || xdata) {
            auto& px = ObjectAccess::extras(proxy);
            px.persistent = persistent;
            px.extDict = ext;
            px.xdata = xdata;
        }
        return fillKept(proxy, r, custom) ? proxy : nullptr;
    }

    bool fillKept(AcDbObject* o, const Record& r, const ClassEntry* custom) {
        auto* kd = dynamic_cast<AcDbKeptData*>(o);
        auto* rec = new KeptRecord;
        rec->dxfName = r.type;
        if (custom) {
            rec->className = custom->className;
            rec->appName = custom->appName;
            rec->proxyFlags = custom->proxyFlags;
        }
        rec->isEntity = AcDbEntity::cast(o) != nullptr;
        kd->setKeptRecord(rec);
        TagFiler filer(m_db, &r.body);
        RestoreGuard g(o);
        if (o->dxfInFields(&filer) == Acad::eOk) return true;
        warn(r.line, L"the " + r.type + L" record is damaged; it is left out");
        drop(o);
        return false;
    }

    // A record that cannot be read stays out of the drawing: it is never written back.
    static void drop(AcDbObject* o) { ObjectAccess::flags(o) |= ObjectAccess::kErased; }

    // Groups of an entity's common part (layer, colour, linetype, ...) that a writer put after the
    // first subclass marker are moved back to the common part, where they belong. Common groups
    // before the first marker, where that marker is not the common part's, are the common part: the
    // marker is put before them, as the copy writes it.
    void mendCommonGroups(Record& r) {
        // Each code's part in the mending, told by one look: a common code, a marker, any other.
        constexpr unsigned char kOther = 0, kCommon = 1, kMarker = 2;
        static constexpr auto kRoles = [] {
            std::array<unsigned char, 441> t{};
            for (int code : {8, 6, 62, 370, 48, 60, 420, 430, 440, 67, 410}) t[static_cast<std::size_t>(code)] = kCommon;
            t[100] = t[101] = kMarker;
            return t;
        }();
        auto role = [](int code) {
            return static_cast<unsigned>(code) < kRoles.size() ? kRoles[static_cast<std::size_t>(code)] : kOther;
        };
        auto isCommon = [&](int code) { return role(code) == kCommon; };
        auto isMarker = [&](int code) { return role(code) == kMarker; };
        auto& b = r.body;
        std::size_t entity = 0;
        while (entity < b.size() && b[entity].code != 100) ++entity;
        if (entity == b.size()) return;
        if (!is_entity_marker(b[entity].s)) {
            auto common = std::find_if(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(entity),
                                       [&](const Tag& t) { return isCommon(t.code); });
            if (common == b.begin() + static_cast<std::ptrdiff_t>(entity)) return;
            // The marker put in is now the first.
            entity = static_cast<std::size_t>(common - b.begin());
            b.insert(common, Tag::str(100, L"AcDbEntity"));
        }
        std::size_t own = entity + 1;
        while (own < b.size() && b[own].code != 100) ++own;
        if (own == b.size()) return;
        // Every group of every record comes here: the common part is searched only for a common code,
        // and nothing is made unless a group is to move.
        auto misplaced = [&](std::size_t i) {
            if (!isCommon(b[i].code)) return false;
            for (std::size_t k = entity + 1; k < own; ++k)
                if (b[k].code == b[i].code) return false;
            return true;
        };
        // The kind's segment, up to the next marker, with one look at each group's code.
        const std::size_t n = b.size();
        std::size_t i = own + 1;
        for (; i < n; ++i) {
            const unsigned char what = role(b[i].code);
            if (what == kOther) continue;
            if (what == kMarker) return;
            if (misplaced(i)) break;
        }
        if (i == n) return;
        std::vector<Tag> moved;
        while (i < b.size() && !isMarker(b[i].code)) {
            if (misplaced(i)) {
                moved.push_back(std::move(b[i]));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (moved.empty()) return;
        std::wstring codes;
        for (const Tag& t : moved) codes += (codes.empty() ? L"" : L", ") + std::to_wstring(t.code);
        warn(moved.front().line, L"the " + r.type + L" record has its common group" + (moved.size() > 1 ? L"s " : L" ") + codes +
                                     L" after its subclass marker; read as the entity's");
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(own), std::make_move_iterator(moved.begin()),
                 std::make_move_iterator(moved.end()));
    }

    // An object found among entities (a run of the objects section repeated in a block, say) is left
    // out before it takes its handle: the object of that handle among the objects keeps it, and what
    // names it names that one. Kept as an entity, it would be written with a made-up common part
    // that its own groups (a line style's colours, a material's linetype) would join at reopening.
    bool notAnEntity(const std::wstring& type) {
        // Asked of every entity record, and a drawing holds few kinds: each kind is settled once (until
        // the classes change), not by a search of the object kinds and the classes per record.
        if (const bool* recent = m_recentNotAnEntity.find(type)) return *recent;
        if (auto known = m_notAnEntity.find(type); known != m_notAnEntity.end()) {
            m_recentNotAnEntity.note(type, known->second);
            return known->second;
        }
        bool answer = [&] {
            if (is_object_kind(type)) return true;
            auto c = m_classes.find(type);
            if (c == m_classes.end()) return false;
            AcRxClass* cls = acrxFindAcRxClass(c->second.className.c_str());
            return cls && cls->isDerivedFrom(AcDbObject::desc()) && !cls->isDerivedFrom(AcDbEntity::desc());
        }();
        m_notAnEntity.emplace(type, answer);
        m_recentNotAnEntity.note(type, answer);
        return answer;
    }

    using Make = AcDbObject* (*)();  // a maker of one kind of object

    template <class T>
    static AcDbObject* make_one() {
        return new T;
    }

    // The maker of a kind made by a class of its own (null for another kind): the first letter tells
    // most kinds apart before a few names are compared.
    static Make builtin_maker(std::wstring_view t) {
        using namespace std::string_view_literals;
        if (t.empty()) return nullptr;
        switch (t.front()) {
        case L'A':
            if (same_kind(t, L"ATTRIB"sv)) return &make_one<AcDbAttribute>;
            if (same_kind(t, L"ATTDEF"sv)) return &make_one<AcDbAttributeDefinition>;
            if (same_kind(t, L"ARC"sv)) return &make_one<AcDbArc>;
            break;
        case L'C':
            if (same_kind(t, L"CIRCLE"sv)) return &make_one<AcDbCircle>;
            break;
        case L'D':
            if (same_kind(t, L"DICTIONARY"sv)) return &make_one<AcDbDictionary>;
            break;
        case L'E':
            if (same_kind(t, L"ELLIPSE"sv)) return &make_one<AcDbEllipse>;
            break;
        case L'H':
            if (same_kind(t, L"HATCH"sv)) return &make_one<AcDbHatch>;
            break;
        case L'I':
            if (same_kind(t, L"INSERT"sv)) return &make_one<AcDbBlockReference>;
            break;
        case L'L':
            if (same_kind(t, L"LINE"sv)) return &make_one<AcDbLine>;
            if (same_kind(t, L"LWPOLYLINE"sv)) return &make_one<AcDbPolyline>;
            if (same_kind(t, L"LAYOUT"sv)) return &make_one<AcDbLayout>;
            break;
        case L'M':
            if (same_kind(t, L"MTEXT"sv)) return &make_one<AcDbMText>;
            break;
        case L'P':
            if (same_kind(t, L"POINT"sv)) return &make_one<AcDbPoint>;
            break;
        case L'R':
            if (same_kind(t, L"REGION"sv)) return &make_one<AcDbRegion>;
            break;
        case L'S':
            if (same_kind(t, L"SEQEND"sv)) return &make_one<AcDbSequenceEnd>;
            if (same_kind(t, L"SPLINE"sv)) return &make_one<AcDbSpline>;
            if (same_kind(t, L"SOLID"sv)) return &make_one<AcDbSolid>;
            break;
        case L'T':
            if (same_kind(t, L"TEXT"sv)) return &make_one<AcDbText>;
            break;
        case L'X':
            if (same_kind(t, L"XRECORD"sv)) return &make_one<AcDbXrecord>;
            break;
        default:
            break;
        }
        return nullptr;
    }

    // A new object for a record of this kind (null for a kind that is not an object); `builtin` is the
    // kind's maker where a class of this system makes it.
    AcDbObject* create(const Record& r, Make builtin, bool entitySection, const ClassEntry*& custom) {
        using namespace std::string_view_literals;
        custom = nullptr;
        if (builtin) return builtin();
        if (same_kind(r.type, L"POLYLINE"sv)) {
            std::int64_t flags = 0;
            for (const Tag& t : r.body)
                if (t.code == 70) flags = t.i;
            if (flags & (8 | 16 | 64)) return new AcDb3dPolyline;
            return new AcDb2dPolyline;
        }
        if (same_kind(r.type, L"VERTEX"sv)) {
            if (AcDb3dPolyline::cast(m_sequenceOwner)) return new AcDb3dPolylineVertex;
            return new AcDb2dVertex;
        }
        auto c = m_classes.find(r.type);
        if (c != m_classes.end()) {
            custom = &c->second;
            AcRxClass* cls = acrxFindAcRxClass(c->second.className.c_str());
            AcDbObject* made = cls ? AcDbObject::cast(cls->create()) : nullptr;
            // The section says what a record is; the class's flag in the file (which a damaged file
            // may have wrong) decides nothing: an entity among the objects is written nowhere.
            bool entity = entitySection;
            if (made && (AcDbEntity::cast(made) != nullptr) == entity && !is_builtin_class(cls)) return made;
            delete made;
            return entity ? static_cast<AcDbObject*>(new AcDbProxyEntity) : new AcDbProxyObject;
        }
        return entitySection ? static_cast<AcDbObject*>(new AcDbKeptEntity) : new AcDbKeptObject;
    }

    // The kinds of entity record the loop over entities tells apart, settled once a record.
    enum class EntityKind { kOther, kInsert, kPolyline, kChild };

    // The object of the record, filled; `plain` tells whether it is of a built-in kind (made by a class
    // of this system, neither kept as read nor a custom class) and keeps no groups as read.
    AcDbObject* object(const Record& r, Make builtin, bool entitySection, bool& plain) {
        const ClassEntry* custom = nullptr;
        AcDbObject* o = create(r, builtin, entitySection, custom);
        place(o, r);
        plain = false;
        // An object of this system's own classes never keeps its record as read.
        if (!builtin && m_keptTypes.of(o)) return fillKept(o, r, custom) ? o : nullptr;
        AcDbObject* filled = fill(o, r, custom);
        plain = filled == o && !custom && !keepsGroups(o);
        return filled;
    }

    // A plain entity is in none of the census's lists, and one of a built-in kind other than a
    // reference is no block reference: the passes after the file go by these marks without looking at
    // the entity (most of a drawing's objects, spread over its memory, are such entities).
    void notePlainEntity(AcDbEntity* e, EntityKind kind) {
        if (unsigned char* mark = readMarkOf(e)) *mark = kind == EntityKind::kInsert ? kReadPlain : kReadPlain | kReadNoReference;
    }

    // The block may hold a reference: the reference-cycle pass walks only such blocks.
    void noteReferenceHolder(AcDbBlockTableRecord* b) {
        if (unsigned char* mark = readMarkOf(b)) *mark |= kReadHoldsReference;
    }

    // The read's mark of the object by its stub's place (null for a stub of no place), made room for.
    unsigned char* readMarkOf(const AcDbObject* o) {
        const std::uint32_t seq = ObjectAccess::stub(o)->seq;
        if (seq == IdStub::kNoSeq) return nullptr;
        if (seq >= m_readMarks.size()) m_readMarks.resize(std::max<std::size_t>(seq + 1, 2 * m_readMarks.size()));
        return &m_readMarks[seq];
    }

    // The marks of the stub at place i (none for a place past what was marked).
    unsigned char readMarksAt(std::size_t i) const { return i < m_readMarks.size() ? m_readMarks[i] : 0; }

    void tables() {
        Tag t;
        while (nextRecordStart(t)) {
            std::wstring v = trimmed(t.s);
            if (v == L"ENDSEC" || lostEnd(t, L"the tables section")) return;
            if (v != L"TABLE") {
                warn(t.line, L"\"" + v + L"\" where a table was expected; skipped");
                read(t);
                continue;
            }
            Record head = read(t);
            std::wstring name;
            for (const Tag& g : head.body)
                if (g.code == 2) name = trimmed(g.s);
            table(name, head);
        }
    }

    AcDbObjectId tableFor(const std::wstring& name, Make& makeRecord) {
        struct Kind {
            AcDbObjectId DatabaseImpl::*slot;
            Make table, record;
        };
        static const std::map<std::wstring, Kind> kinds = {
            {L"LAYER", {&DatabaseImpl::layerTable, []() -> AcDbObject* { return new AcDbLayerTable; }, []() -> AcDbObject* { return new AcDbLayerTableRecord; }}},
            {L"LTYPE", {&DatabaseImpl::linetypeTable, []() -> AcDbObject* { return new AcDbLinetypeTable; }, []() -> AcDbObject* { return new AcDbLinetypeTableRecord; }}},
            {L"STYLE", {&DatabaseImpl::styleTable, []() -> AcDbObject* { return new AcDbTextStyleTable; }, []() -> AcDbObject* { return new AcDbTextStyleTableRecord; }}},
            {L"VIEW", {&DatabaseImpl::viewTable, []() -> AcDbObject* { return new AcDbViewTable; }, []() -> AcDbObject* { return new AcDbViewTableRecord; }}},
            {L"UCS", {&DatabaseImpl::ucsTable, []() -> AcDbObject* { return new AcDbUCSTable; }, []() -> AcDbObject* { return new AcDbUCSTableRecord; }}},
            {L"VPORT", {&DatabaseImpl::vportTable, []() -> AcDbObject* { return new AcDbViewportTable; }, []() -> AcDbObject* { return new AcDbViewportTableRecord; }}},
            {L"APPID", {&DatabaseImpl::appidTable, []() -> AcDbObject* { return new AcDbRegAppTable; }, []() -> AcDbObject* { return new AcDbRegAppTableRecord; }}},
            {L"DIMSTYLE", {&DatabaseImpl::dimstyleTable, []() -> AcDbObject* { return new AcDbDimStyleTable; }, []() -> AcDbObject* { return new AcDbDimStyleTableRecord; }}},
            {L"BLOCK_RECORD", {&DatabaseImpl::blockTable, []() -> AcDbObject* { return new AcDbBlockTable; }, []() -> AcDbObject* { return new AcDbBlockTableRecord; }}},
        };
        auto k = kinds.find(name);
        if (k == kinds.end()) return {};
        makeRecord = k->second.record;
        return m_impl->*(k->second.slot);
    }

    void table(const std::wstring& name, const Record& head) {
        Make makeRecord = nullptr;
        AcDbObjectId tid = tableFor(name, makeRecord);
        const bool blockRecords = name == L"BLOCK_RECORD";
        using namespace std::string_view_literals;
        Tag t;
        // Asked of every record of the table.
        auto ended = [&](std::wstring_view v) {
            if (same_kind(v, L"ENDTAB"sv)) {
                read(t);
                return true;
            }
            if (!same_kind(v, L"ENDSEC"sv) && !same_kind(v, L"TABLE"sv) && (!ends_section(v) || !lostEnd(t, L"the table " + name)))
                return false;
            if (same_kind(v, L"ENDSEC"sv) || same_kind(v, L"TABLE"sv)) {
                warn(t.line, L"the table " + name + L" has no end; it ends here");
                m_tokens.unread(t);
            }
            return true;
        };
        if (!makeRecord) {
            // A table this platform does not know: skipped whole.
            while (nextRecordStart(t)) {
                if (ended(trimmed_view(t.s))) return;
                read(t);
            }
            return;
        }
        AcDbSymbolTable* table = nullptr;
        if (!tid.isNull()) {
            // A second table of one kind: its records join the first.
            warn(head.line, L"the table " + name + L" appears twice; its records join the first");
            table = AcDbSymbolTable::cast(object_of(tid));
        } else {
            table = static_cast<AcDbSymbolTable*>(tableMaker(name));
            Record tr = head;
            tr.haveOwner = false;
            // A table's name comes before its handle.
            for (const Tag& g : head.body)
                if (g.code == 5 && tr.handle == 0) tr.handle = hex(g.s);
            place(table, tr);
            setSlot(name, table->objectId());
        }
        Record r;
        while (nextRecordStart(t)) {
            // Valid while t holds the record's start.
            std::wstring_view v = trimmed_view(t.s);
            if (ended(v)) return;
            read(t, r);
            if (v != name) {
                warn(r.line, L"the " + std::wstring(v) + L" record inside the table " + name + L" is left out");
                continue;
            }
            AcDbObject* rec = makeRecord();
            place(rec, r);
            AcDbObject* filled = fill(rec, r, nullptr);
            auto* str = AcDbSymbolTableRecord::cast(filled);
            if (!filled) continue;
            if (!str || !str->name() || !*str->name()) {
                warn(r.line, L"the " + std::wstring(v) + L" record without a name is left out");
                drop(filled);
                continue;
            }
            std::wstring renamedFrom;  // the name as read, for a record renamed here
            // Only a name of the form "$..." is one of the spaces' older names.
            if (blockRecords && str->name()[0] == L'$') {
                const bool model = same_name(str->name(), L"$MODEL_SPACE"), paper = same_name(str->name(), L"$PAPER_SPACE");
                if (model || paper) renamedFrom = str->name();
                if (model) { RestoreGuard g(str); str->setName(ACDB_MODEL_SPACE); }
                if (paper) { RestoreGuard g(str); str->setName(ACDB_PAPER_SPACE); }
            }
            // Nearly every record's name is new: it goes into the table as it is looked up.
            if (ObjectAccess::appendUnlessNamed(table, str).isNull()) continue;
            // The same name twice: the later record gets a name of its own, so nothing is lost.
            const std::wstring recName = renamedFrom.empty() ? std::wstring(str->name()) : renamedFrom;
            for (int n = 1;; ++n) {
                std::wstring other = recName + L"$" + std::to_wstring(n);
                AcDbObjectId taken;
                ReadGuard gt(table);
                if (table->getAt(other.c_str(), taken, true) == Acad::eOk) continue;
                RestoreGuard gs(str);
                str->setName(other.c_str());
                break;
            }
            ObjectAccess::owner(str) = table->objectId();
            RestoreGuard g(table);
            ObjectAccess::appendTableRecord(table, str->objectId());
        }
    }

    AcDbObject* tableMaker(const std::wstring& n) {
        if (n == L"LAYER") return new AcDbLayerTable;
        if (n == L"LTYPE") return new AcDbLinetypeTable;
        if (n == L"STYLE") return new AcDbTextStyleTable;
        if (n == L"VIEW") return new AcDbViewTable;
        if (n == L"UCS") return new AcDbUCSTable;
        if (n == L"VPORT") return new AcDbViewportTable;
        if (n == L"APPID") return new AcDbRegAppTable;
        if (n == L"DIMSTYLE") return new AcDbDimStyleTable;
        return new AcDbBlockTable;
    }

    void setSlot(const std::wstring& n, AcDbObjectId id) {
        if (n == L"LAYER") m_impl->layerTable = id;
        else if (n == L"LTYPE") m_impl->linetypeTable = id;
        else if (n == L"STYLE") m_impl->styleTable = id;
        else if (n == L"VIEW") m_impl->viewTable = id;
        else if (n == L"UCS") m_impl->ucsTable = id;
        else if (n == L"VPORT") m_impl->vportTable = id;
        else if (n == L"APPID") m_impl->appidTable = id;
        else if (n == L"DIMSTYLE") m_impl->dimstyleTable = id;
        else m_impl->blockTable = id;
    }

    void ensureTables() {
        // Asked at every block: once every table is there, it stays (a later table joins the first).
        if (m_tablesEnsured) return;
        m_tablesEnsured = true;
        const std::pair<const wchar_t*, AcDbObjectId*> slots[] = {
            {L"LAYER", &m_impl->layerTable}, {L"LTYPE", &m_impl->linetypeTable}, {L"STYLE", &m_impl->styleTable},
            {L"VIEW", &m_impl->viewTable}, {L"UCS", &m_impl->ucsTable}, {L"VPORT", &m_impl->vportTable},
            {L"APPID", &m_impl->appidTable}, {L"DIMSTYLE", &m_impl->dimstyleTable}, {L"BLOCK_RECORD", &m_impl->blockTable}};
        for (const auto& [name, slot] : slots) {
            if (!slot->isNull()) continue;
            AcDbObject* t = tableMaker(name);
            m_impl->add(t, 0, false);
            *slot = t->objectId();
        }
    }

    AcDbBlockTableRecord* blockByName(const std::wstring& name, bool create) {
        std::wstring n = name;
        if (same_name(n, L"$MODEL_SPACE")) n = ACDB_MODEL_SPACE;
        if (same_name(n, L"$PAPER_SPACE")) n = ACDB_PAPER_SPACE;
        AcDbObjectId id = find_in(m_impl->blockTable, n);
        if (id.isNull() && create) id = make_record<AcDbBlockTableRecord>(m_impl->blockTable, n);
        return AcDbBlockTableRecord::cast(object_of(id));
    }

    void blocks() {
        using namespace std::string_view_literals;
        ensureTables();
        Tag t;
        Record r;
        while (nextRecordStart(t)) {
            // Valid while t holds the record's start, which reading the record leaves alone.
            std::wstring_view v = trimmed_view(t.s);
            if (same_kind(v, L"ENDSEC"sv) || (ends_section(v) && lostEnd(t, L"the blocks section"))) return;
            read(t, r);
            if (!same_kind(v, L"BLOCK"sv)) {
                warn(t.line, L"\"" + std::wstring(v) + L"\" where a block was expected; it is left out");
                continue;
            }
            // The record's own texts, not copies: the record stays as read until the next block's.
            static const std::wstring kNone;
            const std::wstring *namedBy = &kNone, *commentsBy = &kNone, *pathBy = &kNone;
            AcGePoint3d origin;
            for (const Tag& g : r.body) {
                if (g.code == 2 && namedBy->empty()) namedBy = &g.s;
                else if (g.code == 10) origin = g.point();
                else if (g.code == 4) commentsBy = &g.s;
                else if (g.code == 1) pathBy = &g.s;
            }
            const std::wstring &name = *namedBy, &comments = *commentsBy, &path = *pathBy;
            AcDbBlockTableRecord* btr = nullptr;
            if (r.haveOwner && r.owner)
                if (IdStub* s = m_impl->stubFor(r.owner, false)) btr = AcDbBlockTableRecord::cast(s->object);
            if (!btr && !name.empty()) btr = blockByName(name, true);
            if (!btr) {
                warn(r.line, name.empty() ? std::wstring(L"a block without a name; it is left out with its entities")
                                          : L"the block \"" + name + L"\" cannot be defined; it is left out with its entities");
                skipTo({L"ENDBLK", L"ENDSEC", L"SECTION", L"EOF"});
                // At the end of the file there is nothing to put back: the last record read was the block's own.
                if (nextRecordStart(t)) {
                    if (trimmed(t.s) == L"ENDBLK") read(t);
                    else m_tokens.unread(t);
                }
                continue;
            }
            {
                RestoreGuard g(btr);
                btr->setOrigin(origin);
                if (!comments.empty()) btr->setComments(comments.c_str());
                if (!path.empty()) btr->setPathName(path.c_str());
                if (r.handle && !m_impl->stubFor(r.handle, false)) {
                    block_begin_handle(btr) = r.handle;
                    m_impl->noteHandle(r.handle);
                }
            }
            entities(btr);
        }
    }

    // Entities up to ENDBLK (in a block) or ENDSEC; attributes and vertices go to their owner.
    // Whether a block record is one the block table holds under its name: a record read where none
    // belongs, or one left without a name, is not written, so nothing may be placed in it or name it.
    bool listed(AcDbBlockTableRecord* b) const {
        return b && !b->isErased() && b->name() && find_in(m_impl->blockTable, b->name()) == b->objectId();
    }

    // A block's entities join its list when the block ends, in one step: most blocks are small, and
    // the list grown by each entity took a new room for every second one.
    void entities(AcDbBlockTableRecord* block) {
        readEntities(block);
        if (!block || m_blockEntities.empty()) return;
        AcDbObjectIdArray& ids = block_entities(block);
        ids.setPhysicalLength(ids.length() + static_cast<int>(m_blockEntities.size()));
        for (const AcDbObjectId& id : m_blockEntities) ids.append(id);
        m_blockEntities.clear();
    }

    void readEntities(AcDbBlockTableRecord* block) {
        // The record's kind is compared with names of known length for every record read.
        using namespace std::string_view_literals;
        ensureTables();
        AcDbBlockTableRecord* ms = block ? nullptr : blockByName(ACDB_MODEL_SPACE, true);
        AcDbBlockTableRecord* ps = block ? nullptr : blockByName(ACDB_PAPER_SPACE, true);
        Tag t;
        Record& r = m_entityRecord;
        while (nextRecordStart(t)) {
            // Valid while t holds the record's start.
            std::wstring_view v = trimmed_view(t.s);
            // The ends of a block or a section (ENDBLK, ENDSEC, EOF, BLOCK, SECTION) are told by their
            // first letters before their names are compared.
            const wchar_t first = v.empty() ? L'\0' : v.front();
            const bool mayEnd = first == L'E' || first == L'B' || first == L'S';
            if (mayEnd && block && same_kind(v, L"ENDBLK"sv)) {
                read(t, r);
                if (r.handle && !m_impl->stubFor(r.handle, false)) {
                    block_end_handle(block) = r.handle;
                    m_impl->noteHandle(r.handle);
                }
                endSequence(r.line);
                return;
            }
            // Asked of every record: the section's end is told by its name before it is asked for.
            if (mayEnd && (same_kind(v, L"ENDSEC"sv) || (block && same_kind(v, L"BLOCK"sv)) ||
                           (ends_section(v) && lostEnd(t, block ? L"a block" : L"the entities section")))) {
                if (same_kind(v, L"ENDSEC"sv) && block) {
                    warn(t.line, L"a block without its ENDBLK; it ends here");
                    m_tokens.unread(t);
                }
                if (same_kind(v, L"BLOCK"sv)) {
                    warn(t.line, L"a block without its ENDBLK; it ends before the next block");
                    m_tokens.unread(t);
                }
                endSequence(t.line);
                return;
            }
            read(t, r);
            if (r.notes.generation != m_kindGeneration) settleKind(r);
            const KindNotes& notes = r.notes;
            if (notes.structure) {
                warn(r.line, L"the " + r.type + L" record is out of place; it is left out");
                continue;
            }
            if (notes.notAnEntity) {
                warn(r.line, L"the " + r.type + L" record is not an entity; it is left out");
                continue;
            }
            const auto kind = static_cast<EntityKind>(notes.entityKind);
            const bool child = kind == EntityKind::kChild;
            if (child && !m_sequenceOwner) {
                if (!m_droppedSequence) warn(r.line, L"the " + r.type + L" record outside a sequence is left out");
                continue;
            }
            m_droppedSequence = false;
            if (!child) endSequence(r.line);
            if (place_groups_by_code(r.type, r.body))
                warn(r.line, L"the " + r.type + L" record has groups outside their subclass markers; each is read by its code");
            mendCommonGroups(r);
            bool plain = false;
            AcDbObject* o = object(r, notes.make, true, plain);
            if (!o) {
                m_droppedSequence = true;  // its attributes or vertices go with it
                continue;
            }
            if (kind == EntityKind::kInsert) m_refLines.add(ObjectAccess::stub(o), r.line);
            const AcRxClass* made = o->isA();
            AcDbEntity* e = made && made == notes.entityClass ? static_cast<AcDbEntity*>(o) : AcDbEntity::cast(o);
            if (e) r.notes.entityClass = made;
            if (!e) {
                warn(r.line, L"the " + r.type + L" record is not an entity; it is left out");
                drop(o);
                continue;
            }
            if (plain) notePlainEntity(e, kind);
            if (child) {
                adopt(e, r, made);
                continue;
            }
            // Whether it lies in paper space (67) and whether attributes follow (66), in one look; inside a
            // block only a reference's attributes are asked about.
            bool paper = false, follows = false;
            if (!block || kind == EntityKind::kInsert)
                for (const Tag& g : r.body) {
                    if (g.code == 67 && g.i == 1) paper = true;
                    if (g.code == 66 && g.i == 1) follows = true;
                }
            AcDbBlockTableRecord* owner = block;
            if (!owner) {
                owner = ms;
                if (r.haveOwner && r.owner)
                    if (IdStub* s = m_impl->stubFor(r.owner, false);
                        s && s->object != ms && listed(AcDbBlockTableRecord::cast(s->object)))
                        owner = AcDbBlockTableRecord::cast(s->object);
                if (owner == ms && paper) owner = ps;
            }
            ObjectAccess::owner(e) = owner->objectId();
            if (owner == block) m_blockEntities.push_back(e->objectId());
            else block_entities(owner).append(e->objectId());
            if (!plain || kind == EntityKind::kInsert) noteReferenceHolder(owner);
            if (kind == EntityKind::kPolyline || (kind == EntityKind::kInsert && follows)) {
                m_sequenceOwner = e;
                m_sequenceOwnerReference = AcDbBlockReference::cast(e);
            }
        }
        endSequence(m_tokens.line());
    }

    // What the loop over entities asks of the record's kind, settled from its name.
    void settleKind(Record& r) {
        KindNotes& k = r.notes;
        k.generation = m_kindGeneration;
        k.structure = is_structure(r.type);
        k.notAnEntity = !k.structure && notAnEntity(r.type);
        k.entityKind = static_cast<unsigned char>(entity_kind(r.type));
        k.make = builtin_maker(r.type);
        k.entityClass = nullptr;
        k.childClass = nullptr;
    }

    // The first letter turns most kinds away before any comparison of the whole name.
    static EntityKind entity_kind(std::wstring_view v) {
        using namespace std::string_view_literals;
        if (v.empty()) return EntityKind::kOther;
        switch (v.front()) {
        case L'A': return same_kind(v, L"ATTRIB"sv) ? EntityKind::kChild : EntityKind::kOther;
        case L'V': return same_kind(v, L"VERTEX"sv) ? EntityKind::kChild : EntityKind::kOther;
        case L'S': return same_kind(v, L"SEQEND"sv) ? EntityKind::kChild : EntityKind::kOther;
        case L'I': return same_kind(v, L"INSERT"sv) ? EntityKind::kInsert : EntityKind::kOther;
        case L'P': return same_kind(v, L"POLYLINE"sv) ? EntityKind::kPolyline : EntityKind::kOther;
        default: return EntityKind::kOther;
        }
    }

    // A sequence cut short (no SEQEND before the next entity or the block's end) ends where it stops;
    // the writer gives it its SEQEND.
    void endSequence(int line) {
        if (!m_sequenceOwner) return;
        warn(line, L"a sequence without its SEQEND; it ends here");
        m_sequenceOwner = nullptr;
    }

    // What an entity in a sequence is there, as bits: a sequence's end, an attribute, a vertex.
    enum ChildRole : unsigned char { kSequenceEnd = 1, kAttribute = 2, kVertex = 4 };
    static unsigned char child_roles(const AcDbEntity* e) {
        return static_cast<unsigned char>((AcDbSequenceEnd::cast(e) ? kSequenceEnd : 0) | (AcDbAttribute::cast(e) ? kAttribute : 0) |
                                          (AcDbVertex::cast(e) ? kVertex : 0));
    }

    // `made` is the entity's class: the roles of a class are asked of the classes once a kind.
    void adopt(AcDbEntity* e, Record& r, const AcRxClass* made) {
        KindNotes& k = r.notes;
        if (!made || made != k.childClass) {
            k.childRoles = child_roles(e);
            k.childClass = made;
        }
        const unsigned char roles = k.childRoles;
        AcDbEntity* owner = m_sequenceOwner;
        ObjectAccess::owner(e) = owner->objectId();
        if (roles & kSequenceEnd) {
            m_sequenceOwner = nullptr;
            setSeqend(owner, e->objectId());
            return;
        }
        if (auto* ref = m_sequenceOwnerReference) {
            if (!(roles & kAttribute)) {
                warn(r.line, L"the " + r.type + L" record inside a block reference's attributes is left out");
                drop(e);
                return;
            }
            appendOwned(ref, e->objectId());
            return;
        }
        if (!(roles & kVertex)) {
            warn(r.line, L"the " + r.type + L" record inside a polyline's vertices is left out");
            drop(e);
            return;
        }
        appendOwned(owner, e->objectId());
    }

    static void appendOwned(AcDbEntity* owner, AcDbObjectId id) { ObjectAccess::appendOwned(owner, id); }
    static void setSeqend(AcDbEntity* owner, AcDbObjectId id) { ObjectAccess::setSeqend(owner, id); }

    void objects() {
        Tag t;
        Record r;
        bool first = true;
        while (nextRecordStart(t)) {
            std::wstring_view v = trimmed_view(t.s);
            if (v == L"ENDSEC" || lostEnd(t, L"the objects section")) return;
            read(t, r);
            if (is_structure(r.type)) {
                warn(r.line, L"the " + r.type + L" record is out of place; it is left out");
                continue;
            }
            bool plain = false;
            AcDbObject* o = object(r, builtin_maker(r.type), false, plain);
            if (!o) continue;
            if (v == L"LAYOUT") m_layoutLines.add(ObjectAccess::stub(o), r.line);
            m_objectLines.add(ObjectAccess::stub(o), r.line);
            if (first && AcDbDictionary::cast(o)) m_impl->nod = o->objectId();
            first = false;
        }
    }

    void finish() {
        ensureTables();
        for (const auto& fix : m_impl->blockFixups) {
            auto* ref = AcDbBlockReference::cast(object_of(fix.ref));
            AcDbObjectId id = find_in(m_impl->blockTable, fix.name);
            if (id.isNull()) {
                warn(m_refLines.of(fix.ref.stub()),
                     L"a reference to the block \"" + fix.name + L"\", which is not defined; the reference is left out");
                if (ref) drop(ref);
                continue;
            }
            if (ref) {
                RestoreGuard g(ref);
                ref->setBlockTableRecord(id);
            }
        }
        m_impl->blockFixups.clear();
        const Census read = census(0);
        break_reference_cycles(m_db, read.referenceHolders, m_readMarks, [this](IdStub* s) { return m_refLines.of(s); },
                               [this](int line, const std::wstring& what) { warn(line, what); });
        // New handles continue after the highest one the file uses (its own seed is only advice): the
        // seed went past each handle as its stub was made.
        breakOwnerLoops(read.nonEntities);
        dropDanglingGroups(read);
        for (const auto& ref : m_impl->forwardRefs)
            if (!ref.stub->object || ref.stub->object->isErased())
                warn(ref.line, L"group " + std::to_wstring(ref.code) + L" names the handle " + AcDbHandleText(ref.stub->handle) +
                                   L", which is not in the drawing; the reference is dropped");
        m_impl->forwardRefs.clear();
        // What the repair leaves out (a layout of no block) may still be named by groups kept as read;
        // what it adds has handles after every one the file names.
        if (repair(read)) {
            dropDanglingGroups(read);
            dropDanglingGroups(census(read.stubs));
        }
        ownUnownedObjects(withLater(read, &Census::owners));
        make_missing_dimension_blocks(m_db, withLater(read, &Census::keptEntities),
                                      [this](int line, const std::wstring& what) { warn(line, what); });
        m_impl->finishProvisional();
        auto& h = m_impl->header;
        if (AcDbObjectId id = find_in(m_impl->layerTable, m_clayer); !id.isNull()) h.clayer = id;
        if (AcDbObjectId id = find_in(m_impl->linetypeTable, m_celtype); !id.isNull()) h.celtype = id;
        if (AcDbObjectId id = find_in(m_impl->styleTable, m_textstyle); !id.isNull()) h.textstyle = id;
        if (h.clayer.isNull()) h.clayer = find_in(m_impl->layerTable, L"0");
        if (h.celtype.isNull()) h.celtype = find_in(m_impl->linetypeTable, L"ByLayer");
        if (h.textstyle.isNull()) h.textstyle = find_in(m_impl->styleTable, L"Standard");
        // A plain entity read is never opened nor changed but through guards that leave its flags as
        // they were: it is passed over by its mark, without a look at it (most of a drawing's objects,
        // spread over its memory).
        StubStore& stubs = m_impl->stubs();
        for (std::size_t i = 0; i < stubs.size(); ++i) {
            if (readMarksAt(i) & kReadPlain) continue;
            if (AcDbObject* o = stubs[i].object)
                ObjectAccess::flags(o) &= static_cast<std::uint16_t>(~(ObjectAccess::kModified | ObjectAccess::kWriter));
        }
    }

    // What the passes after the file look at, found by one walk of every object: the objects of a
    // large drawing lie spread over hundreds of megabytes and each one looked at is a miss of the
    // cache, so the passes do not each walk them all, and the walk does not look at the plain
    // entities the read noted. Every list is in the order of the stubs.
    struct Census {
        std::size_t stubs = 0;  // the stubs walked; the objects made after are found by a census of their own
        std::vector<AcDbBlockTableRecord*> blocks;
        // The blocks of which the read does not know that they hold no reference: the others are
        // not looked at again by the pass over references' cycles.
        std::vector<AcDbBlockTableRecord*> referenceHolders;
        std::vector<AcDbObject*> nonEntities;
        std::vector<AcDbObject*> keepers;  // objects that keep groups as read
        // Each keeper's groups kept within its segments, as the walk found them (null: none then). An
        // object's extras stay where they are while it lives, so the passes need not look them up again.
        std::vector<ObjectExtras*> keptGroups;
        std::vector<AcDbKeptData*> keptData;  // each keeper as an object kept as read (null: not one)
        std::vector<AcDbObject*> owners;   // dictionaries and objects of a record kept as read
        std::vector<AcDbKeptEntity*> keptEntities;
    };

    // The objects of the stubs from `from` on; one erased by then is in no list, as no pass looks at it.
    Census census(std::size_t from) {
        Census c;
        StubStore& stubs = m_impl->stubs();
        c.stubs = stubs.size();
        for (std::size_t i = from; i < c.stubs; ++i) {
            if (readMarksAt(i) & kReadPlain) continue;
            AcDbObject* o = stubs[i].object;
            if (!o || o->isErased()) continue;
            AcDbKeptData* kd = m_keptTypes.of(o);
            ObjectExtras* groups = keptGroupsOf(o);
            if (kd || groups) {
                c.keepers.push_back(o);
                c.keptGroups.push_back(groups);
                c.keptData.push_back(kd);
            }
            const bool entity = AcDbEntity::cast(o) != nullptr;
            if (kd || (!entity && AcDbDictionary::cast(o))) c.owners.push_back(o);
            if (entity) {
                if (kd)
                    if (auto* k = AcDbKeptEntity::cast(o)) c.keptEntities.push_back(k);
                continue;
            }
            c.nonEntities.push_back(o);
            if (auto* b = AcDbBlockTableRecord::cast(o)) {
                c.blocks.push_back(b);
                if (i >= m_readMarks.size() || (readMarksAt(i) & kReadHoldsReference)) c.referenceHolders.push_back(b);
            }
        }
        return c;
    }

    // A list of the census, followed by the same list of the objects made since.
    template <class T>
    std::vector<T*> withLater(const Census& read, std::vector<T*> Census::*list) {
        std::vector<T*> all = read.*list;
        Census later = census(read.stubs);
        all.insert(all.end(), (later.*list).begin(), (later.*list).end());
        return all;
    }

    bool keepsGroups(const AcDbObject* o) const { return keptGroupsOf(o) != nullptr; }
    // The extras of an object that keeps groups as read; null for any other.
    static ObjectExtras* keptGroupsOf(const AcDbObject* o) {
        if (!ObjectAccess::hasExtras(o)) return nullptr;  // most objects: told by a flag, with no look-up
        ObjectExtras* groups = ObjectAccess::extrasIfAny(o);
        return groups && (!groups->kept.empty() || !groups->trailing.empty()) ? groups : nullptr;
    }

    // Some writers leave the owner out of the records of a dictionary's entries (and of other owned
    // objects): an object that a dictionary holds, or that a record kept as read names by a soft or
    // hard owner group (350, 360), is that object's all the same and is written with it as its owner.
    // The root dictionary stays without one.
    void ownUnownedObjects(const std::vector<AcDbObject*>& owners) {
        auto own = [&](AcDbObject* entry, AcDbObject* owner) {
            if (entry && entry != owner && entry->objectId() != m_impl->nod && entry->ownerId().isNull())
                ObjectAccess::owner(entry) = owner->objectId();
        };
        for (AcDbObject* o : owners) {
            if (o->isErased()) continue;
            if (auto* d = AcDbDictionary::cast(o))
                for (const auto& e : d->entries()) own(object_of(e.id), d);
            auto* kd = m_keptTypes.of(o);
            if (!kd || !kd->keptRecord()) continue;
            for (const Tag& t : kd->keptRecord()->tags)
                if (t.code == 350 || t.code == 360)
                    if (IdStub* named = m_impl->stubFor(hex(t.s), false)) own(named->object, o);
        }
    }

    // The name of an object's record in a warning.
    static std::wstring record_type(AcDbObject* o) {
        if (auto* kd = dynamic_cast<AcDbKeptData*>(o); kd && kd->keptRecord()) return kd->keptRecord()->dxfName;
        const ACHAR* dxfName = o->isA() ? o->isA()->dxfName() : nullptr;
        return dxfName && *dxfName ? dxfName : L"object";
    }

    // Objects whose owner is not in the drawing (never defined, or left out), or whose owners lead
    // round in a loop, would be written by nobody while others still name them. One whose owner is
    // missing is read as one without an owner (which the dictionary that holds it then becomes); a loop
    // is broken at an object its owner does not hold, which goes to the dictionary that holds it (or
    // to none, as the root does).
    void breakOwnerLoops(const std::vector<AcDbObject*>& nonEntities) {
        // Entities are owned by the blocks and references the read put them in: only the other
        // objects are looked at.
        // One look at each object finds whether its owner is there and what a dictionary holds: the
        // objects (thousands of block records) lie spread over the drawing's memory.
        std::vector<AcDbObject*> objects;
        std::unordered_map<const IdStub*, AcDbObject*> heldBy;
        for (AcDbObject* o : nonEntities) {
            if (o->isErased()) continue;
            objects.push_back(o);
            if (AcDbObjectId ownerId = o->ownerId(); !ownerId.isNull()) {
                AcDbObject* owner = object_of(ownerId);
                if (!owner || owner->isErased()) {
                    warn(m_objectLines.of(ObjectAccess::stub(o)), L"the owner of the " + record_type(o) + L" record (handle " +
                                                   AcDbHandleText(ownerId.stub()->handle) +
                                                   L") is not in the drawing; it is read as one without an owner");
                    ObjectAccess::owner(o) = AcDbObjectId();
                }
            }
            if (auto* d = AcDbDictionary::cast(o))
                for (const auto& e : d->entries()) heldBy.emplace(e.id.stub(), d);
        }
        auto ownerOf = [](AcDbObject* o) -> AcDbObject* {
            AcDbObject* owner = object_of(o->ownerId());
            return owner && !owner->isErased() ? owner : nullptr;
        };
        enum : unsigned char { kOnPath = 1, kDone = 2 };
        StubMarks state(m_impl);
        std::vector<AcDbObject*> path;
        for (AcDbObject* o : objects) {
            if (state[ObjectAccess::stub(o)]) continue;
            path.clear();
            AcDbObject* at = o;
            unsigned char* met = nullptr;  // the state of the first object of the walk seen before
            while (at) {
                unsigned char& mark = state[ObjectAccess::stub(at)];
                if (mark) {
                    met = &mark;
                    break;
                }
                mark = kOnPath;
                path.push_back(at);
                at = ownerOf(at);
            }
            if (at && *met == kOnPath) {
                auto first = std::find(path.begin(), path.end(), at);
                std::vector<AcDbObject*> loop(first, path.end());
                auto inLoop = [&](const AcDbObject* x) { return std::find(loop.begin(), loop.end(), x) != loop.end(); };
                AcDbObject* cut = loop.front();
                for (AcDbObject* x : loop) {
                    auto held = heldBy.find(ObjectAccess::stub(x));
                    if (held == heldBy.end() || held->second != ownerOf(x)) {
                        cut = x;
                        break;
                    }
                }
                auto held = heldBy.find(ObjectAccess::stub(cut));
                AcDbObject* holder = held != heldBy.end() && !inLoop(held->second) ? held->second : nullptr;
                warn(m_objectLines.of(ObjectAccess::stub(cut)),
                     L"the owners of the " + record_type(cut) + L" record lead round in a loop; it is given " +
                         (holder ? std::wstring(L"to the dictionary that holds it") : std::wstring(L"no owner")));
                ObjectAccess::owner(cut) = holder ? holder->objectId() : AcDbObjectId();
            }
            for (AcDbObject* x : path) state[ObjectAccess::stub(x)] = kDone;
        }
    }

    // Groups kept as read that name a handle no record of the file has would be written as dangling
    // references: they are dropped.
    void dropDanglingGroups(const Census& found) {
        auto dangling = [&](const Tag& t) {
            if (t.isId || group_code_kind(t.code) != ValueKind::kHandle || t.code == 5 || t.code == 105) return false;
            std::uint64_t h = hex(t.s);
            if (h == 0) return false;
            IdStub* s = m_impl->stubFor(h, false);
            return !s || !s->object || s->object->isErased();
        };
        // The record's name in a warning is made only for a group dropped: most keepers have none.
        auto sweep = [&](std::vector<Tag>& tags, const auto& type) {
            std::erase_if(tags, [&](const Tag& t) {
                if (!dangling(t)) return false;
                warn(t.line, L"group " + std::to_wstring(t.code) + L" of " + type() + L" names the handle " + trimmed(t.s) +
                                 L", which is not in the drawing; the group is dropped");
                return true;
            });
        };
        auto anyDangling = [&](const std::vector<Tag>& tags) { return std::any_of(tags.begin(), tags.end(), dangling); };
        for (std::size_t i = 0; i < found.keepers.size(); ++i) {
            AcDbObject* o = found.keepers[i];
            AcDbKeptData* keeper = found.keptData[i];
            const bool keptRecord = keeper && keeper->keptRecord();
            // A record kept as read may have had extras given since the walk.
            ObjectExtras* x = found.keptGroups[i];
            if (!x && keeper) x = ObjectAccess::extrasIfAny(o);
            // A keeper with no group to drop (nearly every one) is passed over by its groups alone,
            // without a look at the object.
            bool drops = keptRecord && anyDangling(keeper->keptRecord()->tags);
            if (x && !drops)
                drops = std::any_of(x->kept.begin(), x->kept.end(), [&](const KeptSegment& k) { return anyDangling(k.tags); }) ||
                        std::any_of(x->trailing.begin(), x->trailing.end(), [&](const KeptSegment& k) { return anyDangling(k.tags); });
            if (!drops || o->isErased()) continue;
            auto type = [&]() -> std::wstring {
                if (keptRecord) return L"a " + keeper->keptRecord()->dxfName + L" record";
                const ACHAR* dxfName = o->isA() ? o->isA()->dxfName() : nullptr;
                if (dxfName && *dxfName) return L"a " + std::wstring(dxfName) + L" record";
                // Table records are named by their name (their kind has no DXF name of its own).
                if (auto* rec = AcDbSymbolTableRecord::cast(o)) return L"the table record \"" + std::wstring(rec->name()) + L"\"";
                return L"a record";
            };
            if (keptRecord) sweep(keeper->keptRecord()->tags, type);
            if (x) {
                for (auto& k : x->kept) sweep(k.tags, type);
                for (auto& k : x->trailing) sweep(k.tags, type);
            }
        }
    }

    // A block's layout is the one that names the block back: a file without handles may tie a block
    // to a handle that is another object's here.
    static bool has_own_layout(const AcDbBlockTableRecord* b) {
        const auto* l = AcDbLayout::cast(object_of(b->getLayoutId()));
        return l && l->getBlockTableRecordId() == b->objectId();
    }

    // What a drawing needs and an older or terse file may lack. True when it left out an object read.
    bool repair(const Census& read) {
        layer_for_read(m_db, L"0");
        for (const wchar_t* lt : {L"ByBlock", L"ByLayer", L"Continuous"}) linetype_for_read(m_db, lt);
        style_for_read(m_db, L"Standard");
        if (find_in(m_impl->appidTable, L"ACAD").isNull()) make_record<AcDbRegAppTableRecord>(m_impl->appidTable, L"ACAD");
        if (find_in(m_impl->dimstyleTable, L"Standard").isNull()) make_record<AcDbDimStyleTableRecord>(m_impl->dimstyleTable, L"Standard");
        if (find_in(m_impl->vportTable, L"*Active").isNull()) make_record<AcDbViewportTableRecord>(m_impl->vportTable, L"*Active");
        AcDbBlockTableRecord* ms = blockByName(ACDB_MODEL_SPACE, true);
        AcDbBlockTableRecord* ps = blockByName(ACDB_PAPER_SPACE, true);
        if (m_impl->nod.isNull() || !AcDbDictionary::cast(object_of(m_impl->nod))) {
            auto* nod = new AcDbDictionary;
            m_impl->add(nod, 0, false);
            m_impl->nod = nod->objectId();
        }
        auto* nod = AcDbDictionary::cast(object_of(m_impl->nod));
        auto sub = [&](const ACHAR* key) {
            AcDbObjectId id;
            {
                ReadGuard g(nod);
                nod->getAt(key, id);
            }
            if (id.isNull()) {
                auto* d = new AcDbDictionary;
                RestoreGuard g(nod);
                nod->setAt(key, d, id);
                ObjectAccess::flags(d) &= static_cast<std::uint16_t>(~ObjectAccess::kWriter);
            }
            return id;
        };
        m_impl->groupDict = sub(L"ACAD_GROUP");
        m_impl->layoutDict = sub(L"ACAD_LAYOUT");
        auto* layouts = AcDbDictionary::cast(object_of(m_impl->layoutDict));
        bool leftOut = false;
        if (layouts) {
            // A layout whose block is not in the drawing lays out nothing: it goes.
            std::vector<AcDbObjectId> orphans;
            for (const auto& e : layouts->entries())
                if (auto* l = AcDbLayout::cast(object_of(e.id));
                    l && !listed(AcDbBlockTableRecord::cast(object_of(l->getBlockTableRecordId()))))
                    orphans.push_back(e.id);
            for (AcDbObjectId id : orphans) {
                auto* l = AcDbLayout::cast(object_of(id));
                const ACHAR* name = nullptr;
                {
                    ReadGuard g(l);
                    l->getLayoutName(name);
                }
                warn(m_layoutLines.of(id.stub()),
                     L"the layout \"" + std::wstring(name ? name : L"") + L"\" names no block of the drawing; it is left out");
                RestoreGuard g(layouts);
                layouts->remove(id);
                drop(l);
                leftOut = true;
            }
        }
        // Every paper space has its layout: a further "*Paper_SpaceN" block that came without one (as
        // an R12 file, which has no layouts, may bring it) gets one too.
        std::vector<AcDbBlockTableRecord*> spaces = {ms, ps};
        for (AcDbBlockTableRecord* b : withLater(read, &Census::blocks)) {
            if (b == ms || b == ps || b->isErased()) continue;
            const std::wstring_view name = b->name() ? b->name() : L"";
            constexpr std::wstring_view kPaperSpace = L"*Paper_Space";
            if (name.size() > kPaperSpace.size() && same_name(name.substr(0, kPaperSpace.size()), kPaperSpace) &&
                !has_own_layout(b))
                spaces.push_back(b);
        }
        int tab = 0;
        for (auto* b : spaces) {
            if (has_own_layout(b)) {
                ++tab;
                continue;
            }
            // A layout that names this block already: tie them.
            AcDbObjectId found;
            if (layouts)
                for (const auto& e : layouts->entries())
                    if (auto* l = AcDbLayout::cast(object_of(e.id)); l && l->getBlockTableRecordId() == b->objectId()) found = e.id;
            if (found.isNull() && layouts) {
                auto* l = new AcDbLayout;
                const int order = b == ms ? 0 : b == ps ? 1 : tab;
                const std::wstring name = b == ms ? L"Model" : L"Layout" + std::to_wstring(order);
                {
                    RestoreGuard g(l);
                    l->setLayoutName(name.c_str());
                    l->setTabOrder(order);
                    l->setBlockTableRecordId(b->objectId());
                }
                RestoreGuard g(layouts);
                std::wstring key = name;
                while (layouts->has(key.c_str())) key += L"_";
                layouts->setAt(key.c_str(), l, found);
                ObjectAccess::flags(l) &= static_cast<std::uint16_t>(~ObjectAccess::kWriter);
            }
            RestoreGuard g(b);
            b->setLayoutId(found);
            ++tab;
        }
        return leftOut;
    }

    AcDbDatabase* m_db;
    DatabaseImpl* m_impl;
    DxfWarnings& m_warnings;
    DxfTokens m_tokens;
    std::wstring m_version, m_clayer, m_celtype, m_textstyle;
    std::uint64_t m_seed = 0;
    std::map<std::wstring, ClassEntry> m_classes;
    std::unordered_map<std::wstring, bool> m_notAnEntity;  // by record kind, from the kinds and m_classes
    RecentKinds<bool> m_recentNotAnEntity;                  // the last few of m_notAnEntity
    unsigned m_kindGeneration = 1;  // the classes' state that records' KindNotes were settled in
    AcDbEntity* m_sequenceOwner = nullptr;
    AcDbBlockReference* m_sequenceOwnerReference = nullptr;  // the owner as a block reference, or null
    bool m_droppedSequence = false;  // the last entity was left out: its sequence goes with it
    bool m_stray = false;            // inside a run of groups out of place
    unsigned m_records = 0;          // records begun, for the looks for the user's break
    std::uint64_t m_lastOwner = 0;   // the handle ownerStub looked up last (0: none), and its stub
    IdStub* m_lastOwnerStub = nullptr;
    ObjectLines m_refLines, m_layoutLines, m_objectLines;  // the lines of references, layouts and objects
    // The entities of every block and of the drawing are read into this one record, so that a drawing
    // of thousands of small blocks does not make its groups' room anew for each block.
    Record m_entityRecord;
    std::vector<AcDbObjectId> m_blockEntities;  // the entities of the block being read, in their order
    bool m_tablesEnsured = false;
    KeptTypes m_keptTypes;
    BuiltinClasses m_builtinClasses;
    std::vector<unsigned char> m_readMarks;  // by the stub's place: what was found of each entity read (ReadMark)
    ReadNames m_names;
};

}  // namespace

void read_dxf(AcDbDatabase* db, std::FILE* file, DxfWarnings& warnings) {
    Reader r(db, file, warnings);
    r.run();
}

}  // namespace vorn::db
