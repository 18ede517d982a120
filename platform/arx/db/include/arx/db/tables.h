// The tables the drawing keeps for other programs (registered applications, views, user coordinate
// systems, viewports, dimension styles): names and flags are modelled, the rest of each record is
// kept as read and written back.
#pragma once

#include <arx/db/symbol_table.h>

VORN_DB_SYMBOL_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, AcDbRegAppTableIterator, "APPID");
VORN_DB_SYMBOL_TABLE(AcDbViewTable, AcDbViewTableRecord, AcDbViewTableIterator, "VIEW");
VORN_DB_SYMBOL_TABLE(AcDbUCSTable, AcDbUCSTableRecord, AcDbUCSTableIterator, "UCS");
VORN_DB_SYMBOL_TABLE(AcDbViewportTable, AcDbViewportTableRecord, AcDbViewportTableIterator, "VPORT");
VORN_DB_SYMBOL_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord, AcDbDimStyleTableIterator, "DIMSTYLE");

#define VORN_DB_PLAIN_RECORD(RECORD)                  \
    class VORN_API RECORD : public AcDbSymbolTableRecord { \
        ACRX_DECLARE_MEMBERS(RECORD);                  \
        RECORD();                                      \
        ~RECORD() override;                            \
                                                       \
    protected:                                         \
        const ACHAR* dxfSubclass() const override;     \
    }

VORN_DB_PLAIN_RECORD(AcDbRegAppTableRecord);
VORN_DB_PLAIN_RECORD(AcDbViewTableRecord);
VORN_DB_PLAIN_RECORD(AcDbUCSTableRecord);
VORN_DB_PLAIN_RECORD(AcDbViewportTableRecord);
VORN_DB_PLAIN_RECORD(AcDbDimStyleTableRecord);
