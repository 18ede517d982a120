// Version resources of PE files (a fixture built here), of our own modules, and of damaged files.
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>
#include <win/version.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put16(std::string& s, std::size_t at, std::uint32_t v) {
    if (s.size() < at + 2) s.resize(at + 2);
    s[at] = char(v & 0xff);
    s[at + 1] = char((v >> 8) & 0xff);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    put16(s, at, v & 0xffff);
    put16(s, at + 2, v >> 16);
}
void pad4(std::string& s) {
    while (s.size() % 4) s.push_back('\0');
}
std::string utf16(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) { out.push_back(char(c & 0xff)); out.push_back(char(c >> 8)); }
    return out;
}

// One node of a version resource, as resource compilers write it.
std::string node(const std::wstring& key, const std::string& value, std::uint32_t value_length, bool text,
                 const std::vector<std::string>& children = {}) {
    std::string n(6, '\0');
    n += utf16(key) + std::string(2, '\0');
    pad4(n);
    n += value;
    for (auto& c : children) { pad4(n); n += c; }
    put16(n, 0, static_cast<std::uint32_t>(n.size()));
    put16(n, 2, value_length);
    put16(n, 4, text ? 1 : 0);
    return n;
}

std::string string_entry(const std::wstring& key, const std::wstring& value) {
    return node(key, utf16(value) + std::string(2, '\0'), static_cast<std::uint32_t>(value.size() + 1), true);
}

std::string version_blob() {
    std::string fixed(sizeof(VS_FIXEDFILEINFO), '\0');
    put32(fixed, 0, VS_FFI_SIGNATURE);
    put32(fixed, 4, VS_FFI_STRUCVERSION);
    put32(fixed, 8, (4u << 16) | 1);    // file version 4.1.0.12
    put32(fixed, 12, (0u << 16) | 12);
    put32(fixed, 16, (4u << 16) | 0);   // product version 4.0.2.0
    put32(fixed, 20, (2u << 16) | 0);
    std::string table = node(L"040504b0", "", 0, true,
                             {string_entry(L"FileVersion", L"4.1.0.12"), string_entry(L"ProductName", L"Dlažba")});
    std::string strings = node(L"StringFileInfo", "", 0, true, {table});
    std::string translation;
    put16(translation, 0, 0x0405);
    put16(translation, 2, 0x04b0);
    std::string vars = node(L"VarFileInfo", "", 0, true, {node(L"Translation", translation, 4, false)});
    return node(L"VS_VERSION_INFO", fixed, sizeof(VS_FIXEDFILEINFO), false, {strings, vars});
}

// A PE32+ image with one resource section holding the version resource.
std::string pe_file(const std::string& blob) {
    std::string rsrc(88, '\0');
    put16(rsrc, 14, 1);                         // root: one entry by id
    put32(rsrc, 16, 16);                        // RT_VERSION
    put32(rsrc, 20, 0x80000000u | 24);
    put16(rsrc, 24 + 14, 1);
    put32(rsrc, 24 + 16, 1);                    // name 1
    put32(rsrc, 24 + 20, 0x80000000u | 48);
    put16(rsrc, 48 + 14, 1);
    put32(rsrc, 48 + 16, 0x0405);               // language
    put32(rsrc, 48 + 20, 72);                   // the data entry
    put32(rsrc, 72, 0x1000 + 88);
    put32(rsrc, 76, static_cast<std::uint32_t>(blob.size()));
    rsrc += blob;
    std::string f(0x200, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    put32(f, 0x3c, 0x40);
    std::memcpy(&f[0x40], "PE\0\0", 4);
    std::size_t coff = 0x44;
    put16(f, coff, 0x8664);
    put16(f, coff + 2, 1);
    put16(f, coff + 16, 240);
    std::size_t opt = coff + 20;
    put16(f, opt, 0x20b);
    put32(f, opt + 108, 16);
    put32(f, opt + 112 + 16, 0x1000);
    put32(f, opt + 112 + 20, static_cast<std::uint32_t>(rsrc.size()));
    std::size_t sec = opt + 240;
    std::memcpy(&f[sec], ".rsrc\0\0\0", 8);
    put32(f, sec + 8, static_cast<std::uint32_t>(rsrc.size()));
    put32(f, sec + 12, 0x1000);
    put32(f, sec + 16, static_cast<std::uint32_t>(rsrc.size()));
    put32(f, sec + 20, 0x200);
    return f + rsrc;
}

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
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0) return false;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &length)) return false;
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    wchar_t buf[64];
    swprintf(buf, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
             HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    v.file = buf;
    swprintf(buf, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
             HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    v.product = buf;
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
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(pairs[0], 0x0405);
    EXPECT_EQ(pairs[1], 0x04b0);
    LPVOID none = nullptr;
    EXPECT_FALSE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040504b0\\Missing", &none, &length));
    // Query paths ignore case, as on Windows.
    EXPECT_TRUE(VerQueryValueW(data.data(), L"\\stringfileinfo\\040504B0\\fileversion", &none, &length));
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, size - 1, data.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Version, OurModulesCarryTheRecordTheBuildGaveThem) {
    Versions v;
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
    for (auto& p : patches) {
        std::string bad = good;
        if (p.name == std::string("node length")) put16(bad, p.at, p.value);
        else put32(bad, p.at, p.value);
        std::wstring path = write("patched.dll", bad);
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        if (size) {  // a damaged part the reader can pass over still gives a sound block
            std::vector<char> data(size);
            EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data())) << p.name;
        }
    }
}
