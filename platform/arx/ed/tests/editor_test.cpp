// Contract tests of LISP functions, program-run commands, menus, the progress meter and temporary vectors.
#include <arx/ed/color.h>
#include <arx/ed/command.h>
#include <arx/ed/command_stack.h>
#include <arx/ed/editor_reactor.h>
#include <arx/ed/grdraw.h>
#include <arx/ed/lisp.h>
#include <arx/ed/menu.h>
#include <arx/ed/status_bar.h>
#include <arx/ed/sysvar.h>
#include <arx/rx/dynamic_linker.h>

#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <win/text.h>

#include "script_input.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using vorn::ed::testing::ScriptInput;

namespace {

// Casts each wide character to a char; used only to label failure messages.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// The module's functions are defined by sending it kLoadDwgMsg while the address of drawing is the
// LISP scope; calling one queues expressions that run only when the queue is run, and the
// transcript records both calls.
TEST(Lisp, ModuleFunctionsRunThroughTheSubroutineMessageAndTheQueue) {
    ScriptInput in({});
    ASSERT_TRUE(acrxLoadModule(vorn::win::from_utf8(LISP_MODULE).c_str(), false));
    HMODULE module = vorn::rx::loaded_modules().back().handle;
    int drawing = 0;
    vorn::ed::set_lisp_scope(&drawing);
    vorn::rx::send_message(module, AcRx::kLoadDwgMsg, nullptr);
    EXPECT_TRUE(vorn::ed::is_function_defined(L"c:HELLO"));

    EXPECT_EQ(vorn::ed::evaluate_lisp(L"(C:hello)"), vorn::ed::LispResult::ran);
    EXPECT_TRUE(vorn::ed::has_queued_expressions());
    EXPECT_TRUE(vorn::ed::run_queued_expressions());
    EXPECT_EQ(in.transcript, L"<hello 0><twice 42>");
    EXPECT_EQ(vorn::ed::last_lisp_value(), L"42");

    // An unknown name, an atom without parentheses and a string passed to twice each give their
    // own result.
    EXPECT_EQ(vorn::ed::evaluate_lisp(L"(nosuch)"), vorn::ed::LispResult::unknown);
    EXPECT_EQ(vorn::ed::evaluate_lisp(L"C:hello"), vorn::ed::LispResult::bad_syntax);
    EXPECT_EQ(vorn::ed::evaluate_lisp(L"(twice \"a\")"), vorn::ed::LispResult::failed);

    // Another drawing does not see them; unloading the module takes them away.
    int other = 0;
    vorn::ed::set_lisp_scope(&other);
    EXPECT_FALSE(vorn::ed::is_function_defined(L"C:hello"));
    vorn::ed::set_lisp_scope(&drawing);
    // Unloading the module takes its functions from the scope, and acedGetFunCode then gives
    // RTERROR.
    EXPECT_TRUE(acrxUnloadModule(vorn::win::from_utf8(LISP_MODULE).c_str()));
    EXPECT_FALSE(vorn::ed::is_function_defined(L"C:hello"));
    EXPECT_EQ(acedGetFunCode(), RTERROR);
    // The scope is dropped and cleared so later tests start without one.
    vorn::ed::drop_lisp_scope(&drawing);
    vorn::ed::set_lisp_scope(nullptr);
}

// A function code must be defined with acedDefun before acedRegFunc accepts a handler for it, and
// acedUndef needs both the name and its code.
TEST(Lisp, DefineUndefineAndRegisterNeedTheirFunction) {
    EXPECT_EQ(acedDefun(nullptr, 0), RTERROR);
    EXPECT_EQ(acedDefun(L"", 0), RTERROR);
    EXPECT_EQ(acedRegFunc([] { return RTNORM; }, 7), RTERROR);  // code 7 not defined
    EXPECT_EQ(acedDefun(L"f7", 7), RTNORM);
    EXPECT_EQ(acedRegFunc([] { return acedRetT(); }, 7), RTNORM);
    // F7 matches f7 in any case; the handler ignores its four arguments and returns T.
    EXPECT_EQ(vorn::ed::evaluate_lisp(L"(F7 1 2.5 \"x\" nil)"), vorn::ed::LispResult::ran);
    EXPECT_EQ(vorn::ed::last_lisp_value(), L"T");
    EXPECT_EQ(acedUndef(L"f7", 8), RTERROR);
    EXPECT_EQ(acedUndef(L"f7", 7), RTNORM);
    EXPECT_FALSE(vorn::ed::is_function_defined(L"f7"));
}

int g_ran = 0;
std::wstring g_answer;
// The first prompt takes a string with spaces, since its first argument is nonzero; the second
// takes a real and appends its integer part after a bar.
void answering_command() {
    ++g_ran;
    ACHAR s[64] = L"";
    if (acedGetString(1, L"\nPath: ", s) == RTNORM) g_answer = s;
    ads_real r;
    if (acedGetReal(L"\nNumber: ", &r) == RTNORM) g_answer += L"|" + std::to_wstring(static_cast<int>(r));
}

// acedCommandS answers the command's prompts from its own values, so the script's line stays
// unread; the path with a space fits because the string prompt accepts spaces, and RTSHORT 4
// answers the real prompt.
TEST(Command, ValuesAnswerTheCommandsPrompts) {
    ScriptInput in({L"never read"});
    ASSERT_EQ(acedRegCmds->addCommand(L"TEST_GROUP", L"ANSWERS", L"ANSWERS", 0, answering_command), Acad::eOk);
    g_answer.clear();
    EXPECT_EQ(acedCommandS(RTSTR, L"_.answers", RTSTR, L"Z:\\a b\\vorn.cuix", RTSHORT, 4, RTNONE), RTNORM);
    EXPECT_EQ(g_answer, L"Z:\\a b\\vorn.cuix|4");
    EXPECT_NE(in.transcript.find(L"Path: Z:\\a b\\vorn.cuix"), std::wstring::npos);
    EXPECT_EQ(in.consumed(), 0u);

    // Too few values: the command is cancelled, the script is not read.
    EXPECT_EQ(acedCommandS(RTSTR, L"answers", RTSTR, L"p", RTNONE), RTCAN);
    EXPECT_EQ(in.consumed(), 0u);
    // An unknown command name gives RTERROR.
    EXPECT_EQ(acedCommandS(RTSTR, L"nosuchcommand", RTNONE), RTERROR);
    acedRegCmds->removeGroup(L"TEST_GROUP");
}

// With CMDECHO 0 neither prompts nor answers reach the transcript; the variable is set back to 1
// before the check so a failure does not leave echo off for later tests.
TEST(Command, EchoOffKeepsPromptsOffTheCommandLine) {
    ScriptInput in({});
    acedRegCmds->addCommand(L"TEST_GROUP", L"ANSWERS", L"ANSWERS", 0, answering_command);
    vorn::ed::set_sysvar_int(L"CMDECHO", 0);
    EXPECT_EQ(acedCommandS(RTSTR, L"answers", RTSTR, L"p", RTREAL, 1.0, RTNONE), RTNORM);
    vorn::ed::set_sysvar_int(L"CMDECHO", 1);
    EXPECT_EQ(in.transcript, L"");
    acedRegCmds->removeGroup(L"TEST_GROUP");
}

// A main window with the menu bar File, Edit, View, Help, as a host has one.
class Menu : public ::testing::Test {
protected:
    // Builds a frame whose bar holds four empty pull-downs; Detach hands each popup to the bar and
    // the bar to the frame so the CMenu objects do not destroy them. The menu file, named with the
    // process id, defines group Vorn with the pull-down alias pop1, a separator and a nested
    // pull-down.
    void SetUp() override {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, L"host"));
        CMenu bar;
        bar.CreateMenu();
        for (const wchar_t* label : {L"File", L"Edit", L"View", L"Help"}) {
            CMenu pop;
            pop.CreatePopupMenu();
            bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(pop.Detach()), label);
        }
        frame->SetMenu(&bar);
        bar.Detach();
        app.m_pMainWnd = frame;
        path = std::filesystem::temp_directory_path() / ("vorn_menu_" + std::to_string(::getpid()) + ".cuix");
        std::ofstream(path) << "<MenuGroup name=\"Vorn\"><PopMenu alias=\"pop1\" label=\"Vorn\">"
                               "<Item label=\"Katalog...\" macro=\"^C^C_vcatalog\"/><Separator/>"
                               "<PopMenu label=\"Zdi\"><Item label=\"Nová zeď\" macro=\"^C^C_vwallcreate\"/></PopMenu>"
                               "</PopMenu></MenuGroup>";
    }
    // Unloads the group whatever the test left loaded, detaches the frame from the application,
    // then removes the file.
    void TearDown() override {
        vorn::ed::unload_menu_group(L"Vorn");
        app.m_pMainWnd = nullptr;
        if (frame) frame->DestroyWindow();  // the frame deletes itself
        std::filesystem::remove(path);
    }
    int bar_count() const { return frame->GetMenu()->GetMenuItemCount(); }
    // Reads a top-level label by its zero-based position.
    std::wstring bar_label(int i) const {
        CString text;
        frame->GetMenu()->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        return text.GetString();
    }
    CWinApp app;
    CFrameWnd* frame = nullptr;
    std::filesystem::path path;
};

// Group names match in any case; "P3=+Vorn.pop1" places pop1 at zero-based index 3, ahead of Help.
// menu_bar_text lists labels one per line, indents items two spaces per level, writes separators
// as "--" and macros in brackets.
TEST_F(Menu, LoadedGroupGoesIntoTheBarWhereTheCommandSays) {
    std::wstring error;
    EXPECT_FALSE(acedIsMenuGroupLoaded(L"Vorn"));
    ASSERT_TRUE(vorn::ed::load_menu_group(path.string(), error)) << narrow(error);
    EXPECT_TRUE(acedIsMenuGroupLoaded(L"VORN"));
    EXPECT_FALSE(vorn::ed::load_menu_group(path.string(), error));  // loaded already
    EXPECT_EQ(acedMenuCmd(L"P3=+Vorn.pop1"), RTNORM);
    ASSERT_EQ(bar_count(), 5);
    EXPECT_EQ(bar_label(3), L"Vorn");
    EXPECT_EQ(bar_label(4), L"Help");
    EXPECT_EQ(vorn::ed::menu_bar_text(),
              L"File\nEdit\nView\nVorn\n  Katalog...  [^C^C_vcatalog]\n  --\n  Zdi\n    Nová zeď  [^C^C_vwallcreate]\nHelp\n");
    EXPECT_EQ(acedMenuCmd(L"P99=+Vorn.pop1"), RTNORM);  // past the end: last
    EXPECT_EQ(bar_label(bar_count() - 1), L"Vorn");
    EXPECT_EQ(acedMenuCmd(L"P5=-"), RTNORM);
    EXPECT_EQ(bar_count(), 5);
    // Unloading the group takes its pull-down menus out of the bar; the host's stay.
    EXPECT_TRUE(vorn::ed::unload_menu_group(L"vorn"));
    EXPECT_EQ(vorn::ed::menu_bar_text(), L"File\nEdit\nView\nHelp\n");
}

// Before the group is loaded even a well-formed command fails; the others lack the P letter, a
// number, a non-negative position, a menu at position 9 or the "+" before the group name.
TEST_F(Menu, BadCommandsAndFilesAreRefused) {
    std::wstring error;
    EXPECT_FALSE(vorn::ed::load_menu_group("/nonexistent/vorn.cuix", error));
    EXPECT_FALSE(error.empty());
    for (const wchar_t* cmd : {L"P3=+Vorn.pop1", L"X1=+a.b", L"P=+Vorn.pop1", L"P-1=+Vorn.pop1", L"P9=-", L"P1=Vorn"})
        EXPECT_EQ(acedMenuCmd(cmd), RTERROR) << narrow(cmd);
    ASSERT_TRUE(vorn::ed::load_menu_group(path.string(), error));
    // A loaded group still refuses an alias it does not define.
    EXPECT_EQ(acedMenuCmd(L"P1=+Vorn.pop9"), RTERROR);
    // A host without a menu bar has nowhere to put a menu.
    HMENU bar = ::GetMenu(frame->GetSafeHwnd());
    frame->SetMenu(nullptr);
    ::DestroyMenu(bar);
    EXPECT_EQ(acedMenuCmd(L"P1=+Vorn.pop1"), RTERROR);
    EXPECT_EQ(vorn::ed::menu_bar_text(), L"");
}

// The display callback records each shown position, or -1 when the meter is hidden, and the
// transcript length at the moment it is hidden.
TEST(StatusBar, MeterClampsAndLeavesLinesInTheTranscript) {
    ScriptInput in({});
    std::vector<int> shown;
    std::size_t transcriptWhenCleared = 0;
    vorn::ed::set_progress_display([&](const vorn::ed::ProgressMeter& m) {
        shown.push_back(m.shown ? m.pos : -1);
        if (!m.shown) transcriptWhenCleared = in.transcript.size();
    });
    // Setting a position before any meter exists gives -1.
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(5), -1);
    // The range 0 to 100 gives 0 and shows position 0; 250 is clamped to the maximum 100.
    EXPECT_EQ(acedSetStatusBarProgressMeter(L"Probíhá vytváření výplně", 0, 100), 0);
    acedSetStatusBarProgressMeterPos(40);
    acedSetStatusBarProgressMeterPos(250);
    EXPECT_EQ(vorn::ed::progress_meter().pos, 100);
    acedRestoreStatusBar();
    EXPECT_FALSE(vorn::ed::progress_meter().shown);
    EXPECT_EQ(shown, (std::vector<int>{0, 40, 100, -1}));
    // The meter's text is written once when it starts and once with the final percentage when it
    // is restored.
    EXPECT_EQ(in.transcript, L"[Probíhá vytváření výplně]\n[Probíhá vytváření výplně: 100%]\n");
    // The bar was taken away before the last line was written, not drawn under it.
    EXPECT_EQ(transcriptWhenCleared, std::wstring(L"[Probíhá vytváření výplně]\n").size());
    // An empty range, minimum equal to maximum, is refused with -1.
    EXPECT_EQ(acedSetStatusBarProgressMeter(L"x", 5, 5), -1);
    vorn::ed::set_progress_display(nullptr);
}

// acedGrDraw keeps each vector with its colour until acedRedraw clears them; the list is cleared
// first so vectors from earlier tests do not count.
TEST(GrDraw, VectorsAreRecordedUntilARedraw) {
    ads_point a = {0, 0, 0}, b = {1, 2, 0};
    vorn::ed::clear_temporary_vectors();
    EXPECT_EQ(acedGrDraw(a, b, 2, 0), RTNORM);
    ASSERT_EQ(vorn::ed::temporary_vectors().size(), 1u);
    EXPECT_EQ(vorn::ed::temporary_vectors()[0].color, 2);
    EXPECT_DOUBLE_EQ(vorn::ed::temporary_vectors()[0].to[1], 2);
    acedRedraw(nullptr, 0);
    EXPECT_TRUE(vorn::ed::temporary_vectors().empty());
}

}  // namespace

namespace {

// Each index must give its colour within one unit per channel; besides 7 and 255, the indexes 0
// and 256 also give white. acedGetRGB packs the same colours as the RGB macro does.
TEST(Color, StandardIndexesGiveTheirColours) {
    struct Case { int index; unsigned char r, g, b; } cases[] = {
        {1, 255, 0, 0}, {2, 255, 255, 0}, {5, 0, 0, 255}, {7, 255, 255, 255}, {8, 128, 128, 128},
        {10, 255, 0, 0}, {11, 255, 128, 128}, {12, 166, 0, 0}, {14, 128, 0, 0}, {30, 255, 128, 0},
        {40, 255, 191, 0}, {90, 0, 255, 0}, {130, 0, 255, 255}, {170, 0, 0, 255}, {250, 51, 51, 51},
        {255, 255, 255, 255}, {256, 255, 255, 255}, {0, 255, 255, 255},
    };
    for (auto& c : cases) {
        vorn::ed::Rgb rgb = vorn::ed::color_index_rgb(c.index);
        EXPECT_NEAR(rgb.r, c.r, 1) << c.index;
        EXPECT_NEAR(rgb.g, c.g, 1) << c.index;
        EXPECT_NEAR(rgb.b, c.b, 1) << c.index;
    }
    EXPECT_EQ(acedGetRGB(1), RGB(255, 0, 0));
    EXPECT_EQ(acedGetRGB(5), RGB(0, 0, 255));
}

}  // namespace

namespace {

// Appends one entry per notification, so the log shows both the order and how many times each
// reactor call arrived.
struct Recorder : AcEditorReactor {
    std::wstring log;
    void commandWillStart(const ACHAR* c) override { log += L"start " + std::wstring(c) + L";"; }
    void commandEnded(const ACHAR* c) override { log += L"ended " + std::wstring(c) + L";"; }
    void commandCancelled(const ACHAR* c) override { log += L"cancelled " + std::wstring(c) + L";"; }
    void commandFailed(const ACHAR* c) override { log += L"failed " + std::wstring(c) + L";"; }
};

void asking() {
    ads_real r;
    acedGetReal(L"R: ", &r);
}
void throwing() { throw std::runtime_error("boom"); }

// The reactor is added twice yet each event is logged once. The script answers the first ASKING
// with 1 and cancels the second with ^C, and THROWING fails; once the reactor is removed, the last
// THROWING is not logged.
TEST(EditorReactor, EachCommandStartsAndEndsOneWay) {
    Recorder rec;
    acedEditor->addReactor(&rec);
    acedEditor->addReactor(&rec);
    acedRegCmds->addCommand(L"TEST_GROUP", L"ASKING", L"ASKING", 0, asking);
    acedRegCmds->addCommand(L"TEST_GROUP", L"THROWING", L"THROWING", 0, throwing);
    {
        ScriptInput in({L"1", L"^C"});
        vorn::ed::invoke_command(L"asking");
        vorn::ed::invoke_command(L"asking");
        vorn::ed::invoke_command(L"throwing");
    }
    acedEditor->removeReactor(&rec);
    vorn::ed::invoke_command(L"throwing");
    acedRegCmds->removeGroup(L"TEST_GROUP");
    EXPECT_EQ(rec.log, L"start ASKING;ended ASKING;start ASKING;cancelled ASKING;start THROWING;failed THROWING;");
}

}  // namespace
