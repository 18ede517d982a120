// AcDbHatch and AcDbSolid.
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/database.h>
#include <arx/db/hatch.h>
#include <arx/gi/recorder.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

// Registers AcDbHatch under the DXF name HATCH and AcDbSolid under SOLID, both derived from
// AcDbEntity.
ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, HATCH, nullptr)
VORN_DB_DEFINE_FILING(AcDbHatch, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(AcDbSolid, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, SOLID, nullptr)
VORN_DB_DEFINE_FILING(AcDbSolid, AcDbEntity)

using vorn::db::DxfSegment;
using vorn::db::Tag;

// Hatches: the boundary is kept as read and parsed for drawing.

AcDbHatch::AcDbHatch() = default;
AcDbHatch::~AcDbHatch() = default;
const ACHAR* AcDbHatch::patternName() const { assertReadEnabled(); return m_pattern.c_str(); }
bool AcDbHatch::isSolidFill() const { assertReadEnabled(); return m_solid; }
// Only the z of the stored point counts: the loops' 2D points are placed at that height in the
// hatch's OCS.
double AcDbHatch::elevation() const { assertReadEnabled(); return m_elevation.z; }
AcGeVector3d AcDbHatch::normal() const { assertReadEnabled(); return m_normal; }
int AcDbHatch::numLoops() const { assertReadEnabled(); return static_cast<int>(m_loops.size()); }

// Builds fresh world points on every call from m_loops, so callers get copies and a draw pays for
// the conversion each time.
std::vector<std::vector<AcGePoint3d>> AcDbHatch::loopOutlines() const {
    assertReadEnabled();
    std::vector<std::vector<AcGePoint3d>> out;
    for (const auto& loop : m_loops) {
        std::vector<AcGePoint3d> pts;
        for (const auto& p : loop) pts.push_back(vorn::db::from_ocs(m_normal, AcGePoint3d(p.x, p.y, m_elevation.z)));
        out.push_back(std::move(pts));
    }
    return out;
}

namespace {

// Reads the boundary paths from the hatch's groups; stops quietly at anything unexpected.
class LoopParser {
public:
    // Holds a reference to the tags, so the parser must not outlive them; m_i is the cursor every
    // helper advances.
    explicit LoopParser(const std::vector<Tag>& tags) : m_tags(tags) {}
    std::vector<std::vector<AcGePoint2d>> parse() {
        std::vector<std::vector<AcGePoint2d>> loops;
        // Everything before the boundary path count (91) is skipped; without it the hatch has no
        // loops.
        if (!seek(91)) return loops;
        std::int64_t n = m_tags[m_i++].i;
        // Counts from the file are capped, so a corrupt count cannot run away.
        for (std::int64_t l = 0; l < n && l < 10000; ++l) {
            if (!at(92)) break;
            std::int64_t type = m_tags[m_i++].i;
            std::vector<AcGePoint2d> pts;
            // Bit 2 of the path type marks a polyline path; any other path is a list of edges.
            if (type & 2) {
                polyline(pts);
            } else {
                if (!at(93)) break;
                std::int64_t edges = m_tags[m_i++].i;
                for (std::int64_t e = 0; e < edges && e < 100000; ++e)
                    if (!edge(pts)) break;
            }
            // The boundary object references (count 97, then that many 330s) are skipped so that
            // the next path's 92 is found.
            if (at(97)) {
                std::int64_t refs = m_tags[m_i++].i;
                for (std::int64_t r = 0; r < refs && at(330); ++r) ++m_i;
            }
            // A loop with fewer than two points cannot be drawn or cut and is dropped; a loop cut
            // short keeps what it read.
            if (pts.size() >= 2) loops.push_back(std::move(pts));
        }
        return loops;
    }

private:
    bool at(int code) const { return m_i < m_tags.size() && m_tags[m_i].code == code; }
    bool seek(int code) {
        while (m_i < m_tags.size() && m_tags[m_i].code != code) ++m_i;
        return m_i < m_tags.size();
    }
    // A missing group gives 0 and consumes nothing, so the next read looks at the same tag.
    double num(int code) { return at(code) ? m_tags[m_i++].d[0] : 0.0; }
    AcGePoint2d pt(int code) {
        if (!at(code)) return {};
        const Tag& t = m_tags[m_i++];
        return {t.d[0], t.d[1]};
    }
    // Angles come in degrees. A clockwise arc negates its angles and mirrors y back: a0=90, a1=0
    // clockwise runs from (0,r) to (r,0) over a quarter turn. One segment per 5 degrees, at least
    // 2: a quarter turn gives 18 segments, 19 points.
    void arc(std::vector<AcGePoint2d>& pts, AcGePoint2d c, double r, double a0, double a1, bool ccw) {
        if (!ccw) {
            a0 = -a0;
            a1 = -a1;
        }
        double sweep = vorn::db::norm_angle(vorn::db::rad(a1 - a0));
        // Equal start and end angles are taken as a full circle.
        if (sweep == 0) sweep = 2 * M_PI;
        int n = std::max(2, static_cast<int>(sweep / (M_PI / 36)));
        for (int k = 0; k <= n; ++k) {
            double a = vorn::db::rad(a0) + sweep * k / n;
            pts.push_back({c.x + r * std::cos(a), c.y + (ccw ? 1 : -1) * r * std::sin(a)});
        }
    }
    void polyline(std::vector<AcGePoint2d>& pts) {
        // Bulge values (42) are skipped, so bulged segments become straight chords; the closed
        // flag (73) is passed over.
        bool bulges = at(72) && m_tags[m_i].i != 0;
        if (at(72)) ++m_i;
        if (at(73)) ++m_i;
        if (!at(93)) return;
        std::int64_t n = m_tags[m_i++].i;
        for (std::int64_t k = 0; k < n && at(10) && k < 1000000; ++k) {
            pts.push_back(pt(10));
            if (bulges && at(42)) ++m_i;
        }
    }
    // False only when no edge type (72) is there, which ends the loop's edges.
    bool edge(std::vector<AcGePoint2d>& pts) {
        if (!at(72)) return false;
        std::int64_t type = m_tags[m_i++].i;
        // Type 1 is a line, type 2 a circular arc; an arc without its direction flag counts as
        // counterclockwise.
        if (type == 1) {
            pts.push_back(pt(10));
            pts.push_back(pt(11));
        } else if (type == 2) {
            AcGePoint2d c = pt(10);
            double r = num(40), a0 = num(50), a1 = num(51);
            bool ccw = at(73) ? m_tags[m_i++].i != 0 : true;
            arc(pts, c, r, a0, a1, ccw);
        } else {
            // Ellipse and spline edges: their end points at least.
            while (m_i < m_tags.size() && m_tags[m_i].code != 72 && m_tags[m_i].code != 92 &&
                   m_tags[m_i].code != 97 && m_tags[m_i].code != 75) {
                if (m_tags[m_i].code == 10 || m_tags[m_i].code == 11) pts.push_back({m_tags[m_i].d[0], m_tags[m_i].d[1]});
                ++m_i;
            }
        }
        return true;
    }
    const std::vector<Tag>& m_tags;
    std::size_t m_i = 0;
};

}  // namespace

// Loops are rebuilt from the kept AcDbHatch groups; with no extras the hatch has none.
void AcDbHatch::parseLoops() {
    m_loops.clear();
    const auto* x = vorn::db::ObjectAccess::extrasIfAny(this);
    if (!x) return;
    for (const auto& k : x->kept)
        if (k.name == L"AcDbHatch") m_loops = LoopParser(k.tags).parse();
}

namespace {

// One line family of a hatch pattern as the file gives it (already at the hatch's angle and scale):
// lines through base + k * offset along the angle, each dashed by the lengths (a gap negative, a
// dot zero; none: solid).
struct PatternLine {
    // In radians, converted when read.
    double angle = 0;
    AcGePoint2d base;
    AcGeVector2d offset;
    std::vector<double> dashes;
};

// Starts at the pattern line count (78); each line must begin with its angle (53), groups missing
// in between read as 0, and at most 100 lines are taken.
std::vector<PatternLine> pattern_lines(const std::vector<Tag>& tags) {
    std::vector<PatternLine> lines;
    std::size_t i = 0;
    while (i < tags.size() && tags[i].code != 78) ++i;
    if (i == tags.size()) return lines;
    std::int64_t count = tags[i++].i;
    for (std::int64_t l = 0; l < count && l < 100 && i < tags.size() && tags[i].code == 53; ++l) {
        PatternLine line;
        line.angle = vorn::db::rad(tags[i++].x());
        auto take = [&](int code) { return i < tags.size() && tags[i].code == code ? tags[i++].x() : 0.0; };
        line.base.x = take(43);
        line.base.y = take(44);
        line.offset.x = take(45);
        line.offset.y = take(46);
        // A dash count (79) followed by that many lengths (49); fewer lengths than counted end the
        // list early.
        std::int64_t dashes = i < tags.size() && tags[i].code == 79 ? tags[i++].i : 0;
        for (std::int64_t d = 0; d < dashes && i < tags.size() && tags[i].code == 49; ++d) line.dashes.push_back(tags[i++].x());
        lines.push_back(std::move(line));
    }
    return lines;
}

// The pieces of the pattern's lines inside the loops (inside by the even-odd rule, as a host's
// normal hatch style shows nested loops), each as its two end points.
std::vector<std::pair<AcGePoint2d, AcGePoint2d>> pattern_pieces(const std::vector<PatternLine>& pattern,
                                                                const std::vector<std::vector<AcGePoint2d>>& loops) {
    // A pattern far too fine for its area is left as the boundary, as a host refuses it: the lines
    // times the edges they are cut by, and the pieces, are bounded.
    constexpr std::size_t kMaxPieces = 200000;
    constexpr double kMaxCuts = 2e7;
    std::size_t edges = 0;
    for (const auto& loop : loops) edges += loop.size();
    std::vector<std::pair<AcGePoint2d, AcGePoint2d>> pieces;
    for (const PatternLine& line : pattern) {
        AcGeVector2d d(std::cos(line.angle), std::sin(line.angle)), n(-d.y, d.x);
        // Only the offset across the lines sets their spacing: angle 0 with offset (0.5, 2) gives
        // spacing 2. Zero spacing would stack every line on one, so that family is skipped.
        double spacing = line.offset.x * n.x + line.offset.y * n.y;
        if (std::fabs(spacing) < 1e-9) continue;
        // How far the loops' points reach across the lines, measured from the base.
        double lo = 1e300, hi = -1e300;
        for (const auto& loop : loops)
            for (const auto& p : loop) {
                double across = (p - line.base).dotProduct(n);
                lo = std::min(lo, across);
                hi = std::max(hi, across);
            }
        double k0 = std::ceil(std::min(lo / spacing, hi / spacing)), k1 = std::floor(std::max(lo / spacing, hi / spacing));
        // An empty result drops the whole pattern, and subWorldDraw then shows the boundary.
        if (k1 - k0 > static_cast<double>(kMaxPieces) || (k1 - k0 + 1) * static_cast<double>(edges) > kMaxCuts) return {};
        double period = 0;
        for (double len : line.dashes) period += std::fabs(len);
        for (double k = k0; k <= k1; ++k) {
            // The offset's part along the line shifts each line's dash start as well.
            AcGePoint2d origin = line.base + line.offset * k;
            // Where the line crosses the loops' edges, along it.
            std::vector<double> cuts;
            for (const auto& loop : loops)
                for (std::size_t e = 0; e < loop.size(); ++e) {
                    AcGePoint2d a = loop[e], b = loop[(e + 1) % loop.size()];
                    double sa = (a - origin).dotProduct(n), sb = (b - origin).dotProduct(n);
                    // Half-open, so that a vertex on the line counts once.
                    if ((sa > 0) == (sb > 0)) continue;
                    // The signs differ, so sa - sb is never zero here.
                    AcGePoint2d at = a + (b - a) * (sa / (sa - sb));
                    cuts.push_back((at - origin).dotProduct(d));
                }
            // Sorted crossings are paired first with second, third with fourth: the even-odd rule.
            // An odd last crossing is left unpaired.
            std::sort(cuts.begin(), cuts.end());
            for (std::size_t c = 0; c + 1 < cuts.size(); c += 2) {
                double t0 = cuts[c], t1 = cuts[c + 1];
                auto add = [&](double a, double b) {
                    pieces.emplace_back(origin + d * a, origin + d * b);
                };
                // No dashes: the whole span inside is one piece.
                if (period <= 0) {
                    add(t0, t1);
                } else {
                    if ((t1 - t0) / period > static_cast<double>(kMaxPieces)) return {};
                    // Dashes repeat from the line's origin.
                    double first = std::floor(t0 / period);
                    // Two more periods cover the partial ones at both ends.
                    auto periods = static_cast<std::size_t>((t1 - t0) / period) + 2;
                    for (std::size_t m = 0; m < periods && pieces.size() <= kMaxPieces; ++m) {
                        double at = (first + static_cast<double>(m)) * period;
                        if (at >= t1) break;
                        for (double len : line.dashes) {
                            double a = std::max(at, t0), b = std::min(at + std::fabs(len), t1);
                            // A dash is clipped to the span, a gap only moves on, and a dot is
                            // kept only where it lies inside. Dashes (1,-0.5), t0=0.2, t1=2 give
                            // 0.2-1 and 1.5-2.
                            if (len >= 0 && a <= b && (len > 0 || at >= t0)) add(a, b);
                            at += std::fabs(len);
                        }
                    }
                }
                // Past the cap the whole pattern is dropped, not cut off part-way.
                if (pieces.size() > kMaxPieces) return {};
            }
        }
    }
    return pieces;
}

}  // namespace

bool AcDbHatch::subWorldDraw(AcGiWorldDraw* wd) {
    // A solid hatch is its filled loops (one drawable: the loops inside others are holes); a
    // pattern hatch its pattern's lines inside the loops, or its boundary where it has no pattern.
    bool solid = isSolidFill();
    // A pattern hatch draws each piece as a two-point polyline.
    if (!solid && !m_loops.empty()) {
        std::vector<PatternLine> pattern;
        if (const auto* x = vorn::db::ObjectAccess::extrasIfAny(this))
            for (const auto& k : x->kept)
                if (k.name == L"AcDbHatch") pattern = pattern_lines(k.tags);
        auto pieces = pattern_pieces(pattern, m_loops);
        for (const auto& [a, b] : pieces) {
            AcGePoint3d pts[2] = {vorn::db::from_ocs(m_normal, AcGePoint3d(a.x, a.y, m_elevation.z)),
                                  vorn::db::from_ocs(m_normal, AcGePoint3d(b.x, b.y, m_elevation.z))};
            wd->geometry().polyline(2, pts);
        }
        // No pieces (no pattern, too fine a pattern or no crossings) falls through to the outline.
        if (!pieces.empty()) return true;
    }
    // The fill type is set for a solid hatch and put back afterwards, so later drawables keep the
    // caller's setting.
    int fill = wd->subEntityTraits().fillType();
    if (solid) wd->subEntityTraits().setFillType(kAcGiFillAlways);
    for (auto pts : loopOutlines()) {
        if (pts.empty()) continue;
        if (solid) {
            wd->geometry().polygon(static_cast<Adesk::UInt32>(pts.size()), pts.data());
            continue;
        }
        // The outline is closed by repeating its first point.
        pts.push_back(pts.front());
        wd->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    }
    wd->subEntityTraits().setFillType(fill);
    return true;
}

// The hatch stays where it is; the caller gets eNotImplementedYet.
Acad::ErrorStatus AcDbHatch::subTransformBy(const AcGeMatrix3d&) {
    // Its boundary data is kept as read: moving it would need the whole hatch model.
    return Acad::eNotImplementedYet;
}

// A hatch read from a file is written back from its kept groups; only a hatch made here gets the
// groups below.
Acad::ErrorStatus AcDbHatch::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbHatch");
    const auto* x = vorn::db::ObjectAccess::extrasIfAny(this);
    bool kept = false;
    if (x)
        for (const auto& k : x->kept)
            if (k.name == L"AcDbHatch" && !k.tags.empty()) kept = true;
    if (kept) {
        vorn::db::write_kept(f, this, L"AcDbHatch");
        return f->filerStatus();
    }
    // A hatch made here without a boundary: an empty solid fill.
    f->writePoint3d(10, m_elevation);
    f->writeVector3d(210, m_normal);
    f->writeString(2, m_pattern.empty() ? L"SOLID" : m_pattern.c_str());
    // Solid flag 1, no boundary paths (91) and no seed points (98).
    f->writeInt16(70, 1);
    f->writeInt16(71, 0);
    f->writeInt32(91, 0);
    f->writeInt16(75, 1);
    f->writeInt16(76, 1);
    f->writeInt32(98, 0);
    return f->filerStatus();
}

// A few groups fill fields while every group is kept; parseLoops reads the kept groups from the
// object's extras, so it comes after seg.finish.
Acad::ErrorStatus AcDbHatch::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbHatch"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: m_elevation = t.point(); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        case 2: m_pattern = t.s; break;
        case 70: m_solid = t.i != 0; break;
        default: break;
        }
        // Every group stays, in order: the hatch is written back as read.
        seg.keep(t);
    }
    seg.finish(this);
    parseLoops();
    return f->filerStatus();
}

// 2D solids.

AcDbSolid::AcDbSolid() = default;
AcDbSolid::AcDbSolid(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d)
    : m_pts{a, b, c, d} {}
AcDbSolid::~AcDbSolid() = default;
Acad::ErrorStatus AcDbSolid::getPointAt(Adesk::UInt16 i, AcGePoint3d& p) const {
    assertReadEnabled();
    // Only corners 0 to 3 exist; any other index leaves p untouched.
    if (i > 3) return Acad::eInvalidIndex;
    p = m_pts[i];
    return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::setPointAt(Adesk::UInt16 i, const AcGePoint3d& p) {
    // A bad index is refused before write access is asserted.
    if (i > 3) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_pts[i] = p;
    return Acad::eOk;
}
double AcDbSolid::thickness() const { assertReadEnabled(); return m_thickness; }
AcGeVector3d AcDbSolid::normal() const { assertReadEnabled(); return m_normal; }

// A SOLID's corners go 1, 2, 3, 4 in two rows: (0,0), (1,0), (0,1), (1,1) traced 1 2 4 3 gives a
// square, not a bow tie.
bool AcDbSolid::subWorldDraw(AcGiWorldDraw* wd) {
    // Corners in the order 1 2 4 3 go round the filled quadrilateral.
    AcGePoint3d pts[5] = {m_pts[0], m_pts[1], m_pts[3], m_pts[2], m_pts[0]};
    int fill = wd->subEntityTraits().fillType();
    wd->subEntityTraits().setFillType(kAcGiFillAlways);
    wd->geometry().polygon(4, pts);
    wd->subEntityTraits().setFillType(fill);
    return true;
}

// Corners and normal move; the thickness stays as it is.
Acad::ErrorStatus AcDbSolid::subTransformBy(const AcGeMatrix3d& m) {
    assertWriteEnabled();
    for (auto& p : m_pts) p = m * p;
    m_normal = vorn::db::safe_normal(m * m_normal);
    return Acad::eOk;
}

// Corners are written in the OCS of the normal; thickness and normal only when they differ from 0
// and world Z; unrecognised groups follow as read.
Acad::ErrorStatus AcDbSolid::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbTrace");
    for (int i = 0; i < 4; ++i) f->writePoint3d(10 + i, vorn::db::to_ocs(m_normal, m_pts[i]));
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDbTrace");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbSolid::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbTrace"sv);
    AcGePoint3d p[4];
    bool have4 = false;
    for (const Tag& t : seg) {
        // Groups 10 to 13 are corners 0 to 3.
        if (t.code >= 10 && t.code <= 13) {
            p[t.code - 10] = t.point();
            if (t.code == 13) have4 = true;
        } else if (t.code == 39) {
            m_thickness = t.x();
        } else if (t.code == 210) {
            m_normal = vorn::db::safe_normal(t.vector());
        } else {
            seg.keep(t);
        }
    }
    // A solid with three corners repeats the third as its fourth and draws as a triangle.
    if (!have4) p[3] = p[2];
    // Converted only after every group is read, since the normal (210) may come after the corners.
    for (int i = 0; i < 4; ++i) m_pts[i] = vorn::db::from_ocs(m_normal, p[i]);
    seg.finish(this);
    return f->filerStatus();
}
