// Script runs of the about box, the help and vupdate in the host (the catalogue dialog has its own
// file).
#include "host_runner.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using vorn::test::has;

// A failing line of the script itself (line 0 is the host's start-up, such as the menu file).
bool script_line_failed(const std::string& err) {
    for (std::size_t at = err.find("failed:"); at != std::string::npos; at = err.find("failed:", at + 1)) {
        std::size_t start = err.rfind("line ", at);
        if (start == std::string::npos || err.compare(start, 7, "line 0 ") != 0) return true;
    }
    return false;
}

}  // namespace

// The version shown is the one the build puts into the module file.
TEST(DialogsScript, AboutBoxShowsItsTitleVersionAndCloses) {
    auto run = vorn::test::run_host("appload vornui.arx\nvinfo\nexpect 1076 VORNMenu\nexpect 1048 " VORN_PRODUCT_VERSION
                                    "\nexpect 1075 Merkan s.r.o.\ncancel\nvhelp\nquit\n");
    EXPECT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog 1040 \"O aplikaci VORNMenu\"]")) << run.out;
}

// The installation registers its version: vupdate goes on to the upgrade library, which this
// installation does not ship.
TEST(DialogsScript, UpdateReadsTheInstalledVersionAndLooksForTheLibrary) {
    auto run = vorn::test::run_host("appload vornui.arx\nvupdate\nquit\n");
    EXPECT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "CHYBA: Nelze zjistit nainstalovanou verzi")) << run.out;
    EXPECT_TRUE(has(run.out, "CHYBA: Nelze načíst knihovnu aktualizace: ")) << run.out;
    EXPECT_TRUE(has(run.out, "\\vornupgrade.dll")) << run.out;
}

// A machine without the installation's registry (an installation folder without its hive).
TEST(DialogsScript, UpdateWithoutInstalledVersionSaysSo) {
    namespace fs = std::filesystem;
    fs::path bare = fs::temp_directory_path() / ("vornui_no_registry_" + std::to_string(::getpid()));
    fs::create_directories(bare);
    vorn::test::HostSetup setup;
    setup.environment.push_back("VORN_INSTALL_FOLDER=" + bare.string());
    auto run = vorn::test::run_host("appload vornui.arx\nvupdate\nquit\n", "", nullptr, setup);
    fs::remove_all(bare);
    EXPECT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "CHYBA: Nelze zjistit nainstalovanou verzi")) << run.out;
}

// vupdate hands the installed version to the upgrade library beside VornUi: four numbers read from
// the start of the registry's text; anything less calls nothing.
TEST(DialogsScript, UpdateCallsTheUpgradeLibraryWithTheInstalledVersion) {
    namespace fs = std::filesystem;
    struct Case {
        const char* value;  // the "Version" value as the hive file holds it
        const char* shown;  // what the run prints
    };
    const Case cases[] = {
        {"\"4.1.0.12\"", "<upgradeVorn 4.1.0.12 https://www.merkan.cz>"},
        {"\"4.1.0.12 beta 2\"", "<upgradeVorn 4.1.0.12 https://www.merkan.cz>"},
        {"\"4.1.0\"", "CHYBA: Nelze zjistit nainstalovanou verzi"},
        {"dword:00000004", "CHYBA: Nelze zjistit nainstalovanou verzi"},
        // Parts out of a version word's range are no version (nor a number the scan overflows).
        {"\"99999999999.1.0.12\"", "CHYBA: Nelze zjistit nainstalovanou verzi"},
        {"\"4.-1.0.12\"", "CHYBA: Nelze zjistit nainstalovanou verzi"},
        {"\"4.1.0.70000\"", "CHYBA: Nelze zjistit nainstalovanou verzi"},
        {"\"65535.0.0.0\"", "<upgradeVorn 65535.0.0.0 https://www.merkan.cz>"},
    };
    fs::path root = fs::temp_directory_path() / ("vornui_upgrade_" + std::to_string(::getpid()));
    std::string vornui = vorn::test::make_module_folder((root / "module").string(), "");
    fs::copy_file(UPGRADE_LIBRARY, root / "module" / "vornupgrade.dll", fs::copy_options::overwrite_existing);
    fs::create_directories(root / "install" / "registry");
    vorn::test::HostSetup setup;
    setup.environment.push_back("VORN_INSTALL_FOLDER=" + (root / "install").string());
    for (const Case& c : cases) {
        std::ofstream(root / "install" / "registry" / "machine.reg")
            << "[Software\\Merkan\\Vornmenu]\n\"Version\"=" << c.value << "\n";
        auto run = vorn::test::run_host("appload " + vornui + "\nvupdate\nquit\n", "", nullptr, setup);
        EXPECT_FALSE(script_line_failed(run.err)) << c.value << run.out << run.err;
        EXPECT_TRUE(has(run.out, c.shown)) << c.value << run.out;
        EXPECT_EQ(has(run.out, "<upgradeVorn"), has(std::string(c.shown), "<upgradeVorn")) << c.value << run.out;
    }
    fs::remove_all(root);
}
