// CVornDatabase: the catalogue in memory, its four tables, loading from the catalogue file and running
// queries over the tables.
#pragma once

#include "vornquery.h"

#include <vector>

class CVornDatabase {
public:
    CVornDatabase() = default;
    CVornDatabase(const CVornDatabase&) = delete;
    CVornDatabase& operator=(const CVornDatabase&) = delete;
    ~CVornDatabase() { Clear(); }

    // Fills the tables from the catalogue file; false with the last error set. The reader stops at
    // the first bad field and leaves what it read before in the tables. `stop`, when given, is asked
    // between records (the user's break); true ends the load so too, with WasStopped() true and the
    // last error left as it was.
    bool Load(const wchar_t* path, bool (*stop)() = nullptr);
    // Whether the last load ended because `stop` said so.
    bool WasStopped() const { return m_bStopped; }
    // Deletes every record of the four tables.
    void Clear();

    void ExecutePieceQuery(CVornQuery<CVornPiece>& query) const;
    void ExecuteShapeQuery(CVornQuery<CVornShape>& query) const;
    void ExecutePatternQuery(CVornQuery<CVornPattern>& query) const;
    void Execute(CVornQuery<void>& query) const;

    // The message of the last failed load; never cleared.
    const CString& GetLastError() const { return m_strLastError; }

    const CVornShapeTable& Shapes() const { return m_shapes; }
    const CVornPatternTable& Patterns() const { return m_patterns; }
    const CVornCategoryTable& Categories() const { return m_categories; }
    const CVornPieceTable& Pieces() const { return m_pieces; }

    // The name of the category with this id, or an empty text when there is no such category.
    const CString& CategoryName(DWORD id) const;

    // Insertion with the tables' rules: a shape, pattern or category whose key is present is
    // dropped (false) and the first record stays; pieces are always added, after the pieces of
    // their shape read before.
    bool InsertShape(std::unique_ptr<CVornShapeRec> shape);
    bool InsertPattern(std::unique_ptr<CVornPatternRec> pattern);
    bool InsertCategory(std::unique_ptr<CVornCategoryRec> category);
    void InsertPiece(std::unique_ptr<CVornPieceRec> piece);

private:
    // The section readers, over the DOM's nodes or the compact tree's (the View).
    template <class View>
    bool ReadDocument(const View& view, typename View::Node document);
    template <class View>
    bool ReadSections(const View& view, typename View::Node database);
    template <class View>
    bool ReadCategories(const View& view, typename View::Node section);
    template <class View>
    bool ReadShapes(const View& view, typename View::Node section);
    template <class View>
    bool ReadShape(const View& view, typename View::Node element);
    template <class View>
    bool ReadPieces(const View& view, const CString& shape, typename View::Node shapeElement);
    template <class View>
    bool ReadPiece(const View& view, const CString& shape, typename View::Node element, CVornPieceTable::iterator before);
    template <class View>
    bool ReadPatterns(const View& view, typename View::Node section);
    template <class View>
    bool ReadPattern(const View& view, typename View::Node element);
    template <class View>
    bool ReadFileAndPlacement(const View& view, typename View::Node element, CString& fileName,
                              CVornPlacement& placement, bool placementRequired);
    // Stores the text of a failure, followed by where it was met (m_strWhere), and gives false.
    bool Fail(const wchar_t* text, bool quoted);
    // Names the record being read for a failure's text: its element, its name (when read), the shape
    // a piece belongs to, and its line in the file (0 when the reader cannot tell it).
    void At(const wchar_t* element, const CString& name, const CString& shape, unsigned line);
    // Inserts a piece just before the position given, which must be the first of the pieces of a
    // later shape (or the end): one or two comparisons instead of a search through the table.
    void InsertPiece(std::unique_ptr<CVornPieceRec> piece, CVornPieceTable::iterator before);

    CVornShapeTable m_shapes;
    CVornPatternTable m_patterns;
    CVornCategoryTable m_categories;
    CVornPieceTable m_pieces;
    CString m_strLastError;
    CString m_strWhere;  // the record being read, as At() names it; empty between records
    bool (*m_pStop)() = nullptr;  // the load's look for the user's break
    bool m_bStopped = false;
    unsigned m_nRecordsRead = 0;  // records begun in this load, for the looks
    // Whether the load is to end here: asks `stop` every few records.
    bool StopAsked();
    // The pieces by id, and in table order within an id, for the id look-ups: made at the first
    // look-up after the pieces changed, and pointing at the records, so that no id is copied.
    const std::vector<const CVornPieceRec*>& PiecesById() const;
    mutable std::vector<const CVornPieceRec*> m_piecesById;
    mutable bool m_piecesByIdCurrent = false;
};
