// Walls and columns in the host: plotted with and without VornCore, moved with their wall and put
// back by undo, slid by their grip; VornUi without VornCore after arxunload.
#include "core_test_support.h"

#include "host_runner.h"

#include <cairo.h>

#include <cstdio>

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

}  // namespace
