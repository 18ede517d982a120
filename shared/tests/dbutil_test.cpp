// Appending to named block table records, the current space and moving entity sets.
#include "shared/dbutil.h"

#include "cad_fixture.h"

#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/ed/sysvar.h>
#include <arx/rx/print.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using DbUtil = CadFixture;

// Collects what the command line shows while it lives.
class CommandLine {
public:
    // Installs a sink that appends everything the command line prints to m_text, keeping the sink
    // it replaces so the destructor can put it back. The lambda captures this, so the object must
    // stay alive while its sink is installed.
    CommandLine()
    {
        m_previous = vorn::rx::set_command_line_sink([this](std::wstring_view text) { m_text += text; });
    }
    // Restores the sink that was in place before, so text printed after this object is gone goes
    // wherever it went before.
    ~CommandLine() { vorn::rx::set_command_line_sink(m_previous); }
    const std::wstring& text() const { return m_text; }

private:
    vorn::rx::CommandLineSink m_previous;
    std::wstring m_text;
};

// Opens the record for read, counts its entity ids and closes it again. It returns -1 when the
// record cannot be opened, which keeps that case apart from an empty record's 0.
int entity_count(AcDbObjectId recordId)
{
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
        return -1;
    int n = record->entityIds().length();
    record->close();
    return n;
}

// The call fills id, sets model space as the owner and returns with the line still open for write.
// Closing it is left to the caller.
TEST_F(DbUtil, AppendEntityLeavesItOpenForTheCaller)
{
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    AcDbObjectId id;
    ASSERT_TRUE(AppendEntityToBlock(line, id, ACDB_MODEL_SPACE));
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(line->objectId(), id);
    EXPECT_EQ(line->ownerId(), model_space_id());
    // Still open for write: it can be changed before the caller closes it.
    EXPECT_EQ(line->setEndPoint({2, 0, 0}), Acad::eOk);
    EXPECT_EQ(line->close(), Acad::eOk);
}

// On failure the line never joins a database, so its id stays null and the test still owns it and
// must delete it.
TEST_F(DbUtil, AppendToAMissingBlockFailsAndLeavesTheEntityFree)
{
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    AcDbObjectId id;
    EXPECT_FALSE(AppendEntityToBlock(line, id, ACRX_T("no such block")));
    EXPECT_TRUE(line->objectId().isNull());
    delete line;
}

TEST_F(DbUtil, AppendWithoutWorkingDatabaseSaysSo)
{
    // With no working database the call fails and prints the message checked below; the line stays
    // free.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    CommandLine out;
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    AcDbObjectId id;
    EXPECT_FALSE(AppendEntityToBlock(line, id, ACDB_MODEL_SPACE));
    // The message starts with a newline, so it begins on a fresh command-line row.
    EXPECT_EQ(out.text(), L"\nacdbCurDwg failed.");
    delete line;
}

// A null entry is skipped. Three entries give two ids, in array order, so ids[1] belongs to b. The
// array is emptied on success.
TEST_F(DbUtil, AppendEntitiesEmptiesTheArrayAndListsTheIdsInOrder)
{
    auto* a = new AcDbLine({0, 0, 0}, {1, 0, 0});
    auto* b = new AcDbLine({0, 0, 0}, {0, 1, 0});
    AcDbVoidPtrArray entities;
    entities.append(a);
    entities.append(nullptr);
    entities.append(b);
    AcDbObjectIdArray ids;
    ASSERT_TRUE(AppendEntitiesToBlock(entities, ids, ACDB_MODEL_SPACE));
    EXPECT_TRUE(entities.isEmpty());
    ASSERT_EQ(ids.length(), 2);
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, ids[1], AcDb::kForRead), Acad::eOk); // closed by the call
    EXPECT_EQ(line->endPoint(), AcGePoint3d(0, 1, 0));
    line->close();

    AcDbVoidPtrArray none;
    // An empty array is not an error; the call still reports success.
    EXPECT_TRUE(AppendEntitiesToBlock(none, ids, ACDB_MODEL_SPACE));
}

// An entity of the drawing in the middle: the ones before it are in the drawing and gone from the
// array, it and the ones after it are still the caller's, and nothing is closed twice.
TEST_F(DbUtil, FailingAppendLeavesTheArrayHoldingWhatTheCallerOwns)
{
    // resident is already in model space and still open from AppendEntityToBlock. It is the entry
    // in the middle that makes the batch fail.
    auto* resident = new AcDbLine({5, 5, 0}, {6, 6, 0});
    AcDbObjectId residentId;
    ASSERT_TRUE(AppendEntityToBlock(resident, residentId, ACDB_MODEL_SPACE));
    auto* before = new AcDbLine({0, 0, 0}, {1, 0, 0});
    auto* after = new AcDbLine({0, 0, 0}, {0, 1, 0});
    AcDbVoidPtrArray entities;
    entities.append(before);
    entities.append(resident);
    entities.append(after);
    AcDbObjectIdArray ids;
    EXPECT_FALSE(AppendEntitiesToBlock(entities, ids, ACDB_MODEL_SPACE));
    // Only before was appended ahead of the failure, so it is the one id and the one entry taken
    // out of the array.
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], before->objectId());
    ASSERT_EQ(entities.length(), 2);
    EXPECT_EQ(entities[0], resident);
    EXPECT_EQ(entities[1], after);
    // The resident line is still open as the caller left it.
    EXPECT_EQ(resident->close(), Acad::eOk);
    EXPECT_TRUE(after->objectId().isNull());
    delete after;
    // Model space holds resident and before; after was never added.
    EXPECT_EQ(entity_count(model_space_id()), 2);
}

// With a missing block the first, free line fails. It is gone from the array and the test does not
// delete it, while second stays in the array for the caller to free.
TEST_F(DbUtil, FailingAppendOfAFreeEntityDeletesItAndKeepsTheRest)
{
    auto* first = new AcDbLine({0, 0, 0}, {1, 0, 0});
    auto* second = new AcDbLine({0, 0, 0}, {0, 1, 0});
    AcDbVoidPtrArray entities;
    entities.append(first);
    entities.append(second);
    AcDbObjectIdArray ids;
    EXPECT_FALSE(AppendEntitiesToBlock(entities, ids, ACRX_T("no such block")));
    EXPECT_TRUE(ids.isEmpty());
    ASSERT_EQ(entities.length(), 1);
    EXPECT_EQ(entities[0], second);
    delete second;
}

// A null entry is passed over without failing the call. The line, which is not in a database, is
// moved 10 units along Y.
TEST_F(DbUtil, TransformEntitiesMovesEveryOne)
{
    auto* a = new AcDbLine({0, 0, 0}, {1, 0, 0});
    AcDbVoidPtrArray entities;
    entities.append(a);
    entities.append(nullptr);
    EXPECT_TRUE(transformEntities(entities, AcGeMatrix3d::translation({0, 10, 0})));
    EXPECT_EQ(a->startPoint(), AcGePoint3d(0, 10, 0));
    delete a;
}

// One row of the table below: the TILEMODE value, the CVPORT value and the block name
// GetCurrentSpaceName should give.
struct SpaceCase {
    bool tilemode;
    int cvport;
    const ACHAR* expected;
};

class CurrentSpace : public CadFixture, public ::testing::WithParamInterface<SpaceCase> {};

// A model-space viewport of a layout (TILEMODE 0, CVPORT 2) is model space.
TEST_P(CurrentSpace, FollowsTilemodeAndViewport)
{
    const SpaceCase& c = GetParam();
    ASSERT_EQ(db->setTilemode(c.tilemode), Acad::eOk);
    ASSERT_TRUE(vorn::ed::set_sysvar_int(L"CVPORT", c.cvport));
    EXPECT_STREQ(GetCurrentSpaceName(), c.expected);
    // Puts the system variables back so the CVPORT set here does not reach later cases.
    vorn::ed::reset_sysvars();
}

// With TILEMODE on, the result is model space whatever CVPORT says. With it off, CVPORT 1 gives
// paper space and CVPORT 2 gives model space.
INSTANTIATE_TEST_SUITE_P(Cases, CurrentSpace,
                         ::testing::Values(SpaceCase{true, 2, ACDB_MODEL_SPACE}, SpaceCase{true, 1, ACDB_MODEL_SPACE},
                                           SpaceCase{false, 1, ACDB_PAPER_SPACE},
                                           SpaceCase{false, 2, ACDB_MODEL_SPACE}));

// Without a working database the name is a null pointer, not an empty string.
TEST_F(DbUtil, CurrentSpaceWithoutWorkingDatabaseIsNull)
{
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(GetCurrentSpaceName(), nullptr);
}

} // namespace
