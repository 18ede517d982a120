// vornhost runs scripts, loads and unloads modules, and exits with the status a script run earns.
#include "host_runner.h"

#include <gtest/gtest.h>

using vorn::test::run_host;

TEST(Host, LoadsAndUnloadsVornStdSilently) {
    auto run = run_host("appload vornstd.dbx\narxunload vornstd.dbx\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "\nCommand: appload\nFile to load: vornstd.dbx\nvornstd.dbx loaded.\n"
              "\nCommand: arxunload\nModule to unload: vornstd.dbx\nvornstd.dbx unloaded.\n"
              "\nCommand: quit\n\n");
    EXPECT_EQ(run.err, "");
}

TEST(Host, ModulesHearOfEachDrawingAndOfTheExit) {
    // Loaded before the first drawing: init, then the drawing; loaded by the script: the same; at
    // the end the drawing closes for both before each is unloaded, last loaded first.
    std::string echo = ECHO_MODULE;
    auto run = run_host("appload vornstd.dbx\n", "--load '" + echo + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 14), "<msg 1><msg 3>") << run.out;
    EXPECT_NE(run.out.find("<msg 4><msg 2>"), std::string::npos) << run.out;
}

TEST(Host, FailingLinesFailTheRun) {
    struct Case { const char* script; const char* on_stderr; } cases[] = {
        {"vnosuch\n", "line 1 failed: vnosuch (unknown command vnosuch)"},
        {"\n; a comment\nappload nowhere.arx\n", "line 3 failed"},
        {"appload\n\n", "appload needs a module file"},
        {"arxunload vornstd.dbx\n", "was not unloaded"},
    };
    for (auto& c : cases) {
        auto run = run_host(c.script);
        EXPECT_NE(run.status, 0) << c.script;
        EXPECT_NE(run.err.find(c.on_stderr), std::string::npos) << c.script << " -> " << run.err;
    }
}

TEST(Host, CommandsAreCaseInsensitiveAndTakePrefixes) {
    auto run = run_host("_APPLOAD vornstd.dbx\n.Quit\nappload never.reached\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("never.reached"), std::string::npos);
}
