// Script tests of the host's drawing commands, selections, drags, files and plots.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using vorn::test::run_host;

namespace {

// ezdxf opens the drawing and its auditor finds no error; prints what the script asks.
std::string ezdxf(const std::string& folder, const std::string& file, const std::string& code) {
    std::string script = folder + "/check.py";
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "auditor = doc.audit()\n"
                             "print('errors', len(auditor.errors))\n"
                             "msp = doc.modelspace()\n"
                          << code;
    std::string out = folder + "/check.txt";
    std::string cmd = "/usr/bin/python3 '" + script + "' '" + folder + "/" + file + "' > '" + out + "' 2>&1";
    std::system(cmd.c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plot frame of a 200 x 100 drawing: 1600 pixels wide, a margin of 64 pixels.
constexpr double kScale = 1600 * 0.92 / 200;
int px(double x) { return static_cast<int>(x * kScale + 64); }
int py(double y, int height) { return static_cast<int>(height - (y * kScale + 64)); }

// True when a pixel within two of (x, y) is dark.
bool dark_near(cairo_surface_t* s, int x, int y) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            const unsigned char* p = data + yy * stride + xx * 4;
            if (p[0] + p[1] + p[2] < 3 * 128) return true;
        }
    return false;
}

const char* kDrawing =
    "rectang\n0,0\n200,100\n"
    "pline\n100,20\n140,20\nA\n140,80\n\n"
    "circle\n50,50\n20\n"
    "spline\n20,80\n40,90\n60,80\n\n";

TEST(DrawingScript, DrawSaveReopenAndPlot) {
    std::string folder;
    auto run = run_host(std::string(kDrawing) + "saveas drawing.dxf\nopen drawing.dxf\nplot plot.png\nplot plot.svg\nquit\n",
                        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Saved drawing.dxf."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Plotted model space to plot.png."), std::string::npos) << run.out;

    std::string check = ezdxf(folder, "drawing.dxf",
                              "for e in msp: print(e.dxftype())\n"
                              "pl = [e for e in msp if e.dxftype() == 'LWPOLYLINE']\n"
                              "print('bulges', [round(b, 6) for *_, b in pl[1].get_points('xyseb')])\n");
    EXPECT_NE(check.find("errors 0"), std::string::npos) << check;
    EXPECT_NE(check.find("CIRCLE"), std::string::npos) << check;
    EXPECT_NE(check.find("SPLINE"), std::string::npos) << check;
    EXPECT_NE(check.find("bulges [0.0, 1.0, 0.0]"), std::string::npos) << check;

    cairo_surface_t* png = cairo_image_surface_create_from_png((folder + "/plot.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    int h = cairo_image_surface_get_height(png);
    EXPECT_EQ(cairo_image_surface_get_width(png), 1600);
    struct Probe { double x, y; bool dark; const char* what; } probes[] = {
        {70, 50, true, "circle, right"},    {50, 30, true, "circle, bottom"},  {50, 50, false, "circle's centre"},
        {170, 50, true, "arc's far side"},  {155, 50, false, "inside the arc"}, {120, 20, true, "polyline's line"},
        {40, 90, true, "spline's fit point"}, {100, 0, true, "rectangle"},      {100, 60, false, "empty space"},
    };
    for (auto& p : probes)
        EXPECT_EQ(dark_near(png, px(p.x), py(p.y, h)), p.dark) << p.what;
    cairo_surface_destroy(png);
    std::ifstream svg(folder + "/plot.svg");
    std::string text((std::istreambuf_iterator<char>(svg)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(DrawingScript, SelectionModesEraseMoveAndUndo) {
    std::string folder;
    auto run = run_host(std::string(kDrawing) +
                            "erase\n50,30\n\n"                       // a pick: the circle
                            "erase\nCP\n90,10\n190,10\n190,90\n90,90\n\n\n"  // the polyline, by a crossing polygon
                            "undo\n\n"                               // the polyline comes back
                            "move\nW\n10,70\n70,95\n\n0,0\n10,0\n"   // the spline, by a window
                            "erase\nALL\nR\n0,50\n50,90\n\n"         // all but the rectangle and the spline
                            "undo\n\n"
                            "saveas after.dxf\n",
                        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("1 found, 1 total"), std::string::npos) << run.out;
    std::string check = ezdxf(folder, "after.dxf",
                              "print(sorted(e.dxftype() for e in msp))\n"
                              "print('fit', [round(p[0]) for p in [e for e in msp if e.dxftype() == 'SPLINE'][0].fit_points])\n");
    EXPECT_NE(check.find("errors 0"), std::string::npos) << check;
    EXPECT_NE(check.find("['LWPOLYLINE', 'LWPOLYLINE', 'SPLINE']"), std::string::npos) << check;
    EXPECT_NE(check.find("fit [30, 50, 70]"), std::string::npos) << check;
    std::filesystem::remove_all(folder);
}

// A polyline moved up (and back down part of the way) stands at the level it was moved to: every
// vertex moves from the old plane, not from the plane its neighbour was just moved to.
TEST(DrawingScript, APolylineMovedUpKeepsItsVerticesOnOneLevel) {
    std::string folder;
    auto run = run_host("rectang\n0,0\n200,100\nmove\n0,50\n\n0,0,0\n0,0,500\n"
                        "move\n0,50\n\n0,0,0\n10,0,-200\nsaveas moved.dxf\n",
                        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string check = ezdxf(folder, "moved.dxf",
                              "p = msp.query('LWPOLYLINE')[0]\n"
                              "print('elevation', round(p.dxf.elevation, 6))\n"
                              "print('points', [(round(x), round(y)) for x, y in p.get_points('xy')])\n");
    EXPECT_NE(check.find("errors 0"), std::string::npos) << check;
    EXPECT_NE(check.find("elevation 300.0"), std::string::npos) << check;
    EXPECT_NE(check.find("points [(10, 0), (210, 0), (210, 100), (10, 100)]"), std::string::npos) << check;
    std::filesystem::remove_all(folder);
}

TEST(DrawingScript, LayersLinesArcsAndInsert) {
    std::string folder;
    auto run = run_host("layer\nMake\nZdi\nColor\n3\nZdi\n\n"
                        "line\n0,0\n10,0\n10,10\n\n"
                        "arc\n0,0\n5,5\n10,0\n"
                        "saveas block.dxf\nnew\ninsert\nblock\n100,100\n2\n90\n"
                        "saveas placed.dxf\n",
                        "", &folder);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string check = ezdxf(folder, "block.dxf",
                              "print(sorted((e.dxftype(), e.dxf.layer) for e in msp))\n"
                              "print('colour', doc.layers.get('Zdi').color)\n");
    EXPECT_NE(check.find("errors 0"), std::string::npos) << check;
    EXPECT_NE(check.find("[('ARC', 'Zdi'), ('LINE', 'Zdi'), ('LINE', 'Zdi')]"), std::string::npos) << check;
    EXPECT_NE(check.find("colour 3"), std::string::npos) << check;
    check = ezdxf(folder, "placed.dxf",
                  "ref = list(msp.query('INSERT'))[0]\n"
                  "print(ref.dxf.name, ref.dxf.insert, ref.dxf.xscale, round(ref.dxf.rotation))\n");
    EXPECT_NE(check.find("errors 0"), std::string::npos) << check;
    EXPECT_NE(check.find("block (100.0, 100.0, 0.0) 2.0 90"), std::string::npos) << check;
    std::filesystem::remove_all(folder);
}

TEST(DrawingScript, BadFilesAndAnswersFailTheRun) {
    struct Case { const char* script; const char* err; } cases[] = {
        {"open nowhere.dxf\n", "Cannot open nowhere.dxf"},
        {"plot out.bmp\n", "a plot file ends in .png or .svg"},
        {"plot out.png\n", "model space is empty"},
        {"circle\n0,0\n-5\n5\n", "line 3 failed"},
        {"arc\n0,0\n1,1\n2,2\n", "the arc's points lie on a line"},
    };
    for (auto& c : cases) {
        auto run = run_host(c.script);
        EXPECT_NE(run.status, 0) << c.script;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.script << run.out << run.err;
    }
}

// In a script nothing is asked: quit, new and open go on, and the transcript says what was dropped;
// a drawing saved, or changed and undone back to its saved state, closes without a word.
TEST(DrawingScript, DroppedChangesAreToldInTheTranscript) {
    struct Case {
        const char* script;
        bool dropped;
    } cases[] = {
        {"line\n-2741233.5,1204518.25\n-2741200,1204530\n\nquit\n", true},
        {"line\n-2741233.5,1204518.25\n-2741200,1204530\n\nnew\nquit\n", true},
        {"line\n-2741233.5,1204518.25\n-2741200,1204530\n\nsaveas a.dxf\nquit\n", false},
        {"saveas a.dxf\nline\n-2741233.5,1204518.25\n-2741200,1204530\n\nundo\n\nquit\n", false},
        {"saveas a.dxf\nline\n-2741233.5,1204518.25\n-2741200,1204530\n\nopen a.dxf\nquit\n", true},
    };
    for (const Case& c : cases) {
        auto run = run_host(c.script);
        EXPECT_EQ(run.status, 0) << c.script << run.out << run.err;
        EXPECT_EQ(run.out.find("were not saved; they are dropped.") != std::string::npos, c.dropped) << c.script << run.out;
    }
}

}  // namespace

// The main job run a second time into the same folder (as a user runs it again) replaces its results
// and succeeds: the drawing of the second run is whole and its plot is there.
TEST(DrawingScript, TheMainJobRunsAgainOverItsResults) {
    std::string folder = std::filesystem::temp_directory_path().string() + "/vorn-main-job-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string build = std::filesystem::path(vorn::test::stage_dir()).parent_path().string();
    const std::string run = "XDG_CONFIG_HOME='" + folder + "/config' bash '" MAIN_JOB_SCRIPT "' '" + build + "' '" + folder +
                            "/out' > '" + folder + "/job.txt' 2>&1";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "first run" : "second run");
        EXPECT_EQ(std::system(run.c_str()), 0) << std::ifstream(folder + "/job.txt").rdbuf();
        EXPECT_TRUE(std::filesystem::exists(folder + "/out/fill.png"));
        EXPECT_EQ(ezdxf(folder + "/out", "fill.dxf", "print('pieces', len(msp.query('INSERT')) > 3000)\n"),
                  "errors 0\npieces True\n");
        if (i == 0) std::filesystem::remove(folder + "/out/fill.png");
    }
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

// The installation stands alone: put into a folder the user names and copied to another, it runs the
// main job with the build tree out of reach (hidden where the machine lets a test hide it), and the
// dynamic loader opens nothing of the build tree.
TEST(DrawingScript, AnInstallationCopiedElsewhereRunsTheMainJobWithoutTheBuildTree) {
    std::string folder = std::filesystem::temp_directory_path().string() + "/vorn-installed-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string build = std::filesystem::path(vorn::test::stage_dir()).parent_path().string();
    const std::string log = folder + "/log.txt";
    auto log_text = [&] { return std::string(std::istreambuf_iterator<char>(std::ifstream(log).rdbuf()), {}); };
    ASSERT_EQ(std::system(("cmake --install '" + build + "' --prefix '" + folder + "/installed' > '" + log + "' 2>&1").c_str()), 0)
        << log_text();
    ASSERT_EQ(std::system(("cp -a '" + folder + "/installed' '" + folder + "/copy' && rm -rf '" + folder + "/installed' && mkdir '" +
                           folder + "/out' '" + folder + "/ld'").c_str()),
              0);
    std::filesystem::copy_file(VORN_SOURCE_DIR "/scripts/main-job.scr", folder + "/main-job.scr");

    const std::string job = "cd '" + folder + "/out' && XDG_CONFIG_HOME='" + folder + "/config' '" + folder +
                            "/copy/install-user.sh' && LD_DEBUG=files LD_DEBUG_OUTPUT='" + folder + "/ld/trace' '" + folder +
                            "/copy/vornhost' '" + folder + "/main-job.scr'";
    // A command run with the build tree hidden under an empty folder, where the machine allows it.
    const bool can_hide = std::system("unshare -m true > /dev/null 2>&1") == 0;
    auto without_build_tree = [&](const std::string& command) {
        if (!can_hide) return command + " > '" + log + "' 2>&1";
        std::string quoted;
        for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return "unshare -m sh -c 'mount -t tmpfs none \"" + build + "\" && " + quoted + "' > '" + log + "' 2>&1";
    };
    EXPECT_EQ(std::system(without_build_tree(job).c_str()), 0) << log_text();
    EXPECT_EQ(ezdxf(folder + "/out", "fill.dxf", "print('pieces', len(msp.query('INSERT')) > 3000)\n"), "errors 0\npieces True\n");
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/fill.png"));

    std::size_t traces = 0;
    for (const auto& trace : std::filesystem::directory_iterator(folder + "/ld")) {
        ++traces;
        std::ifstream in(trace.path());
        for (std::string line; std::getline(in, line);)
            EXPECT_EQ(line.find(build + "/"), std::string::npos) << trace.path() << ": " << line;
    }
    EXPECT_GT(traces, 0u);

    // Every program and library of the installation looks for the rest relative to itself only.
    const std::string paths = folder + "/runpaths.txt";
    ASSERT_EQ(std::system(("find '" + folder + "/copy' -type f -exec sh -c 'head -c 4 \"$1\" | grep -q ELF && readelf -d \"$1\" | "
                           "grep -E \"R(UN)?PATH\" | sed \"s|^|$1 |\"' _ {} \\; > '" + paths + "'").c_str()),
              0);
    std::size_t with_paths = 0;
    std::ifstream runpaths(paths);
    for (std::string line; std::getline(runpaths, line);) {
        ++with_paths;
        std::string list = line.substr(line.find('[') + 1);
        list.erase(list.find(']'));
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t end = std::min(list.find(':', at), list.size());
            EXPECT_EQ(list.compare(at, 7, "$ORIGIN"), 0) << line;
            at = end + 1;
        }
    }
    EXPECT_GT(with_paths, 10u);

    // Without VornCore beside it, VornUi says which module it could not load, and is refused.
    std::filesystem::remove(folder + "/copy/vorncore.dbx");
    std::ofstream(folder + "/alone.scr") << "appload vornui.arx\nquit\n";
    const std::string alone = "cd '" + folder + "/out' && XDG_CONFIG_HOME='" + folder + "/config' '" + folder + "/copy/vornhost' '" +
                              folder + "/alone.scr'";
    EXPECT_NE(std::system(without_build_tree(alone).c_str()), 0);
    EXPECT_NE(log_text().find("CHYBA: Nelze na\xc4\x8d\xc3\xadst modul: vorncore.dbx"), std::string::npos) << log_text();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}
