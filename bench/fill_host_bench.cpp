// The fill as a user runs it (vtest in the host: picked boundary to saved DXF) against the GEOS
// reference program (bench_fill_geos) over the same grid, in one run: seconds, their ratio, peak
// memory and bytes per placed piece; and the 2,000-vertex polygon of the circle's area against the
// circle.
//
// Every run is a process of its own, so that its peak memory (from wait4) is its own. The host's run
// is also timed without the fill (the same script less vtest), so that the command's own share shows,
// and the drawing it saved is opened in a fresh host, against the fill that made it.
//
// Usage: bench_fill_host [r=<radius mm>] [repeat=<n>] [keep=<folder>] [stage=<folder>] [case...],
// cases circle and polygon (both by default); with repeat, the reference, the host without the fill,
// the host with it and the open of what it saved run in turn n times, and the median of each (with
// its range) is reported, the ratio as the median of the rounds' ratios. A failed run prints no ratio
// and the program ends with a non-zero status. keep= leaves the drawings (ref-*.dxf, fill-*.dxf), the
// start drawings and the scripts there; stage= runs the host of another build's
// staged folder (to compare two builds in one run).
#include "process_run.h"
#include "rounds.h"

#include "shared/blkutil.h"
#include "shared/dbutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/polyline.h>
#include <arx/db/text.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

double g_radius = 50000.0;  // the circle's, in mm
constexpr int kPolygonVertices = 2000;

// The radius of the polygon's vertices that gives it the circle's area.
double polygon_radius() {
    const int n = kPolygonVertices;
    return g_radius * std::sqrt(std::numbers::pi / (0.5 * n * std::sin(2 * std::numbers::pi / n)));
}

// The drawing the host opens: the piece P (its outline 200 x 100 and the attribute "ID"), the
// pattern PAT of one P (as vtest lays patterns) and the boundary in model space.
bool write_start_drawing(const std::string& which, const fs::path& file) {
    auto db = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    bool ok = true;
    {
        auto* outline = new AcDbPolyline;
        const double pts[][2] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
        for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        outline->setClosed(true);
        AcDbVoidPtrArray ents;
        ents.append(outline);
        ents.append(new AcDbAttributeDefinition(AcGePoint3d(10, 10, 0), L"P-1", L"ID", L"ID"));
        AcDbObjectId piece;
        ok = CreateBlockDefinition(ents, L"P", piece);
        AcDbBlockReference* ref = nullptr;
        ok = ok && InsertBlockWithAttributes(piece, AcGePoint3d::kOrigin, 1.0, 0.0, ref) && ref;
        AcDbVoidPtrArray pattern;
        pattern.append(ref);
        AcDbObjectId patternId;
        ok = ok && CreateBlockDefinition(pattern, L"PAT", patternId);
    }
    AcDbEntity* boundary = nullptr;
    if (which == "circle") {
        boundary = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, g_radius);
    } else {
        auto* polygon = new AcDbPolyline;
        const double radius = polygon_radius();
        for (int i = 0; i < kPolygonVertices; ++i)
            polygon->addVertexAt(i, AcGePoint2d(radius * std::cos(2 * std::numbers::pi * i / kPolygonVertices),
                                                radius * std::sin(2 * std::numbers::pi * i / kPolygonVertices)));
        polygon->setClosed(true);
        boundary = polygon;
    }
    AcDbObjectId id;
    if (ok && AppendEntityToBlock(boundary, id, ACDB_MODEL_SPACE)) boundary->close();
    else {
        delete boundary;
        ok = false;
    }
    ok = ok && db->dxfOut(file.wstring().c_str()) == Acad::eOk;
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return ok;
}

using vorn::bench::Run;
using vorn::bench::run_process;
using vorn::bench::read_text;
using vorn::bench::median;

// The runs of one command, one a round.
struct Runs {
    std::vector<Run> each;
    bool ok() const {
        return !each.empty() && std::all_of(each.begin(), each.end(), [](const Run& r) { return r.ok; });
    }
    template <class F>
    std::vector<double> of(F f) const {
        std::vector<double> v;
        for (const Run& r : each) v.push_back(f(r));
        return v;
    }
    double seconds() const { return median(of([](const Run& r) { return r.seconds; })); }
    double cpu() const { return median(of([](const Run& r) { return r.cpu; })); }
    double peakMb() const { return median(of([](const Run& r) { return r.peakMb; })); }
    std::string range() const {
        auto v = of([](const Run& r) { return r.seconds; });
        char text[64];
        std::snprintf(text, sizeof text, "%.2f-%.2f", *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return text;
    }
};

// The references of the drawing's ENTITIES section: of the piece P, and of other (cut) blocks.
struct Count {
    long whole = 0, cut = 0;
};

Count count_references(const fs::path& dxf) {
    Count c;
    std::ifstream in(dxf);
    std::string code, value;
    bool entities = false, insert = false, sectionName = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        int g = std::atoi(code.c_str());
        if (g == 0) {
            insert = entities && value == "INSERT";
            sectionName = value == "SECTION";
            if (value == "ENDSEC") entities = false;
        } else if (g == 2 && sectionName) {
            entities = value == "ENTITIES";
            sectionName = false;
        } else if (g == 2 && insert) {
            (value == "P" ? c.whole : c.cut)++;
            insert = false;
        }
    }
    return c;
}

struct Figures {
    Runs reference, host, bare, open;
    Count refCount, hostCount;
};

// The median of the rounds' ratios of a figure of the host's runs to the reference's.
template <class F>
double ratio(const Runs& a, const Runs& b, F f) {
    std::vector<double> v;
    for (std::size_t i = 0; i < a.each.size() && i < b.each.size(); ++i) v.push_back(f(a.each[i]) / f(b.each[i]));
    return median(v);
}

void report(const std::string& name, const Figures& f) {
    std::printf("%s:\n", name.c_str());
    std::printf("  GEOS reference  %6.2f s (%s; processor %.2f s), peak %5.0f MB, %ld whole, %ld cut\n",
                f.reference.seconds(), f.reference.range().c_str(), f.reference.cpu(), f.reference.peakMb(),
                f.refCount.whole, f.refCount.cut);
    long pieces = f.hostCount.whole + f.hostCount.cut;
    std::printf("  vtest via host  %6.2f s (%s; processor %.2f s), peak %5.0f MB, %ld whole, %ld cut\n",
                f.host.seconds(), f.host.range().c_str(), f.host.cpu(), f.host.peakMb(), f.hostCount.whole,
                f.hostCount.cut);
    std::printf("  host without the fill %.2f s (%s), peak %.0f MB\n", f.bare.seconds(), f.bare.range().c_str(),
                f.bare.peakMb());
    std::printf("  ratio to the reference %.2f (the command alone %.2f; processor time %.2f), median of %zu rounds\n",
                ratio(f.host, f.reference, [](const Run& r) { return r.seconds; }),
                (f.host.seconds() - f.bare.seconds()) / f.reference.seconds(),
                ratio(f.host, f.reference, [](const Run& r) { return r.cpu; }), f.host.each.size());
    std::printf("  its saved drawing opened in a fresh host %.2f s (%s; processor %.2f s), peak %.0f MB\n",
                f.open.seconds(), f.open.range().c_str(), f.open.cpu(), f.open.peakMb());
    std::printf("  ratio of the open to the fill that made it %.2f (processor time %.2f; each less the host without the fill %.2f)\n",
                ratio(f.open, f.host, [](const Run& r) { return r.seconds; }),
                ratio(f.open, f.host, [](const Run& r) { return r.cpu; }),
                (f.open.cpu() - f.bare.cpu()) / std::max(f.host.cpu() - f.bare.cpu(), 1e-9));
    if (pieces > 0)
        std::printf("  %.0f bytes per placed piece at the peak (%.0f beyond the host without the fill)\n",
                    f.host.peakMb() * 1048576.0 / pieces, (f.host.peakMb() - f.bare.peakMb()) * 1048576.0 / pieces);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> cases;
    int repeat = 1;
    std::string keep;
    fs::path stage = VORN_STAGE_DIR;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "r=", 2) == 0) g_radius = std::atof(argv[i] + 2);
        else if (std::strncmp(argv[i], "repeat=", 7) == 0) repeat = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "keep=", 5) == 0) keep = argv[i] + 5;
        else if (std::strncmp(argv[i], "stage=", 6) == 0) stage = argv[i] + 6;
        else cases.emplace_back(argv[i]);
    }
    if (cases.empty()) cases = {"circle", "polygon"};
    const fs::path reference = fs::canonical("/proc/self/exe").parent_path() / "bench_fill_geos";
    fs::path dir = fs::temp_directory_path() / ("vorn_fill_host_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "config");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string()};
    if (!run_process({"/bin/sh", (stage / "install-user.sh").string()}, dir, env).ok) {
        std::printf("the per-user installation failed: %s\n", read_text(dir / "out.txt").c_str());
        return 1;
    }
    std::printf("radius %g m, pieces 200 x 100, joint 3, median of %d alternating rounds\n", g_radius / 1000.0, repeat);

    double circleSeconds = 0;
    for (const std::string& name : cases) {
        if (name != "circle" && name != "polygon") {
            std::printf("%s: no such case\n", name.c_str());
            fs::remove_all(dir);
            return 1;
        }
        if (!write_start_drawing(name, dir / "start.dxf")) {
            std::printf("%s: the start drawing could not be written\n", name.c_str());
            fs::remove_all(dir);
            return 1;
        }
        const fs::path refOut = dir / ("ref-" + name + ".dxf");
        const fs::path hostOut = dir / ("fill-" + name + ".dxf");
        Figures f;
        char radius[64];
        std::snprintf(radius, sizeof radius, "%.17g", name == "circle" ? g_radius : polygon_radius());
        const std::vector<std::string> referenceArgs = {reference.string(), name, radius,
                                                        std::to_string(kPolygonVertices), refOut.string()};
        // The boundary is picked at a point of it: the circle's, or the polygon's first vertex.
        std::snprintf(radius, sizeof radius, "%.6f,0", name == "circle" ? g_radius : polygon_radius());
        auto script = [&](const std::string& start, bool fill) {
            return "appload vornui.arx\nopen " + start + "\n" +
                   (fill ? "vtest\nPAT\n" + std::string(radius) + "\n200\n100\n0\n0\nsaveas " + hostOut.filename().string()
                         : std::string("saveas bare.dxf")) +
                   "\nquit\n";
        };
        std::ofstream(dir / "fill.scr") << script("start.dxf", true);
        std::ofstream(dir / "bare.scr") << script("start.dxf", false);
        std::ofstream(dir / "open.scr") << "appload vornui.arx\nopen " + hostOut.filename().string() + "\nquit\n";
        const std::string host = (stage / "vornhost").string();
        // The three in turn, so that a change of the machine's load meets them alike.
        std::string failure;
        for (int k = 0; k < repeat && failure.empty(); ++k) {
            Run r = run_process(referenceArgs, dir, env);
            f.reference.each.push_back(r);
            if (!r.ok) {
                failure = "reference: " + read_text(dir / "out.txt");
                break;
            }
            // The host asks before it replaces a file: each run saves anew.
            fs::remove(dir / "bare.dxf");
            r = run_process({host, "bare.scr"}, dir, env);
            f.bare.each.push_back(r);
            if (!r.ok || read_text(dir / "out.txt").find("Saved ") == std::string::npos) {
                failure = "host without the fill: " + read_text(dir / "out.txt");
                break;
            }
            fs::remove(hostOut);
            r = run_process({host, "fill.scr"}, dir, env);
            f.host.each.push_back(r);
            if (!r.ok || read_text(dir / "out.txt").find("Saved ") == std::string::npos) {
                failure = "host: " + read_text(dir / "out.txt");
                break;
            }
            r = run_process({host, "open.scr"}, dir, env);
            f.open.each.push_back(r);
            if (!r.ok) failure = "the open of the saved fill: " + read_text(dir / "out.txt");
        }
        if (!failure.empty()) {
            std::printf("%s: the run failed, so no figures: %s\n", name.c_str(), failure.c_str());
            fs::remove_all(dir);
            return 1;
        }
        f.refCount = count_references(refOut);
        f.hostCount = count_references(hostOut);
        report(name, f);
        if (name == "circle") circleSeconds = f.host.seconds();
        else if (circleSeconds > 0)
            std::printf("  %.2f times the circle's time\n", f.host.seconds() / circleSeconds);
        if (!keep.empty()) {
            fs::create_directories(keep);
            for (const fs::path& p : {refOut, hostOut})
                if (fs::exists(p)) fs::copy_file(p, fs::path(keep) / p.filename(), fs::copy_options::overwrite_existing);
            // With the start drawing and the script, for a profiler's run of the host there.
            fs::copy_file(dir / "start.dxf", fs::path(keep) / ("start-" + name + ".dxf"),
                          fs::copy_options::overwrite_existing);
            std::ofstream(fs::path(keep) / ("fill-" + name + ".scr")) << script("start-" + name + ".dxf", true);
        }
    }
    fs::remove_all(dir);
    return 0;
}
