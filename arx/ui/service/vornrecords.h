// The catalogue's records (categories, shapes, pieces, patterns) and the result views that point into them.
#pragma once

#include <mfc/text.h>
#include <win/types.h>

#include <map>
#include <memory>

// Usage bits of shapes and patterns (the usage mask of the catalogue dialog tests them) and the offer
// bits that only patterns carry.
constexpr DWORD kVornUseInsert = 0x01;
constexpr DWORD kVornUseFill = 0x02;
constexpr DWORD kVornUseCurve = 0x04;
constexpr DWORD kVornPatternCurrent = 0x10;
constexpr DWORD kVornPatternWithdrawn = 0x20;

// Units of a shape: priced by area ("m2") or by the piece ("ks").
constexpr DWORD kVornUnitArea = 1;
constexpr DWORD kVornUnitPiece = 2;

// Size of one grid cell and the default offsets of the fill, in drawing units.
struct CVornPlacement {
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dVerticalOffset = 0.0;
    double m_dHorizontalOffset = 0.0;
};

// One shape: one block drawing of the catalogue.
struct CVornShapeRec {
    CString m_strName;
    DWORD m_nCategory = 0;
    CString m_strFileName;
    CVornPlacement m_placement;
    DWORD m_nUnit = 0;
    double m_dCoefficient = 0.0;  // pieces per square metre
    DWORD m_nFlags = 0;
    CString m_strNoteHeight;
    CString m_strNoteLength;
    CString m_strNoteWidth;
    CString m_strNotice;
    CString m_strHidden;  // offered to users only when exactly "False" (or in administrator mode)
};

// One sellable piece: a shape in one colour, finish and height.
struct CVornPieceRec {
    CString m_strShape;
    CString m_strPiece;  // the piece id that placed pieces carry in their attribute "ID"
    DWORD m_nColor = 0;
    DWORD m_nFinish = 0;
    double m_dPrice = 0.0;
    CString m_strDescription;
    double m_dHeight = 0.0;
    double m_dWeight = 0.0;
    CString m_strNotice;
};

// One laying pattern: a block made of references of piece blocks.
struct CVornPatternRec {
    CString m_strName;
    DWORD m_nCategory = 0;
    CString m_strFileName;
    CVornPlacement m_placement;
    DWORD m_nFlags = 0;
    CString m_strHidden;
};

struct CVornCategoryRec {
    DWORD m_nId = 0;
    CString m_strName;
};

// Result views. They point into the tables, which never change while the catalogue exists, so a
// copy of a view stays valid as long as the catalogue does. A category name that could not be
// joined is an empty text, never a null pointer.
struct CVornPiece {
    const CVornShapeRec* m_pShape = nullptr;
    const CVornPieceRec* m_pPiece = nullptr;
    const CString* m_pCategory = nullptr;
};

struct CVornShape {
    const CVornShapeRec* m_pShape = nullptr;
    CString m_strCategory;
};

struct CVornPattern {
    const CVornPatternRec* m_pPattern = nullptr;
    const CString* m_pCategory = nullptr;
};

struct CVornCategory {
    const CVornCategoryRec* m_pCategory = nullptr;
};

struct CVornColor {
    DWORD m_nColor = 0;
};

struct CVornFinish {
    DWORD m_nFinish = 0;
};

// The four tables. Keys compare ordinally (character codes, case-sensitive); the pieces of one shape
// keep the order in which they were read.
using CVornShapeTable = std::map<CString, std::unique_ptr<CVornShapeRec>>;
using CVornPatternTable = std::map<CString, std::unique_ptr<CVornPatternRec>>;
using CVornCategoryTable = std::map<DWORD, std::unique_ptr<CVornCategoryRec>>;
using CVornPieceTable = std::multimap<CString, std::unique_ptr<CVornPieceRec>>;
