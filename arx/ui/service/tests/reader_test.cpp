// The catalogue reader over real files: every error text, the conversions of the fields and the
// order and uniqueness rules of the tables.
#include "catalogue_fixture.h"
#include "vornqueries.h"

#include <win/text.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace catalogue_test;

namespace {

struct ErrorCase {
    const char* file;
    const wchar_t* error;  // the text of the failure
    const wchar_t* where;  // the record and line it names after the text
};

// Texts in quote characters are stored with them, as the user sees them; where the fault is follows.
const ErrorCase kErrorCases[] = {
    {"no_database.xml", L"V dokumentu nebyla nalezena ocekavane data ", L""},
    {"wrong_namespace.xml", L"Chybny namespace! Toto neni databaze dlazdic", L""},
    {"no_namespace.xml", L"Chybny namespace! Toto neni databaze dlazdic", L""},
    {"category_zero.xml", L"\"ErrorGet: category\"", L" - Category \"c0\", radek 3"},
    {"category_capital.xml", L"\"ErrorGet: category\"", L" - Shape \"DESKA\", radek 5"},
    {"category_bare.xml", L"\"ErrorGet: category\"", L" - Shape \"DESKA\", radek 5"},
    {"category_missing.xml", L"\"ErrorGet: category\"", L" - Category, radek 3"},
    {"shape_no_name.xml", L"\"ErrorGet: attribute\"", L" - Shape, radek 5"},
    {"shape_no_filename.xml", L"\"ErrorGet: filename\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_placement_partial.xml", L"\"ErrorGet: placement\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_unit_capital.xml", L"\"ErrorGet: unit\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_coefficient.xml", L"\"ErrorGet: coefficient\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_flags.xml", L"\"ErrorGet: flags\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_noteheight.xml", L"\"ErrorGet: NoteHeight\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_notelength.xml", L"\"ErrorGet: noteLength\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_notewidth.xml", L"\"ErrorGet: noteWidth\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_notice.xml", L"\"ErrorGet: note\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_hidden.xml", L"\"ErrorGet: hidden\"", L" - Shape \"DESKA\", radek 5"},
    {"shape_no_pieces.xml", L"V databazi chybi oddil Pieces", L" - Shape \"DESKA\", radek 5"},
    {"piece_no_id.xml", L"\"ErrorGet: piece\"", L" - Piece (Shape \"DESKA\"), radek 5"},
    {"piece_color_case.xml", L"\"ErrorGet: color\"", L" - Piece \"D-01\" (Shape \"DESKA\"), radek 5"},
    {"piece_no_color.xml", L"\"ErrorGet: color\"", L" - Piece \"D-01\" (Shape \"DESKA\"), radek 5"},
    {"piece_finish_unknown.xml", L"\"ErrorGet: finish\"", L" - Piece \"D-01\" (Shape \"DESKA\"), radek 5"},
    {"piece_no_price.xml", L"\"ErrorGet: price\"", L" - Piece \"D-01\" (Shape \"DESKA\"), radek 5"},
    {"piece_no_height.xml", L"\"ErrorGet: height\"", L" - Piece \"D-01\" (Shape \"DESKA\"), radek 5"},
    {"piece_no_weight.xml", L"\"ErrorGet: weight\"", L" - Piece \"D-01\" (Shape \"DESKA\"), radek 5"},
    {"piece_no_notice.xml", L"\"ErrorGet: note\"", L" - Piece \"D-01\" (Shape \"DESKA\"), radek 5"},
    {"pattern_no_name.xml", L"\"ErrorGet: attribute\"", L" - Pattern, radek 5"},
    {"pattern_no_category.xml", L"\"ErrorGet: category\"", L" - Pattern \"Řada\", radek 5"},
    {"pattern_no_filename.xml", L"\"ErrorGet: filename\"", L" - Pattern \"Řada\", radek 5"},
    {"pattern_no_placement.xml", L"ErrorGet: placement", L" - Pattern \"Řada\", radek 5"},
    {"pattern_placement_partial.xml", L"\"ErrorGet: placement\"", L" - Pattern \"Řada\", radek 5"},
    {"pattern_no_flags.xml", L"\"ErrorGet: flags\"", L" - Pattern \"Řada\", radek 5"},
    {"pattern_no_hidden.xml", L"\"ErrorGet: hidden\"", L" - Pattern \"Řada\", radek 5"},
};

class ReaderErrors : public testing::TestWithParam<ErrorCase> {};

}  // namespace

TEST_P(ReaderErrors, StopsWithTheText) {
    CVornDatabase db;
    EXPECT_FALSE(db.Load(fixture(GetParam().file).c_str()));
    EXPECT_EQ(db.GetLastError().str(), std::wstring(GetParam().error) + GetParam().where);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderErrors, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(Reader, ParseErrorReportsCodeLinePositionSourceAndReason) {
    CVornDatabase db;
    EXPECT_FALSE(db.Load(fixture("parse_error.xml").c_str()));
    std::wstring error = db.GetLastError().str();
    EXPECT_EQ(error.rfind(L"0x", 0), 0u) << error;
    EXPECT_NE(error.find(L" on line 4 position "), std::wstring::npos) << error;
    EXPECT_NE(error.find(L"\nSource: "), std::wstring::npos) << error;
    EXPECT_NE(error.find(L"</Categori>"), std::wstring::npos) << error;  // the source line itself
    std::size_t reason = error.find(L"\nReason: ");
    std::size_t url = error.find(L"URL: ");
    ASSERT_NE(reason, std::wstring::npos) << error;
    ASSERT_NE(url, std::wstring::npos) << error;
    EXPECT_GT(url, reason + 9) << error;  // the reason is there in full, with its own line break
    EXPECT_EQ(error[url - 1], L'\n') << error;
    EXPECT_LE(error.size(), 1024u);
}

TEST(Reader, MalformedFilesFailWithAReportAndNothingElse) {
    for (const char* file : {"empty_file.xml", "truncated.xml", "binary.xml"}) {
        CVornDatabase db;
        EXPECT_FALSE(db.Load(fixture(file).c_str())) << file;
        EXPECT_EQ(db.GetLastError().str().rfind(L"0x", 0), 0u) << file;
        EXPECT_TRUE(db.Shapes().empty()) << file;
    }
}

TEST(Reader, AMissingFileFailsWithAMessage) {
    CVornDatabase db;
    EXPECT_FALSE(db.Load(fixture("there_is_no_such_file.xml").c_str()));
    EXPECT_FALSE(db.GetLastError().IsEmpty());
}

TEST(Reader, EmptyDatabaseLoadsEmptyTables) {
    CVornDatabase db;
    EXPECT_TRUE(db.Load(fixture("empty_database.xml").c_str()));
    EXPECT_TRUE(db.Shapes().empty());
    EXPECT_TRUE(db.Pieces().empty());
    EXPECT_TRUE(db.Patterns().empty());
    EXPECT_TRUE(db.Categories().empty());
}

TEST(Reader, RecordsReadBeforeAFailureStay) {
    CVornDatabase db;
    EXPECT_FALSE(db.Load(fixture("fails_after_records.xml").c_str()));
    EXPECT_EQ(db.GetLastError().str(), L"\"ErrorGet: unit\" - Shape \"VADNÁ\", radek 6");
    EXPECT_EQ(db.Categories().size(), 1u);
    EXPECT_EQ(db.Shapes().count(L"DESKA"), 1u);
    EXPECT_EQ(db.Pieces().size(), 1u);
}

class GoodFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.Load(fixture("good.xml").c_str())) << db.GetLastError().GetString(); }
    CVornDatabase db;
};

TEST_F(GoodFile, CategoryIds) {
    EXPECT_EQ(db.Shapes().at(L"MORAVA")->m_nCategory, 7u);  // c007
    EXPECT_EQ(db.Shapes().at(L"BRNO")->m_nCategory, 12u);   // c12abc
    EXPECT_STREQ(db.CategoryName(7).GetString(), L"Dlažba");  // the first of two c7
    EXPECT_STREQ(db.CategoryName(12).GetString(), L"Obrubníky");  // c +12
}

TEST_F(GoodFile, Numbers) {
    const CVornShapeRec& morava = *db.Shapes().at(L"MORAVA");
    EXPECT_EQ(morava.m_nFlags, 0u);  // empty flags
    EXPECT_DOUBLE_EQ(morava.m_dCoefficient, 12.5);
    EXPECT_EQ(morava.m_placement.m_dWidth, 0.0);  // no placement: four zeros
    EXPECT_EQ(morava.m_placement.m_dHorizontalOffset, 0.0);
    const CVornShapeRec& brno = *db.Shapes().at(L"BRNO");
    EXPECT_EQ(brno.m_nUnit, kVornUnitPiece);
    EXPECT_EQ(brno.m_dCoefficient, 0.0);
    EXPECT_DOUBLE_EQ(brno.m_placement.m_dWidth, 0.2);
    EXPECT_DOUBLE_EQ(brno.m_placement.m_dHorizontalOffset, 0.1);
    EXPECT_STREQ(brno.m_strHidden.GetString(), L"True");

    auto range = db.Pieces().equal_range(L"MORAVA");
    ASSERT_NE(range.first, range.second);
    const CVornPieceRec& first = *range.first->second;
    EXPECT_EQ(first.m_dPrice, 12.0);  // "12,50" stops at the comma
    EXPECT_EQ(first.m_nColor, 8u);
    EXPECT_EQ(first.m_nFinish, 8u);
    const CVornPieceRec& second = *std::next(range.first)->second;
    EXPECT_EQ(second.m_dPrice, 0.0);
    EXPECT_EQ(second.m_dHeight, 0.0);
    EXPECT_EQ(second.m_dWeight, 0.0);
    EXPECT_STREQ(second.m_strDescription.GetString(), L"Morava přírodní");
}

TEST_F(GoodFile, ASecondShapeOfTheNameAddsItsPiecesToTheFirst) {
    EXPECT_EQ(db.Shapes().size(), 2u);
    EXPECT_EQ(db.Shapes().at(L"MORAVA")->m_nUnit, kVornUnitArea);  // the first record stays
    CVornQryAllColorsFromShape colors(L"MORAVA");
    db.Execute(colors);
    std::vector<DWORD> ids;
    for (; !colors.IsEOF(); colors.MoveNext()) ids.push_back(colors.GetCurrent()->m_nColor);
    EXPECT_EQ(ids, (std::vector<DWORD>{8, 1, 4}));  // file order, the second section last
}

TEST_F(GoodFile, PatternsKeepTheFirstOfAName) {
    ASSERT_EQ(db.Patterns().size(), 1u);
    const CVornPatternRec& pattern = *db.Patterns().at(L"Věnec");
    EXPECT_EQ(pattern.m_nCategory, 7u);
    EXPECT_EQ(pattern.m_nFlags, 34u);
    EXPECT_STREQ(pattern.m_strFileName.GetString(), L"RADA");
}

TEST(Reader, ReadsTheCzechCodePage) {
    CVornDatabase db;
    ASSERT_TRUE(db.Load(fixture("windows1250.xml").c_str())) << db.GetLastError().GetString();
    ASSERT_EQ(db.Shapes().count(L"ŠTĚRK"), 1u);
    EXPECT_STREQ(db.Shapes().at(L"ŠTĚRK")->m_strNotice.GetString(), L"Žluťoučký kůň");
    EXPECT_STREQ(db.CategoryName(1).GetString(), L"Dlažba");
}

namespace {

// One shape with a piece and one pattern; each case puts one value of its own in place of one of
// this catalogue's.
const char* const kOneOfEach =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Database xmlns=\"x-schema:.\\schema\\schema.xml\">\n"
    "<Categories><Category Category=\"c1\">Dlažba</Category></Categories>\n"
    "<Shapes><Shape Shape=\"DESKA\" Category=\"c1\" Unit=\"m2\" Coefficient=\"25\" Flags=\"3\" NoteHeight=\"\" "
    "NoteLength=\"\" NoteWidth=\"\" Notice=\"\" Hidden=\"False\"><FileName>deska</FileName>"
    "<Placement Width=\"200\" Height=\"100\" VerticalOffset=\"0\" HorizontalOffset=\"100\"/><Pieces>"
    "<Piece Piece=\"D-01\" Color=\"kNatural\" Finish=\"kStandard\" Price=\"310.5\" Height=\"6\" Weight=\"12\" "
    "Notice=\"\">Deska</Piece></Pieces></Shape></Shapes>\n"
    "<Patterns><Pattern Pattern=\"ŘADA\" Category=\"c1\" Flags=\"2\" Hidden=\"False\"><FileName>rada</FileName>"
    "<Placement Width=\"400\" Height=\"200\" VerticalOffset=\"0\" HorizontalOffset=\"0\"/></Pattern></Patterns>\n"
    "</Database>\n";

// A catalogue file of the test's own, removed with it.
struct CatalogueFile {
    explicit CatalogueFile(const std::string& text)
        : native(std::filesystem::temp_directory_path() / ("vorn_reader_" + std::to_string(::getpid()) + ".xml")) {
        std::ofstream(native, std::ios::binary) << text;
    }
    ~CatalogueFile() { std::filesystem::remove(native); }
    std::wstring path() const { return vorn::win::from_utf8(native.string()); }
    std::filesystem::path native;
};

std::string with(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(Reader, RefusesValuesThatCannotBeTrue) {
    struct Case {
        const char* from;
        const char* to;
        const wchar_t* error;
    } cases[] = {
        // File names become block names and paths in the module folder.
        {"<FileName>deska<", "<FileName>*Model_Space<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>..<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>../../etc/passwd<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>..\\..\\deska<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>patterns\\rada<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>/tmp/deska<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>Z:\\tmp\\deska<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>a|b<", L"\"ErrorGet: filename\""},
        {"<FileName>deska<", "<FileName>de?ka<", L"\"ErrorGet: filename\""},
        {"<FileName>rada<", "<FileName>*U1<", L"\"ErrorGet: filename\""},
        // Numbers: finite (a number the file does not give is 0).
        {"Width=\"200\"", "Width=\"NaN\"", L"\"ErrorGet: placement\""},
        {"Width=\"200\"", "Width=\"inf\"", L"\"ErrorGet: placement\""},
        {"Height=\"100\"", "Height=\"1e999\"", L"\"ErrorGet: placement\""},
        {"HorizontalOffset=\"100\"", "HorizontalOffset=\"nan\"", L"\"ErrorGet: placement\""},
        {"Coefficient=\"25\"", "Coefficient=\"inf\"", L"\"ErrorGet: coefficient\""},
        {"Price=\"310.5\"", "Price=\"nan\"", L"\"ErrorGet: price\""},
        {"Weight=\"12\"", "Weight=\"INF\"", L"\"ErrorGet: weight\""},
        {"Height=\"6\"", "Height=\"-inf\"", L"\"ErrorGet: height\""},
    };
    for (const Case& c : cases) {
        CatalogueFile file(with(kOneOfEach, c.from, c.to));
        CVornDatabase db;
        EXPECT_FALSE(db.Load(file.path().c_str())) << c.to;
        EXPECT_EQ(db.GetLastError().str().rfind(std::wstring(c.error) + L" - ", 0), 0u) << c.to << ": " << db.GetLastError().str();
    }
    // The same catalogue as it stands, and with values that are legal however unusual, loads: the
    // command that would use such a value refuses it.
    for (auto [from, to] : {std::pair{"", ""}, {"<FileName>deska<", "<FileName><"}, {"Price=\"310.5\"", "Price=\"abc\""},
                            {"HorizontalOffset=\"100\"", "HorizontalOffset=\"-100\""}, {"Weight=\"12\"", "Weight=\"\""},
                            {"Width=\"200\"", "Width=\"0\""}, {"Width=\"200\"", "Width=\"-200\""},
                            {"Width=\"200\"", "Width=\"abc\""}, {"Width=\"200\"", "Width=\"1e20\""},
                            {"Height=\"100\"", "Height=\"-0.5\""}, {"Width=\"400\"", "Width=\"0\""},
                            {"VerticalOffset=\"0\" HorizontalOffset=\"100\"", "VerticalOffset=\"-1e20\" HorizontalOffset=\"100\""},
                            {"Coefficient=\"25\"", "Coefficient=\"-1\""}, {"Price=\"310.5\"", "Price=\"-310.5\""},
                            {"Height=\"6\"", "Height=\"-6\""}, {"Height=\"6\"", "Height=\"1e300\""}}) {
        CatalogueFile file(*from ? with(kOneOfEach, from, to) : std::string(kOneOfEach));
        CVornDatabase db;
        EXPECT_TRUE(db.Load(file.path().c_str())) << to << ": " << vorn::win::to_utf8(db.GetLastError().str());
    }
}

// A file is read into a compact tree of the reader's own, and through the DOM when it has a document
// type: both must read every file alike, down to white space, comments, character data and the order
// in which faults are found.
TEST(Reader, TheCompactTreeReadsAsTheDomReads) {
    const std::string tricky =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- a comment before --><?editor saved?>\n"
        "<Database xmlns=\"x-schema:.\\schema\\schema.xml\" xmlns:v=\"urn:vorn\">\n"
        "  <Categories>\n    <Category Category=\"c1\">  Dla&#x17E;ba <!-- c --> &amp; <![CDATA[ <kámen> ]]>  </Category>\n"
        "    <Category v:Category=\"c2\" Category=\"c2\">\n\t</Category>\n  </Categories>\n"
        "  <Shapes><Shape Shape=\"DESKA &lt;1&gt;\" Category=\"c1\" Unit=\"m2\" Coefficient=\" 25\" Flags=\"3\" NoteHeight=\"a&#10;b\" "
        "NoteLength=\"\" NoteWidth=\"\" Notice=\"\" Hidden=\"False\">\n    <Pieces xml:space=\"preserve\">\n"
        "      <Piece Piece=\"D-01\" Color=\"kNatural\" Finish=\"kStandard\" Price=\"310.5\" Height=\"6\" Weight=\"12\" "
        "Notice=\"\">  <b>Deska</b> <i> </i> </Piece>\n    </Pieces><FileName> deska </FileName>\n"
        "    <Placement Width=\"200\" Height=\"100\" VerticalOffset=\"0\" HorizontalOffset=\"100\"/></Shape></Shapes>\n"
        "  <Patterns><Pattern Pattern=\"ŘADA\" Category=\"c1\" Flags=\"2\" Hidden=\"False\"><FileName>rada<?pi x?></FileName>"
        "<Placement Width=\"400\" Height=\"200\" VerticalOffset=\"0\" HorizontalOffset=\"0\"/></Pattern></Patterns>\n"
        "</Database>\n<!-- after -->\n";
    // Named otherwise than the root, which the DOM would take for the database (and refuse).
    const std::string doctype = "<!DOCTYPE catalogue [<!ENTITY unused \"x\">]>\n";
    const std::string cases[] = {
        tricky,
        with(tricky, "<Piece Piece=", "<?Piece here?><Piece Piece="),  // an instruction named as an element
        with(tricky, "Unit=\"m2\"", "Unit=\"m3\""),
        with(tricky, "<FileName> deska </FileName>", "<!--FileName-->"),
        with(tricky, "<Categories>", "<Categories><Category>c9</Category>"),
        with(tricky, "xmlns=\"x-schema:.\\schema\\schema.xml\"", "xmlns=\"urn:other\""),
        with(tricky, "<Database", "<?Database x?><Database"),
        // Attribute names compared whole and case for case; an element's only text as character data.
        with(tricky, "Price=\"310.5\"", "PriceOld=\"1\" Pric=\"2\" Price=\"310.5\""),
        with(tricky, "Price=\"310.5\"", "price=\"310.5\""),
        with(tricky, "<FileName>rada<?pi x?></FileName>", "<FileName><![CDATA[ rada ]]></FileName>"),
        with(tricky, "Unit=\"m2\"", "Unit=\"m2\" v:Unit=\"ks\""),
    };
    for (const std::string& text : cases) {
        std::string typed = text;
        typed.insert(typed.find("\n") + 1, doctype);
        CatalogueFile plain(text);
        CVornDatabase fromTree;
        std::wstring viaTree = dump(fromTree, fromTree.Load(plain.path().c_str()));
        CatalogueFile withType(typed);
        CVornDatabase fromDom;
        std::wstring viaDom = dump(fromDom, fromDom.Load(withType.path().c_str()));
        // The DOM does not tell lines: a failure names its record alike, and the tree adds the line.
        const std::wregex line(L", radek [0-9]+\n");
        EXPECT_EQ(std::regex_replace(viaTree, line, L"\n"), viaDom) << text;
    }
}

namespace {

// The line (from 1) of the text at `at`, counted in the file's own bytes.
unsigned line_at(const std::string& text, std::size_t at) {
    return 1 + static_cast<unsigned>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A catalogue of one record a line: two shapes of two pieces, and a pattern.
const char* const kRecordALine =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Database xmlns=\"x-schema:.\\schema\\schema.xml\">\n"
    "  <Categories>\n"
    "    <Category Category=\"c1\">Dlažba</Category>\n"
    "    <Category Category=\"c2\">Obrubníky</Category>\n"
    "  </Categories>\n"
    "  <Shapes>\n"
    "    <Shape Shape=\"DESKA\" Category=\"c1\" Unit=\"m2\" Coefficient=\"25\" Flags=\"3\" NoteHeight=\"\" NoteLength=\"\" NoteWidth=\"\" Notice=\"\" Hidden=\"False\">\n"
    "      <FileName>deska</FileName>\n"
    "      <Pieces>\n"
    "        <Piece Piece=\"D-01\" Color=\"kNatural\" Finish=\"kStandard\" Price=\"310.5\" Height=\"6\" Weight=\"12\" Notice=\"\">Deska</Piece>\n"
    "        <Piece Piece=\"D-02\" Color=\"kBrown\" Finish=\"kStandard\" Price=\"320\" Height=\"6\" Weight=\"12\" Notice=\"\">Deska hnědá</Piece>\n"
    "      </Pieces>\n"
    "    </Shape>\n"
    "    <Shape Shape=\"OBRUBNÍK\" Category=\"c2\" Unit=\"ks\" Coefficient=\"1\" Flags=\"1\" NoteHeight=\"\" NoteLength=\"\" NoteWidth=\"\" Notice=\"\" Hidden=\"False\">\n"
    "      <FileName>obrubnik</FileName>\n"
    "      <Pieces>\n"
    "        <Piece Piece=\"O-01\" Color=\"kNatural\" Finish=\"kStandard\" Price=\"80\" Height=\"25\" Weight=\"30\" Notice=\"\">Obrubník</Piece>\n"
    "        <Piece Piece=\"O-02\" Color=\"kRed\" Finish=\"kStandard\" Price=\"85\" Height=\"25\" Weight=\"30\" Notice=\"\">Obrubník červený</Piece>\n"
    "      </Pieces>\n"
    "    </Shape>\n"
    "  </Shapes>\n"
    "  <Patterns>\n"
    "    <Pattern Pattern=\"ŘADA\" Category=\"c1\" Flags=\"2\" Hidden=\"False\"><FileName>rada</FileName>"
    "<Placement Width=\"400\" Height=\"200\" VerticalOffset=\"0\" HorizontalOffset=\"0\"/></Pattern>\n"
    "  </Patterns>\n"
    "</Database>\n";

}  // namespace

// A refusal names the record it met the fault in and the record's line, after the text of the
// failure: the line is counted here in the file's bytes, where the changed record lies.
TEST(Reader, ARefusalNamesItsRecordAndLine) {
    struct Case {
        const char* from;
        const char* to;
        const wchar_t* text;  // the failure's text and the record it names, before the line
    } cases[] = {
        {"Price=\"85\"", "Cena=\"85\"", L"\"ErrorGet: price\" - Piece \"O-02\" (Shape \"OBRUBNÍK\")"},
        {"Color=\"kBrown\"", "Color=\"kbrown\"", L"\"ErrorGet: color\" - Piece \"D-02\" (Shape \"DESKA\")"},
        {"Piece=\"O-01\"", "Kus=\"O-01\"", L"\"ErrorGet: piece\" - Piece (Shape \"OBRUBNÍK\")"},
        {"Unit=\"ks\"", "Unit=\"kus\"", L"\"ErrorGet: unit\" - Shape \"OBRUBNÍK\""},
        {"<FileName>obrubnik</FileName>", "", L"\"ErrorGet: filename\" - Shape \"OBRUBNÍK\""},
        {"Category=\"c2\">Obrub", "Category=\"c0\">Obrub", L"\"ErrorGet: category\" - Category \"c0\""},
        {"Hidden=\"False\"><FileName>rada", "><FileName>rada", L"\"ErrorGet: hidden\" - Pattern \"ŘADA\""},
    };
    for (const Case& c : cases) {
        const std::string text = with(kRecordALine, c.from, c.to);
        // The record's line: where the start tag of the element that holds the change ends.
        std::size_t changed = std::string(kRecordALine).find(c.from);
        std::size_t open = text.rfind('<', changed + 1);
        while (text.compare(open, 2, "</") == 0 || text.compare(open, 10, "<FileName>") == 0)
            open = text.rfind('<', open - 1);
        const unsigned line = line_at(text, text.find('>', open));
        CatalogueFile file(text);
        CVornDatabase db;
        EXPECT_FALSE(db.Load(file.path().c_str())) << c.to;
        EXPECT_EQ(db.GetLastError().str(), std::wstring(c.text) + L", radek " + std::to_wstring(line)) << c.to;
    }
}

// A record of a long name is named cut, and the text with its line stays within the 1,024
// characters of the last-error field; a document that does not parse on a long line keeps its
// reason and address whole and cuts the source line.
TEST(Reader, ALongRecordOrLineIsCutAndTheMessageKept) {
    const std::string longName(3000, 'X');
    {
        CatalogueFile file(with(with(kRecordALine, "Shape=\"OBRUBNÍK\"", "Shape=\"" + longName + "\""), "Unit=\"ks\"", "Unit=\"kus\""));
        CVornDatabase db;
        EXPECT_FALSE(db.Load(file.path().c_str()));
        const std::wstring error = db.GetLastError().str();
        EXPECT_LE(error.size(), 1023u);
        EXPECT_EQ(error.rfind(L"\"ErrorGet: unit\" - Shape \"XXXX", 0), 0u) << error;
        EXPECT_EQ(error.substr(error.size() - 14), L"...\", radek 15") << error;
    }
    {
        // The whole catalogue on one line, its last element not closed.
        std::string oneLine = std::regex_replace(std::string(kRecordALine), std::regex("\n *"), "");
        oneLine = with(oneLine, "</Database>", "</Databaze>");
        oneLine = with(oneLine, "Notice=\"\">Deska<", "Notice=\"" + std::string(600, 'n') + "\">Deska<");
        ASSERT_GT(oneLine.size(), 1500u);
        CatalogueFile file(oneLine);
        CVornDatabase db;
        EXPECT_FALSE(db.Load(file.path().c_str()));
        const std::wstring error = db.GetLastError().str();
        EXPECT_LE(error.size(), 1023u);
        EXPECT_EQ(error.rfind(L"0x", 0), 0u) << error;
        EXPECT_NE(error.find(L" on line 1 position "), std::wstring::npos) << error;
        const std::size_t reason = error.find(L"\nReason: ");
        const std::size_t url = error.find(L"URL: ");
        ASSERT_NE(reason, std::wstring::npos) << error;
        ASSERT_NE(url, std::wstring::npos) << error;
        EXPECT_GT(url, reason + 9) << error;
        EXPECT_EQ(error[url - 1], L'\n') << error;
        EXPECT_NE(error.find(L"...\nReason: "), std::wstring::npos) << error;  // the source line, cut
        EXPECT_EQ(error.find(L"</Databaze>"), std::wstring::npos) << error;   // its end is the part cut
    }
}
