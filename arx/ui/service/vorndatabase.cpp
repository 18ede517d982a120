// CVornDatabase: the tables' insertion rules, clearing, the category join and running queries.
#include "vorndatabase.h"

#include <algorithm>
#include <string_view>

namespace {

// One shared empty text that CategoryName can return by reference for an unknown id; being a
// function-local static, the reference stays valid after the call.
const CString& empty_name() {
    static const CString empty;
    return empty;
}

}  // namespace

// The id index holds pointers to the piece records, so it is emptied and marked stale along with
// the pieces; the next PiecesById call rebuilds it from whatever the table then holds.
void CVornDatabase::Clear() {
    m_piecesById.clear();
    m_piecesByIdCurrent = false;
    m_pieces.clear();
    m_shapes.clear();
    m_patterns.clear();
    m_categories.clear();
}

// The reference points either into the category record or at the shared empty text, so CVornPiece
// and CVornPattern views can keep its address until the next Clear.
const CString& CVornDatabase::CategoryName(DWORD id) const {
    auto found = m_categories.find(id);
    return found == m_categories.end() ? empty_name() : found->second->m_strName;
}

// The key is copied out before the record is moved. When the name is already present, try_emplace
// leaves `shape` unmoved, so the duplicate record is freed as the parameter goes out of scope.
bool CVornDatabase::InsertShape(std::unique_ptr<CVornShapeRec> shape) {
    CString key = shape->m_strName;
    return m_shapes.try_emplace(std::move(key), std::move(shape)).second;
}

bool CVornDatabase::InsertPattern(std::unique_ptr<CVornPatternRec> pattern) {
    CString key = pattern->m_strName;
    return m_patterns.try_emplace(std::move(key), std::move(pattern)).second;
}

bool CVornDatabase::InsertCategory(std::unique_ptr<CVornCategoryRec> category) {
    DWORD key = category->m_nId;
    return m_categories.try_emplace(key, std::move(category)).second;
}

// upper_bound gives the first piece of a greater shape key. For table keys A, A, B, a new A piece
// gets B's position and so lands after both A pieces.
void CVornDatabase::InsertPiece(std::unique_ptr<CVornPieceRec> piece) {
    auto before = m_pieces.upper_bound(piece->m_strShape);
    InsertPiece(std::move(piece), before);
}

void CVornDatabase::InsertPiece(std::unique_ptr<CVornPieceRec> piece, CVornPieceTable::iterator before) {
    // Any insertion makes the id index stale, even one made through the hinted overload.
    m_piecesByIdCurrent = false;
    CString key = piece->m_strShape;
    // Just before the first greater key is after the equal keys already present, so file order is kept.
    m_pieces.emplace_hint(before, std::move(key), std::move(piece));
}

// The index is rebuilt only when stale. Pointers are copied in table order (by shape, file order
// within a shape) and then stable-sorted by piece id, so pieces with the same id keep their table
// order.
const std::vector<const CVornPieceRec*>& CVornDatabase::PiecesById() const {
    if (!m_piecesByIdCurrent) {
        m_piecesById.clear();
        m_piecesById.reserve(m_pieces.size());
        for (const auto& [shape, piece] : m_pieces) m_piecesById.push_back(piece.get());
        std::stable_sort(m_piecesById.begin(), m_piecesById.end(), [](const CVornPieceRec* a, const CVornPieceRec* b) {
            return a->m_strPiece.str() < b->m_strPiece.str();
        });
        m_piecesByIdCurrent = true;
    }
    return m_piecesById;
}

// Each candidate becomes a heap view that joins the piece with its shape and category name. The
// query owns accepted views, and rejected ones are deleted at once. A piece key goes through the
// sorted id index, a shape key through the shape's range, and otherwise every piece is offered.
void CVornDatabase::ExecutePieceQuery(CVornQuery<CVornPiece>& query) const {
    query.Clear();
    auto offer = [&](const CVornPieceRec* piece) {
        auto shape = m_shapes.find(piece->m_strShape);
        if (shape == m_shapes.end()) return;  // the reader inserts every shape before its pieces
        auto* view = new CVornPiece{shape->second.get(), piece, &CategoryName(shape->second->m_nCategory)};
        if (query.Accept(view))
            query.Add(view);
        else
            delete view;
    };
    const wchar_t* shapeKey = query.GetShapeKey();
    if (const wchar_t* id = query.GetPieceKey()) {
        // Only the pieces of the id are offered, without a walk through the whole table.
        const auto& byId = PiecesById();
        std::wstring_view key(id);
        // This is a binary search over the id-sorted pointers, comparing the piece id text
        // directly with the key, so the key is never copied into a CString.
        auto first = std::lower_bound(byId.begin(), byId.end(), key,
                                      [](const CVornPieceRec* p, std::wstring_view k) { return p->m_strPiece.str() < k; });
        for (auto it = first; it != byId.end() && (*it)->m_strPiece.str() == key; ++it)
            if (!shapeKey || (*it)->m_strShape.str() == shapeKey) offer(*it);
        return;
    }
    auto first = m_pieces.begin();
    auto last = m_pieces.end();
    if (shapeKey) {
        // With only a shape key, just that shape's run of pieces is walked, matched by the table's
        // own key comparison.
        auto range = m_pieces.equal_range(CString(shapeKey));
        first = range.first;
        last = range.second;
    }
    for (auto it = first; it != last; ++it) offer(it->second.get());
}

void CVornDatabase::ExecuteShapeQuery(CVornQuery<CVornShape>& query) const {
    query.Clear();
    // A keyed lookup adds the single match without calling Accept, so a query that gives a shape
    // key is never filtered by its Accept.
    if (const wchar_t* key = query.GetShapeKey()) {
        auto found = m_shapes.find(CString(key));
        if (found != m_shapes.end())
            query.Add(new CVornShape{found->second.get(), CategoryName(found->second->m_nCategory)});
        return;
    }
    for (const auto& [name, shape] : m_shapes) {
        auto* view = new CVornShape{shape.get(), CategoryName(shape->m_nCategory)};
        if (query.Accept(view))
            query.Add(view);
        else
            delete view;
    }
}

void CVornDatabase::ExecutePatternQuery(CVornQuery<CVornPattern>& query) const {
    query.Clear();
    // As with shapes, a pattern key bypasses Accept; otherwise every pattern is built as a view
    // and offered to Accept in table order.
    if (const wchar_t* key = query.GetPatternKey()) {
        auto found = m_patterns.find(CString(key));
        if (found != m_patterns.end())
            query.Add(new CVornPattern{found->second.get(), &CategoryName(found->second->m_nCategory)});
        return;
    }
    for (const auto& [name, pattern] : m_patterns) {
        auto* view = new CVornPattern{pattern.get(), &CategoryName(pattern->m_nCategory)};
        if (query.Accept(view))
            query.Add(view);
        else
            delete view;
    }
}

// Queries of this kind walk the four tables themselves in Run; the database only clears them
// first.
void CVornDatabase::Execute(CVornQuery<void>& query) const {
    query.Clear();
    query.Run(m_shapes, m_patterns, m_categories, m_pieces);
}
