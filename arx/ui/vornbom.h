// CVornBom: the bill of materials of vbom, one row per piece id (text maps with the keys below),
// pieces of layer products counted in whole layers.
#pragma once

#include "shared/stringmap.h"

#include <list>
#include <memory>

class AcDbBlockReference;

// Row keys. "CHECK" (this system's own) holds a note for a count that must be checked by hand.
namespace bomkey {
inline constexpr const wchar_t* kId = L"ID";
inline constexpr const wchar_t* kDescription = L"DESCRIPTION";
inline constexpr const wchar_t* kColor = L"COLOR";
inline constexpr const wchar_t* kFinish = L"FINISH";
inline constexpr const wchar_t* kPrice = L"PRICE";
inline constexpr const wchar_t* kPriceTotal = L"PRICETOTAL";
inline constexpr const wchar_t* kCount = L"COUNT";
inline constexpr const wchar_t* kArea = L"AREA";
inline constexpr const wchar_t* kAreaRatio = L"AREARATIO";
inline constexpr const wchar_t* kUnit = L"UNIT";
inline constexpr const wchar_t* kCheck = L"CHECK";
}  // namespace bomkey

class CVornBom {
public:
    CVornBom();
    virtual ~CVornBom();
    CVornBom(const CVornBom&) = delete;
    CVornBom& operator=(const CVornBom&) = delete;

    // The cursor on the first row; true with its "ID" when there is a row that has one.
    bool GetFirstID(CString& id);
    // The cursor on the next row; true with its "ID", false at the end.
    bool GetNextID(CString& id);
    bool IsEnd() const;
    // A copy of the row under the cursor (rows of one id are all reached this way); false at the end.
    bool GetCurrentRow(CStringMap& row) const;
    // A copy of the first row of that id; false when there is none.
    bool GetRow(const CString& id, CStringMap& row) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }

    // Merges a row: a row without "ID" is ignored; the count of a row of the same id is added to;
    // otherwise the row gets the catalogue's details and totals and is appended.
    void AddRow(const CStringMap& row);
    // Turns the rows of layer pieces (sub-shape rows, "SUBSHAPE|ID") into rows of whole layers.
    void AggregateLayers();
    // The bill-of-materials dialog over these rows, modal, with the module's resources.
    void Show();

    static void FillDetails(CStringMap& row);
    static void ComputeTotals(CStringMap& row);

private:
    using RowList = std::list<std::unique_ptr<CStringMap>>;
    CStringMap* FindMergeable(const CStringMap& row);

    RowList m_rows;
    RowList::iterator m_cursor;
};

// The row of a placed piece: its "ID" (with the sub-shape, "SUBSHAPE|ID", for a layer piece) and
// its "COUNT"; empty when the reference carries no "ID".
CStringMap ReadBomRow(const AcDbBlockReference* reference);
