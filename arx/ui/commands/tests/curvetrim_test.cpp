// The curve placement's shaping: outlines, mitre cuts and their corner lines, a clockwise arc with
// a mitre, cutting one piece to a boundary, a rebuild that fails, and mutual trimming.
#include "curve_fixture.h"

#include "trimutil.h"

#include <arx/db/block_table.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/region.h>

#include <cmath>
#include <string>

namespace {

class CurveTrimTest : public CurveFixture {
protected:
    // The lines of model space in colour 1 (the mitre treatment's corner lines).
    std::vector<AcDbLine*> red_lines() {
        std::vector<AcDbLine*> out;
        AcDbObjectId msId = FindBlockDefinition(L"*Model_Space");
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, msId, AcDb::kForRead) != Acad::eOk) return out;
        AcDbBlockTableRecordIterator* raw = nullptr;
        ms->newIterator(raw);
        std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
        for (; !it->done(); it->step()) {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
            if (auto* l = AcDbLine::cast(ent); l && l->colorIndex() == 1)
                out.push_back(static_cast<AcDbLine*>(l->clone()));
            ent->close();
        }
        ms->close();
        return out;
    }
};

TEST_F(CurveTrimTest, OutlinesOfEachPlacement) {
    AcDbObjectId block = make_rect_piece(200, 100);
    AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    for (auto [placement, y0, y1] : {std::tuple{0, 0.0, 100.0}, {1, 50.0, -50.0}, {2, 0.0, -100.0}}) {
        Run run;
        generate(run, line, block, [&](CCurvePlacement& e) { e.SetPlacement(placement); });
        ASSERT_TRUE(run.ok);
        AcDbVoidPtrArray outlines;
        ASSERT_TRUE(engine->GetOutlines(outlines));
        ASSERT_EQ(outlines.length(), 2);
        AcGePoint3d a, b;
        static_cast<AcDbCurve*>(outlines[0])->getStartPoint(a);
        static_cast<AcDbCurve*>(outlines[1])->getStartPoint(b);
        EXPECT_NEAR(a.y, y0, 1e-9) << placement;
        EXPECT_NEAR(b.y, y1, 1e-9) << placement;
        for (int i = 0; i < outlines.length(); ++i) delete static_cast<AcRxObject*>(outlines[i]);
    }
}

// The mitre on a polyline of three vertices: the first piece of each run draws the corner line
// between the outlines' middle vertices (so it lies there twice), and the pieces near the corner
// are cut back from it, a spacing apart.
TEST_F(CurveTrimTest, MitreLinesAndCuts) {
    AcDbObjectId block = make_rect_piece(200, 100);
    AcDbObjectId pl = add_curve(make_polyline({{0, 0}, {1000, 0}, {1000, 1000}}, false));
    Run run;
    generate(run, pl, block, [](CCurvePlacement& e) {
        e.SetCorner(3);
        e.SetEnding(0);
        e.SetSpacing(10.0);
    });
    ASSERT_TRUE(run.ok);
    auto lines = red_lines();
    ASSERT_EQ(lines.size(), 2u);
    for (auto* l : lines) {
        // From the outer corner (1050, -50) to the inner one (950, 50), either way round.
        AcGePoint3d s = l->startPoint(), e = l->endPoint();
        double across = s.distanceTo(AcGePoint3d(950, 50, 0)) + e.distanceTo(AcGePoint3d(1050, -50, 0));
        double back = s.distanceTo(AcGePoint3d(1050, -50, 0)) + e.distanceTo(AcGePoint3d(950, 50, 0));
        EXPECT_LT(std::min(across, back), 1e-6);
        delete l;
    }
    // No piece reaches past the mitre line x - 1000 = -y by less than half the spacing... and the
    // pieces near the corner are cut pieces.
    int cut = 0;
    for (auto* p : run.pieces()) {
        AcDbExtents ext;
        p->getGeomExtents(ext);
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(p));
        if (std::wstring(name.get()) != L"K") ++cut;
        AcDbVoidPtrArray parts;
        ASSERT_EQ(p->explode(parts), Acad::eOk);
        for (int i = 0; i < parts.length(); ++i) {
            auto* c = AcDbCurve::cast(static_cast<AcRxObject*>(parts[i]));
            AcGePoint3d q;
            if (c && c->getStartPoint(q) == Acad::eOk) {
                // Signed distance from the mitre line through (1000,0) with direction (1,-1)/√2... the
                // piece of the first run lies where x - 1000 < -y, the second where it is above.
                double side = ((q.x - 1000) + q.y) / std::sqrt(2.0);
                EXPECT_GT(std::fabs(side), 5.0 - 1e-3);
            }
            delete static_cast<AcRxObject*>(parts[i]);
        }
    }
    EXPECT_GE(cut, 2);
}

// A clockwise arc followed by a straight segment, with the mitre and a fixed gap: the run on the arc
// is lengthened along the arc itself, so every piece of it keeps its centre on the circle.
TEST_F(CurveTrimTest, AClockwiseArcWithAMitreDoesNotFlip) {
    AcDbObjectId block = make_rect_piece(100, 50);
    // A clockwise quarter circle of radius 1000 about (0, 0): from (-1000, 0) to (0, 1000), then on.
    double bulge = -std::tan(std::numbers::pi / 8);
    AcDbObjectId pl = add_curve(make_polyline({{-1000, 0}, {0, 1000}, {1000, 1000}}, false, {bulge, 0.0}));
    Run run;
    generate(run, pl, block, [](CCurvePlacement& e) {
        e.SetCorner(3);
        e.SetEnding(0);
        e.SetSpacing(7.0);
    });
    ASSERT_TRUE(run.ok);
    int onArc = 0;
    for (auto* p : run.pieces()) {
        AcGePoint3d c = centre_of(p);
        if (c.y > 999 && c.x > 1) continue;  // the straight run
        ++onArc;
        // Cut pieces have smaller extents; the whole ones lie with their centre on the circle.
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(p));
        if (std::wstring(name.get()) == L"K") {
            EXPECT_NEAR(c.distanceTo(AcGePoint3d::kOrigin), 1000, 2.0) << c.x << ", " << c.y;
        }
        EXPECT_GT(c.x, -1001);
        EXPECT_GT(c.y, -1);
    }
    EXPECT_GE(onArc, 10);
}

// The mitre on a closed square: the closing segment's copy is opened before its run is lengthened,
// so the pieces of the closing side stay on it like those of every other side.
TEST_F(CurveTrimTest, AMitreOnTheClosingSegmentStaysOnIt) {
    AcDbObjectId block = make_rect_piece(200, 100);
    AcDbObjectId pl = add_curve(make_polyline({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, true));
    Run run;
    generate(run, pl, block, [](CCurvePlacement& e) {
        e.SetCorner(3);
        e.SetEnding(0);
        e.SetSpacing(10.0);
    });
    ASSERT_TRUE(run.ok);
    int onClosing = 0;
    for (auto* p : run.pieces()) {
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(p));
        if (std::wstring(name.get()) != L"K") continue;
        AcGePoint3d c = centre_of(p);
        double off = std::min({std::fabs(c.y), std::fabs(c.x - 1000), std::fabs(c.y - 1000), std::fabs(c.x)});
        EXPECT_LT(off, 1e-6) << c.x << ", " << c.y;
        if (std::fabs(c.x) < 1e-6) ++onClosing;
    }
    EXPECT_GE(onClosing, 2);
}

// A run of one piece is cut to the boundary like any other; a piece whose rebuild fails (its block's
// name leaves no room for the unique part) stays whole instead of vanishing.
TEST_F(CurveTrimTest, OnePieceIsCutAndAFailedRebuildKeepsThePiece) {
    std::wstring longName(240, L'B');
    for (const std::wstring& name : {std::wstring(L"K"), longName}) {
        AcDbObjectId block = make_block(name.c_str(), {make_rect(0, 0, 200, 100)});
        AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(250, 0, 0)));
        Run run;
        generate(run, line, block);
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.results.length(), 1);
        std::unique_ptr<AcDbPolyline> strip(make_rect(-10, -20, 300, 20));
        AcDbRegion* raw = nullptr;
        ASSERT_TRUE(CreateRegionFromCurve(strip.get(), raw));
        std::unique_ptr<AcDbRegion> region(raw);
        EXPECT_TRUE(engine->TrimByBoundary(run.results, region.get()));
        ASSERT_EQ(run.pieces().size(), 1u);
        AcDbExtents ext;
        run.pieces()[0]->getGeomExtents(ext);
        std::unique_ptr<ACHAR[]> got(GetBlockReferenceName(run.pieces()[0]));
        if (name == L"K") {
            EXPECT_NE(std::wstring(got.get()), L"K");
            EXPECT_EQ(std::wstring(got.get()).rfind(L"K", 0), 0u);
            EXPECT_NEAR(ext.maxPoint().y - ext.minPoint().y, 40, 1e-6);
        } else {
            EXPECT_EQ(std::wstring(got.get()), name);
            EXPECT_NEAR(ext.maxPoint().y - ext.minPoint().y, 100, 1e-6);
        }
    }
}

TEST_F(CurveTrimTest, TrimByBoundaryLeavesPiecesThatDoNotCrossIt) {
    AcDbObjectId block = make_rect_piece(200, 100);
    AcDbObjectId line = add_curve(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    Run run;
    generate(run, line, block);
    ASSERT_TRUE(run.ok);
    std::vector<AcRxObject*> before;
    for (int i = 0; i < run.results.length(); ++i) before.push_back(static_cast<AcRxObject*>(run.results[i]));
    std::unique_ptr<AcDbPolyline> strip(make_rect(-10, -50.000005, 1010, 50.000005));
    AcDbRegion* raw = nullptr;
    ASSERT_TRUE(CreateRegionFromCurve(strip.get(), raw));
    std::unique_ptr<AcDbRegion> region(raw);
    engine->TrimByBoundary(run.results, region.get());
    for (int i = 0; i < run.results.length(); ++i) EXPECT_EQ(run.results[i], before[i]);
}

// At a corner laid without a corner treatment the last piece of one run and the first of the next
// overlap; mutual trimming cuts them apart.
TEST_F(CurveTrimTest, MutualTrimmingCutsOverlappingPiecesApart) {
    AcDbObjectId block = make_rect_piece(200, 100);
    AcDbObjectId pl = add_curve(make_polyline({{0, 0}, {1000, 0}, {1000, 1000}}, false));
    Run run;
    generate(run, pl, block, [](CCurvePlacement& e) {
        e.SetCorner(4);
        e.SetSpacing(2.0);
    });
    ASSERT_TRUE(run.ok);
    ASSERT_GE(run.results.length(), 4);
    EXPECT_TRUE(engine->TrimMutually(run.results));
    int cut = 0;
    for (auto* p : run.pieces()) {
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(p));
        if (std::wstring(name.get()) != L"K") ++cut;
    }
    EXPECT_GE(cut, 2);
    AcDbVoidPtrArray one;
    EXPECT_FALSE(engine->TrimMutually(one));
}

// The extents of each part of a piece, in the drawing: the piece as it is seen, whatever its block.
std::vector<double> piece_geometry(const AcDbBlockReference* piece) {
    std::vector<double> out;
    AcDbVoidPtrArray parts;
    if (piece->explode(parts) != Acad::eOk) return out;
    for (int i = 0; i < parts.length(); ++i) {
        auto* part = static_cast<AcDbEntity*>(parts[i]);
        AcDbExtents ext;
        if (part->getGeomExtents(ext) == Acad::eOk)
            for (double v : {ext.minPoint().x, ext.minPoint().y, ext.maxPoint().x, ext.maxPoint().y}) out.push_back(v);
        delete part;
    }
    return out;
}

// A zigzag of 40 segments with arcs, far from the origin, laid without a corner treatment: some 300
// pieces, overlapping at every vertex and on the arcs. Mutual trimming gives the very pieces that
// trimming every pair in order (then the first with the last) gives.
TEST_F(CurveTrimTest, MutualTrimmingMatchesTrimmingEveryPair) {
    AcDbObjectId block = make_rect_piece(200, 100);
    std::vector<std::pair<double, double>> vertices;
    std::vector<double> bulges;
    for (int k = 0; k <= 40; ++k) {
        vertices.push_back({-742500.0 + 1500.0 * k, -1043200.0 + (k % 2) * 600.0});
        bulges.push_back(k % 3 == 0 ? 0.3 : 0.0);
    }
    AcDbObjectId pl = add_curve(make_polyline(vertices, false, bulges));
    auto setup = [](CCurvePlacement& e) {
        e.SetCorner(4);
        e.SetSpacing(2.0);
    };
    Run indexed, everyPair;
    generate(everyPair, pl, block, setup);
    generate(indexed, pl, block, setup);
    ASSERT_TRUE(indexed.ok && everyPair.ok);
    const int n = everyPair.results.length();
    ASSERT_EQ(indexed.results.length(), n);
    ASSERT_GE(n, 200);

    EXPECT_TRUE(engine->TrimMutually(indexed.results));
    auto pair = [&](int i, int j) {
        auto* a = AcDbBlockReference::cast(static_cast<AcRxObject*>(everyPair.results[i]));
        auto* b = AcDbBlockReference::cast(static_cast<AcRxObject*>(everyPair.results[j]));
        if (!a || !b) return;
        engine->TrimPair(a, b, engine->GetSpacing());
        everyPair.results[i] = a;
        everyPair.results[j] = b;
    };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) pair(i, j);
    pair(0, n - 1);

    bool anyCut = false;
    for (int i = 0; i < n; ++i) {
        auto* want = AcDbBlockReference::cast(static_cast<AcRxObject*>(everyPair.results[i]));
        auto* got = AcDbBlockReference::cast(static_cast<AcRxObject*>(indexed.results[i]));
        ASSERT_EQ(got == nullptr, want == nullptr) << i;
        if (!want) continue;
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(want));
        anyCut = anyCut || std::wstring(name.get()) != L"K";
        std::vector<double> a = piece_geometry(got), b = piece_geometry(want);
        ASSERT_EQ(a.size(), b.size()) << i;
        for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-9) << i;
    }
    EXPECT_TRUE(anyCut);
}

}  // namespace
