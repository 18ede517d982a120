// The columns in a wall's elevation: the bond of each line and size (with the corner bond at a
// right-angled corner), the column's cover slabs and the range it takes from the wall's slabs.
#include "genwallview.h"

#include "../service/vorndatamgr.h"
#include "dbx/core/vornanchor.h"
#include "dbx/core/vorncolumn.h"
#include "dbx/core/vornstyle.h"
#include "dbx/core/vornwall.h"

#include <arx/db/entity.h>
#include <arx/db/open.h>
#include <arx/ge/matrix3d.h>
#include <arx/ge/tol.h>

#include <cmath>
#include <memory>

namespace {

// Tolerance for comparing sizes and angles.
constexpr double kEps = 1e-5;
// These are π/2 and 3π/2; a corner column turned by either counts as rotated.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kThreeHalfPi = 4.71238898038469;

// l is used as the piece length L, m as M and h as the course height. n1..n3 are the piece names
// that a record's name 1..3 picks.
struct ColumnLine {
    const wchar_t* line;
    const wchar_t *n1, *n2, *n3;
    double l, m, h;
};
const ColumnLine kColumnLines[] = {
    {L"VORN - DIMU", L"VORN - DIMU I", L"VORN - DIMU I", L"VORN - DIMU I", 500, 250, 250},
    {L"VORN - SKERO", L"VORN - SKERO", L"VORN - SKERO", L"VORN - SKERO", 290, 145, 65},
    {L"VORN - PADRIK", L"VORN - PADRIK I", L"VORN - PADRIK II", L"VORN - PADRIK III", 400, 200, 200},
    {L"VORN - KEFA I", L"VORN - KEFA I", L"VORN - KEFA I", L"VORN - KEFA I", 320, 160, 180},
    {L"VORN - KEFA II", L"VORN - KEFA II", L"VORN - KEFA II", L"VORN - KEFA II", 320, 160, 90},
};
const ColumnLine kFendraColumn = {L"VORN - FENDRA", L"VORN - FENDRA I", L"VORN - FENDRA II", L"VORN - FENDRA III",
                                  400, 200, 200};

// A null shape is taken as empty. Any name not in the table (matched without case) falls to
// FENDRA, so callers tell a real FENDRA column by its name.
const ColumnLine& columnLine(const wchar_t* shape) {
    CString s(shape ? shape : L"");
    for (const ColumnLine& l : kColumnLines)
        if (s.CompareNoCase(l.line) == 0) return l;
    return kFendraColumn;
}

// Record of a pattern: width and x offset as multiples of L and M, and the name 1..3.
struct Rec {
    // A record's width is wl·L + wm·M and its x offset is xl·L + xm·M. For PADRIK (L 400, M 200),
    // {0,1,1,0,3} is a piece 200 wide at x 400 named "VORN - PADRIK III".
    double wl, wm, xl, xm;
    int name;
};
// step picks the column size, and rotated and kind pick the corner case. odd and even hold the
// pieces of alternate courses.
struct PatternRow {
    int step;
    int rotated;  // 1 yes, 0 no
    int kind;     // 1, or 0 for "0 or 2", or -1 for any
    std::vector<Rec> odd, even;
};
// L/0 = {1,0,0,0}; M/0 = {0,1,0,0}; L/M = {1,0,0,1}; M/L = {0,1,1,0}; M/M = {0,1,0,1};
// M/M+L = {0,1,1,1}; L/L = {1,0,1,0}; M/2L = {0,1,2,0}; L/L+M = {1,0,1,1}.
const PatternRow kPatterns[] = {
    {1, 1, 1, {{0, 1, 0, 0, 3}}, {{1, 0, 0, 0, 1}}},
    {1, 1, 0, {{1, 0, 0, 0, 1}}, {{0, 1, 0, 1, 3}}},
    {1, 0, -1, {{1, 0, 0, 0, 1}}, {{1, 0, 0, 0, 1}}},
    {2, 1, -1, {{1, 0, 0, 0, 1}, {0, 1, 1, 0, 3}}, {{0, 1, 0, 0, 3}, {1, 0, 0, 1, 1}}},
    {2, 0, 1, {{1, 0, 0, 0, 1}, {0, 1, 1, 0, 2}}, {{0, 1, 0, 0, 3}, {1, 0, 0, 1, 2}}},
    {2, 0, 0, {{1, 0, 0, 0, 2}, {0, 1, 1, 0, 3}}, {{0, 1, 0, 0, 2}, {1, 0, 0, 1, 1}}},
    {3, 1, 1, {{0, 1, 0, 0, 3}, {1, 0, 0, 1, 1}}, {{1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}}},
    {3, 1, 0, {{1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}}, {{1, 0, 0, 1, 1}, {0, 1, 1, 1, 3}}},
    {3, 0, 1, {{1, 0, 0, 0, 1}, {1, 0, 1, 0, 2}}, {{0, 1, 0, 0, 3}, {1, 0, 0, 1, 1}, {0, 1, 1, 1, 2}}},
    {3, 0, 0, {{1, 0, 0, 0, 2}, {1, 0, 1, 0, 1}}, {{0, 1, 0, 0, 2}, {1, 0, 0, 1, 1}, {0, 1, 1, 1, 3}}},
    {4, 1, 1, {{1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}}, {{0, 1, 0, 0, 3}, {1, 0, 0, 1, 1}, {1, 0, 1, 1, 1}}},
    {4, 1, 0, {{1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}, {0, 1, 2, 0, 3}}, {{1, 0, 0, 1, 1}, {1, 0, 1, 1, 1}}},
    {4, 0, 1, {{1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}, {0, 1, 2, 0, 2}}, {{0, 1, 0, 0, 3}, {1, 0, 0, 1, 1}, {1, 0, 1, 1, 2}}},
    {4, 0, 0, {{1, 0, 0, 0, 2}, {1, 0, 1, 0, 1}, {0, 1, 2, 0, 3}}, {{0, 1, 0, 0, 2}, {1, 0, 0, 1, 1}, {1, 0, 1, 1, 1}}},
};

// A long slab starts 50 before the column and ends 50 after it.
struct ColumnSlab {
    const wchar_t* shape;
    double length, height;
    bool longSlab;
};
const ColumnSlab kColumnSlabs[] = {
    {L"VORN - ZÁKRYTOVÁ DESKA I", 500, 60, true},   {L"VORN - ZÁKRYTOVÁ DESKA II", 400, 60, false},
    {L"VORN - ZÁKRYTOVÁ DESKA III", 400, 100, false}, {L"VORN - ZÁKRYTOVÁ DESKA IV", 400, 100, false},
    {L"VORN - ZÁKRYTOVÁ DESKA V", 500, 70, true},   {L"VORN - KEFA ZÁKRYTOVÁ DESKA", 160, 80, false},
};

bool near(double a, double b) { return std::fabs(a - b) <= kEps; }

}  // namespace

bool ColumnCoursePattern(const wchar_t* line, double size, bool rotatedCorner, int kind, ColumnPattern& pattern) {
    const ColumnLine& cl = columnLine(line);
    pattern = ColumnPattern();
    // The course height is set even when no pattern is found.
    pattern.courseHeight = cl.h;
    // The bonds are those of the lines: a column of no line (an older drawing's) or of another gets
    // no courses, though its courses are counted in the FENDRA height.
    if (&cl == &kFendraColumn && CString(line ? line : L"").CompareNoCase(kFendraColumn.line) != 0) return false;
    int step = 0;
    // The size must be L·(0.5 + 0.5·s): for PADRIK, 400, 600, 800 and 1000 give steps 1 to 4, and
    // any other size gets no pattern.
    for (int s = 1; s <= 4 && !step; ++s)
        if (near(size, cl.l * (0.5 + 0.5 * s))) step = s;
    if (!step) return false;
    const wchar_t* names[] = {nullptr, cl.n1, cl.n2, cl.n3};
    // The first row that fits step, rotation and kind wins. Kind 1 takes rows of kind 1 or -1; any
    // other kind takes rows of 0 or -1.
    for (const PatternRow& row : kPatterns) {
        if (row.step != step || row.rotated != (rotatedCorner ? 1 : 0)) continue;
        if (row.kind == 1 && kind != 1) continue;
        if (row.kind == 0 && kind == 1) continue;
        auto fill = [&](const std::vector<Rec>& recs, std::vector<CoursePiece>& out) {
            for (const Rec& r : recs)
                out.push_back({r.wl * cl.l + r.wm * cl.m, cl.h, r.xl * cl.l + r.xm * cl.m, names[r.name]});
        };
        fill(row.odd, pattern.odd);
        fill(row.even, pattern.even);
        // At a right-angled corner of step 2 the other wall's pieces take one record's place.
        if (step == 2 && rotatedCorner) {
            if (kind == 1) pattern.odd.pop_back();
            if (kind == 2) pattern.even.erase(pattern.even.begin());
        }
        return true;
    }
    return false;
}

std::vector<CoursePiece> ColumnSlabPieces(const wchar_t* slabShape, double size) {
    std::vector<CoursePiece> out;
    CString shape(slabShape ? slabShape : L"");
    const ColumnSlab* slab = nullptr;
    for (const ColumnSlab& s : kColumnSlabs)
        if (shape.CompareNoCase(s.shape) == 0) slab = &s;
    // A slab of another shape has no known size: the column gets none rather than a guess.
    if (!slab) return out;
    const bool kefa = shape.CompareNoCase(L"VORN - KEFA ZÁKRYTOVÁ DESKA") == 0;
    // p is the slab length, t its height and o the start offset, which is -50 for a long slab.
    const double p = slab->length, t = slab->height, o = slab->longSlab ? -50.0 : 0.0;
    auto rec = [&](double w, double x) { out.push_back({w, t, x, slabShape}); };
    // Sizes 400 to 1000 have fixed layouts. At 600, a long slab gives 350 at -50 and 350 at 300,
    // covering -50 to 650.
    if (near(size, 400)) {
        if (kefa) rec(120, 0), rec(160, 120), rec(120, 280);
        else rec(p, o);
    } else if (near(size, 600)) {
        if (kefa) rec(60, 0), rec(160, 60), rec(160, 220), rec(160, 380), rec(60, 540);
        else if (slab->longSlab) rec(350, -50), rec(350, 300);
        else rec(300, 0), rec(300, 300);
    } else if (near(size, 800)) {
        if (kefa) for (int j = 0; j < 5; ++j) rec(160, 160 * j);
        else if (slab->longSlab) rec(450, -50), rec(450, 400);
        else rec(400, 0), rec(400, 400);
    } else if (near(size, 1000)) {
        if (kefa) {
            rec(20, 0);
            for (int j = 0; j < 6; ++j) rec(160, 20 + 160 * j);
            rec(20, 980);
        } else if (slab->longSlab) rec(350, -50), rec(400, 300), rec(350, 700);
        else rec(400, 0), rec(200, 400), rec(400, 600);
    } else {
        // Above those sizes, long slabs cover size + 100. A total that is not positive, or one
        // needing more than kMaxElevationPieces slabs, gives none.
        const double total = slab->longSlab ? size + 100 : size;
        if (!(total > 0) || total / p > kMaxElevationPieces) return out;
        // Whole slabs are laid, and a remainder is split into two equal end pieces; a remainder
        // under 100 takes one whole slab with it. With p 400, size 1300 gives 50, 400, 400, 400,
        // 50, and size 1250 (rest 50) gives 225, 400, 400, 225.
        int count = static_cast<int>(total / p);
        double rest = total - count * p;
        if (std::fabs(rest) > kEps) {
            if (rest < 100) --count, rest += p;
            rest *= 0.5;
            count += 2;
        }
        double x = o;
        for (int j = 0; j < count; ++j) {
            const bool edge = (j == 0 || j == count - 1) && std::fabs(rest) > kEps;
            const double w = edge ? rest : p;
            rec(w, x);
            x += w;
        }
    }
    return out;
}

void CGenWallView::buildColumn(AcDbObjectId columnId, const AcGePoint3d& p0, const AcGePoint3d& p1,
                               AcDbVoidPtrArray& out) {
    AcVornColumn* column = nullptr;
    if (acdbOpenObject(column, columnId, AcDb::kForRead) != Acad::eOk || !column) return;
    // The closer closes the column on every return below.
    std::unique_ptr<AcVornColumn, void (*)(AcVornColumn*)> closer(column, [](AcVornColumn* c) { c->close(); });
    const ColumnLine& line = columnLine(column->getShape());
    m_courseHeight = line.h;
    m_pieceLength = line.l;
    m_endLimit = line.m;
    const VornProps props = column->getVornProps();
    AcVornColumnStyle* style = nullptr;
    if (acdbOpenObject(style, column->getStyle(), AcDb::kForRead) != Acad::eOk || !style) return;
    const bool corner = style->isKindOf(AcVornColumnStyleCorner::desc());
    // Only the style's class is needed, so the style is closed at once.
    style->close();
    double offset = 0.0, size = 0.0;
    int kind = 0;
    bool rotated = false;
    if (!corner) {
        offset = p0.distanceTo(column->getPosition());
        size = column->getLength();
    } else {
        const double angle = column->getAngle();
        rotated = std::fabs(angle - kHalfPi) <= kEps || std::fabs(angle - kThreeHalfPi) <= kEps;
        AcVornAnchorColumnToWall* anchor = nullptr;
        if (acdbOpenObject(anchor, column->getAnchor(), AcDb::kForRead) != Acad::eOk || !anchor) return;
        const int vertex = anchor->vertexIndex();
        anchor->close();
        AcGePoint3d at;
        // When the anchor's vertex is the segment's start p0, the column's length is its size
        // (kind 2). Otherwise its width is placed at the segment's end (kind 1), so a 3000 segment
        // and a 600 width give 2400 to 3000.
        if (m_wall->vertexAt(vertex, at) == Acad::eOk && at.isEqualTo(p0, AcGeContext::gTol)) {
            offset = p0.distanceTo(column->getPosition());
            size = column->getLength();
            kind = 2;
        } else {
            offset = p1.distanceTo(p0) - column->getWidth();
            size = column->getWidth();
            kind = 1;
        }
    }
    // Only whole courses are drawn: height 1250 and course 250 give 5.
    const double n = std::trunc(column->getHeight() / m_courseHeight);
    ColumnPattern pattern;
    if (ColumnCoursePattern(column->getShape(), size, rotated, kind, pattern)) {
        // No course of the table has more than three records, so n·3 bounds the pieces asked of
        // countPieces. A refusal ends the column without slabs or interval.
        if (!countPieces(n * 3.0)) return;
        // Courses alternate from the bottom: course 0 takes the even list, and each course is
        // raised by one course height.
        for (int k = 0; k < static_cast<int>(n); ++k)
            for (const CoursePiece& r : k % 2 == 0 ? pattern.even : pattern.odd)
                addPiece(out, r.width, m_courseHeight, props.color, props.finish, r.name.c_str(), offset + r.xOffset,
                         k * m_courseHeight);
    }
    // Slabs take their colour and finish from the catalogue piece, not the column, and sit at the
    // column's full height.
    if (AcVornDataMgr* mgr = AcVornDataMgr::find()) {
        const wchar_t* slabId = column->getSlabID();
        // An empty or null slab id skips the lookup, and the unique_ptr owns the piece that is
        // found.
        std::unique_ptr<CVornPiece> piece(slabId && *slabId ? mgr->getPieceByID(slabId) : nullptr);
        if (piece && piece->m_pShape && piece->m_pPiece) {
            const CString shape = piece->m_pShape->m_strName;
            for (const CoursePiece& r : ColumnSlabPieces(shape, size)) {
                if (!countPieces(1)) return;
                addPiece(out, r.width, r.height, static_cast<int>(piece->m_pPiece->m_nColor),
                         static_cast<int>(piece->m_pPiece->m_nFinish), shape, offset + r.xOffset, column->getHeight());
            }
        }
    }
    // The column's range along the wall is recorded even when its size matched no pattern, but not
    // after an early return.
    m_intervals.push_back({offset, offset + size});
}
