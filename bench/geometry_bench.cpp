// Benchmark: point classification and short-segment intersection against a 2,000-segment boundary
// with arcs, in nanoseconds per query (and the boundary's offset, in milliseconds), each against a
// reference in the same run: GEOS's prepared geometry asked the same of the boundary flattened to
// chords (eight to an arc), which answers approximately what is answered here exactly.
#include <arx/ge/planar_curve.h>
#include <arx/ge/region2d.h>

#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

using namespace vorn::ge;

namespace {

constexpr double tol = 1e-10;

// A wavy ring of radius 1,000 with a star-shaped swing in and out: of every three segments one is
// straight, one bulges out and one bulges in.
std::vector<BulgeVertex> boundary_vertices(int segments)
{
    std::vector<BulgeVertex> v;
    for (int k = 0; k < segments; ++k) {
        double a = 2.0 * std::numbers::pi * k / segments;
        double r = 1000.0 + 150.0 * std::sin(7.0 * a);
        const double bulges[3] = {0.0, 0.3, -0.3};
        v.push_back({{r * std::cos(a), r * std::sin(a)}, bulges[k % 3]});
    }
    return v;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reference: the loop as a GEOS polygon of chords and its ring as a line string, both prepared.
struct GeosReference {
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* polygon = nullptr;
    GEOSGeometry* ring = nullptr;
    const GEOSPreparedGeometry* preparedPolygon = nullptr;
    const GEOSPreparedGeometry* preparedRing = nullptr;

    explicit GeosReference(const Path2d& loop)
    {
        std::vector<AcGePoint2d> pts;
        for (int i = 0; i < loop.count(); ++i) {
            const int chords = loop.elements[static_cast<size_t>(i)].isArc() ? 8 : 1;
            for (int k = 0; k < chords; ++k)
                pts.push_back(loop.pointAt(i + static_cast<double>(k) / chords));
        }
        pts.push_back(pts.front());
        auto sequence = [&]() {
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
            for (unsigned i = 0; i < pts.size(); ++i)
                GEOSCoordSeq_setXY_r(ctx, seq, i, pts[i].x, pts[i].y);
            return seq;
        };
        polygon = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, sequence()), nullptr, 0);
        ring = GEOSGeom_createLineString_r(ctx, sequence());
        preparedPolygon = GEOSPrepare_r(ctx, polygon);
        preparedRing = GEOSPrepare_r(ctx, ring);
    }
    ~GeosReference()
    {
        GEOSPreparedGeom_destroy_r(ctx, preparedPolygon);
        GEOSPreparedGeom_destroy_r(ctx, preparedRing);
        GEOSGeom_destroy_r(ctx, polygon);
        GEOSGeom_destroy_r(ctx, ring);
        GEOS_finish_r(ctx);
    }
    bool contains(const AcGePoint2d& p) const
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(ctx, p.x, p.y);
        bool in = GEOSPreparedContains_r(ctx, preparedPolygon, point) == 1;
        GEOSGeom_destroy_r(ctx, point);
        return in;
    }
    // The meeting points of the segment and the ring: a prepared test first, as a fill asks.
    size_t meetings(const AcGePoint2d& a, const AcGePoint2d& b) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 2, 2);
        GEOSCoordSeq_setXY_r(ctx, seq, 0, a.x, a.y);
        GEOSCoordSeq_setXY_r(ctx, seq, 1, b.x, b.y);
        GEOSGeometry* line = GEOSGeom_createLineString_r(ctx, seq);
        size_t n = 0;
        if (GEOSPreparedIntersects_r(ctx, preparedRing, line) == 1) {
            GEOSGeometry* met = GEOSIntersection_r(ctx, ring, line);
            n = met ? static_cast<size_t>(std::max(1, GEOSGetNumGeometries_r(ctx, met))) : 0;
            if (met)
                GEOSGeom_destroy_r(ctx, met);
        }
        GEOSGeom_destroy_r(ctx, line);
        return n;
    }
};

}  // namespace

int main()
{
    const int segments = 2000;
    std::vector<BulgeVertex> verts = boundary_vertices(segments);
    Path2d loop = Path2d::fromBulges(verts, true);
    Region2d region;
    if (Region2d::fromLoop(loop, tol, region) != Region2d::BuildStatus::kOk) {
        std::fprintf(stderr, "the benchmark boundary is not a valid loop\n");
        return 1;
    }
    std::printf("boundary: %d segments (%d arcs), area %.3f\n", segments, segments - segments / 3, region.area());

    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> coord(-1200.0, 1200.0);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);

    // Classification: the first query prepares the index; it is timed separately.
    auto t0 = std::chrono::steady_clock::now();
    region.classify(AcGePoint2d(0, 0), tol);
    std::printf("prepare index: %.3f ms\n", seconds_since(t0) * 1e3);

    const int points = 1000000;
    std::vector<AcGePoint2d> pts(points);
    for (auto& p : pts)
        p.set(coord(rng), coord(rng));
    int counts[3] = {0, 0, 0};
    t0 = std::chrono::steady_clock::now();
    for (const auto& p : pts)
        ++counts[static_cast<int>(region.classify(p, tol))];
    double secs = seconds_since(t0);
    std::printf("classify: %d points, %.1f ns/query (inside %d, outside %d, boundary %d)\n", points,
                secs * 1e9 / points, counts[0], counts[1], counts[2]);
    GeosReference geos(loop);
    int inside = 0;
    t0 = std::chrono::steady_clock::now();
    for (const auto& p : pts)
        inside += geos.contains(p) ? 1 : 0;
    double geosSecs = seconds_since(t0);
    std::printf("  GEOS prepared contains: %.1f ns/query (inside %d); ratio %.2f\n", geosSecs * 1e9 / points, inside,
                secs / geosSecs);

    // Short segments (length 20) against the boundary, through the region's index.
    const int queries = 100000;
    std::vector<Path2d> segs(queries);
    std::vector<PlanarCurve> lines(queries);
    for (int i = 0; i < queries; ++i) {
        AcGePoint2d a(coord(rng), coord(rng));
        double t = angle(rng);
        AcGePoint2d b(a.x + 20.0 * std::cos(t), a.y + 20.0 * std::sin(t));
        segs[i] = Path2d({Element2d::makeLine(a, b)});
        lines[i] = PlanarCurve::line(AcGePoint3d(a.x, a.y, 0), AcGePoint3d(b.x, b.y, 0));
    }
    size_t hits = 0;
    t0 = std::chrono::steady_clock::now();
    for (const auto& s : segs)
        hits += region.intersect(s, tol).size();
    secs = seconds_since(t0);
    std::printf("region intersect: %d segments, %.1f ns/query (%zu points)\n", queries, secs * 1e9 / queries, hits);
    size_t met = 0;
    t0 = std::chrono::steady_clock::now();
    for (const auto& seg : segs)
        met += geos.meetings(seg.elements[0].start, seg.elements[0].end);
    geosSecs = seconds_since(t0);
    std::printf("  GEOS prepared intersection: %.1f ns/query (%zu points); ratio %.2f\n", geosSecs * 1e9 / queries, met,
                secs / geosSecs);

    // The same through the curve behaviour the entities use (the polyline keeps its index).
    PlanarCurve boundary = PlanarCurve::polyline(verts, true);
    boundary.index();
    hits = 0;
    t0 = std::chrono::steady_clock::now();
    for (const auto& l : lines)
        hits += boundary.intersect(l, IntersectMode::kOnBothOperands, tol).size();
    secs = seconds_since(t0);
    std::printf("curve intersect: %d segments, %.1f ns/query (%zu points)\n", queries, secs * 1e9 / queries, hits);

    // The same when the boundary curve is made afresh for each query (no kept index): O(N) each.
    hits = 0;
    const int fresh = 2000;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < fresh; ++i)
        hits += PlanarCurve::polyline(verts, true).intersect(lines[static_cast<size_t>(i)], IntersectMode::kOnBothOperands, tol).size();
    secs = seconds_since(t0);
    std::printf("curve intersect, boundary rebuilt per query: %d segments, %.1f ns/query (%zu points)\n", fresh,
                secs * 1e9 / fresh, hits);

    // One offset of the whole boundary, inwards and outwards.
    t0 = std::chrono::steady_clock::now();
    size_t pieces = boundary.offset(-5.0, tol).size() + boundary.offset(5.0, tol).size();
    std::printf("offset: 2 offsets of %d segments, %.3f ms each (%zu curves)\n", segments,
                seconds_since(t0) * 1e3 / 2, pieces);
    return 0;
}
