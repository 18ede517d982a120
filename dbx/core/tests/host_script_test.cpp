// Walls and columns in the host: plotted with and without VornCore, moved with their wall and put
// back by undo, slid by their grip; VornUi without VornCore after arxunload.
#include "core_test_support.h"

#include "host_runner.h"
#include "test_text.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace coretest;

std::string handle_of(AcDbObjectId id) {
    ACHAR buf[20];
    id.handle().getIntoAsciiBuffer(buf);
    std::string out;
    for (const ACHAR* p = buf; *p; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

struct Sample {
    std::string dir, wall, plain, corner;
};

// The sample drawing saved in a folder of its own, with the handles of its objects.
Sample save_sample() {
    Sample s;
    s.dir = temp_dir();
    WorkingDrawing d;
    Drawing o = make_sample(d.db());
    s.wall = handle_of(o.wall);
    s.plain = handle_of(o.plain);
    s.corner = handle_of(o.corner);
    EXPECT_EQ(d.db()->saveAs(wide(s.dir + "/walls.dxf").c_str()), Acad::eOk);
    return s;
}

// Dark pixels of a plot, and how many of them lie in the box (in the picture's fractions).
int dark_pixels(const std::string& png, double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return -1;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
            const unsigned char* p = data + y * stride + 4 * x;
            if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++n;
        }
    cairo_surface_destroy(s);
    return n;
}

AcGePoint3d column_position(AcDbDatabase* db, const std::string& handle) {
    AcDbObjectId id;
    AcDbHandle h(wide(handle).c_str());
    if (db->getAcDbObjectId(id, false, h) != Acad::eOk) return {-1, -1, -1};
    Open<AcVornColumn> c(id);
    return c ? c->getPosition() : AcGePoint3d(-1, -1, -1);
}

TEST_F(CoreTest, AWallWithAPlainAndACornerColumnIsPlotted) {
    Sample s = save_sample();
    std::string folder;
    auto run = vorn::test::run_host("appload vorncore.dbx\nopen " + s.dir + "/walls.dxf\nplot " + s.dir +
                                        "/walls.png\nquit\n",
                                    "", &folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    int all = dark_pixels(s.dir + "/walls.png");
    EXPECT_GT(all, 2000);
    // Without VornCore the proxies draw what was saved: the same picture.
    auto bare = vorn::test::run_host("open " + s.dir + "/walls.dxf\nplot " + s.dir + "/proxies.png\nquit\n");
    ASSERT_EQ(bare.status, 0) << bare.out << bare.err;
    EXPECT_EQ(dark_pixels(s.dir + "/proxies.png"), all);
    std::FILE* keep = std::fopen(VORN_BINARY_DIR "/wall-columns.png", "wb");
    if (keep) {
        std::string png = slurp(s.dir + "/walls.png");
        std::fwrite(png.data(), 1, png.size(), keep);
        std::fclose(keep);
    }
}

TEST_F(CoreTest, TheHostMovesAWallWithItsColumnsUndoesItAndSlidesAColumnByItsGrip) {
    Sample s = save_sample();
    auto run = vorn::test::run_host("appload vornui.arx\nopen " + s.dir + "/walls.dxf\n" +
                                    "move\n#" + s.wall + "\n\n0,0\n500,200\nsaveas " + s.dir + "/moved.dxf\n" +
                                    "undo\n\nsaveas " + s.dir + "/undone.dxf\n" +
                                    "grip\n#" + s.plain + "\n0\n2500,300\nsaveas " + s.dir + "/slid.dxf\n" +
                                    "grip\n#" + s.plain + "\n3\nquit\n");
    EXPECT_EQ(run.status, 1) << run.out << run.err;  // the last grip index is refused
    EXPECT_NE(run.out.find("The object has no grip 3."), std::string::npos) << run.out;
    struct Case {
        const char* file;
        AcGePoint3d plain, corner;
    };
    const Case cases[] = {{"moved.dxf", {1500, 200, 0}, {4500, 200, 0}},
                          {"undone.dxf", {1000, 0, 0}, {4000, 0, 0}},
                          {"slid.dxf", {2500, 0, 0}, {4000, 0, 0}}};
    for (const Case& c : cases) {
        WorkingDrawing d(false);
        ASSERT_EQ(d.db()->readDwgFile(wide(s.dir + "/" + c.file).c_str()), Acad::eOk) << c.file;
        EXPECT_EQ(column_position(d.db(), s.plain), c.plain) << c.file;
        EXPECT_EQ(column_position(d.db(), s.corner), c.corner) << c.file;
    }
}

TEST_F(CoreTest, VornUiGoesOnWithoutVornCoreAfterArxunload) {
    Sample s = save_sample();
    auto run = vorn::test::run_host("appload vornui.arx\narxunload vorncore.dbx\nopen " + s.dir +
                                    "/walls.dxf\nplot " + s.dir + "/unloaded.png\nappload vorncore.dbx\nopen " +
                                    s.dir + "/walls.dxf\nmove\n#" + s.wall + "\n\n0,0\n0,100\nsaveas " + s.dir +
                                    "/reloaded.dxf\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GT(dark_pixels(s.dir + "/unloaded.png"), 2000);
    WorkingDrawing d(false);
    ASSERT_EQ(d.db()->readDwgFile(wide(s.dir + "/reloaded.dxf").c_str()), Acad::eOk);
    EXPECT_EQ(column_position(d.db(), s.plain), AcGePoint3d(1000, 100, 0));
}

// What check_records.py says of a saved drawing.
std::string records(const std::string& drawing) {
    const std::string out = drawing + ".records";
    const std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/dbx/core/tests/check_records.py' '" + drawing +
                            "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    return slurp(out);
}

using vorn::test::has;

// Unloading VornCore leaves proxies that file what the objects filed: the drawing saved after the
// unload holds every record and class entry of the one saved before, and a host with VornCore
// reads its walls and columns back.
TEST_F(CoreTest, ProxiesLeftByAnUnloadWriteBackEveryRecord) {
    Sample s = save_sample();
    struct Case {
        const char* name;
        std::string before;  // the script up to the first save
    };
    // A wall drawn far from the origin, with a plain column, as a designer draws it.
    const std::string drawn = "appload vornui.arx\nvwallcreate\nok\n-745200,-1043500\n-742200,-1043500\n-742200,-1041500\n\n"
                              "vcolumncreate\n\nclick 1064\n-744000,-1043500\nok\n";
    const Case cases[] = {
        {"drawn in the session", drawn},
        {"opened with VornUi", "appload vornui.arx\nopen " + s.dir + "/walls.dxf\n"},
        {"opened with VornCore alone", "appload vorncore.dbx\nopen " + s.dir + "/walls.dxf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = temp_dir();
        auto run = vorn::test::run_host(c.before + "saveas " + dir + "/before.dxf\narxunload vorncore.dbx\nsaveas " + dir +
                                        "/after.dxf\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::string before = records(dir + "/before.dxf"), after = records(dir + "/after.dxf");
        // Each kind has its record (the platform's own placeholder object is one of the drawing's).
        for (const char* kind : {"ACVORNWALL", "ACVORNCOLUMN", "ACVORNANCHORCOLUMNTOWALL", "ACVORNWALLSTYLE",
                                 "ACVORNCOLUMNSTYLE"}) {
            EXPECT_TRUE(has(before, std::string(" ") + kind + "\n")) << kind << "\n" << before;
            EXPECT_TRUE(has(after, std::string(" ") + kind + "\n")) << kind << "\n" << after;
        }
        EXPECT_FALSE(has(after, "DANGLING")) << after;
        EXPECT_TRUE(has(after, "AUDIT 0\n")) << after;
        EXPECT_EQ(after, before);
        // Read back with VornCore: walls and columns again, each column on its wall.
        WorkingDrawing d(false);
        ASSERT_EQ(d.db()->readDwgFile(wide(dir + "/after.dxf").c_str()), Acad::eOk);
        int walls = 0, columns = 0;
        for (AcDbObjectId id : model_entities(d.db())) {
            Open<AcDbEntity> e(id);
            walls += AcVornWall::cast(e.p) != nullptr;
            columns += AcVornColumn::cast(e.p) != nullptr;
        }
        EXPECT_EQ(walls, 1);
        EXPECT_GE(columns, 1);
    }
}

// What check_walls.py says of a saved drawing: a line per wall and per column.
std::string walls(const std::string& drawing) {
    const std::string out = drawing + ".walls";
    const std::string cmd = "/usr/bin/python3 '" VORN_SOURCE_DIR "/arx/ui/tests/check_walls.py' '" + drawing + "' > '" +
                            out + "' 2>&1";
    std::system(cmd.c_str());
    return slurp(out);
}

// Erasing a column takes its anchor with it: no saved wall names the anchor, the file reopens
// without repairs, and one undo brings the column, its anchor and the wall's entry back. Without
// VornCore the proxy column is not erased (only VornCore knows what names it), and the user is told.
TEST_F(CoreTest, ErasingAColumnLeavesNoWallNamingItsAnchorAndUndoBringsBothBack) {
    Sample s = save_sample();
    struct Case {
        const char* name;
        std::string load, message;
        bool erased;
    };
    const Case cases[] = {
        {"with VornUi", "appload vornui.arx\n", "1 erased", true},
        {"without the add-on", "", "1 could not be erased", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = temp_dir();
        auto run = vorn::test::run_host(c.load + "open " + s.dir + "/walls.dxf\nsaveas " + dir + "/before.dxf\nerase\n#" +
                                        s.plain + "\n\nsaveas " + dir + "/erased.dxf\nundo\n\nsaveas " + dir +
                                        "/undone.dxf\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, c.message)) << run.out;
        const std::string erased = records(dir + "/erased.dxf");
        EXPECT_FALSE(has(erased, "DANGLING")) << erased;
        EXPECT_TRUE(has(erased, "AUDIT 0\n")) << erased;
        EXPECT_EQ(has(erased, "RECORD " + s.plain + " "), !c.erased) << erased;
        const std::string listed = walls(dir + "/erased.dxf");
        EXPECT_TRUE(has(listed, c.erased ? " refs=1 " : " refs=2 ")) << listed;
        auto reopened = vorn::test::run_host("appload vorncore.dbx\nopen " + dir + "/erased.dxf\nquit\n");
        EXPECT_EQ(reopened.status, 0) << reopened.out << reopened.err;
        EXPECT_FALSE(has(reopened.out, "was recovered")) << reopened.out;
        EXPECT_EQ(records(dir + "/undone.dxf"), records(dir + "/before.dxf"));
    }
}

// Undo of a grip slide takes back the anchor's distance with the column: the drawing is the one
// before, and the next move of the wall carries the column from where it stood before the slide.
TEST_F(CoreTest, UndoOfAGripSlideRestoresTheAnchorsDistance) {
    Sample s = save_sample();
    const std::string dir = temp_dir();
    auto run = vorn::test::run_host("appload vornui.arx\nopen " + s.dir + "/walls.dxf\nsaveas " + dir +
                                    "/before.dxf\ngrip\n#" + s.plain + "\n0\n2500,300\nundo\n\nsaveas " + dir +
                                    "/undone.dxf\nmove\n#" + s.wall + "\n\n0,0\n0,100\nsaveas " + dir + "/moved.dxf\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(records(dir + "/undone.dxf"), records(dir + "/before.dxf"));
    const std::string moved = walls(dir + "/moved.dxf");
    EXPECT_TRUE(has(moved, "COLUMN at=(1000,100) length=400")) << moved;
}

// A wall moved with its columns, in any selection and order, ends with each column on it, moved
// once; a column moved alone stays on its wall (its anchor places it). Far from the origin.
TEST_F(CoreTest, AWallMovedWithItsColumnsCarriesEachOnce) {
    Sample s = save_sample();
    const std::string shift = "0,0\n-745000.5,-1043000.25\n";
    struct Case {
        const char* name;
        std::string selection;
        const char *plain, *corner;
    };
    const Case cases[] = {
        {"the wall alone", "#" + s.wall + "\n\n", "(-744000.5,-1043000.25)", "(-741000.5,-1043000.25)"},
        {"all", "ALL\n\n", "(-744000.5,-1043000.25)", "(-741000.5,-1043000.25)"},
        {"a window", "Window\n-1000,-1000\n6000,4000\n\n", "(-744000.5,-1043000.25)", "(-741000.5,-1043000.25)"},
        {"the columns first", "#" + s.plain + "\n#" + s.corner + "\n#" + s.wall + "\n\n", "(-744000.5,-1043000.25)",
         "(-741000.5,-1043000.25)"},
        {"a column alone", "#" + s.plain + "\n\n", "(1000,0)", "(4000,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = temp_dir();
        auto run = vorn::test::run_host("appload vornui.arx\nopen " + s.dir + "/walls.dxf\nmove\n" + c.selection + shift +
                                        "saveas " + dir + "/moved.dxf\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::string moved = walls(dir + "/moved.dxf");
        EXPECT_TRUE(has(moved, std::string("COLUMN at=") + c.plain + " length=400 width=400")) << moved;
        EXPECT_TRUE(has(moved, std::string("COLUMN at=") + c.corner + " length=600 width=600")) << moved;
    }
}

// Another program's copy of the drawing that flags the anchor class as a class of entities (group 281
// set to 1): opened in the host, the columns still follow their wall when it moves, and the saved
// copy holds every anchor again under the class's own flag.
TEST_F(CoreTest, AnAnchorClassFlaggedAsEntitiesStillTiesTheColumnsToTheirWall) {
    Sample s = save_sample();
    const std::string flagged = s.dir + "/flagged.dxf";
    const std::string edit = "/usr/bin/python3 -c \"import ezdxf\n"
                             "d = ezdxf.readfile('" + s.dir + "/walls.dxf')\n"
                             "for c in d.classes.classes.values():\n"
                             "    if c.dxf.name == 'ACVORNANCHORCOLUMNTOWALL': c.dxf.is_an_entity = 1\n"
                             "d.saveas('" + flagged + "')\"";
    ASSERT_EQ(std::system(edit.c_str()), 0);
    const std::string before = records(flagged);
    ASSERT_TRUE(has(before, "CLASS ACVORNANCHORCOLUMNTOWALL ")) << before;
    const std::size_t classLine = before.find("CLASS ACVORNANCHORCOLUMNTOWALL ");
    ASSERT_EQ(before.substr(before.find('\n', classLine) - 2, 2), " 1") << before;
    const std::string dir = temp_dir();
    auto run = vorn::test::run_host("appload vornui.arx\nopen " + flagged + "\nmove\n#" + s.wall +
                                    "\n\n0,0\n-745000.5,-1043000.25\nsaveas " + dir + "/moved.dxf\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string moved = walls(dir + "/moved.dxf");
    EXPECT_TRUE(has(moved, "COLUMN at=(-744000.5,-1043000.25) length=400 width=400")) << moved;
    EXPECT_TRUE(has(moved, "COLUMN at=(-741000.5,-1043000.25) length=600 width=600")) << moved;
    const std::string after = records(dir + "/moved.dxf");
    std::size_t anchors = 0;
    for (std::size_t at = after.find(" ACVORNANCHORCOLUMNTOWALL\n"); at != std::string::npos;
         at = after.find(" ACVORNANCHORCOLUMNTOWALL\n", at + 1))
        anchors += after.rfind("RECORD ", at) > after.rfind('\n', at);
    EXPECT_EQ(anchors, 2u) << after;
    const std::size_t savedClass = after.find("CLASS ACVORNANCHORCOLUMNTOWALL ");
    ASSERT_NE(savedClass, std::string::npos) << after;
    EXPECT_EQ(after.substr(after.find('\n', savedClass) - 2, 2), " 0") << after;
    EXPECT_FALSE(has(after, "DANGLING")) << after;
    EXPECT_TRUE(has(after, "AUDIT 0\n")) << after;
}

// A drawing opened before VornCore was loaded keeps its walls and columns as proxies: VornUi says
// so when it comes, and vwalledit says so of a picked proxy wall; opened with VornCore, nothing.
TEST_F(CoreTest, WallsOpenedWithoutVornCoreAreNamedAsSuchWhenVornUiComes) {
    Sample s = save_sample();
    const std::string notice = "Výkres byl otevřen bez modulu vorncore.dbx";
    auto early = vorn::test::run_host("open " + s.dir + "/walls.dxf\nappload vornui.arx\nvwalledit\n#" + s.wall +
                                      "\n^C\nquit\n");
    EXPECT_EQ(early.status, 0) << early.out << early.err;
    const std::size_t picked = early.out.find("Vyberte zeď: #" + s.wall);
    ASSERT_NE(picked, std::string::npos) << early.out;
    EXPECT_LT(early.out.find(notice), picked) << "no notice when VornUi came:\n" << early.out;
    EXPECT_NE(early.out.find(notice, picked), std::string::npos) << early.out;
    auto loaded = vorn::test::run_host("appload vornui.arx\nopen " + s.dir + "/walls.dxf\nquit\n");
    EXPECT_EQ(loaded.status, 0) << loaded.out << loaded.err;
    EXPECT_FALSE(has(loaded.out, notice)) << loaded.out;
}

// The plain column dialog: a wall of one vertex is refused with the dialog's text; the count and
// the gap keep to their spin buttons' ranges, and columns that would start beyond their segment
// are refused; a new column on a segment of no length stands on its vertex. Far from the origin.
TEST_F(CoreTest, ThePlainColumnDialogPlacesOnlyColumnsThatStandOnTheirSegment) {
    const std::string dir = temp_dir();
    std::string one;
    {
        WorkingDrawing d;
        one = handle_of(make_wall(d.db(), {{-745000, -1043000}}));
        ASSERT_EQ(d.db()->saveAs(wide(dir + "/one.dxf").c_str()), Acad::eOk);
    }
    auto run = vorn::test::run_host(
        "appload vornui.arx\nopen " + dir + "/one.dxf\nvcolumncreate\n\nclick 1064\n#" + one + "\nanswer ok\ncancel\n"
        "vwallcreate\nok\n-745000,-1043000\n-742000,-1043000\n-742000,-1041000\n\n"
        "vcolumncreate\n\nclick 1064\n-744000,-1043000\nset 1002 20000\nok\nanswer ok\n"
        "set 1002 2\nset 1072 4500\nok\nanswer ok\n"
        "set 1002 3\nset 1072 1500\nok\nanswer ok\n"
        "set 1002 2\nok\n"
        // Vertex 1 dragged onto vertex 0: segment 0 has no length.
        "grip\n-742000,-1042000\n1\n-745000,-1043000\n"
        "vcolumncreate\n\nclick 1064\n-743500,-1042000\nset 1000 0\nset 1002 1\nok\n"
        "saveas " + dir + "/walls.dxf\nquit\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* message : {"Zeď musí mít nejméně 3 vrcholy.", "Najednou lze vytvořit nejvýše 100 sloupků !",
                                "Vzdálenost mezi sloupky může být nejvýše 4000 mm !",
                                "Sloupky se na úsek zdi nevejdou"})
        EXPECT_TRUE(has(run.out, message)) << message << "\n" << run.out;
    const std::string listed = walls(dir + "/walls.dxf");
    // Two columns 1500 apart (length 400) from vertex 0; they followed the vertex drag along the
    // segment, which has no length now, so they stay where they stood; the new one on vertex 0.
    EXPECT_TRUE(has(listed, "COLUMN at=(-745000,-1043000) length=400")) << listed;
    EXPECT_TRUE(has(listed, "COLUMN at=(-743100,-1043000) length=400")) << listed;
    EXPECT_FALSE(has(listed, "COLUMN at=(0,0)")) << listed;
    EXPECT_TRUE(has(listed, "refs=3 ")) << listed;
}

}  // namespace
