// The layer table and its records (colour, linetype, on/off, frozen, locked).
#pragma once

#include <arx/db/color.h>
#include <arx/db/symbol_table.h>

// Declares the layer table, its record and its iterator types through the shared symbol-table
// macro, with "LAYER" as the table's name string.
VORN_DB_SYMBOL_TABLE(AcDbLayerTable, AcDbLayerTableRecord, AcDbLayerTableIterator, "LAYER");

class VORN_API AcDbLayerTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);

    AcDbLayerTableRecord();
    ~AcDbLayerTableRecord() override;
    AcCmColor color() const;
    void setColor(const AcCmColor& color);
    bool isOff() const;
    void setIsOff(bool off);
    bool isFrozen() const;
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isLocked() const;
    void setIsLocked(bool locked);
    bool isPlottable() const;
    Acad::ErrorStatus setIsPlottable(bool plot);
    AcDbObjectId linetypeObjectId() const;
    Acad::ErrorStatus setLinetypeObjectId(const AcDbObjectId& id);
    AcDb::LineWeight lineWeight() const;
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);

protected:
    // The subclass name this record's own fields are filed under; recordFieldsOut and
    // recordFieldsIn write and read the layer's fields through the DXF filer.
    const ACHAR* dxfSubclass() const override { return ACRX_T("AcDbLayerTableRecord"); }
    void recordFieldsOut(AcDbDxfFiler* f) const override;
    Acad::ErrorStatus recordFieldsIn(AcDbDxfFiler* f) override;

private:
    // A new record starts with colour index 7, turned on, plottable, a null linetype id and
    // lineweight kLnWtByLwDefault.
    AcCmColor m_color = AcCmColor::fromIndex(7);
    bool m_off = false;
    bool m_plot = true;
    AcDbObjectId m_linetype;
    // Held as a 16-bit value, while lineWeight() and setLineWeight() pass it as AcDb::LineWeight.
    Adesk::Int16 m_lineWeight = AcDb::kLnWtByLwDefault;
};
