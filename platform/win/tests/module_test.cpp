// LoadLibrary calls DllMain, refuses on FALSE, counts references and maps module file names.
#include <win/module.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
using CountProc = int (*)();
}

TEST(Module, LoadCallsDllMainAndFreeDetaches) {
    // WIN_TEST_LIBRARY is a macro holding the library's native path. It is converted here so it
    // can be compared with what GetModuleFileNameW returns.
    std::wstring path = vorn::win::to_windows_path(WIN_TEST_LIBRARY);
    HMODULE h = LoadLibraryW(path.c_str());
    // last_load_error adds the loader's message to the failure output.
    ASSERT_NE(h, nullptr) << vorn::win::last_load_error();
    auto attach = reinterpret_cast<CountProc>(GetProcAddress(h, "test_attach_count"));
    ASSERT_NE(attach, nullptr);
    // test_attach_count returns how many attaches the library has counted, which is one after the
    // first load.
    EXPECT_EQ(attach(), 1);
    // A second load is a reference, not a second attach.
    EXPECT_EQ(LoadLibraryW(path.c_str()), h);
    EXPECT_EQ(attach(), 1);
    wchar_t buf[MAX_PATH];
    DWORD n = GetModuleFileNameW(h, buf, MAX_PATH);
    EXPECT_EQ(std::wstring(buf, n), path);
    // GetModuleHandleW must find the module by its file name alone, without the folder.
    EXPECT_EQ(GetModuleHandleW(L"win_test_library.dll"), h);
    // Two loads need two frees. After the first free the module is still loaded; after the second,
    // is_loaded turns false.
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(vorn::win::is_loaded(h));
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_FALSE(vorn::win::is_loaded(h));
    // A third free, on a module that is no longer loaded, fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(FreeLibrary(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Module, DllMainFalseRefusesTheLoad) {
    // The variable is set only around this one load and is removed before the results are checked.
    setenv("WIN_TEST_REFUSE", "1", 1);
    HMODULE h = LoadLibraryA(WIN_TEST_LIBRARY);
    unsetenv("WIN_TEST_REFUSE");
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    // A library whose load was refused must not stay findable by its name.
    EXPECT_EQ(GetModuleHandleW(L"win_test_library.dll"), nullptr);
}

TEST(Module, MissingLibraryAndSymbol) {
    EXPECT_EQ(LoadLibraryW(L"Z:\\nowhere\\missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    HMODULE h = LoadLibraryA(WIN_TEST_LIBRARY);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetProcAddress(h, "no_such_export"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    FreeLibrary(h);
}

TEST(Module, FileNameOfTheHostAndTruncation) {
    wchar_t buf[MAX_PATH];
    // A null module means the host program, and its file name comes back in drive-letter form.
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::wstring(buf, 2), L"Z:");
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    // A 4-character buffer gets 3 characters plus a terminator. The call returns the buffer size,
    // 4, and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(small[3], L'\0');
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}
