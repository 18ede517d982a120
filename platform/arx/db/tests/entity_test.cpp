// Entities: the curve protocol from the geometry library, transforms, explode of nested references,
// deep clones, intersections and the insertion of a side drawing as a block.
#include "test_support.h"

#include <arx/gi/recorder.h>
#include <win/text.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

AcDbObjectId make_block(AcDbDatabase& db, const ACHAR* name, std::vector<AcDbEntity*> ents) {
    AcDbBlockTable* bt = nullptr;
    db.getBlockTable(bt, AcDb::kForWrite);
    auto* b = new AcDbBlockTableRecord;
    b->setName(name);
    AcDbObjectId id;
    bt->add(id, b);
    bt->close();
    for (AcDbEntity* e : ents) {
        b->appendAcDbEntity(e);
        e->close();
    }
    b->close();
    return id;
}

TEST(Entity, CurveProtocolFollowsTheGeometry) {
    AcDbArc arc({0, 0, 0}, 2.0, 0.0, M_PI / 2);
    double s = 0, e = 0, d = 0;
    ASSERT_EQ(arc.getStartParam(s), Acad::eOk);
    ASSERT_EQ(arc.getEndParam(e), Acad::eOk);
    EXPECT_DOUBLE_EQ(s, 0.0);
    EXPECT_NEAR(e, M_PI / 2, 1e-12);
    ASSERT_EQ(arc.getDistAtParam(e, d), Acad::eOk);
    EXPECT_NEAR(d, M_PI, 1e-9);
    AcGePoint3d p;
    ASSERT_EQ(arc.getPointAtDist(M_PI / 2, p), Acad::eOk);
    EXPECT_NEAR(p.x, std::sqrt(2.0), 1e-9);
    AcDbPolyline pl;
    pl.addVertexAt(0, {0, 0});
    pl.addVertexAt(1, {10, 0});
    pl.addVertexAt(2, {10, 10});
    ASSERT_EQ(pl.getEndParam(e), Acad::eOk);
    EXPECT_DOUBLE_EQ(e, 2.0);
    ASSERT_EQ(pl.getPointAtParam(1.5, p), Acad::eOk);
    EXPECT_TRUE(p.isEqualTo({10, 5, 0}));
    AcDbExtents ext;
    ASSERT_EQ(arc.getGeomExtents(ext), Acad::eOk);
    EXPECT_NEAR(ext.maxPoint().y, 2.0, 1e-12);
}

TEST(Entity, IntersectionsInEveryMode) {
    AcDbLine a({0, 0, 0}, {1, 0, 0});
    AcDbLine b({5, -1, 0}, {5, 1, 0});
    AcGePoint3dArray pts;
    ASSERT_EQ(a.intersectWith(&b, AcDb::kOnBothOperands, pts), Acad::eOk);
    EXPECT_EQ(pts.length(), 0);
    ASSERT_EQ(a.intersectWith(&b, AcDb::kExtendThis, pts), Acad::eOk);
    ASSERT_EQ(pts.length(), 1);
    EXPECT_TRUE(pts[0].isEqualTo({5, 0, 0}));
    AcDbCircle c({0, 0, 0}, AcGeVector3d::kZAxis, 3);
    pts.removeAll();
    ASSERT_EQ(a.intersectWith(&c, AcDb::kExtendThis, pts), Acad::eOk);
    EXPECT_EQ(pts.length(), 2);
}

// A long polyline keeps its geometric form between questions: every kind of edit must show in the
// next intersection.
TEST(Entity, IntersectionsOfALongPolylineFollowEveryEdit) {
    // A zigzag along x: 40 vertices, up to y = 10 at x = 0, 20, 40, ...; the line y = 5.2 meets each
    // of its 39 segments once (and the closing segment elsewhere).
    auto make_comb = [] {
        auto comb = std::make_unique<AcDbPolyline>();
        for (unsigned i = 0; i < 40; ++i) comb->addVertexAt(i, AcGePoint2d(10.0 * i, (i % 2) ? 0.0 : 10.0));
        return comb;
    };
    AcDbLine probe({-100, 5.2, 0}, {1000, 5.2, 0});
    auto count = [&](const AcDbPolyline& p) {
        AcGePoint3dArray pts;
        EXPECT_EQ(p.intersectWith(&probe, AcDb::kOnBothOperands, pts), Acad::eOk);
        return pts.length();
    };
    struct Edit {
        const char* what;
        std::function<void(AcDbPolyline&)> apply;
        int hits;
    };
    const Edit edits[] = {
        {"unchanged", [](AcDbPolyline&) {}, 39},
        {"a tooth lowered", [](AcDbPolyline& p) { p.setPointAt(0, AcGePoint2d(0, 1)); }, 38},
        {"a flank bulged", [](AcDbPolyline& p) { p.setBulgeAt(0, 1.0); }, 39},
        {"moved up", [](AcDbPolyline& p) { p.transformBy(AcGeMatrix3d::translation({0, 20, 0})); }, 0},
        {"closed", [](AcDbPolyline& p) { p.setClosed(true); }, 40},
        {"a vertex removed", [](AcDbPolyline& p) { p.removeVertexAt(39); }, 38},
        {"raised off the plane", [](AcDbPolyline& p) { p.setElevation(3.0); }, 0},
    };
    for (const Edit& e : edits) {
        auto comb = make_comb();
        EXPECT_EQ(count(*comb), 39) << e.what;  // asked twice, so that the form is kept
        EXPECT_EQ(count(*comb), 39) << e.what;
        e.apply(*comb);
        EXPECT_EQ(count(*comb), e.hits) << e.what;
    }
}

TEST(Entity, ExplodeTransformsAndKeepsNestedReferencesWithTheirAttributes) {
    AcDbDatabase db;
    AcDbObjectId piece = make_block(db, L"PIECE", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
    auto* inner = new AcDbBlockReference({10, 0, 0}, piece);
    inner->appendAttribute(new AcDbAttribute({10, 0, 0}, L"X1", L"ID"));
    AcDbObjectId pattern = make_block(db, L"PATTERN", {inner, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)});
    auto* outer = new AcDbBlockReference({100, 0, 0}, pattern);
    outer->setRotation(M_PI / 2);
    AcDbObjectId outerId = dbtest::add(db, outer);
    AcDbObjectPointer<AcDbBlockReference> ref(outerId, AcDb::kForRead);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(ref->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 2);
    auto* nested = AcDbBlockReference::cast(static_cast<AcRxObject*>(parts[0]));
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->position().isEqualTo({100, 10, 0}));
    AcDbObjectIterator* it = nested->attributeIterator();
    ASSERT_FALSE(it->done());
    auto* att = AcDbAttribute::cast(it->entity());
    ASSERT_NE(att, nullptr);
    EXPECT_STREQ(att->textStringConst(), L"X1");
    EXPECT_TRUE(att->position().isEqualTo({100, 10, 0}));
    delete it;
    auto* circle = AcDbCircle::cast(static_cast<AcRxObject*>(parts[1]));
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->center().isEqualTo({100, 0, 0}));
    for (void* p : parts) delete static_cast<AcDbEntity*>(p);
}

TEST(Entity, DeepCloneIntoABlockMapsOwnedAttributes) {
    AcDbDatabase db;
    AcDbObjectId piece = make_block(db, L"PIECE", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
    auto* r = new AcDbBlockReference({1, 1, 0}, piece);
    r->appendAttribute(new AcDbAttribute({1, 1, 0}, L"Q", L"ID"));
    AcDbObjectId id = dbtest::add(db, r);
    AcDbIdMapping map;
    AcDbObjectIdArray ids{id};
    ASSERT_EQ(db.deepCloneObjects(ids, dbtest::modelSpace(db), map), Acad::eOk);
    AcDbIdPair pair(id, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    ASSERT_TRUE(pair.isCloned());
    AcDbObjectPointer<AcDbBlockReference> copy(pair.value(), AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    EXPECT_EQ(copy->blockTableRecord(), piece);
    AcDbObjectIterator* it = copy->attributeIterator();
    ASSERT_FALSE(it->done());
    AcDbObjectPointer<AcDbAttribute> att(it->objectId(), AcDb::kForRead);
    EXPECT_STREQ(att->textStringConst(), L"Q");
    EXPECT_EQ(att->ownerId(), pair.value());
    delete it;
}

TEST(Entity, SideDrawingIsInsertedAsANamedBlockWithItsNestedBlocks) {
    AcDbDatabase side;
    AcDbLayerTable* lt = nullptr;
    side.getLayerTable(lt, AcDb::kForWrite);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(L"DLAŽBA");
    lt->add(layer);
    layer->close();
    lt->close();
    AcDbObjectId inner = make_block(side, L"INNER", {new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)});
    auto* ref = new AcDbBlockReference({5, 5, 0}, inner);
    // A name is looked up in the working database while the entity is in none.
    acdbHostApplicationServices()->setWorkingDatabase(&side);
    ASSERT_EQ(ref->setLayer(L"DLAŽBA"), Acad::eOk);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    dbtest::add(side, ref);
    AcDbDatabase db;
    AcDbObjectId blockId;
    ASSERT_EQ(db.insert(blockId, L"FROM_SIDE", &side), Acad::eOk);
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    ASSERT_EQ(block->entityIds().length(), 1);
    AcDbObjectPointer<AcDbBlockReference> copy(block->entityIds()[0], AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    EXPECT_EQ(copy->blockTableRecord().database(), &db);
    AcDbObjectPointer<AcDbBlockTableRecord> nested(copy->blockTableRecord(), AcDb::kForRead);
    EXPECT_STREQ(nested->name(), L"INNER");
    EXPECT_EQ(copy->layerId().database(), &db);
    ACHAR* name = copy->layer();
    EXPECT_STREQ(name, L"DLAŽBA");
    delete[] name;
    EXPECT_EQ(db.insert(blockId, L"from_side", &side), Acad::eDuplicateRecordName);
}

TEST(Entity, TransformOfAReferenceMovesItsAttributes) {
    AcDbDatabase db;
    AcDbObjectId piece = make_block(db, L"PIECE", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
    auto* r = new AcDbBlockReference({1, 0, 0}, piece);
    r->appendAttribute(new AcDbAttribute({2, 0, 0}, L"Q", L"ID"));
    AcDbObjectId id = dbtest::add(db, r);
    AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForWrite);
    ASSERT_EQ(ref->transformBy(AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    EXPECT_TRUE(ref->position().isEqualTo({0, 1, 0}));
    EXPECT_NEAR(ref->rotation(), M_PI / 2, 1e-12);
    AcGeMatrix3d xf = ref->blockTransform();
    EXPECT_TRUE((xf * AcGePoint3d(1, 0, 0)).isEqualTo({0, 2, 0}));
    AcDbObjectIterator* it = ref->attributeIterator();
    AcDbObjectPointer<AcDbAttribute> att(it->objectId(), AcDb::kForRead);
    EXPECT_TRUE(att->position().isEqualTo({0, 2, 0}));
    delete it;
}

}  // namespace

namespace {

// A region made from one closed curve (not in a database); null when none is made.
std::unique_ptr<AcDbRegion> region_of(AcDbCurve* curve) {
    std::unique_ptr<AcDbCurve> owned(curve);
    AcDbVoidPtrArray curves, regions;
    curves.append(curve);
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.length() != 1) return nullptr;
    return std::unique_ptr<AcDbRegion>(static_cast<AcDbRegion*>(regions[0]));
}

AcDbPolyline* square(double x0, double y0, double size) {
    auto* p = new AcDbPolyline;
    p->addVertexAt(0, {x0, y0});
    p->addVertexAt(1, {x0 + size, y0});
    p->addVertexAt(2, {x0 + size, y0 + size});
    p->addVertexAt(3, {x0, y0 + size});
    p->setClosed(true);
    return p;
}

}  // namespace

// A region seen from below (its normal against the other's) is the same area of the plane: the
// Booleans give what they give for two regions of one normal.
TEST(Entity, RegionBooleansOfOppositeNormals) {
    struct Case {
        const char* name;
        AcDbRegion::BoolOperType op;
        bool circle;  // the second region: a circle of radius 5 at (10, 5), else the square 5..15
        double area;
    };
    const double half_disc = M_PI * 25 / 2;
    const Case cases[] = {
        {"unite squares", AcDbRegion::kBoolUnite, false, 175},
        {"intersect squares", AcDbRegion::kBoolIntersect, false, 25},
        {"subtract square", AcDbRegion::kBoolSubtract, false, 75},
        {"unite circle", AcDbRegion::kBoolUnite, true, 100 + half_disc},
        {"intersect circle", AcDbRegion::kBoolIntersect, true, half_disc},
        {"subtract circle", AcDbRegion::kBoolSubtract, true, 100 - half_disc},
    };
    for (const Case& c : cases) {
        for (bool flipped : {false, true}) {
            AcGeVector3d normal = flipped ? -AcGeVector3d::kZAxis : AcGeVector3d::kZAxis;
            auto a = region_of(square(0, 0, 10));
            AcDbCurve* other = nullptr;
            if (c.circle) {
                other = new AcDbCircle({10, 5, 0}, normal, 5);
            } else {
                auto* p = square(5, 5, 10);
                if (flipped) p->transformBy(AcGeMatrix3d::mirroring(AcGePlane({0, 10, 0}, AcGeVector3d::kZAxis)));
                other = p;
            }
            auto b = region_of(other);
            ASSERT_TRUE(a && b) << c.name;
            ASSERT_EQ(a->booleanOper(c.op, b.get()), Acad::eOk) << c.name << (flipped ? " flipped" : "");
            double area = 0;
            ASSERT_EQ(a->getArea(area), Acad::eOk);
            EXPECT_NEAR(area, c.area, 1e-6) << c.name << (flipped ? " flipped" : "");
            EXPECT_TRUE(b->isNull()) << c.name;
        }
    }
}

// Multi-line text shows its letters without the format codes, wrapped at its width, each line held by
// the attachment: its column aligns the lines, its row says where the block of lines hangs from the point.
TEST(Entity, MultilineTextShowsItsWrappedLinesWithoutFormatCodesAtItsAttachment) {
    struct Case {
        const wchar_t* contents;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"plain", {L"plain"}},
        {L"{\\fArial|b1|i0;Zahrada}\\Pč. 5", {L"Zahrada", L"č. 5"}},
        {L"\\A1;\\H2.5x;\\C1;red\\~text", {L"red text"}},
        {L"\\Lunder\\l \\Oover\\o", {L"under over"}},
        {L"1\\S1/2; and \\S3^4;", {L"11/2 and 3/4"}},
        {L"\\U+00D8 20", {L"\u00D8 20"}},
        {L"a \\\\ b \\{c\\}", {L"a \\ b {c}"}},
        {L"25.00\\Xbelow", {L"25.00", L"below"}},
    };
    for (const auto& c : cases) {
        AcDbMText mt;
        mt.setContents(c.contents);
        vorn::gi::Recorder rec;
        mt.worldDraw(&rec);
        std::vector<std::wstring> shown;
        for (const auto& p : rec.primitives()) shown.push_back(p.text);
        EXPECT_EQ(shown, c.lines) << vorn::win::to_utf8(c.contents);
    }
    // Paragraphs wrap at the box width, measured by the context (here each letter 1 unit long).
    struct Wrap {
        const wchar_t* contents;
        double width;
        std::vector<std::wstring> lines;
    } wraps[] = {
        {L"aa bb cc dd", 5.5, {L"aa bb", L"cc dd"}},
        {L"aa bb cc dd", 0, {L"aa bb cc dd"}},
        {L"abcdefgh ij", 5.5, {L"abcdefgh", L"ij"}},
        {L"aa bb\\Pcc", 20, {L"aa bb", L"cc"}},
    };
    for (const auto& w : wraps) {
        AcDbMText mt;
        mt.setContents(w.contents);
        mt.setTextHeight(1);
        mt.setWidth(w.width);
        vorn::gi::Recorder rec;
        rec.setTextMeasure([](const std::wstring& text, double height, double) { return static_cast<double>(text.size()) * height; });
        mt.worldDraw(&rec);
        std::vector<std::wstring> shown;
        for (const auto& p : rec.primitives()) shown.push_back(p.text);
        EXPECT_EQ(shown, w.lines) << vorn::win::to_utf8(w.contents) << " in " << w.width;
    }
    // Height 2 and two lines: the block is 2 + 2 * 5/3 high, from the first line's top.
    struct Attachment {
        AcDbMText::AttachmentPoint at;
        int hMode;
        double firstTop;
    } attachments[] = {
        {AcDbMText::kTopLeft, 0, 0.0},
        {AcDbMText::kMiddleCenter, 1, (2 + 10.0 / 3) / 2},
        {AcDbMText::kBottomRight, 2, 2 + 10.0 / 3},
    };
    for (const auto& a : attachments) {
        AcDbMText mt;
        mt.setContents(L"one\\Ptwo");
        mt.setTextHeight(2);
        mt.setLocation({10, 20, 0});
        mt.setAttachment(a.at);
        vorn::gi::Recorder rec;
        mt.worldDraw(&rec);
        ASSERT_EQ(rec.primitives().size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const auto& p = rec.primitives()[i];
            EXPECT_EQ(p.hMode, a.hMode);
            EXPECT_EQ(p.vMode, 3) << "each line is placed by its top";
            EXPECT_NEAR(p.points[0].x, 10, 1e-9);
            EXPECT_NEAR(p.points[0].y, 20 + a.firstTop - i * 10.0 / 3, 1e-9) << a.at << " line " << i;
        }
        // Exploded, each line is a text aligned the same way at the same point.
        AcDbVoidPtrArray parts;
        ASSERT_EQ(mt.explode(parts), Acad::eOk);
        ASSERT_EQ(parts.length(), 2);
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<AcDbText> t(static_cast<AcDbText*>(parts[i]));
            EXPECT_EQ(static_cast<int>(t->horizontalMode()), a.hMode);
            EXPECT_EQ(t->verticalMode(), AcDb::kTextTop);
            EXPECT_NEAR(t->alignmentPoint().y, 20 + a.firstTop - i * 10.0 / 3, 1e-9) << a.at << " line " << i;
        }
    }
}
