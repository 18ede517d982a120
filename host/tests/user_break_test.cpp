// Ctrl-C and Esc while a long command works: the command stops between its steps, says so, and the
// drawing is as it was before it; at a real pseudo-terminal, judged by ezdxf on the saved drawings.
#include "host_runner.h"
#include "pseudo_terminal.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::test::Terminal;
using vorn::test::read_file;

namespace {

// Model space's entity kinds and every block with its entity kinds, as ezdxf reads the drawing.
std::string contents(const fs::path& file) {
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                      "print(sorted(e.dxftype() for e in d.modelspace())); "
                      "print(sorted((b.name, len(b)) for b in d.blocks))\" '" + file.string() + "' 2>&1";
    return vorn::test::command_output(cmd);
}

// The same for a drawing of thousands of pieces: how many entities of each kind, the blocks with their
// sizes, and a digest of every reference's block, place and turn.
std::string pieces(const fs::path& file) {
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys,collections,hashlib; d=ezdxf.readfile(sys.argv[1]); "
                      "m=d.modelspace(); print(sorted(collections.Counter(e.dxftype() for e in m).items())); "
                      "print(sorted((b.name, len(b)) for b in d.blocks)); "
                      "r=sorted('%s %.3f %.3f %.6f' % (e.dxf.name, e.dxf.insert.x, e.dxf.insert.y, e.dxf.rotation) "
                      "for e in m.query('INSERT')); print(hashlib.sha1(chr(10).join(r).encode()).hexdigest())\" '" +
                      file.string() + "' 2>&1";
    return vorn::test::command_output(cmd);
}

// A drawing of another program too large to read or save in a moment: ezdxf's empty drawing with
// 100,000 lines of a survey grid far from the origin spliced into its model space.
void write_large_drawing(const fs::path& file) {
    std::string cmd =
        "/usr/bin/python3 -c \"import ezdxf,sys,io\n"
        "d=ezdxf.new(); s=io.StringIO(); d.write(s); t=s.getvalue()\n"
        "msp=d.modelspace().block_record_handle\n"
        "h=0x100000\n"
        "rows=[]\n"
        "for i in range(100000):\n"
        "  x=-2741233.5+(i%600)*10.0; y=1204518.25+(i//600)*10.0\n"
        "  rows.append('0\\nLINE\\n5\\n%X\\n330\\n%s\\n100\\nAcDbEntity\\n8\\n0\\n100\\nAcDbLine\\n10\\n%r\\n20\\n%r\\n30\\n0.0\\n11\\n%r\\n21\\n%r\\n31\\n0.0\\n' % (h+i, msp, x, y, x+8.0, y))\n"
        "at=t.index('ENTITIES\\n')+len('ENTITIES\\n')\n"
        "open(sys.argv[1],'w').write(t[:at]+''.join(rows)+t[at:])\" '" + file.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

std::vector<std::string> temporaries_in(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".vornsave-") != std::string::npos) found.push_back(entry.path().filename());
    return found;
}

// vfill of the last entity: its dialog is shown.
void open_fill_dialog_of_last(Terminal& t) {
    t.type("vfill\r");
    ASSERT_TRUE(t.wait_for("Vyberte vyplňovanou křivku: ")) << t.output();
    t.type("last\r");
    ASSERT_TRUE(t.wait_for("Storno")) << t.output();
}

// vfill of the last entity with the paving KIPRAN, chosen in the catalogue: the fill starts.
void start_fill_of_last(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(open_fill_dialog_of_last(t));
    for (const char* action : {"click 1014\r", "tree 1006 VORN/Jednotlivé prvky VORN/Dlažba\r",
                               "select 1007 VORN - KIPRAN\r", "ok\r", "ok\r", "ok\r"})
        t.type(action);
}

}  // namespace

// Ctrl-C once the command runs: the reading stops and the open drawing stays; the saving
// stops and the file on disk is the one it replaced, with no temporary left beside it.
TEST(UserBreak, CtrlCDuringOpenOrSaveLeavesTheDrawingAndTheFileAsBefore) {
    Terminal t({});
    const fs::path big = t.file("big.dxf");
    ASSERT_NO_FATAL_FAILURE(write_large_drawing(big));
    const std::string theirs = read_file(big);
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    ASSERT_NO_FATAL_FAILURE(vorn::test::draw_circle(t, "-2741000,1204600", "40"));
    t.type("saveas kept.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved kept.dxf.")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    // The break once the command runs: the line editor has handed the line on and left it. The path
    // is whole, so that the drawing's save asks for no name.
    const std::string open = "open " + big.string() + "\r";
    t.type(open);
    ASSERT_TRUE(t.wait_for(open + "\n")) << t.output();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    EXPECT_EQ(t.output().find("Opened "), std::string::npos) << t.output();
    EXPECT_EQ(t.output().find("Cannot open"), std::string::npos) << t.output();
    // The drawing that stayed is the one saved before, under its name.
    ASSERT_NO_FATAL_FAILURE(vorn::test::draw_circle(t, "-2741000,1204700", "20"));
    t.type("save\r");
    ASSERT_TRUE(t.wait_for("Saved kept.dxf.")) << t.output();
    std::string kept = contents(t.file("kept.dxf"));
    EXPECT_EQ(kept.substr(0, kept.find('\n')), "['CIRCLE', 'CIRCLE']");

    t.type(open);
    ASSERT_TRUE(t.wait_for("Opened " + big.string() + ".", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("erase\r");
    ASSERT_TRUE(t.wait_for("Select objects: ")) << t.output();
    t.type("last\r\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("save\r");
    ASSERT_TRUE(t.wait_for("save\r\n")) << t.output();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    EXPECT_EQ(t.output().find("Saved " + big.string()), std::string::npos) << t.output();
    EXPECT_EQ(t.output().find("Cannot save"), std::string::npos) << t.output();
    EXPECT_TRUE(read_file(big) == theirs) << "the drawing on disk was replaced";
    EXPECT_EQ(temporaries_in(t.folder()), std::vector<std::string>{});
    t.type("quit\r");
    ASSERT_TRUE(t.wait_for("[Yes/No/Cancel] <Yes>: ")) << t.output();
    t.type("No\r");
    EXPECT_EQ(t.status(), 0) << t.output();
}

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
    // Esc with the next line typed right after it: the line is kept and runs once the fill stopped.
    for (const std::string keys : {"\x03", "\x1bsaveas esc.dxf\r"}) {
        SCOPED_TRACE(keys[0] == 3 ? "Ctrl-C" : "Esc");
        ASSERT_NO_FATAL_FAILURE(start_fill_of_last(t));
        ASSERT_TRUE(t.wait_for("[Probíhá vytváření výplně]")) << t.output();
        t.type(keys);
        ASSERT_TRUE(t.wait_for("*Cancel*")) << t.output();
        ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    }
    ASSERT_TRUE(t.wait_for("Saved esc.dxf.")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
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
    EXPECT_EQ(contents(t.file("esc.dxf")), before);
    std::string undone = contents(t.file("undone.dxf"));
    EXPECT_EQ(undone.substr(0, undone.find('\n')), "[]");
}

// The batch trim cuts pieces one by one into the drawing: stopped halfway, every piece is back.
TEST(UserBreak, CtrlCDuringATrimGivesBackEveryPiece) {
    Terminal t({"--load", vorn::test::stage_dir() + "/vornui.arx"});
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    for (const char* line : {"rectang\r", "0,0\r", "12000,9000\r"}) t.type(line);
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    ASSERT_NO_FATAL_FAILURE(start_fill_of_last(t));
    ASSERT_TRUE(t.wait_for("[Probíhá ořezávání prvků: ", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    for (const char* line : {"circle\r", "6000,4500\r", "3600\r"}) t.type(line);
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("saveas before.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved before.dxf.", 60000)) << t.output();
    t.type("vtrim\r");
    ASSERT_TRUE(t.wait_for("Vyberte hranici: ")) << t.output();
    t.type("9600,4500\r");
    ASSERT_TRUE(t.wait_for("[Ano/Ne] <Ano>: ")) << t.output();
    t.type("\r");
    ASSERT_TRUE(t.wait_for("[Probíhá ořezávání prvků]")) << t.output();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("*Cancel*", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    EXPECT_EQ(t.output().find("[Probíhá ořezávání prvků: 99%]", t.output().find("vtrim")), std::string::npos) << t.output();
    t.type("saveas after.dxf\r");
    ASSERT_TRUE(t.wait_for("Saved after.dxf.", 60000)) << t.output();
    t.type("quit\r");
    EXPECT_EQ(t.status(), 0) << t.output();
    std::string before = pieces(t.file("before.dxf"));
    EXPECT_NE(before.find("('INSERT', "), std::string::npos) << before;
    EXPECT_EQ(pieces(t.file("after.dxf")), before);
}

// Opening and saving a large drawing show the status bar's meter as the fill does: its bar at the
// terminal, its lines in the transcript; a small drawing shows none. What is saved is the same byte
// for byte as the save of a script, which draws no bar.
TEST(FileProgress, OpeningAndSavingALargeDrawingShowTheirProgressAndSaveTheSameBytes) {
    Terminal t({});
    const fs::path big = t.file("big.dxf");
    ASSERT_NO_FATAL_FAILURE(write_large_drawing(big));
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("open " + big.string() + "\r");
    ASSERT_TRUE(t.wait_for("[Opening " + big.string() + "]", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Opening " + big.string() + " [#")) << t.output();
    ASSERT_TRUE(t.wait_for("[Opening " + big.string() + ": 100%]", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Opened " + big.string() + ".")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("saveas shown.dxf\r");
    ASSERT_TRUE(t.wait_for("[Saving shown.dxf]", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Saving shown.dxf [#")) << t.output();
    ASSERT_TRUE(t.wait_for("[Saving shown.dxf: 100%]", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Saved shown.dxf.")) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("quit\r");
    EXPECT_EQ(t.status(), 0) << t.output();

    std::string folder;
    auto run = vorn::test::run_host("open " + big.string() + "\nsaveas plain.dxf\n"
                                    "new\ncircle\n0,0\n5\nsaveas small.dxf\nopen small.dxf\nquit\n", "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(vorn::test::has(run.out, "[Opening " + big.string() + ": 100%]")) << run.out;
    EXPECT_TRUE(vorn::test::has(run.out, "[Saving plain.dxf: 100%]")) << run.out;
    EXPECT_FALSE(vorn::test::has(run.out, "[Saving small.dxf")) << run.out;
    EXPECT_FALSE(vorn::test::has(run.out, "[Opening small.dxf")) << run.out;
    EXPECT_EQ(run.err.find("Opening"), std::string::npos) << run.err;  // no bar without a terminal
    const std::string plain = read_file(fs::path(folder) / "plain.dxf");
    EXPECT_GT(plain.size(), 1000000u);
    EXPECT_TRUE(plain == read_file(t.file("shown.dxf"))) << "the drawing saved with the meter differs";
    fs::remove_all(folder);
}


// The catalogue, read when the fill's shape is first chosen, stops at the user's break: the dialogs
// close, the command is cancelled without a box, and the next choice reads the file whole (its
// patterns come after every shape).
TEST(UserBreak, CtrlCWhileALargeCatalogueIsReadKeepsNoPartOfIt) {
    std::string catalogue = read_file(vorn::test::stage_dir() + "/data/zareva.xml");
    const std::size_t from = catalogue.find("    <Shape Shape=\"VORN - CEVO ROVNÁ\"");
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = catalogue.find("</Shape>\n", from) + 9;
    const std::string shape = catalogue.substr(from, to - from);
    std::string more;
    for (int i = 0; i < 20000; ++i) {
        std::string copy = shape;
        copy.replace(copy.find("VORN - CEVO ROVNÁ"), 18, "ZKOUŠKA " + std::to_string(i));
        copy.replace(copy.find("Hidden=\"False\""), 14, "Hidden=\"True\"");
        more += copy;
    }
    catalogue.insert(catalogue.find("  </Shapes>"), more);
    Terminal t({});
    const fs::path source = t.file("large.xml");
    std::ofstream(source, std::ios::binary) << catalogue;
    const std::string module = vorn::test::make_module_folder(t.file("module").string(), source.string());
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    t.type("appload " + module + "\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    for (const char* line : {"rectang\r", "-2741233.5,1204518.25\r", "-2741203.5,1204538.25\r"}) t.type(line);
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    ASSERT_NO_FATAL_FAILURE(open_fill_dialog_of_last(t));
    t.read_for(300);
    t.type("click 1014\r");
    ASSERT_TRUE(t.wait_for("click 1014\r\n")) << t.output();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("*Cancel*", 60000)) << t.output();
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
    const std::string stopped = t.output().substr(t.output().rfind("click 1014"));
    EXPECT_EQ(stopped.find("[message box"), std::string::npos) << stopped;
    // Read again whole: the pattern KIPRAN is there to choose.
    ASSERT_NO_FATAL_FAILURE(open_fill_dialog_of_last(t));
    for (const char* action : {"click 1014\r", "tree 1006 VORN/Jednotlivé prvky VORN/Dlažba\r",
                               "select 1007 VORN - KIPRAN\r", "expect 1007 VORN - KIPRAN\r", "ok\r",
                               "cancel\r", "cancel\r"})
        t.type(action);
    ASSERT_TRUE(t.wait_for("Command: ", 60000)) << t.output();
    const std::string again = t.output().substr(t.output().rfind("vfill"));
    EXPECT_NE(again.find("[dialog 1029 \"Editor vzoru\"]"), std::string::npos) << again;
    EXPECT_NE(again.find("VORN - KIPRAN vrstva 1138x895"), std::string::npos) << again;
    EXPECT_EQ(again.find("ERROR"), std::string::npos) << again;
    EXPECT_EQ(again.find("[message box"), std::string::npos) << again;
    t.type("quit\r");
    ASSERT_TRUE(t.wait_for("[Yes/No/Cancel] <Yes>: ")) << t.output();
    t.type("No\r");
    EXPECT_EQ(t.status(), 0) << t.output();
}
