// VornUi's start-up, its commands and services, and its refusal without VornCore.
#include "host_runner.h"

#include <arx/ed.h>
#include <arx/rx.h>

#include <win/path.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives the path of a staged file under VORN_STAGE_DIR, converted to Windows form for
// acrxLoadModule.
std::wstring staged(const char* name) { return vorn::win::to_windows_path(std::string(VORN_STAGE_DIR) + "/" + name); }

// Unloads every module after each test, even one that failed an assertion, so the next test starts
// with nothing loaded.
struct VornUi : ::testing::Test {
    void TearDown() override { vorn::rx::unload_all_modules(); }
};

}  // namespace

TEST_F(VornUi, RegistersTwentyCommandsInOrderAndItsServices) {
    // Loading vornui.arx is expected to bring vorncore.dbx in with it.
    ASSERT_TRUE(acrxLoadModule(staged("vornui.arx").c_str(), true));
    EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(L"vorncore.dbx"));
    std::vector<std::wstring> names;
    AcEdCommandIterator* it = acedRegCmds->iterator();
    // Walks all registered commands but keeps only the Vornmenu_Commands group; in that group each
    // command must have equal global and local names and only the modal flag.
    for (; !it->done(); it->next())
        if (std::wstring(it->commandGroup()) == L"Vornmenu_Commands") {
            names.push_back(it->command()->globalName());
            EXPECT_STREQ(it->command()->globalName(), it->command()->localName());
            EXPECT_EQ(it->command()->commandFlags(), ACRX_CMD::kMODAL);
        }
    delete it;
    // The order of registration, which the menu test below also lists.
    std::vector<std::wstring> expected = {
        L"vadmin", L"vfill", L"vtrim", L"vprops", L"vbom", L"vinsert", L"vupdate", L"vcurve",
        L"vsplineconvert", L"vinfo", L"vwallcreate", L"vwalledit", L"vwallview", L"vcolumncreate",
        L"vcolumnedit", L"vhelp", L"vring", L"vpuslek", L"vfola", L"vtest"};
    EXPECT_EQ(names, expected);
    // The service is registered as AcVornPreferenceMgr, while its class is named AcVornPrefMgr.
    AcRxObject* prefs = acrxServiceDictionary->at(L"AcVornPreferenceMgr");
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isKindOf(AcRxService::desc()));
    EXPECT_STREQ(prefs->isA()->name(), L"AcVornPrefMgr");

    // Unloading must remove the service, the class and the commands.
    ASSERT_TRUE(acrxUnloadModule(L"vornui.arx"));
    EXPECT_EQ(acrxServiceDictionary->at(L"AcVornPreferenceMgr"), nullptr);
    EXPECT_EQ(acrxFindAcRxClass(L"AcVornPrefMgr"), nullptr);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"vadmin"), nullptr);
}

TEST_F(VornUi, AdminTwicePrintsTwice) {
    auto run = vorn::test::run_host("appload vornui.arx\nvadmin\nvadmin\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The message is compared as UTF-8 bytes; searching again from `first + 1` proves that it was
    // printed a second time.
    std::string msg = "\nAdmin - Kompletn\xc3\xad zobrazen\xc3\xad...";
    auto first = run.out.find(msg);
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(msg, first + 1), std::string::npos);
}

TEST_F(VornUi, WithoutVornCoreItIsRefusedAndLeavesNothing) {
    // A per-process folder that holds only vornui.arx and a link to lib, so vorncore.dbx cannot be
    // found next to the module.
    fs::path dir = fs::temp_directory_path() / ("vornui_alone_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(std::string(VORN_STAGE_DIR) + "/vornui.arx", dir / "vornui.arx", fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(std::string(VORN_STAGE_DIR) + "/lib", dir / "lib");
    std::wstring path = vorn::win::to_windows_path((dir / "vornui.arx").string());

    std::wstring out;
    // Captures the command-line text during the load; the previous sink is restored before the
    // checks.
    auto old = vorn::rx::set_command_line_sink([&](std::wstring_view t) { out += t; });
    EXPECT_FALSE(acrxLoadModule(path.c_str(), true));
    vorn::rx::set_command_line_sink(old);
    EXPECT_NE(out.find(L"\nCHYBA: Nelze načíst modul: vorncore.dbx"), std::wstring::npos) << out;
    // A refused load must leave no command, service, class or loaded module behind.
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"vadmin"), nullptr);
    EXPECT_EQ(acrxServiceDictionary->at(L"AcVornPreferenceMgr"), nullptr);
    EXPECT_EQ(acrxFindAcRxClass(L"AcVornPrefMgr"), nullptr);
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"vornui.arx"));
    fs::remove_all(dir);
}

TEST_F(VornUi, TwoDrawingsAdminTwiceAndUnload) {
    // Loads the module, runs vadmin in two new drawings, then unloads; the whole transcript is
    // compared.
    auto run = vorn::test::run_host("appload vornui.arx\nnew\nvadmin\nnew\nvadmin\narxunload vornui.arx\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The first drawing shows the splash and loads the menu; later drawings find the group loaded.
    // The splash still shown goes with the module.
    EXPECT_EQ(run.out,
              "\nCommand: appload\nFile to load: vornui.arx\n[window \"\" 360x200]\nvornui.arx loaded.\n"
              "Menu group loaded.\n"
              "\nCommand: new\n"
              "\nCommand: vadmin\n\nAdmin - Kompletn\xc3\xad zobrazen\xc3\xad..."
              "\nCommand: new\n"
              "\nCommand: vadmin\n\nAdmin - Kompletn\xc3\xad zobrazen\xc3\xad..."
              "\nCommand: arxunload\nModule to unload: vornui.arx\n[window \"\" closed]\nvornui.arx unloaded.\n"
              "\nCommand: \n");
}

TEST_F(VornUi, MenuOfTheTwentyCommandsGoesBeforeHelp) {
    auto run = vorn::test::run_host("appload vornui.arx\nmenubar\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Positions of three menu titles in the menubar listing; Vorn must fall between Window and
    // Help.
    std::size_t window = run.out.find("\nWindow\n"), vorn = run.out.find("\nVorn\n"), help = run.out.find("\nHelp\n");
    ASSERT_NE(vorn, std::string::npos) << run.out;
    EXPECT_LT(window, vorn) << run.out;
    EXPECT_LT(vorn, help) << run.out;
    // The Vorn pull-down is the text from its title up to Help, and each command must appear in it
    // as a bracketed ^C^C_ macro.
    std::string pulldown = run.out.substr(vorn, help - vorn);
    for (const char* command : {"vadmin", "vfill", "vtrim", "vprops", "vbom", "vinsert", "vupdate", "vcurve",
                                "vsplineconvert", "vinfo", "vwallcreate", "vwalledit", "vwallview", "vcolumncreate",
                                "vcolumnedit", "vhelp", "vring", "vpuslek", "vfola", "vtest"})
        EXPECT_NE(pulldown.find(std::string("[^C^C_") + command + "]"), std::string::npos) << command << pulldown;
}

TEST_F(VornUi, WithoutTheUsersMenuFileTheRunGoesOn) {
    // With user_installed false, the host has no user menu file, so loading the menu fails.
    vorn::test::HostSetup bare;
    bare.user_installed = false;
    auto run = vorn::test::run_host("appload vornui.arx\nvadmin\nmenubar\n", "", nullptr, bare);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The failure names the menu file's path, but the run continues, and the menubar then shows no
    // Vorn menu.
    EXPECT_NE(run.out.find("Unable to load the menu: cannot read the menu file "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("/Autodesk/ApplicationPlugins/Vorn/VORNMenu/vorn.cuix"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\nVorn\n"), std::string::npos) << run.out;
}

TEST_F(VornUi, SplashOnlyWithTheFirstDrawingForItsTime) {
    // The drawing open at the load is the first; after the splash has gone by its timer, a new
    // drawing and an opened one follow.
    auto run = vorn::test::run_host(
        "appload vornui.arx\nsaveas first.dxf\ndelay 1499\ndelay 1\nnew\nopen first.dxf\nnew\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The splash window's line in the transcript; it must come before the module's "loaded" line.
    const std::string splash = "[window \"\" 360x200]\n";
    std::size_t first = run.out.find(splash);
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_LT(first, run.out.find("vornui.arx loaded.")) << run.out;
    // The splash closes during the 1 ms delay that follows the 1499 ms one, so its close follows
    // that delay's prompt.
    EXPECT_NE(run.out.find("Command: delay\nEnter delay time (in milliseconds): 1\n[window \"\" closed]\n"),
              std::string::npos)
        << run.out;
    // New and opened drawings show no second splash, and the only later window line is the close.
    EXPECT_EQ(run.out.find(splash, first + 1), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[window", first + 1), run.out.find("[window \"\" closed]")) << run.out;
}
