// The drag jig: moves and a pick, Enter, Esc, keywords and the rotation in the user coordinate system.
#include "shared/partjig.h"

#include "cad_fixture.h"
#include "script_input.h"

#include <arx/db/line.h>

#include <mfc/resources.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using vorn::ed::testing::ScriptInput;

constexpr double kHalfPi = std::numbers::pi / 2;

void expect_near(const AcGePoint3d& got, const AcGePoint3d& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

class Jig : public CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        line = std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    }
    std::unique_ptr<AcDbLine> line;
};

// The cursor moves twice to the same spot (one update only), then a point is picked and the line is
// turned by 90 degrees about where it was dropped.
TEST_F(Jig, MovesThenAPickThenATurn)
{
    ScriptInput input({L"~5,5", L"~5,5", L"~7,8", L"10,20", L"~12,20", L"90"});
    ASSERT_TRUE(JigEntity(line.get(), AcGePoint3d::kOrigin, true));
    EXPECT_EQ(input.consumed(), 6u);
    expect_near(line->startPoint(), {10, 20, 0});
    expect_near(line->endPoint(), {10, 21, 0});
    EXPECT_NE(input.transcript.find(L"Zadejte umístění <0,0>: "), std::wstring::npos);
    EXPECT_NE(input.transcript.find(L"Zadejte natočení <0>: "), std::wstring::npos);
}

TEST_F(Jig, RepeatedPointCausesNoUpdate)
{
    ScriptInput input({L"~5,5", L"~5,5", L"~5,5", L"5,5"});
    ASSERT_TRUE(JigEntity(line.get(), AcGePoint3d::kOrigin, false));
    EXPECT_EQ(vorn::ed::last_jig_updates(), 1);
    expect_near(line->startPoint(), {5, 5, 0});
    // The preview drew the line where it was dragged.
    EXPECT_FALSE(vorn::ed::last_jig_drawing().empty());
}

// Enter keeps the default: the start point, and no turn.
TEST_F(Jig, EnterKeepsTheStartPointAndNoTurn)
{
    ScriptInput input({L"~5,5", L"", L"~3,3", L""});
    ASSERT_TRUE(JigEntity(line.get(), AcGePoint3d::kOrigin, true));
    expect_near(line->startPoint(), {0, 0, 0});
    expect_near(line->endPoint(), {1, 0, 0});
}

// The final pose of the line (0,0)-(1,0) standing at the start point, for the ways the two steps
// can be answered: the turn is always about where the line was left.
TEST_F(Jig, FinalPoseOfEachWayOfAnswering)
{
    struct Case {
        const char* what;
        AcGePoint3d start;
        std::vector<std::wstring> answers;
        AcGePoint3d wantStart, wantEnd;
    } cases[] = {
        {"moves, Enter, an angle", {0, 0, 0}, {L"~5,5", L"", L"90"}, {0, 0, 0}, {0, 1, 0}},
        {"Enter, Enter", {0, 0, 0}, {L"", L""}, {0, 0, 0}, {1, 0, 0}},
        {"a pick, an angle", {0, 0, 0}, {L"~3,3", L"4,2", L"~9,9", L"90"}, {4, 2, 0}, {4, 3, 0}},
        {"away from the origin, Enter, Enter", {10, 20, 0}, {L"~12,25", L"", L""}, {10, 20, 0}, {11, 20, 0}},
        {"away from the origin, a pick", {10, 20, 0}, {L"~11,21", L"15,20", L""}, {15, 20, 0}, {16, 20, 0}},
        {"away from the origin, moves, Enter, an angle", {10, 20, 0}, {L"~3,3", L"", L"90"}, {10, 20, 0}, {10, 21, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcDbLine placed(c.start, c.start + AcGeVector3d(1, 0, 0));
        ScriptInput input(c.answers);
        ASSERT_TRUE(JigEntity(&placed, c.start, true));
        EXPECT_EQ(input.consumed(), c.answers.size());
        expect_near(placed.startPoint(), c.wantStart);
        expect_near(placed.endPoint(), c.wantEnd);
    }
}

TEST_F(Jig, EscAtThePositionCancelsWhereTheLastMoveLeftIt)
{
    ScriptInput input({L"~3,4", L"^C"});
    EXPECT_FALSE(JigEntity(line.get(), AcGePoint3d::kOrigin, true));
    EXPECT_EQ(input.consumed(), 2u);
    expect_near(line->startPoint(), {3, 4, 0});
}

TEST_F(Jig, EscAtTheRotationCancels)
{
    ScriptInput input({L"2,0", L"^C"});
    EXPECT_FALSE(JigEntity(line.get(), AcGePoint3d::kOrigin, true));
    expect_near(line->startPoint(), {2, 0, 0});
}

TEST_F(Jig, WithoutRotationOneStepOnly)
{
    ScriptInput input({L"4,4", L"90"});
    ASSERT_TRUE(JigEntity(line.get(), AcGePoint3d::kOrigin, false));
    EXPECT_EQ(input.consumed(), 1u);
    expect_near(line->endPoint(), {5, 4, 0});
}

// The turn is measured in the plane of the current UCS about its Z axis: a UCS seen from below
// (Z pointing down) turns the other way round in world terms.
TEST_F(Jig, RotationFollowsTheUcsZAxis)
{
    ASSERT_EQ(db->setUcs({0, 0, 0}, {1, 0, 0}, {0, -1, 0}), Acad::eOk);
    ScriptInput input({L"", L"90"});
    ASSERT_TRUE(JigEntity(line.get(), AcGePoint3d::kOrigin, true));
    expect_near(line->startPoint(), {0, 0, 0});
    expect_near(line->endPoint(), {0, -1, 0});
}

TEST_F(Jig, KeywordEndsTheDragWithItsNumber)
{
    for (const wchar_t* answer : {L"Výchozí", L"_Default"}) {
        ScriptInput input({L"~1,1", answer});
        AcMkPreviewEntity* preview = new AcMkPreviewEntity();
        preview->addEntity(line.get());
        AcMkPartJig jig(preview);
        jig.setMode(0);
        jig.setBasePoint(AcGePoint3d::kOrigin);
        jig.setKeywordList(ACRX_T("Výchozí _Default"));
        jig.setDispPrompt(ACRX_T("\nZadejte umístění nebo <Výchozí>: "));
        EXPECT_EQ(jig.drag(), AcEdJig::kKW1) << answer;
        delete preview;
    }
}

// The sampler switches resources for its own use and gives the caller's back.
TEST_F(Jig, SamplerGivesTheResourceSourceBack)
{
    HINSTANCE before = AfxGetResourceHandle();
    HINSTANCE marker = reinterpret_cast<HINSTANCE>(0x1234);
    AfxSetResourceHandle(marker);
    ScriptInput input({L"~1,1", L"2,2"});
    EXPECT_TRUE(JigEntity(line.get(), AcGePoint3d::kOrigin, false));
    EXPECT_EQ(AfxGetResourceHandle(), marker);
    AfxSetResourceHandle(before);
}

TEST(PreviewEntity, MovesAndTurnsFromWhereItStands)
{
    AcDbLine a({0, 0, 0}, {1, 0, 0});
    AcDbLine b({0, 0, 0}, {0, 1, 0});
    auto preview = std::make_unique<AcMkPreviewEntity>();
    preview->addEntity(&a);
    preview->addEntity(&b);
    preview->moveTo({2, 0, 0});
    preview->moveTo({2, 3, 0});
    expect_near(a.startPoint(), {2, 3, 0});
    expect_near(b.endPoint(), {2, 4, 0});
    preview->setRotationCenter({2, 3, 0});
    preview->rotateTo(kHalfPi);
    preview->rotateTo(kHalfPi); // the same angle again turns no further
    expect_near(a.endPoint(), {2, 4, 0});
    expect_near(b.endPoint(), {1, 3, 0});
    preview->rotateTo(0);
    expect_near(a.endPoint(), {3, 3, 0});
}

} // namespace
