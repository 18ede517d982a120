// line, pline (with arcs), circle, arc, spline, rectang, insert, erase, move, grip, undo and layer.
#include "draw_commands.h"

#include "documents.h"

#include <arx/ed/command_stack.h>
#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/ed/selection.h>
#include <arx/rx/print.h>

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/host_services.h>
#include <arx/db/layer.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/db/spline.h>
#include <arx/db/text.h>
#include <arx/db/tables.h>

#include <win/path.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vorn::host {
namespace {

// May be null when no drawing is open; append checks for that.
AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

// Converts a picked point from the user coordinate system to world coordinates; if the conversion
// fails, the point is used as given.
AcGePoint3d world(const ads_point p) {
    ads_point w;
    if (!acdbUcs2Wcs(p, w, false)) return {p[0], p[1], p[2]};
    return {w[0], w[1], w[2]};
}

// The current UCS Z axis, used as the circle's normal; world Z when the UCS matrix cannot be had.
AcGeVector3d ucs_normal() {
    AcGeMatrix3d m;
    if (!acdbUcsMatrix(m)) return AcGeVector3d::kZAxis;
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    return z.normal();
}

// Appends the entity to model space with the drawing's current layer and colour; closes it.
bool append(AcDbEntity* e) {
    // On every failure the entity is deleted, so a caller must not touch its pointer after false.
    // On success it is closed, and cmd_line then only reads its object id.
    AcDbDatabase* db = working();
    if (!db) {
        delete e;
        acutPrintf(L"\nNo drawing is open.\n");
        return false;
    }
    e->setDatabaseDefaults(db);
    AcDbBlockTable* table = nullptr;
    AcDbBlockTableRecord* ms = nullptr;
    AcDbObjectId msId;
    Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForRead);
    if (es == Acad::eOk) {
        es = table->getAt(ACDB_MODEL_SPACE, msId);
        // The block table is closed before model space is opened for write.
        table->close();
    }
    if (es == Acad::eOk) es = acdbOpenObject(ms, msId, AcDb::kForWrite);
    if (es == Acad::eOk) {
        es = ms->appendAcDbEntity(e);
        ms->close();
    }
    if (es != Acad::eOk) {
        delete e;
        acutPrintf(L"\nThe entity could not be added to model space.\n");
        vorn::ed::mark_failure(L"the entity could not be added to model space");
        return false;
    }
    e->close();
    return true;
}

// Each segment is appended as soon as its point is given, so it stays in the drawing even if the
// command is cancelled later; made holds their ids for Undo.
void cmd_line() {
    ads_point first, from, to;
    if (acedGetPoint(nullptr, L"\nSpecify first point: ", first) != RTNORM) return;
    ads_point_set(first, from);
    std::vector<AcDbObjectId> made;
    for (;;) {
        acedInitGet(0, L"Undo Close");
        int rc = acedGetPoint(from, L"\nSpecify next point or [Close/Undo]: ", to);
        if (rc == RTKWORD) {
            // Room for the longest keyword of the acedInitGet list; acedGetInput fetches the
            // keyword that made acedGetPoint return RTKWORD.
            ACHAR kw[16];
            acedGetInput(kw);
            if (std::wstring(kw) == L"Close") {
                append(new AcDbLine(world(from), world(first)));
                return;
            }
            // Undo takes back the last segment: erase it and start again from its start.
            if (made.empty()) continue;
            AcDbLine* line = nullptr;
            if (acdbOpenObject(line, made.back(), AcDb::kForWrite) == Acad::eOk) {
                AcGePoint3d s = line->startPoint();
                ads_point w = {s.x, s.y, s.z};
                // The erased segment's start, converted back to UCS, so from stays in the same
                // coordinates as picked points and the next point rubber-bands from it.
                acdbWcs2Ucs(w, from, false);
                line->erase();
                line->close();
            }
            made.pop_back();
            continue;
        }
        // Enter or Esc ends the command; the segments drawn so far remain.
        if (rc != RTNORM) return;
        auto* line = new AcDbLine(world(from), world(to));
        if (!append(line)) return;
        made.push_back(line->objectId());
        ads_point_set(to, from);
    }
}

// bulge belongs to the segment that leaves this vertex: 0 is straight, positive turns
// counter-clockwise; the last vertex's bulge only counts when the polyline closes.
struct Vertex {
    AcGePoint2d point;
    double bulge;
};

bool append_polyline(const std::vector<Vertex>& vertices, bool closed) {
    // Fewer than two vertices make nothing and return false.
    if (vertices.size() < 2) return false;
    auto* pl = new AcDbPolyline();
    for (unsigned int i = 0; i < vertices.size(); ++i) pl->addVertexAt(i, vertices[i].point, vertices[i].bulge);
    pl->setClosed(closed);
    return append(pl);
}

// The bulge of an arc from a to b that leaves a along the direction d (tangent continuation).
double tangent_bulge(const AcGePoint2d& a, const AcGePoint2d& b, const AcGeVector2d& d) {
    AcGeVector2d chord = b - a;
    if (chord.length() == 0) return 0;
    // theta is the signed angle from d to the chord. For a=(0,0), b=(0,2), d=(1,0): theta =
    // atan2(2, 0) = 90°, bulge = tan 45° = 1, a counter-clockwise semicircle centred at (0,1). A
    // zero-length chord gives a straight segment.
    double theta = std::atan2(d.x * chord.y - d.y * chord.x, d.x * chord.x + d.y * chord.y);
    return std::tan(theta / 2);
}

// The direction in which a segment with the bulge arrives at its end.
AcGeVector2d end_direction(const AcGePoint2d& a, const AcGePoint2d& b, double bulge) {
    AcGeVector2d chord = (b - a).normal();
    // Continuing the example, bulge 1 gives theta 90°; the chord (0,1) turned by 90° is (-1,0),
    // the direction at the top of that semicircle. Bulge 0 gives the chord itself.
    double theta = 2 * std::atan(bulge);  // half the included angle
    // The end tangent is the chord turned by theta (the start tangent by -theta).
    return {chord.x * std::cos(theta) - chord.y * std::sin(theta), chord.x * std::sin(theta) + chord.y * std::cos(theta)};
}

// Drops the world Z, since the polyline's vertices are two-dimensional.
AcGePoint2d flat(const ads_point p) {
    AcGePoint3d w = world(p);
    return {w.x, w.y};
}

// dir is the direction in which the last segment arrives at the last vertex, so an arc segment
// continues tangentially; before any segment it points along +X. The keyword list switches with
// the mode.
void cmd_pline() {
    ads_point start, last, p;
    if (acedGetPoint(nullptr, L"\nSpecify start point: ", start) != RTNORM) return;
    std::vector<Vertex> v = {{flat(start), 0.0}};
    ads_point_set(start, last);
    bool arcs = false;
    AcGeVector2d dir(1, 0);
    for (;;) {
        if (arcs) acedInitGet(0, L"Line Close Undo");
        else acedInitGet(0, L"Arc Close Undo");
        int rc = acedGetPoint(last, arcs ? L"\nSpecify endpoint of arc or [Line/Close/Undo]: "
                                         : L"\nSpecify next point or [Arc/Close/Undo]: ",
                              p);
        if (rc == RTKWORD) {
            ACHAR kw[16];
            acedGetInput(kw);
            std::wstring k = kw;
            if (k == L"Arc") arcs = true;
            else if (k == L"Line") arcs = false;
            else if (k == L"Close") {
                if (v.size() < 2) {
                    acutPrintf(L"\nA polyline needs two points before it can close.\n");
                    continue;
                }
                // The closing segment runs from the last vertex to the first, so in arc mode its
                // bulge goes on the last vertex.
                if (arcs) v.back().bulge = tangent_bulge(v.back().point, v.front().point, dir);
                append_polyline(v, true);
                return;
            } else if (k == L"Undo" && v.size() > 1) {
                v.pop_back();
                v.back().bulge = 0.0;
                AcGePoint3d b(v.back().point.x, v.back().point.y, 0);
                ads_point w = {b.x, b.y, b.z};
                acdbWcs2Ucs(w, last, false);
                if (v.size() > 1) {
                    const Vertex& prev = v[v.size() - 2];
                    dir = end_direction(prev.point, v.back().point, prev.bulge);
                }
            }
            continue;
        }
        if (rc != RTNORM) break;  // Enter ends the polyline; Esc keeps what was given too
        AcGePoint2d q = flat(p);
        // The bulge goes on the vertex the segment leaves, before the new vertex is pushed.
        if (arcs) v.back().bulge = tangent_bulge(v.back().point, q, dir);
        dir = end_direction(v.back().point, q, v.back().bulge);
        v.push_back({q, 0.0});
        ads_point_set(p, last);
    }
    if (v.size() >= 2) append_polyline(v, false);
}

void cmd_circle() {
    ads_point c;
    ads_real r;
    if (acedGetPoint(nullptr, L"\nSpecify center point for circle: ", c) != RTNORM) return;
    // Rejects Enter, zero and negative values, so the radius is positive; the distance is measured
    // from the centre.
    acedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
    if (acedGetDist(c, L"\nSpecify radius of circle: ", &r) != RTNORM) return;
    append(new AcDbCircle(world(c), ucs_normal(), r));
}

void cmd_arc() {
    ads_point a, b, c;
    if (acedGetPoint(nullptr, L"\nSpecify start point of arc: ", a) != RTNORM) return;
    if (acedGetPoint(a, L"\nSpecify second point of arc: ", b) != RTNORM) return;
    if (acedGetPoint(b, L"\nSpecify end point of arc: ", c) != RTNORM) return;
    AcGePoint2d p = flat(a), q = flat(b), s = flat(c);
    // d is zero for collinear points, tested against an absolute tolerance. For p=(0,0), q=(1,1),
    // s=(2,0), d = 2·(0 + 0 + 2·(0−1)) = −4.
    double d = 2 * (p.x * (q.y - s.y) + q.x * (s.y - p.y) + s.x * (p.y - q.y));
    if (std::abs(d) < 1e-12) {
        acutPrintf(L"\nThe three points lie on a line: no arc.\n");
        vorn::ed::mark_failure(L"the arc's points lie on a line");
        return;
    }
    auto sq = [](const AcGePoint2d& t) { return t.x * t.x + t.y * t.y; };
    // The circumcentre of the three points. For the example: m.x = (0 + 0 + 4·(0−1)) / −4 = 1, m.y
    // = (0 + 2·(0−2) + 4·(1−0)) / −4 = 0, so the centre is (1,0) and the radius is 1.
    AcGePoint2d m((sq(p) * (q.y - s.y) + sq(q) * (s.y - p.y) + sq(s) * (p.y - q.y)) / d,
                  (sq(p) * (s.x - q.x) + sq(q) * (p.x - s.x) + sq(s) * (q.x - p.x)) / d);
    double r = (p - m).length();
    double ap = std::atan2(p.y - m.y, p.x - m.x), as = std::atan2(s.y - m.y, s.x - m.x);
    // Counter-clockwise from start to end when the second point lies to the left of the chord.
    bool ccw = (q.x - p.x) * (s.y - p.y) - (q.y - p.y) * (s.x - p.x) > 0;
    AcGePoint3d center(m.x, m.y, world(a).z);
    // An arc runs counter-clockwise from its start angle, so a clockwise pick swaps the ends. In
    // the example the cross product is 1·0 − 1·2 = −2, so the arc runs from 0 to π through (1,1).
    // The centre takes the first point's world Z.
    append(ccw ? new AcDbArc(center, r, ap, as) : new AcDbArc(center, r, as, ap));
}

void cmd_spline() {
    ads_point p, last;
    AcGePoint3dArray fit;
    // Fit points in world coordinates, gathered until Enter or Esc. The constructor gets 4 as the
    // order and 0.0 as the fit tolerance.
    if (acedGetPoint(nullptr, L"\nSpecify first point: ", p) != RTNORM) return;
    fit.append(world(p));
    ads_point_set(p, last);
    for (;;) {
        int rc = acedGetPoint(last, L"\nEnter next point: ", p);
        if (rc != RTNORM) break;
        fit.append(world(p));
        ads_point_set(p, last);
    }
    if (fit.length() < 2) {
        acutPrintf(L"\nA spline needs two points at least.\n");
        return;
    }
    append(new AcDbSpline(fit, 4, 0.0));
}

void cmd_rectang() {
    ads_point a, b;
    if (acedGetPoint(nullptr, L"\nSpecify first corner point: ", a) != RTNORM) return;
    if (acedGetCorner(a, L"\nSpecify other corner point: ", b) != RTNORM) return;
    // The other two corners mix the two points' coordinates, in the first point's Z. The order a,
    // c1, b, c3 goes round the rectangle: a=(0,0), b=(4,3) gives (0,0), (4,0), (4,3), (0,3).
    ads_point c1 = {b[0], a[1], a[2]}, c3 = {a[0], b[1], a[2]};
    append_polyline({{flat(a), 0}, {flat(c1), 0}, {flat(b), 0}, {flat(c3), 0}}, true);
}

// The block of the name in the drawing, or read from NAME.dwg (or .dxf) in the current folder.
AcDbObjectId find_or_load_block(const std::wstring& name) {
    AcDbDatabase* db = working();
    std::wstring file = name;
    // Folder and extension are stripped: "C:/blocks/door.dxf" gives "door". With no separator,
    // find_last_of is npos and npos + 1 is 0, so the whole name is kept.
    std::wstring base = file.substr(file.find_last_of(L"\\/") + 1);
    if (auto dot = base.rfind(L'.'); dot != std::wstring::npos) base.erase(dot);
    // A drawing named by its path becomes the block of its file name, so the next insert of the
    // same path finds that block.
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (db->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
        // The name as typed is tried first, then its base name.
        if (table->getAt(name.c_str(), id) != Acad::eOk) table->getAt(base.c_str(), id);
        table->close();
    }
    if (!id.isNull()) return id;
    // .dwg is added when the name has no dot, or when its last dot lies in a folder name: in
    // "../blocks/door" the last dot is at 1 and the name starts at 10.
    if (file.find(L'.') == std::wstring::npos || file.rfind(L'.') < file.find_last_of(L"\\/") + 1) file += L".dwg";
    AcDbDatabase source(false);
    if (source.readDwgFile(vorn::win::to_windows_path(vorn::win::to_native_path(std::wstring_view(file))).c_str()) !=
        Acad::eOk)
        return {};
    // The source drawing is inserted under the base name; a read or insert failure returns a null
    // id, which the caller reports.
    if (db->insert(id, base.c_str(), &source) != Acad::eOk) return {};
    return id;
}

// As the host does with attribute requests on: one answer per non-constant attribute definition of
// the block, in the block's order; Enter keeps the definition's default text. False when cancelled.
bool ask_attributes(AcDbBlockReference* ref, AcDbObjectId block) {
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForRead) != Acad::eOk) return true;
    AcDbObjectIdArray ids = record->entityIds();
    record->close();
    for (const AcDbObjectId& id : ids) {
        AcDbAttributeDefinition* def = nullptr;
        if (acdbOpenObject(def, id, AcDb::kForRead) != Acad::eOk) continue;
        if (def->isConstant()) {
            def->close();
            continue;
        }
        // The definition's prompt when it has one, else its tag.
        std::wstring label = def->promptConst() && def->promptConst()[0] ? def->promptConst() : def->tagConst();
        std::wstring prompt = L"\nEnter attribute value " + label + L" <" + def->textStringConst() + L">: ";
        ACHAR value[512];
        if (acedGetString(1, prompt.c_str(), value) != RTNORM) {
            def->close();
            return false;
        }
        auto* attribute = new AcDbAttribute();
        attribute->setAttributeFromBlock(def, ref->blockTransform());
        // An empty answer leaves the text that setAttributeFromBlock took from the definition.
        if (value[0]) attribute->setTextString(value);
        def->close();
        ref->appendAttribute(attribute);
    }
    return true;
}

void cmd_insert() {
    ACHAR name[512];
    // An empty name ends the command without a message.
    if (acedGetString(1, L"\nEnter block name: ", name) != RTNORM || !name[0]) return;
    AcDbObjectId block = find_or_load_block(name);
    if (block.isNull()) {
        acutPrintf(L"\nBlock %s not found.\n", name);
        vorn::ed::mark_failure(std::wstring(L"no block ") + name);
        return;
    }
    ads_point p;
    if (acedGetPoint(nullptr, L"\nSpecify insertion point: ", p) != RTNORM) return;
    ads_real scale = 1.0, rotation = 0.0;
    // Zero is rejected, negative scales are not; Enter keeps 1, and the one factor is used for all
    // three axes.
    acedInitGet(RSG_NOZERO, nullptr);
    int rc = acedGetReal(L"\nEnter scale factor <1>: ", &scale);
    if (rc == RTNONE) scale = 1.0;
    else if (rc != RTNORM) return;
    rc = acedGetAngle(p, L"\nSpecify rotation angle <0>: ", &rotation);
    if (rc == RTNONE) rotation = 0.0;
    else if (rc != RTNORM) return;
    auto* ref = new AcDbBlockReference(world(p), block);
    ref->setScaleFactors(AcGeScale3d(scale));
    ref->setRotation(rotation);
    if (!ask_attributes(ref, block)) {
        delete ref;
        return;
    }
    append(ref);
}

// What a command did to the entities of a selection.
struct SelectionOutcome {
    // Entities the action succeeded on.
    int done = 0;
    int onLockedLayer = 0;  // not opened: they lie on a locked layer
    int tiedToLocked = 0;   // refused: changing them would change an object on a locked layer
    int refused = 0;        // refused for another reason
};

// Hands each entity of the selection, open for write, to the action, and counts how it went.
template <typename Action>
SelectionOutcome for_each_selected(const ads_name ss, Action action) {
    SelectionOutcome outcome;
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    for (Adesk::Int32 i = 0; i < n; ++i) {
        ads_name en;
        AcDbObjectId id;
        AcDbEntity* e = nullptr;
        if (acedSSName(ss, i, en) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) continue;
        Acad::ErrorStatus es = acdbOpenAcDbEntity(e, id, AcDb::kForWrite);
        if (es == Acad::eOnLockedLayer) ++outcome.onLockedLayer;
        if (es != Acad::eOk) continue;
        es = action(e);
        e->close();
        if (es == Acad::eOk) ++outcome.done;
        else ++(es == Acad::eOnLockedLayer ? outcome.tiedToLocked : outcome.refused);
    }
    return outcome;
}

// As the host says it: "1 was on a locked layer.", "2 were on a locked layer.".
void report_locked(const SelectionOutcome& outcome, const wchar_t* verb) {
    if (outcome.onLockedLayer)
        acutPrintf(L"%d %s on a locked layer.\n", outcome.onLockedLayer, outcome.onLockedLayer == 1 ? L"was" : L"were");
    if (outcome.tiedToLocked)
        acutPrintf(L"%d could not be %s (an object they are tied to lies on a locked layer)\n", outcome.tiedToLocked, verb);
}

void cmd_erase() {
    ads_name ss;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
    // The selection is freed right after the pass and before the report.
    SelectionOutcome outcome = for_each_selected(ss, [](AcDbEntity* e) { return e->erase(); });
    acedSSFree(ss);
    if (outcome.done) acutPrintf(L"%d erased\n", outcome.done);
    if (outcome.refused)
        acutPrintf(L"%d could not be erased (the module that made them is not loaded)\n", outcome.refused);
    report_locked(outcome, L"erased");
}

void cmd_move() {
    ads_name ss;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
    ads_point base, to;
    int rc = acedGetPoint(nullptr, L"\nSpecify base point: ", base);
    // The second point is asked relative to the base point; the shift is taken between the two
    // points in world coordinates. No count of moved entities is printed.
    if (rc == RTNORM) rc = acedGetPoint(base, L"\nSpecify second point: ", to);
    if (rc == RTNORM) {
        AcGeMatrix3d shift = AcGeMatrix3d::translation(world(to) - world(base));
        SelectionOutcome outcome = for_each_selected(ss, [&shift](AcDbEntity* e) { return e->transformBy(shift); });
        if (outcome.refused) acutPrintf(L"%d could not be moved\n", outcome.refused);
        report_locked(outcome, L"moved");
    }
    acedSSFree(ss);
}

// Moves one grip of a picked entity, as dragging it would: the entity's own grip protocol decides
// what moves (a wall vertex, a column sliding along its wall).
void cmd_grip() {
    ads_name en;
    ads_point picked;
    if (acedEntSel(L"\nSelect object: ", en, picked) != RTNORM) return;
    AcDbObjectId id;
    AcDbEntity* e = nullptr;
    Acad::ErrorStatus opened = acdbGetObjectId(id, en);
    if (opened == Acad::eOk) opened = acdbOpenAcDbEntity(e, id, AcDb::kForWrite);
    if (opened == Acad::eOnLockedLayer) {
        acutPrintf(L"\nThe object is on a locked layer.\n");
        vorn::ed::mark_failure(L"the picked object is on a locked layer");
        return;
    }
    if (opened != Acad::eOk) {
        acutPrintf(L"\nThe object cannot be opened.\n");
        vorn::ed::mark_failure(L"the picked object cannot be opened");
        return;
    }
    AcGePoint3dArray grips;
    AcDbIntArray modes, geomIds;
    // The entity stays open for write across the prompts that follow, and each exit path below
    // closes it.
    e->getGripPoints(grips, modes, geomIds);
    if (grips.isEmpty()) {
        e->close();
        acutPrintf(L"\nThe object has no grips.\n");
        vorn::ed::mark_failure(L"the picked object has no grips");
        return;
    }
    int index = 0;
    // Negative indices are rejected and Enter means grip 0; an index past the last grip is
    // reported as a failure below.
    acedInitGet(RSG_NONEG, nullptr);
    std::wstring prompt = L"\nEnter grip index (0-" + std::to_wstring(grips.length() - 1) + L") <0>: ";
    int rc = acedGetInt(prompt.c_str(), &index);
    if (rc == RTNONE) index = 0;
    else if (rc != RTNORM) {
        e->close();
        return;
    }
    if (index >= grips.length()) {
        e->close();
        acutPrintf(L"\nThe object has no grip %d.\n", index);
        vorn::ed::mark_failure(L"grip index out of range");
        return;
    }
    // The grip's point answers in the user coordinate system, as a picked point would.
    AcGePoint3d grip = grips[index];
    ads_point gripWorld = {grip.x, grip.y, grip.z}, base = {grip.x, grip.y, grip.z}, to;
    acdbWcs2Ucs(gripWorld, base, false);
    if (acedGetPoint(base, L"\nSpecify new point: ", to) != RTNORM) {
        e->close();
        return;
    }
    AcDbIntArray indices;
    indices.append(index);
    // The grip is in world coordinates, so the offset is the new point in world coordinates minus
    // the grip.
    Acad::ErrorStatus moved = e->moveGripPointsAt(indices, world(to) - grip);
    e->close();
    if (moved == Acad::eOnLockedLayer) {
        acutPrintf(L"\nThe object cannot be changed (an object it is tied to lies on a locked layer).\n");
        vorn::ed::mark_failure(L"the grip would change an object on a locked layer");
    } else if (moved != Acad::eOk) {
        acutPrintf(L"\nThe grip cannot be moved.\n");
        vorn::ed::mark_failure(L"the grip cannot be moved");
    }
}

void cmd_undo() {
    int n = 1;
    // Zero and negative counts are rejected and Enter means 1. The loop stops at the first undo
    // that fails, so asking for 3 with two commands recorded prints "2 undone".
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    int rc = acedGetInt(L"\nEnter the number of operations to undo <1>: ", &n);
    if (rc == RTNONE) n = 1;
    else if (rc != RTNORM) return;
    int undone = 0;
    while (undone < n && undo_last_command()) ++undone;
    if (undone == 0) acutPrintf(L"\nNothing to undo.\n");
    else acutPrintf(L"\n%d undone\n", undone);
}

// A null id when the layer table cannot be read or has no such name.
AcDbObjectId layer_id(const std::wstring& name) {
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (working()->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return id;
    table->getAt(name.c_str(), id);
    table->close();
    return id;
}

// An existing layer is returned as it is. If the name is refused or the record cannot be added,
// the record is deleted and a null id is returned.
AcDbObjectId make_layer(const std::wstring& name) {
    AcDbObjectId id = layer_id(name);
    if (!id.isNull()) return id;
    AcDbLayerTable* table = nullptr;
    if (working()->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return id;
    auto* rec = new AcDbLayerTableRecord();
    if (rec->setName(name.c_str()) != Acad::eOk || table->add(id, rec) != Acad::eOk) {
        delete rec;
        table->close();
        return {};
    }
    rec->close();
    table->close();
    return id;
}

// Options repeat until Enter or Esc. A failed Color or Set is marked and the loop goes on, so a
// script can continue. Make finds or creates a layer and makes it current, New creates one without
// making it current, and Set needs an existing layer.
void cmd_layer() {
    if (!working()) return;
    for (;;) {
        ACHAR kw[32];
        acedInitGet(0, L"? Make Set New Color");
        int rc = acedGetKword(L"\nEnter an option [?/Make/Set/New/Color]: ", kw);
        if (rc != RTNORM) return;
        std::wstring k = kw;
        if (k == L"?") {
            AcDbLayerTable* table = nullptr;
            if (working()->getLayerTable(table, AcDb::kForRead) != Acad::eOk) continue;
            AcDbLayerTableIterator* it = nullptr;
            if (table->newIterator(it) == Acad::eOk) {
                for (; !it->done(); it->step()) {
                    AcDbLayerTableRecord* rec = nullptr;
                    if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk) continue;
                    const ACHAR* n = nullptr;
                    rec->getName(n);
                    // Lists each layer with its colour index; a record that cannot be opened is
                    // skipped.
                    acutPrintf(L"%s  colour %d\n", n ? n : L"", static_cast<int>(rec->color().colorIndex()));
                    rec->close();
                }
                delete it;
            }
            table->close();
            continue;
        }
        ACHAR name[256];
        if (k == L"Color") {
            int color;
            acedInitGet(RSG_NONULL, nullptr);
            if (acedGetInt(L"\nEnter color number (1-255): ", &color) != RTNORM) return;
            // The range is checked here because acedInitGet only rules out an empty answer.
            if (color < 1 || color > 255) {
                acutPrintf(L"\nA colour number is 1 to 255.\n");
                vorn::ed::mark_failure(L"colour out of range");
                continue;
            }
            if (acedGetString(1, L"\nEnter name of layer for color: ", name) != RTNORM) return;
            AcDbLayerTableRecord* rec = nullptr;
            if (acdbOpenObject(rec, layer_id(name), AcDb::kForWrite) != Acad::eOk) {
                acutPrintf(L"\nNo layer %s.\n", name);
                vorn::ed::mark_failure(std::wstring(L"no layer ") + name);
                continue;
            }
            rec->setColor(AcCmColor::fromIndex(static_cast<Adesk::UInt16>(color)));
            rec->close();
            continue;
        }
        if (acedGetString(1, k == L"Set" ? L"\nEnter layer name to make current: " : L"\nEnter name for layer: ", name) != RTNORM)
            return;
        AcDbObjectId id = k == L"Set" ? layer_id(name) : make_layer(name);
        if (id.isNull()) {
            acutPrintf(L"\nNo layer %s.\n", name);
            vorn::ed::mark_failure(std::wstring(L"no layer ") + name);
            continue;
        }
        if (k != L"New") working()->setClayer(id);
    }
}

}  // namespace

// Each command is registered in the host group with the same global and local name and no flags.
void register_draw_commands() {
    auto* s = acedRegCmds;
    const wchar_t* g = vorn::ed::kHostCommandGroup;
    s->addCommand(g, L"LINE", L"LINE", 0, cmd_line);
    s->addCommand(g, L"PLINE", L"PLINE", 0, cmd_pline);
    s->addCommand(g, L"CIRCLE", L"CIRCLE", 0, cmd_circle);
    s->addCommand(g, L"ARC", L"ARC", 0, cmd_arc);
    s->addCommand(g, L"SPLINE", L"SPLINE", 0, cmd_spline);
    s->addCommand(g, L"RECTANG", L"RECTANG", 0, cmd_rectang);
    s->addCommand(g, L"INSERT", L"INSERT", 0, cmd_insert);
    s->addCommand(g, L"ERASE", L"ERASE", 0, cmd_erase);
    s->addCommand(g, L"MOVE", L"MOVE", 0, cmd_move);
    s->addCommand(g, L"GRIP", L"GRIP", 0, cmd_grip);
    s->addCommand(g, L"UNDO", L"UNDO", 0, cmd_undo);
    s->addCommand(g, L"LAYER", L"LAYER", 0, cmd_layer);
}

}  // namespace vorn::host
