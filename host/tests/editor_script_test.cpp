// Script tests of the editor through vornhost: every prompt kind, keywords with global names, LISP.
#include "host_runner.h"

#include <gtest/gtest.h>

using vorn::test::run_host;

namespace {

// Each script starts with this line, so that the commands the tests call (tprompts, tkeywords,
// twice and so on) are loaded.
std::string probe() { return std::string("appload ") + PROBE_MODULE + "\n"; }

TEST(EditorScript, EveryPromptKindTakesItsAnswer) {
    // The answers chain off the first point (1,2): @10,5 gives the corner 11,7; distance to 3,4 is
    // sqrt(2²+2²) ≈ 2.82843; direction to 0,1 is (-1,-1), so 225 degrees.
    auto run = run_host(probe() + "tprompts\n1,2\n@10,5\n3,4\n0,1\n2.5\n-7\nDlažba Kostka 10\nfirst quit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // rc=5100 marks each accepted answer; the whole block must appear in one piece, in prompt
    // order.
    const char* expected =
        "\nCommand: tprompts\n"
        "Point: 1,2\n<point rc=5100>\n<1,2,0>\n"
        "Corner: @10,5\n<corner rc=5100>\n<11,7>\n"
        "Distance: 3,4\n<dist rc=5100>\n<2.82843>\n"
        "Angle: 0,1\n<angle rc=5100>\n<225 deg>\n"
        "Real: 2.5\n<real rc=5100>\n<2.5>\n"
        "Integer: -7\n<int rc=5100>\n<-7>\n"
        "Název bloku: Dlažba Kostka 10\n<string rc=5100>\n<Dlažba Kostka 10>\n"
        "Word: first quit\n<word rc=5100>\n<first>\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
    // The word after the space answered the next prompt: the command prompt.
    EXPECT_NE(run.out.find("<first>\n\nCommand: quit\n"), std::string::npos) << run.out;
}

TEST(EditorScript, WrongAnswersAreAskedAgainAndFailTheRun) {
    auto run = run_host(probe() + "tprompts\nnowhere\n1,1\n^C\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("Point: nowhere\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Point: 1,1\n<point rc=5100>"), std::string::npos) << run.out;
    // ^C at a prompt ends the command with rc=-5002 after *Cancel*.
    EXPECT_NE(run.out.find("Corner: ^C\n*Cancel*\n<corner rc=-5002>"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("line 3 failed: nowhere"), std::string::npos) << run.err;
}

TEST(EditorScript, ScriptEndingInsideACommandCancelsIt) {
    // The script ends at the corner prompt, which then gets an empty answer and cancels; no line
    // failed, so the status is 0.
    auto run = run_host(probe() + "tprompts\n1,1\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Corner: \n*Cancel*\n<corner rc=-5002>"), std::string::npos) << run.out;
}

TEST(EditorScript, KeywordsWithGlobalNames) {
    // Identical answer lists appear twice so that one run's output is checked for two separate
    // strings.
    struct Case { const char* answers; const char* shows; } cases[] = {
        {"R\nD\n", "<kword rc=5100>\n<Corner>\n"},
        {"\n_Up\n", "<kword rc=5000>\n"},
        {"běžný\ndolů\n", "<Plain>\n"},
        {"běžný\ndolů\n", "<point rc=-5005>\n<Down>\n"},
        {"_Corner\nnahoru\n", "<Corner>\n"},
        {"_Corner\nnahoru\n", "<Up>\n"},
    };
    for (auto& c : cases) {
        auto run = run_host(probe() + "tkeywords\n" + c.answers);
        EXPECT_EQ(run.status, 0) << c.answers << run.out << run.err;
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << c.answers << run.out;
    }
    // X is no keyword and is asked again, R is then taken; the rejected answer makes the status
    // nonzero.
    auto run = run_host(probe() + "tkeywords\nX\nR\n^C\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("<Corner>"), std::string::npos) << run.out;
}

TEST(EditorScript, LispFunctionsDefinedQueuedAndRun) {
    auto run = run_host(probe() + "(twice 21)\nhello\n(C:HELLO)\n(nosuch 1)\n");
    // The drawing's load queued "(C:hello)": it runs when appload has ended.
    EXPECT_NE(run.out.find("loaded.\n<hello from the drawing>\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Command: (twice 21)\n42\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Command: hello\n<hello from the drawing>\n"), std::string::npos) << run.out;
    // A function named C:HELLO runs both as the command hello and as (C:HELLO) in any case.
    EXPECT_NE(run.out.find("Command: (C:HELLO)\n<hello from the drawing>\n"), std::string::npos) << run.out;
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("line 5 failed: (nosuch 1)"), std::string::npos) << run.err;
}

TEST(EditorScript, MenuLoadAndMenuBar) {
    std::string folder;
    auto run = run_host(
        "menubar\n", "", &folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("File\nEdit\nView\nInsert\n"), std::string::npos) << run.out;
    // No module is loaded: menuload on a missing file must fail on its own.
    auto bad = run_host("menuload /nonexistent/vorn.cuix\n");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.out.find("Unable to load the menu"), std::string::npos) << bad.out;
}

}  // namespace
