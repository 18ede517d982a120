// vornhost at a terminal, as a person uses it: typed Czech text, Ctrl-C at prompts and in dialogs,
// message boxes answered wrongly; through a real pseudo-terminal.
#include "host_runner.h"
#include "pseudo_terminal.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vorn::test::Terminal;
using vorn::test::read_file;


std::string vornui() { return vorn::test::stage_dir() + "/vornui.arx"; }

// A rectangle of 1000 x 500 drawn at the first prompt, the command prompt back.
void draw_rectangle(Terminal& t) {
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("rectang\r");
    ASSERT_TRUE(t.wait_for("Specify first corner point: "));
    t.type("0,0\r");
    ASSERT_TRUE(t.wait_for("Specify other corner point: "));
    t.type("1000,500\r");
    ASSERT_TRUE(t.wait_for("Command: "));
}

}  // namespace

TEST(Terminal, CzechTextTypedIsKeptWithAndWithoutAModule) {
    const std::vector<std::vector<std::string>> runs = {{}, {"--load", vornui()}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args.empty() ? "no module" : "with VornUi");
        Terminal t(args);
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
        t.type("layer\r");
        ASSERT_TRUE(t.wait_for("[?/Make/Set/New/Color]: ")) << t.output();
        t.type("Make\r");
        ASSERT_TRUE(t.wait_for("Enter name for layer: ")) << t.output();
        t.type("Dlažba PŘÍRODNÍ é\r");
        ASSERT_TRUE(t.wait_for("[?/Make/Set/New/Color]: ")) << t.output();
        t.type("?\r");
        EXPECT_TRUE(t.wait_for("Dlažba PŘÍRODNÍ é  colour 7")) << t.output();
        ASSERT_TRUE(t.wait_for("[?/Make/Set/New/Color]: ")) << t.output();
        t.type("\r");
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
        t.type("ŽLUŤOUČKÝ\r");
        EXPECT_TRUE(t.wait_for("Unknown command \"ŽLUŤOUČKÝ\".")) << t.output();
        t.type("saveas czech.dxf\r");
        ASSERT_TRUE(t.wait_for("Saved czech.dxf.")) << t.output();
        t.type("quit\r");
        EXPECT_EQ(t.status(), 1);
        // The failing line is named by its number as typed.
        EXPECT_NE(t.output().find("line 6 failed: ŽLUŤOUČKÝ (unknown command ŽLUŤOUČKÝ)"), std::string::npos) << t.output();
        EXPECT_NE(read_file(t.file("czech.dxf")).find("Dlažba PŘÍRODNÍ é"), std::string::npos);
    }
}

TEST(Terminal, CtrlCCancelsTheCommandAndKeepsTheDrawing) {
    Terminal t({"--load", vornui()});
    ASSERT_NO_FATAL_FAILURE(draw_rectangle(t));
    // At a prompt of the host's own command.
    t.type("circle\r");
    ASSERT_TRUE(t.wait_for("Specify center point for circle: "));
    t.type("0,0\r");
    ASSERT_TRUE(t.wait_for("Specify radius of circle: "));
    t.type("12\x03");
    ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    // At a prompt of a module's command, and in its dialog.
    t.type("vfill\r");
    ASSERT_TRUE(t.wait_for("Vyberte vyplňovanou křivku: ")) << t.output();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("vfill\r");
    ASSERT_TRUE(t.wait_for("Vyberte vyplňovanou křivku: ")) << t.output();
    t.type("last\r");
    ASSERT_TRUE(t.wait_for("Parametry vyplnění")) << t.output();
    ASSERT_TRUE(t.wait_for("Storno")) << t.output();
    t.read_for(300);
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    // At the command prompt it clears what was typed.
    t.type("qui\x03");
    ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("saveas kept.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved kept.dxf.")) << t.output();
    t.type("quit\r");
    EXPECT_EQ(t.status(), 0) << t.output();
    std::string dxf = read_file(t.file("kept.dxf"));
    EXPECT_NE(dxf.find("LWPOLYLINE"), std::string::npos);
    EXPECT_EQ(dxf.find("\nCIRCLE"), std::string::npos);
    EXPECT_EQ(dxf.find("\nINSERT"), std::string::npos);
}

TEST(Terminal, AWrongAnswerToAMessageBoxIsToldAndTheNextBoxWaits) {
    Terminal t({"--load", vornui()});
    ASSERT_NO_FATAL_FAILURE(draw_rectangle(t));
    t.type("vfill\r");
    ASSERT_TRUE(t.wait_for("Vyberte vyplňovanou křivku: "));
    t.type("last\r");
    ASSERT_TRUE(t.wait_for("Storno")) << t.output();
    const std::string box = "[message box \"Chyba\" information ok] Musíte vybrat tvar pro vyplnění !";
    t.type("ok\r");
    ASSERT_TRUE(t.wait_for(box)) << t.output();
    t.type("answer maybe\r");
    ASSERT_TRUE(t.wait_for("ERROR: the message box has no button \"maybe\"")) << t.output();
    t.type("answer ok\r");
    ASSERT_TRUE(t.wait_for("Storno")) << t.output();
    t.type("ok\r");
    ASSERT_TRUE(t.wait_for(box)) << t.output();
    // The second box waits for its answer: the dialog is not shown again meanwhile.
    EXPECT_EQ(t.read_for(700).find("Storno"), std::string::npos) << t.output();
    t.type("answer ok\r");
    ASSERT_TRUE(t.wait_for("Storno")) << t.output();
    t.type("cancel\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("quit\r");
    // The rectangle was never saved.
    ASSERT_TRUE(t.wait_for("[Yes/No/Cancel] <Yes>: ")) << t.output();
    t.type("No\r");
    EXPECT_EQ(t.status(), 0) << t.output();
}

// Esc cancels as Ctrl-C does: at a prompt, in a dialog, and typed ahead of what follows it, which
// stays whole; the arrow keys (which the terminal sends beginning with Esc) still edit.
TEST(Terminal, EscCancelsAndTheArrowKeysStillEdit) {
    Terminal t({"--load", vornui()});
    ASSERT_NO_FATAL_FAILURE(draw_rectangle(t));
    t.type("vfill\r");
    ASSERT_TRUE(t.wait_for("Vyberte vyplňovanou křivku: ")) << t.output();
    t.type("\x1b");
    ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("vfill\r");
    ASSERT_TRUE(t.wait_for("Vyberte vyplňovanou křivku: ")) << t.output();
    t.type("last\r");
    ASSERT_TRUE(t.wait_for("Storno")) << t.output();
    t.read_for(300);
    t.type("\x1b");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    // An Esc with the next line typed right after it, as when both were typed while a command worked.
    t.type("\x1bsaveas kept.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved kept.dxf.")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    // The line before again (Up), its last word rubbed out after moving back over it and forth (Left,
    // Right), and a new one typed.
    t.type("\x1b[A\x1b[D\x1b[C\b\b\b\b\b\b\b\bagain.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved again.dxf.")) << t.output();
    t.type("quit\r");
    EXPECT_EQ(t.status(), 0) << t.output();
    EXPECT_NE(read_file(t.file("again.dxf")).find("LWPOLYLINE"), std::string::npos);
    EXPECT_EQ(read_file(t.file("kept.dxf")).find("\nINSERT"), std::string::npos);
}

// Unsaved changes are not dropped at a terminal without asking: quit, new and Ctrl-D ask whether to
// save them first; Cancel keeps the drawing, Yes saves it (asking for a name), No drops them.
TEST(Terminal, UnsavedChangesAreAskedForBeforeTheDrawingCloses) {
    Terminal t({});
    ASSERT_NO_FATAL_FAILURE(draw_rectangle(t));
    const std::string ask = "Save changes to Drawing1.dwg? [Yes/No/Cancel] <Yes>: ";
    t.type("quit\r");
    ASSERT_TRUE(t.wait_for(ask)) << t.output();
    t.type("Cancel\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("new\r");
    ASSERT_TRUE(t.wait_for(ask)) << t.output();
    t.type("\r");
    ASSERT_TRUE(t.wait_for("Enter file name: ")) << t.output();
    t.type("plan.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved plan.dxf.")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    // The new drawing, unchanged, closes without a question; changed, Ctrl-D asks too.
    t.type("circle\r");
    ASSERT_TRUE(t.wait_for("Specify center point for circle: "));
    t.type("-2741233.5,1204518.25\r");
    ASSERT_TRUE(t.wait_for("Specify radius of circle: "));
    t.type("4\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("\x04");
    ASSERT_TRUE(t.wait_for(ask)) << t.output();
    t.type("No\r");
    ASSERT_TRUE(t.wait_for("The changes to Drawing1.dwg are dropped.")) << t.output();
    EXPECT_EQ(t.status(), 0) << t.output();
    const std::string plan = read_file(t.file("plan.dxf"));
    EXPECT_NE(plan.find("LWPOLYLINE"), std::string::npos);
    EXPECT_EQ(plan.find("\nCIRCLE"), std::string::npos);
}

// Keys typed the moment a prompt shows are the line editor's: each answer is shown once and Ctrl-D
// right after the command prompt ends the input, however busy the machine is. Many prompts in a
// row, each answered at once, so that a moment when the terminal is in neither mode is met.
TEST(Terminal, KeysTypedAsSoonAsThePromptShowsAreReadOnce) {
    Terminal t({});
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    constexpr int kCircles = 60;
    for (int i = 0; i < kCircles; ++i) {
        t.type("circle\r");
        ASSERT_TRUE(t.wait_for("Specify center point for circle: ")) << t.output();
        t.type(std::to_string(10 * i) + ",0\r");
        ASSERT_TRUE(t.wait_for("Specify radius of circle: ")) << t.output();
        t.type("4\r");
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    }
    t.type("\x04");
    ASSERT_TRUE(t.wait_for("Save changes to Drawing1.dwg? [Yes/No/Cancel] <Yes>: ", 5000)) << t.output();
    t.type("No\r");
    EXPECT_EQ(t.status(), 0) << t.output();
    // Each answer once: the terminal's own echo would show it a second time on the next line.
    EXPECT_EQ(t.output().find("4\r\n4\r\n"), std::string::npos) << t.output();
    EXPECT_EQ(t.output().find("circle\r\ncircle\r\n"), std::string::npos) << t.output();
}
