// The fill of a circle of radius 50 m (and of a 2,000-vertex polygon of the same area) with
// 200 x 100 pieces and joint 3, from the fill through the command's placing to the saved DXF:
// processor seconds, peak memory, microseconds per whole and per cut piece. And the fill of an
// ellipse of the circle's area with axes 2 : 1 against that of a closed spline through 24 points of
// the ellipse (a designer's boundary drawn by fit points), at the radius and at half of it: each
// fill's processor time per 1000 m², its growth from the half radius to the full one (the area grows
// fourfold), and the spline's time over the ellipse's.
//
// What it measures: the process's processor time (the sum of its threads; the fill and the placing
// run on one thread, the save on several) of each phase, which the machine's load moves far less
// than the clock (shared, the clock's rounds here vary twofold). The wall seconds are printed beside
// them, and the fill's processor time split into the kernel's (mostly the zeroing of the pages its
// new entities take, which the machine's other work moves most) and user mode's. Every case runs
// once a round, in turn (every other round in the reverse order), for several rounds; a figure is
// the median of the rounds, with the range, and a ratio is the median of the rounds' ratios of two
// cases run in the same round.
//
// Each case runs in a process of its own, so that its peak memory is its own and no case inherits a
// heap warmed by another. The cost of a whole piece comes from a square of the same area whose edges
// run in the joints, so that it has no cut piece at all; a boundary's cost per cut piece is what its
// fill costs beyond that many whole pieces.
//
// Usage: bench_fill [r=<radius mm>] [repeat=<rounds, 7 unless given>] [keep=<folder>] [case...] with
// the cases whole, circle, polygon, ellipse, spline (all by default); a smaller radius makes a quick
// case for a profiler; keep= leaves the saved drawings there (<case>.dxf, and <case>-half.dxf for the
// ellipse's and the spline's half radius). A failed run prints no figures and the program ends with a
// non-zero status.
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

constexpr double kWidth = 200.0, kHeight = 100.0, kJoint = 3.0;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The process's processor seconds in user mode and in the kernel (above all the zeroing of the pages
// a fill's new entities take, which the machine's other work moves more than the fill's own).
struct Modes {
    double user = 0, kernel = 0;
};

Modes mode_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return {seconds(u.ru_utime), seconds(u.ru_stime)};
}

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

// Every figure twice: the clock's seconds and the process's processor seconds (its threads' sum;
// the fill and the placing run on one thread, the save on several), which a loaded machine
// disturbs far less than the clock.
struct Run {
    double fill = 0, place = 0, save = 0, peak = 0;
    double fillCpu = 0, placeCpu = 0, saveCpu = 0, fillUser = 0, fillKernel = 0;
    int whole = 0, cut = 0;
    bool ok = true;
    double total() const { return fill + place + save; }
    double totalCpu() const { return fillCpu + placeCpu + saveCpu; }
};

Run run(const ACHAR* block, AcDbCurve* boundary, const std::string& dxf) {
    Run r;
    double cpu0 = cpu_seconds();
    Modes modes0 = mode_seconds();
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
    r.fillCpu = cpu_seconds() - cpu0;
    Modes modes1 = mode_seconds();
    r.fillUser = modes1.user - modes0.user;
    r.fillKernel = modes1.kernel - modes0.kernel;
    for (int i = 0; i < results.length(); ++i) {
        auto* ref = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        if (!ref) continue;
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(ref));
        (name && std::wcscmp(name.get(), block) == 0 ? r.whole : r.cut)++;
    }
    double cpu1 = cpu_seconds();
    auto t1 = Clock::now();
    PlaceFillResults(results, 12, L"P-1");
    filler.reset();
    r.place = seconds_since(t1);
    r.placeCpu = cpu_seconds() - cpu1;
    double cpu2 = cpu_seconds();
    auto t2 = Clock::now();
    std::wstring path(dxf.begin(), dxf.end());
    if (acdbHostApplicationServices()->workingDatabase()->dxfOut(path.c_str()) != Acad::eOk) r.ok = false;
    r.save = seconds_since(t2);
    r.saveCpu = cpu_seconds() - cpu2;
    r.peak = peak_mb();
    return r;
}

Run run_case(const std::string& name, double radius, const std::string& dxf) {
    auto db = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    Run r;
    if (name == "whole") {
        // The piece's outline 1 from its cell's corner, the square's edges 0.5 beyond the last
        // outlines: every piece lies wholly inside or wholly outside.
        make_piece(L"Q", 1.0);
        double side = radius * std::sqrt(std::numbers::pi);
        double sx = std::round(side / (kWidth + kJoint)) * (kWidth + kJoint) - 1.5;
        double sy = std::round(side / (kHeight + kJoint)) * (kHeight + kJoint) - 1.5;
        AcDbPolyline square;
        const double pts[][2] = {{0, 0}, {sx, 0}, {sx, sy}, {0, sy}};
        for (unsigned i = 0; i < 4; ++i) square.addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        square.setClosed(true);
        r = run(L"Q", &square, dxf);
    } else if (name == "circle") {
        make_piece(L"P", 0.0);
        AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, radius);
        r = run(L"P", &circle, dxf);
    } else if (name == "polygon") {
        make_piece(L"P", 0.0);
        // 2,000 vertices on a circle, scaled to the circle's area.
        const int n = 2000;
        double outer = radius * std::sqrt(std::numbers::pi / (0.5 * n * std::sin(2 * std::numbers::pi / n)));
        AcDbPolyline polygon;
        for (int i = 0; i < n; ++i)
            polygon.addVertexAt(i, AcGePoint2d(outer * std::cos(2 * std::numbers::pi * i / n),
                                               outer * std::sin(2 * std::numbers::pi * i / n)));
        polygon.setClosed(true);
        r = run(L"P", &polygon, dxf);
    } else if (name == "ellipse" || name == "spline") {
        make_piece(L"P", 0.0);
        // Half axes r·√2 and r/√2: the circle's area.
        const double a = radius * std::numbers::sqrt2, b = radius / std::numbers::sqrt2;
        if (name == "ellipse") {
            AcDbEllipse ellipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(a, 0, 0), b / a);
            r = run(L"P", &ellipse, dxf);
        } else {
            // Through 24 points of the ellipse and back to the first, as a closed spline given by its
            // fit points is read.
            const int n = 24;
            AcGePoint3dArray fit;
            for (int i = 0; i <= n; ++i)
                fit.append(AcGePoint3d(a * std::cos(2 * std::numbers::pi * i / n), b * std::sin(2 * std::numbers::pi * i / n), 0));
            AcDbSpline spline(fit);
            r = run(L"P", &spline, dxf);
        }
    } else {
        r.ok = false;
    }
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return r;
}

// Runs the case in a child process and hands its figures back through a pipe.
bool run_isolated(const std::string& name, double radius, const std::string& dxf, Run& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        Run r = run_case(name, radius, dxf);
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

// One case at one radius. The ellipse and the spline run at the radius asked and at half of it, so
// that a fill's growth with area shows beside its ratio.
struct Job {
    std::string name;
    double radius = 0;
    bool half = false;
    std::vector<Run> runs;
    std::string file(const std::filesystem::path& dir) const { return (dir / (name + (half ? "-half" : "") + ".dxf")).string(); }
    // Every boundary has the circle's area, in m².
    double area() const { return std::numbers::pi * radius * radius * 1e-6; }
};

const char* title(const std::string& name) {
    return name == "whole"     ? "whole pieces only"
           : name == "circle"  ? "circle"
           : name == "polygon" ? "2000-vertex polygon"
           : name == "ellipse" ? "ellipse 2:1"
                               : "spline of the ellipse";
}

using vorn::bench::median;

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spread(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = median(v);
    s.low = v.front();
    s.high = v.back();
    return s;
}

Spread of_runs(const std::vector<Run>& runs, double (*of)(const Run&)) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(of(r));
    return spread(v);
}

// The rounds' ratios of one job's figure to another's, each round's pair run back to back.
Spread ratios(const std::vector<Run>& a, const std::vector<Run>& b, double (*of)(const Run&)) {
    std::vector<double> v;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) v.push_back(of(a[i]) / of(b[i]));
    return spread(v);
}

double fill_cpu(const Run& r) { return r.fillCpu; }
double fill_user(const Run& r) { return r.fillUser; }
double total_cpu(const Run& r) { return r.totalCpu(); }
double total_wall(const Run& r) { return r.total(); }

void report(const Job& job) {
    const std::vector<Run>& runs = job.runs;
    auto median_of = [&](double (*of)(const Run&)) { return of_runs(runs, of).median; };
    Spread fill = of_runs(runs, fill_cpu), total = of_runs(runs, total_cpu);
    const Run& any = runs.front();
    std::printf("%s, radius %g m: %d whole, %d cut, peak %.0f MB\n", title(job.name), job.radius / 1000.0, any.whole,
                any.cut, of_runs(runs, [](const Run& r) { return r.peak; }).median);
    std::printf("  processor: fill %.3f s (%.3f-%.3f), place %.3f, save %.3f; total %.3f s (%.3f-%.3f)\n", fill.median,
                fill.low, fill.high, median_of([](const Run& r) { return r.placeCpu; }),
                median_of([](const Run& r) { return r.saveCpu; }), total.median, total.low, total.high);
    Spread kernel = of_runs(runs, [](const Run& r) { return r.fillKernel; }), user = of_runs(runs, fill_user);
    std::printf("  the fill in the kernel %.3f s (%.3f-%.3f), in user mode %.3f s (%.3f-%.3f)\n", kernel.median,
                kernel.low, kernel.high, user.median, user.low, user.high);
    std::printf("  wall: fill %.3f s, total %.3f s\n", median_of([](const Run& r) { return r.fill; }),
                median_of(total_wall));
    std::printf("  fill %.2f ms of processor per 1000 m2\n", fill.median * 1e6 / job.area());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> cases;
    int repeat = 7;
    double radius = 50000.0;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "r=", 2) == 0) radius = std::atof(argv[i] + 2);
        else if (std::strncmp(argv[i], "repeat=", 7) == 0) repeat = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "keep=", 5) == 0) keep = argv[i] + 5;
        else cases.emplace_back(argv[i]);
    }
    if (cases.empty()) cases = {"whole", "circle", "polygon", "ellipse", "spline"};
    if (!(radius > 0)) {
        std::printf("r= needs a radius in mm greater than zero\n");
        return 2;
    }
    std::vector<Job> jobs;
    for (const std::string& name : cases) {
        if (name != "whole" && name != "circle" && name != "polygon" && name != "ellipse" && name != "spline") {
            std::printf("unknown case %s (whole, circle, polygon, ellipse, spline)\n", name.c_str());
            return 2;
        }
        jobs.push_back({name, radius, false, {}});
    }
    for (const std::string& name : cases)
        if (name == "ellipse" || name == "spline") jobs.push_back({name, radius / 2, true, {}});
    std::filesystem::path dir = keep.empty()
                                    ? std::filesystem::temp_directory_path() / ("vorn_fill_bench_" + std::to_string(getpid()))
                                    : std::filesystem::path(keep);
    std::filesystem::create_directories(dir);
    std::printf("radius %g m, pieces %g x %g, joint %g; processor seconds of each case's process (the sum of its "
                "threads), median and range of %d alternating rounds\n",
                radius / 1000.0, kWidth, kHeight, kJoint, repeat);

    // Every job once a round, in turn, so that a change of the machine's load meets them alike; every
    // other round in the reverse order, so that no job always follows the same one.
    for (int k = 0; k < repeat; ++k)
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            Job& job = jobs[k % 2 ? jobs.size() - 1 - j : j];
            Run one;
            if (!run_isolated(job.name, job.radius, job.file(dir), one) || !one.ok) {
                std::printf("%s at radius %g m: the run failed, so no figures\n", job.name.c_str(), job.radius / 1000.0);
                if (keep.empty()) std::filesystem::remove_all(dir);
                return 1;
            }
            job.runs.push_back(one);
        }
    auto find = [&](const char* name, bool half) -> const Job* {
        for (const Job& job : jobs)
            if (job.name == name && job.half == half) return &job;
        return nullptr;
    };
    double wholeMicros = 0.0;
    for (const Job& job : jobs) {
        report(job);
        const Run& any = job.runs.front();
        double total = of_runs(job.runs, total_cpu).median;
        if (job.name == "whole" && any.whole > 0) {
            wholeMicros = total * 1e6 / any.whole;
            std::printf("  %.2f us of processor per whole piece\n", wholeMicros);
        } else if (any.cut > 0 && wholeMicros > 0) {
            std::printf("  %.1f us per cut piece beyond %.2f us per whole piece\n",
                        (total * 1e6 - wholeMicros * any.whole) / any.cut, wholeMicros);
        }
        if (job.name == "polygon")
            if (const Job* circle = find("circle", false)) {
                Spread t = ratios(job.runs, circle->runs, total_cpu);
                std::printf("  %.2f times the circle's processor time (%.2f-%.2f)\n", t.median, t.low, t.high);
            }
    }
    // A boundary's fill grows with its area when its cost at the full radius is four times that at
    // half of it; the cut pieces along the edge grow only twofold, so a sound fill stays at or under four.
    auto print_ratios = [](const char* what, const std::vector<Run>& a, const std::vector<Run>& b) {
        Spread cpu = ratios(a, b, fill_cpu), user = ratios(a, b, fill_user);
        std::printf("  %s: processor %.2f (%.2f-%.2f), user mode %.2f (%.2f-%.2f)\n", what, cpu.median, cpu.low,
                    cpu.high, user.median, user.low, user.high);
        // Each round's own, in the order run, so that several runs' rounds can be pooled.
        std::printf("  the rounds' processor ratios:");
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) std::printf(" %.2f", fill_cpu(a[i]) / fill_cpu(b[i]));
        std::printf("\n");
    };
    for (const char* name : {"ellipse", "spline"}) {
        const Job *full = find(name, false), *half = find(name, true);
        if (!full || !half) continue;
        std::printf("%s, the fill at %g m over the fill at %g m (the area is 4 times):\n", title(name),
                    full->radius / 1000.0, half->radius / 1000.0);
        print_ratios("times", full->runs, half->runs);
    }
    for (bool half : {false, true}) {
        const Job *spline = find("spline", half), *ellipse = find("ellipse", half);
        if (!spline || !ellipse) continue;
        std::printf("spline over ellipse at %g m, medians of the rounds' ratios:\n", spline->radius / 1000.0);
        print_ratios("the fill", spline->runs, ellipse->runs);
        Spread t = ratios(spline->runs, ellipse->runs, total_cpu);
        std::printf("  fill, place and save: processor %.2f (%.2f-%.2f)\n", t.median, t.low, t.high);
    }
    if (keep.empty()) std::filesystem::remove_all(dir);
    return 0;
}
