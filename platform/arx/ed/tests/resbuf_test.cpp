// Contract tests of result buffers and chains.
#include <arx/ed/ads.h>

#include <gtest/gtest.h>

namespace {

TEST(Resbuf, BuildListMakesTheChainInOrder) {
    ads_point p = {1, 2, 3};
    ads_name n = {11, 22};
    resbuf* rb = acutBuildList(RTSTR, L"_.menuload", RTSHORT, 7, RTREAL, 2.5, RT3DPOINT, p, RTENAME, n, RTDXF0, L"INSERT",
                               -4, L"<OR", 62, 3, 0);
    ASSERT_NE(rb, nullptr);
    resbuf* r = rb;
    EXPECT_EQ(r->restype, RTSTR);
    EXPECT_STREQ(r->resval.rstring, L"_.menuload");
    r = r->rbnext;
    EXPECT_EQ(r->resval.rint, 7);
    r = r->rbnext;
    EXPECT_DOUBLE_EQ(r->resval.rreal, 2.5);
    r = r->rbnext;
    EXPECT_DOUBLE_EQ(r->resval.rpoint[2], 3);
    r = r->rbnext;
    EXPECT_EQ(r->resval.rlname[1], 22);
    r = r->rbnext;
    EXPECT_EQ(r->restype, 0);  // RTDXF0 only names code 0 in the argument list
    EXPECT_STREQ(r->resval.rstring, L"INSERT");
    r = r->rbnext;
    EXPECT_STREQ(r->resval.rstring, L"<OR");
    r = r->rbnext;
    EXPECT_EQ(r->resval.rint, 3);
    EXPECT_EQ(r->rbnext, nullptr);
    EXPECT_EQ(acutRelRb(rb), RTNORM);
}

TEST(Resbuf, BuildListRefusesNullValuesAndUnknownCodes) {
    EXPECT_EQ(acutBuildList(RTSTR, L"a", RTSTR, static_cast<const ACHAR*>(nullptr), 0), nullptr);
    EXPECT_EQ(acutBuildList(RTSHORT, 1, 5999, 0), nullptr);
}

// A filter operator (-4) holds its text like a string does: a copy has its own, and releasing the
// chain frees it (the sanitizer build sees one that is not).
TEST(Resbuf, FilterOperatorTextsAreCopiedAndReleasedWithTheChain) {
    resbuf* filter = acutBuildList(-4, L"<OR", 8, L"0", 8, L"ZDI", -4, L"OR>", 0);
    ASSERT_NE(filter, nullptr);
    resbuf* copy = vorn_dup_rb(filter);
    ASSERT_NE(copy, nullptr);
    for (resbuf *a = filter, *b = copy; a || b; a = a->rbnext, b = b->rbnext) {
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->restype, b->restype);
        EXPECT_STREQ(a->resval.rstring, b->resval.rstring);
        EXPECT_NE(a->resval.rstring, b->resval.rstring);
    }
    EXPECT_EQ(acutRelRb(filter), RTNORM);
    EXPECT_STREQ(copy->resval.rstring, L"<OR");
    EXPECT_EQ(acutRelRb(copy), RTNORM);
}

TEST(Resbuf, NewRbStartsEmpty) {
    resbuf* rb = acutNewRb(RTSTR);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->rbnext, nullptr);
    EXPECT_EQ(rb->resval.rstring, nullptr);
    acutRelRb(rb);  // a null string is fine to release
}

}  // namespace
