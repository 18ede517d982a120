// The field readers of the catalogue file: a value read from the compact tree (UTF-8) reads as the
// same value from the DOM (wide) does, and a number as it read through the ANSI code page before.
#include "vorncolors.h"
#include "shared/vornxml.h"

#include <win/codepage.h>
#include <win/text.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>

namespace {

// The same double, NaNs and the sign of zero included.
bool same_double(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// How a number was read before the UTF-8 road: through the ANSI code page, with '.' as decimal point.
double through_ansi(const wchar_t* text) {
    // The "C" numeric locale is created once, on the first call, so '.' is the decimal point
    // whatever the process locale is; strtod_l uses this locale and not the global one.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    // The text goes through the ANSI code page that the calling test has just set, so characters
    // that the page cannot hold affect the result as they did before.
    return strtod_l(vorn::win::to_ansi(text).c_str(), nullptr, c);
}

// The inputs cover the edge cases: leading blanks, a comma decimal, empty and non-numeric text,
// overflow, signed zero, nan and infinity, hex floats, full-width and other non-ASCII digits or
// trailers, values beyond 32-bit range, and the c-prefixed category forms.
const wchar_t* const kNumbers[] = {
    L"310.5", L" 25", L"\t7", L"12,50", L"", L"abc", L"1e5", L"1e999", L"-0", L"-0.5", L"+.5", L"3.5e", L"nan",
    L"INF", L"infinity", L"0x1p3", L"00012", L"１２", L"12ž", L"\u00a012", L"5\u00b2", L"\u20ac5", L"2\u20137",
    L"1.5\U0001F600", L"\u3000 12", L"2147483648", L"-99999999999", L"12abc", L"c12", L"C12", L"c", L"c+12",
    L"c007", L"cž", L"č1", L"c\u3000 3",
};

}  // namespace

// For each of three code pages, the UTF-8 and wide readers must give bit-identical doubles, and
// both must match the old ANSI route. The original page is restored at the end.
TEST(XmlFields, NumbersReadAlikeInUtf8AndWideAndAsThroughTheCodePage) {
    UINT saved = vorn::win::ansi_code_page();
    for (UINT codePage : {1250u, 1252u, 65001u}) {
        ASSERT_TRUE(vorn::win::set_ansi_code_page(codePage));
        for (const wchar_t* text : kNumbers) {
            std::string utf8 = vorn::win::to_utf8(text);
            double wide = vorn::ui::read_xml_double(text);
            EXPECT_TRUE(same_double(vorn::ui::read_xml_double(utf8.c_str()), wide)) << utf8 << " in " << codePage;
            EXPECT_TRUE(same_double(wide, through_ansi(text))) << utf8 << " in " << codePage;
        }
    }
    vorn::win::set_ansi_code_page(saved);
}

// The integer and category readers must agree between UTF-8 and wide input for every sample.
TEST(XmlFields, IntegersAndCategoriesReadAlikeInUtf8AndWide) {
    for (const wchar_t* text : kNumbers) {
        std::string utf8 = vorn::win::to_utf8(text);
        EXPECT_EQ(vorn::ui::read_xml_integer(utf8.c_str()), vorn::ui::read_xml_integer(text)) << utf8;
        EXPECT_EQ(vorn::ui::read_xml_category(utf8.c_str()), vorn::ui::read_xml_category(text)) << utf8;
    }
    // Integers past the 32-bit range saturate: 2147483648 reads as INT_MAX and -99999999999 as
    // INT_MIN.
    EXPECT_EQ(vorn::ui::read_xml_integer("2147483648"), 2147483647);
    EXPECT_EQ(vorn::ui::read_xml_integer("-99999999999"), -2147483647 - 1);
    // Categories take a lowercase c prefix with decimal digits, so "c007" is 7, while "C12" is 0
    // because the prefix is case-sensitive.
    EXPECT_EQ(vorn::ui::read_xml_category("c007"), 7u);
    EXPECT_EQ(vorn::ui::read_xml_category("C12"), 0u);
}

// is_xml_text is an exact comparison with no trimming and no case folding. "m2 ", "M2" and "m²"
// all differ from "m2", while empty equals empty.
TEST(XmlFields, ExactTextsAndIdentifiersCompareAlikeInUtf8AndWide) {
    struct Case {
        const wchar_t* text;
        const char* ascii;
        bool same;
    } cases[] = {
        {L"m2", "m2", true},   {L"m2 ", "m2", false}, {L"m", "m2", false},  {L"", "", true},
        {L"m²", "m2", false}, {L"M2", "m2", false},  {L"ks", "m2", false}, {L"kš", "ks", false},
    };
    for (const Case& c : cases) {
        std::string utf8 = vorn::win::to_utf8(c.text);
        EXPECT_EQ(vorn::ui::is_xml_text(c.text, c.ascii), c.same) << utf8;
        EXPECT_EQ(vorn::ui::is_xml_text(utf8.c_str(), c.ascii), c.same) << utf8;
    }
    // Identifiers match only in full and with exact case, so a prefix, a longer text or an
    // accented letter maps to 0, the same in both encodings.
    for (const wchar_t* id : {L"kNatural", L"kNatura", L"kNaturalX", L"", L"KNATURAL", L"kNaturál", L"kNevardisKrelan",
                              L"kTilmur", L"kStandard", L"kStandard2", L"kStandard3", L"kstandard", L"kKenod"}) {
        std::string utf8 = vorn::win::to_utf8(id);
        EXPECT_EQ(vorn::ui::color_id_from_identifier(utf8.c_str()), vorn::ui::color_id_from_identifier(id)) << utf8;
        EXPECT_EQ(vorn::ui::finish_id_from_identifier(utf8.c_str()), vorn::ui::finish_id_from_identifier(id)) << utf8;
    }
    EXPECT_EQ(vorn::ui::color_id_from_identifier("kNatural"), 1u);
    EXPECT_EQ(vorn::ui::color_id_from_identifier("kNatura"), 0u);
    EXPECT_EQ(vorn::ui::finish_id_from_identifier("kStandard2"), 8u);
}
