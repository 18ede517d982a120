// UTF-8 conversions keep Czech text and never fail on damaged input.
#include <win/text.h>

#include <gtest/gtest.h>

using namespace vorn::win;

TEST(Text, CzechRoundTrip) {
    std::wstring czech = L"Příliš žluťoučký kůň úpěl ďábelské ódy ČŘŽ";
    EXPECT_EQ(from_utf8(to_utf8(czech)), czech);
    EXPECT_EQ(to_utf8(L"č"), "\xc4\x8d");
}

TEST(Text, DamagedSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(from_utf8("a\xc4"), L"a\uFFFD");
    EXPECT_EQ(from_utf8("\xff" "b"), L"\uFFFD" L"b");
    EXPECT_EQ(from_utf8("\xc0\x80"), L"\uFFFD\uFFFD");  // overlong NUL
}
