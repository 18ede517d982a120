// The concrete catalogue queries: their filters and the table walks of the full result sets.
#include "vornqueries.h"

namespace {

// Shape names given by the dialogs are matched by the locale's collation, not ordinally.
bool same_by_collation(const CString& a, const CString& b) {
    // The texts match when the locale's collation orders them equally, so texts that differ only
    // in ways the collation ignores count as the same.
    return vorn::mfc::collate(a.str(), b.str()) == 0;
}

}  // namespace

// A null shape becomes the empty text, which matches only shape names that collate equal to it.
CVornQryPiece::CVornQryPiece(DWORD color, DWORD finish, const wchar_t* shape)
    : m_nColor(color), m_nFinish(finish), m_strShape(shape ? shape : L"") {}

// The shape, colour and finish must all match. This query gives no shape key, so the database
// offers it every piece.
bool CVornQryPiece::Accept(const CVornPiece* candidate) {
    return candidate->m_pPiece->m_nColor == m_nColor && candidate->m_pPiece->m_nFinish == m_nFinish &&
           same_by_collation(candidate->m_pShape->m_strName, m_strShape);
}

// The database has already narrowed the candidates to this id through GetPieceKey; the check here
// repeats it exactly.
bool CVornQryPieceByID::Accept(const CVornPiece* candidate) {
    return candidate->m_pPiece->m_strPiece == m_strId;
}

// No pattern key is given, so every pattern is offered and matched here by exact name.
bool CVornQryPatternByName::Accept(const CVornPattern* candidate) {
    return candidate->m_pPattern->m_strName == m_strName;
}

bool CVornQryAllShapesFromCategory::Accept(const CVornShape* candidate) {
    return candidate->m_pShape->m_nCategory == m_nCategory;
}

bool CVornQryAllPatternsFromCategory::Accept(const CVornPattern* candidate) {
    return candidate->m_pPattern->m_nCategory == m_nCategory;
}

void CVornQryAllCtgs::Run(const CVornShapeTable&, const CVornPatternTable&,
                          const CVornCategoryTable& categories, const CVornPieceTable&) {
    // Results follow the category table's order.
    for (const auto& [id, category] : categories) Add(new CVornCategory{category.get()});
}

void CVornQryAllColorsFromShape::Run(const CVornShapeTable&, const CVornPatternTable&,
                                     const CVornCategoryTable&, const CVornPieceTable& pieces) {
    // The whole piece table is walked, because a collation match cannot use the table's key
    // ordering. Duplicates are skipped by scanning the results so far. For example, piece colours
    // 5, 3, 5 give 5 then 3.
    for (const auto& [shape, piece] : pieces) {
        if (!same_by_collation(piece->m_strShape, m_strShape)) continue;
        bool known = false;
        for (const CVornColor* color : GetList())
            if (color->m_nColor == piece->m_nColor) known = true;
        if (!known) Add(new CVornColor{piece->m_nColor});
    }
}

void CVornQryAllFinishesFromShape::Run(const CVornShapeTable&, const CVornPatternTable&,
                                       const CVornCategoryTable&, const CVornPieceTable& pieces) {
    for (const auto& [shape, piece] : pieces) {
        // Pieces of other colours are skipped first, and finishes are deduplicated the same way as
        // colours.
        if (piece->m_nColor != m_nColor || !same_by_collation(piece->m_strShape, m_strShape)) continue;
        bool known = false;
        for (const CVornFinish* finish : GetList())
            if (finish->m_nFinish == piece->m_nFinish) known = true;
        if (!known) Add(new CVornFinish{piece->m_nFinish});
    }
}
