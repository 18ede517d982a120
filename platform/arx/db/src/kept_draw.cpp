// How entities kept as read are drawn: 3D faces and traces by their edges, leaders by their
// vertices and arrowhead, dimensions through the blocks their writer made for them, or from their
// definition points where the writer made none; and the blocks made for such dimensions on reading.
#include "internal.h"

#include <arx/db/circle.h>
#include <arx/db/block_table.h>
#include <arx/db/hatch.h>
#include <arx/db/line.h>
#include <arx/db/mtext.h>
#include <arx/db/proxy.h>
#include <arx/gi/recorder.h>
#include <arx/gi/world_draw.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// Dimension blocks may hold dimensions; a damaged file's blocks may hold themselves.
thread_local int g_keptDepth = 0;
constexpr int kMaxKeptDepth = 8;

void draw_edges(AcGiWorldDraw* wd, const std::vector<vorn::db::Tag>& tags, bool face) {
    AcGePoint3d corner[4];
    bool have[4] = {false, false, false, false};
    int hidden = 0;
    for (const auto& t : tags) {
        if (t.code >= 10 && t.code <= 13 && t.dims >= 2) {
            corner[t.code - 10] = t.point();
            have[t.code - 10] = true;
        }
        if (t.code == 70) hidden = static_cast<int>(t.i);
    }
    if (!have[0] || !have[1] || !have[2]) return;
    if (!have[3]) corner[3] = corner[2];
    if (face) {
        // Edges 1-2, 2-3, 3-4, 4-1; bits 1, 2, 4, 8 of group 70 hide them.
        for (int k = 0; k < 4; ++k) {
            if (hidden & (1 << k)) continue;
            AcGePoint3d edge[2] = {corner[k], corner[(k + 1) % 4]};
            if (edge[0] != edge[1]) wd->geometry().polyline(2, edge);
        }
        return;
    }
    // A trace, like a solid, goes round its corners in the order 1 2 4 3.
    AcGePoint3d pts[4] = {corner[0], corner[1], corner[3], corner[2]};
    int fill = wd->subEntityTraits().fillType();
    wd->subEntityTraits().setFillType(kAcGiFillAlways);
    wd->geometry().polygon(4, pts);
    wd->subEntityTraits().setFillType(fill);
}

// What a dimension style gives the drawing of a dimension or leader (the metric defaults when the
// style or its group is missing), already times its overall scale.
struct DimLook {
    double arrow = 2.5, text = 2.5, extOffset = 0.625, extBeyond = 1.25, gap = 0.625;
    int decimals = 2;
    double linearFactor = 1.0;  // DIMLFAC: lengths are shown times this (a drawing at 1:100 gives 100)
    int zeros = 0;              // DIMZIN: 4 drops a leading zero, 8 trailing zeros of decimal lengths
};

DimLook dim_look(AcDbDatabase* db, const std::wstring& styleName) {
    DimLook look;
    auto* impl = db ? vorn::db::impl_of(db) : nullptr;
    auto* table = impl ? AcDbSymbolTable::cast(vorn::db::object_of(impl->dimstyleTable)) : nullptr;
    if (!table) return look;
    AcDbObjectId id;
    {
        vorn::db::ReadGuard g(table);
        if (table->getAt(styleName.empty() ? L"Standard" : styleName.c_str(), id) != Acad::eOk) return look;
    }
    const auto* x = vorn::db::ObjectAccess::extrasIfAny(vorn::db::object_of(id));
    double scale = 1.0;
    if (x)
        for (const auto& k : x->kept)
            for (const auto& t : k.tags) {
                switch (t.code) {
                case 40: if (t.x() > 0) scale = t.x(); break;
                case 41: if (t.x() > 0) look.arrow = t.x(); break;
                case 140: if (t.x() > 0) look.text = t.x(); break;
                case 42: look.extOffset = t.x(); break;
                case 44: look.extBeyond = t.x(); break;
                case 147: look.gap = std::fabs(t.x()); break;
                case 271: if (t.i >= 0 && t.i <= 8) look.decimals = static_cast<int>(t.i); break;
                case 144: if (t.x() != 0) look.linearFactor = std::fabs(t.x()); break;
                case 78: look.zeros = static_cast<int>(t.i); break;
                default: break;
                }
            }
    for (double* v : {&look.arrow, &look.text, &look.extOffset, &look.extBeyond, &look.gap}) *v *= scale;
    return look;
}

const vorn::db::Tag* first_tag(const std::vector<vorn::db::Tag>& tags, int code) {
    for (const auto& t : tags)
        if (t.code == code) return &t;
    return nullptr;
}

// A closed filled arrowhead with its tip at `tip`, pointing along `along`.
void draw_arrow(AcGiWorldDraw* wd, const AcGePoint3d& tip, const AcGeVector3d& along, double size) {
    if (along.isZeroLength() || size <= 0) return;
    AcGeVector3d u = along.normal(), side = AcGeVector3d::kZAxis.crossProduct(u) * (size / 6);
    AcGePoint3d base = tip - u * size;
    AcGePoint3d pts[3] = {tip, base + side, base - side};
    int fill = wd->subEntityTraits().fillType();
    wd->subEntityTraits().setFillType(kAcGiFillAlways);
    wd->geometry().polygon(3, pts);
    wd->subEntityTraits().setFillType(fill);
}

void draw_line(AcGiWorldDraw* wd, const AcGePoint3d& a, const AcGePoint3d& b) {
    AcGePoint3d pts[2] = {a, b};
    if (a != b) wd->geometry().polyline(2, pts);
}

void draw_leader(AcGiWorldDraw* wd, AcDbDatabase* db, const std::vector<vorn::db::Tag>& tags) {
    std::vector<AcGePoint3d> pts;
    for (const auto& t : tags)
        if (t.code == 10 && t.dims >= 2) pts.push_back(t.point());
    if (pts.size() < 2) return;
    wd->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    const auto* arrow = first_tag(tags, 71);
    if (arrow && arrow->i == 0) return;
    const auto* style = first_tag(tags, 3);
    draw_arrow(wd, pts[0], pts[0] - pts[1], dim_look(db, style ? style->s : L"").arrow);
}

// The text a dimension shows: its own text, where "<>" (or no text) stands for the measurement.
// A length (not an angle) is shown times the style's linear factor and with the zeros its zero
// suppression drops.
std::wstring dimension_text(const std::vector<vorn::db::Tag>& tags, double measured, const DimLook& look,
                            const wchar_t* prefix, const wchar_t* unit, bool length = true) {
    wchar_t digits[64];
    std::swprintf(digits, 64, L"%.*f", look.decimals, length ? measured * look.linearFactor : measured);
    std::wstring value = digits;
    if (length && (look.zeros & 8) && value.find(L'.') != std::wstring::npos) {
        while (value.back() == L'0') value.pop_back();
        if (value.back() == L'.') value.pop_back();
    }
    if (length && (look.zeros & 4)) {
        std::size_t lead = value[0] == L'-' ? 1 : 0;
        if (value.compare(lead, 2, L"0.") == 0) value.erase(lead, 1);
    }
    std::wstring number = prefix + value + unit;
    const auto* given = first_tag(tags, 1);
    std::wstring text = given ? given->s : L"";
    if (text.empty()) return number;
    auto at = text.find(L"<>");
    if (at != std::wstring::npos) text.replace(at, 2, number);
    return text;
}

// A dimension drawn from its definition points, as a CAD host draws one whose block is missing:
// its lines, closed filled arrowheads and text, in the dimension's own colour.
void draw_dimension_geometry(AcGiWorldDraw* wd, AcDbDatabase* db, const std::vector<vorn::db::Tag>& tags) {
    auto point = [&](int code) {
        const auto* t = first_tag(tags, code);
        return t ? t->point() : AcGePoint3d::kOrigin;
    };
    const auto* typeTag = first_tag(tags, 70);
    int type = typeTag ? static_cast<int>(typeTag->i) & 0x0F : 0;
    const auto* style = first_tag(tags, 3);
    DimLook look = dim_look(db, style ? style->s : L"");
    AcGePoint3d p10 = point(10), p13 = point(13), p14 = point(14), p15 = point(15);
    AcGePoint3d textAt;
    double textAngle = 0;
    std::wstring text;
    switch (type) {
    case 0:
    case 1: {
        // Rotated (its angle) or aligned (along its origins): the dimension line through group 10.
        AcGeVector3d d = p14 - p13;
        if (type == 0) {
            const auto* angle = first_tag(tags, 50);
            double a = angle ? angle->x() * std::numbers::pi / 180 : 0.0;
            d = AcGeVector3d(std::cos(a), std::sin(a), 0);
        }
        if (d.isZeroLength()) return;
        d.normalize();
        AcGePoint3d a = p10 + d * (p13 - p10).dotProduct(d), b = p10 + d * (p14 - p10).dotProduct(d);
        for (auto [origin, end] : {std::pair{p13, a}, std::pair{p14, b}}) {
            AcGeVector3d out = end - origin;
            if (out.length() <= look.extOffset) continue;
            AcGeVector3d u = out.normal();
            draw_line(wd, origin + u * look.extOffset, end + u * look.extBeyond);
        }
        textAngle = std::atan2(d.y, d.x);
        text = dimension_text(tags, a.distanceTo(b), look, L"", L"");
        textAt = a + (b - a) / 2;
        if (const auto* mid = first_tag(tags, 11)) textAt = mid->point();
        // Text on the dimension line (centred in it) breaks the line, with the style's gap around it.
        AcGeVector3d across = (textAt - a) - d * (textAt - a).dotProduct(d);
        double along = (textAt - a).dotProduct(d), length = a.distanceTo(b);
        double half = text.empty() || text == L" " ? 0.0
                                                   : wd->geometry().textLength(text.c_str(), look.text, 1.0) / 2 + look.gap;
        if (across.length() < look.text / 2 && half > 0 && along - half > 0 && along + half < length) {
            draw_line(wd, a, a + d * (along - half));
            draw_line(wd, a + d * (along + half), b);
        } else {
            draw_line(wd, a, b);
        }
        draw_arrow(wd, a, a - b, look.arrow);
        draw_arrow(wd, b, b - a, look.arrow);
        break;
    }
    case 3:
    case 4: {
        // Diameter: from group 10 across to group 15; radius: from the centre (10) out to 15.
        draw_line(wd, p10, p15);
        draw_arrow(wd, p15, p15 - p10, look.arrow);
        if (type == 3) draw_arrow(wd, p10, p10 - p15, look.arrow);
        text = dimension_text(tags, p10.distanceTo(p15), look, type == 3 ? L"\u2300" : L"R", L"");
        textAt = type == 3 ? p10 + (p15 - p10) / 2 : p15;
        break;
    }
    case 2:
    case 5: {
        // Three points: the vertex (15), the legs through 13 and 14, the arc through 10. Two lines:
        // 13-14 and 15-10, the arc through 16 in the one of their four angles it lies in.
        AcGePoint3d vertex = p15, onArc = p10;
        AcGeVector3d u = p13 - p15, v = p14 - p15;
        if (type == 2) {
            AcGeVector3d d1 = p14 - p13, d2 = p10 - p15, between = p15 - p13;
            double cross = d1.x * d2.y - d1.y * d2.x;
            if (std::fabs(cross) < 1e-12) return;
            vertex = p13 + d1 * ((between.x * d2.y - between.y * d2.x) / cross);
            onArc = point(16);
            double at = std::atan2(onArc.y - vertex.y, onArc.x - vertex.x);
            // The legs' directions either way round, in order: the arc runs between the two that
            // enclose the direction of its point.
            std::vector<double> legs;
            for (const AcGeVector3d& d : {d1, d2, -d1, -d2}) legs.push_back(std::atan2(d.y, d.x));
            std::sort(legs.begin(), legs.end());
            double from = legs.back() - 2 * std::numbers::pi, to = legs.front();
            for (std::size_t k = 0; k + 1 < legs.size(); ++k)
                if (at >= legs[k] && at <= legs[k + 1]) from = legs[k], to = legs[k + 1];
            if (at > legs.back()) from = legs.back(), to = legs.front() + 2 * std::numbers::pi;
            u = AcGeVector3d(std::cos(from), std::sin(from), 0);
            v = AcGeVector3d(std::cos(to), std::sin(to), 0);
        }
        double r = vertex.distanceTo(onArc);
        if (u.isZeroLength() || v.isZeroLength() || r <= 0) return;
        double a0 = std::atan2(u.y, u.x), sweep = std::atan2(v.y, v.x) - a0;
        while (sweep <= 0) sweep += 2 * std::numbers::pi;
        wd->geometry().circularArc(vertex, r, AcGeVector3d::kZAxis, u.normal(), sweep);
        double a1 = a0 + sweep;
        draw_arrow(wd, vertex + AcGeVector3d(std::cos(a0), std::sin(a0), 0) * r, AcGeVector3d(std::sin(a0), -std::cos(a0), 0), look.arrow);
        draw_arrow(wd, vertex + AcGeVector3d(std::cos(a1), std::sin(a1), 0) * r, AcGeVector3d(-std::sin(a1), std::cos(a1), 0), look.arrow);
        text = dimension_text(tags, sweep * 180 / std::numbers::pi, look, L"", L"\u00B0", false);
        double mid = a0 + sweep / 2;
        textAt = vertex + AcGeVector3d(std::cos(mid), std::sin(mid), 0) * r;
        break;
    }
    case 6: {
        // Ordinate: the leader from the feature (13) to its end (14).
        draw_line(wd, p13, p14);
        const auto* flags = typeTag;
        bool alongX = flags && (flags->i & 64);
        text = dimension_text(tags, alongX ? p13.x - p10.x : p13.y - p10.y, look, L"", L"");
        textAt = p14;
        break;
    }
    default: break;
    }
    if (const auto* mid = first_tag(tags, 11)) textAt = mid->point();
    if (const auto* rotation = first_tag(tags, 53); rotation && rotation->x() != 0)
        textAngle = rotation->x() * std::numbers::pi / 180;
    // Text reads from left to right, or upwards.
    if (textAngle > std::numbers::pi / 2 + 1e-9) textAngle -= std::numbers::pi;
    if (textAngle <= -std::numbers::pi / 2 + 1e-9) textAngle += std::numbers::pi;
    if (text.empty() || text == L" ") return;
    AcGeVector3d dir(std::cos(textAngle), std::sin(textAngle), 0);
    auto lines = vorn::db::mtext_lines(text);
    AcGeVector3d up = AcGeVector3d::kZAxis.crossProduct(dir);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        AcGePoint3d at = textAt - up * (look.text * 5.0 / 3.0 * static_cast<double>(i));
        wd->geometry().alignedText(at, at, AcGeVector3d::kZAxis, dir, look.text, 1.0, 0.0, lines[i].c_str(), 1, 2);
    }
}

// Draws the block the dimension names; false when it names none of the drawing.
bool draw_block(AcGiWorldDraw* wd, AcDbDatabase* db, const std::vector<vorn::db::Tag>& tags) {
    std::wstring name;
    for (const auto& t : tags)
        if (t.code == 2 && name.empty()) name = t.s;
    if (name.empty() || !db) return false;
    if (g_keptDepth >= kMaxKeptDepth) return true;
    AcDbBlockTable* bt = vorn::db::impl_of(db) ? AcDbBlockTable::cast(vorn::db::object_of(vorn::db::impl_of(db)->blockTable)) : nullptr;
    if (!bt) return false;
    AcDbObjectId id;
    {
        vorn::db::ReadGuard g(bt);
        bt->getAt(name.c_str(), id);
    }
    auto* btr = AcDbBlockTableRecord::cast(vorn::db::object_of(id));
    if (!btr) return false;
    ++g_keptDepth;
    vorn::db::ReadGuard g(btr);
    // The block of a dimension is drawn where it lies, in world coordinates.
    for (const AcDbObjectId& eid : btr->entityIds()) {
        auto* e = AcDbEntity::cast(vorn::db::object_of(eid));
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible) continue;
        vorn::db::ReadGuard ge(e);
        wd->geometry().draw(e);
    }
    --g_keptDepth;
    return true;
}

}  // namespace

bool AcDbKeptEntity::subWorldDraw(AcGiWorldDraw* wd) {
    const vorn::db::KeptRecord* rec = keptRecord();
    if (!rec) return true;
    const std::wstring& kind = rec->dxfName;
    if (kind == L"3DFACE") draw_edges(wd, rec->tags, true);
    else if (kind == L"TRACE") draw_edges(wd, rec->tags, false);
    else if (kind == L"LEADER") draw_leader(wd, database(), rec->tags);
    else if (kind == L"DIMENSION" || kind == L"ARC_DIMENSION") {
        if (!draw_block(wd, database(), rec->tags) && kind == L"DIMENSION") draw_dimension_geometry(wd, database(), rec->tags);
    }
    return true;
}

namespace vorn::db {

namespace {

// The entities of a dimension's block from what its drawing recorded: on layer "0" and by block,
// so that they show in the dimension's own colour and lineweight.
std::vector<AcDbEntity*> block_entities(const std::vector<vorn::gi::Primitive>& prims) {
    using vorn::gi::Primitive;
    std::vector<AcDbEntity*> out;
    for (const Primitive& p : prims) {
        switch (p.kind) {
        case Primitive::kPolyline:
            for (std::size_t k = 0; k + 1 < p.points.size(); ++k) out.push_back(new AcDbLine(p.points[k], p.points[k + 1]));
            break;
        case Primitive::kPolygon:
            if (p.points.size() >= 3)
                out.push_back(new AcDbSolid(p.points[0], p.points[1], p.points[2], p.points.size() > 3 ? p.points[3] : p.points[2]));
            break;
        case Primitive::kArc: {
            double start = std::atan2(p.startVector.y, p.startVector.x);
            out.push_back(new AcDbArc(p.center, p.radius, start, start + p.sweep));
            break;
        }
        case Primitive::kText: {
            auto* text = new AcDbMText;
            std::wstring contents;
            for (wchar_t c : p.text) {
                if (c == L'\\' || c == L'{' || c == L'}') contents += L'\\';
                contents += c;
            }
            text->setContents(contents.c_str());
            text->setLocation(p.points[0]);
            text->setTextHeight(p.height);
            text->setDirection(p.direction);
            text->setAttachment(AcDbMText::kMiddleCenter);
            out.push_back(text);
            break;
        }
        default: break;
        }
    }
    return out;
}

}  // namespace

void make_missing_dimension_blocks(AcDbDatabase* db, const std::vector<AcDbKeptEntity*>& kept,
                                   const std::function<void(int, const std::wstring&)>& warn) {
    DatabaseImpl* impl = impl_of(db);
    auto* bt = impl ? AcDbBlockTable::cast(object_of(impl->blockTable)) : nullptr;
    auto* layers = impl ? AcDbSymbolTable::cast(object_of(impl->layerTable)) : nullptr;
    if (!bt || !layers) return;
    AcDbObjectId layerZero;
    {
        ReadGuard g(layers);
        layers->getAt(L"0", layerZero);
    }
    // Which dimensions lack their block is settled before any block is made: a made block may take
    // the name another dimension names in vain.
    auto nameOf = [](const std::vector<Tag>& tags) {
        auto named = std::find_if(tags.begin(), tags.end(), [](const Tag& t) { return t.code == 2; });
        return named != tags.end() ? named->s : std::wstring();
    };
    std::vector<AcDbKeptEntity*> dimensions;
    {
        ReadGuard g(bt);
        for (AcDbKeptEntity* k : kept) {
            if (!k || k->isErased() || !k->keptRecord() || k->keptRecord()->dxfName != L"DIMENSION") continue;
            std::wstring name = nameOf(k->keptRecord()->tags);
            AcDbObjectId existing;
            if (name.empty() || bt->getAt(name.c_str(), existing) != Acad::eOk) dimensions.push_back(k);
        }
    }
    for (AcDbKeptEntity* dim : dimensions) {
        auto& tags = dim->keptRecord()->tags;
        auto named = std::find_if(tags.begin(), tags.end(), [](const Tag& t) { return t.code == 2; });
        std::wstring name = nameOf(tags);
        vorn::gi::Recorder rec;
        draw_dimension_geometry(&rec, db, tags);
        auto entities = block_entities(rec.primitives());
        if (entities.empty()) continue;
        auto* block = new AcDbBlockTableRecord;
        AcDbObjectId blockId;
        {
            RestoreGuard g(block);
            block->setName(L"*D");
        }
        {
            RestoreGuard g(bt);
            if (bt->add(blockId, block) != Acad::eOk) {
                delete block;
                for (AcDbEntity* e : entities) delete e;
                continue;
            }
        }
        for (AcDbEntity* e : entities) {
            e->setLayer(layerZero);
            e->setColorIndex(0);
            e->setLineWeight(AcDb::kLnWtByBlock);
            RestoreGuard g(block);
            if (block->appendAcDbEntity(e) != Acad::eOk) {
                delete e;
                continue;
            }
            ObjectAccess::flags(e) &= static_cast<std::uint16_t>(~(ObjectAccess::kWriter | ObjectAccess::kModified));
        }
        ObjectAccess::flags(block) &= static_cast<std::uint16_t>(~(ObjectAccess::kWriter | ObjectAccess::kModified));
        std::wstring made = std::wstring(block->name());
        if (named != tags.end()) {
            named->s = made;
        } else {
            auto marker = std::find_if(tags.begin(), tags.end(), [](const Tag& t) { return t.code == 100 && t.s == L"AcDbDimension"; });
            tags.insert(marker == tags.end() ? tags.begin() : marker + 1, Tag::str(2, made));
        }
        int line = 0;
        for (const Tag& t : tags)
            if (t.line > 0 && (line == 0 || t.line < line)) line = t.line;
        warn(line, (name.empty() ? std::wstring(L"the DIMENSION record names no block")
                                 : L"the DIMENSION record names the block \"" + name + L"\", which is not defined") +
                       L"; its block " + made + L" is made from its definition points");
    }
}

}  // namespace vorn::db

