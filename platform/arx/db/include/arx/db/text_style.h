// The text style table and its records (font file, height, width factor, oblique angle).
#pragma once

#include <arx/db/symbol_table.h>

// The table, its record and iterator types come from one macro call; "STYLE" is the only argument
// that differs from the type names.
VORN_DB_SYMBOL_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, AcDbTextStyleTableIterator, "STYLE");

class VORN_API AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);

    AcDbTextStyleTableRecord();
    ~AcDbTextStyleTableRecord() override;
    double textSize() const;
    Acad::ErrorStatus setTextSize(double size);
    double xScale() const;
    Acad::ErrorStatus setXScale(double scale);
    double obliquingAngle() const;
    Acad::ErrorStatus setObliquingAngle(double angle);
    Acad::ErrorStatus fileName(const ACHAR*& fileName) const;
    Acad::ErrorStatus setFileName(const ACHAR* fileName);
    Acad::ErrorStatus bigFontFileName(const ACHAR*& fileName) const;
    Acad::ErrorStatus setBigFontFileName(const ACHAR* fileName);

protected:
    // Name of the DXF subclass marker that heads this record's own fields, which recordFieldsOut
    // and recordFieldsIn handle.
    const ACHAR* dxfSubclass() const override { return ACRX_T("AcDbTextStyleTableRecord"); }
    void recordFieldsOut(AcDbDxfFiler* f) const override;
    Acad::ErrorStatus recordFieldsIn(AcDbDxfFiler* f) override;

private:
    // All numeric fields start at fixed values: 0 size, unit x scale, 0 oblique angle, 2.5 last
    // height and zero flags.
    double m_size = 0.0;
    double m_xScale = 1.0;
    double m_oblique = 0.0;
    double m_lastHeight = 2.5;
    Adesk::Int16 m_genFlags = 0;
    // The font file name starts as "txt"; the big font file name starts empty.
    std::wstring m_font = L"txt";
    std::wstring m_bigFont;
};
