// Ctrl-C and Esc while a long command works: the command stops between its steps, says so, and the
// drawing is as it was before it; at a real pseudo-terminal, judged by ezdxf on the saved drawings.
#include "host_runner.h"
#include "pseudo_terminal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using vorn::test::Terminal;

namespace {

// Model space's entity kinds and every block with its entity kinds, as ezdxf reads the drawing.
std::string contents(const fs::path& file) {
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                      "print(sorted(e.dxftype() for e in d.modelspace())); "
                      "print(sorted((b.name, len(b)) for b in d.blocks))\" '" + file.string() + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

}  // namespace

TEST(UserBreak, CtrlCOrEscDuringALargeFillLeavesTheDrawingAsItWas) {
    Terminal t({"--load", vorn::test::stage_dir() + "/vornui.arx"});
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    // A yard of 120 x 80 m far from the origin: its fill takes seconds, the break a moment.
    t.type("rectang\r");
    ASSERT_TRUE(t.wait_for("Specify first corner point: "));
    t.type("-2741233.5,1204518.25\r");
    ASSERT_TRUE(t.wait_for("Specify other corner point: "));
    t.type("-2621233.5,1284518.25\r");
    ASSERT_TRUE(t.wait_for("Command: "));
    t.type("saveas before.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved before.dxf.")) << t.output();
    for (const char* key : {"\x03", "\x1b"}) {
        SCOPED_TRACE(key[0] == 3 ? "Ctrl-C" : "Esc");
        t.type("vfill\r");
        ASSERT_TRUE(t.wait_for("Vyberte vyplňovanou křivku: ")) << t.output();
        t.type("last\r");
        ASSERT_TRUE(t.wait_for("Storno")) << t.output();
        for (const char* action : {"click 1014\r", "tree 1006 VORN/Jednotlivé prvky VORN/Dlažba\r",
                                   "select 1007 VORN - KIPRAN\r", "ok\r", "ok\r", "ok\r"})
            t.type(action);
        ASSERT_TRUE(t.wait_for("[Probíhá vytváření výplně]")) << t.output();
        t.type(key);
        ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    }
    // The fill neither finished nor left pieces, blocks or a failure message behind.
    EXPECT_EQ(t.output().find("[Probíhá ořezávání prvků]"), std::string::npos) << t.output();
    EXPECT_EQ(t.output().find("CHYBA"), std::string::npos) << t.output();
    t.type("saveas after.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved after.dxf.")) << t.output();
    // Undo still takes back the rectangle, the command before the cancelled ones.
    t.type("undo\r");
    ASSERT_TRUE(t.wait_for("Enter the number of operations to undo <1>: ")) << t.output();
    t.type("\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("saveas undone.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved undone.dxf.")) << t.output();
    t.type("quit\r");
    EXPECT_EQ(t.status(), 0) << t.output();
    std::string before = contents(t.file("before.dxf"));
    EXPECT_EQ(before.substr(0, before.find('\n')), "['LWPOLYLINE']");
    EXPECT_EQ(contents(t.file("after.dxf")), before);
    std::string undone = contents(t.file("undone.dxf"));
    EXPECT_EQ(undone.substr(0, undone.find('\n')), "[]");
}
