// Contract tests of drags: moves, the final answer, keywords, statuses and what the entity drew.
#include <arx/ed/jig.h>

#include "drawing_fixture.h"
#include "script_input.h"

#include <cmath>
#include <numbers>

using vorn::ed::testing::DrawingTest;
using vorn::ed::testing::ScriptInput;

namespace {

// Drags the end of a line from the origin; mode 1 turns it instead, mode 2 stretches it.
class LineJig : public AcEdJig {
public:
    // The jig owns the line until release hands it over; the destructor deletes whatever it still
    // holds, which is null after release.
    LineJig() : m_line(new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0))) {}
    ~LineJig() override { delete m_line; }
    // Counts each sample and sets the controls every time. Returning kNoChange when the input
    // equals the last accepted value, exactly for points and within 1e-9 for angles, is what lets
    // the drag skip update for a repeated move; distances have no such check.
    DragStatus sampler() override {
        ++samples;
        setUserInputControls(static_cast<UserInputControls>(kGovernedByOrthoMode | kNullResponseAccepted));
        if (mode == 1) {
            double a;
            DragStatus s = acquireAngle(a, AcGePoint3d::kOrigin);
            if (s == kNormal && std::abs(a - angle) < 1e-9) return kNoChange;
            if (s == kNormal) angle = a;
            return s;
        }
        if (mode == 2) {
            double d;
            DragStatus s = acquireDist(d, AcGePoint3d::kOrigin);
            if (s == kNormal) length = d;
            return s;
        }
        AcGePoint3d p;
        DragStatus s = acquirePoint(p);
        if (s == kNormal && p == point) return kNoChange;
        if (s == kNormal) point = p;
        return s;
    }
    // Moves the end point: to the sampled point, to the unit-circle point at the angle, or along X
    // to the length.
    bool update() override {
        ++updates;
        if (mode == 0) m_line->setEndPoint(point);
        if (mode == 1) m_line->setEndPoint(AcGePoint3d(std::cos(angle), std::sin(angle), 0));
        if (mode == 2) m_line->setEndPoint(AcGePoint3d(length, 0, 0));
        return true;
    }
    AcDbEntity* entity() const override { return m_line; }
    AcDbLine* release() {
        AcDbLine* l = m_line;
        m_line = nullptr;
        return l;
    }

    int mode = 0, samples = 0, updates = 0;
    AcGePoint3d point;
    double angle = 0, length = 0;

private:
    AcDbLine* m_line;
};

class Jig : public DrawingTest {};

// Moves start with "~"; the samples are ~1,1, ~1,1, ~2,3 and the final 5,6, and only the second
// returns kNoChange, so four samples give three updates. The %d in the prompt shows as 7.
TEST_F(Jig, MovesUpdateAndAPointEndsTheDrag) {
    ScriptInput in({L"~1,1", L"~1,1", L"~2,3", L"5,6"});
    LineJig jig;
    jig.setDispPrompt(L"\nEnd point <%d>: ", 7);
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    EXPECT_EQ(jig.samples, 4);
    EXPECT_EQ(jig.updates, 3);  // the repeated move made no change
    EXPECT_EQ(jig.point, AcGePoint3d(5, 6, 0));
    // What the line drew last is its final position.
    const auto& drawn = vorn::ed::last_jig_drawing();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].points.size(), 2u);
    EXPECT_EQ(drawn[0].points[1], AcGePoint3d(5, 6, 0));
    EXPECT_EQ(in.transcript.substr(0, 17), L"End point <7>: ~1");
    EXPECT_EQ(std::count(in.transcript.begin(), in.transcript.end(), L':'), 1);  // the prompt shows once
}

// The final 2,2 repeats the last move, so the sampler returns kNoChange and update does not run
// again, yet the drag still ends with kNormal.
TEST_F(Jig, FinalPointEqualToTheLastMoveIsStillNormal) {
    ScriptInput in({L"~2,2", L"2,2"});
    LineJig jig;
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    EXPECT_EQ(jig.updates, 1);
}

struct StatusCase {
    const wchar_t* answer;
    AcEdJig::DragStatus status;
};

// In the list, local names precede "_" and globals follow; "d" picks Dolů by its capital and "o"
// picks kOnec, giving the second and third keyword statuses, while "_Up" names the first global.
// An empty answer gives kNull because the sampler accepts a null response.
TEST_F(Jig, AnswersGiveTheSdkStatuses) {
    const StatusCase cases[] = {
        {L"", AcEdJig::kNull},     {L"^C", AcEdJig::kCancel}, {L"d", AcEdJig::kKW2},
        {L"_Up", AcEdJig::kKW1},   {L"o", AcEdJig::kKW3},
    };
    for (auto& c : cases) {
        ScriptInput in({L"~1,1", c.answer});
        LineJig jig;
        jig.setKeywordList(L"Nahoru Dolů kOnec _Up Down Finish");
        EXPECT_EQ(jig.drag(), c.status) << std::string(c.answer, c.answer + wcslen(c.answer));
    }
    ScriptInput in({});
    LineJig jig;
    EXPECT_EQ(jig.drag(), AcEdJig::kCancel);  // the input ended
}

// The refused answer is recorded as the first failure, yet the drag continues and takes 3,3.
TEST_F(Jig, WrongAnswerIsRefusedAndTheDragGoesOn) {
    ScriptInput in({L"nonsense", L"3,3"});
    LineJig jig;
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    EXPECT_EQ(jig.point, AcGePoint3d(3, 3, 0));
    EXPECT_TRUE(vorn::ed::first_failure().has_value());
}

// A refused answer is told what the drag takes: a point, or a number or a point for an angle or a
// distance, and the keywords when there are any.
TEST_F(Jig, ARefusedAnswerIsToldWhatTheDragTakes) {
    struct Case {
        int mode;
        const wchar_t* keywords;  // null: none
        const wchar_t* message;
    };
    const Case cases[] = {
        {0, nullptr, L"Invalid input: a point is expected."},
        {1, nullptr, L"Invalid input: an angle or a point is expected."},
        {2, nullptr, L"Invalid input: a distance or a point is expected."},
        {1, L"Konec _eXit", L"Invalid input: an angle or a point or an option keyword is expected."},
    };
    // Each case answers abc, which is refused with the message for the jig's mode and keywords,
    // then cancels with ^C.
    for (const auto& c : cases) {
        ScriptInput in({L"abc", L"^C"});
        LineJig jig;
        jig.mode = c.mode;
        if (c.keywords) jig.setKeywordList(c.keywords);
        EXPECT_EQ(jig.drag(), AcEdJig::kCancel);
        EXPECT_NE(in.transcript.find(c.message), std::wstring::npos)
            << std::string(in.transcript.begin(), in.transcript.end());
    }
}

// An angle typed as 180 is read in degrees and kept in radians; for the distance, the final point
// 0,2 lies 2 from the origin, whatever the earlier moves to 3,4 gave.
TEST_F(Jig, AnglesAndDistancesFromMovesOrNumbers) {
    {
        ScriptInput in({L"~0,1", L"180"});
        LineJig jig;
        jig.mode = 1;
        EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
        EXPECT_NEAR(jig.angle, std::numbers::pi, 1e-12);
    }
    {
        ScriptInput in({L"~3,4", L"~3,4", L"0,2"});
        LineJig jig;
        jig.mode = 2;
        EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
        EXPECT_DOUBLE_EQ(jig.length, 2.0);
    }
}

// append adds the dragged line to the current drawing and returns its id; reopening by that id
// shows the final end point.
TEST_F(Jig, AppendPutsTheEntityIntoModelSpace) {
    ScriptInput in({L"4,0"});
    LineJig jig;
    ASSERT_EQ(jig.drag(), AcEdJig::kNormal);
    AcDbObjectId id = jig.append();
    ASSERT_FALSE(id.isNull());
    jig.release();  // the drawing owns it now
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(line->endPoint(), AcGePoint3d(4, 0, 0));
    line->close();
}

}  // namespace
