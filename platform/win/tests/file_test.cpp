// Files and folders: opening, file facts, file search, file times and the special folders.
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>
#include <win/profile.h>
#include <win/registry.h>
#include <win/version.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds an empty folder for one test under the gtest temporary directory, removing anything an
// earlier run left there. The name is appended to TempDir() with no separator, so TempDir() has to
// end in one.
std::string fresh_folder(const std::string& name) {
    std::string folder = ::testing::TempDir() + name;
    // The folder is single-quoted for the shell, so a name passed here must not contain a single
    // quote; mkdir -p also creates any missing parent folders.
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    return folder;
}

}  // namespace

// Each case is opened with OPEN_EXISTING. The test checks whether the open succeeds and, when it
// fails, which last-error code it leaves.
TEST(File, OpenForReadingTellsWhetherAFileExists) {
    std::string folder = fresh_folder("file_open");
    std::ofstream(folder + "/a.dwg") << "x";
    // Besides the folder case, a file under a folder that does not exist must report
    // ERROR_FILE_NOT_FOUND rather than ERROR_PATH_NOT_FOUND.
    struct Case { std::string path; bool opens; DWORD error; } cases[] = {
        {folder + "/a.dwg", true, 0},
        {folder + "/b.dwg", false, ERROR_FILE_NOT_FOUND},
        {folder, false, ERROR_ACCESS_DENIED},  // a folder is not a file
        {folder + "/none/b.dwg", false, ERROR_FILE_NOT_FOUND},
    };
    for (auto& c : cases) {
        // Each path is converted to drive-letter form first, so the wide call gets the kind of
        // path a Windows program would pass.
        std::wstring w = vorn::win::to_windows_path(c.path);
        HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.path;
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        } else {
            // GetLastError is read as soon as CreateFileW fails, before any other API call can
            // overwrite it.
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
    }
    // A value that no open ever returned must be rejected by CloseHandle instead of being treated
    // as a handle.
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x1234)));
}

TEST(File, WriteReadAndFactsOfALargeSparseFile) {
    std::string folder = fresh_folder("file_facts");
    std::string path = folder + "/big.bin";
    std::wstring w = vorn::win::to_windows_path(path);
    // CREATE_ALWAYS empties any big.bin left from an earlier run, so the file holds exactly the
    // three written bytes before truncate extends it.
    HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    CloseHandle(h);
    // The first three bytes keep "abc", and the new tail reads as zeros. 5 × 2^30 + 7 = 5368709127
    // bytes needs the high size word.
    ASSERT_EQ(truncate(path.c_str(), (5LL << 30) + 7), 0);  // more than 4 GiB, without the disk space

    // The narrow call is given the native path without conversion and must still open the same
    // file.
    h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[4] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(h, buf, 3, &read, nullptr));
    EXPECT_EQ(std::string(buf, read), "abc");
    BY_HANDLE_FILE_INFORMATION info{};
    ASSERT_TRUE(GetFileInformationByHandle(h, &info));
    // The 64-bit size is rebuilt from its two 32-bit halves. 5368709127 is nFileSizeHigh 1 and
    // nFileSizeLow 1073741831.
    EXPECT_EQ((static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, (5ULL << 30) + 7);
    // The creation time is recent (birth time, or the fall-back to the last write).
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&info.ftCreationTime, &st));
    EXPECT_GE(st.wYear, 2024);
    CloseHandle(h);
}

TEST(File, CalendarDatesOfFileTimesAreUtc) {
    // The fields are in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds. Day of week is left 0 because SystemTimeToFileTime ignores it.
    SYSTEMTIME st{2015, 12, 0, 31, 23, 30, 0, 0};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    SYSTEMTIME back{};
    // The round trip must not apply any time-zone offset. A shift of even one hour from 23:30 on
    // the last day of the year would move the date into the next day or year, and these checks
    // would fail.
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 2015);
    EXPECT_EQ(back.wMonth, 12);
    EXPECT_EQ(back.wDay, 31);
    EXPECT_EQ(back.wHour, 23);
    EXPECT_EQ(back.wMinute, 30);
    // wDayOfWeek is computed on the way back, counting from Sunday as 0.
    EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
    // FILETIME takes the low 32 bits first, then the high 32 bits.
    FILETIME epoch{0xD53E8000u, 0x019DB1DEu};  // 1970-01-01
    ASSERT_TRUE(FileTimeToSystemTime(&epoch, &back));
    EXPECT_EQ(back.wYear, 1970);
    EXPECT_EQ(back.wMonth, 1);
    EXPECT_EQ(back.wDay, 1);
}

TEST(File, SearchListsFilesAndFoldersInNameOrder) {
    std::string folder = fresh_folder("file_search");
    // The files are created out of name order and with mixed case, so both the sorting and the
    // case-insensitive matching are tested. A.dll holds two bytes for the size check below.
    std::ofstream(folder + "/c.exe") << "c";
    std::ofstream(folder + "/A.dll") << "aa";
    std::ofstream(folder + "/b.txt") << "";
    mkdir((folder + "/sub").c_str(), 0755);
    // The expected names are listed in order. "*.*" must also match "sub", which has no dot, and
    // must list "." and ".." first. "*.DLL" must match A.dll regardless of case. "?.e*" needs a
    // stem of exactly one character.
    struct Case { std::wstring mask; std::vector<std::wstring> names; } cases[] = {
        {L"*.*", {L".", L"..", L"A.dll", L"b.txt", L"c.exe", L"sub"}},
        {L"*.DLL", {L"A.dll"}},
        {L"?.e*", {L"c.exe"}},
        {L"s*", {L"sub"}},
    };
    for (auto& c : cases) {
        // Only the folder goes through to_windows_path. The mask is appended afterwards, after a
        // backslash.
        std::wstring pattern = vorn::win::to_windows_path(folder) + L"\\" + c.mask;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern.c_str(), &data);
        // An ASSERT is used because an invalid search handle cannot be walked.
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << pattern;
        std::vector<std::wstring> got;
        // do-while because FindFirstFileW has already filled data with the first entry; a plain
        // while loop would skip that entry.
        do {
            got.push_back(data.cFileName);
            if (got.back() == L"A.dll") {
                EXPECT_EQ(data.nFileSizeLow, 2u);
            }
            // Only the subfolder and the two dot entries may have the directory attribute.
            EXPECT_EQ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                      got.back() == L"sub" || got.back() == L"." || got.back() == L"..");
        } while (FindNextFileW(h, &data));
        // The loop ends when FindNextFileW fails, and that failure must be the normal end-of-list
        // code, not some other error.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        EXPECT_EQ(got, c.names) << c.mask;
    }
    WIN32_FIND_DATAA narrow;
    // The narrow form with native separators must tell two cases apart: a mask that matches
    // nothing in an existing folder gives FILE_NOT_FOUND, and a folder that does not exist gives
    // PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileA((folder + "/*.none").c_str(), &narrow), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA((folder + "/missing/*.*").c_str(), &narrow), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(File, SpecialFolders) {
    std::string home = fresh_folder("file_home");
    // The caller's XDG_CONFIG_HOME is saved so it can be restored afterwards. If it was unset, it
    // is saved as empty and unset again at the end.
    std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    wchar_t path[MAX_PATH];
    // CSIDL_APPDATA must resolve to XDG_CONFIG_HOME in drive-letter form. With fCreate TRUE the
    // folder must also be created, which the stat check confirms.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, TRUE));
    EXPECT_EQ(std::wstring(path), vorn::win::to_windows_path(home + "/config"));
    struct stat st{};
    EXPECT_EQ(stat((home + "/config").c_str(), &st), 0);
    // A CSIDL value other than APPDATA, given here as a raw number, must return FALSE.
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, 0x0027, FALSE));
    if (saved.empty()) unsetenv("XDG_CONFIG_HOME"); else setenv("XDG_CONFIG_HOME", saved.c_str(), 1);

    // The return value is the path length without the terminator, and the path must be the install
    // folder.
    UINT n = GetWindowsDirectoryW(path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::wstring(path, n), vorn::win::to_windows_path(vorn::win::install_folder()));
    // When the buffer is too small (2 characters here), the call returns the size it needs
    // including the terminator, which is one more than n.
    EXPECT_EQ(GetWindowsDirectoryW(path, 2), n + 1);
}

TEST(File, SharingModesHoldBetweenHandles) {
    std::string folder = fresh_folder("file_share");
    std::ofstream(folder + "/held.dll") << "content";
    std::wstring path = vorn::win::to_windows_path(folder + "/held.dll");
    // Held open without sharing, as by another program: every other open fails and nothing is emptied.
    HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // Each case gives the access, share mode and disposition of a second open, and whether it may
    // succeed while the holder has the file open with no sharing. Zero access is the one request
    // the sharing check lets through.
    struct Case { DWORD access; DWORD share; DWORD disposition; bool opens; } cases[] = {
        {GENERIC_READ, 0, OPEN_EXISTING, false},
        {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, false},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS, false},
        {0, FILE_SHARE_READ, OPEN_EXISTING, true},  // attributes only
    };
    for (auto& c : cases) {
        HANDLE h = CreateFileW(path.c_str(), c.access, c.share, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.access << " " << c.share;
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        } else {
            // Every refused open must fail with ERROR_SHARING_VIOLATION, not with access denied or
            // not found.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
    }
    CloseHandle(holder);
    // The content is read with the standard library after the holder is closed, so this check does
    // not depend on the sharing rules being tested.
    std::ifstream in(folder + "/held.dll");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "content");
    // Shared for reading, a second reader opens; a writer does not.
    holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // This open succeeds because each side allows what the other does: the holder shares reading,
    // and the reader only reads while sharing reading itself.
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    // The writer is refused because the holder did not grant FILE_SHARE_WRITE, even though the
    // writer itself shares reading.
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    CloseHandle(holder);
}

// Every reader opens only regular files and links to them: a named pipe, a link to one, a folder or
// a device reads as a missing file at once (a hang ends the test through the alarm).
TEST(File, ReadersTakeOnlyRegularFilesAndNeverWait) {
    std::string folder = fresh_folder("file_regular");
    // The file holds one IDMAP section with A=B, so the profile read below shows whether the
    // reader got to the content.
    std::ofstream(folder + "/plain.ini") << "[IDMAP]\nA=B\n";
    ASSERT_EQ(::symlink((folder + "/plain.ini").c_str(), (folder + "/link.ini").c_str()), 0);
    // A FIFO opened for reading waits for a writer, so a reader that does not check the file type
    // first would hang here.
    ASSERT_EQ(::mkfifo((folder + "/pipe.ini").c_str(), 0644), 0);
    // A link to the pipe checks that the file type is taken from the link's target, not from the
    // link itself.
    ASSERT_EQ(::symlink((folder + "/pipe.ini").c_str(), (folder + "/pipelink.ini").c_str()), 0);
    ASSERT_EQ(::mkdir((folder + "/folder.ini").c_str(), 0755), 0);
    struct Case {
        std::string path;
        bool regular;
    } cases[] = {
        {folder + "/plain.ini", true},     {folder + "/link.ini", true},    {folder + "/pipe.ini", false},
        {folder + "/pipelink.ini", false}, {folder + "/folder.ini", false}, {"/dev/zero", false},
        {folder + "/none.ini", false},
    };
    ::alarm(60);
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the path to every failure reported during this iteration.
        SCOPED_TRACE(c.path);
        std::string bytes;
        // read_regular_file returns whether it read the file, and must leave bytes empty for every
        // rejected path.
        EXPECT_EQ(vorn::win::read_regular_file(c.path, bytes), c.regular);
        EXPECT_EQ(bytes, c.regular ? "[IDMAP]\nA=B\n" : "");
        // open_regular_stream returns nullptr for anything but a regular file or a link to one;
        // any stream it returns is closed here.
        std::FILE* stream = vorn::win::open_regular_stream(c.path);
        EXPECT_EQ(stream != nullptr, c.regular);
        if (stream) std::fclose(stream);
        std::wstring w = vorn::win::to_windows_path(c.path);
        wchar_t value[16] = {};
        // For anything but a regular file, the profile reader must return the default "-" instead
        // of reading or waiting.
        GetPrivateProfileStringW(L"IDMAP", L"A", L"-", value, 16, w.c_str());
        EXPECT_STREQ(value, c.regular ? L"B" : L"-");
        DWORD handle = 0;
        // Every case expects 0, including the plain text file. The call must still return rather
        // than block on the pipe or the device.
        EXPECT_EQ(GetFileVersionInfoSizeW(w.c_str(), &handle), 0u);
        // The folder is skipped here because CreateFileW reports ERROR_ACCESS_DENIED for a folder,
        // as the first test shows, not the FILE_NOT_FOUND checked below.
        if (c.path == folder + "/folder.ini") continue;
        HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.regular);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        else EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
    ::alarm(0);
}
