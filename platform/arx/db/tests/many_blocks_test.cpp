// Drawings of many blocks written by another program: each reference finds its block by name, a
// block's references are those a walk of every block's entities finds (after adds, erases, moves to
// another block, renames and an undo), and the box of what model space draws is the one a recorder
// of every entity gives.
#include "test_support.h"

#include <arx/db/circle.h>
#include <arx/gi/recorder.h>
#include <win/text.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

std::string handle_text(const AcDbObjectId& id) {
    ACHAR buf[32];
    id.handle().getIntoAsciiBuffer(buf, 32);
    return vorn::win::to_utf8(buf);
}

// "HANDLE NAME" lines of the script: each reference's block as ezdxf wrote it.
std::map<std::string, std::string> written_blocks(const std::string& listing) {
    std::map<std::string, std::string> out;
    std::istringstream in(listing);
    std::string handle, name;
    while (in >> handle >> name) out[handle] = name;
    return out;
}

std::wstring write_drawing(const char* file, int blocks, std::map<std::string, std::string>& written) {
    std::wstring path = dbtest::temp_file(file);
    std::string listing = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/many_blocks.py '" +
                                      vorn::win::to_utf8(path) + "' " + std::to_string(blocks));
    written = written_blocks(listing);
    return path;
}

std::vector<AcDbObjectId> block_ids(AcDbDatabase& db) {
    AcDbBlockTable* bt = nullptr;
    EXPECT_EQ(db.getBlockTable(bt), Acad::eOk);
    std::vector<AcDbObjectId> ids(bt->recordIds().begin(), bt->recordIds().end());
    bt->close();
    return ids;
}

// The references of each block, by a walk of every block's entities: the model this test holds
// getBlockReferenceIds to (handles, sorted).
std::map<std::string, std::vector<std::string>> walked_references(AcDbDatabase& db) {
    std::map<std::string, std::vector<std::string>> by_block;
    for (const AcDbObjectId& owner : block_ids(db)) {
        AcDbObjectPointer<AcDbBlockTableRecord> btr(owner, AcDb::kForRead);
        if (btr.openStatus() != Acad::eOk) continue;
        for (const AcDbObjectId& id : btr->entityIds()) {
            AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
            if (ref.openStatus() != Acad::eOk) continue;
            by_block[handle_text(ref->blockTableRecord())].push_back(handle_text(id));
        }
    }
    for (auto& [block, refs] : by_block) std::sort(refs.begin(), refs.end());
    return by_block;
}

std::map<std::string, std::vector<std::string>> asked_references(AcDbDatabase& db) {
    std::map<std::string, std::vector<std::string>> by_block;
    for (const AcDbObjectId& id : block_ids(db)) {
        AcDbObjectPointer<AcDbBlockTableRecord> btr(id, AcDb::kForRead);
        if (btr.openStatus() != Acad::eOk) continue;
        AcDbObjectIdArray refs;
        EXPECT_EQ(btr->getBlockReferenceIds(refs), Acad::eOk);
        if (refs.isEmpty()) continue;
        auto& out = by_block[handle_text(id)];
        for (const AcDbObjectId& r : refs) out.push_back(handle_text(r));
        std::sort(out.begin(), out.end());
    }
    return by_block;
}

using dbtest::blockNamed;

AcDbObjectId model_reference(AcDbDatabase& db, int nth) {
    AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
    int seen = 0;
    for (const AcDbObjectId& id : ms->entityIds()) {
        AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
        if (ref.openStatus() == Acad::eOk && seen++ == nth) return id;
    }
    return {};
}

// What every entity draws, one by one, as the box of the view is judged against it.
void draw_each(const AcDbObjectIdArray& ids, vorn::gi::Recorder& into) {
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        e->worldDraw(&into);
        e->close();
    }
}

// The entities of model space, as the host fits its view to them.
AcDbObjectIdArray model_space_ids(AcDbDatabase& db) {
    AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
    EXPECT_EQ(ms.openStatus(), Acad::eOk);
    return ms.openStatus() == Acad::eOk ? ms->entityIds() : AcDbObjectIdArray();
}

std::uint64_t bits_of(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The fit's box of ids is the box of every one of them drawn, to the last bit (the sign of a zero too).
void expect_box_of_each_drawn(const AcDbObjectIdArray& ids, const AcGePoint3d& min, const AcGePoint3d& max) {
    vorn::gi::Recorder drawn;
    draw_each(ids, drawn);
    AcGePoint3d drawnMin, drawnMax;
    ASSERT_TRUE(drawn.extents(drawnMin, drawnMax));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bits_of(min[i]), bits_of(drawnMin[i])) << "min " << i << ": " << min[i] << " " << drawnMin[i];
        EXPECT_EQ(bits_of(max[i]), bits_of(drawnMax[i])) << "max " << i << ": " << max[i] << " " << drawnMax[i];
    }
}

// The view's fit of ids finds a box, and it is the box of every one of them drawn.
void expect_fit_is_box_of_each_drawn(const AcDbObjectIdArray& ids) {
    AcGePoint3d min, max;
    ASSERT_TRUE(vorn::db::drawn_extents(ids, min, max));
    expect_box_of_each_drawn(ids, min, max);
}

// A reference of the block placed so (its normal set where one is given, an attribute at the
// position's x where asked), added to model space: the view's fit of it alone is its box drawn.
void expect_placed_fit_is_box_drawn(AcDbDatabase& db, AcDbObjectId block, const AcGePoint3d& position, const AcGeScale3d& scale,
                                    double rotation, const AcGeVector3d* normal = nullptr, bool attribute = false) {
    auto* ref = new AcDbBlockReference(position, block);
    ASSERT_EQ(ref->setScaleFactors(scale), Acad::eOk);
    ASSERT_EQ(ref->setRotation(rotation), Acad::eOk);
    if (normal) {
        ASSERT_EQ(ref->setNormal(*normal), Acad::eOk);
    }
    if (attribute) ref->appendAttribute(new AcDbAttribute({position.x, -0.0, -0.0}, L"7", L"ID"));
    AcDbObjectIdArray ids;
    ids.append(dbtest::add(db, ref));
    expect_fit_is_box_of_each_drawn(ids);
}

TEST(ManyBlocks, EachReferenceNamesTheBlockTheOtherProgramWrote) {
    std::map<std::string, std::string> written;
    std::wstring path = write_drawing("many-blocks-names.dxf", 1200, written);
    ASSERT_GT(written.size(), 1200u);
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::db::last_file_error();
    std::map<std::string, std::string> read;
    for (const AcDbObjectId& owner : block_ids(db)) {
        AcDbObjectPointer<AcDbBlockTableRecord> btr(owner, AcDb::kForRead);
        for (const AcDbObjectId& id : btr->entityIds()) {
            AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
            if (ref.openStatus() != Acad::eOk) continue;
            AcDbObjectPointer<AcDbBlockTableRecord> block(ref->blockTableRecord(), AcDb::kForRead);
            ASSERT_EQ(block.openStatus(), Acad::eOk) << handle_text(id);
            read[handle_text(id)] = vorn::win::to_utf8(block->name());
        }
    }
    EXPECT_EQ(read, written);
    // Names look up as the file spells them and in other cases.
    EXPECT_FALSE(blockNamed(db, L"KÁMEN-0777").isNull());
    EXPECT_EQ(blockNamed(db, L"KÁMEN-0777"), blockNamed(db, L"kámen-0777"));
}

// Each step changes which block some reference shows; after each, every block's references are
// what a walk of the entities finds.
TEST(ManyBlocks, ReferencesByBlockFollowEveryChange) {
    std::map<std::string, std::string> written;
    std::wstring path = write_drawing("many-blocks-refs.dxf", 300, written);
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::db::last_file_error();
    ASSERT_EQ(asked_references(db), walked_references(db));

    const AcDbObjectId first = blockNamed(db, L"Kámen-0010"), second = blockNamed(db, L"Kámen-0200");
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"a reference added", [&] { dbtest::add(db, new AcDbBlockReference({5432100.0, 1234567.0, 0}, first)); }},
        {"a reference erased",
         [&] {
             AcDbObjectPointer<AcDbBlockReference> ref(model_reference(db, 3), AcDb::kForWrite);
             ASSERT_EQ(ref->erase(), Acad::eOk);
         }},
        {"a reference shows another block",
         [&] {
             AcDbObjectPointer<AcDbBlockReference> ref(model_reference(db, 7), AcDb::kForWrite);
             ASSERT_EQ(ref->setBlockTableRecord(second), Acad::eOk);
         }},
        {"a block renamed and its old name taken",
         [&] {
             {
                 AcDbObjectPointer<AcDbBlockTableRecord> b(first, AcDb::kForWrite);
                 ASSERT_EQ(b->setName(L"Obrubník"), Acad::eOk);
             }
             EXPECT_EQ(blockNamed(db, L"OBRUBNÍK"), first);
             EXPECT_TRUE(blockNamed(db, L"Kámen-0010").isNull());
             AcDbObjectId again = dbtest::make_block(db, L"Kámen-0010", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
             EXPECT_EQ(blockNamed(db, L"kámen-0010"), again);
             dbtest::add(db, new AcDbBlockReference({5432101.0, 1234568.0, 0}, again));
         }},
        {"a move to another block undone",
         [&] {
             AcDbTransactionManager* tm = db.transactionManager();
             tm->startTransaction();
             AcDbBlockReference* ref = nullptr;
             ASSERT_EQ(vorn_get_object(tm, ref, model_reference(db, 11), AcDb::kForWrite), Acad::eOk);
             ASSERT_EQ(ref->setBlockTableRecord(first), Acad::eOk);
             EXPECT_EQ(asked_references(db), walked_references(db));
             ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
         }},
        {"a reference nested in a block",
         [&] {
             AcDbObjectPointer<AcDbBlockTableRecord> b(second, AcDb::kForWrite);
             auto* ref = new AcDbBlockReference({0.05, 0.05, 0}, first);
             ASSERT_EQ(b->appendAcDbEntity(ref), Acad::eOk);
             ref->close();
         }},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(asked_references(db), walked_references(db)) << step.what;
    }
}

// The host fits its view to this box when it opens a drawing.
TEST(ManyBlocks, DrawnBoxIsTheBoxOfEveryEntityDrawn) {
    std::map<std::string, std::string> written;
    std::wstring path = write_drawing("many-blocks-box.dxf", 400, written);
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::db::last_file_error();
    AcDbObjectIdArray ids = model_space_ids(db);
    // An invisible reference draws all the same when asked to draw.
    {
        AcDbObjectPointer<AcDbBlockReference> ref(model_reference(db, 5), AcDb::kForWrite);
        ASSERT_EQ(ref->setVisibility(AcDb::kInvisible), Acad::eOk);
        ref->setPosition({5432000.0, 1234000.0, 0});
    }
    vorn::gi::Recorder every;
    draw_each(ids, every);
    AcGePoint3d wantMin, wantMax, min, max;
    ASSERT_TRUE(every.extents(wantMin, wantMax));
    ASSERT_TRUE(vorn::db::drawn_extents(ids, min, max));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(min[i], wantMin[i]) << i;
        EXPECT_EQ(max[i], wantMax[i]) << i;
    }
    EXPECT_FALSE(vorn::db::drawn_extents(AcDbObjectIdArray(), min, max));
}

// The view the host fits to a site drawing of another program: far from the origin, blocks nesting
// blocks, references shifted, scaled, mirrored and turned, many to a few blocks and one to each of
// many. The box is ezdxf's own (within its curve approximation, which can overshoot an arc's extreme
// by a few millionths of a metre here) and, to the last bit, that of every entity drawn.
TEST(ManyBlocks, DrawnBoxOfNestedScaledBlocksFarAwayIsTheOtherProgramsBox) {
    std::wstring path = dbtest::temp_file("nested-blocks-box.dxf");
    std::istringstream box(dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/nested_blocks_box.py '" +
                                       vorn::win::to_utf8(path) + "'"));
    double want[4] = {0, 0, 0, 0};
    ASSERT_TRUE(box >> want[0] >> want[1] >> want[2] >> want[3]) << box.str();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::db::last_file_error();
    AcDbObjectIdArray ids = model_space_ids(db);
    ASSERT_GT(ids.length(), 300);
    AcGePoint3d min, max;
    ASSERT_TRUE(vorn::db::drawn_extents(ids, min, max));
    EXPECT_NEAR(min.x, want[0], 1e-4);
    EXPECT_NEAR(min.y, want[1], 1e-4);
    EXPECT_NEAR(max.x, want[2], 1e-4);
    EXPECT_NEAR(max.y, want[3], 1e-4);
    vorn::gi::Recorder every;
    draw_each(ids, every);
    AcGePoint3d everyMin, everyMax;
    ASSERT_TRUE(every.extents(everyMin, everyMax));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(min[i], everyMin[i]) << i;
        EXPECT_EQ(max[i], everyMax[i]) << i;
    }
}

}  // namespace

namespace {

// The view fitted to a site drawing of another program whose pieces carry attributes and texts: of
// height 0 and not, turned, in a plane turned over, placed by an alignment point, invisible, one at a
// height of -0.0 setting the box's first point, in references shifted, scaled, mirrored and turned;
// blocks of lines, and of polylines with a zero-length segment, two vertices closed, an unused bulge
// and a width. The box is the other program's geometry with each text by the fit's rule, and, to the
// last bit (the sign of a zero too), that of every entity drawn.
TEST(ManyBlocks, DrawnBoxOfAttributesAndTextsIsTheirRuleAndEveryEntityDrawn) {
    std::wstring path = dbtest::temp_file("attributes-box.dxf");
    std::istringstream box(dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/attributes_box.py '" +
                                       vorn::win::to_utf8(path) + "'"));
    double want[6] = {0, 0, 0, 0, 0, 0};
    for (double& w : want) ASSERT_TRUE(box >> w) << box.str();
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::db::last_file_error();
    AcDbObjectIdArray ids = model_space_ids(db);
    ASSERT_GT(ids.length(), 150);
    AcGePoint3d min, max;
    ASSERT_TRUE(vorn::db::drawn_extents(ids, min, max));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(min[i], want[i], 1e-6) << i;
        EXPECT_NEAR(max[i], want[3 + i], 1e-6) << i;
    }
    expect_box_of_each_drawn(ids, min, max);
}

}  // namespace

namespace {

// A reference's box carried from its block's content, where zeros of both signs meet: at the origin,
// a block whose origin or content has -0.0, scales above and below 1, mirrored, in a reference with
// a height-0 attribute or without; turned by a right angle and others, in a plane turned over or
// tilted, near the origin and far from it. Each must be the box of the reference drawn, to the bit.
TEST(ManyBlocks, CarriedBoxKeepsTheSignOfEachZero) {
    struct Case {
        AcGePoint3d position;
        AcGeScale3d scale;
        AcGePoint3d origin;
        bool attribute;
        double rotation = 0.0;
        AcGeVector3d normal = AcGeVector3d::kZAxis;
    };
    const double nz = -0.0;
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, false},
        {{nz, nz, nz}, {1, 1, 1}, {0, 0, 0}, false},
        {{nz, nz, nz}, {2, 2, 2}, {nz, nz, nz}, false},
        {{0, 0, nz}, {0.5, 2, 3}, {nz, 0, nz}, true},
        {{nz, 0, 0}, {-1, 1, 1}, {0, 0, 0}, true},
        {{0, nz, 0}, {1, -1, -1}, {0.05, nz, 0}, false},
        {{5432100.25, 1234500.5, nz}, {1.5, 0.75, 1}, {0.05, -0.02, 0}, true},
        {{-3, 0, nz}, {1e-3, 1e3, 1}, {nz, nz, 0}, false},
        {{0, 0, 0}, {2, 2, 2}, {0, 0, 0}, true},
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, false, M_PI / 2},
        {{nz, nz, nz}, {1, 1, 1}, {nz, nz, nz}, true, M_PI},
        {{0, nz, 0}, {-1, 1, 1}, {0.05, nz, 0}, true, 3 * M_PI / 2},
        {{5432100.25, 1234500.5, nz}, {1.5, 0.75, 1}, {0.05, -0.02, 0}, true, 0.7},
        {{5432100.25, 1234500.5, 12.5}, {1, 1, 1}, {0, 0, 0}, false, 0.0, {0, 0, -1}},
        {{-3, 0, nz}, {2, -2, 2}, {nz, nz, 0}, true, 1e-9, {0.6, 0, 0.8}},
        {{nz, nz, 0}, {0.5, 0.5, 0.5}, {0, 0, 0}, false, 2.0, {0, -1, 0}},
    };
    AcDbDatabase db;
    int n = 0;
    for (const Case& c : cases) {
        auto* outline = new AcDbPolyline;
        outline->addVertexAt(0, {0, 0});
        outline->addVertexAt(1, {0.2, nz});
        outline->addVertexAt(2, {0.2, 0.1});
        outline->setClosed(true);
        auto* edge = new AcDbLine({nz, 0, nz}, {nz, 0.1, 0});
        const std::wstring name = L"KUS-" + std::to_wstring(n++);
        AcDbObjectId block = dbtest::make_block(db, name.c_str(), {outline, edge}, c.origin);
        SCOPED_TRACE("case " + std::to_string(n - 1));
        ASSERT_NO_FATAL_FAILURE(expect_placed_fit_is_box_drawn(db, block, c.position, c.scale, c.rotation, &c.normal, c.attribute));
    }
}

}  // namespace

namespace {

// A reference's box found from its block's content without drawing it, where the block holds an arc
// as well as its outline (its transform is then applied to the content, not to the content's box)
// and zeros of both signs meet: lines from -0.0 in front of the outline, placed at -0.0 and far
// away, turned about Z by right angles and others or not at all, scaled above 1 (whose scaling holds
// zeros of -0.0), unevenly or mirrored, the block's origin at +0 or -0; the arc inside the outline,
// or (turned by other angles, scaled unevenly) reaching past it. Each must be the box of the
// reference drawn, to the bit.
TEST(ManyBlocks, BoxOfABlockWithArcsKeepsTheSignOfEachZero) {
    struct Case {
        AcGePoint3d position;
        double rotation;
        AcGeScale3d scale;
        AcGePoint3d origin;
    };
    const double nz = -0.0;
    const Case cases[] = {
        {{nz, nz, nz}, 0.0, {2, 2, 2}, {0, 0, 0}},
        {{nz, nz, nz}, 0.0, {1, 1, 1}, {nz, nz, nz}},
        {{nz, 0, nz}, 0.0, {0.5, 2, 3}, {0, nz, 0}},
        {{nz, nz, nz}, M_PI / 2, {1, 1, 1}, {0, 0, 0}},
        {{nz, nz, nz}, M_PI, {2, 2, 2}, {0, 0, 0}},
        {{0, nz, nz}, 3 * M_PI / 2, {1, -1, 2}, {nz, 0, 0}},
        {{nz, nz, nz}, 0.7, {1.5, 0.75, 1}, {0, 0, 0}},
        {{0, 0, 0}, -2.0, {-1, 1, 1}, {nz, 0, nz}},
        {{nz, nz, 0}, 4.0, {3, 0.25, 1}, {0, 0, 0}},
        {{nz, nz, nz}, 4.0, {-1, 1, 1}, {0, 0, 0}},
        {{nz, nz, nz}, 4.0, {-1, -1, 1}, {0, 0, 0}},
        {{5432100.25, 1234500.5, nz}, 1.2, {1.5, 0.75, 1}, {0.05, -0.02, 0}},
    };
    AcDbDatabase db;
    int n = 0;
    for (const Case& c : cases) {
        auto* across = new AcDbLine({nz, nz, nz}, {0.4, nz, nz});
        auto* up = new AcDbLine({nz, 0.3, 0.5}, {nz, nz, nz});
        auto* outline = new AcDbPolyline;
        outline->addVertexAt(0, {0, 0});
        outline->addVertexAt(1, {0.4, 0});
        outline->addVertexAt(2, {0.4, 0.3});
        outline->addVertexAt(3, {0, 0.3});
        outline->setClosed(true);
        auto* arc = new AcDbArc({0.2, 0.15, 0}, 0.1, 0.3, 2.9);
        const std::wstring name = L"OBLOUK-" + std::to_wstring(n++);
        AcDbObjectId block = dbtest::make_block(db, name.c_str(), {across, up, outline, arc}, c.origin);
        SCOPED_TRACE("case " + std::to_string(n - 1));
        ASSERT_NO_FATAL_FAILURE(expect_placed_fit_is_box_drawn(db, block, c.position, c.scale, c.rotation));
    }
}

}  // namespace

namespace {

// A block of an arc and a line, first referenced turned (drawn), then shifted and scaled (carried
// from the block's content drawn once): the turned reference must not leave the block's content
// undrawn for the ones after it. Far from the origin, as a site lies.
TEST(ManyBlocks, BlockOfArcsTurnedFirstThenShiftedIsTheDrawnBox) {
    AcDbDatabase db;
    auto* arc = new AcDbArc({0.3, 0.1, 0}, 0.25, 0.2, 2.9);
    auto* edge = new AcDbLine({0, 0, 0}, {0.6, 0, 0});
    AcDbObjectId block = dbtest::make_block(db, L"OBRUBA-R", {arc, edge}, {0.1, 0, 0});
    struct Placed {
        AcGePoint3d position;
        double rotation;
        double scale;
    };
    const Placed placed[] = {{{5432100.25, 1234500.5, 0}, 0.9, 1},
                             {{5432103.75, 1234501.5, 0}, 0, 1},
                             {{5432090.5, 1234499.25, 0}, 0, 2.5},
                             {{5432110.5, 1234510.25, 0}, M_PI, 1}};
    AcDbObjectIdArray ids;
    for (const Placed& p : placed) {
        auto* ref = new AcDbBlockReference(p.position, block);
        ASSERT_EQ(ref->setRotation(p.rotation), Acad::eOk);
        ASSERT_EQ(ref->setScaleFactors(AcGeScale3d(p.scale)), Acad::eOk);
        ids.append(dbtest::add(db, ref));
    }
    for (int n = 1; n <= ids.length(); ++n) {
        AcDbObjectIdArray first;
        for (int i = 0; i < n; ++i) first.append(ids[i]);
        SCOPED_TRACE(std::to_string(n) + " references");
        ASSERT_NO_FATAL_FAILURE(expect_fit_is_box_of_each_drawn(first));
    }
}

}  // namespace

namespace {

// The view fitted to a site drawing of another program whose blocks hold every kind of entity a
// block's content draws (arcs, circles, ellipses, splines, points, texts aligned and not, multi-line
// texts, attribute definitions constant and not, hatches, polylines with bulges and widths) and nest
// one another with attributes of their own, each placed shifted, scaled unevenly, mirrored, turned,
// turned over and tilted, far from the origin. Each reference alone and all together must give the
// box of what they draw, to the last bit; so again once a block has been made to nest itself.
TEST(ManyBlocks, DrawnBoxOfEveryKindOfContentInEveryPlacementIsEveryEntityDrawn) {
    std::wstring path = dbtest::temp_file("content-kinds-box.dxf");
    dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/content_kinds_box.py '" +
                vorn::win::to_utf8(path) + "'");
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::db::last_file_error();
    auto expect_each_and_all = [&](const char* what) {
        SCOPED_TRACE(what);
        AcDbObjectIdArray ids = model_space_ids(db);
        ASSERT_EQ(ids.length(), 36);
        ASSERT_NO_FATAL_FAILURE(expect_fit_is_box_of_each_drawn(ids));
        for (int i = 0; i < ids.length(); ++i) {
            SCOPED_TRACE("reference " + std::to_string(i));
            AcDbObjectIdArray one;
            one.append(ids[i]);
            ASSERT_NO_FATAL_FAILURE(expect_fit_is_box_of_each_drawn(one));
        }
    };
    expect_each_and_all("as read");
    {
        AcDbObjectPointer<AcDbBlockTableRecord> nest(blockNamed(db, L"SESTAVA"), AcDb::kForWrite);
        ASSERT_EQ(nest.openStatus(), Acad::eOk);
        auto* self = new AcDbBlockReference({0.5, 2.0, 0}, nest->objectId());
        ASSERT_EQ(self->setRotation(0.4), Acad::eOk);
        ASSERT_EQ(nest->appendAcDbEntity(self), Acad::eOk);
        self->close();
    }
    expect_each_and_all("a block nesting itself");
}

}  // namespace

// Named, not anonymous: a class's defining macro gives it members this test does not call.
namespace module_reference_test {

// A module's reference that draws a mark of its own above its block, as a module's class may.
class MarkedReference : public AcDbBlockReference {
public:
    ACRX_DECLARE_MEMBERS(MarkedReference);
    MarkedReference(const AcGePoint3d& at, AcDbObjectId block) : AcDbBlockReference(at, block) {}

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override {
        AcDbBlockReference::subWorldDraw(wd);
        AcGePoint3d mark[2] = {position(), position() + AcGeVector3d(0, 50, 0)};
        wd->geometry().polyline(2, mark);
        return true;
    }
};
ACRX_NO_CONS_DEFINE_MEMBERS(MarkedReference, AcDbBlockReference)

// The view's fit takes what a module's reference draws, not only what its block holds.
TEST(ManyBlocks, DrawnBoxOfAModulesReferenceIsWhatItDraws) {
    MarkedReference::rxInit();
    AcDbDatabase db;
    auto* outline = new AcDbPolyline;
    outline->addVertexAt(0, {0, 0});
    outline->addVertexAt(1, {0.2, 0});
    outline->addVertexAt(2, {0.2, 0.1});
    outline->setClosed(true);
    AcDbObjectId block = dbtest::make_block(db, L"ZNAČKA", {outline});
    AcDbObjectIdArray ids;
    ids.append(dbtest::add(db, new AcDbBlockReference({5432100.0, 1234500.0, 0}, block)));
    ids.append(dbtest::add(db, new MarkedReference({5432110.0, 1234505.0, 0}, block)));
    AcGePoint3d min, max;
    ASSERT_TRUE(vorn::db::drawn_extents(ids, min, max));
    EXPECT_EQ(max.y, 1234555.0);
    ASSERT_NO_FATAL_FAILURE(expect_box_of_each_drawn(ids, min, max));
}

}  // namespace module_reference_test
