// The commands' walks at the size of a real site, each against a reference in the same run, in
// alternating rounds (median and range of each, the median of the rounds' ratios):
//   open N    a drawing of N blocks, one reference each (an elevation, a fill's cut pieces), read and
//             fitted to its extents as the host opens it, against a bare tokeniser of its bytes; the
//             view's fit is printed apart too, against drawing every entity of model space for its
//             box (the same box, to the bit, or the run fails), and the database's teardown
//             afterwards (as the drawing is closed) on a line of its own, as its ratio to the same
//             tokeniser;
//   walk N    the check's walk of that drawing (each block's references, each opened), against a
//             walk of model space opening each entity;
//   select N  the interactive selection "ALL" (and "Previous") of N entities, against opening each
//             entity to see its kind and layer;
//   curve     39,200 points along a polyline of 800 segments, against the same along 4 segments;
//   X.dxf     that drawing opened as the host opens it, against a bare tokeniser of its bytes (its
//             view's fit and its teardown apart, as above).
// Usage: bench_site [rounds=<n>] [case [N]]...   (default: open 1000, open 2000, open 4000, walk
// 4000, select 100000, select 382000, curve; 5 rounds). A failed step prints no ratio and ends the
// program with a non-zero status.
#include "rounds.h"

#include <arx/db.h>
#include <arx/ed/document.h>
#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/ed/selection.h>
#include <arx/gi/recorder.h>
#include <arx/rx/print.h>

#include <win/text.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using vorn::bench::cpu_seconds;
using vorn::bench::median;

// Processor seconds of each round of a step and of its reference, taken in turn.
struct Rounds {
    std::vector<double> step, reference, ratio;
};

bool alternate(int rounds, Rounds& r, const std::function<bool()>& step, const std::function<bool()>& reference) {
    for (int k = 0; k < rounds; ++k) {
        double c0 = cpu_seconds();
        if (!step()) return false;
        double c1 = cpu_seconds();
        if (!reference()) return false;
        double c2 = cpu_seconds();
        r.step.push_back(c1 - c0);
        r.reference.push_back(c2 - c1);
        r.ratio.push_back((c1 - c0) / std::max(c2 - c1, 1e-9));
    }
    return true;
}

void report(const char* what, const char* reference, const Rounds& r) {
    auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    auto [s0, s1] = range(r.step);
    auto [r0, r1] = range(r.reference);
    auto [q0, q1] = range(r.ratio);
    std::printf("%-28s %8.4f s (%.4f-%.4f)  %s %8.4f s (%.4f-%.4f)  ratio %.2f (%.2f-%.2f), processor time, "
                "median of %zu alternating rounds\n",
                what, median(r.step), s0, s1, reference, median(r.reference), r0, r1, median(r.ratio), q0, q1,
                r.step.size());
}

std::string read_all(const std::string& file) {
    std::string data;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return data;
    std::fseek(f, 0, SEEK_END);
    data.resize(static_cast<std::size_t>(std::max(0L, std::ftell(f))));
    std::fseek(f, 0, SEEK_SET);
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    return data;
}

// The least a DXF reader must do: read the file, split it into lines, take each pair as a group
// code and its value, and parse the reals.
// Not inlined, so that a profiler counts its instructions apart from the open it is the reference of.
[[gnu::noinline]] std::size_t bare_tokenise(const std::string& file) {
    std::string data = read_all(file);
    const char* p = data.data();
    const char* end = p + data.size();
    auto line = [&]() {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!nl) nl = end;
        std::string_view s(p, static_cast<std::size_t>(nl - p));
        p = nl < end ? nl + 1 : end;
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    };
    std::size_t groups = 0;
    double sum = 0;
    while (p < end) {
        std::string_view c = line(), v = line();
        int code = 0;
        if (std::from_chars(c.data(), c.data() + c.size(), code).ec != std::errc()) continue;
        ++groups;
        if (code >= 10 && code <= 59) {
            double d = 0;
            std::from_chars(v.data(), v.data() + v.size(), d);
            sum += d;
        }
    }
    return groups + (sum == 0.5 ? 1 : 0);
}

AcDbObjectId model_space(AcDbDatabase& db) {
    AcDbBlockTable* bt = nullptr;
    db.getBlockTable(bt);
    AcDbObjectId id;
    bt->getAt(ACDB_MODEL_SPACE, id);
    bt->close();
    return id;
}

AcDbObjectIdArray model_space_ids(AcDbDatabase& db) {
    AcDbObjectIdArray ids;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, model_space(db), AcDb::kForRead) != Acad::eOk) return ids;
    ids = ms->entityIds();
    ms->close();
    return ids;
}

// N blocks, each a piece's outline (as a fill's cut piece or an elevation's stone: every one of its
// own shape) with an attribute, and one reference to each far from the origin.
bool write_blocks_drawing(int n, const std::string& file) {
    AcDbDatabase db;
    AcDbBlockTable* bt = nullptr;
    if (db.getBlockTable(bt, AcDb::kForWrite) != Acad::eOk) return false;
    std::vector<AcDbObjectId> blocks;
    for (int i = 0; i < n; ++i) {
        auto* btr = new AcDbBlockTableRecord;
        btr->setName((L"PIECE-" + std::to_wstring(i)).c_str());
        AcDbObjectId id;
        if (bt->add(id, btr) != Acad::eOk) return false;
        auto* outline = new AcDbPolyline;
        const double w = 200.0 - (i % 97), h = 100.0 - (i % 41);
        const double pts[][2] = {{0, 0}, {w, 0}, {w, h}, {w / 3, h}, {0, h / 2}};
        for (unsigned k = 0; k < 5; ++k) outline->addVertexAt(k, AcGePoint2d(pts[k][0], pts[k][1]));
        outline->setClosed(true);
        btr->appendAcDbEntity(outline);
        outline->close();
        auto* def = new AcDbAttributeDefinition({10, 10, 0}, L"", L"ID", L"ID");
        def->setInvisible(true);
        btr->appendAcDbEntity(def);
        def->close();
        btr->close();
        blocks.push_back(id);
    }
    AcDbBlockTableRecord* ms = nullptr;
    bt->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForWrite);
    bt->close();
    for (int i = 0; i < n; ++i) {
        AcGePoint3d at(5.4e9 + (i % 100) * 203.0, 1.2e9 + (i / 100) * 103.0, 0);
        auto* ref = new AcDbBlockReference(at, blocks[i]);
        auto* att = new AcDbAttribute(at + AcGeVector3d(10, 10, 0), (L"DL-" + std::to_wstring(i)).c_str(), L"ID");
        att->setInvisible(true);
        ref->appendAttribute(att);
        ms->appendAcDbEntity(ref);
        ref->close();
    }
    ms->close();
    return db.saveAs(vorn::win::from_utf8(file).c_str()) == Acad::eOk;
}

// The bench's own drawings lie in a folder of their own, as a designer's do: an open looks through
// the drawing's folder for what killed saves left, and in a shared /tmp of thousands of files that
// look, not the reading, would be timed.
class BenchFolder {
public:
    BenchFolder() {
        char pattern[] = "/tmp/vorn-site-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "/tmp";
    }
    ~BenchFolder() {
        if (m_path != "/tmp") ::rmdir(m_path.c_str());
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string temp_name(const char* what) {
    static const BenchFolder folder;
    return folder.path() + "/" + what + ".dxf";
}

// The box of every entity of model space drawn, as the view's fit would find it by drawing all.
bool box_of_every_entity(const AcDbObjectIdArray& ids, AcGePoint3d& min, AcGePoint3d& max) {
    vorn::gi::Recorder every;
    vorn::gi::ExtentsSink box;
    every.setSink(&box);
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        e->worldDraw(&every);
        e->close();
    }
    return box.extents(min, max);
}

bool same_bits(const AcGePoint3d& a, const AcGePoint3d& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Opens the drawing as the host does (read, then the view fitted to what model space draws), in
// rounds against the bare tokeniser. The view's fit is also timed apart, into `fit`, against
// drawing every entity of model space for its box (which must be the fit's to the bit). The
// database is torn down after the open's time is taken: closing the drawing is a cost of its own,
// timed apart into `teardown`.
bool open_rounds(const std::string& file, int rounds, Rounds& r, Rounds& fit, Rounds& teardown) {
    const std::wstring path = vorn::win::from_utf8(file);
    for (int k = 0; k < rounds; ++k) {
        const double c0 = cpu_seconds();
        auto db = std::make_unique<AcDbDatabase>(false, true);
        if (db->readDwgFile(path.c_str()) != Acad::eOk) {
            std::printf("open %s: %ls\n", file.c_str(), vorn::db::last_file_error().c_str());
            return false;
        }
        const double cRead = cpu_seconds();
        AcGePoint3d lo, hi;
        if (!vorn::db::drawn_extents(model_space_ids(*db), lo, hi)) {
            std::printf("open %s: model space draws nothing\n", file.c_str());
            return false;
        }
        const double c1 = cpu_seconds();
        AcGePoint3d everyLo, everyHi;
        if (!box_of_every_entity(model_space_ids(*db), everyLo, everyHi) || !same_bits(lo, everyLo) ||
            !same_bits(hi, everyHi)) {
            std::printf("open %s: the view's fit is not the box of every entity drawn\n", file.c_str());
            return false;
        }
        const double cEvery = cpu_seconds();
        db.reset();
        const double c2 = cpu_seconds();
        if (bare_tokenise(file) == 0) return false;
        const double c3 = cpu_seconds();
        const double reference = std::max(c3 - c2, 1e-9);
        r.step.push_back(c1 - c0);
        r.reference.push_back(c3 - c2);
        r.ratio.push_back((c1 - c0) / reference);
        fit.step.push_back(c1 - cRead);
        fit.reference.push_back(cEvery - c1);
        fit.ratio.push_back((c1 - cRead) / std::max(cEvery - c1, 1e-9));
        teardown.step.push_back(c2 - cEvery);
        teardown.reference.push_back(c3 - c2);
        teardown.ratio.push_back((c2 - cEvery) / reference);
    }
    return true;
}

bool open_file_case(const std::string& file, int rounds) {
    Rounds r, fit, teardown;
    if (!open_rounds(file, rounds, r, fit, teardown)) return false;
    const std::string name = std::filesystem::path(file).filename().string();
    report(("open " + name).c_str(), "bare tokeniser", r);
    report("  its view's fit", "drawing all", fit);
    report("  its teardown", "bare tokeniser", teardown);
    return true;
}

bool open_case(int n, int rounds) {
    const std::string file = temp_name("open");
    if (!write_blocks_drawing(n, file)) {
        std::printf("open %d: the drawing could not be written\n", n);
        return false;
    }
    Rounds r, fit, teardown;
    bool ok = open_rounds(file, rounds, r, fit, teardown);
    ::unlink(file.c_str());
    if (!ok) return false;
    char what[64];
    std::snprintf(what, sizeof what, "open %d blocks", n);
    report(what, "bare tokeniser", r);
    report("  its view's fit", "drawing all", fit);
    report("  its teardown", "bare tokeniser", teardown);
    std::printf("%-28s %8.2f microseconds a block\n", "", median(r.step) / n * 1e6);
    return true;
}

bool walk_case(int n, int rounds) {
    const std::string file = temp_name("walk");
    AcDbDatabase db(false, true);
    if (!write_blocks_drawing(n, file) || db.readDwgFile(vorn::win::from_utf8(file).c_str()) != Acad::eOk) {
        std::printf("walk %d: the drawing could not be made\n", n);
        ::unlink(file.c_str());
        return false;
    }
    ::unlink(file.c_str());
    long seen = 0;
    Rounds r;
    bool ok = alternate(
        rounds, r,
        [&] {
            // As the check walks a drawing: every block's references, each opened.
            AcDbBlockTable* bt = nullptr;
            if (db.getBlockTable(bt) != Acad::eOk) return false;
            for (const AcDbObjectId& id : bt->recordIds()) {
                AcDbBlockTableRecord* btr = nullptr;
                if (acdbOpenObject(btr, id, AcDb::kForRead) != Acad::eOk) continue;
                AcDbObjectIdArray refs;
                btr->getBlockReferenceIds(refs);
                btr->close();
                for (const AcDbObjectId& ref : refs) {
                    AcDbEntity* e = nullptr;
                    if (acdbOpenAcDbEntity(e, ref, AcDb::kForRead) != Acad::eOk) continue;
                    ++seen;
                    e->close();
                }
            }
            bt->close();
            return seen > 0;
        },
        [&] {
            for (const AcDbObjectId& id : model_space_ids(db)) {
                AcDbEntity* e = nullptr;
                if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
                ++seen;
                e->close();
            }
            return seen > 0;
        });
    if (!ok) {
        std::printf("walk %d: no references found\n", n);
        return false;
    }
    char what[64];
    std::snprintf(what, sizeof what, "walk %d blocks", n);
    report(what, "model space walk", r);
    return true;
}

// Answers the selection's prompts with "ALL", "P" (the set before, all of it again) and Enter.
class AllThenEnter : public vorn::ed::InputSource {
public:
    std::optional<vorn::ed::InputLine> next() override {
        static const wchar_t* const kAnswers[] = {L"ALL", L"P", L""};
        return vorn::ed::InputLine{kAnswers[m_line++ % 3], m_line};
    }
    bool interactive() const override { return false; }

private:
    int m_line = 0;
};

bool select_case(int n, int rounds) {
    AcApDocument* doc = acDocManager->addDocument(new AcDbDatabase(true), L"/tmp/site-bench.dwg");
    AcDbDatabase& db = *doc->database();
    {
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, model_space(db), AcDb::kForWrite) != Acad::eOk) return false;
        for (int i = 0; i < n; ++i) {
            const double x = 5.4e6 + (i % 1000) * 0.2, y = 1.2e6 + (i / 1000) * 0.1;
            auto* line = new AcDbLine({x, y, 0}, {x + 0.19, y + 0.09, 0});
            ms->appendAcDbEntity(line);
            line->close();
        }
        ms->close();
    }
    AllThenEnter input;
    vorn::ed::InputSource* previous = vorn::ed::set_input_source(&input);
    auto sink = vorn::rx::set_command_line_sink(nullptr);
    vorn::ed::install_command_line([](std::wstring_view) {});
    Adesk::Int32 chosen = 0;
    Rounds r;
    bool ok = alternate(
        rounds, r,
        [&] {
            ads_name ss;
            if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return false;
            acedSSLength(ss, &chosen);
            acedSSFree(ss);
            return chosen == n;
        },
        [&] {
            // The least a selection of everything must do: see each entity's kind and layer.
            int seen = 0;
            for (const AcDbObjectId& id : model_space_ids(db)) {
                AcDbEntity* e = nullptr;
                if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
                seen += e->isA() != nullptr && !e->layerId().isNull();
                e->close();
            }
            return seen == n;
        });
    vorn::ed::set_input_source(previous);
    vorn::rx::set_command_line_sink(sink);
    acDocManager->closeDocument(doc);
    if (!ok) {
        std::printf("select %d: the set held %d\n", n, static_cast<int>(chosen));
        return false;
    }
    char what[64];
    std::snprintf(what, sizeof what, "select ALL of %d", n);
    report(what, "opening each entity", r);
    return true;
}

// Points every 0.1 along a polyline (as vcurve lays pieces), asked the way it asks.
bool lay_along(const AcDbPolyline& pl, int points, double& sum) {
    double end = 0.0, length = 0.0;
    if (pl.getEndParam(end) != Acad::eOk || pl.getDistAtParam(end, length) != Acad::eOk) return false;
    for (int i = 0; i < points; ++i) {
        AcGePoint3d p;
        double d = length * i / points, u = 0;
        if (pl.getPointAtDist(d, p) != Acad::eOk || pl.getParamAtDist(d, u) != Acad::eOk) return false;
        sum += p.x + u;
    }
    return true;
}

bool curve_case(int rounds) {
    constexpr int kPoints = 39200;
    auto make = [](int segments) {
        auto pl = std::make_unique<AcDbPolyline>();
        // The same length either way: 3,920 m along a gentle wave, far from the origin.
        for (int i = 0; i <= segments; ++i) {
            const double s = 3920.0 * i / segments;
            pl->addVertexAt(i, AcGePoint2d(5.4e6 + s, 1.2e6 + 20.0 * std::sin(s / 300.0)), i % 3 == 1 ? 0.05 : 0.0);
        }
        return pl;
    };
    auto many = make(800), few = make(4);
    double sum = 0;
    Rounds r;
    if (!alternate(rounds, r, [&] { return lay_along(*many, kPoints, sum); },
                   [&] { return lay_along(*few, kPoints, sum); })) {
        std::printf("curve: a point along the polyline could not be found\n");
        return false;
    }
    report("curve 800 segments", "4 segments", r);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::vector<std::pair<std::string, int>> cases;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "rounds=", 7) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 7));
            continue;
        }
        int n = 0;
        if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) n = std::atoi(argv[++i]);
        cases.emplace_back(argv[i - (n ? 1 : 0)], n);
    }
    if (cases.empty())
        cases = {{"open", 1000}, {"open", 2000}, {"open", 4000}, {"walk", 4000},
                 {"select", 100000}, {"select", 382000}, {"curve", 0}};
    for (const auto& [name, n] : cases) {
        bool ok = false;
        if (name == "open") ok = open_case(n > 0 ? n : 4000, rounds);
        else if (name == "walk") ok = walk_case(n > 0 ? n : 4000, rounds);
        else if (name == "select") ok = select_case(n > 0 ? n : 382000, rounds);
        else if (name == "curve") ok = curve_case(rounds);
        else if (name.size() > 4 && name.substr(name.size() - 4) == ".dxf") ok = open_file_case(name, rounds);
        else std::printf("%s: no such case\n", name.c_str());
        std::fflush(stdout);
        if (!ok) return 1;
    }
    return 0;
}
