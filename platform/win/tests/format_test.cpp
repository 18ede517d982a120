// The formatter follows the Windows conventions the system's format texts were written for.
#include <win/codepage.h>
#include <win/format.h>
#include <win/locale.h>

#include <gtest/gtest.h>

#include <clocale>

using vorn::win::format;

// In the wide form, %s takes a wide string and %S a narrow one, the opposite of the C library's
// wprintf. %hs is always narrow; %ls and %ws are always wide.
TEST(Format, WideFormatTakesWideStringsWithPercentS) {
    EXPECT_EQ(format(L"%s\\%s", L"Z:\\opt\\vorn", L"vorncore.dbx"), L"Z:\\opt\\vorn\\vorncore.dbx");
    EXPECT_EQ(format(L"[%S]", "narrow"), L"[narrow]");
    EXPECT_EQ(format(L"[%hs|%ls|%ws]", "a", L"b", L"c"), L"[a|b|c]");
    // Non-ASCII text in the format itself must pass through unchanged.
    EXPECT_EQ(format(L"\nCHYBA: Nelze načíst modul: %s", L"vorncore.dbx"), L"\nCHYBA: Nelze načíst modul: vorncore.dbx");
}

TEST(Format, NarrowFormatTakesNarrowStringsWithPercentS) {
    // Narrow text is in the ANSI code page: "ž" is 0x9E in 1250.
    ASSERT_EQ(GetACP(), 1250u);
    // In the narrow form the roles swap: %s is narrow, and %S takes a wide string and converts it
    // to the ANSI code page.
    EXPECT_EQ(format("%s-%S", "a", L"ž"), "a-\x9e");
    EXPECT_EQ(format(L"%S", "\x9e\xe8"), L"žč");
}

TEST(Format, NumbersFlagsWidthsAndPrecisions) {
    // Every case formats -42. %+d keeps the single minus sign, %05d puts the zeros after the sign,
    // and %x prints the 32-bit two's-complement form.
    struct Case { const wchar_t* fmt; std::wstring want; } cases[] = {
        {L"%d", L"-42"}, {L"%5d|", L"  -42|"}, {L"%-5d|", L"-42  |"}, {L"%05d", L"-0042"},
        {L"%+d", L"-42"}, {L"%x", L"ffffffd6"},
    };
    for (auto& c : cases) EXPECT_EQ(format(c.fmt, -42), c.want) << c.fmt;
    EXPECT_EQ(format(L"%.2f", 3.14159), L"3.14");
    EXPECT_EQ(format(L"%g", 0.5), L"0.5");
    EXPECT_EQ(format(L"%e", 1.0), L"1.000000e+00");
    // Width 8 and precision 3 come from the arguments, so "2.500" is padded with three spaces.
    EXPECT_EQ(format(L"%*.*f", 8, 3, 2.5), L"   2.500");
    // %I64d takes a 64-bit argument: 1 << 40 = 1099511627776.
    EXPECT_EQ(format(L"%I64d %lld %u", static_cast<long long>(1) << 40, -1LL, 7u), L"1099511627776 -1 7");
    // In the wide form, %c takes a wide character and %C a narrow one.
    EXPECT_EQ(format(L"%c%C%%", L'Č', 'x'), L"Čx%");
    EXPECT_EQ(format(L"%.3s|%-4s|", L"abcdef", L"ab"), L"abc|ab  |");
}

TEST(Format, DecimalPointStaysADotWhateverTheLocale) {
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // A null result from the query is saved as "C" so it can still be restored.
    std::string saved = old ? old : "C";
    // The system asks for these at start-up; neither may change how numbers print.
    setlocale(LC_ALL, ".ACP");
    setlocale(LC_NUMERIC, "ENU");
    EXPECT_EQ(format(L"%.1f", 1.5), L"1.5");
    // After both calls, LC_NUMERIC must still read back as "C", so the decimal point stays the one
    // the C locale uses.
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Format, NullStringsAndUnknownConversions) {
    // A null wide string must print as "(null)" instead of being dereferenced.
    EXPECT_EQ(format(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
    // An unknown conversion is copied through as written, percent sign included.
    EXPECT_EQ(format(L"100%y"), L"100%y");
}

TEST(Format, BoundedFormattersReportTruncation) {
    wchar_t buf[6];
    // When the text fits, the return value is the character count without the terminator.
    EXPECT_EQ(swprintf_s(buf, 6, L"%s", L"abc"), 3);
    EXPECT_STREQ(buf, L"abc");
    // On overflow the return is -1, and the buffer keeps size − 1 = 5 characters plus a
    // terminator.
    EXPECT_EQ(swprintf_s(buf, 6, L"%s", L"abcdefgh"), -1);
    EXPECT_STREQ(buf, L"abcde");
    char nb[4];
    // The narrow form behaves the same way: "12345" in a 4-byte buffer becomes "123".
    EXPECT_EQ(sprintf_s(nb, 4, "%d", 12345), -1);
    EXPECT_STREQ(nb, "123");
}
