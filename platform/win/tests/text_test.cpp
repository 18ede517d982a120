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

// Runs of plain characters of every length from none to 17 between letters above 127 (as in a
// name with an accent or two), and damaged sequences right after a run of 8 and at the text's end:
// each run is read whole, wherever it ends, into a string that held a longer text before.
TEST(Text, RunsOfPlainCharactersOfEveryLengthAreReadBetweenOtherLetters) {
    std::wstring held(64, L'x');
    for (std::size_t run = 0; run <= 17; ++run) {
        const std::wstring plain = std::wstring(L"Kamen-0123456789ab").substr(0, run);
        for (const std::wstring& w : {plain, L"á" + plain, plain + L"ž", L"Č" + plain + L"ř" + plain + L"€", L"ď" + plain + L"😀"}) {
            from_utf8(to_utf8(w), held);
            EXPECT_EQ(held, w) << to_utf8(w);
        }
    }
    EXPECT_EQ(from_utf8("abcdefgh\xff" "ijklmnop"), L"abcdefgh\uFFFDijklmnop");
    EXPECT_EQ(from_utf8("abcdefgh\xc4"), L"abcdefgh\uFFFD");
    EXPECT_EQ(from_utf8("abcdefghi\xc4\x8d"), L"abcdefghič");
}

// A label's access-key marks are not read; a doubled one is an ampersand.
TEST(Text, ALabelReadsWithoutItsAccessKeyMarks) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"&O aplikaci...", L"O aplikaci..."}, {L"Ulož&it", L"Uložit"}, {L"R && D", L"R & D"},
        {L"&&&Ano", L"&Ano"},                  {L"konec&", L"konec"},   {L"", L""},
    };
    for (const auto& [label, shown] : cases) EXPECT_EQ(shown_label(label), shown) << to_utf8(label);
}
