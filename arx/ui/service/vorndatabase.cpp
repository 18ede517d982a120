// CVornDatabase: the tables' insertion rules, clearing, the category join and running queries.
#include "vorndatabase.h"

namespace {

const CString& empty_name() {
    static const CString empty;
    return empty;
}

}  // namespace

void CVornDatabase::Clear() {
    m_pieces.clear();
    m_shapes.clear();
    m_patterns.clear();
    m_categories.clear();
}

const CString& CVornDatabase::CategoryName(DWORD id) const {
    auto found = m_categories.find(id);
    return found == m_categories.end() ? empty_name() : found->second->m_strName;
}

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

void CVornDatabase::InsertPiece(std::unique_ptr<CVornPieceRec> piece) {
    auto before = m_pieces.upper_bound(piece->m_strShape);
    InsertPiece(std::move(piece), before);
}

void CVornDatabase::InsertPiece(std::unique_ptr<CVornPieceRec> piece, CVornPieceTable::iterator before) {
    CString key = piece->m_strShape;
    // Just before the first greater key is after the equal keys already present, so file order is kept.
    m_pieces.emplace_hint(before, std::move(key), std::move(piece));
}

void CVornDatabase::ExecutePieceQuery(CVornQuery<CVornPiece>& query) const {
    query.Clear();
    auto first = m_pieces.begin();
    auto last = m_pieces.end();
    if (const wchar_t* key = query.GetShapeKey()) {
        auto range = m_pieces.equal_range(CString(key));
        first = range.first;
        last = range.second;
    }
    for (auto it = first; it != last; ++it) {
        const CVornPieceRec* piece = it->second.get();
        auto shape = m_shapes.find(piece->m_strShape);
        if (shape == m_shapes.end()) continue;  // the reader inserts every shape before its pieces
        auto* view = new CVornPiece{shape->second.get(), piece, &CategoryName(shape->second->m_nCategory)};
        if (query.Accept(view))
            query.Add(view);
        else
            delete view;
    }
}

void CVornDatabase::ExecuteShapeQuery(CVornQuery<CVornShape>& query) const {
    query.Clear();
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

void CVornDatabase::Execute(CVornQuery<void>& query) const {
    query.Clear();
    query.Run(m_shapes, m_patterns, m_categories, m_pieces);
}
