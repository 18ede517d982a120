// Entity picks and selection sets: acedEntSel, acedSSGet with its modes and filters, acedSSxxx.
#include <arx/ed/selection.h>

#include "prompt_core.h"
#include "shapes.h"

#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/ed/sysvar.h>

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>

#include <arx/rx/print.h>

#include <win/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

using namespace vorn::ed::detail;

namespace vorn::ed {
namespace {

// Live selection sets by the first slot of their name; acedSSFree erases them.
std::map<Adesk::LongPtr, AcDbObjectIdArray> g_sets;
// Keys only grow, so a freed set's name never comes back to life as another set.
Adesk::LongPtr g_next_set = 1;
// The ids of the last set made through new_set, which "Previous" and mode "P" read; acedSSAdd does
// not change it.
AcDbObjectIdArray g_previous;
constexpr Adesk::LongPtr kSetMark = 0x5353;  // second slot of a selection set's name

AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

// Null for a null name, a second slot other than kSetMark, or a key already freed.
AcDbObjectIdArray* set_of(const ads_name ss) {
    if (!ss || ss[1] != kSetMark) return nullptr;
    auto it = g_sets.find(ss[0]);
    return it == g_sets.end() ? nullptr : &it->second;
}

// The entity's name into a name that came in as a parameter (so decayed to a pointer).
bool name_of(AcDbObjectId id, Adesk::LongPtr* out) {
    ads_name n;
    if (acdbGetAdsName(n, id) != Acad::eOk) return false;
    out[0] = n[0];
    out[1] = n[1];
    return true;
}

// False for a null name, a failed look-up or a null id.
bool id_of(const ads_name name, AcDbObjectId& id) { return name && acdbGetObjectId(id, name) == Acad::eOk && !id.isNull(); }

// A point typed in the user system, in world coordinates.
AcGePoint3d to_world(const double p[3]) {
    // When the conversion fails, the coordinates are used as typed.
    ads_point w;
    if (!acdbUcs2Wcs(p, w, false)) return {p[0], p[1], p[2]};
    return {w[0], w[1], w[2]};
}

// Selection tests are flat: z is dropped after the move to world coordinates.
Point2 flat_world(const double p[3]) {
    AcGePoint3d w = to_world(p);
    return {w.x, w.y};
}

// Takes "#" followed only by hex digits, as in "#2F". The result is null for any other text, for
// no working database, for an unknown handle, for an entity that cannot be opened, and for one
// whose owner is not model space.
AcDbObjectId by_handle(const std::wstring& text) {
    AcDbDatabase* db = working();
    if (!db || text.size() < 2 || text[0] != L'#') return {};
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::iswxdigit(text[i])) return {};
    AcDbObjectId id;
    if (db->getAcDbObjectId(id, false, AcDbHandle(text.c_str() + 1)) != Acad::eOk) return {};
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return {};
    // Only what lies in model space is picked here.
    bool in_model = false;
    AcDbBlockTableRecord* owner = nullptr;
    if (acdbOpenObject(owner, e->ownerId(), AcDb::kForRead) == Acad::eOk) {
        const ACHAR* name = nullptr;
        // The owner's name is compared without case.
        in_model = owner->getName(name) == Acad::eOk && name && same_text(name, ACDB_MODEL_SPACE);
        owner->close();
    }
    e->close();
    return in_model ? id : AcDbObjectId();
}

// The last id in model-space iteration order, or null when model space is empty.
AcDbObjectId last_entity() {
    AcDbObjectIdArray all = model_space_entities();
    return all.isEmpty() ? AcDbObjectId() : all.last();
}

// ---- filters ----

std::wstring dxf_name_of(const AcRxClass* c) {
    // Walks up the class parents until one has a DXF name; the result is empty when none has one.
    for (; c; c = c->myParent())
        if (c->dxfName()) return c->dxfName();
    return {};
}

// Wildcards of the filters: "*", "?", "#" (a digit), "@" (a letter), "." (not alphanumeric),
// "~" (not) at the start, "," between alternatives; ignoring case.
bool wild_one(std::wstring_view pat, std::wstring_view s) {
    // An empty pattern matches only an empty text.
    if (pat.empty()) return s.empty();
    wchar_t c = pat[0];
    if (c == L'*') {
        // "*" tries every split, from consuming nothing to consuming the whole rest.
        for (std::size_t i = 0; i <= s.size(); ++i)
            if (wild_one(pat.substr(1), s.substr(i))) return true;
        return false;
    }
    if (s.empty()) return false;
    // Any other pattern character must equal the text's character apart from case, so "L?NE"
    // matches "LINE".
    bool ok = c == L'?' || (c == L'#' && std::iswdigit(s[0])) || (c == L'@' && std::iswalpha(s[0])) ||
              (c == L'.' && !std::iswalnum(s[0])) || same_text(pat.substr(0, 1), s.substr(0, 1));
    return ok && wild_one(pat.substr(1), s.substr(1));
}

// Alternatives are ORed, and an alternative starting with "~" matches what it does not. "LINE,ARC"
// matches "ARC", "~LINE" matches "CIRCLE", and "~0,WALL" fails for layer "0".
bool wild_match(std::wstring_view pattern, std::wstring_view s) {
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = pattern.find(L',', start);
        std::wstring_view alt = pattern.substr(start, comma == std::wstring_view::npos ? std::wstring_view::npos : comma - start);
        bool negate = !alt.empty() && alt[0] == L'~';
        if (negate) alt.remove_prefix(1);
        if (wild_one(alt, s) != negate) return true;
        if (comma == std::wstring_view::npos) return false;
        start = comma + 1;
    }
}

// Only what the supported group codes test; colour stays 256 until it is read.
struct EntityFacts {
    std::wstring type, layer, block;
    int color = 256;
};

// false only when the entity cannot be opened. The layer string from layer() is released here, and
// the block name is read only for block references.
bool facts_of(AcDbObjectId id, EntityFacts& f) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
    f.type = dxf_name_of(e->isA());
    if (ACHAR* layer = e->layer()) {
        f.layer = layer;
        delete[] layer;
    }
    f.color = e->colorIndex();
    if (auto* ref = AcDbBlockReference::cast(e)) {
        AcDbBlockTableRecord* rec = nullptr;
        if (acdbOpenObject(rec, ref->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
            const ACHAR* name = nullptr;
            if (rec->getName(name) == Acad::eOk && name) f.block = name;
            rec->close();
        }
    }
    e->close();
    return true;
}

bool readable(AcDbObjectId id) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
    e->close();
    return true;
}

// A filter is a sequence of tests read from the chain; false from parse when a code is not supported.
class Filter {
public:
    // Only points at the chain; the caller keeps it alive for as long as the filter is used.
    explicit Filter(const resbuf* rb) : m_rb(rb) {}
    bool empty() const { return m_rb == nullptr; }

    // check advances rb past one whole item, nested groups included, so this loop walks the
    // top-level items.
    bool parse(std::wstring& error) {
        const resbuf* rb = m_rb;
        while (rb) {
            if (!check(rb, error)) return false;
        }
        // The comma expression stores the message and yields false.
        return m_depth == 0 || (error = L"unbalanced -4 operators in the filter", false);
    }

    // The top-level items are ANDed. eval is called before the "&& all" so that rb keeps moving
    // after a false result; in the other order the loop would stop advancing.
    bool matches(const EntityFacts& f) const {
        const resbuf* rb = m_rb;
        bool all = true;
        while (rb) all = eval(rb, f) && all;
        return all;
    }

private:
    static bool is_op(const resbuf* rb, const wchar_t* op) {
        return rb && rb->restype == -4 && rb->resval.rstring && same_text(rb->resval.rstring, op);
    }

    // Checks one item (a test or a bracketed group) and moves past it.
    bool check(const resbuf*& rb, std::wstring& error) {
        // A group's closer is the opener without "<" plus ">", so "<OR" closes at "OR>". Inner
        // groups consume their own closers through recursion, so nested groups of the same kind
        // pair up.
        if (rb->restype == -4) {
            std::wstring op = rb->resval.rstring ? upper(rb->resval.rstring) : L"";
            if (op == L"<AND" || op == L"<OR" || op == L"<XOR" || op == L"<NOT") {
                std::wstring close = op.substr(1) + L">";
                rb = rb->rbnext;
                ++m_depth;
                while (rb && !is_op(rb, close.c_str()))
                    if (!check(rb, error)) return false;
                if (!rb) return error = L"the filter's " + op + L" is not closed", false;
                --m_depth;
                rb = rb->rbnext;
                return true;
            }
            // A relational operator and the colour item after it are taken as one pair.
            if (op == L"=" || op == L"!=" || op == L"/=" || op == L"<>" || op == L"<" || op == L"<=" || op == L">" ||
                op == L">=" || op == L"*") {
                rb = rb->rbnext;
                if (!rb || rb->restype != 62) return error = L"a relational test is only supported on colour (62)", false;
                rb = rb->rbnext;
                return true;
            }
            return error = L"the filter operator " + op + L" is not supported", false;
        }
        // Supported codes: 0 and RTDXF0 (type), 2 (block name), 8 (layer) with their text, and 62
        // (colour).
        switch (rb->restype) {
        case 0:
        case RTDXF0:
        case 2:
        case 8:
            if (!rb->resval.rstring) return error = L"a filter text is missing", false;
            break;
        case 62: break;
        default: return error = vorn::win::format(L"the filter group code %d is not supported", rb->restype), false;
        }
        rb = rb->rbnext;
        return true;
    }

    // "*" passes anything, and an operator not listed falls back to equality.
    static bool compare(const std::wstring& op, int a, int b) {
        if (op == L"!=" || op == L"/=" || op == L"<>") return a != b;
        if (op == L"<") return a < b;
        if (op == L"<=") return a <= b;
        if (op == L">") return a > b;
        if (op == L">=") return a >= b;
        if (op == L"*") return true;
        return a == b;
    }

    // Evaluates one item and moves past it (the chain was checked).
    bool eval(const resbuf*& rb, const EntityFacts& f) const {
        if (rb->restype == -4) {
            std::wstring op = upper(rb->resval.rstring);
            // "<" followed by a letter marks a group opener, which sets "<AND" apart from "<" and
            // "<=".
            if (op[0] == L'<' && op.size() > 2 && std::iswalpha(op[1])) {
                std::wstring close = op.substr(1) + L">";
                rb = rb->rbnext;
                std::vector<bool> results;
                while (!is_op(rb, close.c_str())) results.push_back(eval(rb, f));
                rb = rb->rbnext;
                auto count = std::count(results.begin(), results.end(), true);
                if (op == L"<AND") return count == static_cast<long>(results.size());
                if (op == L"<OR") return count > 0;
                if (op == L"<XOR") return count == 1;
                // Only the first item counts for "<NOT", and an empty group passes.
                return results.empty() || !results[0];  // <NOT
            }
            rb = rb->rbnext;
            // The entity's colour is the left side, so "<" with 62 = 3 passes colours below 3.
            bool r = compare(op, f.color, rb->resval.rint);
            rb = rb->rbnext;
            return r;
        }
        bool r = true;
        switch (rb->restype) {
        case 0:
        case RTDXF0: r = wild_match(rb->resval.rstring, f.type); break;
        // Only block references pass a block-name test.
        case 2: r = !f.block.empty() && wild_match(rb->resval.rstring, f.block); break;
        case 8: r = wild_match(rb->resval.rstring, f.layer); break;
        case 62: r = f.color == rb->resval.rint; break;
        }
        rb = rb->rbnext;
        return r;
    }

    const resbuf* m_rb;
    int m_depth = 0;
};

// ---- selection work ----

// An entity the filter lets through; its shape (what it draws, flattened) is made when a window, a
// fence or a pick first asks, so that "ALL" and "Previous" of a whole site draw nothing.
struct Candidate {
    AcDbObjectId id;
    // Mutable so that drawn() can fill it on first use through a const Candidate.
    mutable std::unique_ptr<Shape> shape;
    const Shape& drawn() const {
        if (!shape) {
            shape = std::make_unique<Shape>();
            shape_of(id, *shape);
        }
        return *shape;
    }
};

class Selector {
public:
    explicit Selector(const resbuf* filter) : m_filter(filter) {}

    // Must run before any query. When the filter fails to parse it returns false with no
    // candidates; otherwise the candidates are the model-space entities that pass, in iteration
    // order.
    bool ready(std::wstring& error) {
        if (!m_filter.parse(error)) return false;
        const AcDbObjectIdArray entities = model_space_entities();
        m_candidates.reserve(static_cast<std::size_t>(entities.length()));
        for (AcDbObjectId id : entities) {
            if (m_filter.empty()) {
                // Without a filter an entity needs no facts, only to be there to read.
                if (!readable(id)) continue;
            } else if (EntityFacts f; !facts_of(id, f) || !m_filter.matches(f)) {
                continue;
            }
            m_candidates.push_back(Candidate{id, nullptr});
        }
        return true;
    }

    // "Previous" asks this of every member of the last set: a look-up each, not a search. The set
    // of those that pass is made at the first question: "ALL" alone never asks.
    bool passes(AcDbObjectId id) const {
        // The hash set is built once from the candidates and then reused for every later question.
        if (!m_passing) {
            m_passing = std::make_unique<std::unordered_set<AcDbObjectId>>();
            m_passing->reserve(m_candidates.size());
            for (const Candidate& c : m_candidates) m_passing->insert(c.id);
        }
        return m_passing->count(id) != 0;
    }

    template <typename Test>
    AcDbObjectIdArray where(Test test) const {
        AcDbObjectIdArray ids;
        for (auto& c : m_candidates)
            if (const Shape& shape = c.drawn(); !shape.empty() && test(shape)) ids.append(c.id);
        return ids;
    }

    // Draws no shapes.
    AcDbObjectIdArray all() const {
        AcDbObjectIdArray ids;
        for (auto& c : m_candidates) ids.append(c.id);
        return ids;
    }

    AcDbObjectIdArray window(Point2 a, Point2 b, bool crossing) const {
        // The corners can be given in any order: (5,1) and (0,4) give the box (0,1), (5,1), (5,4),
        // (0,4).
        std::vector<Point2> box = {{std::min(a.x, b.x), std::min(a.y, b.y)},
                                   {std::max(a.x, b.x), std::min(a.y, b.y)},
                                   {std::max(a.x, b.x), std::max(a.y, b.y)},
                                   {std::min(a.x, b.x), std::max(a.y, b.y)}};
        return polygon(box, crossing);
    }

    AcDbObjectIdArray polygon(const std::vector<Point2>& poly, bool crossing) const {
        // A window takes what lies wholly inside; a crossing also takes what touches the boundary.
        return where([&](const Shape& s) { return s.inside(poly) || (crossing && s.touches(poly, true)); });
    }

    AcDbObjectIdArray fence(const std::vector<Point2>& chain) const {
        // The chain is tested as open, with no closing edge.
        return where([&](const Shape& s) { return s.touches(chain, false); });
    }

    // Returns the nearest entity within the aperture, or null. Because the test is <=, a later
    // candidate wins a tie.
    AcDbObjectId pick(Point2 p, double aperture) const {
        AcDbObjectId best;
        double best_d = aperture;
        for (auto& c : m_candidates) {
            double d = c.drawn().distance_to(p);
            if (d <= best_d) {
                best_d = d;
                best = c.id;
            }
        }
        return best;
    }

private:
    Filter m_filter;
    std::vector<Candidate> m_candidates;
    mutable std::unique_ptr<std::unordered_set<AcDbObjectId>> m_passing;
};

// A set of hundreds of thousands of entities grows by one look-up per id, not one search of the set.
// What a selection finds holds each entity once (a window, a fence and "ALL" walk the candidates,
// "Previous" the last set), so an empty set takes it whole without a look-up.
void add_unique(AcDbObjectIdArray& to, const AcDbObjectIdArray& ids, int& added) {
    if (to.isEmpty()) {
        to = ids;
        added = ids.length();
        return;
    }
    // A hash set of what is already there makes each new id one look-up; ids already present are
    // skipped.
    added = 0;
    std::unordered_set<AcDbObjectId> have(to.begin(), to.end());
    for (AcDbObjectId id : ids)
        if (have.insert(id).second) {
            to.append(id);
            ++added;
        }
}

// Keeps the order of from; for {a,b,c} less {b,d} the result is {a,c} with removed 1.
void remove_all(AcDbObjectIdArray& from, const AcDbObjectIdArray& ids, int& removed) {
    std::unordered_set<AcDbObjectId> gone(ids.begin(), ids.end());
    AcDbObjectIdArray kept;
    kept.setPhysicalLength(from.length());
    for (AcDbObjectId id : from)
        if (!gone.count(id)) kept.append(id);
    removed = from.length() - kept.length();
    from = std::move(kept);
}

// Every item must be a point, and a 2D point gets z 0. Each is converted to flat world
// coordinates. An empty chain or any other item type gives false.
bool points_of(const void* chain, std::vector<Point2>& pts) {
    for (auto* rb = static_cast<const resbuf*>(chain); rb; rb = rb->rbnext) {
        if (rb->restype != RTPOINT && rb->restype != RT3DPOINT) return false;
        double p[3] = {rb->resval.rpoint[0], rb->resval.rpoint[1], rb->restype == RT3DPOINT ? rb->resval.rpoint[2] : 0.0};
        pts.push_back(flat_world(p));
    }
    return !pts.empty();
}

// An empty selection makes no set and leaves Previous as it was. Otherwise the name is {key,
// kSetMark} and the ids also become Previous.
int new_set(const AcDbObjectIdArray& ids, ads_name ss) {
    if (ids.isEmpty()) return RTERROR;
    Adesk::LongPtr key = g_next_set++;
    g_sets[key] = ids;
    g_previous = ids;
    ss[0] = key;
    ss[1] = kSetMark;
    return RTNORM;
}

// Asks for a point of a window or polygon; RTNORM, RTNONE (Enter), RTCAN.
int ask_point(const wchar_t* prompt, double out[3], const double* base = nullptr) {
    // Answers that are not points are refused and asked again; with a base, "@" input is relative
    // to it.
    for (;;) {
        Reply r = ask(prompt);
        if (r.kind == ReplyKind::cancel) return RTCAN;
        if (r.kind == ReplyKind::enter) return RTNONE;
        if (parse_point(r.text, base, out)) return RTNORM;
        refuse(L"A point is needed (x,y).");
    }
}

// Enter at the first point fails the whole polygon (RTERROR, not RTNONE). Each later point is read
// relative to the one before it, and Enter ends the list. A closed polygon needs 3 points, a fence
// 2.
int ask_polygon(std::vector<Point2>& pts, bool closed) {
    double p[3], last[3];
    int rc = ask_point(closed ? L"\nFirst polygon point: " : L"\nFirst fence point: ", p);
    if (rc != RTNORM) return rc == RTNONE ? RTERROR : rc;
    std::vector<std::array<double, 3>> typed = {{p[0], p[1], p[2]}};
    for (;;) {
        ads_point_set(p, last);
        rc = ask_point(L"\nSpecify endpoint of line or [Undo]: ", p, last);
        if (rc == RTCAN) return RTCAN;
        if (rc == RTNONE) break;
        typed.push_back({p[0], p[1], p[2]});
    }
    // Points are moved to world coordinates only after all of them are typed.
    for (auto& t : typed) pts.push_back(flat_world(t.data()));
    return (closed ? pts.size() >= 3 : pts.size() >= 2) ? RTNORM : RTERROR;
}

// The interactive selection: answers until Enter; single stops after the first thing selected.
int select_interactively(Selector& sel, AcDbObjectIdArray& chosen, bool single) {
    // Matching by capitals: "C" gives Crossing (CPolygon needs at least "CP"), "A" gives Add, and
    // "ALL" must be typed whole because all three of its letters are capitals.
    KeywordList options = KeywordList::parse(L"Window Crossing WPolygon CPolygon Fence ALL Last Previous Remove Add");
    // Stays on until "Add" is given, and covers every method of selection.
    bool removing = false;
    for (;;) {
        Reply r = ask(removing ? L"\nRemove objects: " : L"\nSelect objects: ");
        if (r.kind == ReplyKind::cancel) return RTCAN;
        if (r.kind == ReplyKind::enter) break;
        AcDbObjectIdArray found;
        double p[3];
        const Keyword* k = options.match(r.text);
        // The list has no "_" part, so the global names equal the local ones.
        if (k && k->global == L"Remove") {
            removing = true;
            continue;
        }
        if (k && k->global == L"Add") {
            removing = false;
            continue;
        }
        if (k && (k->global == L"Window" || k->global == L"Crossing")) {
            double q[3];
            int rc = ask_point(L"\nSpecify first corner: ", p);
            // The second corner can be "@dx,dy" from the first.
            if (rc == RTNORM) rc = ask_point(L"\nSpecify opposite corner: ", q, p);
            if (rc == RTCAN) return RTCAN;
            // Enter at a corner drops this option and asks for objects again.
            if (rc != RTNORM) continue;
            found = sel.window(flat_world(p), flat_world(q), k->global == L"Crossing");
        } else if (k && (k->global == L"WPolygon" || k->global == L"CPolygon" || k->global == L"Fence")) {
            std::vector<Point2> pts;
            int rc = ask_polygon(pts, k->global != L"Fence");
            if (rc == RTCAN) return RTCAN;
            if (rc != RTNORM) continue;
            found = k->global == L"Fence" ? sel.fence(pts) : sel.polygon(pts, k->global == L"CPolygon");
        } else if (k && k->global == L"ALL") {
            found = sel.all();
        } else if (k && k->global == L"Previous") {
            for (AcDbObjectId id : g_previous)
                if (sel.passes(id)) found.append(id);
        } else if ((k && k->global == L"Last") || same_text(r.text, L"last")) {
            AcDbObjectId id = last_entity();
            if (!id.isNull() && sel.passes(id)) found.append(id);
        } else if (r.text[0] == L'#') {
            AcDbObjectId id = by_handle(r.text);
            if (id.isNull()) {
                refuse(L"No entity of model space has the handle " + r.text.substr(1) + L".");
                continue;
            }
            if (sel.passes(id)) found.append(id);
        } else if (parse_point(r.text, nullptr, p)) {
            AcDbObjectId id = sel.pick(flat_world(p), pick_aperture());
            if (!id.isNull()) {
                found.append(id);
            } else {
                // A pick in empty space opens a window: to the right a window, to the left a crossing.
                double q[3];
                int rc = ask_point(L"\nSpecify opposite corner: ", q, p);
                if (rc == RTCAN) return RTCAN;
                if (rc != RTNORM) continue;
                // Dragging left makes a crossing: p=(10,0) and q=(2,5) give a crossing window.
                found = sel.window(flat_world(p), flat_world(q), q[0] < p[0]);
            }
        } else {
            refuse(L"Expects a point or Window/Crossing/WPolygon/CPolygon/Fence/ALL/Last/Previous/Remove/Add.");
            continue;
        }
        // The number added or removed in this round, for the report.
        int n = 0;
        if (removing) {
            remove_all(chosen, found, n);
            acutPrintf(L"%d found, %d removed, %d total\n", static_cast<int>(found.length()), n,
                       static_cast<int>(chosen.length()));
        } else {
            add_unique(chosen, found, n);
            // Found ids that were not added were already chosen; this is the duplicate count.
            if (found.length() > n)
                acutPrintf(L"%d found (%d duplicate), %d total\n", static_cast<int>(found.length()),
                           static_cast<int>(found.length()) - n, static_cast<int>(chosen.length()));
            else
                acutPrintf(L"%d found, %d total\n", static_cast<int>(found.length()), static_cast<int>(chosen.length()));
        }
        // In single mode a round that finds nothing asks again.
        if (single && !chosen.isEmpty()) break;
    }
    return RTNORM;
}

}  // namespace

// The model-space ids in iteration order. The result is empty on any failure, and the block table
// is closed before the record is opened.
AcDbObjectIdArray model_space_entities() {
    AcDbObjectIdArray ids;
    AcDbDatabase* db = working();
    if (!db) return ids;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return ids;
    AcDbObjectId ms;
    Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, ms);
    table->close();
    if (es != Acad::eOk) return ids;
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, ms, AcDb::kForRead) != Acad::eOk) return ids;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (rec->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            if (it->getEntityId(id) == Acad::eOk) ids.append(id);
        }
        delete it;
    }
    rec->close();
    return ids;
}

double pick_aperture() {
    // PICKBOX 3 with VIEWSIZE 500 gives 1.5 drawing units; a PICKBOX below 1 counts as 1.
    return std::max(1, sysvar_int(L"PICKBOX")) * sysvar_real(L"VIEWSIZE") / 1000.0;
}

AcDbObjectId pick_entity(const AcGePoint3d& world, double aperture) {
    // Builds an unfiltered selector over all of model space on each call.
    Selector sel(nullptr);
    std::wstring error;
    if (!sel.ready(error)) return {};
    return sel.pick({world.x, world.y}, aperture);
}

int open_selection_sets() { return static_cast<int>(g_sets.size()); }

}  // namespace vorn::ed

using namespace vorn::ed;

int acedEntSel(const ACHAR* str, ads_name entres, ads_point ptres) {
    // Taken first so the controls apply to this call only, even when it returns early.
    Controls c = take_controls();
    if (!entres || !ptres) return RTERROR;
    if (!input_source()) return RTERROR;
    for (;;) {
        Reply r = ask(str ? str : L"\nSelect object: ");
        if (r.kind == ReplyKind::cancel) return RTCAN;
        if (r.kind == ReplyKind::enter) {
            // Enter sets ERRNO to 52 and gives RTERROR.
            set_sysvar_int(L"ERRNO", 52);
            return RTERROR;
        }
        AcDbObjectId id;
        double p[3] = {0, 0, 0};
        if (r.text[0] == L'#') {
            id = by_handle(r.text);
            if (id.isNull()) {
                refuse(L"No entity of model space has the handle " + r.text.substr(1) + L".");
                continue;
            }
        } else if (same_text(r.text, L"last") && !c.keywords.match(r.text)) {
            id = last_entity();
            if (id.isNull()) {
                set_sysvar_int(L"ERRNO", 7);
                return RTERROR;
            }
        } else if (parse_point(r.text, nullptr, p)) {
            id = pick_entity(to_world(p), pick_aperture());
            // LASTPOINT takes the typed point even when nothing is picked.
            set_sysvar_point(L"LASTPOINT", p);
            if (id.isNull()) {
                print_line(L"Nothing selected.");
                set_sysvar_int(L"ERRNO", 7);
                return RTERROR;
            }
        } else if (const Keyword* k = c.keywords.match(r.text)) {
            // The keyword's global name is what acedGetInput then returns.
            set_input_text(k->global);
            return RTKWORD;
        } else if (c.flags & RSG_OTHER) {
            set_input_text(r.text);
            return RTKWORD;
        } else {
            refuse(c.keywords.empty() ? L"Pick an entity: a point, #handle or last."
                                      : L"Pick an entity (a point, #handle or last) or give an option keyword.");
            continue;
        }
        if (!name_of(id, entres)) return RTERROR;
        // ptres gets the typed point, or zeros for a handle or "last".
        ads_point_set(p, ptres);
        return RTNORM;
    }
}

int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss) {
    if (!ss) return RTERROR;
    // Any controls are discarded so that they do not reach the next prompt.
    take_controls();
    Selector sel(filter);
    std::wstring error;
    if (!sel.ready(error)) {
        print_line(L"Selection filter: " + error + L".");
        return RTERROR;
    }
    // The mode is trimmed and upper-cased, and leading underscores are dropped: "_w" is "W".
    std::wstring mode = str ? upper(trim(str)) : L"";
    while (!mode.empty() && mode[0] == L'_') mode.erase(0, 1);
    AcDbObjectIdArray ids;
    // A null mode or ":S" asks interactively. A non-null mode that is empty or unknown falls
    // through to RTERROR.
    if (!str || mode == L":S") {
        if (!input_source()) return RTERROR;
        int rc = select_interactively(sel, ids, mode == L":S");
        if (rc != RTNORM) return rc;
    } else if (mode == L"X" || mode == L"A" || mode == L"ALL") {
        ids = sel.all();
    } else if (mode == L"W" || mode == L"C") {
        // pt1 and pt2 are single points in user coordinates.
        if (!pt1 || !pt2) return RTERROR;
        ids = sel.window(flat_world(static_cast<const double*>(pt1)), flat_world(static_cast<const double*>(pt2)),
                         mode == L"C");
    } else if (mode == L"WP" || mode == L"CP" || mode == L"F") {
        std::vector<Point2> pts;
        // Here pt1 is a chain of point result buffers.
        if (!points_of(pt1, pts) || pts.size() < (mode == L"F" ? 2u : 3u)) return RTERROR;
        ids = mode == L"F" ? sel.fence(pts) : sel.polygon(pts, mode == L"CP");
    } else if (mode == L"L") {
        AcDbObjectId id = last_entity();
        if (!id.isNull() && sel.passes(id)) ids.append(id);
    } else if (mode == L"P") {
        for (AcDbObjectId id : g_previous)
            if (sel.passes(id)) ids.append(id);
    } else if (mode == L"I") {
        return RTERROR;  // no entities are ever pre-selected here
    } else {
        return RTERROR;
    }
    // A selection that found nothing returns RTERROR with no set.
    return new_set(ids, ss);
}

int acedSSFree(const ads_name sname) {
    // Only a live set is erased; its key is never handed out again.
    if (!set_of(sname)) return RTERROR;
    g_sets.erase(sname[0]);
    return RTNORM;
}

int acedSSLength(const ads_name sname, Adesk::Int32* len) {
    AcDbObjectIdArray* s = set_of(sname);
    if (!s || !len) return RTERROR;
    *len = s->length();
    return RTNORM;
}

int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres) {
    AcDbObjectIdArray* s = set_of(ss);
    // Indexes run from 0 to length - 1.
    if (!s || !entres || i < 0 || i >= s->length()) return RTERROR;
    return name_of((*s)[i], entres) ? RTNORM : RTERROR;
}

int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result) {
    if (!result) return RTERROR;
    AcDbObjectId id;
    bool have_entity = ename && !ads_name_nil(ename);
    if (have_entity && !id_of(ename, id)) return RTERROR;
    // A nil set name makes a new set, empty when no entity is given. Unlike new_set, this does not
    // change Previous.
    if (!sname || ads_name_nil(sname)) {
        AcDbObjectIdArray ids;
        if (have_entity) ids.append(id);
        Adesk::LongPtr key = g_next_set++;
        g_sets[key] = ids;
        result[0] = key;
        result[1] = kSetMark;
        return RTNORM;
    }
    AcDbObjectIdArray* s = set_of(sname);
    if (!s) return RTERROR;
    // An entity already in the set is not added again; result names the same set.
    if (have_entity && !s->contains(id)) s->append(id);
    ads_name_set(sname, result);
    return RTNORM;
}

int acedSSDel(const ads_name ename, const ads_name ss) {
    AcDbObjectIdArray* s = set_of(ss);
    AcDbObjectId id;
    if (!s || !id_of(ename, id)) return RTERROR;
    // An entity that is not in the set gives RTERROR.
    return s->remove(id) ? RTNORM : RTERROR;
}

int acedSSMemb(const ads_name ename, const ads_name ss) {
    AcDbObjectIdArray* s = set_of(ss);
    AcDbObjectId id;
    if (!s || !id_of(ename, id)) return RTERROR;
    return s->contains(id) ? RTNORM : RTERROR;
}

int acdbEntLast(ads_name result) {
    if (!result) return RTERROR;
    AcDbObjectId id = last_entity();
    if (id.isNull()) return RTERROR;
    return name_of(id, result) ? RTNORM : RTERROR;
}
