// The colour and finish tables and their conversions.
#include "vorncolors.h"


#include <cwchar>

namespace {

// One colour row. The name is matched by ColorIdFromName, the identifier is matched exactly by the
// identifier lookups, and aci is what color_to_aci returns for the row. Several rows share an aci
// value.
struct ColorEntry {
    const wchar_t* name;
    const wchar_t* identifier;
    int aci;
};

// Colour ids 1..113 in order.
const ColorEntry kColors[kVornColorCount] = {
    {L"PŘÍRODNÍ", L"kNatural", 253},
    {L"PÍSKOVCOVÁ", L"kSandstone", 55},
    {L"HNĚDÁ", L"kBrown", 27},
    {L"ČERVENÁ", L"kRed", 240},
    {L"ANTRACITOVÁ", L"kAnthracite", 251},
    {L"BÍLÁ", L"kWhite", 7},
    {L"ŽLUTÁ", L"kYellow", 2},
    {L"NEVARDIS KRELAN", L"kNevardisKrelan", 32},
    {L"NEVARDIS SULGER", L"kNevardisSulger", 44},
    {L"ZELENÁ", L"kGreen", 124},
    {L"MODRÁ", L"kBlue", 153},
    {L"KARAMELOVÁ", L"kCaramel", 35},
    {L"NEVARDIS MOSTEVA", L"kNevardisMosteva", 252},
    {L"ČERNÁ", L"kBlack", 250},
    {L"NEVARDIS TIRKEN", L"kNevardisTirken", 41},
    {L"NEVARDIS POMESK", L"kNevardisPomesk", 244},
    {L"NEVARDIS LIVOSE", L"kNevardisLivose", 17},
    {L"HOLMIS", L"kHolmis", 7},
    {L"SERPUNA", L"kSerpuna", 252},
    {L"OBISK", L"kObisk", 251},
    {L"ZEMBA", L"kZemba", 33},
    {L"TEBRUS", L"kTebrus", 31},
    {L"LUDMAS", L"kLudmas", 43},
    {L"ERBAN", L"kErban", 53},
    {L"RASTEN", L"kRasten", 40},
    {L"HUKSA", L"kHuksa", 32},
    {L"ROGLAN", L"kRoglan", 34},
    {L"FERUSK", L"kFerusk", 35},
    {L"LIMVEK", L"kLimvek", 7},
    {L"CAMPUR", L"kCampur", 7},
    {L"GLOVENA", L"kGlovena", 251},
    {L"MIDAKU", L"kMidaku", 41},
    {L"GAFRULI", L"kGafruli", 33},
    {L"OSKIMA", L"kOskima", 31},
    {L"ABNIK", L"kAbnik", 33},
    {L"KELDOVA", L"kKeldova", 37},
    {L"FOSMEDA", L"kFosmeda", 7},
    {L"TELIMUNA", L"kTelimuna", 250},
    {L"NORFELIGA", L"kNorfeliga", 43},
    {L"DIRUFE", L"kDirufe", 33},
    {L"HAKLIS", L"kHaklis", 43},
    {L"KOSTRIA", L"kKostria", 31},
    {L"LAMERI", L"kLameri", 30},
    {L"FADOSK", L"kFadosk", 35},
    {L"GUNDIL", L"kGundil", 253},
    {L"SKAVENI", L"kSkaveni", 252},
    {L"PELIND PŘÍRODNÍ", L"kPelindNatural", 253},
    {L"PELIND KARAMELOVÁ", L"kPelindCaramel", 35},
    {L"PELIND PÍSKOVCOVÁ", L"kPelindSandstone", 55},
    {L"PELIND BÍLÁ", L"kPelindWhite", 7},
    {L"PELIND ŽLUTÁ", L"kPelindYellow", 2},
    {L"MIVEN PŘÍRODNÍ", L"kMivenNatural", 253},
    {L"MIVEN KARAMELOVÁ", L"kMivenCaramel", 35},
    {L"MIVEN PÍSKOVCOVÁ", L"kMivenSandstone", 55},
    {L"MIVEN ANTRACITOVÁ", L"kMivenAnthracite", 251},
    {L"MIVEN BÍLÁ", L"kMivenWhite", 7},
    {L"MIVEN ŽLUTÁ", L"kMivenYellow", 2},
    {L"MIVEN TR. KARAMELOVÁ", L"kMivenTCaramel", 35},
    {L"MIVEN TR. BÍLÁ", L"kMivenTWhite", 7},
    {L"MIVEN TR. ŽLUTÁ", L"kMivenTYellow", 2},
    {L"MIVEN TR. KÁVOVÁ", L"kMivenTCoffee", 42},
    {L"NEVARDIS DORBU", L"kNevardisDorbu", 57},
    {L"NEVARDIS SEFUMIR", L"kNevardisSefumir", 22},
    {L"NEVARDIS RUXA", L"kNevardisRuxa", 15},
    {L"SOTREM", L"kSotrem", 37},
    {L"BILTE", L"kBilte", 43},
    {L"KUTMIRA", L"kKutmira", 7},
    {L"NAPULK", L"kNapulk", 43},
    {L"TAFIMA", L"kTafima", 25},
    {L"PELIND CIHLOVÁ", L"kPelindBrick", 25},
    {L"MIVEN CIHLOVÁ", L"kMivenBrick", 25},
    {L"NEVARDIS HEMVOS", L"kNevardisHemvos", 42},
    {L"ŠAMPAŇ", L"kSampan", 33},
    {L"GUZO", L"kGuzo", 23},
    {L"KNOPEL", L"kKnopel", 145},
    {L"OMREK", L"kOmrek", 75},
    {L"TR. PÍSKOVCOVÁ", L"kSandstoneTr", 55},
    {L"TR. KARAMELOVÁ", L"kCaramelTr", 35},
    {L"DESLUR", L"kDeslur", 7},
    {L"MUNKAS", L"kMunkas", 43},
    {L"KASLU", L"kKaslu", 253},
    {L"MRAM. BÍLÁ", L"kMarbleWhite", 7},
    {L"TR. NEVARDIS KRELAN", L"kNevardisKrelanTr", 32},
    {L"MIVEN TR. ANTRACITOVÁ", L"kMivenTAnthracite", 251},
    {L"Skořicová", L"kSkoricova", 31},
    {L"NEVARDIS FAMUL", L"kNevardisFamul", 21},
    {L"NEVARDIS DIVONKE", L"kNevardisDivonke", 43},
    {L"NEVARDIS TOSU", L"kNevardisTosu", 252},
    {L"NEVARDIS GELMOKA", L"kNevardisGelmoka", 12},
    {L"NEVARDIS RESKO", L"kNevardisResko", 25},
    {L"NEVARDIS BUTENA", L"kNevardisButena", 33},
    {L"NEVARDIS MEKU", L"kNevardisMeku", 60},
    {L"NEVARDIS RIPO", L"kNevardisRipo", 42},
    {L"NEVARDIS TANDUKA", L"kNevardisTanduka", 252},
    {L"NEVARDIS KOLPE", L"kNevardisKolpe", 23},
    {L"NEVARDIS TUVI", L"kNevardisTuvi", 33},
    {L"SVĚTLE ŠEDÁ", L"kBrightGrey", 254},
    {L"SAPENA BÍLÁ", L"kSapenaWhite", 7},
    {L"SAPENA ŽLUTÁ", L"kSapenaYellow", 2},
    {L"SAPENA KARAMELOVÁ", L"kSapenaCaramel", 35},
    {L"UKSIRA", L"kUksira", 7},
    {L"WELKIS", L"kWelkis", 251},
    {L"PEXAL", L"kPexal", 253},
    {L"BEMIRS", L"kBemirs", 31},
    {L"KLUSEN", L"kKlusen", 254},
    {L"SURBAL", L"kSurbal", 253},
    {L"CUVRAK PŘÍRODNÍ", L"kCuvrakNatural", 253},
    {L"CUVRAK KRÉMOVÁ", L"kCuvrakCream", 31},
    {L"CUVRAK BÍLÁ", L"kCuvrakWhite", 7},
    {L"DULBEMANA BÍLÁ", L"kDulbemanaWhite", 7},
    {L"DULBEMANA TR.ANTRACITOVÁ", L"kDulbemanaAnthraciteTr", 251},
    {L"PURDAK", L"kPurdak", 253},
    {L"TILMUR", L"kTilmur", 254},
};

// One finish row. Finishes have a name and an identifier but no aci, so there is no finish
// counterpart of color_to_aci.
struct FinishEntry {
    const wchar_t* name;
    const wchar_t* identifier;
};

// Finish ids 1..25 in order.
const FinishEntry kFinishes[kVornFinishCount] = {
    {L"STANDARD", L"kStandard"},
    {L"KENOD", L"kKenod"},
    {L"KOFRENA", L"kKofrena"},
    {L"DAFELUN", L"kDafelun"},
    {L"WIBAS", L"kWibas"},
    {L"MULVIS", L"kMulvis"},
    {L"BALKURIS", L"kBalkuris"},
    {L"STANDARD MEZEROVITÁ STRUKTURA", L"kStandard2"},
    {L"STANDARD ŠTÍPANÝ", L"kStandard3"},
    {L"MEZ. STRUKT.", L"kMezStrukt"},
    {L"MULVIS ŠTÍP.", L"kMulvis2"},
    {L"VYMÝVANÝ", L"kVymyvany"},
    {L"TRYSKANÝ", L"kTryskany"},
    {L"BROUŠENÝ", L"kBrouseny"},
    {L"BROUŠENÝ A TRYSKANÝ", L"kBrousenyTryskany"},
    {L"RELIÉFNÍ", L"kReliefni"},
    {L"RELIÉFNÍ A TRYSKANÝ", L"kReliefniTryskany"},
    {L"STANDARD OSTAŘENÝ", L"kStandard4"},
    {L"RELIÉFNÍ PELIND", L"kReliefniPelind"},
    {L"RELIÉFNÍ MIVEN", L"kReliefniMiven"},
    {L"STANDARD POR.", L"kStandard5"},
    {L"SAMETOVÝ", L"kSametovy"},
    {L"PEMBRU", L"kPembru"},
    {L"ŠTÍPANÝ OSTAŘENÝ", L"kStipOst"},
    {L"STANDARD ŠTÍPANÝ OSTAŘENÝ", L"kStandardStipOst"},
};

// Returns the 1-based position of the first row whose name compare_no_case reports equal, so row i
// is id i+1. 0 means a null or unknown name, and with repeated names the earlier id wins.
template <class Entry, std::size_t N>
DWORD id_by_name(const Entry (&table)[N], const wchar_t* name) {
    if (!name) return 0;
    for (std::size_t i = 0; i < N; ++i)
        if (vorn::mfc::compare_no_case(table[i].name, name) == 0) return static_cast<DWORD>(i + 1);
    return 0;
}

// The identifiers are ASCII, so a UTF-8 identifier is one of them when its bytes are its characters.
bool same_identifier(const wchar_t* identifier, const wchar_t* text) { return std::wcscmp(identifier, text) == 0; }

// Compares the two strings character by character, widening each UTF-8 byte through unsigned char.
// A multibyte letter therefore never equals an ASCII identifier character. The final check rejects
// a longer text, such as "kNaturalX" against "kNatural". A shorter one meets its '\0' against a
// non-zero character and fails inside the loop, so neither string is read past its end.
bool same_identifier(const wchar_t* identifier, const char* utf8) {
    for (; *identifier; ++identifier, ++utf8)
        if (*identifier != static_cast<wchar_t>(static_cast<unsigned char>(*utf8))) return false;
    return *utf8 == 0;
}

// The same 1-based scheme as id_by_name, but with exact matching. Char chooses which
// same_identifier overload compares the text.
template <class Entry, std::size_t N, class Char>
DWORD id_by_identifier(const Entry (&table)[N], const Char* identifier) {
    if (!identifier) return 0;
    for (std::size_t i = 0; i < N; ++i)
        if (same_identifier(table[i].identifier, identifier)) return static_cast<DWORD>(i + 1);
    return 0;
}

}  // namespace

// The id is the row position plus one, so 0 and any id past kVornColorCount give an empty CString.
CString ColorNameFromId(DWORD id) {
    return id >= 1 && id <= kVornColorCount ? CString(kColors[id - 1].name) : CString();
}

// Returns 0 when no row's name matches.
DWORD ColorIdFromName(const wchar_t* name) { return id_by_name(kColors, name); }

// Uses the same bounds as ColorNameFromId, checked against the finish count.
CString FinishNameFromId(DWORD id) {
    return id >= 1 && id <= kVornFinishCount ? CString(kFinishes[id - 1].name) : CString();
}

DWORD FinishIdFromName(const wchar_t* name) { return id_by_name(kFinishes, name); }

namespace vorn::ui {

// The wide and UTF-8 overloads share the tables and the matching scheme, so an identifier gives
// the same id in either encoding. For example, kStandard2 is finish 8.
DWORD color_id_from_identifier(const wchar_t* identifier) { return id_by_identifier(kColors, identifier); }

DWORD finish_id_from_identifier(const wchar_t* identifier) { return id_by_identifier(kFinishes, identifier); }

DWORD color_id_from_identifier(const char* identifier) { return id_by_identifier(kColors, identifier); }

DWORD finish_id_from_identifier(const char* identifier) { return id_by_identifier(kFinishes, identifier); }

// An id outside 1..kVornColorCount gives 256. No row holds that value, since every aci in kColors
// is at most 254.
int color_to_aci(DWORD id) { return id >= 1 && id <= kVornColorCount ? kColors[id - 1].aci : 256; }

}  // namespace vorn::ui
