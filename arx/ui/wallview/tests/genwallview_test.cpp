// The elevation generator on walls and columns made through VornCore: the courses, the corner
// extension, the column bonds and slabs, the labels, an empty wall and the piece cap.
#include "../genwallview.h"

#include "core_test_support.h"

#include "shared/blkutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/extents.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace coretest;

namespace {

// A laid piece as the tests compare it: lower-left corner and width rounded to whole units, and
// the block name without its GUID. Sorting by y then x puts the lowest course first, left to
// right.
struct Laid {
    double x, y, w;
    std::wstring name;
    bool operator<(const Laid& o) const { return std::tie(y, x) < std::tie(o.y, o.x); }
};

// The block name without its 32-digit GUID.
std::wstring pieceName(const AcDbBlockReference* ref) {
    std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(ref));
    std::wstring s = name ? name.get() : L"";
    // A name of 32 characters or less is kept whole.
    return s.size() > 32 ? s.substr(0, s.size() - 32) : s;
}

// Measures and deletes the clones from getEntities; the generator's own results stay with it.
// Every entity is expected to be a block reference.
std::vector<Laid> laid(CGenWallView& gen) {
    AcDbVoidPtrArray entities;
    gen.getEntities(entities);
    std::vector<Laid> out;
    for (int i = 0; i < entities.length(); ++i) {
        auto* ref = AcDbBlockReference::cast(static_cast<AcDbEntity*>(entities[i]));
        EXPECT_NE(ref, nullptr);
        AcDbExtents e;
        if (ref && ref->getGeomExtents(e) == Acad::eOk)
            out.push_back({std::round(e.minPoint().x), std::round(e.minPoint().y),
                           std::round(e.maxPoint().x - e.minPoint().x), pieceName(ref)});
        delete static_cast<AcDbEntity*>(entities[i]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A Fendra wall through the points with each vertex given the height. The empty slab id keeps
// cover slabs out, so only courses and columns are laid.
AcDbObjectId fendraWall(AcDbDatabase* db, std::initializer_list<AcGePoint2d> points, double height) {
    AcDbObjectId id = make_wall(db, points);
    Open<AcVornWall> wall(id, AcDb::kForWrite);
    wall->setShape(L"VORN - FENDRA");
    wall->setSlabID(L"");
    for (int i = 0; i < wall->numVerts(); ++i) {
        AcGePoint3d p;
        wall->vertexAt(i, p);
        AcVornWall::vertexData d;
        d.height = height;
        wall->addVertexAt(i, p, d);
    }
    return id;
}

// The wall stays open for read while generate runs, since the generator keeps only its pointer.
std::vector<Laid> elevation(AcDbObjectId wallId, CGenWallView& gen) {
    Open<AcVornWall> wall(wallId);
    gen.setWall(wall.p);
    EXPECT_TRUE(gen.generate());
    return laid(gen);
}

class WallView : public CoreTest {};

}  // namespace

// Three 200 courses of a 1000 segment: even courses lay 400, 400 and a 200 rest, the odd one a 200
// half, 400 and 400.
TEST_F(WallView, AFendraWallOf1000By600LaysThreeBondedCourses) {
    WorkingDrawing drawing;
    CGenWallView gen;
    auto pieces = elevation(fendraWall(drawing.db(), {{0, 0}, {1000, 0}}, 600), gen);
    // The view's top is 100 below y = 0 and it is 600 high.
    const std::vector<Laid> expected = {
        {0, -700, 400, L"VORN - FENDRA VI"}, {400, -700, 400, L"VORN - FENDRA II"}, {800, -700, 200, L"VORN - FENDRA III"},
        {0, -500, 200, L"VORN - FENDRA III"}, {200, -500, 400, L"VORN - FENDRA II"}, {600, -500, 400, L"VORN - FENDRA VI"},
        {0, -300, 400, L"VORN - FENDRA VI"}, {400, -300, 400, L"VORN - FENDRA II"}, {800, -300, 200, L"VORN - FENDRA III"},
    };
    ASSERT_EQ(pieces.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].x, expected[i].x);
        EXPECT_EQ(pieces[i].y, expected[i].y);
        EXPECT_EQ(pieces[i].w, expected[i].w);
        EXPECT_EQ(pieces[i].name, expected[i].name);
    }
}

TEST_F(WallView, Height650GivesFourCoursesAndAShortSegmentStillOnePiecePerCourse) {
    WorkingDrawing drawing;
    CGenWallView gen;
    // 650 / 200 = 3.25 rounds up to four courses; ys gathers the distinct course heights of the
    // sorted pieces.
    auto pieces = elevation(fendraWall(drawing.db(), {{0, 0}, {1000, 0}}, 650), gen);
    std::vector<double> ys;
    for (const Laid& p : pieces)
        if (ys.empty() || ys.back() != p.y) ys.push_back(p.y);
    EXPECT_EQ(ys.size(), 4u);
    CGenWallView shortGen;
    // 150 long and 400 high: two courses, each still laying its first full 400 piece past the
    // segment's end.
    auto shortPieces = elevation(fendraWall(drawing.db(), {{0, 0}, {150, 0}}, 400), shortGen);
    ASSERT_EQ(shortPieces.size(), 3u);  // course 0: one 400; course 1: the half piece and one 400
    EXPECT_EQ(shortPieces[0].w, 400);
}

TEST_F(WallView, ARightAngledCornerOfA300WallAdds150ToBothSegments) {
    WorkingDrawing drawing;
    // The test's name gives the wall 300 wide, so half of it, 150, is added at the corner vertex;
    // the open ends add nothing: 2000 + 150 and 1000 + 150.
    AcDbObjectId id = fendraWall(drawing.db(), {{0, 0}, {2000, 0}, {2000, 1000}}, 200);
    Open<AcVornWall> wall(id);
    CGenWallView gen;
    gen.setWall(wall.p);
    EXPECT_NEAR(gen.segmentLength(0), 2150, 1e-6);
    EXPECT_NEAR(gen.segmentLength(1), 1150, 1e-6);
}

TEST_F(WallView, TwoSegmentViewsAreStackedWithAGapOf100) {
    WorkingDrawing drawing;
    CGenWallView gen;
    auto pieces = elevation(fendraWall(drawing.db(), {{0, 0}, {2000, 0}, {2000, 1000}}, 200), gen);
    std::vector<double> ys;
    for (const Laid& p : pieces)
        if (ys.empty() || ys.back() != p.y) ys.push_back(p.y);
    // Second view (lower): one course 200 high, its top 100 below the first view's bottom.
    ASSERT_EQ(ys.size(), 2u);
    // First view: offset 200 + 100 = 300, so its one course lies at -300; second: 300 + 200 + 100
    // = 600.
    EXPECT_EQ(ys[1], -300);
    EXPECT_EQ(ys[0], -600);
}

// One column pattern to check: size, rotated flag, kind, and the expected odd and even lists as
// widths with name suffixes.
struct PatternCase {
    double size;
    bool rotated;
    int kind;
    std::vector<std::pair<double, const wchar_t*>> odd, even;  // width, name suffix
};

// Each list must lie edge to edge from x = 0 with the given widths, and every course must be 200
// high. A 700 column is no step of the line, so the call fails and leaves both lists empty.
TEST_F(WallView, ColumnBondsOfFendra400And600AndARightAngledCornerOf800) {
    const PatternCase cases[] = {
        {400, false, 0, {{400, L"I"}}, {{400, L"I"}}},
        {600, false, 0, {{400, L"II"}, {200, L"III"}}, {{200, L"II"}, {400, L"I"}}},
        {800, true, 1, {{200, L"III"}, {400, L"I"}}, {{400, L"I"}, {400, L"I"}}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.size);
        ColumnPattern p;
        ASSERT_TRUE(ColumnCoursePattern(L"VORN - FENDRA", c.size, c.rotated, c.kind, p));
        EXPECT_EQ(p.courseHeight, 200);
        auto check = [](const std::vector<CoursePiece>& got, const std::vector<std::pair<double, const wchar_t*>>& want) {
            ASSERT_EQ(got.size(), want.size());
            double x = 0;
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(got[i].width, want[i].first);
                EXPECT_EQ(got[i].xOffset, x);
                EXPECT_EQ(got[i].name, std::wstring(L"VORN - FENDRA ") + want[i].second);
                x += got[i].width;
            }
        };
        check(p.odd, c.odd);
        check(p.even, c.even);
    }
    ColumnPattern p;
    EXPECT_FALSE(ColumnCoursePattern(L"VORN - FENDRA", 700, false, 0, p));
    EXPECT_TRUE(p.odd.empty() && p.even.empty());
}

// The slabs cover the column's size with whole slabs in the middle and two equal cut ends, as 850
// = 225 + 400 + 225; one 500 slab over a 400 column overhangs 50 each side, so it starts at -50.
// An unknown shape gives none.
TEST_F(WallView, ColumnSlabsSplitTheRestIntoTwoEnds) {
    struct Case {
        const wchar_t* shape;
        double size;
        std::vector<double> widths;
        double first;
    } cases[] = {
        {L"VORN - ZÁKRYTOVÁ DESKA II", 900, {50, 400, 400, 50}, 0},
        {L"VORN - ZÁKRYTOVÁ DESKA II", 850, {225, 400, 225}, 0},
        {L"VORN - ZÁKRYTOVÁ DESKA I", 400, {500}, -50},
        {L"VORN - ZÁKRYTOVÁ DESKA II", 700, {150, 400, 150}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto slabs = ColumnSlabPieces(c.shape, c.size);
        ASSERT_EQ(slabs.size(), c.widths.size());
        double x = c.first;
        for (size_t i = 0; i < slabs.size(); ++i) {
            EXPECT_EQ(slabs[i].width, c.widths[i]);
            EXPECT_EQ(slabs[i].xOffset, x);
            x += slabs[i].width;
        }
    }
    EXPECT_TRUE(ColumnSlabPieces(L"VORN - NĚCO", 400).empty());
}

TEST_F(WallView, ColumnsStandOnTheWallAtTheirDistanceAndA700ColumnLaysNoCourses) {
    WorkingDrawing drawing;
    AcDbObjectId wallId = fendraWall(drawing.db(), {{0, 0}, {3000, 0}}, 200);
    AcDbObjectId plain = make_column(drawing.db(), wallId, 0, 1000, false, 400, 400);
    AcDbObjectId odd = make_column(drawing.db(), wallId, 0, 2000, false, 700, 400);
    for (AcDbObjectId id : {plain, odd}) {
        Open<AcVornColumn> c(id, AcDb::kForWrite);
        c->setShape(L"VORN - FENDRA");
        c->setHeight(1000);
        c->setSlabID(L"");
    }
    CGenWallView gen;
    auto pieces = elevation(wallId, gen);
    // Fendra wall pieces are named VI, II or III, so every "VORN - FENDRA I" piece comes from the
    // 400 column: one per course of its 1000 height in 200 courses, all at x 1000. The 700 column
    // adds none.
    int columnPieces = 0;
    for (const Laid& p : pieces)
        if (p.name == L"VORN - FENDRA I") {
            ++columnPieces;
            EXPECT_EQ(p.x, 1000);
            EXPECT_EQ(p.w, 400);
        }
    EXPECT_EQ(columnPieces, 5);
}

TEST_F(WallView, LabelsTakeTwoCharactersAndTheRomanNumeralOfTheFourth) {
    // The first two characters plus the numeral of the fourth when it is 1 to 6; a three-character
    // id has no fourth, and one shorter than three gets no label at all.
    EXPECT_EQ(ElevationLabelText(L"FE03A"), L"FE III");
    EXPECT_EQ(ElevationLabelText(L"FE16"), L"FE VI");
    EXPECT_EQ(ElevationLabelText(L"FE0X"), L"FE");
    EXPECT_EQ(ElevationLabelText(L"FE0"), L"FE");
    EXPECT_EQ(ElevationLabelText(L"FE"), L"");
    EXPECT_EQ(ElevationLabelText(L""), L"");
    EXPECT_EQ(ElevationLabelText(nullptr), L"");
}

TEST_F(WallView, APieceIsABlockOfItsOwnWithItsOutlineAndAnInvisibleId) {
    WorkingDrawing drawing;
    CGenWallView gen;
    std::unique_ptr<AcDbEntity> piece(gen.createPiece(400, 200, 1, 1, L"VORN - FENDRA II"));
    auto* ref = AcDbBlockReference::cast(piece.get());
    ASSERT_NE(ref, nullptr);
    std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(ref));
    ASSERT_TRUE(name);
    std::wstring s = name.get();
    // The block name is the piece name followed by 32 characters; "VORN - FENDRA II" is 16 long,
    // so every character from index 16 must be a hex digit.
    ASSERT_EQ(s.size(), std::wstring(L"VORN - FENDRA II").size() + 32);
    EXPECT_EQ(s.find_first_not_of(L"0123456789abcdefABCDEF", 16), std::wstring::npos);
    CStringMap attributes;
    EXPECT_TRUE(GetBlockAttributes(ref, attributes));
    AcDbExtents e;
    ASSERT_EQ(ref->getGeomExtents(e), Acad::eOk);
    // The extents are exactly the 400 by 200 outline.
    EXPECT_NEAR(e.maxPoint().x - e.minPoint().x, 400, 1e-9);
    EXPECT_NEAR(e.maxPoint().y - e.minPoint().y, 200, 1e-9);
}

TEST_F(WallView, AWallWithoutSegmentsGivesNothingAndARunawayHeightIsRefused) {
    WorkingDrawing drawing;
    CGenWallView gen;
    // A single vertex makes no segment: generate succeeds with nothing laid.
    EXPECT_TRUE(elevation(fendraWall(drawing.db(), {{0, 0}}, 600), gen).empty());
    // Heights far out of range or no number at all, of the wall or of a column on it.
    struct Case {
        double wallHeight, columnHeight;
    } cases[] = {{1e9, 0}, {NAN, 0}, {600, 1e9}, {600, NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wallHeight) + " " + std::to_string(c.columnHeight));
        AcDbObjectId tall = fendraWall(drawing.db(), {{0, 0}, {1000, 0}}, c.wallHeight);
        if (c.columnHeight != 0) {
            Open<AcVornColumn> column(make_column(drawing.db(), tall, 0, 200, false, 400, 400), AcDb::kForWrite);
            column->setShape(L"VORN - FENDRA");
            column->setHeight(c.columnHeight);
        }
        Open<AcVornWall> wall(tall);
        CGenWallView capped;
        capped.setWall(wall.p);
        // A refused elevation returns false, keeps the flag set, and leaves getEntities nothing to
        // clone.
        EXPECT_FALSE(capped.generate());
        EXPECT_TRUE(capped.tooLarge());
        AcDbVoidPtrArray none;
        capped.getEntities(none);
        EXPECT_TRUE(none.isEmpty());
    }
}
