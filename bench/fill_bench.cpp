// The fill of a circle of radius 50 m (and of a 2,000-vertex polygon of the same area) with
// 200 x 100 pieces and joint 3, from the fill through the command's placing to the saved DXF:
// seconds, peak memory, microseconds per whole and per cut piece. And the fill of an ellipse of the
// circle's area with axes 2 : 1 against that of a closed spline through 24 points of the ellipse (a
// designer's boundary drawn by fit points), with the ratio of their times.
//
// Each case runs in a process of its own, so that its peak memory is its own and no case inherits a
// heap warmed by another. The cost of a whole piece comes from a square of the same area whose edges
// run in the joints, so that it has no cut piece at all; a boundary's cost per cut piece is what its
// fill costs beyond that many whole pieces.
//
// Usage: bench_fill [r=<radius mm>] [repeat=<n>] [keep=<folder>] [case...] with the cases whole,
// circle, polygon, ellipse, spline (all by default); a smaller radius makes a quick case for a
// profiler; with repeat every case runs once a round, n rounds, and the median is reported with the
// range, ratios as the median of the rounds' ratios; keep= leaves the saved drawings there. A failed
// run prints no figures and the program ends with a non-zero status.
#include "rounds.h"

#include "filler.h"
#include "fillplace.h"

#include "shared/blkutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/polyline.h>
#include <arx/db/spline.h>
#include <arx/db/text.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vorn::bench::cpu_seconds;

double g_radius = 50000.0;  // the circle's, in mm
constexpr double kWidth = 200.0, kHeight = 100.0, kJoint = 3.0;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The piece: its outline, inset by `inset` from the block's origin, and the attribute "ID".
void make_piece(const ACHAR* name, double inset) {
    auto* outline = new AcDbPolyline;
    const double pts[][2] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, AcGePoint2d(pts[i][0] + inset, pts[i][1] + inset));
    outline->setClosed(true);
    AcDbVoidPtrArray ents;
    ents.append(outline);
    ents.append(new AcDbAttributeDefinition(AcGePoint3d(10 + inset, 10 + inset, 0), L"P-1", L"ID", L"ID"));
    AcDbObjectId id;
    CreateBlockDefinition(ents, name, id);
}

struct Run {
    double fill = 0, place = 0, save = 0, peak = 0, cpu = 0;
    int whole = 0, cut = 0;
    bool ok = true;
    double total() const { return fill + place + save; }
};

Run run(const ACHAR* block, AcDbCurve* boundary, const std::string& dxf) {
    Run r;
    double cpu0 = cpu_seconds();
    auto t0 = Clock::now();
    // As in the command, the filler (with its own results) goes once the results are placed.
    auto filler = std::make_unique<CBlockFiller>();
    filler->setBoundary(boundary);
    filler->setBlockName(block);
    filler->setSizeX(kWidth);
    filler->setSizeY(kHeight);
    filler->setJointGap(kJoint);
    if (!filler->fill()) r.ok = false;
    AcDbVoidPtrArray results;
    filler->takeResults(results);
    r.fill = seconds_since(t0);
    for (int i = 0; i < results.length(); ++i) {
        auto* ref = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        if (!ref) continue;
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(ref));
        (name && std::wcscmp(name.get(), block) == 0 ? r.whole : r.cut)++;
    }
    auto t1 = Clock::now();
    PlaceFillResults(results, 12, L"P-1");
    filler.reset();
    r.place = seconds_since(t1);
    auto t2 = Clock::now();
    std::wstring path(dxf.begin(), dxf.end());
    if (acdbHostApplicationServices()->workingDatabase()->dxfOut(path.c_str()) != Acad::eOk) r.ok = false;
    r.save = seconds_since(t2);
    r.cpu = cpu_seconds() - cpu0;
    r.peak = peak_mb();
    return r;
}

Run run_case(const std::string& name, const std::filesystem::path& dir) {
    auto db = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    Run r;
    if (name == "whole") {
        // The piece's outline 1 from its cell's corner, the square's edges 0.5 beyond the last
        // outlines: every piece lies wholly inside or wholly outside.
        make_piece(L"Q", 1.0);
        double side = g_radius * std::sqrt(std::numbers::pi);
        double sx = std::round(side / (kWidth + kJoint)) * (kWidth + kJoint) - 1.5;
        double sy = std::round(side / (kHeight + kJoint)) * (kHeight + kJoint) - 1.5;
        AcDbPolyline square;
        const double pts[][2] = {{0, 0}, {sx, 0}, {sx, sy}, {0, sy}};
        for (unsigned i = 0; i < 4; ++i) square.addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        square.setClosed(true);
        r = run(L"Q", &square, (dir / "whole.dxf").string());
    } else if (name == "circle") {
        make_piece(L"P", 0.0);
        AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, g_radius);
        r = run(L"P", &circle, (dir / "circle.dxf").string());
    } else if (name == "polygon") {
        make_piece(L"P", 0.0);
        // 2,000 vertices on a circle, scaled to the circle's area.
        const int n = 2000;
        double radius = g_radius * std::sqrt(std::numbers::pi / (0.5 * n * std::sin(2 * std::numbers::pi / n)));
        AcDbPolyline polygon;
        for (int i = 0; i < n; ++i)
            polygon.addVertexAt(i, AcGePoint2d(radius * std::cos(2 * std::numbers::pi * i / n),
                                               radius * std::sin(2 * std::numbers::pi * i / n)));
        polygon.setClosed(true);
        r = run(L"P", &polygon, (dir / "polygon.dxf").string());
    } else if (name == "ellipse" || name == "spline") {
        make_piece(L"P", 0.0);
        // Half axes r·√2 and r/√2: the circle's area.
        const double a = g_radius * std::numbers::sqrt2, b = g_radius / std::numbers::sqrt2;
        if (name == "ellipse") {
            AcDbEllipse ellipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(a, 0, 0), b / a);
            r = run(L"P", &ellipse, (dir / "ellipse.dxf").string());
        } else {
            // Through 24 points of the ellipse and back to the first, as a closed spline given by its
            // fit points is read.
            const int n = 24;
            AcGePoint3dArray fit;
            for (int i = 0; i <= n; ++i)
                fit.append(AcGePoint3d(a * std::cos(2 * std::numbers::pi * i / n), b * std::sin(2 * std::numbers::pi * i / n), 0));
            AcDbSpline spline(fit);
            r = run(L"P", &spline, (dir / "spline.dxf").string());
        }
    } else {
        r.ok = false;
    }
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return r;
}

// Runs the case in a child process and hands its figures back through a pipe.
bool run_isolated(const std::string& name, const std::filesystem::path& dir, Run& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        Run r = run_case(name, dir);
        ssize_t n = write(fds[1], &r, sizeof r);
        _exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    ssize_t n = read(fds[0], &out, sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return n == static_cast<ssize_t>(sizeof out) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void report(const char* what, const Run& r) {
    std::printf("%-20s %6.2f s (fill %.2f, place %.2f, save %.2f; processor %.2f s), %d whole, %d cut, peak %.0f MB%s\n",
                what, r.total(), r.fill, r.place, r.save, r.cpu, r.whole, r.cut, r.peak, r.ok ? "" : "  FAILED");
}

}  // namespace

using vorn::bench::median;

// The median of the rounds' ratios of one case's total to another's.
double median_ratio(const std::vector<Run>& a, const std::vector<Run>& b, double (*of)(const Run&)) {
    std::vector<double> v;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) v.push_back(of(a[i]) / of(b[i]));
    return median(v);
}

int main(int argc, char** argv) {
    std::vector<std::string> cases;
    int repeat = 1;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "r=", 2) == 0) g_radius = std::atof(argv[i] + 2);
        else if (std::strncmp(argv[i], "repeat=", 7) == 0) repeat = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "keep=", 5) == 0) keep = argv[i] + 5;
        else cases.emplace_back(argv[i]);
    }
    if (cases.empty()) cases = {"whole", "circle", "polygon", "ellipse", "spline"};
    std::filesystem::path dir = keep.empty()
                                    ? std::filesystem::temp_directory_path() / ("vorn_fill_bench_" + std::to_string(getpid()))
                                    : std::filesystem::path(keep);
    std::filesystem::create_directories(dir);
    std::printf("radius %g m, pieces %g x %g, joint %g, median of %d alternating rounds\n", g_radius / 1000.0, kWidth,
                kHeight, kJoint, repeat);

    // Every case once a round, in turn, so that a change of the machine's load meets them alike.
    std::vector<std::vector<Run>> runs(cases.size());
    for (int k = 0; k < repeat; ++k)
        for (std::size_t c = 0; c < cases.size(); ++c) {
            Run one;
            if (!run_isolated(cases[c], dir, one) || !one.ok) {
                std::printf("%s: the run failed, so no figures\n", cases[c].c_str());
                if (keep.empty()) std::filesystem::remove_all(dir);
                return 1;
            }
            runs[c].push_back(one);
        }
    auto total = [](const Run& r) { return r.total(); };
    auto fill = [](const Run& r) { return r.fill; };
    auto find = [&](const char* name) -> const std::vector<Run>* {
        for (std::size_t c = 0; c < cases.size(); ++c)
            if (cases[c] == name) return &runs[c];
        return nullptr;
    };
    double wholeMicros = 0.0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::string& name = cases[c];
        // The round of the median total stands for the case; the range is that of the totals.
        std::vector<Run> sorted = runs[c];
        std::sort(sorted.begin(), sorted.end(), [](const Run& a, const Run& b) { return a.total() < b.total(); });
        const Run& r = sorted[sorted.size() / 2];
        const char* title = name == "whole"     ? "whole pieces only"
                            : name == "circle"  ? "circle"
                            : name == "polygon" ? "2000-vertex polygon"
                            : name == "ellipse" ? "ellipse 2:1"
                                                : "spline of the ellipse";
        report(title, r);
        std::printf("  total %.2f-%.2f s over %zu rounds\n", sorted.front().total(), sorted.back().total(), sorted.size());
        if (name == "whole" && r.whole > 0) {
            wholeMicros = r.total() * 1e6 / r.whole;
            std::printf("  %.2f us per whole piece\n", wholeMicros);
        } else if (r.cut > 0) {
            if (wholeMicros > 0)
                std::printf("  %.1f us per cut piece beyond %.2f us per whole piece\n",
                            (r.total() * 1e6 - wholeMicros * r.whole) / r.cut, wholeMicros);
            if (name == "polygon")
                if (const auto* circle = find("circle"))
                    std::printf("  %.2f times the circle's time\n", median_ratio(runs[c], *circle, total));
            if (name == "spline")
                if (const auto* ellipse = find("ellipse"))
                    std::printf("  %.2f times the ellipse's time (the fill alone %.2f)\n",
                                median_ratio(runs[c], *ellipse, total), median_ratio(runs[c], *ellipse, fill));
        }
    }
    if (keep.empty()) std::filesystem::remove_all(dir);
    return 0;
}
