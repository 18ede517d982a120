// Puts the groups of a built-in entity record whose subclass markers are missing or late under the markers of its kind.
#include "subclass_order.h"

#include "dxf_filer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace vorn::db {
namespace {

// One subclass of a kind: its marker and the codes only it holds (empty: every code no later
// subclass names, which the first of the kind's own subclasses takes).
struct Subclass {
    std::wstring_view marker;
    std::vector<int> codes;
};

// The kinds whose subclasses this reader models, in the order a saved record holds them after
// AcDbEntity.
struct KindTable {
    std::vector<Subclass> line = {{L"AcDbLine", {}}};
    std::vector<Subclass> circle = {{L"AcDbCircle", {}}};
    std::vector<Subclass> arc = {{L"AcDbCircle", {}}, {L"AcDbArc", {50, 51}}};
    std::vector<Subclass> point = {{L"AcDbPoint", {}}};
    std::vector<Subclass> ellipse = {{L"AcDbEllipse", {}}};
    std::vector<Subclass> polyline = {{L"AcDbPolyline", {}}};
    std::vector<Subclass> spline = {{L"AcDbSpline", {}}};
    std::vector<Subclass> solid = {{L"AcDbTrace", {}}};
    std::vector<Subclass> text = {{L"AcDbText", {}}, {L"AcDbText", {73}}};
    std::vector<Subclass> mtext = {{L"AcDbMText", {}}};
    std::vector<Subclass> insert = {{L"AcDbBlockReference", {}}};
    struct Kind {
        std::wstring_view name;
        const std::vector<Subclass>* own;
    };
    // By the length of their names, so that a kind is compared only with those of its length.
    const Kind kinds[11] = {{L"ARC", &arc},      {L"TEXT", &text},       {L"LINE", &line},     {L"POINT", &point},
                            {L"SOLID", &solid},  {L"MTEXT", &mtext},     {L"INSERT", &insert}, {L"CIRCLE", &circle},
                            {L"SPLINE", &spline}, {L"ELLIPSE", &ellipse}, {L"LWPOLYLINE", &polyline}};
    static constexpr std::size_t kLongest = 10;
    std::uint8_t from[kLongest + 2] = {}, to[kLongest + 2] = {};
    KindTable() {
        for (std::uint8_t i = 0; i < std::size(kinds); ++i) {
            std::size_t n = kinds[i].name.size();
            if (from[n] == to[n]) from[n] = i;
            to[n] = static_cast<std::uint8_t>(i + 1);
        }
    }
    const std::vector<Subclass>* find(std::wstring_view type) const {
        std::size_t n = type.size() <= kLongest ? type.size() : kLongest + 1;
        // Kinds of one length mostly differ in their first letters (ATTRIB, SEQEND and INSERT).
        for (std::size_t i = from[n]; i < to[n]; ++i)
            if (kinds[i].name[0] == type[0] && same_marker(type, kinds[i].name)) return kinds[i].own;
        return nullptr;
    }
};

// Asked of every entity read: a kind is compared only with the kinds of its length, by their first
// letters before the rest, which costs less than hashing the kind's name.
const std::vector<Subclass>* subclasses_of(const std::wstring& type) {
    static const KindTable table;
    return table.find(type);
}

// The groups of the entity's common subclass (layer, linetype, colour, weight, ...).
bool is_entity_code(int code) {
    static constexpr int kEntity[] = {8, 6, 62, 370, 48, 60, 420, 430, 440, 67, 410, 347, 390, 284};
    return std::find(std::begin(kEntity), std::end(kEntity), code) != std::end(kEntity);
}

// True when the record is to be left as it is, found without making anything: its first group is a
// marker and every marker its kind cannot do without is there, as in every record of a well-formed
// file (or it holds what the full look leaves alone: an embedded object, a marker the kind lacks).
// False: the full look decides.
bool plainly_in_order(const std::vector<Subclass>& own, const std::vector<Tag>& body) {
    constexpr std::size_t kMost = 8;
    if (body.front().code != 100 || own.size() + 1 > kMost) return false;
    bool seen[kMost] = {};
    // The common part's marker is compared at its known length, not at each marker's.
    static constexpr std::wstring_view kEntity = L"AcDbEntity";
    for (const Tag& t : body) {
        // One comparison passes over every group that is no marker (100) or embedded object's (101).
        if (static_cast<unsigned>(t.code - 100) >= 2u) continue;
        if (t.code == 101) return true;
        std::size_t k = 0;
        if (seen[0] || !same_marker(t.s, kEntity)) {
            k = 1;
            while (k <= own.size() && (seen[k] || !same_marker(t.s, own[k - 1].marker))) ++k;
        }
        if (k > own.size()) return true;
        seen[k] = true;
    }
    if (!seen[0]) return false;
    for (std::size_t k = 1; k <= own.size(); ++k)
        if (own[k - 1].codes.empty() && !seen[k]) return false;
    return true;
}

// The groups put under the markers of the kind (own), when they stand elsewhere.
[[gnu::noinline]] bool regroup(const std::vector<Subclass>* own, std::vector<Tag>& body);

}  // namespace

bool place_groups_by_code(const std::wstring& type, std::vector<Tag>& body) {
    const std::vector<Subclass>* own = subclasses_of(type);
    if (!own || body.empty() || plainly_in_order(*own, body)) return false;
    return regroup(own, body);
}

namespace {

bool regroup(const std::vector<Subclass>* own, std::vector<Tag>& body) {
    // The expected markers: AcDbEntity, then the kind's own.
    std::vector<std::wstring> expected = {L"AcDbEntity"};
    for (const Subclass& s : *own) expected.emplace_back(s.marker);

    // Which expected subclass each group stands in (-1: before any marker or under one the kind lacks).
    std::vector<int> where(body.size(), -1);
    std::vector<std::wstring> markers;
    int current = -1;
    std::vector<int> seen(expected.size(), 0);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const Tag& t = body[i];
        if (t.code == 101) return false;  // an embedded object: its groups are not the kind's to move
        if (t.code == 100) {
            const std::wstring& m = t.s;
            markers.push_back(m);
            // The next expected subclass of that name that has not been met yet.
            current = -1;
            for (std::size_t k = 0; k < expected.size(); ++k)
                if (expected[k] == m && !seen[k]) {
                    seen[k] = 1;
                    current = static_cast<int>(k);
                    break;
                }
            if (current < 0) return false;  // a marker the kind does not have: not ours to rearrange
            continue;
        }
        where[i] = current;
    }
    // Only a record with markers is repaired (one without is read by codes anyway), and only when
    // groups stand before the first marker or a marker of the kind is missing.
    if (markers.empty()) return false;
    bool late = body.front().code != 100;
    // A later subclass that only holds a few codes (AcDbArc, the second AcDbText) may be left out:
    // the first takes its codes too.
    bool missing = !seen[0];
    for (std::size_t k = 1; k < expected.size(); ++k)
        if ((*own)[k - 1].codes.empty() && !seen[k]) missing = true;
    if (!late && !missing) return false;

    // The subclass each group belongs to: the entity's codes to AcDbEntity, a later subclass's own
    // codes to it, other groups where they stood when that is one of the kind's subclasses, else
    // to the kind's first subclass.
    auto home = [&](std::size_t i) -> std::size_t {
        int code = body[i].code;
        if (is_entity_code(code)) return 0;
        for (std::size_t k = own->size(); k-- > 1;) {
            const auto& codes = (*own)[k].codes;
            if (std::find(codes.begin(), codes.end(), code) != codes.end()) return k + 1;
        }
        if (where[i] > 0) return static_cast<std::size_t>(where[i]);
        return 1;
    };
    std::vector<std::vector<Tag>> parts(expected.size());
    for (std::size_t i = 0; i < body.size(); ++i)
        if (body[i].code != 100) parts[home(i)].push_back(std::move(body[i]));
    std::vector<Tag> out;
    out.reserve(body.size() + expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        out.push_back(Tag::str(100, expected[k]));
        std::move(parts[k].begin(), parts[k].end(), std::back_inserter(out));
    }
    body = std::move(out);
    return true;
}

}  // namespace
}  // namespace vorn::db
