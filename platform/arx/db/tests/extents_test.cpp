// The header's extents that a save writes: a block reference's part, worked out from its block's
// content drawn once, must be the very numbers that drawing the reference gives, whatever the block
// holds and however the reference is placed.
#include "test_support.h"

#include <win/text.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Awkward numbers: sums and products of them round, so a box moved instead of the geometry shows.
constexpr double kA = 1234.5678901, kB = -0.1, kC = 7.3e-3;

// One kind of block content: a name, a factory that builds new entities on each call, and the base
// point handed to dbtest::make_block.
struct Block {
    const ACHAR* name;
    std::function<std::vector<AcDbEntity*>()> make;
    AcGePoint3d origin;
};

AcDbPolyline* bulged() {
    auto* p = new AcDbPolyline;
    // Bulge 0.41 arcs the segment from vertex 0 to 1; -1.3 on vertex 2 arcs the closing segment
    // back to vertex 0, bowing the other way.
    p->addVertexAt(0, {kB, kC}, 0.41);
    p->addVertexAt(1, {kA / 7, 0.3}, 0.0);
    p->addVertexAt(2, {kA / 9, kA / 11}, -1.3);
    p->setClosed(true);
    return p;
}

AcDbPolyline* straight() {
    auto* p = new AcDbPolyline;
    // No bulges and not closed, so the extents rest on the vertices alone.
    p->addVertexAt(0, {kB, kC});
    p->addVertexAt(1, {kA / 3, 0.7});
    p->addVertexAt(2, {kA / 13, kA / 17});
    return p;
}

// True gives a constant attribute definition, which the block draws itself; false gives plain
// text.
AcDbText* text(bool constantDefinition) {
    if (constantDefinition) {
        auto* d = new AcDbAttributeDefinition({kA / 19, kC, 0}, L"FIXED", L"KIND", L"Kind");
        d->setConstant(true);
        d->setHeight(2.7);
        d->setRotation(0.2);
        return d;
    }
    auto* t = new AcDbText({kA / 23, kB, 0.0}, L"Stone 12");
    t->setHeight(1.3);
    return t;
}

// Built once on first call. The lambdas make entities afresh each time, so one spec can fill any
// number of databases.
const std::vector<Block>& blocks() {
    static const std::vector<Block> all = {
        {L"POINTS",
         [] {
             return std::vector<AcDbEntity*>{straight(), new AcDbLine({kB, kB, kC}, {kA / 5, kA / 29, -kC}),
                                             new AcDbSolid({0, 0, 0}, {kC, 1, 0}, {2, kB, 0}, {3, 3, 0})};
         },
         {}},
        {L"ARCS",
         [] {
             return std::vector<AcDbEntity*>{bulged(), new AcDbCircle({kA / 31, kB, 0}, AcGeVector3d::kZAxis, 3.3),
                                             new AcDbArc({kC, kA / 37, 0}, 2.9, 0.3, 2.2)};
         },
         {3.3, -7.1, 0.0}},
        {L"TEXTS", [] { return std::vector<AcDbEntity*>{text(false), text(true), straight()}; }, {kB, kC, 0}},
        {L"EMPTY", [] { return std::vector<AcDbEntity*>{}; }, {}},
        {L"HIDDEN",
         [] {
             // Neither entity here draws in the block, so a reference to it may have no extents of
             // its own.
             AcDbEntity* e = straight();
             e->setVisibility(AcDb::kInvisible);
             auto* d = new AcDbAttributeDefinition({1, 1, 0}, L"", L"ID", L"Id");  // shows through attributes only
             return std::vector<AcDbEntity*>{e, d};
         },
         {}},
    };
    return all;
}

// Each call adds a new block to db, even when the same spec was added before.
AcDbObjectId make_block(AcDbDatabase& db, const Block& spec) { return dbtest::make_block(db, spec.name, spec.make(), spec.origin); }

// A block whose content is a reference to another (a transform inside a transform).
AcDbObjectId make_nesting_block(AcDbDatabase& db, AcDbObjectId inner) {
    // Placed at (kA/41, kB) and scaled 1.7, so ARCS's own base point and this scale compose with
    // the outer reference's transform.
    auto* r = new AcDbBlockReference({kA / 41, kB, 0}, inner);
    r->setScaleFactors(AcGeScale3d(1.7, 1.7, 1.7));
    return dbtest::make_block(db, L"NESTING", {r});
}

struct Placement {
    const char* what;
    std::function<void(AcDbBlockReference*)> place;
    // Turns on the attribute that add_reference appends. In "an invisible reference" it is on
    // while the reference itself is off.
    bool visibleAttribute = false;
};

const std::vector<Placement>& placements() {
    static const std::vector<Placement> all = {
        {"a shift", [](AcDbBlockReference*) {}},
        {"a shift with a visible attribute", [](AcDbBlockReference*) {}, true},
        {"a uniform scale", [](AcDbBlockReference* r) { r->setScaleFactors(AcGeScale3d(2.5, 2.5, 2.5)); }},
        {"a non-uniform scale", [](AcDbBlockReference* r) { r->setScaleFactors(AcGeScale3d(1.7, 0.3, 1.1)); }},
        {"a mirror", [](AcDbBlockReference* r) { r->setScaleFactors(AcGeScale3d(-1.0, 1.0, 1.0)); }},
        {"a rotation", [](AcDbBlockReference* r) { r->setRotation(0.3); }},
        {"a quarter turn", [](AcDbBlockReference* r) { r->setRotation(M_PI / 2); }},
        {"a normal down", [](AcDbBlockReference* r) { r->setNormal(AcGeVector3d(0, 0, -1)); }},
        {"a tilted normal", [](AcDbBlockReference* r) { r->setNormal(AcGeVector3d(0.2, -0.3, 0.9)); }},
        {"an invisible reference", [](AcDbBlockReference* r) { r->setVisibility(AcDb::kInvisible); }, true},
    };
    return all;
}

// Adds the reference to model space and gives its extents as drawing it finds them.
Acad::ErrorStatus add_reference(AcDbDatabase& db, AcDbObjectId block, const Placement& how, const AcGePoint3d& at,
                                AcDbExtents& drawn) {
    // The placement is applied before the reference enters the database, so it is already set when
    // the attribute is appended.
    auto* r = new AcDbBlockReference(at, block);
    how.place(r);
    AcDbObjectId id = dbtest::add(db, r);
    AcDbBlockReference* open = nullptr;
    EXPECT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    // The attribute's position is the reference point plus an offset, in world coordinates rather
    // than block coordinates.
    auto* a = new AcDbAttribute(at + AcGeVector3d(kC, kA / 43, 0), L"DL-0815", L"ID");
    a->setHeight(0.9);
    a->setInvisible(!how.visibleAttribute);
    EXPECT_EQ(open->appendAttribute(a), Acad::eOk);
    // Once appended the attribute belongs to the reference, and it is closed so the reference can
    // be measured with it.
    a->close();
    open->downgradeOpen();
    // Measured after the append, so the attribute counts when visible. On failure `drawn` is left
    // as the caller passed it.
    Acad::ErrorStatus es = open->getGeomExtents(drawn);
    open->close();
    return es;
}

void expect_header(AcDbDatabase& db, const AcDbExtents& drawn, const std::string& what) {
    std::wstring file = dbtest::temp_file("extents.dxf");
    // ASSERT_EQ returns from this function, so a failed save skips the comparison.
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << vorn::db::last_file_error();
    // Read after saving, so these are the values the save put in the header.
    AcGePoint3d lo = db.extmin(), hi = db.extmax();
    for (unsigned i = 0; i < 3; ++i) {
        // To the last bit: the header's numbers go to the file as they are.
        EXPECT_EQ(lo[i], drawn.minPoint()[i]) << what << ", coordinate " << i;
        EXPECT_EQ(hi[i], drawn.maxPoint()[i]) << what << ", coordinate " << i;
    }
}

// Builds a fresh copy of the named block in db; an unknown name gives a null id.
AcDbObjectId block_named(AcDbDatabase& db, const ACHAR* name) {
    for (const Block& b : blocks())
        if (std::wstring(b.name) == name) return make_block(db, b);
    return {};
}

}  // namespace

// Six contents times ten placements makes sixty cases, each in its own database so no extents
// carry over.
TEST(HeaderExtents, AReferenceCountsAsDrawingItGivesToTheLastBit) {
    std::vector<std::wstring> contents;
    for (const Block& b : blocks()) contents.push_back(b.name);
    contents.push_back(L"NESTING");
    for (const std::wstring& content : contents)
        for (const Placement& how : placements()) {
            std::string what = vorn::win::to_utf8(content) + " through " + how.what;
            AcDbDatabase db;
            // NESTING first builds ARCS in the same database, then wraps a reference to it.
            AcDbObjectId block = content == L"NESTING" ? make_nesting_block(db, block_named(db, L"ARCS"))
                                                       : block_named(db, content.c_str());
            AcDbExtents drawn;
            Acad::ErrorStatus es = add_reference(db, block, how, {kA, kA / 3, kC}, drawn);
            if (es != Acad::eOk) {
                // Nothing drawn: the header says there are no extents.
                EXPECT_EQ(es, Acad::eInvalidExtents) << what;
                // Compared against default-constructed extents, which stand for "none".
                expect_header(db, AcDbExtents(), what);
                continue;
            }
            expect_header(db, drawn, what);
        }
}

// Twenty references in one database, two per placement; the header must equal the union of those
// that drew.
TEST(HeaderExtents, ManyReferencesOfOneBlockMakeTheirUnionAndEzdxfAuditsTheDrawing) {
    AcDbDatabase db;
    AcDbObjectId arcs = block_named(db, L"ARCS"), points = block_named(db, L"POINTS");
    AcDbExtents all;
    int n = 0;
    for (const Placement& how : placements())
        for (AcDbObjectId block : {arcs, points}) {
            AcDbExtents drawn;
            // Spread over a few hundred metres, both signs, so that each reference's shift rounds.
            AcGePoint3d at(kA * (n % 7) - 3000.3, kB * n * 1013 + 17.17, 0);
            // References without extents add nothing to the union, matching the header's view.
            if (add_reference(db, block, how, at, drawn) == Acad::eOk) all.addExt(drawn);
            ++n;
        }
    expect_header(db, all, "the union");
    // Checks the file under the name that expect_header just saved to.
    std::string report = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/ezdxf_check.py '" +
                                     vorn::win::to_utf8(dbtest::temp_file("extents.dxf")) + "'");
    // The checker's output must contain "AUDIT 0"; otherwise the whole report is shown.
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
}
