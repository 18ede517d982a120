// A designer's next steps after a fill, run through the host as scripts, each against opening the
// drawing in the same run, in alternating rounds (every run a host process of its own; median and
// range of each, the ratio as the median of the rounds' ratios):
//   mainjob   the main job's fill (scripts/main-job.scr without its plot: the boundary drawn, filled
//             and saved) against opening its saved drawing in a fresh host;
//   vcheck    the check dialog's "Zkontrolovat" on a fill of N pieces against opening that drawing;
//   vconvert  the id conversion of that drawing against opening it.
// Each host run is also matched by one that only starts the host and loads the same module, so that
// a command's own share (its run less the opening's) can be set against the opening's own (the open
// less the bare start). Processor times: on a shared machine they tell the work from the waiting.
//
// The fill of the check and the conversion is written by this program: a rectangle of pieces far
// from the origin, the ones along its edge cut (a block of their own each, as the fill makes them),
// every piece with its id: most of the catalogue, some outdated (in the id map), some unknown. The
// counts the host prints are checked against the counts the drawing was made with.
//
// Usage: bench_host_commands [rounds=<n>] [pieces=<n>] [stage=<folder>] [keep=<folder>] [case...]
// (default: mainjob vcheck vconvert, 5 rounds, 382,000 pieces). A failed run prints no ratio and the
// program ends with a non-zero status; keep= leaves the drawings and the scripts there.
#include "piece_block.h"
#include "process_run.h"
#include "rounds.h"

#include <arx/db.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vorn::bench::median;
using vorn::bench::Run;
using vorn::bench::run_process;
using vorn::bench::read_text;
using vorn::bench::range_text;

constexpr double kWidth = 200, kHeight = 100, kJoint = 3;
constexpr double kX0 = 4.5e6, kY0 = 5.6e6;  // the fill's corner: a site's coordinates
const wchar_t* const kCurrentId = L"CE00-00101-06";
const wchar_t* const kOutdatedId = L"CEVO-060-PR";  // the map's old id of kCurrentId
const wchar_t* const kUnknownId = L"XX00-00000-00";

// What the fill of the check holds, as the check must count it.
struct Pieces {
    long total = 0, invalid = 0, convertible = 0;
};

// The id of the n-th piece: one in 20 outdated, one in 50 unknown.
const wchar_t* piece_id(long n) { return n % 20 == 7 ? kOutdatedId : n % 50 == 11 ? kUnknownId : kCurrentId; }

// A rectangle of columns x rows pieces, the edge's pieces cut to 3/4 of their size across the edge.
bool write_check_drawing(long pieces, const fs::path& file, Pieces& made) {
    const long rows = std::max(3L, static_cast<long>(std::lround(std::sqrt(pieces / 2.0))));
    const long columns = std::max(3L, pieces / rows);
    AcDbDatabase db;
    AcDbBlockTable* bt = nullptr;
    if (db.getBlockTable(bt, AcDb::kForWrite) != Acad::eOk) return false;
    AcDbObjectId whole;
    bool ok = vorn::bench::add_piece_block(bt, L"P", kWidth, kHeight, L"", whole);
    AcDbBlockTableRecord* ms = nullptr;
    if (ok) bt->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForWrite);
    long n = 0;
    for (long r = 0; ok && ms && r < rows; ++r)
        for (long c = 0; ok && c < columns; ++c, ++n) {
            const bool edge = r == 0 || c == 0 || r == rows - 1 || c == columns - 1;
            AcDbObjectId block = whole;
            if (edge) {
                const double w = (c == 0 || c == columns - 1) ? 0.75 * kWidth : kWidth;
                const double h = (r == 0 || r == rows - 1) ? 0.75 * kHeight : kHeight;
                ok = vorn::bench::add_piece_block(bt, L"CUT" + std::to_wstring(n), w, h, L"", block);
            }
            const AcGePoint3d at(kX0 + c * (kWidth + kJoint), kY0 + r * (kHeight + kJoint), 0);
            auto* ref = new AcDbBlockReference(at, block);
            ref->appendAttribute(new AcDbAttribute(at + AcGeVector3d(10, 10, 0), piece_id(n), L"ID"));
            if (ms->appendAcDbEntity(ref) != Acad::eOk) {
                delete ref;
                ok = false;
                break;
            }
            ref->close();
            made.total++;
            made.invalid += piece_id(n) != kCurrentId;
            made.convertible += piece_id(n) == kOutdatedId;
        }
    if (ms) ms->close();
    bt->close();
    return ok && ms && db.saveAs(file.wstring().c_str()) == Acad::eOk;
}

// One script of a round: its name, its text, what its transcript must hold, the file it saves.
struct Step {
    Step(std::string name, std::string script, std::string expected = "", std::string saves = "")
        : name(std::move(name)), script(std::move(script)), expected(std::move(expected)), saves(std::move(saves)) {}
    std::string name, script, expected, saves;
    std::vector<double> cpu, seconds;
};

struct Bench {
    fs::path dir, host;
    std::vector<std::string> env;
    std::string failure;

    // Runs the steps in turn, round after round; false (with the failure) at the first that fails.
    bool run(std::vector<Step>& steps, int rounds) {
        for (Step& s : steps) std::ofstream(dir / (s.name + ".scr")) << s.script;
        for (int k = 0; k < rounds; ++k)
            for (Step& s : steps) {
                // The host asks before it replaces a file: each run saves anew.
                if (!s.saves.empty()) fs::remove(dir / s.saves);
                Run r = run_process({host.string(), s.name + ".scr"}, dir, env);
                const std::string out = read_text(dir / "out.txt");
                if (!r.ok || out.find(s.expected) == std::string::npos) {
                    failure = s.name + ": " + out;
                    return false;
                }
                s.cpu.push_back(r.cpu);
                s.seconds.push_back(r.seconds);
            }
        return true;
    }
};

void print_step(const Step& s) {
    std::printf("  %-28s %6.2f s (%s), wall %.2f s\n", s.name.c_str(), median(s.cpu), range_text(s.cpu).c_str(), median(s.seconds));
}

// The median and range of the rounds' ratios of f(round).
void print_ratio(const char* what, std::size_t rounds, const std::function<double(std::size_t)>& f) {
    std::vector<double> v;
    for (std::size_t k = 0; k < rounds; ++k) v.push_back(f(k));
    std::printf("  %s %.2f (%s)\n", what, median(v), range_text(v).c_str());
}

// The main job's fill against opening what it saved; steps: bare start, fill, open.
bool main_job(Bench& b, int rounds, const fs::path& script) {
    std::string job = read_text(script), fill;
    if (job.empty()) {
        b.failure = "the main job's script " + script.string() + " was not found";
        return false;
    }
    // The job less its plot: what makes the drawing.
    for (std::size_t at = 0; at < job.size();) {
        std::size_t end = job.find('\n', at);
        std::string line = job.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.rfind("plot ", 0) != 0) fill += line;
        at = end == std::string::npos ? job.size() : end + 1;
    }
    if (fill.find("saveas fill.dxf\n") == std::string::npos) {
        b.failure = "the main job no longer saves fill.dxf";
        return false;
    }
    std::vector<Step> steps = {{"mainjob-start", "appload vornui.arx\nquit\n"},
                               {"mainjob-fill", fill, "Saved ", "fill.dxf"},
                               {"mainjob-open", "appload vornui.arx\nopen fill.dxf\nquit\n"}};
    if (!b.run(steps, rounds)) return false;
    const Step &start = steps[0], &made = steps[1], &open = steps[2];
    std::printf("mainjob (%s saved, %ju bytes; processor time):\n", "fill.dxf",
                static_cast<std::uintmax_t>(fs::file_size(b.dir / "fill.dxf")));
    for (const Step& s : steps) print_step(s);
    print_ratio("ratio of the open to the fill, whole runs", made.cpu.size(),
                [&](std::size_t k) { return open.cpu[k] / made.cpu[k]; });
    print_ratio("ratio of the open to the fill, each less the bare start", made.cpu.size(),
                [&](std::size_t k) { return (open.cpu[k] - start.cpu[k]) / std::max(made.cpu[k] - start.cpu[k], 1e-9); });
    return true;
}

// The check or the conversion of the fill against opening it; steps: bare start, open, command.
bool check_command(Bench& b, int rounds, const std::string& which, const Pieces& made) {
    const std::string start = "appload vorncheck.arx\n", open = "open check.dxf\n" + start;
    char counts[256];
    std::string command, expected;
    if (which == "vcheck") {
        command = "vcheck\nclick 17004\nexpect 17006 Probíhá kontrola prvků ve výkrese...hotovo\nshow\ncancel\n";
        std::snprintf(counts, sizeof counts, "Celkem prvků: %ld |\n      1: Nalezeno prvků: %ld |\n      2: Neplatných prvků: %ld |",
                      made.total, made.total, made.invalid);
    } else {
        command = "vconvert\n";
        std::snprintf(counts, sizeof counts, "Nalezeno prvků: %ld, převedeno prvků: %ld.", made.total, made.convertible);
    }
    expected = counts;
    std::vector<Step> steps = {{which + "-start", start + "quit\n"},
                               {which + "-open", open + "quit\n"},
                               {which + "-open-and-command", open + command + "quit\n", expected}};
    if (!b.run(steps, rounds)) return false;
    const Step &bare = steps[0], &opened = steps[1], &ran = steps[2];
    std::printf("%s on a fill of %ld pieces (%ld outdated, %ld invalid; processor time):\n", which.c_str(), made.total,
                made.convertible, made.invalid);
    for (const Step& s : steps) print_step(s);
    print_ratio("ratio of the command alone to the open alone", ran.cpu.size(), [&](std::size_t k) {
        return (ran.cpu[k] - opened.cpu[k]) / std::max(opened.cpu[k] - bare.cpu[k], 1e-9);
    });
    print_ratio("ratio of the open and the command to the open, whole runs", ran.cpu.size(),
                [&](std::size_t k) { return ran.cpu[k] / opened.cpu[k]; });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    long pieces = 382000;
    fs::path stage = VORN_STAGE_DIR;
    std::string keep;
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "rounds=", 7) == 0) rounds = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "pieces=", 7) == 0) pieces = std::max(9L, std::atol(argv[i] + 7));
        else if (std::strncmp(argv[i], "stage=", 6) == 0) stage = argv[i] + 6;
        else if (std::strncmp(argv[i], "keep=", 5) == 0) keep = argv[i] + 5;
        else if (!std::strcmp(argv[i], "mainjob") || !std::strcmp(argv[i], "vcheck") || !std::strcmp(argv[i], "vconvert"))
            cases.emplace_back(argv[i]);
        else {
            std::printf("%s: not a case (mainjob, vcheck, vconvert) nor an option (rounds=, pieces=, stage=, keep=)\n", argv[i]);
            return 1;
        }
    }
    if (cases.empty()) cases = {"mainjob", "vcheck", "vconvert"};
    Bench b;
    b.dir = fs::temp_directory_path() / ("vorn_host_commands_bench_" + std::to_string(getpid()));
    b.host = stage / "vornhost";
    fs::create_directories(b.dir / "config");
    b.env = {"XDG_CONFIG_HOME=" + (b.dir / "config").string()};
    auto fail = [&](const std::string& why) {
        std::printf("the run failed, so no figures: %s\n", why.c_str());
        fs::remove_all(b.dir);
        return 1;
    };
    // VornUi's menu, as a user installs it once.
    if (!run_process({"/bin/sh", (stage / "install-user.sh").string()}, b.dir, b.env).ok)
        return fail("the per-user installation: " + read_text(b.dir / "out.txt"));
    std::printf("median of %d alternating rounds\n", rounds);
    Pieces made;
    for (const std::string& name : cases) {
        bool ok = true;
        if (name == "mainjob") ok = main_job(b, rounds, MAIN_JOB_SCRIPT);
        else {
            if (made.total == 0 && !write_check_drawing(pieces, b.dir / "check.dxf", made))
                return fail("the fill of the check could not be written");
            ok = check_command(b, rounds, name, made);
        }
        if (!ok) return fail(b.failure);
    }
    if (!keep.empty()) {
        fs::create_directories(keep);
        for (const fs::directory_entry& e : fs::directory_iterator(b.dir))
            if (e.is_regular_file() && (e.path().extension() == ".scr" || e.path().extension() == ".dxf"))
                fs::copy_file(e.path(), fs::path(keep) / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    fs::remove_all(b.dir);
    return 0;
}
