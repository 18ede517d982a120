// VornUi's start-up, its commands and services, and its refusal without VornCore.
#include "host_runner.h"

#include <arx/ed.h>
#include <arx/rx.h>

#include <win/path.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::wstring staged(const char* name) { return vorn::win::to_windows_path(std::string(VORN_STAGE_DIR) + "/" + name); }

struct VornUi : ::testing::Test {
    void TearDown() override { vorn::rx::unload_all_modules(); }
};

}  // namespace

TEST_F(VornUi, RegistersTwentyCommandsInOrderAndItsServices) {
    ASSERT_TRUE(acrxLoadModule(staged("vornui.arx").c_str(), true));
    EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(L"vorncore.dbx"));
    std::vector<std::wstring> names;
    AcEdCommandIterator* it = acedRegCmds->iterator();
    for (; !it->done(); it->next())
        if (std::wstring(it->commandGroup()) == L"Vornmenu_Commands") {
            names.push_back(it->command()->globalName());
            EXPECT_STREQ(it->command()->globalName(), it->command()->localName());
            EXPECT_EQ(it->command()->commandFlags(), ACRX_CMD::kMODAL);
        }
    delete it;
    std::vector<std::wstring> expected = {
        L"vadmin", L"vfill", L"vtrim", L"vprops", L"vbom", L"vinsert", L"vupdate", L"vcurve",
        L"vsplineconvert", L"vinfo", L"vwallcreate", L"vwalledit", L"vwallview", L"vcolumncreate",
        L"vcolumnedit", L"vhelp", L"vring", L"vpuslek", L"vfola", L"vtest"};
    EXPECT_EQ(names, expected);
    AcRxObject* prefs = acrxServiceDictionary->at(L"AcVornPreferenceMgr");
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isKindOf(AcRxService::desc()));
    EXPECT_STREQ(prefs->isA()->name(), L"AcVornPrefMgr");

    ASSERT_TRUE(acrxUnloadModule(L"vornui.arx"));
    EXPECT_EQ(acrxServiceDictionary->at(L"AcVornPreferenceMgr"), nullptr);
    EXPECT_EQ(acrxFindAcRxClass(L"AcVornPrefMgr"), nullptr);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"vadmin"), nullptr);
}

TEST_F(VornUi, AdminTwicePrintsTwice) {
    auto run = vorn::test::run_host("appload vornui.arx\nvadmin\nvadmin\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string msg = "\nAdmin - Kompletn\xc3\xad zobrazen\xc3\xad...";
    auto first = run.out.find(msg);
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(msg, first + 1), std::string::npos);
}

TEST_F(VornUi, WithoutVornCoreItIsRefusedAndLeavesNothing) {
    fs::path dir = fs::temp_directory_path() / ("vornui_alone_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(std::string(VORN_STAGE_DIR) + "/vornui.arx", dir / "vornui.arx", fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(std::string(VORN_STAGE_DIR) + "/lib", dir / "lib");
    std::wstring path = vorn::win::to_windows_path((dir / "vornui.arx").string());

    std::wstring out;
    auto old = vorn::rx::set_command_line_sink([&](std::wstring_view t) { out += t; });
    EXPECT_FALSE(acrxLoadModule(path.c_str(), true));
    vorn::rx::set_command_line_sink(old);
    EXPECT_NE(out.find(L"\nCHYBA: Nelze načíst modul: vorncore.dbx"), std::wstring::npos) << out;
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"vadmin"), nullptr);
    EXPECT_EQ(acrxServiceDictionary->at(L"AcVornPreferenceMgr"), nullptr);
    EXPECT_EQ(acrxFindAcRxClass(L"AcVornPrefMgr"), nullptr);
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"vornui.arx"));
    fs::remove_all(dir);
}

TEST_F(VornUi, TwoDrawingsAdminTwiceAndUnload) {
    auto run = vorn::test::run_host("appload vornui.arx\nnew\nvadmin\nnew\nvadmin\narxunload vornui.arx\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Each drawing queues the menu loading; where no menu file is installed it says so, and the
    // run goes on. Those lines name the user's folder, so they are left out of the comparison.
    std::string transcript;
    std::size_t start = 0;
    while (start < run.out.size()) {
        std::size_t end = run.out.find('\n', start);
        std::string line = run.out.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        if (line.rfind("Unable to load the menu", 0) != 0) transcript += line;
        start = end == std::string::npos ? run.out.size() : end + 1;
    }
    EXPECT_EQ(transcript,
              "\nCommand: appload\nFile to load: vornui.arx\nvornui.arx loaded.\n"
              "\nCommand: new\n"
              "\nCommand: vadmin\n\nAdmin - Kompletn\xc3\xad zobrazen\xc3\xad..."
              "\nCommand: new\n"
              "\nCommand: vadmin\n\nAdmin - Kompletn\xc3\xad zobrazen\xc3\xad..."
              "\nCommand: arxunload\nModule to unload: vornui.arx\nvornui.arx unloaded.\n"
              "\nCommand: \n");
}
