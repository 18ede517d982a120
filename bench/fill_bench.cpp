// The fill of a circle of radius 50 m (and of a 2,000-vertex polygon of the same area) with
// 200 x 100 pieces and joint 3, from the fill to the saved DXF: seconds, peak memory, microseconds
// per whole and per cut piece.
#include "filler.h"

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

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void make_piece() {
    auto* outline = new AcDbPolyline;
    const double pts[][2] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
    outline->setClosed(true);
    AcDbVoidPtrArray ents;
    ents.append(outline);
    ents.append(new AcDbAttributeDefinition(AcGePoint3d(10, 10, 0), L"P-1", L"ID", L"ID"));
    AcDbObjectId id;
    CreateBlockDefinition(ents, L"P", id);
}

struct Run {
    double fill = 0, place = 0, save = 0;
    int whole = 0, cut = 0;
};

Run run(AcDbCurve* boundary, const std::string& dxf) {
    Run r;
    auto t0 = Clock::now();
    CBlockFiller filler;
    filler.setBoundary(boundary);
    filler.setBlockName(L"P");
    filler.setSizeX(200);
    filler.setSizeY(100);
    filler.setJointGap(3);
    if (!filler.fill()) std::printf("fill failed\n");
    AcDbVoidPtrArray results;
    filler.getResults(results);
    r.fill = seconds_since(t0);
    auto t1 = Clock::now();
    for (int i = 0; i < results.length(); ++i) {
        auto* ref = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]));
        if (!ref) continue;
        std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(ref));
        (name && std::wstring(name.get()) == L"P" ? r.whole : r.cut)++;
        AcDbObjectId id;
        if (AppendEntityToBlock(ref, id, ACDB_MODEL_SPACE)) ref->close();
        else delete ref;
    }
    r.place = seconds_since(t1);
    auto t2 = Clock::now();
    std::wstring path(dxf.begin(), dxf.end());
    if (acdbHostApplicationServices()->workingDatabase()->dxfOut(path.c_str()) != Acad::eOk) std::printf("dxfOut failed\n");
    r.save = seconds_since(t2);
    return r;
}

void report(const char* what, const Run& r, double wholeMicros) {
    double total = r.fill + r.place + r.save;
    std::printf("%s: %.2f s (fill %.2f, place %.2f, save %.2f), %d whole, %d cut, peak %.0f MB\n", what, total, r.fill,
                r.place, r.save, r.whole, r.cut, peak_mb());
    if (wholeMicros > 0 && r.cut > 0)
        std::printf("  %.2f us per whole piece, %.1f us per cut piece\n", wholeMicros,
                    (total * 1e6 - wholeMicros * r.whole) / r.cut);
}

}  // namespace

int main() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn_fill_bench";
    std::filesystem::create_directories(dir);
    const double radius = 50000.0;
    double wholeMicros = 0.0;
    {
        // A square of the circle's area: nearly all whole pieces, for the cost of one whole piece.
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        make_piece();
        double side = radius * std::sqrt(std::numbers::pi);
        AcDbPolyline square;
        const double pts[][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        for (unsigned i = 0; i < 4; ++i) square.addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        square.setClosed(true);
        Run r = run(&square, (dir / "square.dxf").string());
        wholeMicros = (r.fill + r.place + r.save) * 1e6 / (r.whole + r.cut);
        report("square", r, 0.0);
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    {
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        make_piece();
        AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, radius);
        report("circle r=50 m", run(&circle, (dir / "circle.dxf").string()), wholeMicros);
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    {
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        make_piece();
        // 2,000 vertices on the circle, scaled to the circle's area.
        const int n = 2000;
        double r = radius * std::sqrt(std::numbers::pi / (0.5 * n * std::sin(2 * std::numbers::pi / n)));
        AcDbPolyline polygon;
        for (int i = 0; i < n; ++i)
            polygon.addVertexAt(i, AcGePoint2d(r * std::cos(2 * std::numbers::pi * i / n), r * std::sin(2 * std::numbers::pi * i / n)));
        polygon.setClosed(true);
        report("2000-vertex polygon", run(&polygon, (dir / "polygon.dxf").string()), wholeMicros);
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    return 0;
}
