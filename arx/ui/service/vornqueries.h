// The concrete catalogue queries: each is constructed with its key values, run by CVornDatabase and
// walked with its cursor; it frees its results when cleared or destroyed.
#pragma once

#include "vornquery.h"

// Pieces of one colour and finish of a shape (the shape name compared by the locale's collation).
class CVornQryPiece : public CVornRsSimpleAll<CVornPiece> {
public:
    CVornQryPiece(DWORD color, DWORD finish, const wchar_t* shape);
    // The same query with the shape name first, as the dialogs write it.
    CVornQryPiece(const wchar_t* shape, DWORD color, DWORD finish) : CVornQryPiece(color, finish, shape) {}
    bool Accept(const CVornPiece* candidate) override;

private:
    DWORD m_nColor;
    DWORD m_nFinish;
    CString m_strShape;
};

// Pieces with this piece id (case-sensitive), in table order.
class CVornQryPieceByID : public CVornRsSimpleAll<CVornPiece> {
public:
    explicit CVornQryPieceByID(const wchar_t* id) : m_strId(id ? id : L"") {}
    bool Accept(const CVornPiece* candidate) override;
    const wchar_t* GetPieceKey() override { return m_strId; }

private:
    CString m_strId;
};

// The pattern of this name (case-sensitive).
class CVornQryPatternByName : public CVornRsSimpleAll<CVornPattern> {
public:
    explicit CVornQryPatternByName(const wchar_t* name) : m_strName(name ? name : L"") {}
    bool Accept(const CVornPattern* candidate) override;

private:
    CString m_strName;
};

// Shapes of a category, in name order.
class CVornQryAllShapesFromCategory : public CVornRsSimple<CVornShape> {
public:
    explicit CVornQryAllShapesFromCategory(DWORD category) : m_nCategory(category) {}
    bool Accept(const CVornShape* candidate) override;
    virtual DWORD GetCategory() { return m_nCategory; }

private:
    DWORD m_nCategory;
};

// Patterns of a category, in name order.
class CVornQryAllPatternsFromCategory : public CVornRsSimple<CVornPattern> {
public:
    explicit CVornQryAllPatternsFromCategory(DWORD category) : m_nCategory(category) {}
    bool Accept(const CVornPattern* candidate) override;
    virtual DWORD GetCategory() { return m_nCategory; }

private:
    DWORD m_nCategory;
};

// Every category, by ascending id.
class CVornQryAllCtgs : public CVornRsFull<CVornCategory> {
public:
    void Run(const CVornShapeTable& shapes, const CVornPatternTable& patterns,
             const CVornCategoryTable& categories, const CVornPieceTable& pieces) override;
};

// The distinct colours of a shape's pieces, in the order they first occur.
class CVornQryAllColorsFromShape : public CVornRsFull<CVornColor> {
public:
    explicit CVornQryAllColorsFromShape(const wchar_t* shape) : m_strShape(shape ? shape : L"") {}
    void Run(const CVornShapeTable& shapes, const CVornPatternTable& patterns,
             const CVornCategoryTable& categories, const CVornPieceTable& pieces) override;

private:
    CString m_strShape;
};

// The distinct finishes of a shape's pieces of one colour, in the order they first occur.
class CVornQryAllFinishesFromShape : public CVornRsFull<CVornFinish> {
public:
    CVornQryAllFinishesFromShape(const wchar_t* shape, DWORD color) : m_strShape(shape ? shape : L""), m_nColor(color) {}
    void Run(const CVornShapeTable& shapes, const CVornPatternTable& patterns,
             const CVornCategoryTable& categories, const CVornPieceTable& pieces) override;

private:
    CString m_strShape;
    DWORD m_nColor;
};
