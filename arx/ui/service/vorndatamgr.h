// AcVornDataMgr: the host service through which VornUi reaches the catalogue: the lazy load, the
// common look-ups, the block drawings of shapes, patterns and models, and the catalogue version.
#pragma once

#include "vorndatabase.h"

#include <arx/db/types.h>
#include <arx/rx/service.h>

#include <memory>

// The block of that name in the working database, brought in from the drawing at the path when
// the database has none; the null id on any failure (no working database, no name, a drawing that
// cannot be read or inserted).
AcDbObjectId GetOrImportBlock(const wchar_t* blockName, const wchar_t* path);

class AcVornDataMgr : public AcRxService {
public:
    ACRX_DECLARE_MEMBERS(AcVornDataMgr);

    // The service hears of command boundaries through an editor reactor of its own.
    AcVornDataMgr();
    ~AcVornDataMgr() override;

    // The catalogue, loaded from "%s\data\zareva.xml" on the first request; null (after the error
    // box) while it cannot be loaded.
    CVornDatabase* getDatabase();
    // The "Version" text the installer wrote; false with an empty text when there is none.
    bool getDatabaseVersion(CString& version);

    // The block of the pattern, shape or 3D model in the working database, brought in from its
    // drawing beside the module when missing; the null id on any failure.
    void getPatternBlock(AcDbObjectId& blockId, const CVornPattern* pattern);
    void getShapeBlock(AcDbObjectId& blockId, const CVornPiece* piece);
    void getShapeBlock(AcDbObjectId& blockId, const CVornShape* shape);
    void getModelBlock(AcDbObjectId& blockId, const CVornPiece* piece);
    void getModelBlock(AcDbObjectId& blockId, const CVornShape* shape);
    bool modelFileExists(const CVornPiece* piece);
    bool modelFileExists(const CVornShape* shape);

    // New copies the caller deletes, or null.
    CVornPattern* getPatternByName(const wchar_t* name);
    CVornPiece* getPieceByID(const wchar_t* id);
    CVornShape* getShapeFromCategory(DWORD category, const wchar_t* shape);

    // The host colour index of a colour id (256, by layer, outside the table); needs no catalogue.
    int colorToAci(DWORD color) const;

    // Command boundaries (the service's editor reactor calls them; nested commands count): a catalogue
    // that cannot be loaded is reported once per command, however many look-ups the command makes.
    // Outside a command every request reports.
    void commandWillStart();
    void commandEnded();

    // The service registered in the host's "ServiceDictionary", or null.
    static AcVornDataMgr* find();

private:
    class CommandWatch;

    const CVornShapeRec* shapeOf(const CVornPiece* piece) const { return piece ? piece->m_pShape : nullptr; }
    const CVornShapeRec* shapeOf(const CVornShape* shape) const { return shape ? shape->m_pShape : nullptr; }
    void shapeBlock(AcDbObjectId& blockId, const CVornShapeRec* shape);
    void modelBlock(AcDbObjectId& blockId, const CVornShapeRec* shape);
    bool modelFile(const CVornShapeRec* shape);
    void reportLoadError();

    std::unique_ptr<CommandWatch> m_pWatch;
    CVornDatabase m_database;
    bool m_bLoaded = false;
    int m_nCommandDepth = 0;
    bool m_bReportedInCommand = false;
};
