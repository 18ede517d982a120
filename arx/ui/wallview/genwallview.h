// CGenWallView: the front view of a garden wall, one view per segment with its courses, the columns
// standing on it and the cover slabs, every piece a block reference of its own.
#pragma once

#include <arx/db/types.h>
#include <arx/ge/point3d.h>

#include <string>
#include <vector>

class AcDbEntity;
class AcDbExtents;
class AcDbText;
class AcVornWall;

// The x range a column takes in its segment's view.
struct ColumnInterval {
    double start = 0.0;
    double end = 0.0;
};

// One piece of a course pattern or of a run of slabs: its size, its x in the pattern and its name.
struct CoursePiece {
    double width = 0.0;
    double height = 0.0;
    double xOffset = 0.0;
    std::wstring name;
};

// No elevation lays more pieces than this (each is a block definition of its own): a kilometre of
// the smallest pieces, 2.6 m high, needs about 140,000; a stored height or length far out of any
// real wall's range would otherwise make millions of block definitions.
constexpr int kMaxElevationPieces = 300000;

// The slab records of a column of that size with slabs of that shape (width, x offset, height T);
// empty for a shape that is none of the slab shapes.
std::vector<CoursePiece> ColumnSlabPieces(const wchar_t* slabShape, double size);

// The odd- and even-course lists of a column of the line and size; false when the size is none of
// the line's steps (the column then gets no courses).
struct ColumnPattern {
    std::vector<CoursePiece> odd, even;
    double courseHeight = 0.0;
};
bool ColumnCoursePattern(const wchar_t* line, double size, bool rotatedCorner, int kind, ColumnPattern& pattern);

// The text a placed piece is labelled with, from its "ID"; empty (no label) for an id shorter than
// three characters.
std::wstring ElevationLabelText(const wchar_t* id);

class CGenWallView {
public:
    CGenWallView();
    virtual ~CGenWallView();
    CGenWallView(const CGenWallView&) = delete;
    CGenWallView& operator=(const CGenWallView&) = delete;

    void setWall(AcVornWall* wall);
    // True; false only when the elevation would need more than kMaxElevationPieces pieces, in which
    // case nothing is left in the results.
    bool generate();
    bool tooLarge() const { return m_tooLarge; }
    // Clones of the results; the caller owns them.
    void getEntities(AcDbVoidPtrArray& entities) const;
    void createLabels(AcDbObjectIdArray& ids, AcDbVoidPtrArray& labels) const;
    static bool labelFromAttribute(AcDbObjectId id, AcDbText*& label);

    double segmentLength(int index) const;
    // The bare pieces (for the tests and the command): width, height, colour, finish, name.
    AcDbEntity* createPiece(double width, double height, int color, int finish, const wchar_t* name) const;
    // The extents of the entities that have any; false when none has.
    static bool getExtents(const AcDbVoidPtrArray& entities, AcDbExtents& extents);

private:
    void buildSegmentCourses(int index, double length, double height, AcDbVoidPtrArray& out);
    void collectColumns(int index, AcDbObjectIdArray& columns) const;
    void buildColumn(AcDbObjectId columnId, const AcGePoint3d& p0, const AcGePoint3d& p1, AcDbVoidPtrArray& out);
    void buildCoverSlabs(int index, AcDbVoidPtrArray& out);
    void placeRun(double total, double pieceLength, double height, const wchar_t* name, int color, int finish,
                  AcDbVoidPtrArray& out);
    void clearResults();
    // Counts a piece about to be laid; false once the cap is passed.
    bool countPieces(double count);
    void addPiece(AcDbVoidPtrArray& out, double width, double height, int color, int finish, const wchar_t* name,
                  double x, double y);

    AcVornWall* m_wall = nullptr;
    AcDbVoidPtrArray m_results;
    std::vector<ColumnInterval> m_intervals;
    double m_courseHeight = 200.0;
    double m_pieceLength = 400.0;
    double m_endLimit = 200.0;
    double m_joint = 0.0;
    double m_viewSpacing = 100.0;
    double m_pieceCount = 0.0;
    bool m_tooLarge = false;
};
