// UTF-8 conversions keep Czech text and never fail on damaged input; labels read as shown.
#include <win/label.h>
#include <win/text.h>

#include <gtest/gtest.h>

#include <utility>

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

// A label's access-key marks are not read; a doubled one is an ampersand.
TEST(Text, ALabelReadsWithoutItsAccessKeyMarks) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"&O aplikaci...", L"O aplikaci..."}, {L"Ulož&it", L"Uložit"}, {L"R && D", L"R & D"},
        {L"&&&Ano", L"&Ano"},                  {L"konec&", L"konec"},   {L"", L""},
    };
    for (const auto& [label, shown] : cases) EXPECT_EQ(shown_label(label), shown) << to_utf8(label);
}
