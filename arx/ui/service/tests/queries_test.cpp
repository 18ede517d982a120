// The tables' key rules and the queries over them.
#include "catalogue_fixture.h"
#include "vornqueries.h"

#include <gtest/gtest.h>

#include <vector>

using namespace catalogue_test;

namespace {

// Rewinds the query with MoveFirst and walks it to EOF, pushing the field of each current view.
// Because it rewinds first, it can be called again on the same query after the cursor has moved.
// The accessor must take exactly the type GetCurrent returns, so one helper serves every query
// type.
template <class Query, class Field>
std::vector<Field> collect(Query& query, Field (*field)(decltype(query.GetCurrent()))) {
    std::vector<Field> out;
    for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) out.push_back(field(query.GetCurrent()));
    return out;
}

// Accessors read through the record pointers a view holds: a piece view points at both its piece
// record and its shape record.
std::wstring piece_id(CVornPiece* p) { return p->m_pPiece->m_strPiece.str(); }
std::wstring piece_shape(CVornPiece* p) { return p->m_pShape->m_strName.str(); }
std::wstring shape_name(CVornShape* s) { return s->m_pShape->m_strName.str(); }
std::wstring pattern_name(CVornPattern* p) { return p->m_pPattern->m_strName.str(); }
DWORD piece_color(CVornPiece* p) { return p->m_pPiece->m_nColor; }
DWORD color_id(CVornColor* c) { return c->m_nColor; }
DWORD finish_id(CVornFinish* f) { return f->m_nFinish; }
DWORD category_id(CVornCategory* c) { return c->m_pCategory->m_nId; }

// Two shapes sharing a piece id, one shape without a category record, three categories.
class Queries : public testing::Test {
protected:
    // Pieces are added as shape, id, colour, finish. MORAVA has five pieces, two of colour 1 and
    // two of colour 5, and shares the id X with BRNO. SIROTEK's category 99 has no record.
    void SetUp() override {
        add_category(db, 16, L"Kruh");
        add_category(db, 1, L"Dlažba");
        add_category(db, 1, L"Druhá dlažba");  // a second id 1: the first name stays
        add_shape(db, L"MORAVA", 1);
        add_shape(db, L"BRNO", 1);
        add_shape(db, L"SIROTEK", 99);
        add_piece(db, L"MORAVA", L"M-1", 1, 1);
        add_piece(db, L"MORAVA", L"M-8", 8, 1);
        add_piece(db, L"MORAVA", L"M-1b", 1, 2);
        add_piece(db, L"MORAVA", L"M-5", 5, 1);
        add_piece(db, L"MORAVA", L"X", 5, 3);
        add_piece(db, L"BRNO", L"X", 2, 1);
        add_piece(db, L"SIROTEK", L"S", 1, 1);
        add_pattern(db, L"Věnec", 16);
        add_pattern(db, L"Alej", 1);
    }
    CVornDatabase db;
};

}  // namespace

TEST_F(Queries, DuplicateKeysKeepTheFirstRecord) {
    EXPECT_STREQ(db.CategoryName(1).GetString(), L"Dlažba");
    // Adding BRNO and Alej again under category 16 changes neither of the existing records.
    add_shape(db, L"BRNO", 16);
    EXPECT_EQ(db.Shapes().at(L"BRNO")->m_nCategory, 1u);
    add_pattern(db, L"Alej", 16);
    EXPECT_EQ(db.Patterns().at(L"Alej")->m_nCategory, 1u);
}

TEST_F(Queries, PieceByIdGivesTheShapeFirstInOrdinalOrderFirst) {
    // MORAVA's X was added before BRNO's, yet BRNO comes first. The id match is case-sensitive, so
    // x finds nothing.
    CVornQryPieceByID query(L"X");
    db.ExecutePieceQuery(query);
    EXPECT_EQ(collect(query, piece_shape), (std::vector<std::wstring>{L"BRNO", L"MORAVA"}));
    CVornQryPieceByID other(L"x");
    db.ExecutePieceQuery(other);
    EXPECT_TRUE(other.IsEOF());
}

TEST_F(Queries, AnIdLookUpSeesThePiecesAddedOrClearedSinceTheLast) {
    CVornQryPieceByID query(L"X");
    db.ExecutePieceQuery(query);
    ASSERT_EQ(collect(query, piece_shape), (std::vector<std::wstring>{L"BRNO", L"MORAVA"}));
    // A second MORAVA X of colour 7 comes after the first one within its shape. X0 is not taken
    // for X, so the rerun gives colours 2, 5, 7.
    add_piece(db, L"MORAVA", L"X", 7, 1);
    add_piece(db, L"BRNO", L"X0", 9, 1);
    db.ExecutePieceQuery(query);
    EXPECT_EQ(collect(query, piece_shape), (std::vector<std::wstring>{L"BRNO", L"MORAVA", L"MORAVA"}));
    EXPECT_EQ(collect(query, piece_color), (std::vector<DWORD>{2, 5, 7}));
    CVornQryPieceByID added(L"X0");
    db.ExecutePieceQuery(added);
    EXPECT_EQ(collect(added, piece_id), (std::vector<std::wstring>{L"X0"}));
    // After Clear, rerunning the same query object yields nothing, so a run keeps no results from
    // an earlier run.
    db.Clear();
    db.ExecutePieceQuery(query);
    EXPECT_TRUE(query.IsEOF());
}

TEST_F(Queries, RunningTwiceGivesTheResultsOnce) {
    CVornQryPieceByID query(L"X");
    db.ExecutePieceQuery(query);
    // The second run replaces the first run's results rather than adding to them, so only the two
    // X pieces remain.
    db.ExecutePieceQuery(query);
    EXPECT_EQ(collect(query, piece_id).size(), 2u);
}

TEST_F(Queries, NoMatchIsAtTheEndAtOnce) {
    CVornQryPiece query(7, 1, L"MORAVA");
    db.ExecutePieceQuery(query);
    EXPECT_TRUE(query.IsEOF());
    // MoveNext on a query already at its end leaves it at the end.
    query.MoveNext();
    EXPECT_TRUE(query.IsEOF());
}

TEST_F(Queries, PieceByColourFinishAndShape) {
    CVornQryPiece query(1, 1, L"MORAVA");
    db.ExecutePieceQuery(query);
    ASSERT_FALSE(query.IsEOF());
    EXPECT_EQ(piece_id(query.GetCurrent()), L"M-1");  // the cursor is on the first result after a run
    EXPECT_EQ(collect(query, piece_id), (std::vector<std::wstring>{L"M-1"}));
    // The shape may also lead the arguments. Colour 5 with finish 3 picks X, not M-5, whose finish
    // is 1.
    CVornQryPiece byShapeFirst(L"MORAVA", 5, 3);
    db.ExecutePieceQuery(byShapeFirst);
    EXPECT_EQ(collect(byShapeFirst, piece_id), (std::vector<std::wstring>{L"X"}));
}

TEST_F(Queries, ColoursOfAShapeInFirstOccurrenceOrder) {
    CVornQryAllColorsFromShape query(L"MORAVA");
    db.Execute(query);
    // MORAVA's colours in insertion order are 1, 8, 1, 5, 5. Each is kept at its first place,
    // giving 1, 8, 5.
    EXPECT_EQ(collect(query, color_id), (std::vector<DWORD>{1, 8, 5}));
}

TEST_F(Queries, FinishesOfAShapeAndColour) {
    CVornQryAllFinishesFromShape query(L"MORAVA", 1);
    db.Execute(query);
    EXPECT_EQ(collect(query, finish_id), (std::vector<DWORD>{1, 2}));
    // Colour 2 exists only on BRNO's X, so MORAVA has no finish for it.
    CVornQryAllFinishesFromShape none(L"MORAVA", 2);
    db.Execute(none);
    EXPECT_TRUE(none.IsEOF());
}

TEST_F(Queries, PatternByNameIsCaseSensitive) {
    CVornQryPatternByName query(L"věnec");
    db.ExecutePatternQuery(query);
    EXPECT_TRUE(query.IsEOF());
    CVornQryPatternByName exact(L"Věnec");
    db.ExecutePatternQuery(exact);
    ASSERT_FALSE(exact.IsEOF());
    // The pattern's category 16 is joined to its name, Kruh.
    EXPECT_STREQ(exact.GetCurrent()->m_pCategory->GetString(), L"Kruh");
}

TEST_F(Queries, ShapesAndPatternsOfACategoryInNameOrder) {
    CVornQryAllShapesFromCategory shapes(1);
    db.ExecuteShapeQuery(shapes);
    // MORAVA was added before BRNO but comes second. SIROTEK, in category 99, is left out, and
    // Bříza below, though added last, sorts after Alej.
    EXPECT_EQ(collect(shapes, shape_name), (std::vector<std::wstring>{L"BRNO", L"MORAVA"}));
    EXPECT_EQ(shapes.GetCategory(), 1u);
    add_pattern(db, L"Bříza", 1);
    CVornQryAllPatternsFromCategory patterns(1);
    db.ExecutePatternQuery(patterns);
    EXPECT_EQ(collect(patterns, pattern_name), (std::vector<std::wstring>{L"Alej", L"Bříza"}));
}

TEST_F(Queries, AllCategoriesByAscendingId) {
    CVornQryAllCtgs query;
    db.Execute(query);
    // Category 16 was added first and id 1 twice, yet the run gives each id once, in ascending
    // order.
    EXPECT_EQ(collect(query, category_id), (std::vector<DWORD>{1, 16}));
}

TEST_F(Queries, AMissingCategoryJoinsAsAnEmptyName) {
    CVornQryAllShapesFromCategory shapes(99);
    db.ExecuteShapeQuery(shapes);
    ASSERT_FALSE(shapes.IsEOF());
    // A shape whose category id has no record gets an empty category name rather than failing the
    // run. A piece of that shape gets a non-null pointer to an empty name.
    EXPECT_TRUE(shapes.GetCurrent()->m_strCategory.IsEmpty());
    CVornQryPieceByID piece(L"S");
    db.ExecutePieceQuery(piece);
    ASSERT_FALSE(piece.IsEOF());
    ASSERT_NE(piece.GetCurrent()->m_pCategory, nullptr);
    EXPECT_TRUE(piece.GetCurrent()->m_pCategory->IsEmpty());
}

TEST_F(Queries, CopiedViewsOutliveTheirQuery) {
    CVornPiece copy;
    CVornShape shape;
    {
        CVornQryPieceByID query(L"M-8");
        db.ExecutePieceQuery(query);
        ASSERT_FALSE(query.IsEOF());
        copy = *query.GetCurrent();
        CVornQryAllShapesFromCategory shapes(1);
        db.ExecuteShapeQuery(shapes);
        // In name order the first shape of category 1 is BRNO. Both copies are read below, after
        // their queries have gone out of scope while db still lives.
        shape = *shapes.GetCurrent();
    }
    EXPECT_EQ(copy.m_pPiece->m_nColor, 8u);
    EXPECT_STREQ(copy.m_pCategory->GetString(), L"Dlažba");
    EXPECT_STREQ(shape.m_strCategory.GetString(), L"Dlažba");
}

namespace {

// A query with a shape key: only that shape's range is offered to Accept.
class KeyedPieces : public CVornRsSimpleAll<CVornPiece> {
public:
    // Of the fixture, only BRNO's X lies in this shape's range, so the run gives one piece.
    const wchar_t* GetShapeKey() override { return L"BRNO"; }
};

// A piece id and a shape key: both restrict, and Accept still has the last word.
class KeyedIdAndShape : public CVornRsSimple<CVornPiece> {
public:
    // M-8 has colour 8, so Accept turns it away even when both keys match it.
    bool Accept(const CVornPiece* candidate) override { return candidate->m_pPiece->m_nColor != 8; }
    const wchar_t* GetShapeKey() override { return L"MORAVA"; }
    const wchar_t* GetPieceKey() override { return piece; }
    // Left public so the test can point the same query at another id between runs.
    const wchar_t* piece = L"X";
};

class KeyedShape : public CVornRsSimple<CVornShape> {
public:
    bool Accept(const CVornShape*) override { return false; }  // the keyed path does not ask
    const wchar_t* GetShapeKey() override { return L"MORAVA"; }
};

}  // namespace

TEST_F(Queries, KeysRestrictTheRun) {
    KeyedPieces pieces;
    db.ExecutePieceQuery(pieces);
    EXPECT_EQ(collect(pieces, piece_shape), (std::vector<std::wstring>{L"BRNO"}));
    KeyedIdAndShape idAndShape;
    db.ExecutePieceQuery(idAndShape);
    EXPECT_EQ(collect(idAndShape, piece_shape), (std::vector<std::wstring>{L"MORAVA"}));
    // Each id fails in its own way. M-8 is refused by Accept, M- and the id with a trailing space
    // match no piece, and S belongs to SIROTEK, not MORAVA.
    for (const wchar_t* id : {L"M-8", L"M-", L"M-1b ", L"S"}) {
        idAndShape.piece = id;
        db.ExecutePieceQuery(idAndShape);
        EXPECT_TRUE(idAndShape.IsEOF()) << id;
    }
    idAndShape.piece = L"M-1b";
    db.ExecutePieceQuery(idAndShape);
    EXPECT_EQ(collect(idAndShape, piece_id), (std::vector<std::wstring>{L"M-1b"}));
    KeyedShape shape;
    db.ExecuteShapeQuery(shape);
    EXPECT_EQ(collect(shape, shape_name), (std::vector<std::wstring>{L"MORAVA"}));
}

TEST_F(Queries, ClearEmptiesEveryTable) {
    db.Clear();
    EXPECT_TRUE(db.Shapes().empty());
    EXPECT_TRUE(db.Pieces().empty());
    EXPECT_TRUE(db.Patterns().empty());
    EXPECT_TRUE(db.Categories().empty());
    // The category query over the cleared tables is at its end at once.
    CVornQryAllCtgs query;
    db.Execute(query);
    EXPECT_TRUE(query.IsEOF());
}
