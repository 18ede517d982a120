// Drawings opened read-only: another host's drawing taken as a read-only copy, a file that cannot be
// written, a drawing named on the command line. A read-only drawing says so to the modules that ask,
// takes changes, never writes over its own file (also once the other host has quit), and becomes an
// ordinary drawing when it is saved under another name. Two real hosts where the lock is the point.
#include "ezdxf_plan.h"
#include "host_runner.h"
#include "pseudo_terminal.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using vorn::test::Terminal;
using vorn::test::ezdxf_model_space;
using vorn::test::read_file;
using vorn::test::write_survey_plan;

namespace {

// The file loses every write permission, as a drawing on a read-only share or one marked read-only.
void write_protect(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// A folder of its own for a script's drawings, gone with the test.
struct Folder {
    fs::path path;
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

// The second host keeps its read-only copy read-only after the first host has quit: its save does not
// write over what the first host left, and the question at quit saves the changes under a new name.
TEST(ReadOnlyDrawing, ACopyStaysReadOnlyAfterTheOtherHostHasQuit) {
    Terminal first({});
    const fs::path plan = first.file("plan.dxf");
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan));
    ASSERT_TRUE(first.wait_for("Command: ")) << first.output();
    first.type("open plan.dxf\r");
    ASSERT_TRUE(first.wait_for("Opened plan.dxf.")) << first.output();
    ASSERT_TRUE(first.wait_for("Command: ")) << first.output();

    Terminal second({"--load", PROBE_MODULE}, first.folder());
    ASSERT_TRUE(second.wait_for("Command: ")) << second.output();
    second.type("open plan.dxf\r");
    ASSERT_TRUE(second.wait_for("Open it read-only? [Yes/No] <Yes>: ")) << second.output();
    second.type("Yes\r");
    ASSERT_TRUE(second.wait_for("Opened plan.dxf read-only.")) << second.output();
    ASSERT_TRUE(second.wait_for("Command: ")) << second.output();
    ASSERT_NO_FATAL_FAILURE(vorn::test::draw_circle(second, "-2741000,1204600", "40"));

    first.type("quit\r");
    ASSERT_EQ(first.status(), 0) << first.output();
    const std::string left = read_file(plan);

    second.type("save\r");
    ASSERT_TRUE(second.wait_for("Cannot save plan.dxf: the drawing is read-only: save it under another name with saveas."))
        << second.output();
    ASSERT_TRUE(second.wait_for("Command: ")) << second.output();
    second.type("saveas plan.dxf\r");
    ASSERT_TRUE(second.wait_for("the drawing is read-only")) << second.output();
    ASSERT_TRUE(second.wait_for("Command: ")) << second.output();
    EXPECT_EQ(read_file(plan), left);
    second.type("treadonly\r");
    ASSERT_TRUE(second.wait_for("<read-only>")) << second.output();

    second.type("quit\r");
    ASSERT_TRUE(second.wait_for("Save changes to ")) << second.output();
    second.type("\r");
    ASSERT_TRUE(second.wait_for("plan.dxf is read-only: save it under another name.")) << second.output();
    ASSERT_TRUE(second.wait_for("Enter file name: ")) << second.output();
    second.type("copy.dxf\r");
    ASSERT_TRUE(second.wait_for("Saved copy.dxf.")) << second.output();
    EXPECT_EQ(second.status(), 1) << second.output();  // the refused saves failed their lines
    EXPECT_EQ(second.output().find("Saved plan.dxf"), std::string::npos) << second.output();
    EXPECT_EQ(read_file(plan), left);
    EXPECT_EQ(ezdxf_model_space(plan), "LINE");
    EXPECT_EQ(ezdxf_model_space(first.file("copy.dxf")), "LINE CIRCLE");
    EXPECT_FALSE(fs::exists(plan.string() + ".vornlock"));
}

// Each way a drawing comes to be open, and what a module asking the drawing learns: a copy of another
// host's drawing (a script goes on read-only) and a write-protected file are read-only; a drawing
// this host may write, a new one, and a read-only one saved under a name of its own are not.
TEST(ReadOnlyDrawing, ModulesAreToldWhichDrawingsAreReadOnly) {
    Terminal holder({});
    const fs::path held = holder.file("held.dxf"), free = holder.file("free.dxf"), locked = holder.file("locked.dxf");
    for (const auto& f : {held, free, locked}) ASSERT_NO_FATAL_FAILURE(write_survey_plan(f));
    write_protect(locked);
    ASSERT_TRUE(holder.wait_for("Command: ")) << holder.output();
    holder.type("open held.dxf\r");
    ASSERT_TRUE(holder.wait_for("Opened held.dxf.")) << holder.output();
    ASSERT_TRUE(holder.wait_for("Command: ")) << holder.output();

    struct Case {
        std::string opening;  // the script lines that make the drawing the open one
        std::string says;     // what the host says of the open
        const char* answer;
    };
    const std::string copy = (holder.folder() / "copy.dxf").string(), second = (holder.folder() / "second.dxf").string();
    const Case cases[] = {
        {"open " + held.string() + "\n", "Opened " + held.string() + " read-only.", "<read-only>"},
        {"open " + locked.string() + "\n", locked.string() + " is write-protected.", "<read-only>"},
        {"open " + free.string() + "\n", "Opened " + free.string() + ".", "<writable>"},
        {"new\n", "", "<writable>"},
        {"open " + held.string() + "\nsaveas " + copy + "\n", "Saved " + copy + ".", "<writable>"},
        {"open " + locked.string() + "\nsaveas " + second + "\n", "Saved " + second + ".", "<writable>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        auto run = vorn::test::run_host("appload " + std::string(PROBE_MODULE) + "\n" + c.opening + "treadonly\nquit\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(std::string("treadonly\n") + c.answer + "\n"), std::string::npos) << run.out;
    }
    holder.type("quit\r");
    EXPECT_EQ(holder.status(), 0) << holder.output();
}

// A write-protected drawing takes changes but is never written over: not by save, not by saveas to
// its name; another write-protected file is not replaced by saveas either, whatever the answer.
TEST(ReadOnlyDrawing, AWriteProtectedFileIsNotSavedOver) {
    Folder folder("vornhost_write_protected");
    const fs::path plan = folder.path / "plan.dxf", other = folder.path / "other.dxf", copy = folder.path / "copy.dxf";
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan));
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(other));
    write_protect(plan);
    write_protect(other);
    const std::string plan_bytes = read_file(plan), other_bytes = read_file(other);
    auto run = vorn::test::run_host("open " + plan.string() + "\ncircle\n-2741000,1204600\n40\nsave\nsaveas " + plan.string() +
                                    "\nsaveas " + other.string() + "\nYes\nsaveas " + copy.string() + "\nsave\nquit\n");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Opened " + plan.string() + " read-only."), std::string::npos) << run.out;
    EXPECT_EQ(count_of(run.out, "Cannot save " + plan.string() + ": the drawing is read-only: save it under another name with saveas."), 2u)
        << run.out;
    EXPECT_NE(run.out.find("Cannot save " + other.string() + ": the file is write-protected."), std::string::npos) << run.out;
    EXPECT_EQ(count_of(run.out, "Saved " + copy.string() + "."), 2u) << run.out;
    EXPECT_EQ(run.out.find("Saved " + plan.string()), std::string::npos) << run.out;
    EXPECT_EQ(read_file(plan), plan_bytes);
    EXPECT_EQ(read_file(other), other_bytes);
    EXPECT_EQ(ezdxf_model_space(copy), "LINE CIRCLE");
    EXPECT_EQ((fs::status(plan).permissions() & fs::perms::owner_write), fs::perms::none);
}

// A drawing named on the host's command line while another host has it open: at a terminal the host
// asks as open asks (No leaves the new drawing, Yes opens the read-only copy); a script goes on
// read-only without taking a line of its input for an answer.
TEST(ReadOnlyDrawing, ADrawingOnTheCommandLineAsksAtATerminalAsOpenDoes) {
    Terminal holder({});
    const fs::path plan = holder.file("plan.dxf");
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan));
    ASSERT_TRUE(holder.wait_for("Command: ")) << holder.output();
    holder.type("open plan.dxf\r");
    ASSERT_TRUE(holder.wait_for("Opened plan.dxf.")) << holder.output();
    ASSERT_TRUE(holder.wait_for("Command: ")) << holder.output();

    {
        Terminal t({"--load", PROBE_MODULE, "plan.dxf"}, holder.folder());
        ASSERT_TRUE(t.wait_for("plan.dxf is open by ")) << t.output();
        ASSERT_TRUE(t.wait_for("Open it read-only? [Yes/No] <Yes>: ", 5000)) << t.output();
        t.type("No\r");
        ASSERT_TRUE(t.wait_for("The drawing was not opened.")) << t.output();
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
        t.type("treadonly\r");
        ASSERT_TRUE(t.wait_for("<writable>")) << t.output();
        t.type("quit\r");
        EXPECT_EQ(t.status(), 0) << t.output();
        EXPECT_EQ(t.output().find("Opened plan.dxf"), std::string::npos) << t.output();
    }
    {
        Terminal t({"--load", PROBE_MODULE, "plan.dxf"}, holder.folder());
        ASSERT_TRUE(t.wait_for("Open it read-only? [Yes/No] <Yes>: ", 5000)) << t.output();
        t.type("\r");
        ASSERT_TRUE(t.wait_for("Opened plan.dxf read-only.")) << t.output();
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
        t.type("treadonly\r");
        ASSERT_TRUE(t.wait_for("<read-only>")) << t.output();
        t.type("quit\r");
        EXPECT_EQ(t.status(), 0) << t.output();
    }
    auto run = vorn::test::run_host("treadonly\nquit\n", "--load " + std::string(PROBE_MODULE) + " '" + plan.string() + "'");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Opened " + plan.string() + " read-only."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Open it read-only?"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("treadonly\n<read-only>\n"), std::string::npos) << run.out;
    holder.type("quit\r");
    EXPECT_EQ(holder.status(), 0) << holder.output();
    EXPECT_FALSE(fs::exists(plan.string() + ".vornlock"));
}
