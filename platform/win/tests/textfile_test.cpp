// Text files: CR LF on disk, the ANSI code page, and reading lines back.
#include <win/codepage.h>
#include <win/path.h>
#include <win/textfile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps CR LF exactly as it is on disk. The extra parentheses stop the first iterator
// from being parsed as a function declaration.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(TextFile, WritesCrLfInTheAnsiCodePage) {
    std::string path = ::testing::TempDir() + "report.txt";
    vorn::win::TextFile f;
    // Each '\n' written is stored as CR LF. Wide text is converted to the ANSI code page, where
    // the accented letter becomes one byte.
    ASSERT_TRUE(f.open(vorn::win::to_windows_path(path), vorn::win::TextFile::mode_write | vorn::win::TextFile::mode_create));
    EXPECT_TRUE(f.write(std::wstring_view(L"Název souboru\tVerze souboru\n")));
    EXPECT_TRUE(f.write(std::string_view("a.dll\t4.1.0.12\n")));
    EXPECT_TRUE(f.write(std::wstring_view(L"日本")));  // what the code page lacks becomes '?'
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(path), "N\xe1zev souboru\tVerze souboru\r\na.dll\t4.1.0.12\r\n??");

    // The same object is reopened after close. read_line strips the CR LF, and the wide overload
    // converts back from the code page.
    ASSERT_TRUE(f.open(vorn::win::to_windows_path(path), vorn::win::TextFile::mode_read));
    std::wstring line;
    ASSERT_TRUE(f.read_line(line));
    EXPECT_EQ(line, L"Název souboru\tVerze souboru");
    std::string narrow;
    ASSERT_TRUE(f.read_line(narrow));
    EXPECT_EQ(narrow, "a.dll\t4.1.0.12");
    ASSERT_TRUE(f.read_line(narrow));
    EXPECT_EQ(narrow, "??");
    // At end of file read_line returns false.
    EXPECT_FALSE(f.read_line(narrow));
}

TEST(TextFile, OpenModesAndFailures) {
    std::string path = ::testing::TempDir() + "modes.txt";
    std::ofstream(path, std::ios::binary) << "first\r\n";
    vorn::win::TextFile f;
    // Append keeps the existing line, and the new '\n' is still written as CR LF.
    ASSERT_TRUE(f.open(vorn::win::to_windows_path(path), vorn::win::TextFile::mode_write | vorn::win::TextFile::mode_append));
    f.write(std::string_view("second\n"));
    f.close();
    EXPECT_EQ(slurp(path), "first\r\nsecond\r\n");
    EXPECT_FALSE(f.open(L"Z:\\nowhere\\at\\all.txt", vorn::win::TextFile::mode_write | vorn::win::TextFile::mode_create));
    EXPECT_NE(f.error(), 0);
    // After a failed open, error() is nonzero and writes also fail.
    EXPECT_FALSE(f.write(std::string_view("x")));
}
