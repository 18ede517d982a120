// Two hosts and one drawing: the lock file of an open drawing tells the second host who has it open,
// lets it work on a read-only copy, goes with the drawing and is taken over when its host was killed;
// a save over a file another program changed asks first. Through real pseudo-terminals.
#include "ezdxf_plan.h"
#include "host_runner.h"
#include "pseudo_terminal.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using vorn::test::Terminal;
using vorn::test::ezdxf_model_space;
using vorn::test::read_file;
using vorn::test::write_survey_plan;

namespace {

fs::path lock_of(const fs::path& drawing) { return drawing.string() + ".vornlock"; }

}  // namespace

TEST(DrawingLock, ASecondHostIsToldWhoHasTheDrawingAndWorksOnAReadOnlyCopy) {
    Terminal first({});
    const fs::path plan = first.file("plan.dxf");
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan, false));
    ASSERT_TRUE(first.wait_for("Command: ")) << first.output();
    first.type("open plan.dxf\r");
    ASSERT_TRUE(first.wait_for("Opened plan.dxf.")) << first.output();
    ASSERT_TRUE(first.wait_for("Command: ")) << first.output();
    const std::string holder = "(process " + std::to_string(first.pid()) + ")";
    EXPECT_NE(read_file(lock_of(plan)).find("process=" + std::to_string(first.pid())), std::string::npos);

    Terminal second({}, first.folder());
    ASSERT_TRUE(second.wait_for("Command: ")) << second.output();
    second.type("open plan.dxf\r");
    ASSERT_TRUE(second.wait_for("plan.dxf is open by ")) << second.output();
    ASSERT_TRUE(second.wait_for(holder)) << second.output();
    ASSERT_TRUE(second.wait_for("Open it read-only? [Yes/No] <Yes>: ")) << second.output();
    second.type("\r");
    ASSERT_TRUE(second.wait_for("Opened plan.dxf read-only.")) << second.output();
    ASSERT_NO_FATAL_FAILURE(vorn::test::draw_circle(second, "-2741000,1204600", "40"));
    // Neither its own name nor saveas to it writes under the host that has the drawing open.
    second.type("save\r");
    ASSERT_TRUE(second.wait_for("it is open by ")) << second.output();
    ASSERT_TRUE(second.wait_for("this copy is read-only: save it under another name with saveas.")) << second.output();
    second.type("saveas plan.dxf\r");
    ASSERT_TRUE(second.wait_for("it is open by ")) << second.output();
    ASSERT_TRUE(second.wait_for("Command: ")) << second.output();
    second.type("saveas copy.dxf\r");
    ASSERT_TRUE(second.wait_for("Saved copy.dxf.")) << second.output();
    // The copy is the second host's now; the first host saves its own drawing as before.
    EXPECT_NE(read_file(lock_of(first.file("copy.dxf"))).find("process=" + std::to_string(second.pid())), std::string::npos);
    first.type("save\r");
    ASSERT_TRUE(first.wait_for("Saved plan.dxf.")) << first.output();
    EXPECT_EQ(ezdxf_model_space(plan), "LINE");
    EXPECT_EQ(ezdxf_model_space(first.file("copy.dxf")), "LINE CIRCLE");
    EXPECT_EQ(second.output().find("Saved plan.dxf."), std::string::npos) << second.output();
    second.type("quit\r");
    EXPECT_EQ(second.status(), 1) << second.output();  // the refused saves failed their lines
    EXPECT_FALSE(fs::exists(lock_of(first.file("copy.dxf"))));
    EXPECT_TRUE(fs::exists(lock_of(plan)));
    first.type("quit\r");
    EXPECT_EQ(first.status(), 0) << first.output();
    EXPECT_FALSE(fs::exists(lock_of(plan)));
}

// Closing the drawing in any way lets its lock go; a host that was killed leaves its lock, which the
// next host knows for stale and takes over.
TEST(DrawingLock, TheLockGoesWithTheDrawingAndAKilledHostsLockIsTakenOver) {
    Terminal keeper({});  // only the folder and its user
    const fs::path plan = keeper.file("plan.dxf");
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan, false));
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(keeper.file("other.dxf"), true));
    for (const char* closing : {"new\r", "open other.dxf\r", "quit\r"}) {
        SCOPED_TRACE(closing);
        Terminal t({"plan.dxf"}, keeper.folder());
        ASSERT_TRUE(t.wait_for("Opened plan.dxf.")) << t.output();
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
        EXPECT_TRUE(fs::exists(lock_of(plan)));
        t.type(closing);
        if (std::string(closing) == "quit\r") EXPECT_EQ(t.status(), 0) << t.output();
        else ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
        EXPECT_FALSE(fs::exists(lock_of(plan))) << t.output();
    }
    {
        Terminal killed({"plan.dxf"}, keeper.folder());
        ASSERT_TRUE(killed.wait_for("Opened plan.dxf.")) << killed.output();
        killed.kill_now();
    }
    ASSERT_TRUE(fs::exists(lock_of(plan)));
    auto run = vorn::test::run_host("open " + plan.string() + "\ncircle\n-2741000,1204600\n40\nsave\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("a host that is no longer running; the lock is taken over."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("read-only"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Saved " + plan.string() + "."), std::string::npos) << run.out;
    EXPECT_EQ(ezdxf_model_space(plan), "LINE CIRCLE");
    EXPECT_FALSE(fs::exists(lock_of(plan)));
}

// Another program rewrote the drawing while it was open: save asks before it replaces that work;
// No keeps the other program's file byte for byte, Yes replaces it, and the next save asks no more.
TEST(DrawingLock, ASaveOverAFileChangedOnDiskAsksFirst) {
    Terminal t({});
    const fs::path plan = t.file("plan.dxf");
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan, false));
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("open plan.dxf\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan, true));
    const std::string theirs = read_file(plan);
    t.type("line\r");
    ASSERT_TRUE(t.wait_for("Specify first point: ")) << t.output();
    t.type("-2741233.5,1204000\r");
    ASSERT_TRUE(t.wait_for("Specify next point or [Close/Undo]: ")) << t.output();
    t.type("-2740233.5,1204000\r");
    t.type("\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    const std::string ask = "plan.dxf was changed on disk since it was opened here. Replace it? [Yes/No] <No>: ";
    t.type("save\r");
    ASSERT_TRUE(t.wait_for(ask)) << t.output();
    t.type("\r");
    ASSERT_TRUE(t.wait_for("The drawing was not saved.")) << t.output();
    EXPECT_EQ(read_file(plan), theirs);
    t.type("save\r");
    ASSERT_TRUE(t.wait_for(ask)) << t.output();
    t.type("Yes\r");
    ASSERT_TRUE(t.wait_for("Saved ")) << t.output();
    EXPECT_EQ(ezdxf_model_space(plan), "LINE LINE");
    t.type("save\r");
    std::size_t before = t.output().size();
    ASSERT_TRUE(t.wait_for("Saved ")) << t.output();
    EXPECT_EQ(t.output().find("changed on disk", before), std::string::npos) << t.output();
    t.type("quit\r");
    EXPECT_EQ(t.status(), 0) << t.output();
}

// A link planted where the lock file goes is never followed: the file it names keeps its bytes, and
// the drawing opens and saves, saying that other hosts are not told.
TEST(DrawingLock, ALinkPlantedAsTheLockFileIsNotWrittenThrough) {
    const fs::path folder = fs::temp_directory_path() / ("vornhost_lock_link_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path plan = folder / "plan.dxf", victim = folder / "victim.txt";
    ASSERT_NO_FATAL_FAILURE(write_survey_plan(plan, false));
    std::ofstream(victim) << "keep me\n";
    fs::create_symlink(victim, lock_of(plan));
    auto run = vorn::test::run_host("open " + plan.string() + "\ncircle\n-2741000,1204600\n40\nsave\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Warning: cannot make the lock file " + lock_of(plan).string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("other hosts are not told that the drawing is open."), std::string::npos) << run.out;
    EXPECT_EQ(read_file(victim), "keep me\n");
    EXPECT_TRUE(fs::is_symlink(lock_of(plan)));
    EXPECT_EQ(ezdxf_model_space(plan), "LINE CIRCLE");
    fs::remove_all(folder);
}
