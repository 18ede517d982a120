// The small host helpers of the trim command in-process: the distance parser, the point chain and
// the selection set's ids.
#include "../commands/trimcmd.h"

#include "cad_fixture.h"

#include <arx/db/block_table.h>
#include <arx/db/line.h>
#include <arx/ed/selection.h>

#include <gtest/gtest.h>

namespace {

// CadFixture supplies `db`, which the tests use to set LUNITS before parsing and to reach model
// space.
class TrimHelpers : public CadFixture {};

// One parse case: the text, the LUNITS value set before the call, whether StringToDistance should
// return true, and the value expected in the output afterwards.
struct DistanceCase {
    const wchar_t* text;
    int units;  // the drawing's LUNITS
    bool parsed;
    double value;
};

// Empty text, letters and a decimal comma all fail with 0; under LUNITS 4, 1'6" is expected as
// 18.0 (one foot of 12 plus 6), and trailing junk after the foot mark fails.
const DistanceCase kDistances[] = {
    {L"", 2, false, 0.0},         {L"abc", 2, false, 0.0},     {L"12,5", 2, false, 0.0},
    {L"12.5", 2, true, 12.5},     {L"  7 ", 2, true, 7.0},     {L"-3", 2, true, -3.0},
    {L"1'6\"", 4, true, 18.0},    {L"1'x", 4, false, 0.0},
};

}  // namespace

TEST_F(TrimHelpers, StringToDistanceReadsTheDrawingsUnitsAndGivesZeroOtherwise) {
    for (const auto& c : kDistances) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kDistances));
        db->setLunits(static_cast<Adesk::Int16>(c.units));
        // Seeded with 99 so that a failing parse is shown to write 0, not to leave the output as
        // it was.
        double value = 99.0;
        EXPECT_EQ(StringToDistance(c.text, value), c.parsed);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    double value = 99.0;
    // A null text is refused, and the output is still set to 0.
    EXPECT_FALSE(StringToDistance(nullptr, value));
    EXPECT_EQ(value, 0.0);
}

TEST_F(TrimHelpers, PointsToResbufListChainsThePointsInOrder) {
    // An empty array gives no chain at all, not a single empty node.
    EXPECT_EQ(PointsToResbufList(AcGePoint3dArray()), nullptr);
    AcGePoint3dArray points;
    points.append(AcGePoint3d(1, 2, 3));
    points.append(AcGePoint3d(4, 5, 6));
    points.append(AcGePoint3d(7, 8, 9));
    resbuf* chain = PointsToResbufList(points);
    int n = 0;
    // `n` counts nodes; ASSERT_LT stops the walk if there are more than three, and the check after
    // the loop catches a shorter chain.
    for (resbuf* rb = chain; rb; rb = rb->rbnext, ++n) {
        ASSERT_LT(n, 3);
        EXPECT_EQ(rb->restype, RT3DPOINT);
        EXPECT_EQ(rb->resval.rpoint[0], points[n].x);
        EXPECT_EQ(rb->resval.rpoint[1], points[n].y);
        EXPECT_EQ(rb->resval.rpoint[2], points[n].z);
    }
    EXPECT_EQ(n, 3);
    // The caller owns the chain and frees it here.
    acutRelRb(chain);
}

TEST_F(TrimHelpers, SelectionSetToIdsGivesEveryMemberInOrder) {
    AcDbObjectIdArray ids;
    ads_name empty = {0, 0};
    // A name that refers to no selection set makes the conversion return false.
    EXPECT_FALSE(SelectionSetToIds(empty, ids));
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* model = nullptr;
    // Model space is opened for write so the three lines can be appended; the block table is
    // closed once the record is open.
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite), Acad::eOk);
    table->close();
    AcDbObjectIdArray made;
    for (int i = 0; i < 3; ++i) {
        auto* line = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0));
        AcDbObjectId id;
        ASSERT_EQ(model->appendAcDbEntity(id, line), Acad::eOk);
        line->close();
        made.append(id);
    }
    model->close();
    ads_name ss;
    // "X" selects from the whole database without a prompt; the ids must equal `made`, so the set
    // has to hold exactly these lines in the order they were created.
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_TRUE(SelectionSetToIds(ss, ids));
    acedSSFree(ss);
    EXPECT_EQ(ids, made);
}
