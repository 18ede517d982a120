// Version resources of PE files (a fixture built here), of our own modules, and of damaged files.
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>
#include <win/version.h>

#include <gtest/gtest.h>

#include "fixtures/pe_builder.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vorn::win::fixture;

// Writes the bytes to the temp directory and returns the same path in Windows form.
std::wstring write(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return vorn::win::to_windows_path(path);
}

struct Versions {
    std::wstring file, product, value;
};

// What the about box and the diagnostics program read: the fixed versions and a named string.
bool read(const std::wstring& path, Versions& v, const wchar_t* block = L"040504b0", const wchar_t* name = L"ProductName") {
    // Starts at 1, so the check shows that the size call sets it to 0.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    // A size of 0 means there is no readable version resource.
    if (size == 0) return false;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The query "\\" gives the fixed-size block with the numeric versions.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &length)) return false;
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    wchar_t buf[64];
    // Each 32-bit half holds two 16-bit parts, high part first, so an MS value of (4 << 16) | 1
    // and an LS value of 12 print as 4.1.0.12.
    swprintf(buf, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
             HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    v.file = buf;
    swprintf(buf, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
             HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    v.product = buf;
    // By default the string block is 040504b0, the language and code page pair that the
    // translation table in the first test lists.
    std::wstring query = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
    wchar_t* text = nullptr;
    if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<LPVOID*>(&text), &length))
        v.value = std::wstring(text, length ? length - 1 : 0);
    return true;
}

}  // namespace

TEST(Version, APeFileGivesItsVersionResource) {
    std::wstring path = write("fixture.dll", pe_file(version_blob()));
    Versions v;
    ASSERT_TRUE(read(path, v));
    EXPECT_EQ(v.file, L"4.1.0.12");
    EXPECT_EQ(v.product, L"4.0.2.0");
    EXPECT_EQ(v.value, L"Dlažba");

    DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    WORD* pairs = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&pairs), &length));
    // Four bytes hold exactly one pair of WORDs: a language and a code page.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(pairs[0], 0x0405);
    EXPECT_EQ(pairs[1], 0x04b0);
    LPVOID none = nullptr;
    EXPECT_FALSE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040504b0\\Missing", &none, &length));
    // Query paths ignore case, as on Windows.
    EXPECT_TRUE(VerQueryValueW(data.data(), L"\\stringfileinfo\\040504B0\\fileversion", &none, &length));
    // A buffer one byte short of the reported size fails with ERROR_INSUFFICIENT_BUFFER.
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, size - 1, data.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Version, OurModulesCarryTheRecordTheBuildGaveThem) {
    Versions v;
    // The library path is set by the build; its block is read for FileDescription instead of
    // ProductName.
    ASSERT_TRUE(read(vorn::win::to_windows_path(WIN_TEST_LIBRARY), v, L"040504b0", L"FileDescription"));
    EXPECT_EQ(v.file, L"1.2.3.4");
    EXPECT_EQ(v.product, L"1.2.0.0");
    EXPECT_EQ(v.value, L"Zkušební knihovna");
    // A file that is not there has no version.
    EXPECT_EQ(GetFileVersionInfoSizeW(L"Z:\\nowhere\\missing.dll", nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Version, DamagedFilesGiveNoVersionAndNeverCrash) {
    std::string good = pe_file(version_blob());
    std::string blob_at_end = version_blob();
    // Each case is the fixture cut short at a different point, or no program at all; every one
    // must report size 0.
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"empty", ""},
        {"text", "just some text, not a program"},
        {"mz only", "MZ"},
        {"pe header cut", good.substr(0, 0x60)},
        {"section table cut", good.substr(0, 0x160)},
        {"resources cut", good.substr(0, 0x200 + 40)},
        {"version cut", good.substr(0, good.size() - blob_at_end.size() / 2)},
    };
    for (auto& c : cases) {
        std::wstring path = write("damaged.dll", c.bytes);
        EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), nullptr), 0u) << c.name;
    }
    // Offsets that point outside the file, one field at a time.
    struct Patch { const char* name; std::size_t at; std::uint32_t value; } patches[] = {
        {"pe offset", 0x3c, 0x7fffffff},
        {"section count", 0x46, 0xffff},
        {"optional size", 0x54, 0xffff},
        {"resource rva", 0x58 + 112 + 16, 0xfffff000},
        {"raw data", 0x148 + 20, 0x7ffffff0},
        {"subdirectory", 0x200 + 20, 0x8fffffff},
        {"data rva", 0x200 + 72, 0xffffffff},
        {"data size", 0x200 + 76, 0x7fffffff},
        {"node length", 0x200 + 88, 0xffff},
    };
    // Each patch starts from a fresh copy of the good file. Only "node length" is written as 16
    // bits, the others as 32.
    for (auto& p : patches) {
        std::string bad = good;
        if (p.name == std::string("node length")) put16(bad, p.at, p.value);
        else put32(bad, p.at, p.value);
        std::wstring path = write("patched.dll", bad);
        // A patched file may still give a size. In that case the read with that exact size must
        // succeed.
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        if (size) {  // a damaged part the reader can pass over still gives a sound block
            std::vector<char> data(size);
            EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data())) << p.name;
        }
    }
}
