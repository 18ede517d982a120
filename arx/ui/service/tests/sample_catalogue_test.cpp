// The catalogue that ships: it loads, and it holds every name and case that the commands and dialogs
// look for by name.
#include "catalogue_fixture.h"
#include "vornqueries.h"

#include <win/text.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// The suite loads the sample catalogue once and shares it with every test through the static
// members below. The tests only look records up by name or id through its accessors.
class SampleCatalogue : public testing::Test {
protected:
    // Runs once, before the first test. A failed load is only recorded in loaded, so that each
    // test then fails in SetUp with the database's own error text instead of the whole suite
    // failing for one reason.
    static void SetUpTestSuite() {
        db = new CVornDatabase;
        // The source path is a narrow literal joined at compile time from VORN_SOURCE_DIR. It is
        // turned into the string Load takes by from_utf8, so a non-ASCII folder name survives.
        loaded = db->Load(vorn::win::from_utf8(VORN_SOURCE_DIR "/data/zareva.xml").c_str());
    }
    // Runs once, after the last test. db is set back to nullptr so the static never keeps a
    // pointer to a deleted database.
    static void TearDownTestSuite() {
        delete db;
        db = nullptr;
    }
    // The ASSERT ends the test body when loading failed, so no test goes on to read an unloaded
    // catalogue.
    void SetUp() override { ASSERT_TRUE(loaded) << db->GetLastError().GetString(); }

    // Collects the distinct (colour, finish) pairs of the pieces filed under one shape or pattern
    // name; an empty set means no piece is stored under it. The set drops repeats and orders the
    // pairs, so pieces (1,1), (1,1) and (4,8) give {(1,1),(4,8)}, and the sets of two names can be
    // compared whole with ==.
    static std::set<std::pair<DWORD, DWORD>> variants(const wchar_t* shape) {
        std::set<std::pair<DWORD, DWORD>> out;
        auto range = db->Pieces().equal_range(shape);
        for (auto it = range.first; it != range.second; ++it)
            out.insert({it->second->m_nColor, it->second->m_nFinish});
        return out;
    }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static CVornDatabase* db;
    static bool loaded;
};

CVornDatabase* SampleCatalogue::db = nullptr;
bool SampleCatalogue::loaded = false;

}  // namespace

// Categories are keyed by id, so count() checks that the singled-out ids exist, and the names are
// matched by exact wide text after gathering them into a set.
TEST_F(SampleCatalogue, HasTheCategoriesThatTheDialogsSingleOut) {
    EXPECT_GE(db->Categories().size(), 12u);
    for (DWORD id : {1u, 16u, 183u, 184u}) EXPECT_EQ(db->Categories().count(id), 1u) << id;
    std::set<std::wstring> names;
    for (const auto& [id, category] : db->Categories()) names.insert(category->m_strName.str());
    for (const wchar_t* name : {L"Velkoplošná dlažba", L"Dětské motivy", L"Parkovací plochy", L"Terasová dlažba"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

// Each name must be a shape exactly once and must have at least one piece. The ASSERT stops at the
// first missing shape, where an empty variant check would add nothing.
TEST_F(SampleCatalogue, EveryShapeThatIsLookedUpByNameHasPieces) {
    const wchar_t* names[] = {
        // fill dialog: shapes without shift, joint rules
        L"VORN - CEVO", L"VORN - CEVO ROVNÁ", L"VORN - KAMVEL", L"VORN - PIRMUTA PLNÁ", L"VORN - PIRMUTA ZATRAVŇOVACÍ",
        L"VORN - REMIK", L"VORN - BOSKANI I", L"VORN - BOSKANI II", L"VORN - JOVKA", L"VORN - ZUPKA",
        // curve placement, edging and kerbs with their ring pieces
        L"VORN - PUSLEK", L"VORN - IRKO", L"VORN - FOLA I", L"VORN - FOLA II", L"VORN - FOLA půlka",
        L"VORN - DUSKELA II", L"VORN - DUSKELA III", L"VORN - GOBRIVAN BIRGOS", L"VORN - GOBRIVAN DOLUK",
        L"VORN - GOBRIVAN GUTAREN", L"VORN - GOBRIVAN HUVALKA", L"VORN - GOBRIVAN SEBLA",
        L"VORN - FOLA II R0,5 VNĚJŠÍ", L"VORN - FOLA II R0,5 VNITŘNÍ", L"VORN - FOLA II R1 VNĚJŠÍ",
        L"VORN - FOLA II R1 VNITŘNÍ", L"VORN - FOLA II R2 VNĚJŠÍ",
        // walls, columns and cover slabs
        L"VORN - FENDRA I", L"VORN - FENDRA II", L"VORN - FENDRA III", L"VORN - FENDRA VI", L"VORN - DIMU I",
        L"VORN - SKERO", L"VORN - PADRIK I", L"VORN - PADRIK II", L"VORN - PADRIK III", L"VORN - PADRIK IV",
        L"VORN - KEFA I", L"VORN - KEFA II", L"VORN - ZÁKRYTOVÁ DESKA I", L"VORN - ZÁKRYTOVÁ DESKA II",
        L"VORN - ZÁKRYTOVÁ DESKA III", L"VORN - ZÁKRYTOVÁ DESKA IV", L"VORN - ZÁKRYTOVÁ DESKA V",
        L"VORN - KEFA ZÁKRYTOVÁ DESKA",
    };
    for (const wchar_t* name : names) {
        ASSERT_EQ(db->Shapes().count(name), 1u) << vorn::win::to_utf8(name);
        EXPECT_FALSE(variants(name).empty()) << vorn::win::to_utf8(name);
    }
    // A floor on the number of shapes, so a catalogue that loads only partly cannot pass on the
    // listed names alone.
    EXPECT_GE(db->Shapes().size(), 40u);
}

// The arcs and the half must offer exactly the straight kerb's colour and finish pairs: both a
// missing pair and an extra pair fail, because the sets are compared whole.
TEST_F(SampleCatalogue, KerbArcsAndHalvesComeInTheColoursOfTheStraightKerb) {
    auto straight = variants(L"VORN - FOLA II");
    for (const wchar_t* name : {L"VORN - FOLA půlka", L"VORN - FOLA II R0,5 VNĚJŠÍ", L"VORN - FOLA II R0,5 VNITŘNÍ",
                                L"VORN - FOLA II R1 VNĚJŠÍ", L"VORN - FOLA II R1 VNITŘNÍ", L"VORN - FOLA II R2 VNĚJŠÍ"})
        EXPECT_EQ(variants(name), straight) << vorn::win::to_utf8(name);
}

// The fourth character of each piece id (zero-based index 3 in GetAt) must be the sub-type digit,
// for example '6' for every piece of FENDRA VI.
TEST_F(SampleCatalogue, WallPieceIdsCarryTheirSubTypeForTheElevationLabels) {
    struct Case {
        const wchar_t* shape;
        wchar_t fourth;
    } cases[] = {{L"VORN - FENDRA II", L'2'}, {L"VORN - FENDRA VI", L'6'}, {L"VORN - PADRIK IV", L'4'},
                 {L"VORN - ZÁKRYTOVÁ DESKA III", L'3'}};
    for (const Case& c : cases) {
        auto range = db->Pieces().equal_range(c.shape);
        // Without this, a shape with no pieces would pass the loop below without checking
        // anything.
        ASSERT_NE(range.first, range.second);
        for (auto it = range.first; it != range.second; ++it)
            EXPECT_EQ(it->second->m_strPiece.GetAt(3), c.fourth) << it->second->m_strPiece.GetString();
    }
}

// Each layer product must be a pattern in category 1 with the kVornUseFill bit set, and must have
// pieces filed under the pattern's name. at() runs only after the ASSERT has shown the key exists,
// so it cannot throw.
TEST_F(SampleCatalogue, LayerProductsArePatternsOfCategoryOneWithTheirPieces) {
    const wchar_t* layers[] = {L"VORN - KIPRAN", L"VORN - LODINA", L"VORN - LUSVA", L"VORN - TUNDA",
                               L"VORN - MOFIRA", L"VORN - JUZEMINA", L"VORN - ZIBOTA", L"VORN - SUDRAN",
                               L"VORN - MIRADOLE", L"VORN - FIDUR", L"VORN - DEKUMARA", L"VORN - ODRUNA",
                               L"VORN - HOBRA", L"VORN - KOFRENA"};
    for (const wchar_t* name : layers) {
        ASSERT_EQ(db->Patterns().count(name), 1u) << vorn::win::to_utf8(name);
        EXPECT_EQ(db->Patterns().at(name)->m_nCategory, 1u);
        EXPECT_NE(db->Patterns().at(name)->m_nFlags & kVornUseFill, 0u);
        EXPECT_FALSE(variants(name).empty()) << vorn::win::to_utf8(name);
    }
}

// The catalogue must use both units at least once and must hold at least one current and at least
// one withdrawn pattern.
TEST_F(SampleCatalogue, UnitsOfferBitsAndFillDescriptions) {
    bool area = false, piece = false;
    for (const auto& [name, shape] : db->Shapes()) {
        area |= shape->m_nUnit == kVornUnitArea;
        piece |= shape->m_nUnit == kVornUnitPiece;
    }
    EXPECT_TRUE(area);
    EXPECT_TRUE(piece);
    bool current = false, withdrawn = false;
    for (const auto& [name, pattern] : db->Patterns()) {
        current |= (pattern->m_nFlags & kVornPatternCurrent) != 0;
        withdrawn |= (pattern->m_nFlags & kVornPatternWithdrawn) != 0;
        // The fill dialog looks a typed pattern name up in upper case.
        CString upper = name;
        upper.MakeUpper();
        // A name passes only when MakeUpper leaves it unchanged, that is, when it is already
        // stored in upper case.
        EXPECT_EQ(upper, name) << vorn::win::to_utf8(name.str());
    }
    EXPECT_TRUE(current);
    EXPECT_TRUE(withdrawn);
    // The fill dialog keeps a chosen piece only when the text it shows (the description) names VORN.
    for (const auto& [shape, piece] : db->Pieces()) {
        CString upper = piece->m_strDescription;
        upper.MakeUpper();
        // Find returns -1 when the upper-cased description lacks the text, so every piece is
        // checked without regard to case.
        EXPECT_NE(upper.Find(L"VORN"), -1) << vorn::win::to_utf8(piece->m_strPiece.str());
    }
}

// The dashed and undashed spellings are separate patterns, and each must appear exactly once.
TEST_F(SampleCatalogue, ParkingPatternsWithTheirNotes) {
    for (const wchar_t* name : {L"PP-02", L"PP-03", L"PP3", L"PP-04", L"PP4", L"PP-05", L"PP5", L"PP-06", L"PP6",
                                L"PP-07", L"PP-08"})
        EXPECT_EQ(db->Patterns().count(name), 1u) << vorn::win::to_utf8(name);
}

// Every record of the catalogue as a reader of the past read it, byte for byte: a faster road through
// the file must not change a field, an order or a Czech letter. When the catalogue itself is changed,
// the dump of the reader that is known to be right takes the fixture's place (the test writes it).
TEST_F(SampleCatalogue, HoldsEveryRecordAsTheDumpOfItsFieldsSays) {
    // The expected dump is read in binary, so line endings and UTF-8 bytes are compared exactly. A
    // missing fixture reads as empty, and the test then fails and writes the dump.
    std::string path = vorn::win::to_utf8(catalogue_test::fixture("zareva.dump"));
    std::ifstream in(path, std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The dump is given loaded as well, so a failed load also shows up in its text.
    std::string actual = vorn::win::to_utf8(catalogue_test::dump(*db, loaded));
    if (actual == expected) return;
    // On a mismatch, the dump actually read is written to the temp folder so it can be compared or
    // copied over the fixture. ADD_FAILURE is non-fatal, so the message still names both paths.
    std::filesystem::path written = std::filesystem::temp_directory_path() / "vorn_zareva.dump";
    std::ofstream(written, std::ios::binary) << actual;
    ADD_FAILURE() << "the catalogue's records differ from " << path << "; what was read is in " << written.string();
}
