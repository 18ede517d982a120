// The colour and finish vocabularies: names, identifiers, host colour indexes and their inverses.
#include "vorncolors.h"

#include <gtest/gtest.h>

TEST(ColorVocabulary, EveryNameReadsBackAsItsId) {
    for (DWORD id = 1; id <= kVornColorCount; ++id) {
        CString name = ColorNameFromId(id);
        ASSERT_FALSE(name.IsEmpty()) << id;
        EXPECT_EQ(ColorIdFromName(name), id) << id;
        CString lower = name;
        lower.MakeLower();
        EXPECT_EQ(ColorIdFromName(lower), id) << id;
    }
}

TEST(ColorVocabulary, NamesAsStored) {
    struct Case {
        DWORD id;
        const wchar_t* name;
    } cases[] = {
        {1, L"PŘÍRODNÍ"},
        {8, L"NEVARDIS KRELAN"},
        {73, L"ŠAMPAŇ"},
        {85, L"Skořicová"},  // the one name not in capitals
        {97, L"SVĚTLE ŠEDÁ"},
        {111, L"DULBEMANA TR.ANTRACITOVÁ"},  // no blank after "TR."
        {113, L"TILMUR"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ColorNameFromId(c.id).GetString(), c.name) << c.id;
}

TEST(ColorVocabulary, OutsideTheTable) {
    EXPECT_TRUE(ColorNameFromId(0).IsEmpty());
    EXPECT_TRUE(ColorNameFromId(114).IsEmpty());
    EXPECT_EQ(ColorIdFromName(L"nevardis krelan"), 8u);
    EXPECT_EQ(ColorIdFromName(L"NEVARDIS  KRELAN"), 0u);
    EXPECT_EQ(ColorIdFromName(L""), 0u);
    EXPECT_EQ(ColorIdFromName(nullptr), 0u);
}

TEST(ColorVocabulary, IdentifiersAreExact) {
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"kNevardisKrelan"), 8u);
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"KNEVARDISKRELAN"), 0u);
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"kDulbemanaAnthraciteTr"), 111u);
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"kTilmur"), 113u);
}

TEST(ColorVocabulary, HostColourIndex) {
    struct Case {
        DWORD id;
        int aci;
    } cases[] = {{0, 256}, {1, 253}, {4, 240}, {6, 7}, {75, 145}, {113, 254}, {114, 256}};
    for (const Case& c : cases) EXPECT_EQ(vorn::ui::color_to_aci(c.id), c.aci) << c.id;
}

TEST(FinishVocabulary, EveryNameReadsBackAsItsId) {
    for (DWORD id = 1; id <= kVornFinishCount; ++id) {
        CString name = FinishNameFromId(id);
        ASSERT_FALSE(name.IsEmpty()) << id;
        EXPECT_EQ(FinishIdFromName(name), id) << id;
        CString lower = name;
        lower.MakeLower();
        EXPECT_EQ(FinishIdFromName(lower), id) << id;
    }
    EXPECT_TRUE(FinishNameFromId(0).IsEmpty());
    EXPECT_TRUE(FinishNameFromId(26).IsEmpty());
}

TEST(FinishVocabulary, TheTwoStandardVariantsKeepTheirIdentifiers) {
    EXPECT_STREQ(FinishNameFromId(8).GetString(), L"STANDARD MEZEROVITÁ STRUKTURA");
    EXPECT_STREQ(FinishNameFromId(9).GetString(), L"STANDARD ŠTÍPANÝ");
    EXPECT_EQ(vorn::ui::finish_id_from_identifier(L"kStandard2"), 8u);
    EXPECT_EQ(vorn::ui::finish_id_from_identifier(L"kStandard3"), 9u);
    EXPECT_STREQ(FinishNameFromId(11).GetString(), L"MULVIS ŠTÍP.");
    EXPECT_EQ(FinishIdFromName(L"mulvis štíp."), 11u);
    EXPECT_EQ(vorn::ui::finish_id_from_identifier(L"kstandard"), 0u);
}
