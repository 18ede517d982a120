// The colour and finish vocabularies: names, identifiers, host colour indexes and their inverses.
#include "vorncolors.h"

#include <gtest/gtest.h>

#include <iterator>

// For each id from 1 to kVornColorCount the name must be non-empty and map back to the same id
// both as stored and in lower case, so look-up by name ignores case.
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

// Spot checks of the exact stored spelling, diacritics included; the look-up must find these texts
// exactly, apart from case.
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

// Ids 0 and 114 give an empty name. Name look-up ignores case but not spacing: a doubled blank
// gives 0, as do the empty string and a null pointer, so 0 is the not-found value.
TEST(ColorVocabulary, OutsideTheTable) {
    EXPECT_TRUE(ColorNameFromId(0).IsEmpty());
    EXPECT_TRUE(ColorNameFromId(114).IsEmpty());
    EXPECT_EQ(ColorIdFromName(L"nevardis krelan"), 8u);
    EXPECT_EQ(ColorIdFromName(L"NEVARDIS  KRELAN"), 0u);
    EXPECT_EQ(ColorIdFromName(L""), 0u);
    EXPECT_EQ(ColorIdFromName(nullptr), 0u);
}

// Identifiers match case-sensitively, unlike display names: "kNevardisKrelan" gives 8, while the
// same letters in capitals give 0.
TEST(ColorVocabulary, IdentifiersAreExact) {
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"kNevardisKrelan"), 8u);
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"KNEVARDISKRELAN"), 0u);
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"kDulbemanaAnthraciteTr"), 111u);
    EXPECT_EQ(vorn::ui::color_id_from_identifier(L"kTilmur"), 113u);
}

// Ids 0 and 114, outside the table, both map to 256; ids inside map to their own index, and
// several colours share one, as the full table shows.
TEST(ColorVocabulary, HostColourIndex) {
    struct Case {
        DWORD id;
        int aci;
    } cases[] = {{0, 256}, {1, 253}, {4, 240}, {6, 7}, {75, 145}, {113, 254}, {114, 256}};
    for (const Case& c : cases) EXPECT_EQ(vorn::ui::color_to_aci(c.id), c.aci) << c.id;
}

// Every colour as the catalogue's vocabulary fixes it: id, display name, identifier in the catalogue
// file and host colour index; the numbering is part of the drawing format.
TEST(ColorVocabulary, EveryColourHasItsNameIdentifierAndColourIndex) {
    // One row per id from 1 to 113 in order; since many rows share an index (7 appears for ids 6,
    // 18, 29 and others), the index cannot be turned back into an id.
    struct Row {
        DWORD id;
        const wchar_t* name;
        const wchar_t* identifier;
        int aci;
    } rows[] = {
        {1, L"PŘÍRODNÍ", L"kNatural", 253},
        {2, L"PÍSKOVCOVÁ", L"kSandstone", 55},
        {3, L"HNĚDÁ", L"kBrown", 27},
        {4, L"ČERVENÁ", L"kRed", 240},
        {5, L"ANTRACITOVÁ", L"kAnthracite", 251},
        {6, L"BÍLÁ", L"kWhite", 7},
        {7, L"ŽLUTÁ", L"kYellow", 2},
        {8, L"NEVARDIS KRELAN", L"kNevardisKrelan", 32},
        {9, L"NEVARDIS SULGER", L"kNevardisSulger", 44},
        {10, L"ZELENÁ", L"kGreen", 124},
        {11, L"MODRÁ", L"kBlue", 153},
        {12, L"KARAMELOVÁ", L"kCaramel", 35},
        {13, L"NEVARDIS MOSTEVA", L"kNevardisMosteva", 252},
        {14, L"ČERNÁ", L"kBlack", 250},
        {15, L"NEVARDIS TIRKEN", L"kNevardisTirken", 41},
        {16, L"NEVARDIS POMESK", L"kNevardisPomesk", 244},
        {17, L"NEVARDIS LIVOSE", L"kNevardisLivose", 17},
        {18, L"HOLMIS", L"kHolmis", 7},
        {19, L"SERPUNA", L"kSerpuna", 252},
        {20, L"OBISK", L"kObisk", 251},
        {21, L"ZEMBA", L"kZemba", 33},
        {22, L"TEBRUS", L"kTebrus", 31},
        {23, L"LUDMAS", L"kLudmas", 43},
        {24, L"ERBAN", L"kErban", 53},
        {25, L"RASTEN", L"kRasten", 40},
        {26, L"HUKSA", L"kHuksa", 32},
        {27, L"ROGLAN", L"kRoglan", 34},
        {28, L"FERUSK", L"kFerusk", 35},
        {29, L"LIMVEK", L"kLimvek", 7},
        {30, L"CAMPUR", L"kCampur", 7},
        {31, L"GLOVENA", L"kGlovena", 251},
        {32, L"MIDAKU", L"kMidaku", 41},
        {33, L"GAFRULI", L"kGafruli", 33},
        {34, L"OSKIMA", L"kOskima", 31},
        {35, L"ABNIK", L"kAbnik", 33},
        {36, L"KELDOVA", L"kKeldova", 37},
        {37, L"FOSMEDA", L"kFosmeda", 7},
        {38, L"TELIMUNA", L"kTelimuna", 250},
        {39, L"NORFELIGA", L"kNorfeliga", 43},
        {40, L"DIRUFE", L"kDirufe", 33},
        {41, L"HAKLIS", L"kHaklis", 43},
        {42, L"KOSTRIA", L"kKostria", 31},
        {43, L"LAMERI", L"kLameri", 30},
        {44, L"FADOSK", L"kFadosk", 35},
        {45, L"GUNDIL", L"kGundil", 253},
        {46, L"SKAVENI", L"kSkaveni", 252},
        {47, L"PELIND PŘÍRODNÍ", L"kPelindNatural", 253},
        {48, L"PELIND KARAMELOVÁ", L"kPelindCaramel", 35},
        {49, L"PELIND PÍSKOVCOVÁ", L"kPelindSandstone", 55},
        {50, L"PELIND BÍLÁ", L"kPelindWhite", 7},
        {51, L"PELIND ŽLUTÁ", L"kPelindYellow", 2},
        {52, L"MIVEN PŘÍRODNÍ", L"kMivenNatural", 253},
        {53, L"MIVEN KARAMELOVÁ", L"kMivenCaramel", 35},
        {54, L"MIVEN PÍSKOVCOVÁ", L"kMivenSandstone", 55},
        {55, L"MIVEN ANTRACITOVÁ", L"kMivenAnthracite", 251},
        {56, L"MIVEN BÍLÁ", L"kMivenWhite", 7},
        {57, L"MIVEN ŽLUTÁ", L"kMivenYellow", 2},
        {58, L"MIVEN TR. KARAMELOVÁ", L"kMivenTCaramel", 35},
        {59, L"MIVEN TR. BÍLÁ", L"kMivenTWhite", 7},
        {60, L"MIVEN TR. ŽLUTÁ", L"kMivenTYellow", 2},
        {61, L"MIVEN TR. KÁVOVÁ", L"kMivenTCoffee", 42},
        {62, L"NEVARDIS DORBU", L"kNevardisDorbu", 57},
        {63, L"NEVARDIS SEFUMIR", L"kNevardisSefumir", 22},
        {64, L"NEVARDIS RUXA", L"kNevardisRuxa", 15},
        {65, L"SOTREM", L"kSotrem", 37},
        {66, L"BILTE", L"kBilte", 43},
        {67, L"KUTMIRA", L"kKutmira", 7},
        {68, L"NAPULK", L"kNapulk", 43},
        {69, L"TAFIMA", L"kTafima", 25},
        {70, L"PELIND CIHLOVÁ", L"kPelindBrick", 25},
        {71, L"MIVEN CIHLOVÁ", L"kMivenBrick", 25},
        {72, L"NEVARDIS HEMVOS", L"kNevardisHemvos", 42},
        {73, L"ŠAMPAŇ", L"kSampan", 33},
        {74, L"GUZO", L"kGuzo", 23},
        {75, L"KNOPEL", L"kKnopel", 145},
        {76, L"OMREK", L"kOmrek", 75},
        {77, L"TR. PÍSKOVCOVÁ", L"kSandstoneTr", 55},
        {78, L"TR. KARAMELOVÁ", L"kCaramelTr", 35},
        {79, L"DESLUR", L"kDeslur", 7},
        {80, L"MUNKAS", L"kMunkas", 43},
        {81, L"KASLU", L"kKaslu", 253},
        {82, L"MRAM. BÍLÁ", L"kMarbleWhite", 7},
        {83, L"TR. NEVARDIS KRELAN", L"kNevardisKrelanTr", 32},
        {84, L"MIVEN TR. ANTRACITOVÁ", L"kMivenTAnthracite", 251},
        {85, L"Skořicová", L"kSkoricova", 31},
        {86, L"NEVARDIS FAMUL", L"kNevardisFamul", 21},
        {87, L"NEVARDIS DIVONKE", L"kNevardisDivonke", 43},
        {88, L"NEVARDIS TOSU", L"kNevardisTosu", 252},
        {89, L"NEVARDIS GELMOKA", L"kNevardisGelmoka", 12},
        {90, L"NEVARDIS RESKO", L"kNevardisResko", 25},
        {91, L"NEVARDIS BUTENA", L"kNevardisButena", 33},
        {92, L"NEVARDIS MEKU", L"kNevardisMeku", 60},
        {93, L"NEVARDIS RIPO", L"kNevardisRipo", 42},
        {94, L"NEVARDIS TANDUKA", L"kNevardisTanduka", 252},
        {95, L"NEVARDIS KOLPE", L"kNevardisKolpe", 23},
        {96, L"NEVARDIS TUVI", L"kNevardisTuvi", 33},
        {97, L"SVĚTLE ŠEDÁ", L"kBrightGrey", 254},
        {98, L"SAPENA BÍLÁ", L"kSapenaWhite", 7},
        {99, L"SAPENA ŽLUTÁ", L"kSapenaYellow", 2},
        {100, L"SAPENA KARAMELOVÁ", L"kSapenaCaramel", 35},
        {101, L"UKSIRA", L"kUksira", 7},
        {102, L"WELKIS", L"kWelkis", 251},
        {103, L"PEXAL", L"kPexal", 253},
        {104, L"BEMIRS", L"kBemirs", 31},
        {105, L"KLUSEN", L"kKlusen", 254},
        {106, L"SURBAL", L"kSurbal", 253},
        {107, L"CUVRAK PŘÍRODNÍ", L"kCuvrakNatural", 253},
        {108, L"CUVRAK KRÉMOVÁ", L"kCuvrakCream", 31},
        {109, L"CUVRAK BÍLÁ", L"kCuvrakWhite", 7},
        {110, L"DULBEMANA BÍLÁ", L"kDulbemanaWhite", 7},
        {111, L"DULBEMANA TR.ANTRACITOVÁ", L"kDulbemanaAnthraciteTr", 251},
        {112, L"PURDAK", L"kPurdak", 253},
        {113, L"TILMUR", L"kTilmur", 254},
    };
    // The row count must equal kVornColorCount, so a colour added to the vocabulary without a row
    // here fails before any per-row check.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kVornColorCount));
    // Each row checks four mappings: id to name, name back to id, catalogue identifier to id, and
    // id to host colour index.
    for (const Row& r : rows) {
        EXPECT_STREQ(ColorNameFromId(r.id).GetString(), r.name) << r.id;
        EXPECT_EQ(ColorIdFromName(r.name), r.id) << r.id;
        EXPECT_EQ(vorn::ui::color_id_from_identifier(r.identifier), r.id) << r.id;
        EXPECT_EQ(vorn::ui::color_to_aci(r.id), r.aci) << r.id;
    }
}

// The same round trip for finishes from 1 to kVornFinishCount, including the lower-case form; ids
// 0 and 26 must give an empty name.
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

// Finishes 8 and 9 both start with "STANDARD" and have the identifiers kStandard2 and kStandard3;
// identifier look-up is case-sensitive, so "kstandard" gives 0, and name 11 must match with its
// trailing period and diacritics in lower case.
TEST(FinishVocabulary, TheTwoStandardVariantsKeepTheirIdentifiers) {
    EXPECT_STREQ(FinishNameFromId(8).GetString(), L"STANDARD MEZEROVITÁ STRUKTURA");
    EXPECT_STREQ(FinishNameFromId(9).GetString(), L"STANDARD ŠTÍPANÝ");
    EXPECT_EQ(vorn::ui::finish_id_from_identifier(L"kStandard2"), 8u);
    EXPECT_EQ(vorn::ui::finish_id_from_identifier(L"kStandard3"), 9u);
    EXPECT_STREQ(FinishNameFromId(11).GetString(), L"MULVIS ŠTÍP.");
    EXPECT_EQ(FinishIdFromName(L"mulvis štíp."), 11u);
    EXPECT_EQ(vorn::ui::finish_id_from_identifier(L"kstandard"), 0u);
}
