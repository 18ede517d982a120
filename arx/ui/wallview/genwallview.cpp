// The wall's own part of the elevation: segment lengths to the outline corners, the courses of wall
// pieces, the cover slabs between the columns and the stacking of the segment views.
#include "genwallview.h"

#include "../service/vorndatamgr.h"
#include "../service/vornqueries.h"
#include "dbx/core/vornanchor.h"
#include "dbx/core/vorncolumn.h"
#include "dbx/core/vornstyle.h"
#include "dbx/core/vornwall.h"
#include "shared/dbutil.h"
#include "shared/geomutil.h"

#include <arx/db/entity.h>
#include <arx/db/extents.h>
#include <arx/db/open.h>
#include <arx/ge/matrix3d.h>
#include <arx/ge/tol.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Tolerance for the end tests of courses and slab runs, so that a length off by a rounding still
// ends a piece exactly at the segment's or run's end.
constexpr double kEps = 1e-5;

// A wall line's course pattern: course height, full piece length, the longest end rest still named
// as the half piece (endLimit), and the names of end pieces (first), pieces between (inner) and
// the half piece.
struct WallLine {
    const wchar_t* line;
    double courseHeight, pieceLength, endLimit;
    const wchar_t *first, *inner, *half;
};

const WallLine kWallLines[] = {
    {L"VORN - DIMU", 250, 500, 500, L"VORN - DIMU I", L"VORN - DIMU I", L"VORN - DIMU I"},
    {L"VORN - SKERO", 65, 290, 290, L"VORN - SKERO", L"VORN - SKERO", L"VORN - SKERO"},
    {L"VORN - PADRIK", 200, 400, 200, L"VORN - PADRIK IV", L"VORN - PADRIK II", L"VORN - PADRIK III"},
    {L"VORN - KEFA I", 180, 320, 320, L"VORN - KEFA I", L"VORN - KEFA I", L"VORN - KEFA I"},
    {L"VORN - KEFA II", 90, 320, 320, L"VORN - KEFA II", L"VORN - KEFA II", L"VORN - KEFA II"},
};
// The line used for any shape not in kWallLines, a null or empty one included.
const WallLine kFendraWall = {L"VORN - FENDRA", 200, 400, 200, L"VORN - FENDRA VI", L"VORN - FENDRA II",
                              L"VORN - FENDRA III"};

const WallLine& wallLine(const wchar_t* shape) {
    CString s(shape ? shape : L"");
    for (const WallLine& l : kWallLines)
        if (s.CompareNoCase(l.line) == 0) return l;
    return kFendraWall;
}

struct SlabSize {
    const wchar_t* shape;
    double length, height;
};
// Cover slab length and height by slab shape; buildCoverSlabs falls back to 400 by 100 for any
// other shape.
const SlabSize kWallSlabs[] = {
    {L"VORN - ZÁKRYTOVÁ DESKA I", 500, 60},
    {L"VORN - ZÁKRYTOVÁ DESKA II", 400, 60},
    {L"VORN - ZÁKRYTOVÁ DESKA V", 500, 70},
    {L"VORN - KEFA ZÁKRYTOVÁ DESKA", 400, 80},
};

// Compares by start only; intervals with equal starts compare equal and qsort may leave them in
// either order.
int CompareIntervals(const void* a, const void* b) {
    double sa = static_cast<const ColumnInterval*>(a)->start, sb = static_cast<const ColumnInterval*>(b)->start;
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

// The array owns its entries: each is deleted as an AcDbEntity and the array is emptied so no
// dangling pointer stays in it.
void deleteEntities(AcDbVoidPtrArray& entities) {
    for (int i = 0; i < entities.length(); ++i) delete static_cast<AcDbEntity*>(entities[i]);
    entities.setLogicalLength(0);
}

void moveEntities(AcDbVoidPtrArray& entities, double dx, double dy) {
    transformEntities(entities, AcGeMatrix3d::translation(AcGeVector3d(dx, dy, 0)));
}

// Hands the entries over: from is emptied so that deleting both arrays later cannot delete an
// entity twice.
void appendAll(AcDbVoidPtrArray& to, AcDbVoidPtrArray& from) {
    for (int i = 0; i < from.length(); ++i) to.append(from[i]);
    from.setLogicalLength(0);
}

}  // namespace

CGenWallView::CGenWallView() = default;

// Results are owned by the view; clones handed out by getEntities are not touched here.
CGenWallView::~CGenWallView() { clearResults(); }

void CGenWallView::clearResults() { deleteEntities(m_results); }

// The wall is only stored, not opened or closed, so it must stay open and valid while generate or
// segmentLength use it.
void CGenWallView::setWall(AcVornWall* wall) {
    clearResults();
    m_wall = wall;
}

// The count adds up over one generate run and the flag is never cleared here; generate resets
// both. With the cap at 300000, counts of 200000 then 150000 refuse the second call and every
// later one.
bool CGenWallView::countPieces(double count) {
    m_pieceCount += count;
    // A count that is no number (a height or length read as NaN) is refused like one past the cap.
    if (!(m_pieceCount <= kMaxElevationPieces)) m_tooLarge = true;
    return !m_tooLarge;
}

bool CGenWallView::generate() {
    m_pieceCount = 0.0;
    m_tooLarge = false;
    if (!m_wall) return true;
    const int n = m_wall->numVerts();
    double offset = 0.0;
    // One view per segment; a wall of fewer than two vertices has none and gives true with nothing
    // laid.
    for (int i = 0; i + 1 < n && !m_tooLarge; ++i) {
        const double ls = segmentLength(i);
        AcVornWall::vertexData data;
        m_wall->vertexDataAt(i, data);
        AcDbVoidPtrArray segment;
        buildSegmentCourses(i, ls, data.height, segment);
        AcGePoint3d p0;
        m_wall->vertexAt(i, p0);
        AcGeVector3d d;
        if (m_wall->getSegmentDirection(i, d) != Acad::eOk) d = AcGeVector3d::kXAxis;
        // p0 is the vertex itself; p1 lies ls along the segment's direction, past the next vertex
        // when segmentLength added an overhang.
        const AcGePoint3d p1 = p0 + d * ls;
        AcDbObjectIdArray columns;
        collectColumns(i, columns);
        for (int c = 0; c < columns.length() && !m_tooLarge; ++c) {
            AcDbVoidPtrArray column;
            buildColumn(columns[c], p0, p1, column);
            // Column pieces are raised by the segment's height, so they sit on top of the wall's
            // courses.
            moveEntities(column, 0, data.height);
            appendAll(segment, column);
        }
        if (!m_tooLarge) buildCoverSlabs(i, segment);
        // Cleared after every segment, also when the cap skipped buildCoverSlabs, so no column
        // range carries into the next segment's slabs.
        m_intervals.clear();
        AcDbExtents e;
        // The offset grows by the view's own height before the move: a first view 600 high gives
        // 700 and spans -700 to -100; a second 200 high gives 1000 and spans -1000 to -800, its
        // top 100 below the first's bottom.
        if (getExtents(segment, e)) offset += (e.maxPoint().y - e.minPoint().y);
        offset += m_viewSpacing;
        moveEntities(segment, 0, -offset);
        appendAll(m_results, segment);
    }
    // A refused elevation keeps nothing partial.
    if (m_tooLarge) clearResults();
    return !m_tooLarge;
}

// Clones are handed out so the results stay for further calls; a clone that is not an entity is
// deleted.
void CGenWallView::getEntities(AcDbVoidPtrArray& entities) const {
    for (int i = 0; i < m_results.length(); ++i) {
        auto* source = static_cast<AcDbEntity*>(m_results[i]);
        if (!source) continue;
        AcRxObject* copy = source->clone();
        if (auto* entity = AcDbEntity::cast(copy))
            entities.append(entity);
        else
            delete copy;
    }
}

// The segment's length between the ends of the wall's outline, measured along its line: at a
// corner the outer edge reaches past the vertex. A 300 wide wall (0,0)-(2000,0)-(2000,1000) gives
// 2150 and 1150.
double CGenWallView::segmentLength(int i) const {
    const int n = m_wall ? m_wall->numVerts() : 0;
    if (i < 0 || i + 1 >= n) return 0.0;
    const double h = m_wall->width() * 0.5;
    AcGePoint3dArray points;
    auto vertex = [this](int k) {
        AcGePoint3d p;
        m_wall->vertexAt(k, p);
        return p;
    };
    const AcGePoint3d s = vertex(i), e = vertex(i + 1);
    AcGeVector3d dir = e - s;
    if (dir.isZeroLength()) return 0.0;
    // A neighbour on the segment's own line makes no corner (the offset would merge it away, and
    // the corner indices would no longer match): that end has no overhang.
    auto corner = [&dir](const AcGeVector3d& v) { return !v.isZeroLength() && !v.isParallelTo(dir); };
    if (i > 0 && corner(s - vertex(i - 1))) points.append(vertex(i - 1));
    // iS and iE record where s and e land in points, which depends on whether the previous
    // neighbour was added; the offset points are read at the same indices.
    const int iS = points.length();
    points.append(s);
    const int iE = points.length();
    points.append(e);
    if (i + 2 < n && corner(vertex(i + 2) - e)) points.append(vertex(i + 2));
    AcGeLine3d line(s, e);
    AcGeVector3d u = dir.perpVector().normalize(AcGeContext::gTol);
    AcGePoint3d start = s, end = e;
    // Both sides are offset by half the width and each offset end is moved back onto the line. For
    // the first segment above, (2150,-150) becomes (2150,0), 150 beyond e, so end moves there; the
    // other side's point falls inside the segment and is ignored.
    for (double d : {h, -h}) {
        AcGePoint3dArray q;
        // A failed offset, or one whose point count differs so the indices no longer match, leaves
        // that side out.
        if (!offsetPointList(points, d, AcGeVector3d::kZAxis, q) || q.length() != points.length()) continue;
        AcGePoint3d r = q[iS] + u * h;
        // Which side the offset went to is not known here, so the other direction of u is tried
        // when the first misses the line.
        if (!line.isOn(r, AcGeContext::gTol)) r = q[iS] - u * h;
        if ((s - r).isCodirectionalTo(dir) && s.distanceTo(r) > start.distanceTo(s)) start = r;
        r = q[iE] + u * h;
        if (!line.isOn(r, AcGeContext::gTol)) r = q[iE] - u * h;
        if ((r - e).isCodirectionalTo(dir) && e.distanceTo(r) > end.distanceTo(e)) end = r;
    }
    return start.distanceTo(end);
}

void CGenWallView::addPiece(AcDbVoidPtrArray& out, double width, double height, int color, int finish,
                            const wchar_t* name, double x, double y) {
    // A piece createPiece cannot make is left out silently; it was already counted.
    if (AcDbEntity* piece = createPiece(width, height, color, finish, name)) {
        piece->transformBy(AcGeMatrix3d::translation(AcGeVector3d(x, y, 0)));
        out.append(piece);
    }
}

// The index is unused. Odd courses open with a half piece, so their joints fall half a length from
// those of even courses.
void CGenWallView::buildSegmentCourses(int, double ls, double height, AcDbVoidPtrArray& out) {
    const WallLine& line = wallLine(m_wall->getShape());
    m_courseHeight = line.courseHeight;
    m_pieceLength = line.pieceLength;
    m_endLimit = line.endLimit;
    const double h = m_courseHeight, len = m_pieceLength, g = m_joint;
    // Every course lays at most ls / len + 2 pieces; refuse before laying any of a runaway wall.
    // At least one course; a height that is no number gives no count, so the cap refuses it.
    const double courses = height / h <= 1.0 ? 1.0 : std::ceil(height / h);
    // Example: 650 high in 200 courses rounds 3.25 up to 4; 1000 long with 400 pieces counts 4 *
    // (2.5 + 2) = 18. A NaN height fails the test against 1 and ceil keeps it NaN.
    if (!countPieces(courses * (std::max(ls, 0.0) / len + 2.0))) return;
    const VornProps props = m_wall->getVornProps();
    double y = 0.0;
    int k = 0;
    // Runs at least once, so a height of zero or less still lays one course.
    do {
        double x = 0.0;
        if (k % 2 == 1) {
            addPiece(out, len * 0.5, h, props.color, props.finish, line.half, 0, y);
            x = len * 0.5 + g;
        }
        // A piece that ends at the segment's end within kEps ends there: a wall drawn in a turned
        // system is a rounding longer or shorter than the same wall in the world.
        do {
            // Trace, Fendra 1000 long: course 0 lays VI at 0, II at 400 and a 200 rest at 800 as
            // III; course 1 lays III at 0, II at 200 and VI at 600, ending at 1000 with no rest.
            // The first full piece is laid even on a segment shorter than it.
            const wchar_t* name = (x < kEps || x + len >= ls - kEps) ? line.first : line.inner;
            addPiece(out, len, h, props.color, props.finish, name, x, y);
            x += g + len;
            if (x + len > ls + kEps) {
                // The rest runs from the end of the last laid piece to the segment's end; at most
                // endLimit takes the half name, more the end name.
                const double rest = ls - (x - g);
                if (rest > kEps)
                    addPiece(out, rest, h, props.color, props.finish, rest - m_endLimit <= kEps ? line.half : line.first,
                             x, y);
            }
        } while (x + len <= ls + kEps);
        y += h;
        ++k;
    } while (y < height);
}

// A column belongs to segment i when anchored at vertex i, and a corner-style one also at i + 1,
// so a corner column shows in both segments meeting there. Objects that fail to open are skipped;
// each is closed before the next opens.
void CGenWallView::collectColumns(int i, AcDbObjectIdArray& columns) const {
    for (int j = 0; j < m_wall->numRefObjects(); ++j) {
        AcVornAnchorColumnToWall* anchor = nullptr;
        if (acdbOpenObject(anchor, m_wall->refObjectAt(j), AcDb::kForRead) != Acad::eOk || !anchor) continue;
        const int vertex = anchor->vertexIndex();
        const AcDbObjectId columnId = anchor->ownerId();
        anchor->close();
        AcVornColumn* column = nullptr;
        if (acdbOpenObject(column, columnId, AcDb::kForRead) != Acad::eOk || !column) continue;
        const AcDbObjectId styleId = column->getStyle();
        column->close();
        AcVornColumnStyle* style = nullptr;
        if (acdbOpenObject(style, styleId, AcDb::kForRead) != Acad::eOk || !style) continue;
        const bool corner = style->isKindOf(AcVornColumnStyleCorner::desc());
        style->close();
        if (vertex == i || (vertex == i + 1 && corner)) columns.append(columnId);
    }
}

// Slabs go on the wall's top along the gaps between column ranges: 3000 long with columns over
// 1000-1400 and 2000-2700 gives runs 0-1000, 1400-2000 and 2700-3000.
void CGenWallView::buildCoverSlabs(int i, AcDbVoidPtrArray& out) {
    if (!m_intervals.empty())
        std::qsort(m_intervals.data(), m_intervals.size(), sizeof(ColumnInterval), CompareIntervals);
    AcVornWall::vertexData data;
    m_wall->vertexDataAt(i, data);
    const wchar_t* slabId = m_wall->getSlabID();
    if (!slabId || !*slabId) return;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    CVornDatabase* db = mgr ? mgr->getDatabase() : nullptr;
    CVornQryPieceByID query(slabId);
    if (db) db->ExecutePieceQuery(query);
    query.MoveFirst();
    CVornPiece* piece = db && !query.IsEOF() ? query.GetCurrent() : nullptr;
    // A slab id the catalogue lacks drops the intervals and lays nothing.
    if (!piece || !piece->m_pShape || !piece->m_pPiece) {
        m_intervals.clear();
        return;
    }
    const CString shape = piece->m_pShape->m_strName;
    const int color = static_cast<int>(piece->m_pPiece->m_nColor), finish = static_cast<int>(piece->m_pPiece->m_nFinish);
    double p = 400, t = 100;
    for (const SlabSize& s : kWallSlabs)
        if (shape.CompareNoCase(s.shape) == 0) p = s.length, t = s.height;
    const double ls = segmentLength(i);
    // At most one run per gap, each adding up to two pieces beyond its full slabs.
    if (!countPieces(std::max(ls, 0.0) / p + 2.0 * (m_intervals.size() + 1))) return;
    double x0 = 0.0;
    auto run = [&](double total, double at) {
        AcDbVoidPtrArray slabs;
        placeRun(total, p, t, shape, color, finish, slabs);
        moveEntities(slabs, at, data.height);
        appendAll(out, slabs);
    };
    // Without columns the whole segment is one run, and x0 moves to its end so no trailing run
    // follows.
    if (m_intervals.empty()) {
        run(ls, 0.0);
        x0 = ls;
    }
    for (const ColumnInterval& c : m_intervals) {
        // An interval starting at or before x0 (overlapping the previous one, or at the segment's
        // start) adds no run.
        if (c.start - x0 > 0) run(c.start - x0, x0);
        x0 = c.end;
    }
    if (ls - x0 > 0) run(ls - x0, x0);
    m_intervals.clear();
}

// Full slabs of length p from x = 0, the last cut to what is left: 1000 with 400 slabs gives 400
// at 0, 400 at 400 and 200 at 800. A rest within kEps is not laid.
void CGenWallView::placeRun(double total, double p, double height, const wchar_t* name, int color, int finish,
                            AcDbVoidPtrArray& out) {
    double x = 0.0, end = 0.0;
    // A slab that ends within kEps of the run's end fills it (the run's length carries rounding).
    do {
        end = x + p;
        if (end <= total + kEps)
            addPiece(out, p, height, color, finish, name, x, 0);
        else if (std::fabs(total - x) > kEps)
            addPiece(out, total - x, height, color, finish, name, x, 0);
        x = end;
    } while (end < total - kEps);
}

// Null entities and those without geometric extents are skipped; the first found replaces extents,
// so its incoming value does not matter.
bool CGenWallView::getExtents(const AcDbVoidPtrArray& entities, AcDbExtents& extents) {
    bool any = false;
    for (int i = 0; i < entities.length(); ++i) {
        auto* entity = static_cast<const AcDbEntity*>(entities[i]);
        AcDbExtents e;
        if (!entity || entity->getGeomExtents(e) != Acad::eOk) continue;
        if (any)
            extents.addExt(e);
        else
            extents = e;
        any = true;
    }
    return any;
}
