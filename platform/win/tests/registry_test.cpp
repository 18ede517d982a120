// The registry over hive files: each value kind, sizes, missing keys, writes that survive a reload.
#include <win/registry.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test gets its own folder named after the test, with a machine hive of known values that the
// registry is pointed at. The user hive's path is set but its file is never written here, so
// HKEY_CURRENT_USER starts out empty.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "registry_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + folder_ + "' && mkdir -p '" + folder_ + "'").c_str());
        // The hive text has a comment, a key header and a sub-key header spelled in another case,
        // one line of each value kind, and a line that is not a value, which the reader must skip.
        // Software\Classes is where the HKEY_CLASSES_ROOT test below finds .htm.
        std::ofstream(folder_ + "/machine.reg") << R"(; the installation's values
[Software\Merkan\Vornmenu]
"Version"="4.1.0.12"
@="výchozí"
"Path"=expand:"%ProgramFiles%\\Vorn"
"Both"=multi:"první","druhý \"b\""
"Count"=dword:0000002a
"Blob"=hex:01,ff
"NoData"=hex(1):
"Unterminated"=hex(1):61,00,00,00
this line is not a value
[software\merkan\vornmenu\Database]
"Version"="2024.3"
[Software\Classes\.htm]
@="htmlfile"
)";
        // This must run before any Reg* call in the test. The user hive's folder does not exist
        // yet.
        vorn::win::set_registry_files(folder_ + "/machine.reg", folder_ + "/user/user.reg");
    }
    // Empty paths detach the hive files once the test is over.
    void TearDown() override { vorn::win::set_registry_files("", ""); }
    std::string folder_;
};

// Opens a key for reading. A failure is recorded without stopping the test, and whatever key came
// back is returned.
HKEY open(HKEY root, const wchar_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(root, path, 0, KEY_READ, &key), ERROR_SUCCESS) << path;
    return key;
}

}  // namespace

TEST_F(Registry, EachValueKindReadsAsWindowsGivesIt) {
    HKEY key = open(HKEY_LOCAL_MACHINE, L"Software\\Merkan\\Vornmenu");
    // Each case gives the exact bytes RegQueryValueExW must return, terminators included: REG_SZ
    // ends with one wide terminator and REG_MULTI_SZ with two. The empty name reads the "@"
    // default value, and "count" finds "Count" regardless of case.
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::string data;
    } cases[] = {
        {L"Version", REG_SZ, std::string(reinterpret_cast<const char*>(L"4.1.0.12"), 9 * sizeof(wchar_t))},
        {L"", REG_SZ, std::string(reinterpret_cast<const char*>(L"výchozí"), 8 * sizeof(wchar_t))},
        {L"Path", REG_EXPAND_SZ, std::string(reinterpret_cast<const char*>(L"%ProgramFiles%\\Vorn"), 20 * sizeof(wchar_t))},
        {L"Both", REG_MULTI_SZ, std::string(reinterpret_cast<const char*>(L"první\0druhý \"b\"\0"), 17 * sizeof(wchar_t))},
        {L"count", REG_DWORD, std::string("\x2a\0\0\0", 4)},
        {L"Blob", REG_BINARY, std::string("\x01\xff", 2)},
        // Forms the system must reject itself: string data with no bytes, or without its terminator.
        {L"NoData", REG_SZ, std::string()},
        {L"Unterminated", REG_SZ, std::string("a\0\0\0", 4)},
    };
    for (auto& c : cases) {
        BYTE buf[256];
        DWORD type = 0, size = sizeof buf;
        // size goes in as the buffer's size and comes back as the data's length in bytes.
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), c.data) << c.name;
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A second close of the same key is rejected with ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, SizesMissingValuesAndKeys) {
    HKEY key = open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\MERKAN\\VORNMENU\\database");  // keys ignore case
    wchar_t small[4];
    DWORD size = sizeof small;
    // A 4-character buffer cannot hold the six-character value and its terminator. The call
    // returns ERROR_MORE_DATA and puts the size it needs, 7 wide characters, into size.
    EXPECT_EQ(RegQueryValueExW(key, L"Version", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7 * sizeof(wchar_t));
    size = 0;
    // A null data pointer only asks for the size, and that succeeds.
    EXPECT_EQ(RegQueryValueExW(key, L"Version", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7 * sizeof(wchar_t));
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The key starts out non-null so the test can check that a failed open sets it to nullptr.
    HKEY none = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Nobody", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    // A key that has only sub-keys exists.
    RegCloseKey(open(HKEY_LOCAL_MACHINE, L"Software\\Merkan"));
    // A hive whose file is missing is empty.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, NarrowFormsUseTheAnsiCodePage) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Merkan\\Vornmenu", 0, KEY_READ, &key), ERROR_SUCCESS);
    char buf[64];
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size), ERROR_SUCCESS);
    // The default value comes back as single-byte text in the ANSI code page, 7 bytes plus a
    // terminator.
    EXPECT_EQ(std::string(buf, size), std::string("v\xfd" "choz\xed", 8));
    RegCloseKey(key);
}

TEST_F(Registry, DefaultValueOfASubKeyAndTheClassesRoot) {
    wchar_t buf[260];
    LONG size = sizeof buf;
    // RegQueryValueW reads the default value of the named sub-key. Its size is a LONG in bytes and
    // comes back as 9 wide characters, terminator included.
    ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L".htm", buf, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buf, L"htmlfile");
    EXPECT_EQ(size, static_cast<LONG>(9 * sizeof(wchar_t)));
    size = sizeof buf;
    // A sub-key below .htm that does not exist gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L".htm\\shell\\open\\command", buf, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, WrittenValuesSurviveAndKeepTheirKinds) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    std::wstring root = std::wstring(vorn::win::product_registry_root()) + L"\\Dialogs\\Test";
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // The user hive starts empty, so the key must be reported as newly created.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // The text holds quotes, a backslash and a line break, and the text hive must store and read
    // back each of them unchanged.
    const wchar_t text[] = L"a \"quoted\" \\ value\nwith a line break";
    DWORD number = 0xdeadbeef;
    const wchar_t multi[] = L"x\0y\0";
    // sizeof text includes the terminator.
    ASSERT_EQ(RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi), ERROR_SUCCESS);
    RegCloseKey(key);

    // The key is opened again for reading, and the values are read through this new handle.
    key = open(HKEY_CURRENT_USER, root.c_str());
    wchar_t buf[64];
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(key, L"Text", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buf, text);
    DWORD got = 0;
    size = sizeof got;
    ASSERT_EQ(RegQueryValueExW(key, L"Number", nullptr, &type, reinterpret_cast<LPBYTE>(&got), &size), ERROR_SUCCESS);
    EXPECT_EQ(got, number);
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(key, L"List", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    // Five wide characters: x, a terminator, y, a terminator, and the literal's final terminator.
    EXPECT_EQ(std::wstring(buf, size / sizeof(wchar_t)), std::wstring(multi, 5));
    // Irregular string data reads back as it was written.
    ASSERT_EQ(RegSetValueExW(key, L"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"ab"), 2 * sizeof(wchar_t)), ERROR_SUCCESS);
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(key, L"Bare", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(buf, size / sizeof(wchar_t)), L"ab");
    EXPECT_EQ(RegDeleteValueW(key, L"Text"), ERROR_SUCCESS);
    // With null type, data and size, the call only checks whether the value exists.
    EXPECT_EQ(RegQueryValueExW(key, L"Text", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, ProcessesWritingOneHiveLoseNothing) {
    // Four processes each write 15 values into one key of the same user hive. All 60 must be there
    // afterwards, so no process's write may lose another's values.
    constexpr int kProcesses = 4, kValues = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child exits with 1 or 2 to say which call failed. _exit skips the atexit handlers
        // and the test-framework state it inherited through fork.
        if (pid == 0) {
            HKEY key = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Shared", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr))
                _exit(1);
            for (int v = 0; v < kValues; ++v) {
                std::wstring name = L"p" + std::to_wstring(p) + L"v" + std::to_wstring(v);
                // p × 100 + v makes every value unique; for example, process 3's value 14 is 314.
                DWORD value = static_cast<DWORD>(p * 100 + v);
                if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4)) _exit(2);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Each child must end normally with exit status 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = open(HKEY_CURRENT_USER, L"Software\\Shared");
    for (int p = 0; p < kProcesses; ++p) {
        for (int v = 0; v < kValues; ++v) {
            std::wstring name = L"p" + std::to_wstring(p) + L"v" + std::to_wstring(v);
            DWORD value = 0, size = 4;
            EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS) << name;
            EXPECT_EQ(value, static_cast<DWORD>(p * 100 + v));
        }
    }
    RegCloseKey(key);
}

namespace {

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Stores a REG_SZ value whose byte size includes the terminator, and records a failure if the
// write is refused.
void set_text(HKEY key, const wchar_t* name, const std::wstring& text) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

}  // namespace

TEST_F(Registry, ARewriteKeepsCommentsUnknownKindsAndLinesItCannotRead) {
    const std::string user = folder_ + "/user/user.reg";
    // The user folder is created here because the fixture leaves it out.
    std::system(("mkdir -p '" + folder_ + "/user'").c_str());
    // The file mixes CRLF line endings, a '#' line, a qword value, a line that is not a value, and
    // a string in a code page other than UTF-8.
    const std::string before =
        "; my notes on the settings\r\n"
        "[Software\\Vorn\\vornhost\\VornMenu:DlgFillParams]\r\n"
        "# kept by hand\r\n"
        "\"Rotation\"=\"15\"\r\n"
        "\"Wide\"=qword:0000000000000001\r\n"
        "a line no program wrote\r\n"
        "\"Stary\"=\"\xe8\xed\x73\x6c\x6f\"\r\n"  // another code page than UTF-8
        "\r\n"
        "; the next dialog\r\n"
        "[Software\\Vorn\\vornhost\\VornMenu:DlgCurve]\r\n"
        "\"Joint\"=\"3\"\r\n";
    std::ofstream(user, std::ios::binary) << before;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vorn\\vornhost\\VornMenu:DlgFillParams", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // One value changes, one is added to the same key, and then a key the file lacks is created.
    set_text(key, L"Rotation", L"30");
    set_text(key, L"OffsetX", L"-100");
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vorn\\vornhost\\VornMenu:DlgWallProps", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    set_text(key, L"Height", L"1200");
    RegCloseKey(key);
    // Every line stays where it was; the changed value's line is replaced, the new ones join their key.
    EXPECT_EQ(file_text(user),
              "; my notes on the settings\r\n"
              "[Software\\Vorn\\vornhost\\VornMenu:DlgFillParams]\r\n"
              "# kept by hand\r\n"
              "\"Rotation\"=\"30\"\n"
              "\"Wide\"=qword:0000000000000001\r\n"
              "a line no program wrote\r\n"
              "\"Stary\"=\"\xe8\xed\x73\x6c\x6f\"\r\n"
              "\"OffsetX\"=\"-100\"\n"
              "\r\n"
              "; the next dialog\r\n"
              "[Software\\Vorn\\vornhost\\VornMenu:DlgCurve]\r\n"
              "\"Joint\"=\"3\"\r\n"
              "\n"
              "[Software\\Vorn\\vornhost\\VornMenu:DlgWallProps]\n"
              "\"Height\"=\"1200\"\n");
    key = open(HKEY_CURRENT_USER, L"Software\\Vorn\\vornhost\\VornMenu:DlgFillParams");
    EXPECT_EQ(RegDeleteValueW(key, L"OffsetX"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Deleting the added value removes only its own line, so the lines around it touch again as
    // they did before.
    EXPECT_NE(file_text(user).find("a line no program wrote\r\n\"Stary\""), std::string::npos);
    EXPECT_EQ(file_text(user).find("OffsetX"), std::string::npos);
}

TEST_F(Registry, AnUnreadableHiveIsKeptBeforeANewOneIsWritten) {
    const std::string user = folder_ + "/user/user.reg";
    std::system(("mkdir -p '" + folder_ + "/user'").c_str());
    // A readable start followed by NUL and control bytes; the explicit length keeps the embedded
    // NULs in the string.
    const std::string damaged("[Software\\Vorn]\n\"A\"=\"1\"\n\0\0\0\x7f garbage", 35);
    std::ofstream(user, std::ios::binary) << damaged;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vorn", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    set_text(key, L"B", L"2");
    RegCloseKey(key);
    // Before the hive is rewritten, the unreadable file is saved byte for byte as
    // user.reg.unreadable, and the new file holds the new value.
    EXPECT_EQ(file_text(user + ".unreadable"), damaged);
    EXPECT_NE(file_text(user).find("\"B\"=\"2\""), std::string::npos);
    // A second damaged hive does not overwrite the first one's copy.
    std::ofstream(user, std::ios::binary) << std::string("\0\0", 2);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vorn", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    set_text(key, L"C", L"3");
    RegCloseKey(key);
    EXPECT_EQ(file_text(user + ".unreadable"), damaged);
    // The second damaged file goes to the next free name, with ".1" added, and leaves the first
    // copy alone.
    EXPECT_EQ(file_text(user + ".unreadable.1"), std::string("\0\0", 2));
}
