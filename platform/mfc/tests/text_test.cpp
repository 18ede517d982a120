// CString: formatting, searching, slicing, case and the Czech collation.
#include <mfc/text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Format takes wide strings for %s. 2.25 is exact in binary, so "%.1f" meets a true tie, and
// printf's rounding gives "2.2", not "2.3". AppendFormat adds to the text instead of replacing it.
TEST(CString, FormatTakesWideStringsWithPercentS) {
    CString s;
    s.Format(L"%s\\data\\%s.bmp", L"Z:\\opt\\vorn", L"VORN - FOLA");
    EXPECT_EQ(s, L"Z:\\opt\\vorn\\data\\VORN - FOLA.bmp");
    s.Format(L"%g|%d|%.1f", 0.5, -3, 2.25);
    EXPECT_EQ(s, L"0.5|-3|2.2");
    s.AppendFormat(L"+%ld", 7L);
    EXPECT_EQ(s, L"0.5|-3|2.2+7");
}

TEST(CString, FindAndSlicesClampLikeTheClassLibrary) {
    CString s(L"Parametry prvku");
    // Find is case-sensitive. In "Parametry prvku" the capital P at 0 is skipped, and the first
    // 'p' is at 10. A start of 2 skips the 'a' at 1 and finds the one at 3.
    EXPECT_EQ(s.Find(L'p'), 10);
    EXPECT_EQ(s.Find(L"prvku"), 10);
    EXPECT_EQ(s.Find(L'a', 2), 3);
    EXPECT_EQ(s.Find(L'x'), -1);
    // A start past the end finds nothing rather than failing. Mid, Left and Right clamp their
    // arguments: a negative start becomes 0, so Mid(-3, 4) gives "Para", and counts past the end
    // stop at the end.
    EXPECT_EQ(s.Find(L'a', 99), -1);
    EXPECT_EQ(s.ReverseFind(L'r'), 11);
    EXPECT_EQ(s.Mid(10), L"prvku");
    EXPECT_EQ(s.Mid(10, 99), L"prvku");
    EXPECT_EQ(s.Mid(-3, 4), L"Para");
    EXPECT_EQ(s.Mid(99), L"");
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Right(5), L"prvku");
    EXPECT_EQ(s.Right(99), s);
}

TEST(CString, TokenizeSkipsEmptyTokensAndEndsWithMinusOne) {
    CString s(L"SAVE|Uložit||x");
    std::vector<CString> got;
    int pos = 0;
    // After the last token Tokenize sets pos to -1. The empty token it returns then is not pushed,
    // and the empty field between the two bars is skipped.
    for (CString t = s.Tokenize(L"|", pos); pos != -1; t = s.Tokenize(L"|", pos)) got.push_back(t);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], L"SAVE");
    EXPECT_EQ(got[1], L"Uložit");
    EXPECT_EQ(got[2], L"x");
}

TEST(CString, CzechUpperAndLowerCase) {
    CString s(L"příliš žluťoučký kůň úpěl ďábelské ódy ňř");
    s.MakeUpper();
    EXPECT_EQ(s, L"PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY ŇŘ");
    s.MakeLower();
    EXPECT_EQ(s, L"příliš žluťoučký kůň úpěl ďábelské ódy ňř");
}

TEST(CString, CompareNoCaseKnowsCzechLetters) {
    EXPECT_EQ(CString(L"VORN - CEVO ROVNÁ").CompareNoCase(L"vorn - cevo rovná"), 0);
    EXPECT_EQ(CString(L"ŽULA").CompareNoCase(L"žula"), 0);
    EXPECT_LT(CString(L"a").CompareNoCase(L"B"), 0);
    // Č is a letter of its own, so it differs from C even when case is ignored.
    EXPECT_NE(CString(L"Č").CompareNoCase(L"C"), 0);
}

TEST(CString, CzechCollationOrdersTheAlphabet) {
    // Each text sorts strictly before the next one.
    const wchar_t* ordered[] = {
        L"1 vrstva", L"ANTRACITOVÁ", L"cihla", L"Cihla", L"čedič", L"Čedič", L"dlažba", L"ďobat",
        L"hnědá", L"hráz", L"chodník", L"ihned", L"ruda", L"řada", L"sada", L"šedá", L"tráva",
        L"zelená", L"žlutá",
    };
    // Each neighbouring pair is checked in both directions. The list encodes the rules: digits
    // come before letters, lowercase comes before uppercase on a tie, Č comes after C, and ch
    // comes after h.
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(CString(ordered[i]).Collate(ordered[i + 1]), 0) << i;
        EXPECT_GT(CString(ordered[i + 1]).Collate(ordered[i]), 0) << i;
    }
    // Accents other than the Czech letters of their own are secondary: they decide only on ties.
    EXPECT_LT(CString(L"rada").Collate(L"ráda"), 0);
    // A primary difference decides before an accent: "radar" is longer, so "ráda" still comes
    // first.
    EXPECT_LT(CString(L"ráda").Collate(L"radar"), 0);
    EXPECT_EQ(CString(L"Čedič").CollateNoCase(L"čEDIČ"), 0);
    EXPECT_EQ(CString(L"x").Collate(L"x"), 0);
}

TEST(CString, BufferRoundTrip) {
    CString s(L"abc");
    // GetBuffer(10) gives room for at least ten characters. ReleaseBuffer() with no argument takes
    // the length from the terminating null, here 5.
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"hello");
    EXPECT_EQ(s.GetLength(), 5);
    p = s.GetBuffer(3);
    p[1] = L'a';
    // "hello" with p[1] set to 'a' is "hallo", and a length of 2 cuts it to "ha".
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, L"ha");
}

TEST(CString, EditingOperations) {
    CString s(L"  a-b-c  ");
    s.Trim();
    EXPECT_EQ(s, L"a-b-c");
    // Replace returns the number of replacements. Remove then returns 4 and leaves "abc". Insert
    // gives "ažbc", and Delete(0) drops the 'a'.
    EXPECT_EQ(s.Replace(L"-", L"--"), 2);
    EXPECT_EQ(s, L"a--b--c");
    EXPECT_EQ(s.Remove(L'-'), 4);
    s.Insert(1, L"ž");
    s.Delete(0);
    EXPECT_EQ(s, L"žbc");
    EXPECT_EQ(CString(L"x") + L"y" + CString(L'z', 2), L"xyzz");
    // A narrow literal is read as UTF-8.
    EXPECT_EQ(CString("UTF-8 ř"), L"UTF-8 ř");
    EXPECT_TRUE(CString(L"").IsEmpty());
    // An index past the end gives a null character rather than an error.
    EXPECT_EQ(CString(L"abc").GetAt(7), L'\0');
}
