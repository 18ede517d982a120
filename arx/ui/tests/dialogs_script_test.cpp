// Script runs of the about box, the help and vupdate in the host (the catalogue dialog has its own
// file).
#include "host_runner.h"

#include <gtest/gtest.h>

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A failing line of the script itself (line 0 is the host's start-up, such as the menu file).
bool script_line_failed(const std::string& err) {
    for (std::size_t at = err.find("failed:"); at != std::string::npos; at = err.find("failed:", at + 1)) {
        std::size_t start = err.rfind("line ", at);
        if (start == std::string::npos || err.compare(start, 7, "line 0 ") != 0) return true;
    }
    return false;
}

}  // namespace

TEST(DialogsScript, AboutBoxShowsItsTitleAndCloses) {
    auto run = vorn::test::run_host(
        "appload vornui.arx\nvinfo\nexpect 1076 VORNMenu\nexpect 1075 Merkan s.r.o.\ncancel\nvhelp\nquit\n");
    EXPECT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "[dialog 1040 \"O aplikaci VORNMenu\"]")) << run.out;
}

TEST(DialogsScript, UpdateWithoutInstalledVersionSaysSo) {
    auto run = vorn::test::run_host("appload vornui.arx\nvupdate\nquit\n");
    EXPECT_FALSE(script_line_failed(run.err)) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "CHYBA: Nelze zjistit nainstalovanou verzi")) << run.out;
}
