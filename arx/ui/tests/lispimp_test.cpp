// The menu loading behind "C:vorn_init": where the pull-down menu goes, and the variables around it.
#include "../lispimp.h"

#include <arx/ed/command_stack.h>
#include <arx/ed/input.h>
#include <arx/ed/menu.h>
#include <arx/ed/prompt.h>
#include <arx/ed/sysvar.h>

#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <win/path.h>
#include <win/text.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the host's menu load saw each time it ran.
struct MenuLoad {
    // The menu file path as the prompt returned it, before any conversion to a native path.
    std::wstring path;
    // The values of CMDECHO and CMDDIA while the menu load ran; -1 only if nothing recorded them.
    int cmdecho = -1;
    int cmddia = -1;
};
// One entry per run of test_menuload. It is cleared in SetUp and before each pass that counts
// loads.
std::vector<MenuLoad> g_loads;

// Stands in for the host's MENULOAD command. If the path prompt does not return RTNORM, nothing is
// recorded. Otherwise it records the path and both variables, then loads the group from the native
// form of the path and ignores the error text.
void test_menuload() {
    ACHAR path[1024] = L"";
    if (acedGetString(1, L"\nMenu file: ", path) != RTNORM) return;
    g_loads.push_back({path, vorn::ed::sysvar_int(L"CMDECHO"), vorn::ed::sysvar_int(L"CMDDIA")});
    std::wstring error;
    vorn::ed::load_menu_group(vorn::win::to_native_path(std::wstring_view(path)), error);
}

// A host's main window with a menu bar of the given top-level texts (none: no menu bar), its
// menu-load command, and a user whose application-data folder holds the menu file.
class MenuLoading : public ::testing::Test {
protected:
    void SetUp() override {
        g_loads.clear();
        // The process id in the name gives two test processes running at once different folders.
        home = fs::temp_directory_path() / ("vornui_menu_" + std::to_string(::getpid()));
        fs::path menu = home / "Autodesk" / "ApplicationPlugins" / "Vorn" / "VORNMenu";
        fs::create_directories(menu);
        // The staged menu is copied under home, where loadMenu is expected to find it (see the
        // path checked in LoadsTheUsersMenuBeforeHelpAndRestoresTheVariables).
        fs::copy_file(std::string(VORN_STAGE_DIR) + "/VORNMenu/vorn.cuix", menu / "vorn.cuix",
                      fs::copy_options::overwrite_existing);
        // The previous value is kept so TearDown can restore it, or unset the variable if there
        // was none.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previousHome = old;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        // The command gets a group of its own so TearDown can remove it with removeGroup.
        acedRegCmds->addCommand(L"MENU_TEST_HOST", L"MENULOAD", L"MENULOAD", 0, test_menuload);
        // Both variables start at 1, so a test sees whether loadMenu turned them off.
        vorn::ed::set_sysvar_int(L"CMDECHO", 1);
        vorn::ed::set_sysvar_int(L"CMDDIA", 1);
    }
    void TearDown() override {
        // The group is unloaded first so the next test starts with no Vorn menu in the bar.
        vorn::ed::unload_menu_group(L"Vorn");
        acedRegCmds->removeGroup(L"MENU_TEST_HOST");
        // The application stops pointing at the frame before the frame is destroyed.
        app.m_pMainWnd = nullptr;
        if (frame) frame->DestroyWindow();  // the frame deletes itself
        if (previousHome) setenv("XDG_CONFIG_HOME", previousHome->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        vorn::ed::reset_sysvars();
        fs::remove_all(home);
    }
    // With std::nullopt the frame has no menu bar; an empty label gives a popup with no text.
    void makeMainWindow(std::optional<std::vector<const wchar_t*>> labels) {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, L"host"));
        app.m_pMainWnd = frame;
        if (!labels) return;
        CMenu bar;
        bar.CreateMenu();
        for (const wchar_t* label : *labels) {
            CMenu pop;
            pop.CreatePopupMenu();
            // Detach hands each popup's handle to the bar, so the local CMenu does not destroy it
            // when it goes out of scope.
            bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(pop.Detach()), label);
        }
        frame->SetMenu(&bar);
        // After SetMenu the frame holds the bar; Detach keeps the bar's destructor from destroying
        // it.
        bar.Detach();
    }
    CWinApp app;
    CFrameWnd* frame = nullptr;
    fs::path home;
    std::optional<std::string> previousHome;
};

TEST_F(MenuLoading, ThePullDownTakesThePlaceOfTheLastMenuWithAText) {
    struct Case {
        std::vector<const wchar_t*> bar;
        int position;
    };
    const Case cases[] = {
        {{L"&File", L"&Edit", L"&View", L"&Help"}, 3},
        // A maximised drawing's icon first, then seven menus.
        {{L"", L"&File", L"&Edit", L"&View", L"&Insert", L"&Tools", L"&Window", L"&Help"}, 6},
        {{L"&File", L"&Help"}, 0},
        {{L"&File", L"&Edit", L"&Help"}, 0},
        // Items without text after the last menu are passed over.
        {{L"&File", L"&Edit", L"&View", L"&Window", L"&Help", L""}, 4},
        {{L"", L"", L"", L""}, 0},
    };
    // Each case builds and destroys its own frame. Setting frame to null keeps TearDown from
    // destroying it a second time.
    for (const Case& c : cases) {
        makeMainWindow(c.bar);
        int position = -1;
        EXPECT_TRUE(MenuInsertPosition(position));
        EXPECT_EQ(position, c.position) << c.bar.size() << " items";
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        frame = nullptr;
    }
}

TEST_F(MenuLoading, WithoutAMenuBarThereIsNoPosition) {
    int position = -1;
    // No main window exists yet, so false is expected here.
    EXPECT_FALSE(MenuInsertPosition(position));  // no main window
    makeMainWindow(std::nullopt);
    EXPECT_FALSE(MenuInsertPosition(position));
    // On false, the position is left as the caller set it.
    EXPECT_EQ(position, -1);
}

TEST_F(MenuLoading, LoadsTheUsersMenuBeforeHelpAndRestoresTheVariables) {
    makeMainWindow(std::vector<const wchar_t*>{L"&File", L"&Edit", L"&View", L"&Help"});
    // Running with both 1 and 0 shows the variables are restored to their old values, not just
    // reset to 1.
    for (int before : {1, 0}) {
        // Without the unload, the second pass would find the group already loaded and record no
        // load.
        vorn::ed::unload_menu_group(L"Vorn");
        g_loads.clear();
        vorn::ed::set_sysvar_int(L"CMDECHO", before);
        vorn::ed::set_sysvar_int(L"CMDDIA", before);
        EXPECT_EQ(loadMenu(), RTNORM);
        ASSERT_EQ(g_loads.size(), 1u);
        EXPECT_EQ(g_loads[0].path,
                  vorn::win::to_windows_path(home.string()) + L"\\Autodesk\\ApplicationPlugins\\Vorn\\VORNMenu\\vorn.cuix");
        // During the load both variables are 0, whatever they were before.
        EXPECT_EQ(g_loads[0].cmdecho, 0);
        EXPECT_EQ(g_loads[0].cmddia, 0);
        EXPECT_EQ(vorn::ed::sysvar_int(L"CMDECHO"), before);
        EXPECT_EQ(vorn::ed::sysvar_int(L"CMDDIA"), before);
        std::wstring bar = vorn::ed::menu_bar_text();
        // The Vorn menu sits after View and before Help, which stays last.
        EXPECT_EQ(bar.rfind(L"File\nEdit\nView\nVorn\n", 0), 0u) << vorn::win::to_utf8(bar);
        EXPECT_EQ(bar.substr(bar.size() - 5), L"Help\n");
    }
}

TEST_F(MenuLoading, AGroupAlreadyLoadedChangesNothing) {
    makeMainWindow(std::vector<const wchar_t*>{L"&File", L"&Edit", L"&View", L"&Help"});
    std::wstring error;
    ASSERT_TRUE(vorn::ed::load_menu_group(std::string(VORN_STAGE_DIR) + "/VORNMenu/vorn.cuix", error));
    std::vector<std::wstring> changed;
    // Each variable is bound to a getter that reports 1 and a setter that records any write.
    for (const wchar_t* name : {L"CMDECHO", L"CMDDIA"})
        vorn::ed::bind_sysvar(name, {[] { return vorn::ed::SysVarValue{RTSHORT, 1.0}; },
                                     [&changed, name](const vorn::ed::SysVarValue&) {
                                         changed.push_back(name);
                                         return true;
                                     }});
    EXPECT_EQ(loadMenu(), RTNORM);
    vorn::ed::unbind_sysvar(L"CMDECHO");
    vorn::ed::unbind_sysvar(L"CMDDIA");
    // A group that is already loaded neither writes the variables nor runs MENULOAD.
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(g_loads.empty());
    EXPECT_EQ(vorn::ed::menu_bar_text(), L"File\nEdit\nView\nHelp\n");
}

}  // namespace
