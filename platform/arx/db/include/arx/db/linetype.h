// The linetype table and its records (description and dash pattern).
#pragma once

#include <arx/db/symbol_table.h>

#include <vector>

// Declares the linetype table, its record and its iterator types through the shared symbol-table
// macro, with "LTYPE" as the table's name string.
VORN_DB_SYMBOL_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, AcDbLinetypeTableIterator, "LTYPE");

class VORN_API AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);

    AcDbLinetypeTableRecord();
    ~AcDbLinetypeTableRecord() override;
    Acad::ErrorStatus comments(const ACHAR*& pString) const;
    Acad::ErrorStatus setComments(const ACHAR* pString);
    // Each dash is one length in m_dashes, and the accessors below read and set it by index.
    int numDashes() const;
    Acad::ErrorStatus setNumDashes(int count);
    double dashLengthAt(int index) const;
    Acad::ErrorStatus setDashLengthAt(int index, double value);
    // The pattern length is a separate field next to the dash list and has its own setter.
    double patternLength() const;
    Acad::ErrorStatus setPatternLength(double length);

protected:
    // The subclass name this record's own fields are filed under; recordFieldsOut and
    // recordFieldsIn write and read them through the DXF filer.
    const ACHAR* dxfSubclass() const override { return ACRX_T("AcDbLinetypeTableRecord"); }
    void recordFieldsOut(AcDbDxfFiler* f) const override;
    Acad::ErrorStatus recordFieldsIn(AcDbDxfFiler* f) override;

private:
    std::wstring m_comments;
    std::vector<double> m_dashes;
    double m_patternLength = 0.0;
    bool m_complexKept = false;  // a pattern with shapes or texts, kept as read
};
