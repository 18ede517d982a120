// The profile functions' semantics: lists, case, trimming, quotes, duplicates, sizes and encodings.
#include <win/codepage.h>
#include <win/module.h>
#include <win/path.h>
#include <win/profile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The bytes are written in binary mode, so each test's line endings and encoding reach the file
// unchanged. Returns the path in drive-letter form.
std::wstring write_ini(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return vorn::win::to_windows_path(path);
}

// get wraps GetPrivateProfileStringW and stores the call's return value in result when one is
// given. For a single value it returns the text up to the first terminator. When section or key is
// null, the result is a list, so it keeps the first n characters with their embedded terminators.
std::wstring get(const std::wstring& file, const wchar_t* section, const wchar_t* key, DWORD size = 2048,
                 DWORD* result = nullptr, const wchar_t* def = L"<none>") {
    // The buffer is prefilled with 0x1, so any character the call did not write shows up in the
    // comparison.
    std::wstring buf(size, L'\x1');
    DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, file.c_str());
    if (result) *result = n;
    return section && key ? std::wstring(buf.c_str()) : buf.substr(0, n);
}

// One file covers trimming, double and single quotes, an unbalanced quote, an empty value,
// duplicate keys that differ only in case, a line with no '=', and a second section whose name
// matches the first apart from case.
const char kIdMap[] =
    "; converted ids\r\n"
    "[IDMAP]\r\n"
    "  old1  =  new1  \r\n"
    "OLD2=\"  quoted value  \"\r\n"
    "old3='single'\r\n"
    "old4=\"unbalanced\r\n"
    "empty=\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "no equals sign\r\n"
    "[other]\r\n"
    "old1=elsewhere\r\n"
    "[idmap]\r\n"
    "late=in a second section of the same name\r\n";

}  // namespace

TEST(Profile, ValuesFollowTheWindowsRules) {
    std::wstring file = write_ini("idmap.ini", kIdMap);
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring want;
    } cases[] = {
        {L"IDMAP", L"old1", L"new1"},                 // blanks around names and values are trimmed
        {L"idmap", L"OLD1", L"new1"},                 // sections and keys ignore case
        {L"IDMAP", L"old2", L"  quoted value  "},     // a pair of quotes goes, what it holds stays
        {L"IDMAP", L"old3", L"single"},
        {L"IDMAP", L"old4", L"\"unbalanced"},         // one quote alone stays
        {L"IDMAP", L"empty", L""},                    // an empty value is not the default
        {L"IDMAP", L"DUP", L"first"},                 // the first of duplicate keys is found
        {L"IDMAP", L"late", L"<none>"},               // only the first section of a name is read
        {L"IDMAP", L"no equals sign", L"<none>"},
        {L"other", L"old1", L"elsewhere"},
        {L"missing", L"old1", L"<none>"},
        {L" IDMAP ", L" old1 ", L"new1"},
    };
    for (auto& c : cases) EXPECT_EQ(get(file, c.section, c.key), c.want) << c.section << "/" << c.key;
    // Trailing blanks of the default go, as they do on Windows.
    EXPECT_EQ(get(file, L"IDMAP", L"nothing", 64, nullptr, L"def  "), L"def");
    // A null default gives an empty string.
    EXPECT_EQ(get(file, L"IDMAP", L"nothing", 64, nullptr, nullptr), L"");
}

TEST(Profile, KeyAndSectionListsNameEveryEntry) {
    std::wstring file = write_ini("lists.ini", kIdMap);
    DWORD n = 0;
    // The key list has every name in the first IDMAP section, in file order, with both duplicates
    // and the line without '='. The count, 49, includes the terminator after each name but not the
    // final extra one.
    std::wstring keys = get(file, L"IDMAP", nullptr, 1024, &n);
    EXPECT_EQ(keys, std::wstring(L"old1\0OLD2\0old3\0old4\0empty\0Dup\0dup\0no equals sign\0", 49));
    EXPECT_EQ(n, 49u);
    // The section list names every header, so IDMAP and idmap both appear.
    EXPECT_EQ(get(file, nullptr, nullptr, 1024), std::wstring(L"IDMAP\0other\0idmap\0", 18));
    // A section that does not exist gives an empty list and a return value of 0.
    EXPECT_EQ(get(file, L"nothing", nullptr, 1024, &n), L"");
    EXPECT_EQ(n, 0u);
}

TEST(Profile, ResultsThatDoNotFitReportTheBufferFull) {
    std::string long_value(3000, 'x');
    std::wstring file = write_ini("long.ini", "[IDMAP]\nlong=" + long_value + "\nk1=a\nk2=b\n");
    DWORD n = 0;
    // A value is cut to size - 1, as the id map's 2047-character limit expects.
    std::wstring v = get(file, L"IDMAP", L"long", 2048, &n);
    // The return value is the number of characters copied, 2047, not the 3000 in the file.
    EXPECT_EQ(n, 2047u);
    EXPECT_EQ(v, std::wstring(2047, L'x'));
    // A list is cut to size - 2 and ends with two terminators; a bigger buffer gets it all.
    wchar_t buf[8];
    // The full list "long\0k1\0k2\0" is 11 characters and does not fit in 8. It is cut to 8 − 2 =
    // 6 characters, "long\0k", followed by two terminators, and the call returns 6.
    n = GetPrivateProfileStringW(L"IDMAP", nullptr, L"", buf, 8, file.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::wstring(buf, 8), std::wstring(L"long\0k\0\0", 8));
    wchar_t big[32];
    n = GetPrivateProfileStringW(L"IDMAP", nullptr, L"", big, 32, file.c_str());
    // 11 = 5 + 3 + 3, with the final extra terminator not counted; the comparison takes 12
    // characters to check that terminator too.
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(std::wstring(big, 12), std::wstring(L"long\0k1\0k2\0\0", 12));
}

TEST(Profile, EncodingsOfTheFile) {
    const std::wstring want = L"žluťoučký kůň";
    std::string utf8 = "[S]\nkey=\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88\n";
    // The same text is encoded as UTF-8, as code page 1250 through to_code_page, and as UTF-16
    // below.
    std::string ansi = "[S]\nkey=" + vorn::win::to_code_page(1250, want) + "\n";
    std::string utf16 = "\xff\xfe";
    // Each UTF-16 code unit is written low byte first, after the FF FE byte-order mark. The loop
    // runs over the std::wstring's characters, so no terminator is written.
    for (wchar_t c : L"[S]\r\nkey=" + want + L"\r\n") { utf16.push_back(char(c & 0xff)); utf16.push_back(char(c >> 8)); }
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"utf8.ini", utf8}, {"utf8bom.ini", "\xEF\xBB\xBF" + utf8}, {"ansi.ini", ansi}, {"utf16.ini", utf16},
    };
    // Only the bytes differ between the files; the reader has to recognize each encoding on its
    // own and give the same value.
    for (auto& c : cases) EXPECT_EQ(get(write_ini(c.name, c.bytes), L"S", L"key"), want) << c.name;
}

TEST(Profile, MissingFileGivesTheDefault) {
    DWORD n = 0;
    // For a missing file the default is returned, n is 4 (the length of "dflt"), and the last
    // error is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(get(L"Z:\\nowhere\\update.dat", L"IDMAP", L"a", 64, &n, L"dflt"), L"dflt");
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A list from a missing file is empty with a return value of 0; the default is not used.
    EXPECT_EQ(get(L"Z:\\nowhere\\update.dat", L"IDMAP", nullptr, 64, &n), L"");
    EXPECT_EQ(n, 0u);
}

TEST(Profile, NarrowFormAndIntegers) {
    // The value is stored as UTF-8 in the file, and the narrow call must return it converted to
    // the ANSI code page, as a single byte.
    std::wstring file = write_ini("narrow.ini", "[S]\nname=\xc5\xbe\nnumber= 42 \n");
    char buf[16];
    std::string path = vorn::win::to_ansi(file);
    EXPECT_EQ(GetPrivateProfileStringA("S", "name", "", buf, 16, path.c_str()), 1u);
    EXPECT_STREQ(buf, "\x9e");
    // The blanks around 42 are trimmed before the number is read; a missing key gives the default,
    // 7.
    EXPECT_EQ(GetPrivateProfileIntW(L"S", L"number", 7, file.c_str()), 42u);
    EXPECT_EQ(GetPrivateProfileIntW(L"S", L"missing", 7, file.c_str()), 7u);
}

TEST(Profile, ASectionComesWholeWithEachKeyBesideItsOwnValue) {
    std::wstring file = write_ini("section.ini", kIdMap);
    wchar_t buf[1024];
    // The section name matches regardless of case, and only the first section with that name is
    // returned. Duplicates and the line without '=' are kept, with values trimmed and quotes
    // removed as in single reads, 104 characters in all.
    DWORD n = GetPrivateProfileSectionW(L"idmap", buf, 1024, file.c_str());
    const std::wstring want(L"old1=new1\0OLD2=  quoted value  \0old3=single\0old4=\"unbalanced\0empty=\0"
                            L"Dup=first\0dup=second\0no equals sign\0",
                            104);
    EXPECT_EQ(std::wstring(buf, n), want);
    // One more terminator follows the counted characters and ends the list.
    EXPECT_EQ(buf[n], L'\0');
    // Cut like a list; a missing section or file gives nothing.
    n = GetPrivateProfileSectionW(L"IDMAP", buf, 8, file.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::wstring(buf, 8), std::wstring(L"old1=n\0\0", 8));
    EXPECT_EQ(GetPrivateProfileSectionW(L"nothing", buf, 1024, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileSectionW(L"IDMAP", buf, 1024, L"Z:\\no\\such\\file.ini"), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
