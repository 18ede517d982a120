// Contract tests of entity picks and selection sets on a real drawing.
#include <arx/ed/selection.h>

#include "drawing_fixture.h"
#include "script_input.h"

#include <arx/ed/prompt.h>
#include <arx/ed/sysvar.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

using vorn::ed::testing::DrawingTest;
using vorn::ed::testing::ScriptInput;

namespace {

class Selection : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        vorn::ed::set_sysvar_real(L"VIEWSIZE", 1000.0);  // a pick box of 3 units
        a = line(0, 0, 100, 0);
        b = line(0, 50, 100, 50);
        c = circle(200, 200, 10);
    }

    // Collects a set's members as object ids in a std::set, so comparisons ignore order and would
    // hide duplicates; a failing acedSSName is reported but the loop still runs to the set's
    // length.
    std::set<AcDbObjectId> members(const ads_name ss) {
        std::set<AcDbObjectId> ids;
        Adesk::Int32 n = 0;
        acedSSLength(ss, &n);
        for (Adesk::Int32 i = 0; i < n; ++i) {
            ads_name en;
            AcDbObjectId id;
            EXPECT_EQ(acedSSName(ss, i, en), RTNORM);
            acdbGetObjectId(id, en);
            ids.insert(id);
        }
        return ids;
    }

    AcDbObjectId a, b, c;
};

// Each scripted line answers one acedEntSel call in turn. "50,1" is 1 unit from a, inside the
// 3-unit pick box, and the typed point comes back, so pt[1] is 1. "#" with b's handle picks b, and
// "last" picks c. "50,20" is 20 units from a and 30 from b, so nothing is hit; the empty line is
// Enter.
TEST_F(Selection, EntSelByPointHandleAndLast) {
    AcDbHandle h;
    {
        AcDbEntity* e = nullptr;
        acdbOpenAcDbEntity(e, b, AcDb::kForRead);
        e->getAcDbHandle(h);
        e->close();
    }
    ACHAR hex[20];
    h.getIntoAsciiBuffer(hex);
    ScriptInput in({L"50,1", L"#" + std::wstring(hex), L"last", L"50,20", L""});
    ads_name en;
    ads_point pt;
    AcDbObjectId id;
    ASSERT_EQ(acedEntSel(L"\nPick: ", en, pt), RTNORM);
    acdbGetObjectId(id, en);
    EXPECT_EQ(id, a);
    EXPECT_DOUBLE_EQ(pt[1], 1.0);
    ASSERT_EQ(acedEntSel(L"\nPick: ", en, pt), RTNORM);
    acdbGetObjectId(id, en);
    EXPECT_EQ(id, b);
    ASSERT_EQ(acedEntSel(L"\nPick: ", en, pt), RTNORM);
    acdbGetObjectId(id, en);
    EXPECT_EQ(id, c);
    // Empty space and Enter are errors, told apart by ERRNO.
    EXPECT_EQ(acedEntSel(L"\nPick: ", en, pt), RTERROR);
    EXPECT_EQ(vorn::ed::sysvar_int(L"ERRNO"), 7);
    EXPECT_EQ(acedEntSel(L"\nPick: ", en, pt), RTERROR);
    EXPECT_EQ(vorn::ed::sysvar_int(L"ERRNO"), 52);
}

// Typing "z" matches Zpět, the first keyword before the underscore, and acedGetInput hands back
// Undo, the word after the underscore in the same position. The "^C" line then cancels the next
// pick, which gives RTCAN rather than an error.
TEST_F(Selection, EntSelTakesKeywordsAfterAPickPrompt) {
    ScriptInput in({L"z", L"^C"});
    acedInitGet(0, L"Zpět Konec _Undo eXit");
    ads_name en;
    ads_point pt;
    EXPECT_EQ(acedEntSel(L"\nVyberte entitu [Zpět/Konec] <Konec>:", en, pt), RTKWORD);
    ACHAR kw[16];
    acedGetInput(kw);
    EXPECT_STREQ(kw, L"Undo");
    EXPECT_EQ(acedEntSel(L"\nPick: ", en, pt), RTCAN);
}

// These modes are driven by the program with no scripted input. The window (-10,-10)-(110,10)
// holds all of a but misses b. The box x 50..60, y -10..60 crosses both lines and holds neither,
// so W returns RTERROR while C takes both. The triangle's side from (150,150) to (250,250) runs
// through the circle's centre, so WP fails and CP takes c.
TEST_F(Selection, ProgramModesWindowsPolygonsAndFilters) {
    ads_name ss;
    ads_point p1 = {-10, -10, 0}, p2 = {110, 10, 0};
    ASSERT_EQ(acedSSGet(L"_W", p1, p2, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{a}));
    acedSSFree(ss);
    ads_point q1 = {50, -10, 0}, q2 = {60, 60, 0};
    EXPECT_EQ(acedSSGet(L"W", q1, q2, nullptr, ss), RTERROR);  // nothing wholly inside
    ASSERT_EQ(acedSSGet(L"_C", q1, q2, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{a, b}));
    acedSSFree(ss);

    ads_point t1 = {150, 150, 0}, t2 = {250, 150, 0}, t3 = {250, 250, 0};
    resbuf* poly = acutBuildList(RTPOINT, t1, RTPOINT, t2, RTPOINT, t3, 0);
    EXPECT_EQ(acedSSGet(L"_WP", poly, nullptr, nullptr, ss), RTERROR);  // the circle sticks out
    ASSERT_EQ(acedSSGet(L"_CP", poly, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{c}));
    acedSSFree(ss);
    acutRelRb(poly);

    resbuf* only_lines = acutBuildList(RTDXF0, L"LINE", 0);
    ASSERT_EQ(acedSSGet(L"_X", nullptr, nullptr, only_lines, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{a, b}));
    acedSSFree(ss);
    acutRelRb(only_lines);
    resbuf* inserts = acutBuildList(RTDXF0, L"insert", 0);
    EXPECT_EQ(acedSSGet(L"_X", nullptr, nullptr, inserts, ss), RTERROR);
    acutRelRb(inserts);
    // With <OR an entity passes when any enclosed test holds; only the circle passes here.
    resbuf* either = acutBuildList(-4, L"<OR", RTDXF0, L"CIRCLE", 62, 5, -4, L"OR>", 0);
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, either, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{c}));
    acedSSFree(ss);
    acutRelRb(either);
    resbuf* unknown = acutBuildList(40, 1.0, 0);
    EXPECT_EQ(acedSSGet(L"X", nullptr, nullptr, unknown, ss), RTERROR);
    acutRelRb(unknown);

    // The test checks that freeing a set twice is refused. After the _Q attempt no set may be left
    // open, so every set made above must have been freed.
    ASSERT_EQ(acedSSGet(L"_L", nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{c}));
    EXPECT_EQ(acedSSFree(ss), RTNORM);
    EXPECT_EQ(acedSSFree(ss), RTERROR);  // freed already
    EXPECT_EQ(acedSSGet(L"_Q", nullptr, nullptr, nullptr, ss), RTERROR);
    EXPECT_EQ(vorn::ed::open_selection_sets(), 0);
}

// Traced: "50,1" picks a (1 found, 1 total). C with corners (50,40) and (60,60) crosses only b. R
// switches to removing, and "50,49" takes b out. A returns to adding, and CP takes the triangle's
// corners around c. An empty line closes the polygon and the next one ends the selection with a
// and c. The second call answers P, the previous set, then Enter.
TEST_F(Selection, InteractiveSelectionTakesEveryModeUntilEnter) {
    ScriptInput in({L"50,1", L"C", L"50,40", L"60,60", L"R", L"50,49", L"A", L"CP", L"150,150", L"250,150",
                    L"250,250", L"", L"", L"P", L""});
    ads_name ss;
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{a, c}));
    acedSSFree(ss);
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);  // P: the previous set
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{a, c}));
    acedSSFree(ss);
    EXPECT_FALSE(vorn::ed::first_failure().has_value());
    EXPECT_NE(in.transcript.find(L"1 found, 1 total"), std::wstring::npos);
}

// ALL takes only entities that pass the filter, so just the circle. The second call starts a
// window and cancels at its first corner, which reaches the caller as RTCAN.
TEST_F(Selection, InteractiveAllWithFilterAndCancel) {
    ScriptInput in({L"ALL", L"", L"W", L"^C"});
    resbuf* circles = acutBuildList(RTDXF0, L"CIRCLE", 0);
    ads_name ss;
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, circles, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::set<AcDbObjectId>{c}));
    acedSSFree(ss);
    EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, circles, ss), RTCAN);
    acutRelRb(circles);
}

// A set of a thousand entities grown and cut by windows, with duplicates: each answer's counts, the
// members and their order are those of a list kept by this test from the entities' own places.
TEST_F(Selection, LargeSetsKeepTheirOrderAndCountDuplicatesAndRemovals) {
    struct Piece {
        AcDbObjectId id;
        double x0, y0, x1, y1;
    };
    std::vector<Piece> pieces = {{a, 0, 0, 100, 0}, {b, 0, 50, 100, 50}, {c, 190, 190, 210, 210}};
    // Adds 1000 short lines in 25 rows of 40, each 5 by 2 units starting at (300+10k, 300+10r),
    // clear of a, b and c.
    for (int r = 0; r < 25; ++r)
        for (int k = 0; k < 40; ++k) {
            double x = 300.0 + 10.0 * k, y = 300.0 + 10.0 * r;
            pieces.push_back({line(x, y, x + 5, y + 2), x, y, x + 5, y + 2});
        }
    struct Box {
        double x0, y0, x1, y1;
    };
    auto inside = [](const Piece& p, const Box& w) {
        return p.x0 >= w.x0 && p.x1 <= w.x1 && p.y0 >= w.y0 && p.y1 <= w.y1;
    };
    auto corner = [](double x, double y) { return std::to_wstring(x) + L"," + std::to_wstring(y); };
    // half holds columns 0..20 of all 25 rows, 525 lines; third holds columns 15..39 of rows
    // 0..11, 300 lines; they share 72. Expected: 525 found, 525 total; 1003 found (525 duplicate),
    // 1003 total; 300 found, 300 removed, 703 total; 525 found, 453 removed, 250 total; 300 found,
    // 550 total; 525 found (72 duplicate), 1003 total.
    const Box half{295, 295, 505, 545}, third{450, 250, 720, 420};
    std::vector<AcDbObjectId> chosen;
    std::wstring lines;
    // Builds the status line the prompt must print. Removals always give their count, while
    // additions name duplicates only when some found entities were already chosen. The total is
    // taken after the change.
    auto count_line = [&](std::size_t found, std::size_t changed, bool removing) {
        std::wstring out = std::to_wstring(found) + L" found";
        if (removing)
            out += L", " + std::to_wstring(changed) + L" removed";
        else if (found > changed)
            out += L" (" + std::to_wstring(found - changed) + L" duplicate)";
        lines += out + L", " + std::to_wstring(chosen.size()) + L" total\n";
    };
    // New ids go to the end and chosen ones keep their place, the order the real set must match.
    auto add = [&](const std::vector<AcDbObjectId>& found) {
        std::size_t added = 0;
        for (const AcDbObjectId& id : found)
            if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
                chosen.push_back(id);
                ++added;
            }
        count_line(found.size(), added, false);
    };
    auto remove = [&](const std::vector<AcDbObjectId>& found) {
        std::size_t before = chosen.size();
        // Survivors keep their relative order; found ids that were not chosen change nothing, so
        // the removed count is the size difference.
        for (const AcDbObjectId& id : found) chosen.erase(std::remove(chosen.begin(), chosen.end(), id), chosen.end());
        count_line(found.size(), before - chosen.size(), true);
    };
    auto within = [&](const Box& w) {
        std::vector<AcDbObjectId> ids;
        for (const Piece& p : pieces)
            if (inside(p, w)) ids.push_back(p.id);
        return ids;
    };
    std::vector<AcDbObjectId> all;
    for (const Piece& p : pieces) all.push_back(p.id);
    add(within(half));
    add(all);
    remove(within(third));
    remove(within(half));
    add(within(third));
    add(within(half));

    ScriptInput in({L"W", corner(half.x0, half.y0), corner(half.x1, half.y1), L"ALL", L"R", L"W",
                    corner(third.x0, third.y0), corner(third.x1, third.y1), L"W", corner(half.x0, half.y0),
                    corner(half.x1, half.y1), L"A", L"W", corner(third.x0, third.y0), corner(third.x1, third.y1),
                    L"W", corner(half.x0, half.y0), corner(half.x1, half.y1), L""});
    ads_name ss;
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
    std::vector<AcDbObjectId> got;
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    for (Adesk::Int32 i = 0; i < n; ++i) {
        ads_name en;
        AcDbObjectId id;
        ASSERT_EQ(acedSSName(ss, i, en), RTNORM);
        acdbGetObjectId(id, en);
        got.push_back(id);
    }
    acedSSFree(ss);
    // Vector equality, so member order matters here, unlike with members().
    EXPECT_TRUE(got == chosen);
    std::wstring said;
    // From each " found", steps back over the count's digits and takes the text up to the newline,
    // so prompts printed between status lines are left out.
    for (std::size_t at = 0; (at = in.transcript.find(L" found", at)) != std::wstring::npos;) {
        std::size_t start = at;
        while (start > 0 && std::iswdigit(in.transcript[start - 1])) --start;
        std::size_t end = in.transcript.find(L'\n', at);
        said += in.transcript.substr(start, end - start) + L"\n";
        at = end;
    }
    EXPECT_EQ(said, lines);
}

}  // namespace
