// Benchmark: mutual trimming of the pieces laid along a zigzag with arcs (1,000, 3,000 and 10,000
// pieces of 200 x 100, spacing 2, no corner treatment, so that the pieces overlap at every vertex and
// on the arcs), as a ratio to laying the same pieces without trimming, in the same process.
//
// Usage: bench_curve_trim [pieces...] [allpairs]; with allpairs the smallest run is also trimmed
// pair by pair, every piece against every other, for the ratio of the two ways.
#include "curveplacement.h"

#include "shared/blkutil.h"
#include "shared/dbutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/polyline.h>
#include <arx/db/text.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// About 8 pieces of a segment 1,500 long: the zigzag's segments for that many pieces.
int segments_for(int pieces) { return pieces / 8 + 1; }

struct Laid {
    std::unique_ptr<AcDbDatabase> db;
    std::unique_ptr<CCurvePlacement> engine;
    AcDbVoidPtrArray results;
    double seconds = 0;
    ~Laid() {
        for (int i = 0; i < results.length(); ++i) delete static_cast<AcRxObject*>(results[i]);
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
};

// A fresh drawing far from the origin with the piece and the zigzag, and the pieces laid along it.
bool lay(int pieces, Laid& laid) {
    laid.db = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(laid.db.get());
    auto* outline = new AcDbPolyline;
    const double corners[][2] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
    outline->setClosed(true);
    AcDbVoidPtrArray ents;
    ents.append(outline);
    ents.append(new AcDbAttributeDefinition(AcGePoint3d(10, 10, 0), L"P-1", L"ID", L"ID"));
    AcDbObjectId block;
    if (!CreateBlockDefinition(ents, L"K", block)) return false;
    auto* path = new AcDbPolyline;
    const int segments = segments_for(pieces);
    for (int k = 0; k <= segments; ++k)
        path->addVertexAt(static_cast<unsigned>(k), AcGePoint2d(-742500.0 + 1500.0 * k, -1043200.0 + (k % 2) * 600.0),
                          k % 3 == 0 ? 0.3 : 0.0);
    AcDbObjectId curve;
    if (!AppendEntityToBlock(path, curve, L"*Model_Space")) return false;
    path->close();
    laid.engine = std::make_unique<CCurvePlacement>();
    laid.engine->SetCurveId(curve);
    laid.engine->SetBlockId(block);
    laid.engine->SetCorner(4);
    laid.engine->SetSpacing(2.0);
    auto t0 = Clock::now();
    bool ok = laid.engine->Generate(laid.results, nullptr);
    laid.seconds = seconds_since(t0);
    return ok;
}

void trim_every_pair(CCurvePlacement& engine, AcDbVoidPtrArray& results) {
    const int n = results.length();
    auto pair = [&](int i, int j) {
        auto* a = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        auto* b = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[j]));
        if (!a || !b) return;
        engine.TrimPair(a, b, engine.GetSpacing());
        results[i] = a;
        results[j] = b;
    };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) pair(i, j);
    pair(0, n - 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    bool allPairs = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "allpairs") == 0) allPairs = true;
        else if (int n = std::atoi(argv[i]); n > 1) sizes.push_back(n);
    }
    if (sizes.empty()) sizes = {1000, 3000, 10000};
    for (int n : sizes) {
        Laid laid;
        if (!lay(n, laid)) {
            std::fprintf(stderr, "the pieces of the %d-piece run could not be laid\n", n);
            return 1;
        }
        auto t0 = Clock::now();
        laid.engine->TrimMutually(laid.results);
        double trim = seconds_since(t0);
        const int count = laid.results.length();
        std::printf("%6d pieces: laid in %.3f s, trimmed mutually in %.3f s (%.1f us a piece): %.2f times the laying\n",
                    count, laid.seconds, trim, trim * 1e6 / count, trim / laid.seconds);
    }
    if (allPairs) {
        double fast = 0, slow = 0;
        int count = 0;
        {
            Laid laid;
            if (!lay(sizes.front(), laid)) return 1;
            auto t0 = Clock::now();
            laid.engine->TrimMutually(laid.results);
            fast = seconds_since(t0);
        }
        {
            Laid laid;
            if (!lay(sizes.front(), laid)) return 1;
            auto t0 = Clock::now();
            trim_every_pair(*laid.engine, laid.results);
            slow = seconds_since(t0);
            count = laid.results.length();
        }
        std::printf("%6d pieces: every pair trimmed in %.3f s, %.1f times mutual trimming (%.3f s)\n", count, slow,
                    slow / fast, fast);
    }
    return 0;
}
