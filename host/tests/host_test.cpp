// vornhost runs scripts, loads and unloads modules, and exits with the status a script run earns.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

TEST(Host, AModuleFolderDeeperThanMaxPathLoadsAndFindsItsFiles) {
    // Module file names longer than MAX_PATH (260) characters come back whole, so VornUi finds
    // VornCore and the catalogue beside it.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("vorn_deep_" + std::to_string(::getpid()));
    std::filesystem::path deep = root;
    while (deep.string().size() < 300) deep /= "hluboka_slozka_instalace";
    std::string module = vorn::test::make_module_folder(deep.string(), vorn::test::stage_dir() + "/data/zareva.xml");
    ASSERT_GT(module.size(), 300u);
    auto run = run_host("appload " + module + "\nrectang\n0,0\n1000,500\nvfill\nlast\nclick 1014\ncancel\ncancel\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("Nelze načíst modul"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[message box"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[dialog 1001 \"Katalog výrobků\"]"), std::string::npos) << run.out;
    std::filesystem::remove_all(root);
}

TEST(Host, AFailingLoadOptionNamesTheModuleAndWhy) {
    auto run = run_host("quit\n", "--load nowhere.arx");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("vornhost: --load nowhere.arx failed (module nowhere.arx was not loaded: file not found)"),
              std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("line 0"), std::string::npos) << run.err;
}

TEST(Host, CtrlCAtTheCommandPromptIsNoFailingLine) {
    auto run = run_host("^C\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Command: ^C\n*Cancel*\n"), std::string::npos) << run.out;
}

TEST(Host, SaveasAsksBeforeReplacingAnotherDrawingsFile) {
    std::string folder;
    auto run = run_host("line\n0,0\n10,0\n\nsaveas first.dxf\nnew\ncircle\n0,0\n5\n"
                        "saveas first.dwg\n\n"         // Enter: No
                        "saveas first.dwg\nNo\n"
                        "saveas second.dxf\nsaveas second.dxf\n"  // its own file: no question
                        "saveas first.dwg\nYes\nquit\n",
                        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string question = "first.dxf already exists. Replace it? [Yes/No] <No>: ";
    std::size_t asked = 0;
    for (std::size_t at = run.out.find(question); at != std::string::npos; at = run.out.find(question, at + 1)) ++asked;
    EXPECT_EQ(asked, 3u) << run.out;
    EXPECT_NE(run.out.find("The drawing was not saved."), std::string::npos) << run.out;
    std::ifstream in(folder + "/first.dxf", std::ios::binary);
    std::string dxf((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dxf.find("\nCIRCLE"), std::string::npos);  // replaced at the last, after "Yes"
    EXPECT_EQ(dxf.find("\nLINE"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// A drawing opened by its bare name, as it lies in the folder the host runs in, is saved to that file
// without a question for a name: it has one.
TEST(Host, SaveWritesADrawingOpenedByANameWithoutAFolder) {
    std::string folder;
    auto first = run_host("line\n-2741233.5,1204518.25\n-2740233.5,1204518.25\n\nsaveas plan.dxf\nquit\n", "", &folder);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    std::string script = folder + "/again.scr";
    std::ofstream(script) << "open plan.dxf\ncircle\n-2741000,1204600\n40\nsave\nquit\n";
    std::string cmd = "cd '" + folder + "' && XDG_CONFIG_HOME='" + folder + "/config' '" + vorn::test::stage_dir() +
                      "/vornhost' again.scr > again.out 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(folder + "/again.out");
    std::string transcript((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(transcript.find("Saved plan.dxf."), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("Enter file name"), std::string::npos) << transcript;
    std::ifstream in(folder + "/plan.dxf", std::ios::binary);
    std::string dxf((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dxf.find("\nCIRCLE"), std::string::npos);
    EXPECT_NE(dxf.find("\nLINE"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// A comment line is taken wherever a script is read: at the command prompt, at a command's prompts,
// inside a dialog and before a message box's answer; it answers nothing.
TEST(Host, CommentsAreTakenEverywhereInAScript) {
    std::string folder;
    auto run = run_host("; the boundary\nappload vornui.arx\nrectang\n; its corners\n0,0\n  ; the far one\n1000,500\n"
                        "vfill\n; the rectangle\nlast\n; a turned layout, then leave the dialog\nset 2024 45\n; as Esc does\n^C\n"
                        "saveas c.dxf\nnew\ncircle\n0,0\n5\nsaveas c.dxf\n; the answer follows\nNo\nquit\n",
                        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("> ^C\n[dialog closed]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("The drawing was not saved."), std::string::npos) << run.out;
    std::ifstream in(folder + "/c.dxf", std::ios::binary);
    std::string dxf((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dxf.find("\nLWPOLYLINE"), std::string::npos);
    EXPECT_EQ(dxf.find("\nCIRCLE"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(Host, CtrlCInAScriptCancelsADialogAsItsCancelButtonDoes) {
    auto run = run_host("appload vornui.arx\nrectang\n0,0\n1000,500\nvfill\nlast\nset 2024 45\n^C\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("> ^C\n[dialog closed]"), std::string::npos) << run.out;
}
