// Contract tests of the prompts: results, values, keywords, controls and refused answers.
#include <arx/ed/prompt.h>
#include <arx/ed/sysvar.h>

#include "script_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using vorn::ed::testing::ScriptInput;

namespace {

// One answer to acedGetPoint, whether the base point is passed, and the expected result and point.
struct PointCase {
    const wchar_t* answer;
    bool with_base;
    int rc;
    double x, y, z;
};

// The base is (10,20,5): "@3,4" adds to it and keeps its z, giving (13,24,5); "@10<90" goes 10 at
// 90 degrees to (10,30,5); a lone "@" is the base. Empty and cancelled answers leave the -7
// sentinel untouched.
TEST(Prompt, GetPointReadsAbsoluteRelativeAndPolarInput) {
    const PointCase cases[] = {
        {L"1,2", false, RTNORM, 1, 2, 0},
        {L"1.5,-2,3", false, RTNORM, 1.5, -2, 3},
        {L"@3,4", true, RTNORM, 13, 24, 5},
        {L"@10<90", true, RTNORM, 10, 30, 5},
        {L"@", true, RTNORM, 10, 20, 5},
        {L"", false, RTNONE, -7, -7, -7},
        {L"^C", false, RTCAN, -7, -7, -7},
    };
    for (const auto& c : cases) {
        ScriptInput in({c.answer});
        ads_point base = {10, 20, 5};
        ads_point p = {-7, -7, -7};
        EXPECT_EQ(acedGetPoint(c.with_base ? base : nullptr, L"\nPoint: ", p), c.rc) << c.answer;
        EXPECT_NEAR(p[0], c.x, 1e-9) << c.answer;
        EXPECT_NEAR(p[1], c.y, 1e-9) << c.answer;
        EXPECT_NEAR(p[2], c.z, 1e-9) << c.answer;
    }
}

// With no base, "@" measures from the last point entered, so "@1,0" after 5,5 gives (6,5).
TEST(Prompt, RelativePointWithoutBaseStartsAtLastPoint) {
    ScriptInput in({L"5,5", L"@1,0"});
    ads_point p;
    ASSERT_EQ(acedGetPoint(nullptr, L"A: ", p), RTNORM);
    ASSERT_EQ(acedGetPoint(nullptr, L"B: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[0], 6);
    EXPECT_DOUBLE_EQ(p[1], 5);
}

TEST(Prompt, WrongAnswerIsRefusedMarkedAndAskedAgain) {
    ScriptInput in({L"abc", L"3,4"});
    ads_point p;
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPoint: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[0], 3);
    // The refused abc is recorded as the first failure, with line number 1 of the script.
    ASSERT_TRUE(vorn::ed::first_failure().has_value());
    EXPECT_EQ(vorn::ed::first_failure()->line_number, 1);
    // The prompt comes back after the message.
    EXPECT_EQ(in.transcript.find(L"Point: abc\n"), 0u) << std::string(in.transcript.begin(), in.transcript.end());
    EXPECT_NE(in.transcript.rfind(L"Point: 3,4\n"), std::wstring::npos);
}

// Running out of script cancels the prompt, leaves d unchanged and writes *Cancel*, but is not
// recorded as a failure.
TEST(Prompt, EndOfInputCancels) {
    ScriptInput in({});
    double d = -1;
    EXPECT_EQ(acedGetReal(L"\nReal: ", &d), RTCAN);
    EXPECT_EQ(d, -1);
    EXPECT_NE(in.transcript.find(L"*Cancel*"), std::wstring::npos);
    EXPECT_FALSE(vorn::ed::first_failure().has_value());
}

TEST(Prompt, NoNullRefusesEnter) {
    ScriptInput in({L"", L"7"});
    acedInitGet(RSG_NONULL, nullptr);
    int v = 0;
    EXPECT_EQ(acedGetInt(L"\nN: ", &v), RTNORM);
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(vorn::ed::first_failure().has_value());
}

// The first empty answer is refused under RSG_NONULL and 5 answers it; acedGetInt runs without
// controls, so the last empty answer gives RTNONE.
TEST(Prompt, InitGetAppliesToTheNextPromptOnly) {
    ScriptInput in({L"", L"5", L""});
    acedInitGet(RSG_NONULL, nullptr);
    ads_real r = 0;
    EXPECT_EQ(acedGetReal(L"R: ", &r), RTNORM);
    int v = 0;
    EXPECT_EQ(acedGetInt(L"N: ", &v), RTNONE);
}

struct NumberCase {
    int flags;
    const wchar_t* answer;
    int rc;
    bool refused_first;
};

// Each case has one answer, so a refused answer runs out of script and gives RTCAN with a failure
// recorded; "1,2" and "12abc" are not numbers.
TEST(Prompt, RealAndIntegerControls) {
    const NumberCase cases[] = {
        {0, L"2.5", RTNORM, false},        {0, L"-1e3", RTNORM, false},
        {RSG_NOZERO, L"0", RTCAN, true},   {RSG_NONEG, L"-1", RTCAN, true},
        {0, L"1,2", RTCAN, true},          {0, L"12abc", RTCAN, true},
    };
    for (const auto& c : cases) {
        ScriptInput in({c.answer});
        acedInitGet(c.flags, nullptr);
        ads_real r = 0;
        EXPECT_EQ(acedGetReal(L"R: ", &r), c.rc) << c.answer;
        EXPECT_EQ(vorn::ed::first_failure().has_value(), c.refused_first) << c.answer;
    }
    // At an integer prompt 2.5 and 40000 are refused and -32768 is accepted, so all three lines
    // are consumed.
    ScriptInput in({L"2.5", L"40000", L"-32768"});
    int v = 0;
    EXPECT_EQ(acedGetInt(L"N: ", &v), RTNORM);
    EXPECT_EQ(v, -32768);
    EXPECT_EQ(in.consumed(), 3u);
}

// A number is the distance; with base (0,0,0) the point 3,4 lies 5 away; with no base two points
// are asked for, and 1,1 to 4,5 is again 5 since the offsets 3 and 4 make 5.
TEST(Prompt, DistanceFromNumberBasePointOrTwoPoints) {
    ScriptInput in({L"12.5", L"3,4", L"1,1", L"4,5"});
    ads_point base = {0, 0, 0};
    ads_real d = 0;
    ASSERT_EQ(acedGetDist(nullptr, L"D: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 12.5);
    ASSERT_EQ(acedGetDist(base, L"D: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 5.0);
    ASSERT_EQ(acedGetDist(nullptr, L"D: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 5.0);
    EXPECT_NE(in.transcript.find(L"second point"), std::wstring::npos);
}

// Degrees become radians, and -90 comes back as 3 pi/2; the point 0,5 from the origin base lies at
// pi/2.
TEST(Prompt, AngleFromDegreesOrPoint) {
    ScriptInput in({L"90", L"-90", L"0,5"});
    ads_point base = {0, 0, 0};
    ads_real a = 0;
    ASSERT_EQ(acedGetAngle(nullptr, L"A: ", &a), RTNORM);
    EXPECT_NEAR(a, std::numbers::pi / 2, 1e-12);
    ASSERT_EQ(acedGetAngle(nullptr, L"A: ", &a), RTNORM);
    EXPECT_NEAR(a, 3 * std::numbers::pi / 2, 1e-12);
    ASSERT_EQ(acedGetAngle(base, L"A: ", &a), RTNORM);
    EXPECT_NEAR(a, std::numbers::pi / 2, 1e-12);
}

// Without a base point acedGetCorner fails before reading any input.
TEST(Prompt, CornerNeedsABasePoint) {
    ScriptInput in({L"1,1"});
    ads_point p;
    EXPECT_EQ(acedGetCorner(nullptr, L"C: ", p), RTERROR);
    EXPECT_EQ(in.consumed(), 0u);
}

struct KeywordCase {
    const wchar_t* list;
    const wchar_t* answer;
    int rc;
    const wchar_t* global;
};

// Capitals mark a keyword's short form; an answer matches a local name by that short form, by the
// whole name in any case or, as "kon" shows, by a start of it, and "_" matches the globals. The
// global at the same position is returned: "k" picks Konec and gives eXit. An empty answer gives
// RTNONE.
TEST(Prompt, KeywordsMatchLocalNamesAndAnswerGlobalOnes) {
    const KeywordCase cases[] = {
        {L"Nahoru Dolů _Up Down", L"D", RTNORM, L"Down"},
        {L"Nahoru Dolů _Up Down", L"dolů", RTNORM, L"Down"},
        {L"Nahoru Dolů _Up Down", L"DOLŮ", RTNORM, L"Down"},
        {L"Nahoru Dolů _Up Down", L"n", RTNORM, L"Up"},
        {L"Nahoru Dolů _Up Down", L"_Up", RTNORM, L"Up"},
        {L"Nahoru Dolů _Up Down", L"_u", RTNORM, L"Up"},
        {L"kOnec _Finish", L"o", RTNORM, L"Finish"},
        {L"kOnec _Finish", L"kon", RTNORM, L"Finish"},
        {L"Běžný Rohový _Plain Corner", L"Rohový", RTNORM, L"Corner"},
        {L"Ano Ne _Yes No", L"", RTNONE, L""},
        {L"oBlouk obRátit _ARc Flip", L"b", RTNORM, L"ARc"},
        {L"oBlouk obRátit _ARc Flip", L"r", RTNORM, L"Flip"},
        {L"Zpět Konec _Undo eXit", L"k", RTNORM, L"eXit"},
    };
    for (const auto& c : cases) {
        ScriptInput in({c.answer});
        acedInitGet(0, c.list);
        ACHAR kw[132] = L"sentinel";
        EXPECT_EQ(acedGetKword(L"\nK: ", kw), c.rc) << c.answer;
        if (c.rc == RTNORM) { EXPECT_STREQ(kw, c.global) << c.answer; }
        EXPECT_FALSE(vorn::ed::first_failure().has_value()) << c.answer;
    }
}

// All three lines are read before the keyword is accepted, and the refusals are recorded as
// failures.
TEST(Prompt, UnknownKeywordIsRefusedAndGlobalNeedsUnderscore) {
    ScriptInput in({L"Up", L"x", L"N"});
    acedInitGet(0, L"Nahoru Dolů _Up Down");
    ACHAR kw[32];
    EXPECT_EQ(acedGetKword(L"K: ", kw), RTNORM);
    EXPECT_STREQ(kw, L"Up");  // "Up" was refused ("U" is no local name), "x" too, then "N"
    EXPECT_EQ(in.consumed(), 3u);
    EXPECT_TRUE(vorn::ed::first_failure().has_value());
}

// What a refused answer is told: the kind the prompt takes, its keywords named once.
TEST(Prompt, ARefusedAnswerIsToldWhatThePromptTakes) {
    struct Case {
        const wchar_t* keywords;  // null: none
        bool keyword_prompt;      // acedGetKword, else acedGetReal
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"Yes No", true, L"Invalid input: an option keyword is expected."},
        {nullptr, false, L"Invalid input: a number is expected."},
        {L"Yes No", false, L"Invalid input: a number or an option keyword is expected."},
    };
    for (const auto& c : cases) {
        // Each case answers x1, which is refused, then cancels with ^C so the prompt returns
        // RTCAN.
        ScriptInput in({L"x1", L"^C"});
        if (c.keywords) acedInitGet(0, c.keywords);
        if (c.keyword_prompt) {
            ACHAR kw[16];
            EXPECT_EQ(acedGetKword(L"\nK: ", kw), RTCAN);
        } else {
            double d;
            EXPECT_EQ(acedGetReal(L"\nR: ", &d), RTCAN);
        }
        EXPECT_NE(in.transcript.find(c.message), std::wstring::npos)
            << std::string(in.transcript.begin(), in.transcript.end());
    }
}

// At a point prompt a keyword gives RTKWORD, and acedGetInput then gives the matched global name.
TEST(Prompt, KeywordAtPointPromptGivesKwordAndGetInput) {
    ScriptInput in({L"D"});
    acedInitGet(0, L"Nahoru Dolů _Up Down");
    ads_point p;
    EXPECT_EQ(acedGetPoint(nullptr, L"P: ", p), RTKWORD);
    ACHAR kw[16];
    EXPECT_EQ(acedGetInput(kw), RTNORM);
    EXPECT_STREQ(kw, L"Down");
}

// At an integer prompt "1" is read as a number though the keyword 1st starts with it.
TEST(Prompt, NumberBeatsKeywordAtIntegerPrompt) {
    ScriptInput in({L"1"});
    acedInitGet(0, L"1st 2nd");
    int v = 0;
    EXPECT_EQ(acedGetInt(L"N: ", &v), RTNORM);
    EXPECT_EQ(v, 1);
}

// RSG_OTHER lets any text through as RTKWORD, and acedGetInput gives it back unchanged.
TEST(Prompt, ArbitraryInputWithOther) {
    ScriptInput in({L"hello"});
    acedInitGet(RSG_OTHER, L"Ano");
    ads_real r;
    EXPECT_EQ(acedGetReal(L"R: ", &r), RTKWORD);
    ACHAR text[16];
    acedGetInput(text);
    EXPECT_STREQ(text, L"hello");
}

// With a nonzero first argument the whole line is the answer; with zero the answer ends at the
// first space.
TEST(Prompt, StringsWithAndWithoutSpaces) {
    ScriptInput in({L"a b c", L"first second", L"x"});
    ACHAR s[133];
    ASSERT_EQ(acedGetString(1, L"S: ", s), RTNORM);
    EXPECT_STREQ(s, L"a b c");
    ASSERT_EQ(acedGetString(0, L"S: ", s), RTNORM);
    EXPECT_STREQ(s, L"first");
    // The rest after the space answers the next prompt.
    ASSERT_EQ(acedGetString(0, L"S: ", s), RTNORM);
    EXPECT_STREQ(s, L"second");
    ASSERT_EQ(acedGetString(0, L"S: ", s), RTNORM);
    EXPECT_STREQ(s, L"x");
}

// With a limit of 4, six characters are refused as a failure and abc fits the buffer with its
// terminator.
TEST(Prompt, TooLongStringIsRefused) {
    ScriptInput in({L"abcdef", L"abc"});
    ACHAR s[4];
    ASSERT_EQ(acedGetString(1, L"S: ", s, 4), RTNORM);
    EXPECT_STREQ(s, L"abc");
    EXPECT_TRUE(vorn::ed::first_failure().has_value());
}

// Lines starting with "~" are moves, which a plain point prompt skips.
TEST(Prompt, CursorMovesAreSkippedByPlainPrompts) {
    ScriptInput in({L"~1,1", L"~2,2", L"3,3"});
    ads_point p;
    ASSERT_EQ(acedGetPoint(nullptr, L"P: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[0], 3);
}

// Leading newlines in the prompts do not add empty lines to the transcript.
TEST(Prompt, TranscriptShowsPromptsAndAnswersWithoutEmptyLines) {
    ScriptInput in({L"1,2", L"3"});
    ads_point p;
    ads_real r;
    acedGetPoint(nullptr, L"\nFirst: ", p);
    acedGetReal(L"\nSecond: ", &r);
    EXPECT_EQ(in.transcript, L"First: 1,2\nSecond: 3\n");
}

// With no input source the prompt gives RTERROR; the old source is restored afterwards.
TEST(Prompt, NoInputSourceIsAnError) {
    vorn::ed::InputSource* old = vorn::ed::set_input_source(nullptr);
    ads_real r;
    EXPECT_EQ(acedGetReal(L"R: ", &r), RTERROR);
    vorn::ed::set_input_source(old);
}

}  // namespace
