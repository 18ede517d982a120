// Contract tests of system variables.
#include <arx/ed/sysvar.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Resets every system variable after each test, so a value set in one test does not carry into the
// next.
class SysVar : public ::testing::Test {
protected:
    void TearDown() override { vorn::ed::reset_sysvars(); }
};

TEST_F(SysVar, ShortsReadAndWriteIgnoringCase) {
    resbuf rb;
    ASSERT_EQ(acedGetVar(L"cmdecho", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTSHORT);
    EXPECT_EQ(rb.resval.rint, 1);
    rb.resval.rint = 0;
    ASSERT_EQ(acedSetVar(L"CmdEcho", &rb), RTNORM);
    resbuf back;
    acedGetVar(L"CMDECHO", &back);
    EXPECT_EQ(back.resval.rint, 0);
}

struct SetCase {
    const wchar_t* name;
    short type;
    double value;
    int rc;
};

// Each row gives a name, the resbuf type, a value and the expected result. An out-of-range value
// for CMDDIA and a real given to it both get RTREJ, while VIEWSIZE and an unknown name get
// RTERROR.
TEST_F(SysVar, SetRefusesWrongTypesRangesAndReadOnly) {
    const SetCase cases[] = {
        {L"CMDDIA", RTSHORT, 2, RTREJ},   {L"CMDDIA", RTREAL, 0, RTREJ},  {L"VIEWSIZE", RTREAL, 5, RTERROR},
        {L"NOSUCHVAR", RTSHORT, 0, RTERROR}, {L"ANGBASE", RTSHORT, 1, RTNORM}, {L"CVPORT", RTSHORT, 1, RTNORM},
    };
    for (const auto& c : cases) {
        resbuf rb{};
        rb.restype = c.type;
        if (c.type == RTSHORT) rb.resval.rint = static_cast<short>(c.value);
        else rb.resval.rreal = c.value;
        EXPECT_EQ(acedSetVar(c.name, &rb), c.rc) << c.name;
    }
}

TEST_F(SysVar, StringsAreCopiesTheCallerFrees) {
    resbuf rb;
    ASSERT_EQ(acedGetVar(L"CLAYER", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTSTR);
    EXPECT_STREQ(rb.resval.rstring, L"0");
    // The returned string is a separate copy owned by the caller and released with std::free.
    std::free(rb.resval.rstring);
}

TEST_F(SysVar, BindingAnswersForTheVariable) {
    int tile = 0;
    vorn::ed::SysVarBinding b;
    b.get = [&] {
        vorn::ed::SysVarValue v;
        v.type = RTSHORT;
        v.real = tile;
        return v;
    };
    b.set = [&](const vorn::ed::SysVarValue& v) {
        tile = static_cast<int>(v.real);
        return true;
    };
    ASSERT_TRUE(vorn::ed::bind_sysvar(L"TILEMODE", b));
    resbuf rb;
    acedGetVar(L"TILEMODE", &rb);
    EXPECT_EQ(rb.resval.rint, 0);
    rb.resval.rint = 1;
    EXPECT_EQ(acedSetVar(L"TILEMODE", &rb), RTNORM);
    EXPECT_EQ(tile, 1);
    // The binding's lambdas hold a reference to the local tile, so the test unbinds before
    // returning.
    vorn::ed::unbind_sysvar(L"TILEMODE");
}

}  // namespace
