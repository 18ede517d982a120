// The fill engine against real drawings: steps, layouts, pieces away from their base point,
// patterns, cut pieces and their attributes, user coordinate systems, refused settings.
#include "fill_fixture.h"

#include "filler.h"
#include "trimutil.h"

#include <arx/db/region.h>
#include <arx/db/spline.h>

#include <cmath>
#include <functional>
#include <set>
#include <numbers>

namespace {

constexpr int kSteppedRows = fill_layout::kStepped | fill_layout::kRows;
constexpr int kAlternateRows = fill_layout::kDefault;

class FillerTest : public FillFixture {
protected:
    // Fills the boundary with the block and sorts the results.
    bool run(AcDbCurve* boundary, FillResult& res, std::function<void(CBlockFiller&)> setup = {},
             const wchar_t* block = L"P") {
        CBlockFiller filler;
        filler.setBoundary(boundary);
        filler.setBlockName(block);
        filler.setSizeX(200);
        filler.setSizeY(100);
        filler.setType(fill_layout::kOnePiece);
        filler.setFlags(fill_layout::kDefault);
        if (setup) setup(filler);
        bool ok = filler.fill();
        filler.getResults(res.all);
        for (int i = 0; i < res.all.length(); ++i) {
            auto* ref = AcDbBlockReference::cast(static_cast<AcRxObject*>(res.all[i]));
            if (!ref) ++res.others;
            else if (block_name_of(ref) == L"P") res.whole.push_back(ref);
            else res.cut.push_back(ref);
        }
        return ok;
    }

    // Every line and arc of the result (exploded to any depth) has its ends, quarter points and
    // middle inside the boundary or within 1e-6 of it.
    void expect_inside(const AcDbCurve* boundary, const FillResult& res) {
        AcDbRegion* region = nullptr;
        ASSERT_TRUE(CreateRegionFromCurve(boundary, region));
        std::unique_ptr<AcDbRegion> owner(region);
        CRegionPointTest test(region);
        std::function<void(const AcDbEntity*)> check = [&](const AcDbEntity* ent) {
            if (AcDbBlockReference::cast(ent) || AcDbPolyline::cast(ent)) {
                AcDbVoidPtrArray pieces;
                ASSERT_EQ(ent->explode(pieces), Acad::eOk);
                for (int i = 0; i < pieces.length(); ++i) {
                    check(static_cast<AcDbEntity*>(pieces[i]));
                    delete static_cast<AcRxObject*>(pieces[i]);
                }
                return;
            }
            const AcDbCurve* curve = AcDbCurve::cast(ent);
            if (!curve) return;
            double s = 0, e = 0;
            curve->getStartParam(s);
            curve->getEndParam(e);
            for (int k = 0; k <= 8; ++k) {
                AcGePoint3d p, q;
                curve->getPointAtParam(s + (e - s) * k / 8.0, p);
                AcBr::Relation rel = AcBr::kUnknown;
                ASSERT_TRUE(test.relation(p, rel));
                if (rel != AcBr::kOutside) continue;
                boundary->getClosestPointTo(p, q);
                EXPECT_LE(p.distanceTo(q), 1e-6) << "point outside: " << p.x << ", " << p.y;
            }
        };
        for (auto* r : res.whole) check(r);
        for (auto* r : res.cut) check(r);
    }

    // Cells of the grid whose piece lies inside the box without touching it must be whole pieces
    // (a piece touching the boundary goes through the cut).
    static bool has_whole_at(const FillResult& res, double x, double y) {
        for (auto* r : res.whole)
            if (r->position().distanceTo(AcGePoint3d(x, y, 0)) < 1e-6) return true;
        return false;
    }
};

// a mod m in [0, m), with values a hair below a multiple counted as that multiple
double fmod_pos(double a, double m) {
    double r = std::fmod(a, m);
    if (r < 0) r += m;
    if (m - r < 1e-6) r = 0;
    return r;
}

TEST_F(FillerTest, StepsAreSizePlusJointAndEveryFittingCellIsWhole) {
    make_piece();
    std::unique_ptr<AcDbPolyline> boundary(make_rect(10, 10, 1010, 510));
    FillResult res;
    ASSERT_TRUE(run(boundary.get(), res));
    EXPECT_EQ(res.others, 0);
    for (auto* r : res.whole) {
        EXPECT_NEAR(fmod_pos(r->position().x + 203 - 10, 203), 0, 1e-6);
        EXPECT_NEAR(fmod_pos(r->position().y + 103 - 10, 103), 0, 1e-6);
    }
    for (double x = 10 - 203; x < 1010; x += 203) {
        for (double y = 10 - 103; y < 510; y += 103) {
            if (x > 10 && x + 200 < 1010 && y > 10 && y + 100 < 510) {
                EXPECT_TRUE(has_whole_at(res, x, y)) << x << ", " << y;
            }
        }
    }
    EXPECT_FALSE(res.cut.empty());
    expect_inside(boundary.get(), res);
}

TEST_F(FillerTest, CutPiecesAreNewBlocksKeepingTheirId) {
    make_piece();
    std::unique_ptr<AcDbPolyline> boundary(make_rect(10, 10, 1010, 510));
    FillResult res;
    ASSERT_TRUE(run(boundary.get(), res));
    ASSERT_FALSE(res.cut.empty());
    std::set<std::wstring> names;
    for (auto* r : res.cut) {
        std::wstring name = block_name_of(r);
        EXPECT_EQ(name.size(), 1u + 32u) << std::string(name.begin(), name.end());
        EXPECT_EQ(name.substr(0, 1), L"P");
        names.insert(name);
        CStringMap attrs;
        ASSERT_TRUE(GetBlockAttributes(r, attrs));
        EXPECT_EQ(attrs[L"ID"], CString(L"P-1"));
        EXPECT_NEAR(r->rotation(), 0.0, 1e-12);
    }
    EXPECT_EQ(names.size(), res.cut.size());  // never shared between equal pieces
}

TEST_F(FillerTest, AlternateAndSteppedRowOffsets) {
    make_piece();
    struct Case {
        int flags;
        double shiftPerRow;  // how much further left row r starts
        bool alternate;
    } cases[] = {{kAlternateRows, 103, true}, {kSteppedRows, 103, false}};
    for (const auto& c : cases) {
        std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 2000, 1000));
        FillResult res;
        ASSERT_TRUE(run(boundary.get(), res, [&](CBlockFiller& f) {
            f.setFlags(c.flags);
            f.setOffsetX(100);
        }));
        ASSERT_GT(res.whole.size(), 20u);
        for (auto* r : res.whole) {
            double row = std::round((r->position().y + 103) / 103);
            double shift = c.alternate ? (std::fmod(row, 2) == 1 ? c.shiftPerRow : 0) : c.shiftPerRow * row;
            EXPECT_NEAR(fmod_pos(r->position().x + 203 + shift, 203), 0, 1e-6) << c.flags << " row " << row;
        }
        for (double y = -103; y < 1000; y += 103) {
            double row = std::round((y + 103) / 103);
            double shift = c.alternate ? (std::fmod(row, 2) == 1 ? c.shiftPerRow : 0) : c.shiftPerRow * row;
            double x0 = -203 - shift;
            x0 -= 203 * std::floor((x0 + 203) / 203);
            for (double x = x0; x < 2000; x += 203) {
                if (x > 0 && x + 200 < 2000 && y > 0 && y + 100 < 1000) {
                    EXPECT_TRUE(has_whole_at(res, x, y)) << c.flags << ": " << x << ", " << y;
                }
            }
        }
        expect_inside(boundary.get(), res);
    }
}

TEST_F(FillerTest, GeometryAwayFromTheBasePointWidensTheSteps) {
    make_block(L"Q", {make_rect(50, 0, 250, 100)});
    std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 2000, 1000));
    FillResult res;
    ASSERT_TRUE(run(boundary.get(), res, [](CBlockFiller& f) { f.setSizeX(200), f.setSizeY(0); }, L"Q"));
    // Sorted under the name "Q" the whole pieces land in res.cut: look at all references of Q.
    int whole = 0;
    for (auto* r : res.cut) {
        if (block_name_of(r) != L"Q") continue;
        ++whole;
        EXPECT_NEAR(fmod_pos(r->position().x + 253, 253), 0, 1e-6);
        EXPECT_NEAR(fmod_pos(r->position().y + 103, 103), 0, 1e-6);
    }
    EXPECT_GT(whole, 20);
}

TEST_F(FillerTest, PatternLaysItsPiecesButNotItsLooseLines) {
    AcDbObjectId piece = make_piece();
    AcDbBlockReference* a = nullptr;
    AcDbBlockReference* b = nullptr;
    ASSERT_TRUE(InsertBlockWithAttributes(piece, AcGePoint3d(0, 0, 0), 1.0, 0.0, a));
    ASSERT_TRUE(InsertBlockWithAttributes(piece, AcGePoint3d(203, 0, 0), 1.0, 0.0, b));
    make_block(L"PAT", {a, b, new AcDbLine(AcGePoint3d(0, 50, 0), AcGePoint3d(400, 50, 0))});
    std::unique_ptr<AcDbPolyline> boundary(make_rect(10, 10, 2010, 1010));
    FillResult res;
    ASSERT_TRUE(run(boundary.get(), res,
                    [](CBlockFiller& f) { f.setType(fill_layout::kPattern), f.setSizeX(403), f.setSizeY(100); },
                    L"PAT"));
    EXPECT_EQ(res.others, 0);
    EXPECT_GT(res.whole.size(), 50u);
    for (double y = 10 - 103; y < 1010; y += 103) {
        for (double x = 10 - 406; x < 2010; x += 406) {
            for (double dx : {0.0, 203.0}) {
                if (x + dx > 10 && x + dx + 200 < 2010 && y > 10 && y + 100 < 1010) {
                    EXPECT_TRUE(has_whole_at(res, x + dx, y)) << x + dx << ", " << y;
                }
            }
        }
    }
    expect_inside(boundary.get(), res);
}

TEST_F(FillerTest, PartBridgingAConcaveNotchIsDropped) {
    make_piece();
    // A notch 100 wide cut down from the top: pieces' top edges run across it.
    std::unique_ptr<AcDbPolyline> boundary(
        make_polyline({{0, 0}, {1000, 0}, {1000, 1000}, {550, 1000}, {550, 400}, {450, 400}, {450, 1000}, {0, 1000}}));
    FillResult res;
    ASSERT_TRUE(run(boundary.get(), res, [](CBlockFiller& f) { f.setOffsetY(0); }));
    expect_inside(boundary.get(), res);
}

TEST_F(FillerTest, CircleAndBulgedBoundariesStayInside) {
    make_piece();
    std::unique_ptr<AcDbCircle> circle(new AcDbCircle(AcGePoint3d(500, 400, 0), AcGeVector3d::kZAxis, 900));
    std::unique_ptr<AcDbPolyline> bulged(make_polyline({{0, 0}, {1500, 0}, {1500, 800}, {0, 800}}, true, {0.4, -0.3, 0.5, 0}));
    for (AcDbCurve* boundary : {static_cast<AcDbCurve*>(circle.get()), static_cast<AcDbCurve*>(bulged.get())}) {
        FillResult res;
        ASSERT_TRUE(run(boundary, res, [](CBlockFiller& f) { f.setRotation(0.3); }));
        EXPECT_FALSE(res.whole.empty());
        EXPECT_FALSE(res.cut.empty());
        expect_inside(boundary, res);
    }
}

TEST_F(FillerTest, CutPiecesStayInPlaceUnderARotatedUcs) {
    make_piece();
    ASSERT_EQ(db->setUcs(AcGePoint3d(37, 11, 0), AcGeVector3d(0.6, 0.8, 0), AcGeVector3d(-0.8, 0.6, 0)), Acad::eOk);
    std::unique_ptr<AcDbPolyline> boundary(make_rect(10, 10, 1010, 510));
    FillResult res;
    ASSERT_TRUE(run(boundary.get(), res));
    EXPECT_FALSE(res.cut.empty());
    expect_inside(boundary.get(), res);
}

// The cells of the grid the fill lays over the boundary's extents (lower left lo): row r and column c
// of the layout, as the fill dialog's offsets shift them.
struct Lattice {
    double left, bottom, stepX, stepY, shiftX, shiftY;
    bool alternate;
    // True when p is a cell's position (within 1e-6).
    bool holds(const AcGePoint3d& p) const {
        auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
        double px = p.x - left, py = p.y - bottom;
        if (alternate) {
            for (int pr = 0; pr < 2; ++pr)
                for (int pc = 0; pc < 2; ++pc) {
                    double r = (py + shiftY * pc) / stepY, c = (px + shiftX * pr) / stepX;
                    if (whole(r) && whole(c) && std::abs(std::llround(r)) % 2 == pr && std::abs(std::llround(c)) % 2 == pc)
                        return true;
                }
            return false;
        }
        double det = stepX * stepY - shiftX * shiftY;
        double c = (px * stepY + shiftX * py) / det, r = (stepX * py + shiftY * px) / det;
        return whole(c) && whole(r);
    }
};

// Fills that must end, stepped and alternate, with offsets on both axes up to where rows and columns
// run the same way: each lays its pieces on the cells of its grid, none outside, none that lies only on
// the boundary, no part of no length, and every piece inside the boundary (touching it or not) whole.
TEST_F(FillerTest, EveryAcceptedOffsetEndsWithPiecesOnTheGrid) {
    make_piece();
    struct Case {
        int flags;
        double offX, offY;
    } cases[] = {
        {kSteppedRows, -100, -50}, {kSteppedRows, -200, -100}, {kSteppedRows, 200, 100},
        {kSteppedRows, 100, 50},   {kSteppedRows, -100, 30},   {kSteppedRows, -100, 40},
        {kSteppedRows, -150, -80}, {kSteppedRows, 0, -50},     {kSteppedRows, -100, 0},
        {kAlternateRows, -100, -50}, {kAlternateRows, 200, 100}, {kAlternateRows, -200, -100},
        {kAlternateRows, 100, 0},
    };
    const double stepX = 202, stepY = 102;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << k.flags << " offsets " << k.offX << " / " << k.offY);
        std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 3000, 2000));
        FillResult res;
        ASSERT_TRUE(run(boundary.get(), res, [&](CBlockFiller& f) {
            f.setFlags(k.flags);
            f.setJointGap(2);
            f.setOffsetX(k.offX);
            f.setOffsetY(k.offY);
        }));
        ASSERT_FALSE(res.whole.empty());
        EXPECT_EQ(res.others, 0);
        Lattice grid{-stepX, -stepY, stepX, stepY, stepX - k.offX, stepY - k.offY, k.flags == kAlternateRows};
        if (k.offX == 0) grid.shiftX = 0;
        if (k.offY == 0) grid.shiftY = 0;
        for (auto* r : res.whole) {
            EXPECT_TRUE(grid.holds(r->position())) << r->position().x << ", " << r->position().y;
        }
        AcDbRegion* region = nullptr;
        ASSERT_TRUE(CreateRegionFromCurve(boundary.get(), region));
        std::unique_ptr<AcDbRegion> owner(region);
        CRegionPointTest test(region);
        for (auto* r : res.cut) {
            AcGePoint3d at = r->position();
            EXPECT_TRUE(grid.holds(at)) << at.x << ", " << at.y;
            // A piece that lies inside, edges on the boundary included, is not cut.
            EXPECT_FALSE(at.x >= -1e-9 && at.x + 200 <= 3000 + 1e-9 && at.y >= -1e-9 && at.y + 100 <= 2000 + 1e-9)
                << "whole piece cut at " << at.x << ", " << at.y;
            AcDbVoidPtrArray parts;
            ASSERT_EQ(r->explode(parts), Acad::eOk);
            bool within = false;
            for (int i = 0; i < parts.length(); ++i) {
                auto* curve = AcDbCurve::cast(static_cast<AcRxObject*>(parts[i]));
                if (curve) {
                    double s = 0, e = 0, len = 0;
                    curve->getStartParam(s);
                    curve->getEndParam(e);
                    curve->getDistAtParam(e, len);
                    EXPECT_GT(len, 1e-6) << "a part of no length in the piece at " << at.x << ", " << at.y;
                    for (int q = 0; q <= 4; ++q) {
                        AcGePoint3d p;
                        curve->getPointAtParam(s + (e - s) * q / 4, p);
                        AcBr::Relation rel = AcBr::kUnknown;
                        within = within || (test.relation(p, rel) && rel == AcBr::kInside);
                    }
                }
                delete static_cast<AcRxObject*>(parts[i]);
            }
            EXPECT_TRUE(within) << "a piece on the boundary only at " << at.x << ", " << at.y;
        }
        expect_inside(boundary.get(), res);
    }
}

// Offsets for which the rows and the columns of a stepped grid run the same way: no grid, refused.
TEST_F(FillerTest, OffsetsThatGiveNoGridAreRefused) {
    make_piece();
    std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 3000, 2000));
    // (202 + 100) x (102 - offset Y) = 202 x 102
    FillResult res;
    EXPECT_FALSE(run(boundary.get(), res, [](CBlockFiller& f) {
        f.setFlags(kSteppedRows);
        f.setJointGap(2);
        f.setOffsetX(-100);
        f.setOffsetY(102.0 - 202.0 * 102.0 / 302.0);
    }));
    EXPECT_TRUE(res.all.isEmpty());
}

// A boundary that is a whole number of cells: every piece is whole, the pieces against its edges
// included, and nothing lies beyond it (no cut piece made of the boundary's own lines).
TEST_F(FillerTest, ABoundaryOfWholeCellsHoldsWholePiecesOnly) {
    struct Case {
        double w, h, joint;
    } cases[] = {{200, 100, 2}, {225, 112.5, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.joint);
        make_block(L"P", {make_rect(0, 0, k.w, k.h)}, true);
        std::unique_ptr<AcDbPolyline> boundary(make_rect(0, 0, 10 * (k.w + k.joint), 10 * (k.h + k.joint)));
        FillResult res;
        ASSERT_TRUE(run(boundary.get(), res, [&](CBlockFiller& f) {
            f.setSizeX(k.w), f.setSizeY(k.h), f.setJointGap(k.joint), f.setFlags(kSteppedRows);
        }));
        EXPECT_EQ(res.whole.size(), 100u);
        EXPECT_EQ(res.cut.size(), 0u);
        EXPECT_EQ(res.all.length(), 100);
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
}

// A spline whose chords lie on the joints (a straight-sided spline round 10 x 10 cells) touches the
// grid exactly, as the rectangle does: its flattening is met and classified with its own tolerance,
// so every piece stays whole and none is cut for touching it. A curved spline and the ellipse it
// follows keep their pieces inside.
TEST_F(FillerTest, SplineBoundariesOnTheGridAndOffIt) {
    make_piece();
    const double w = 10 * 203.0, h = 10 * 103.0;
    const AcGePoint3d corners[] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {0, 0, 0}};
    AcGePoint3dArray ctrl, fit;
    for (const AcGePoint3d& p : corners) ctrl.append(p), fit.append(p);
    AcGeDoubleArray knots;
    for (double k : {0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 4.0}) knots.append(k);
    AcDbSpline byControlPoints(1, false, true, false, ctrl, knots, AcGeDoubleArray());
    AcDbSpline byFitPoints(fit, 2);
    for (AcDbSpline* boundary : {&byControlPoints, &byFitPoints}) {
        SCOPED_TRACE(boundary == &byControlPoints ? "control points" : "fit points");
        FillResult res;
        ASSERT_TRUE(run(boundary, res, [](CBlockFiller& f) { f.setFlags(kSteppedRows); }));
        EXPECT_EQ(res.whole.size(), 100u);
        EXPECT_EQ(res.cut.size(), 0u);
        EXPECT_EQ(res.all.length(), 100);
    }

    AcGePoint3dArray round;
    for (int k = 0; k <= 12; ++k)
        round.append(AcGePoint3d(1500 * std::cos(k * std::numbers::pi / 6), 700 * std::sin(k * std::numbers::pi / 6), 0));
    AcDbSpline spline(round);
    AcDbEllipse ellipse(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d(1500, 0, 0), 700.0 / 1500.0);
    for (AcDbCurve* boundary : {static_cast<AcDbCurve*>(&spline), static_cast<AcDbCurve*>(&ellipse)}) {
        FillResult res;
        ASSERT_TRUE(run(boundary, res, [](CBlockFiller& f) { f.setRotation(0.3); }));
        EXPECT_FALSE(res.whole.empty());
        EXPECT_FALSE(res.cut.empty());
        expect_inside(boundary, res);
    }
}

TEST_F(FillerTest, ImpossibleGridsAreRefused) {
    make_piece();
    std::unique_ptr<AcDbPolyline> small(make_rect(0, 0, 1000, 1000));
    FillResult zero;
    EXPECT_FALSE(run(small.get(), zero, [](CBlockFiller& f) { f.setSizeX(-3), f.setSizeY(-3); }));
    EXPECT_TRUE(zero.all.isEmpty());
    std::unique_ptr<AcDbPolyline> huge(make_rect(0, 0, 1e8, 1e8));
    FillResult big;
    EXPECT_FALSE(run(huge.get(), big));
    EXPECT_TRUE(big.all.isEmpty());
    FillResult missing;
    EXPECT_FALSE(run(small.get(), missing, {}, L"NO_SUCH_BLOCK"));
}

}  // namespace

// A boundary that lies under one piece of a pattern, the piece laid at twice its size: the boundary
// (a strip along that piece's diagonal, touching its box at two corners only) is longer than the
// piece's block is wide, yet it is that one piece's place. The result is judged by a model of the
// rule: the one reference whose scaled box holds every vertex of the boundary, and no other.
TEST_F(FillerTest, ABoundaryUnderOneScaledPieceOfAPatternGetsThatPiece) {
    AcDbObjectId piece = make_piece();
    AcDbBlockReference* twice = nullptr;
    ASSERT_TRUE(InsertBlockWithAttributes(piece, AcGePoint3d(0, 0, 0), 2.0, 0.0, twice));
    make_block(L"PAT2", {twice});
    const std::vector<std::pair<double, double>> strip = {{0.5, 1.0}, {1.5, 0.5}, {399.5, 199.0}, {398.5, 199.5}};
    for (const AcGePoint2d& at : {AcGePoint2d(1000, 1000), AcGePoint2d(5.4e6, -1.2e6)}) {
        SCOPED_TRACE(at.x);
        std::vector<std::pair<double, double>> moved;
        for (const auto& [x, y] : strip) moved.emplace_back(at.x + x, at.y + y);
        std::unique_ptr<AcDbPolyline> boundary(make_polyline(moved));
        FillResult res;
        ASSERT_TRUE(run(boundary.get(), res, [](CBlockFiller& f) { f.setType(2), f.setSizeX(400), f.setSizeY(200); },
                        L"PAT2"));
        ASSERT_EQ(res.all.length(), 1);
        ASSERT_EQ(res.cut.size(), 1u);
        const AcDbBlockReference* placed = res.cut[0];
        // The piece's box, 400 x 200 from its position along its own axes.
        const double turn = placed->rotation();
        const AcGeVector2d along(std::cos(turn), std::sin(turn)), across(-std::sin(turn), std::cos(turn));
        for (const auto& [x, y] : moved) {
            const AcGeVector2d d(x - placed->position().x, y - placed->position().y);
            EXPECT_GE(d.dotProduct(along), -1e-6);
            EXPECT_LE(d.dotProduct(along), 400 + 1e-6);
            EXPECT_GE(d.dotProduct(across), -1e-6);
            EXPECT_LE(d.dotProduct(across), 200 + 1e-6);
        }
    }
}
