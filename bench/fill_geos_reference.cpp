// bench_fill_geos: the reference of the fill benchmark. A short program over GEOS prepared geometry
// that lays the benchmark's grid (pieces 200 x 100, joint 3) over the boundary, sorts its cells into
// inside, crossing and outside, cuts the crossing pieces' outlines by the boundary and writes the
// DXF entities the fill writes, with the same groups: an INSERT, one ATTRIB and a SEQEND per piece,
// one block (its lines and the attribute definition) per cut piece.
//
// Usage: bench_fill_geos circle <radius> <n> <out.dxf>   (the circle, as a polygon within 0.01 mm)
//        bench_fill_geos polygon <radius> <n> <out.dxf>  (the regular polygon of n vertices)
#include <geos_c.h>
#include <unistd.h>

#include <chrono>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kWidth = 200.0, kHeight = 100.0, kJoint = 3.0;
constexpr double kStepX = kWidth + kJoint, kStepY = kHeight + kJoint;
// The attribute's place in the piece.
constexpr double kAttX = 10.0, kAttY = 10.0;

// The fixed tables (up to the block records) and the objects section, as the fill's drawing has them.
const char kTablesBeforeBlocks[] = R"(  0
SECTION
  2
TABLES
  0
TABLE
  2
VPORT
  5
7
330
0
100
AcDbSymbolTable
 70
1
  0
VPORT
  5
12
330
7
100
AcDbSymbolTableRecord
100
AcDbViewportTableRecord
  2
*Active
 70
0
  0
ENDTAB
  0
TABLE
  2
LTYPE
  5
4
330
0
100
AcDbSymbolTable
 70
3
  0
LTYPE
  5
B
330
4
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
  2
ByBlock
 70
0
  3

 72
65
 73
0
 40
0.0
  0
LTYPE
  5
C
330
4
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
  2
ByLayer
 70
0
  3

 72
65
 73
0
 40
0.0
  0
LTYPE
  5
D
330
4
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
  2
Continuous
 70
0
  3
Solid line
 72
65
 73
0
 40
0.0
  0
ENDTAB
  0
TABLE
  2
LAYER
  5
2
330
0
100
AcDbSymbolTable
 70
1
  0
LAYER
  5
E
330
2
100
AcDbSymbolTableRecord
100
AcDbLayerTableRecord
  2
0
 70
0
 62
7
  6
Continuous
370
-3
  0
ENDTAB
  0
TABLE
  2
STYLE
  5
3
330
0
100
AcDbSymbolTable
 70
1
  0
STYLE
  5
F
330
3
100
AcDbSymbolTableRecord
100
AcDbTextStyleTableRecord
  2
Standard
 70
0
 40
0.0
 41
1.0
 50
0.0
 71
0
 42
2.5
  3
txt
  4

  0
ENDTAB
  0
TABLE
  2
VIEW
  5
5
330
0
100
AcDbSymbolTable
 70
0
  0
ENDTAB
  0
TABLE
  2
UCS
  5
6
330
0
100
AcDbSymbolTable
 70
0
  0
ENDTAB
  0
TABLE
  2
APPID
  5
8
330
0
100
AcDbSymbolTable
 70
1
  0
APPID
  5
10
330
8
100
AcDbSymbolTableRecord
100
AcDbRegAppTableRecord
  2
ACAD
 70
0
  0
ENDTAB
  0
TABLE
  2
DIMSTYLE
  5
9
330
0
100
AcDbSymbolTable
 70
1
100
AcDbDimStyleTable
 71
0
  0
DIMSTYLE
105
11
330
9
100
AcDbSymbolTableRecord
100
AcDbDimStyleTableRecord
  2
Standard
 70
0
  0
ENDTAB
)";

const char kObjects[] = R"(  0
SECTION
  2
OBJECTS
  0
DICTIONARY
  5
A
330
0
100
AcDbDictionary
281
1
  3
ACAD_GROUP
350
15
  3
ACAD_LAYOUT
350
16
  0
DICTIONARY
  5
15
330
A
100
AcDbDictionary
281
1
  0
DICTIONARY
  5
16
330
A
100
AcDbDictionary
281
1
  3
Model
350
17
  3
Layout1
350
18
  0
LAYOUT
  5
17
330
16
100
AcDbPlotSettings
  1

  2
none_device
  4

  6

 70
688
 72
1
100
AcDbLayout
  1
Model
 70
1
 71
0
 10
0.0
 20
0.0
 11
420.0
 21
297.0
 12
0.0
 22
0.0
 32
0.0
 14
1e+20
 24
1e+20
 34
1e+20
 15
-1e+20
 25
-1e+20
 35
-1e+20
146
0.0
 13
0.0
 23
0.0
 33
0.0
 16
1.0
 26
0.0
 36
0.0
 17
0.0
 27
1.0
 37
0.0
 76
1
330
13
  0
LAYOUT
  5
18
330
16
100
AcDbPlotSettings
  1

  2
none_device
  4

  6

 70
688
 72
1
100
AcDbLayout
  1
Layout1
 70
1
 71
1
 10
0.0
 20
0.0
 11
420.0
 21
297.0
 12
0.0
 22
0.0
 32
0.0
 14
1e+20
 24
1e+20
 34
1e+20
 15
-1e+20
 25
-1e+20
 35
-1e+20
146
0.0
 13
0.0
 23
0.0
 33
0.0
 16
1.0
 26
0.0
 36
0.0
 17
0.0
 27
1.0
 37
0.0
 76
1
330
14
  0
ENDSEC
  0
EOF
)";

// A buffered writer of DXF groups.
class Out {
public:
    // The reserve leaves 4096 bytes past the flush threshold because only raw and str check the
    // size; the numeric writers append without flushing, so the buffer can run a little past kSize
    // until the next check.
    explicit Out(std::FILE* f) : m_file(f) { m_buf.reserve(kSize + 4096); }
    // This flush writes what remains, but its result is not seen here; write_dxf calls flush
    // itself before the Out goes out of scope, so that it can read the result.
    ~Out() { flush(); }
    void raw(std::string_view s) {
        m_buf.append(s);
        if (m_buf.size() >= kSize) flush();
    }
    void code(int c) {
        char b[8];
        // "%3d" right-aligns the group code in three columns, so 0 becomes "  0" and 330 stays
        // "330", the form the fixed text sections use.
        int n = std::snprintf(b, sizeof b, "%3d\n", c);
        m_buf.append(b, static_cast<std::size_t>(n));
    }
    void str(int c, std::string_view s) {
        code(c);
        m_buf.append(s);
        m_buf.push_back('\n');
        if (m_buf.size() >= kSize) flush();
    }
    void dbl(int c, double v) {
        code(c);
        // Turns a negative zero into positive zero, so -0.0 is written as "0.0" rather than
        // "-0.0".
        if (v == 0.0) v = 0.0;
        char b[64];
        // to_chars with no format gives the shortest text that reads back to the same double; for
        // example, 200 gives "200" and 1e20 gives "1e+20".
        auto r = std::to_chars(b, b + 60, v);
        std::string_view s(b, static_cast<std::size_t>(r.ptr - b));
        m_buf.append(s);
        // A value written as a bare integer gets ".0", so 200 becomes "200.0"; text that already
        // has a point or an exponent, or reads nan or inf, is left as it is.
        if (s.find_first_of(".eEni") == std::string_view::npos) m_buf.append(".0");
        m_buf.push_back('\n');
    }
    void integer(int c, long long v) {
        code(c);
        char b[32];
        auto r = std::to_chars(b, b + 31, v);
        m_buf.append(b, static_cast<std::size_t>(r.ptr - b));
        m_buf.push_back('\n');
    }
    void handle(int c, std::uint64_t h) {
        code(c);
        char b[24];
        // Handles are hexadecimal; to_chars writes lower-case digits, which the loop below raises,
        // so 0x1c becomes "1C".
        auto r = std::to_chars(b, b + 23, h, 16);
        for (char* p = b; p < r.ptr; ++p)
            if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
        m_buf.append(b, static_cast<std::size_t>(r.ptr - b));
        m_buf.push_back('\n');
    }
    // Writes a 2D point as code c for x, c + 10 for y and c + 20 for a zero z; for example, 10, 20
    // and 30.
    void point(int c, double x, double y) {
        dbl(c, x);
        dbl(c + 10, y);
        dbl(c + 20, 0.0);
    }
    // The failure flag is sticky: once a write falls short, every later flush returns false, while
    // the buffer is still cleared so memory does not grow.
    bool flush() {
        if (!m_buf.empty() && std::fwrite(m_buf.data(), 1, m_buf.size(), m_file) != m_buf.size()) m_failed = true;
        m_buf.clear();
        return !m_failed;
    }

private:
    // The buffer is written out once it holds 1 MiB (1 << 20 bytes).
    static constexpr std::size_t kSize = 1 << 20;
    std::FILE* m_file;
    std::string m_buf;
    bool m_failed = false;
};

// Handles of the fixed records (as the fill's drawing has them); new ones start above them.
constexpr std::uint64_t kBlockTable = 0x1, kModelRecord = 0x13, kPaperRecord = 0x14;

// A piece the boundary crosses, kept with its lower-left corner and the parts of its own outline
// that fall inside the boundary; record is the handle of its block record, set only when the file
// is written.
struct CutPiece {
    double x, y;
    std::vector<double> lines;  // x1 y1 x2 y2 per line, relative to (x, y)
    std::string name;
    std::uint64_t record = 0;
};

// The result of classifying the grid: whole pieces as flat x, y pairs, so whole.size() / 2 is
// their count, and the cut pieces with their lines.
struct Fill {
    std::vector<double> whole;  // x y per piece
    std::vector<CutPiece> cut;
};

// Every entity takes the current value of next as its handle and advances it, so the order of
// calls fixes the handles in the file.
void entity_head(Out& o, const char* type, std::uint64_t& next, std::uint64_t owner) {
    o.str(0, type);
    o.handle(5, next++);
    o.handle(330, owner);
    o.str(100, "AcDbEntity");
    o.str(8, "0");
}

// The attribute sits at the piece's corner plus (kAttX, kAttY); only cut pieces get the extra 73
// group.
void attrib(Out& o, std::uint64_t& next, std::uint64_t owner, double x, double y, bool cut) {
    entity_head(o, "ATTRIB", next, owner);
    o.str(100, "AcDbText");
    o.point(10, x + kAttX, y + kAttY);
    o.dbl(40, 0.0);
    o.str(1, "P-1");
    o.str(7, "Standard");
    o.str(100, "AcDbAttribute");
    o.str(2, "ID");
    o.integer(70, 0);
    if (cut) o.integer(73, 3);
}

void insert(Out& o, std::uint64_t& next, std::string_view block, double x, double y, bool cut) {
    // The INSERT's handle is read before entity_head advances next, so the ATTRIB and SEQEND that
    // follow name the INSERT as their owner.
    std::uint64_t self = next;
    entity_head(o, "INSERT", next, kModelRecord);
    o.str(100, "AcDbBlockReference");
    // Group 66 set to 1 marks that attribute entities follow the INSERT, ended by the SEQEND.
    o.integer(66, 1);
    o.str(2, block);
    o.point(10, x, y);
    attrib(o, next, self, x, y, cut);
    entity_head(o, "SEQEND", next, self);
}

// byBlock writes color 0, which DXF reads as ByBlock; the cut pieces' definitions use it and the
// plain piece's does not.
void attdef(Out& o, std::uint64_t& next, std::uint64_t owner, bool byBlock) {
    entity_head(o, "ATTDEF", next, owner);
    if (byBlock) o.integer(62, 0);
    o.str(100, "AcDbText");
    o.point(10, kAttX, kAttY);
    o.dbl(40, 0.0);
    o.str(1, "P-1");
    o.str(7, "Standard");
    o.str(100, "AcDbAttributeDefinition");
    o.str(3, "ID");
    o.str(2, "ID");
    o.integer(70, 0);
}

// BLOCK and ENDBLK each take a handle from next and name the block record as owner; paper adds
// group 67 set to 1, the paper space marker.
void block_begin(Out& o, std::uint64_t& next, std::uint64_t record, std::string_view name, int flags, bool paper) {
    o.str(0, "BLOCK");
    o.handle(5, next++);
    o.handle(330, record);
    o.str(100, "AcDbEntity");
    if (paper) o.integer(67, 1);
    o.str(8, "0");
    o.str(100, "AcDbBlockBegin");
    o.str(2, name);
    o.integer(70, flags);
    o.point(10, 0.0, 0.0);
    o.str(3, name);
    o.str(1, "");
}

void block_end(Out& o, std::uint64_t& next, std::uint64_t record, bool paper) {
    o.str(0, "ENDBLK");
    o.handle(5, next++);
    o.handle(330, record);
    o.str(100, "AcDbEntity");
    if (paper) o.integer(67, 1);
    o.str(8, "0");
    o.str(100, "AcDbBlockEnd");
}

// The record's handle is passed in rather than drawn from next, because records are numbered
// before the blocks; a layout of 0 leaves out the 340 group.
void block_record(Out& o, std::uint64_t handle, std::string_view name, std::uint64_t layout) {
    o.str(0, "BLOCK_RECORD");
    o.handle(5, handle);
    o.handle(330, kBlockTable);
    o.str(100, "AcDbSymbolTableRecord");
    o.str(100, "AcDbBlockTableRecord");
    o.str(2, name);
    o.integer(70, 0);
    if (layout) o.handle(340, layout);
}

// Writes the sections in the order HEADER, CLASSES, TABLES, BLOCKS, ENTITIES, OBJECTS. It returns
// false if the file cannot be opened or any write, flush, sync or close fails. The circle flag
// chooses between a CIRCLE entity and the polygon's vertices for the boundary.
bool write_dxf(const char* path, Fill& fill, bool circle, double radius, const std::vector<double>& vertices) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = true;
    {
        Out o(f);
        // The handles: the fixed records first, then the pieces' blocks, the blocks' entities and
        // the model space's.
        const std::uint64_t pieceRecord = 0x19, patternRecord = 0x1C;
        // The cut pieces' block record handles are taken first, from 0x21 up, since the
        // BLOCK_RECORD table is written before the blocks that name them.
        std::uint64_t next = 0x21;
        for (CutPiece& c : fill.cut) c.record = next++;

        o.str(0, "SECTION");
        o.str(2, "HEADER");
        o.str(9, "$ACADVER");
        o.str(1, "AC1027");
        o.str(9, "$EXTMIN");
        o.point(10, -radius, -radius);
        o.str(9, "$EXTMAX");
        o.point(10, radius, radius);
        o.str(9, "$HANDSEED");
        // Every handle below is counted: blocks (begin and end), their entities, the pieces.
        std::uint64_t seed = next + 8 + 2 * fill.cut.size() + fill.whole.size() / 2 * 3 + fill.cut.size() * 3 + 1;
        for (const CutPiece& c : fill.cut) seed += c.lines.size() / 4 + 1;
        o.handle(5, seed);
        o.str(0, "ENDSEC");
        o.str(0, "SECTION");
        o.str(2, "CLASSES");
        o.str(0, "ENDSEC");
        o.raw(kTablesBeforeBlocks);
        o.str(0, "TABLE");
        o.str(2, "BLOCK_RECORD");
        o.handle(5, kBlockTable);
        o.handle(330, 0);
        o.str(100, "AcDbSymbolTable");
        // The table's count is the four fixed records (model, paper, P, PAT) plus one per cut
        // piece, matching the records written just below.
        o.integer(70, static_cast<long long>(4 + fill.cut.size()));
        block_record(o, kModelRecord, "*Model_Space", 0x17);
        block_record(o, kPaperRecord, "*Paper_Space", 0x18);
        block_record(o, pieceRecord, "P", 0);
        block_record(o, patternRecord, "PAT", 0);
        for (const CutPiece& c : fill.cut) block_record(o, c.record, c.name, 0);
        o.str(0, "ENDTAB");
        o.str(0, "ENDSEC");

        o.str(0, "SECTION");
        o.str(2, "BLOCKS");
        block_begin(o, next, kModelRecord, "*Model_Space", 0, false);
        block_end(o, next, kModelRecord, false);
        block_begin(o, next, kPaperRecord, "*Paper_Space", 0, true);
        block_end(o, next, kPaperRecord, true);
        // Flag 2 marks a block that has attribute definitions; P holds the piece's closed
        // four-corner outline and its ID definition.
        block_begin(o, next, pieceRecord, "P", 2, false);
        entity_head(o, "LWPOLYLINE", next, pieceRecord);
        o.str(100, "AcDbPolyline");
        o.integer(90, 4);
        o.integer(70, 1);
        o.dbl(43, 0.0);
        const double corners[][2] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
        for (const auto& p : corners) {
            o.dbl(10, p[0]);
            o.dbl(20, p[1]);
        }
        attdef(o, next, pieceRecord, false);
        block_end(o, next, pieceRecord, false);
        // PAT holds a single INSERT of P at the origin, written inline with the same groups insert
        // writes, with its ATTRIB and SEQEND.
        block_begin(o, next, patternRecord, "PAT", 0, false);
        {
            std::uint64_t self = next;
            entity_head(o, "INSERT", next, patternRecord);
            o.str(100, "AcDbBlockReference");
            o.integer(66, 1);
            o.str(2, "P");
            o.point(10, 0.0, 0.0);
            attrib(o, next, self, 0.0, 0.0, false);
            entity_head(o, "SEQEND", next, self);
        }
        block_end(o, next, patternRecord, false);
        for (const CutPiece& c : fill.cut) {
            block_begin(o, next, c.record, c.name, 2, false);
            // lines holds four numbers per segment; the bound i + 3 stops at the last full group.
            for (std::size_t i = 0; i + 3 < c.lines.size(); i += 4) {
                entity_head(o, "LINE", next, c.record);
                // Color 0, ByBlock, on each line of a cut piece.
                o.integer(62, 0);
                o.str(100, "AcDbLine");
                o.point(10, c.lines[i], c.lines[i + 1]);
                o.point(11, c.lines[i + 2], c.lines[i + 3]);
            }
            attdef(o, next, c.record, true);
            block_end(o, next, c.record, false);
        }
        o.str(0, "ENDSEC");

        o.str(0, "SECTION");
        o.str(2, "ENTITIES");
        // In circle mode the boundary is drawn as a true circle, though the cut used the polygon
        // that approximates it.
        if (circle) {
            entity_head(o, "CIRCLE", next, kModelRecord);
            o.str(100, "AcDbCircle");
            o.point(10, 0.0, 0.0);
            o.dbl(40, radius);
        } else {
            entity_head(o, "LWPOLYLINE", next, kModelRecord);
            o.str(100, "AcDbPolyline");
            o.integer(90, static_cast<long long>(vertices.size() / 2));
            o.integer(70, 1);
            o.dbl(43, 0.0);
            // Only the n distinct vertices are written; group 70 set to 1 above closes the
            // polyline, so the ring's repeated first point is not needed.
            for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
                o.dbl(10, vertices[i]);
                o.dbl(20, vertices[i + 1]);
            }
        }
        // Whole pieces all reference block P; each cut piece references its own block, named by
        // unique_name.
        for (std::size_t i = 0; i + 1 < fill.whole.size(); i += 2) insert(o, next, "P", fill.whole[i], fill.whole[i + 1], false);
        for (const CutPiece& c : fill.cut) insert(o, next, c.name, c.x, c.y, true);
        o.str(0, "ENDSEC");
        o.raw(kObjects);
        // The buffer is flushed while the Out is alive so that a failed write shows in ok; the
        // destructor's flush then has nothing left to write.
        ok = o.flush();
    }
    // On the disk before the run ends, as the host's save syncs its own file.
    ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 && ok;
    // Closing is checked too, and any earlier failure still makes the result false.
    return std::fclose(f) == 0 && ok;
}

// A GUID's 32 hexadecimal digits, as the fill's unique block names end.
std::string unique_name(std::mt19937_64& random) {
    // Two 64-bit draws give 32 upper-case hex digits after "P", 33 characters in all, within the
    // 40-byte buffer.
    char b[40];
    std::snprintf(b, sizeof b, "P%016llX%016llX", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return b;
}

// The line segments of a cut (a line string or several), relative to the piece's corner.
void add_lines(GEOSContextHandle_t ctx, const GEOSGeometry* g, double x, double y, std::vector<double>& lines) {
    // GEOS counts a single line string as one geometry, so the loop covers both a lone line and a
    // collection.
    int parts = GEOSGetNumGeometries_r(ctx, g);
    for (int k = 0; k < parts; ++k) {
        const GEOSGeometry* part = GEOSGetGeometryN_r(ctx, g, k);
        // Points or other non-line parts of the intersection, such as where the boundary only
        // touches a corner, give no segments.
        if (GEOSGeomTypeId_r(ctx, part) != GEOS_LINESTRING) continue;
        const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, part);
        unsigned n = 0;
        GEOSCoordSeq_getSize_r(ctx, seq, &n);
        double px = 0, py = 0;
        for (unsigned i = 0; i < n; ++i) {
            double cx = 0, cy = 0;
            GEOSCoordSeq_getXY_r(ctx, seq, i, &cx, &cy);
            // Each consecutive pair of coordinates makes one segment, so a line string of k points
            // adds k - 1 segments, stored relative to (x, y).
            if (i > 0) {
                lines.push_back(px - x);
                lines.push_back(py - y);
                lines.push_back(cx - x);
                lines.push_back(cy - y);
            }
            px = cx;
            py = cy;
        }
    }
}

// Whether the cell lies wholly in the circle itself. The polygon lies within the circle, up to 0.01 mm
// inside it, so a cell it does not contain may still be whole: a convex cell is in the circle when
// its corners are.
bool inside_circle(double x, double y, double radius) {
    // Comparing squares avoids square roots; the >= test means a corner lying exactly on the
    // circle counts as outside.
    const double r2 = radius * radius;
    for (double cx : {x, x + kWidth})
        for (double cy : {y, y + kHeight})
            if (cx * cx + cy * cy >= r2) return false;
    return true;
}

}  // namespace

// Exits with 2 on a wrong argument count and 1 when the file cannot be written; any first argument
// other than "circle" builds the regular polygon with the given vertex count.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_fill_geos circle|polygon <radius> <vertices> <out.dxf>\n");
        return 2;
    }
    const bool circle = std::strcmp(argv[1], "circle") == 0;
    const double radius = std::atof(argv[2]);
    int n = std::atoi(argv[3]);
    if (circle) {
        // Vertices close enough that the polygon strays less than 0.01 mm from the circle.
        n = static_cast<int>(std::ceil(std::numbers::pi / std::acos(1.0 - 0.01 / radius)));
    }
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<double> vertices;
    // The ring holds n + 1 points because GEOS needs a closed ring; at i = n, i % n is 0, so the
    // last point repeats the first exactly.
    GEOSCoordSequence* ring = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(n + 1), 2);
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (int i = 0; i <= n; ++i) {
        double a = 2 * std::numbers::pi * (i % n) / n;
        double x = radius * std::cos(a), y = radius * std::sin(a);
        GEOSCoordSeq_setXY_r(ctx, ring, static_cast<unsigned>(i), x, y);
        // vertices keeps only the n distinct points, for the LWPOLYLINE.
        if (i < n) {
            vertices.push_back(x);
            vertices.push_back(y);
        }
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The polygon's vertices need not reach the circle's extremes (when n is not a multiple of 4,
    // no vertex lies at the top), so the circle's own box is used for the grid.
    if (circle) minX = minY = -radius, maxX = maxY = radius;
    GEOSGeometry* boundary = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, ring), nullptr, 0);
    // Preparing the boundary once speeds up the many contains and intersects tests made against
    // it.
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, boundary);

    // Timing starts after the boundary is built and prepared, so the first figure covers the grid
    // walk, classification and cutting, and the second covers only write_dxf.
    auto t0 = std::chrono::steady_clock::now();
    // The fill's grid: from one step beyond the boundary's extents, every cell whose piece can reach them.
    Fill fill;
    std::mt19937_64 random(std::random_device{}());
    // Starting one step left of and below the extents puts the first row and column wholly outside
    // the box, and keeps the grid anchored to the boundary's box.
    const double left = minX - kStepX, bottom = minY - kStepY;
    for (long r = 0;; ++r) {
        const double y = bottom + r * kStepY;
        // Rows stop once they pass the top plus a step; rows whose piece lies wholly below minY or
        // starts above maxY are skipped without tests. For example, minY = -1000 gives bottom =
        // -1103; row 0 ends at -1003 and is skipped, and row 1 starts at -1000.
        if (y > maxY + kStepY) break;
        if (y + kHeight < minY || y > maxY) continue;
        for (long c = 0;; ++c) {
            const double x = left + c * kStepX;
            if (x > maxX + kStepX) break;
            if (x + kWidth < minX || x > maxX) continue;
            GEOSGeometry* cell = GEOSGeom_createRectangle_r(ctx, x, y, x + kWidth, y + kHeight);
            // ContainsProperly needs the whole cell, edges included, inside the polygon's
            // interior; failing that, the corner test catches cells that lie in the circle but
            // reach past the polygon's straight sides.
            if (GEOSPreparedContainsProperly_r(ctx, prepared, cell) == 1 ||
                (circle && inside_circle(x, y, radius))) {
                fill.whole.push_back(x);
                fill.whole.push_back(y);
            } else if (GEOSPreparedIntersects_r(ctx, prepared, cell) == 1) {
                // Only the boundary's part near the cell takes part in the cut.
                GEOSGeometry* outline = GEOSBoundary_r(ctx, cell);
                // Clipping the boundary to the cell grown by 1 on each side keeps the intersection
                // small; intersecting that clipped area with the cell's outline gives the part of
                // the outline inside the boundary.
                GEOSGeometry* near = GEOSClipByRect_r(ctx, boundary, x - 1, y - 1, x + kWidth + 1, y + kHeight + 1);
                GEOSGeometry* kept = near ? GEOSIntersection_r(ctx, near, outline) : nullptr;
                GEOSGeom_destroy_r(ctx, near);
                CutPiece piece{x, y, {}, {}, 0};
                if (kept) add_lines(ctx, kept, x, y, piece.lines);
                // A cell that meets the boundary but keeps no segment, such as one touching it at
                // a single point, is neither whole nor cut and is dropped.
                if (!piece.lines.empty()) {
                    piece.name = unique_name(random);
                    fill.cut.push_back(std::move(piece));
                }
                GEOSGeom_destroy_r(ctx, kept);
                GEOSGeom_destroy_r(ctx, outline);
            }
            GEOSGeom_destroy_r(ctx, cell);
        }
    }
    // GEOS is finished before writing, since the fill keeps only plain coordinates and needs no
    // GEOS object afterwards.
    GEOSPreparedGeom_destroy_r(ctx, prepared);
    GEOSGeom_destroy_r(ctx, boundary);
    GEOS_finish_r(ctx);

    auto t1 = std::chrono::steady_clock::now();
    if (!write_dxf(argv[4], fill, circle, radius, vertices)) {
        std::fprintf(stderr, "bench_fill_geos: cannot write %s\n", argv[4]);
        return 1;
    }
    auto t2 = std::chrono::steady_clock::now();
    // The counts printed are pieces, not numbers: whole holds two numbers per piece.
    std::printf("%zu whole, %zu cut; classifying and cutting %.2f s, writing %.2f s\n", fill.whole.size() / 2,
                fill.cut.size(), std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count());
    return 0;
}
