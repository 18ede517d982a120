// AcDbDatabase: one drawing (its objects by handle, symbol tables, named objects, header values) and
// its files.
#pragma once

#include <arx/db/color.h>
#include <arx/db/object.h>
#include <arx/ge/matrix3d.h>

class AcDbBlockTable;
class AcDbLayerTable;
class AcDbTextStyleTable;
class AcDbLinetypeTable;
class AcDbRegAppTable;
class AcDbViewTable;
class AcDbUCSTable;
class AcDbViewportTable;
class AcDbDimStyleTable;
class AcDbSymbolTable;
class AcDbDictionary;
class AcDbTransactionManager;
namespace vorn::db {
class DatabaseImpl;
}

class VORN_API AcDbDatabase : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDatabase);

    // buildDefaultDrawing: the standard tables and entries ("0", "Standard", "Continuous",
    // "*Model_Space", "*Paper_Space"), the named object dictionary and the layouts. Without it the
    // database is empty, for readDwgFile.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;

    // Gives the object an id and handle; the object is open for write afterwards, the caller closes it.
    Acad::ErrorStatus addAcDbObject(AcDbObject* pObj);
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& objId, AcDbObject* pObj);
    Adesk::Int32 approxNumObjects() const;
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& retId, bool createIfNotFound, const AcDbHandle& objHandle,
                                      Adesk::UInt32 xRefId = 0);
    AcDbHandle handseed() const;

    AcDbObjectId blockTableId() const;
    AcDbObjectId layerTableId() const;
    AcDbObjectId textStyleTableId() const;
    AcDbObjectId linetypeTableId() const;
    AcDbObjectId viewTableId() const;
    AcDbObjectId UCSTableId() const;
    AcDbObjectId viewportTableId() const;
    AcDbObjectId regAppTableId() const;
    AcDbObjectId dimStyleTableId() const;
    AcDbObjectId namedObjectsDictionaryId() const;
    AcDbObjectId layoutDictionaryId() const;

    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getViewportTable(AcDbViewportTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getDimStyleTable(AcDbDimStyleTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead) { return getBlockTable(pTable, mode); }
    Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead) { return getLayerTable(pTable, mode); }
    Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead) { return getTextStyleTable(pTable, mode); }
    Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead) { return getLinetypeTable(pTable, mode); }
    Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& pTable, AcDb::OpenMode mode = AcDb::kForRead) { return getRegAppTable(pTable, mode); }
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& pDict, AcDb::OpenMode mode = AcDb::kForRead);

    // Header values.
    AcDbObjectId clayer() const;
    Acad::ErrorStatus setClayer(AcDbObjectId objId);
    AcDbObjectId celtype() const;
    Acad::ErrorStatus setCeltype(AcDbObjectId objId);
    AcCmColor cecolor() const;
    Acad::ErrorStatus setCecolor(const AcCmColor& color);
    double celtscale() const;
    Acad::ErrorStatus setCeltscale(double scale);
    AcDb::LineWeight celweight() const;
    Acad::ErrorStatus setCelweight(AcDb::LineWeight weight);
    AcDbObjectId textstyle() const;
    Acad::ErrorStatus setTextstyle(AcDbObjectId objId);
    double textsize() const;
    Acad::ErrorStatus setTextsize(double size);
    bool tilemode() const;
    Acad::ErrorStatus setTilemode(bool mode);
    Adesk::Int16 lunits() const;
    Acad::ErrorStatus setLunits(Adesk::Int16 units);
    Adesk::Int16 luprec() const;
    Acad::ErrorStatus setLuprec(Adesk::Int16 prec);
    AcGePoint3d insbase() const;
    Acad::ErrorStatus setInsbase(const AcGePoint3d& base);
    AcGePoint3d extmin() const;
    AcGePoint3d extmax() const;
    Acad::ErrorStatus setExtmin(const AcGePoint3d& p);
    Acad::ErrorStatus setExtmax(const AcGePoint3d& p);
    // Sets EXTMIN and EXTMAX from the entities of model space.
    Acad::ErrorStatus updateExt(bool doBestFit = false);
    // The current user coordinate system of model space.
    AcGePoint3d ucsorg() const;
    AcGeVector3d ucsxdir() const;
    AcGeVector3d ucsydir() const;
    Acad::ErrorStatus setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);

    // Files. readDwgFile of "X.dwg" reads X.dwg when it exists (a binary DWG is refused with
    // eNotImplementedYet, the DXF inside is read) and X.dxf otherwise; neither: eFileNotFound.
    // A failing read names the line in vorn::db::last_file_error(); only a file that is not DXF
    // (no group code where the file starts, no section) fails: faults within it are repaired or
    // skipped and noted in vorn::db::last_file_warnings().
    Acad::ErrorStatus readDwgFile(const ACHAR* fileName, int shmode = 0, bool bAllowCPConversion = false,
                                  const wchar_t* wszPassword = nullptr);
    // Writes the drawing as DXF under the given name (a temporary file renamed into place).
    Acad::ErrorStatus saveAs(const ACHAR* fileName, bool bBakAndRename = true,
                             AcDb::AcDbDwgVersion dwgVer = AcDb::kDHL_CURRENT, const void* pSecParams = nullptr);
    Acad::ErrorStatus save();
    Acad::ErrorStatus dxfIn(const ACHAR* dxfFilename, const ACHAR* logFilename = nullptr);
    Acad::ErrorStatus dxfOut(const ACHAR* fileName, int precision = 16,
                             AcDb::AcDbDwgVersion dwgVer = AcDb::kDHL_CURRENT, bool saveThumbnailImage = false);
    Acad::ErrorStatus getFilename(const ACHAR*& pOutput) const;

    // The other drawing's model space becomes the block pBlockName here, with every block it uses.
    Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* pBlockName, AcDbDatabase* pDb,
                             bool preserveSourceDatabase = true);
    // The other drawing's model space is copied into this one's, transformed.
    Acad::ErrorStatus insert(const AcGeMatrix3d& xform, AcDbDatabase* pDb, bool preserveSourceDatabase = true);
    Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& objectIds, const AcDbObjectId& owner,
                                       AcDbIdMapping& idMap, bool deferXlation = false);
    // Copies objects of another drawing under an owner of this one: what they own and what they
    // point to with hard pointers comes along (into the same dictionaries and blocks here), and the
    // ids the copies hold are translated.
    Acad::ErrorStatus wblockCloneObjects(const AcDbObjectIdArray& objectIds, const AcDbObjectId& owner,
                                         AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                         bool deferXlation = false);
    // A new database holding copies of the objects (model space entities) relative to basePoint.
    Acad::ErrorStatus wblock(AcDbDatabase*& pOutputDb, const AcDbObjectIdArray& outObjIds,
                             const AcGePoint3d& basePoint);

    AcDbTransactionManager* transactionManager() const;

    vorn::db::DatabaseImpl* impl() const { return m_impl; }

private:
    vorn::db::DatabaseImpl* m_impl;
};

// The current user coordinate system of the database (the working one when null) as a matrix from
// user to world coordinates.
VORN_API bool acdbUcsMatrix(AcGeMatrix3d& mat, AcDbDatabase* pDb = nullptr);
VORN_API bool acdbUcs2Wcs(const AcGePoint3d& ucs, AcGePoint3d& wcs, bool vec);
VORN_API bool acdbWcs2Ucs(const AcGePoint3d& wcs, AcGePoint3d& ucs, bool vec);
VORN_API bool acdbUcs2Wcs(const ads_point p, ads_point q, bool vec);
VORN_API bool acdbWcs2Ucs(const ads_point p, ads_point q, bool vec);
// A distance typed in the drawing's linear units (unit -1: LUNITS); RTNORM or RTERROR.
VORN_API int acdbDisToF(const ACHAR* str, int unit, ads_real* v);
VORN_API int acdbRToS(ads_real val, int unit, int prec, ACHAR* str, size_t nChars);

namespace vorn::db {
// The text of the last failing readDwgFile, dxfIn or saveAs ("line 12: ..."); empty after a success.
VORN_API const std::wstring& last_file_error();
// What the last readDwgFile repaired or skipped to open the drawing, one line for each fault
// ("FILE, line 12: ...; the group is skipped"), at most the first thousand; empty when nothing was.
VORN_API const std::vector<std::wstring>& last_file_warnings();
// How many faults the last readDwgFile repaired or skipped (all of them, past the lines kept).
VORN_API std::size_t last_file_warning_count();
// How many threads a save formats a long list of entities on: 0 (as it starts) as many as the machine
// has, up to 7; 1 the saving thread alone. The file is the same either way.
VORN_API void set_save_threads(int threads);
// Every database that exists now (for module release and the host).
VORN_API std::vector<AcDbDatabase*> live_databases();
// The box of what the entities draw (worldDraw), as one recorder drawing each of them in turn gives
// it; false when they draw nothing. A block that references show is drawn once, not once a
// reference, where moving its drawing gives the same numbers. Entities that cannot be opened for
// read are left out.
VORN_API bool drawn_extents(const AcDbObjectIdArray& ids, AcGePoint3d& min, AcGePoint3d& max);
}  // namespace vorn::db
