// VornCheck in the host's loader: its command group, its resource library and its refusal without it.
#include <arx/ed.h>
#include <arx/rx.h>

#include <mfc/resources.h>
#include <win/module.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Builds the Windows form of a path in the folder named by VORN_STAGE_DIR, where the module and
// its resource library are staged for the tests.
std::wstring staged(const char* name) { return vorn::win::to_windows_path(std::string(VORN_STAGE_DIR) + "/" + name); }

struct VornCheck : ::testing::Test {
    // Unloading every module after each test, even one stopped early by a failed assertion, keeps
    // a loaded VornCheck's commands and resource library from carrying into the next test.
    void TearDown() override { vorn::rx::unload_all_modules(); }
};

// Walks every registered command and collects, in the iterator's order, the global names of those
// in the group. It also checks that each has the same local name and the modal flag, as
// RegisterCommands gives them.
std::vector<std::wstring> commandsOf(const wchar_t* group) {
    std::vector<std::wstring> names;
    AcEdCommandIterator* it = acedRegCmds->iterator();
    for (; !it->done(); it->next())
        if (std::wstring(it->commandGroup()) == group) {
            names.push_back(it->command()->globalName());
            EXPECT_STREQ(it->command()->globalName(), it->command()->localName());
            EXPECT_EQ(it->command()->commandFlags(), ACRX_CMD::kMODAL);
        }
    delete it;
    return names;
}

}  // namespace

// After loading, expects exactly vcheck then vconvert, VornCheckRes loaded by the module's
// DllMain, and dialog 17000 (IDD_VORN_CHECK in checkres.h) found through MFC's resource chain in
// that library. After unloading, all three are gone.
TEST_F(VornCheck, RegistersItsTwoCommandsAndFreesItsResourceLibraryAtUnload) {
    ASSERT_TRUE(acrxLoadModule(staged("vorncheck.arx").c_str(), true));
    EXPECT_EQ(commandsOf(L"VORNMenu_Check_Commands"), (std::vector<std::wstring>{L"vcheck", L"vconvert"}));
    // GetModuleHandleW finds the library by name only while it is loaded into the process.
    HMODULE resources = GetModuleHandleW(L"VornCheckRes.dll");
    ASSERT_NE(resources, nullptr);
    // The check dialog's template is found along the resource chain.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(17000), RT_DIALOG), resources);
    EXPECT_NE(vorn::mfc::find_dialog_resource(resources, MAKEINTRESOURCEW(17000)), nullptr);

    // Unloaded by file name alone, without the folder.
    ASSERT_TRUE(acrxUnloadModule(L"vorncheck.arx"));
    EXPECT_TRUE(commandsOf(L"VORNMenu_Check_Commands").empty());
    EXPECT_EQ(GetModuleHandleW(L"VornCheckRes.dll"), nullptr);
    // With the library off the chain, the search falls back to the default resource handle.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(17000), RT_DIALOG), AfxGetResourceHandle());
}

TEST_F(VornCheck, WithoutItsResourceLibraryItIsRefusedAndLeavesNothing) {
    // The process id in the folder name keeps concurrent runs apart; remove_all clears what an
    // earlier run with the same id left.
    fs::path dir = fs::temp_directory_path() / ("vorncheck_alone_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(std::string(VORN_STAGE_DIR) + "/vorncheck.arx", dir / "vorncheck.arx");
    // The staged lib folder is linked in beside the copy, so the copy's folder lacks only
    // VornCheckRes.dll.
    fs::create_directory_symlink(std::string(VORN_STAGE_DIR) + "/lib", dir / "lib");
    std::wstring path = vorn::win::to_windows_path((dir / "vorncheck.arx").string());

    // A refused load must leave no module, no library, no command group and no resource-chain
    // entry behind.
    EXPECT_FALSE(acrxLoadModule(path.c_str(), true));
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"vorncheck.arx"));
    EXPECT_EQ(GetModuleHandleW(L"vorncheck.arx"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"VornCheckRes.dll"), nullptr);
    EXPECT_TRUE(commandsOf(L"VORNMenu_Check_Commands").empty());
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(17000), RT_DIALOG), AfxGetResourceHandle());

    // With the library beside it, the same copy loads.
    fs::copy_file(std::string(VORN_STAGE_DIR) + "/VornCheckRes.dll", dir / "VornCheckRes.dll");
    // The same path now loads once the library sits beside it. Unloading here goes by the full
    // path.
    EXPECT_TRUE(acrxLoadModule(path.c_str(), true));
    EXPECT_EQ(commandsOf(L"VORNMenu_Check_Commands").size(), 2u);
    EXPECT_TRUE(acrxUnloadModule(path.c_str()));
    fs::remove_all(dir);
}
