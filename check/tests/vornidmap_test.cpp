// The valid-id list read from a catalogue file and the id map read from its profile file.
#include "vornidmap.h"

#include <arx/rx/print.h>

#include <win/com.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Windows path of a file in the source tree's check/tests/fixtures folder.
std::wstring fixture(const char* name) {
    return vorn::win::to_windows_path(std::string(VORN_SOURCE_DIR) + "/check/tests/fixtures/" + name);
}

// Writes the text byte for byte (binary, no newline translation) into gtest's temp folder and
// gives its Windows path. A second call with the same name overwrites the file.
std::wstring temp_file(const std::string& name, const std::string& text) {
    fs::path path = fs::path(::testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << text;
    return vorn::win::to_windows_path(path.string());
}

std::wstring mapped(const CVornUpdateMap& map, const wchar_t* oldId) {
    std::wstring newId = L"<none>";
    map.lookup(oldId, newId);
    return newId;
}

// The host's main thread has COM initialised; the check relies on it, so this process does it too.
class ComEnvironment : public testing::Environment {
public:
    // readXml makes its MSXML document with CoCreateInstance, which needs COM initialised on the
    // calling thread. It is done once for the whole process.
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};
// Registered during static initialisation; gtest owns the environment from here.
[[maybe_unused]] testing::Environment* const com_environment = testing::AddGlobalTestEnvironment(new ComEnvironment);

// Records the calls; answers `answer` from the call of index `stop_at` on (the id map reads on
// whatever it hears, the id list stops at 0).
struct Calls {
    // Each (total, index) pair the reader reported, in call order.
    std::vector<std::pair<long, long>> seen;
    long stop_at = 0;
    int answer = 0;
    // Answers 1 (go on) below stop_at and `answer` from there. Example: stop_at 2 with answer 0
    // answers 1, 1, 0, so a three-piece id list stops at index 2 with seen {3,0},{3,1},{3,2}.
    static int record(long total, long index, void* data) {
        auto* calls = static_cast<Calls*>(data);
        calls->seen.emplace_back(total, index);
        return index >= calls->stop_at ? calls->answer : 1;
    }
};

}  // namespace

// The fixture has five Piece elements, so progress hears (5,0)…(5,4) before each. The element
// lacking the attribute yields no id, leaving four.
TEST(VornIdMap, ReadsEveryPieceIdInDocumentOrderWithoutCheckingTheCatalogue) {
    CVornIdMap ids;
    Calls calls;
    calls.answer = 1;
    // answer is 1, so the reading is never stopped.
    ASSERT_TRUE(ids.load(fixture("ids.xml").c_str(), Calls::record, &calls));
    EXPECT_TRUE(ids.isLoaded());
    // The element without the attribute is skipped; the duplicate stays.
    EXPECT_EQ(ids.ids(), (std::vector<std::wstring>{L"CE00-00101-06", L"CE00-00501-06", L"CE00-00101-06", L"KO00-01401-06"}));
    EXPECT_EQ(calls.seen, (std::vector<std::pair<long, long>>{{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}));
    EXPECT_TRUE(ids.contains(L"KO00-01401-06"));
    // contains compares with std::find on whole strings, so a lowercased id and the empty id both
    // miss.
    EXPECT_FALSE(ids.contains(L"ce00-00101-06"));  // letter case counts
    EXPECT_FALSE(ids.contains(L""));
}

// A reading stopped by its progress keeps nothing of the file: the list is the one read before, or
// none at all.
TEST(VornIdMap, AStoppedReadingLeavesTheListAsItWas) {
    // Three Piece elements, so a stop at index 2 comes before the last one is read.
    const std::wstring other = temp_file("other.xml", "<Database><Piece Piece=\"X-1\"/><Piece Piece=\"X-2\"/>"
                                                      "<Piece Piece=\"X-3\"/></Database>");
    CVornIdMap ids;
    Calls stop;
    stop.stop_at = 2;
    // Stopped on a fresh object: the swapped-out empty list comes back and m_nLoaded stays 0.
    EXPECT_FALSE(ids.load(other.c_str(), Calls::record, &stop));
    EXPECT_EQ(stop.seen, (std::vector<std::pair<long, long>>{{3, 0}, {3, 1}, {3, 2}}));
    EXPECT_FALSE(ids.isLoaded());
    EXPECT_TRUE(ids.ids().empty());
    // A null callback reads the file to its end.
    ASSERT_TRUE(ids.load(fixture("ids.xml").c_str(), nullptr, nullptr));
    const std::vector<std::wstring> before = ids.ids();
    // Stopped again, readXml swaps the earlier list back, and isLoaded stays true from the earlier
    // full read.
    EXPECT_FALSE(ids.load(other.c_str(), Calls::record, &stop));
    EXPECT_TRUE(ids.isLoaded());
    EXPECT_EQ(ids.ids(), before);
    EXPECT_FALSE(ids.contains(L"X-1"));
}

TEST(VornIdMap, AFileThatDoesNotParseSaysSoAndOneMissingDoesNot) {
    std::wstring out;
    // The sink captures what acutPrintf prints; the previous sink is returned and restored at the
    // end.
    auto old = vorn::rx::set_command_line_sink([&](std::wstring_view t) { out += t; });
    CVornIdMap ids;
    // The unclosed element makes the parse fail, which is the only failure that prints.
    EXPECT_FALSE(ids.load(temp_file("broken.xml", "<Database><Piece Piece=\"A\">").c_str(), nullptr, nullptr));
    EXPECT_EQ(out, L"\nERROR: Failed to load XML data.");
    EXPECT_FALSE(ids.isLoaded());
    EXPECT_TRUE(ids.ids().empty());
    vorn::rx::set_command_line_sink(old);
}

TEST(VornIdMap, APathLongerThanTheBufferIsRefusedNotCut) {
    // A path that would name a real file once cut must not be read.
    std::wstring path = fixture("ids.xml");
    // Appending kVornMapPathSize characters makes the length at least 264 whatever the fixture
    // path's length, so keep_path refuses it.
    std::wstring longer = path + std::wstring(kVornMapPathSize, L'x');
    CVornIdMap ids;
    EXPECT_FALSE(ids.load(longer.c_str(), nullptr, nullptr));
    EXPECT_FALSE(ids.isLoaded());
    CVornUpdateMap map;
    // The update map's load clears the map and its loaded flag before the path check, so a refused
    // path leaves size 0.
    EXPECT_FALSE(map.load((fixture("chained.dat") + std::wstring(kVornMapPathSize, L'x')).c_str(), nullptr, nullptr));
    EXPECT_EQ(map.size(), 0u);
    // The longest path that fits is taken whole.
    std::wstring file = fixture("chained.dat");
    size_t slash = file.rfind(L'\\');
    // Assumes the fixture path is shorter than 263 characters. pad is how many characters reach
    // 263, the longest wcslen keep_path accepts (it needs one slot left for the terminator).
    size_t pad = kVornMapPathSize - 1 - file.size();
    // Example: pad 7 gives one doubled backslash (7 % 2) and three "\." pieces (7 / 2), seven
    // characters in all. The expected three entries show that the padded path still names
    // chained.dat.
    std::wstring fits = file.substr(0, slash) + std::wstring(pad % 2, L'\\');
    for (size_t i = 0; i < pad / 2; ++i) fits += L"\\.";
    fits += file.substr(slash);
    ASSERT_EQ(fits.size(), static_cast<size_t>(kVornMapPathSize - 1));
    EXPECT_TRUE(map.load(fits.c_str(), nullptr, nullptr));
    EXPECT_EQ(map.size(), 3u);
}

// lookup takes one step only: OLD-A gives MID-A although MID-A itself maps on to NEW-A.
TEST(VornUpdateMap, MapsEachOldIdOneStep) {
    CVornUpdateMap map;
    ASSERT_TRUE(map.load(fixture("chained.dat").c_str(), nullptr, nullptr));
    EXPECT_TRUE(map.isLoaded());
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(mapped(map, L"OLD-A"), L"MID-A");
    EXPECT_EQ(mapped(map, L"MID-A"), L"NEW-A");
    EXPECT_EQ(mapped(map, L"NEW-A"), L"<none>");
    EXPECT_EQ(mapped(map, L"old-b"), L"<none>");  // letter case counts
}

TEST(VornUpdateMap, AnEmptyValueLeavesItsOldIdUnmapped) {
    CVornUpdateMap map;
    Calls calls;
    // Calls answers 0 from the first call on, yet readIni ignores the answer and reads every line.
    ASSERT_TRUE(map.load(fixture("empty_value.dat").c_str(), Calls::record, &calls));
    // The line with nothing after '=' is skipped (eq + 1 equals the line's length), but progress
    // was still told of it, giving three calls.
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(mapped(map, L"OLD-A"), L"<none>");
    EXPECT_EQ(mapped(map, L"OLD-B"), L"NEW-B");
    EXPECT_EQ(mapped(map, L"OLD-C"), L"<none>");
    EXPECT_EQ(calls.seen, (std::vector<std::pair<long, long>>{{3, 0}, {3, 1}, {3, 2}}));
}

// readIni splits the section itself, and std::map compares exactly, so three case variants make
// three keys. emplace keeps the first of a repeated key, so the duplicate of OLD-A is dropped and
// the size stays 3.
TEST(VornUpdateMap, KeysDifferingInCaseEachKeepTheirOwnValueAndTheFirstDuplicateHolds) {
    CVornUpdateMap map;
    ASSERT_TRUE(map.load(fixture("case_keys.dat").c_str(), nullptr, nullptr));
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(mapped(map, L"OLD-A"), L"FIRST-A");
    EXPECT_EQ(mapped(map, L"old-a"), L"LOWER-A");
    EXPECT_EQ(mapped(map, L"Old-A"), L"MIXED-A");
}

TEST(VornUpdateMap, AMissingFileOrSectionGivesAnEmptyMap) {
    CVornUpdateMap map;
    // A missing file gives GetPrivateProfileSectionW a length of 0, so the map is empty yet
    // loaded.
    EXPECT_TRUE(map.load(L"Z:\\no\\such\\folder\\update.dat", nullptr, nullptr));
    EXPECT_TRUE(map.isLoaded());
    EXPECT_EQ(map.size(), 0u);
    // The file's only section is OTHER, not IDMAP.
    EXPECT_TRUE(map.load(temp_file("other.dat", "[OTHER]\nOLD-A=NEW-A\n").c_str(), nullptr, nullptr));
    EXPECT_EQ(map.size(), 0u);
}

// The lines total 33780 characters with their terminators (10×12 + 90×14 + 900×16 + 1000×18). A
// truncated read returns the buffer size minus 2, so readIni doubles 4096 up to 65536 before
// length + 2 fits.
TEST(VornUpdateMap, ALongSectionIsReadWhole) {
    std::string text = "[IDMAP]\n";
    for (int i = 0; i < 2000; ++i) text += "OLD-" + std::to_string(i) + "=NEW-" + std::to_string(i) + "\n";
    CVornUpdateMap map;
    ASSERT_TRUE(map.load(temp_file("long.dat", text).c_str(), nullptr, nullptr));
    EXPECT_EQ(map.size(), 2000u);
    // The last key being present shows nothing was cut.
    EXPECT_EQ(mapped(map, L"OLD-1999"), L"NEW-1999");
}
