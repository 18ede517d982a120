// AcVornDataMgr: the catalogue service.
#include "vorndatamgr.h"

#include "vorncolors.h"
#include "vornqueries.h"

#include "shared/acadutil.h"
#include "shared/blkutil.h"
#include "shared/mkarxapp.h"

#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/ed/editor_reactor.h>
#include <arx/ed/input.h>
#include <arx/rx/dictionary.h>
#include <mfc/winuser.h>
#include <win/format.h>
#include <win/registry.h>
#include <win/share.h>

#include <cstring>
#include <cwchar>
#include <memory>

ACRX_CONS_DEFINE_MEMBERS(AcVornDataMgr, AcRxService, 1)

namespace {

// The buffer holds 511 characters plus a terminator; a longer registry value makes the query fail.
constexpr int kVersionChars = 511;

// Without an application object or folder this gives an empty text, so the paths built from it
// start with a backslash, at the root of the current drive.
const wchar_t* module_folder() {
    CMkArxApp* app = CMkArxApp::GetApp();
    const wchar_t* folder = app ? app->GetModuleFolder() : nullptr;
    return folder ? folder : L"";
}

// Brings the drawing in as the named block unless the working database has one of that name.
void import_block(AcDbObjectId& blockId, const CString& blockName, const std::wstring& path) {
    // The id is reset first, so each early return leaves the null id.
    blockId = AcDbObjectId::kNull;
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (!working) return;
    // A block already in the drawing is used as it is, and its drawing file is not read again.
    AcDbObjectId existing = FindBlockDefinition(blockName);
    if (existing.isValid()) {
        blockId = existing;
        return;
    }
    // The side database starts empty and has no document; it is freed on return, after insert has
    // copied its contents into the new block.
    std::unique_ptr<AcDbDatabase> side(new AcDbDatabase(false, true));
    // The drawing is opened so that others may read the file but not write to it while it is being
    // read.
    Acad::ErrorStatus es = side->readDwgFile(path.c_str(), _SH_DENYWR, false, nullptr);
    if (es == Acad::eOk) es = working->insert(blockId, blockName, side.get(), true);
    if (es != Acad::eOk) {
        // The clients report a missing block in their own words; the status is kept for a debugger.
        [[maybe_unused]] std::wstring status = vorn::win::format(L"Acad::ErrorStatus = %d", static_cast<int>(es));
        blockId = AcDbObjectId::kNull;
    }
}

}  // namespace

// A null or empty name or a null path gives the null id before the working database is touched.
AcDbObjectId GetOrImportBlock(const wchar_t* blockName, const wchar_t* path) {
    AcDbObjectId blockId;
    if (!blockName || !*blockName || !path) return blockId;
    import_block(blockId, blockName, path);
    return blockId;
}

// Cancelled and failed commands also count as ended, so the command depth returns to zero however
// a command finishes.
class AcVornDataMgr::CommandWatch : public AcEditorReactor {
public:
    explicit CommandWatch(AcVornDataMgr& mgr) : m_mgr(mgr) {}
    void commandWillStart(const ACHAR*) override { m_mgr.commandWillStart(); }
    void commandEnded(const ACHAR*) override { m_mgr.commandEnded(); }
    void commandCancelled(const ACHAR*) override { m_mgr.commandEnded(); }
    void commandFailed(const ACHAR*) override { m_mgr.commandEnded(); }

private:
    AcVornDataMgr& m_mgr;
};

// The reactor is registered for the whole life of the service, and the destructor removes it
// before m_pWatch is freed.
AcVornDataMgr::AcVornDataMgr() : m_pWatch(std::make_unique<CommandWatch>(*this)) { acedEditor->addReactor(m_pWatch.get()); }

AcVornDataMgr::~AcVornDataMgr() {
    acedEditor->removeReactor(m_pWatch.get());
    m_database.Clear();
}

AcVornDataMgr* AcVornDataMgr::find() {
    AcRxDictionary* services = AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_SERVICE_DICTIONARY));
    return services ? AcVornDataMgr::cast(services->at(L"AcVornDataMgr")) : nullptr;
}

// Once a load succeeds the tables are never reloaded, so records and views handed out earlier stay
// valid while the service lives.
CVornDatabase* AcVornDataMgr::getDatabase() {
    if (m_bLoaded) return &m_database;
    // Once the user stopped the command, its later questions read nothing more (the file again at
    // each of them).
    if (acedUsrBrk()) return nullptr;
    // A retry after a failed load starts from empty tables, so that nothing of the broken file
    // stays behind once it loads.
    m_database.Clear();
    // The catalogue is read from the data folder beside the module.
    std::wstring path = vorn::win::format(L"%s\\data\\zareva.xml", module_folder());
    // A load the user stopped keeps nothing, and the next command reads the file again; the host says
    // that the command was cancelled, so no box tells of it.
    if (!m_database.Load(path.c_str(), [] { return acedUsrBrk() != 0; })) {
        // A failed load leaves whatever was read before the bad field in the tables, so they are
        // emptied before null is returned.
        m_database.Clear();
        if (!m_database.WasStopped()) reportLoadError();
        return nullptr;
    }
    m_bLoaded = true;
    return &m_database;
}

void AcVornDataMgr::reportLoadError() {
    // Inside a command only the first failure shows a box, while outside a command every failure
    // does. For example, three look-ups in one command that all fail to load show one box.
    if (m_nCommandDepth > 0) {
        if (m_bReportedInCommand) return;
        m_bReportedInCommand = true;
    }
    CString text = CString(L"Při inicializaci databáze došlo k následující chybě:\n") + m_database.GetLastError();
    MessageBoxW(nullptr, text, L"Chyba", MB_OK | MB_ICONERROR);
}

void AcVornDataMgr::commandWillStart() {
    // Only the outermost command start clears the flag, so nested commands share one report.
    if (m_nCommandDepth++ == 0) m_bReportedInCommand = false;
}

void AcVornDataMgr::commandEnded() {
    // The depth is not lowered below zero, in case an end arrives without a start the service
    // heard.
    if (m_nCommandDepth > 0 && --m_nCommandDepth == 0) m_bReportedInCommand = false;
}

bool AcVornDataMgr::getDatabaseVersion(CString& version) {
    version.Empty();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Merkan\\Vornmenu\\Database", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // 511 characters and the terminator; sizes count wchar_t bytes here.
    wchar_t buffer[kVersionChars + 1] = {};
    // On entry this is the buffer size in bytes; on return it is the number of bytes written.
    DWORD size = sizeof(buffer);
    DWORD type = REG_NONE;
    LSTATUS status = RegQueryValueExW(key, L"Version", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    // A value of zero length counts as present, giving an empty version and true.
    if (size == 0) return true;
    // An odd byte count cannot be wide text.
    if (size % sizeof(wchar_t) != 0) return false;
    std::size_t chars = size / sizeof(wchar_t);
    bool ok = false;
    // The data must carry its own terminator. For example, REG_SZ "1.2" gives 8 bytes, so chars is
    // 4 and buffer[3] must be zero. Any other value type gives false.
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        ok = buffer[chars - 1] == L'\0';
    else if (type == REG_MULTI_SZ)
        ok = chars >= 2 && buffer[chars - 1] == L'\0' && buffer[chars - 2] == L'\0';
    if (ok) version = buffer;
    return ok;
}

void AcVornDataMgr::getPatternBlock(AcDbObjectId& blockId, const CVornPattern* pattern) {
    blockId = AcDbObjectId::kNull;
    if (!pattern || !pattern->m_pPattern) return;
    const CString& file = pattern->m_pPattern->m_strFileName;
    // The pattern's block is named by its file name and read from dwg\patterns.
    import_block(blockId, file, vorn::win::format(L"%s\\dwg\\patterns\\%s.dwg", module_folder(), file.GetString()));
}

void AcVornDataMgr::shapeBlock(AcDbObjectId& blockId, const CVornShapeRec* shape) {
    blockId = AcDbObjectId::kNull;
    if (!shape || shape->m_strFileName.IsEmpty()) return;
    const CString& file = shape->m_strFileName;
    import_block(blockId, file, vorn::win::format(L"%s\\dwg\\%s.dwg", module_folder(), file.GetString()));
}

void AcVornDataMgr::modelBlock(AcDbObjectId& blockId, const CVornShapeRec* shape) {
    blockId = AcDbObjectId::kNull;
    if (!shape || shape->m_strFileName.IsEmpty()) return;
    const CString& file = shape->m_strFileName;
    // The model block takes the file name plus "-model", so it cannot clash with the 2D shape
    // block made from the same file name.
    CString name = CString(vorn::win::format(L"%s-model", file.GetString()));
    import_block(blockId, name, vorn::win::format(L"%s\\dwg\\models\\%s.dwg", module_folder(), file.GetString()));
}

bool AcVornDataMgr::modelFile(const CVornShapeRec* shape) {
    if (!shape) return false;
    // As long as the module folder's path is: the block import reads the same path.
    std::wstring path = vorn::win::format(L"%s\\dwg\\models\\%s.dwg", module_folder(), shape->m_strFileName.GetString());
    if (fileExists(path.c_str())) return true;
    // The drawings ship as DXF, which the import reads in place of a missing .dwg; the test follows it.
    path.replace(path.size() - 3, 3, L"dxf");
    return fileExists(path.c_str());
}

void AcVornDataMgr::getShapeBlock(AcDbObjectId& blockId, const CVornPiece* piece) { shapeBlock(blockId, shapeOf(piece)); }
void AcVornDataMgr::getShapeBlock(AcDbObjectId& blockId, const CVornShape* shape) { shapeBlock(blockId, shapeOf(shape)); }
void AcVornDataMgr::getModelBlock(AcDbObjectId& blockId, const CVornPiece* piece) { modelBlock(blockId, shapeOf(piece)); }
void AcVornDataMgr::getModelBlock(AcDbObjectId& blockId, const CVornShape* shape) { modelBlock(blockId, shapeOf(shape)); }
bool AcVornDataMgr::modelFileExists(const CVornPiece* piece) { return modelFile(shapeOf(piece)); }
bool AcVornDataMgr::modelFileExists(const CVornShape* shape) { return modelFile(shapeOf(shape)); }

// The returned copy holds pointers into the catalogue's records, which stay valid for as long as
// the service does.
CVornPattern* AcVornDataMgr::getPatternByName(const wchar_t* name) {
    if (!name) return nullptr;
    CVornDatabase* db = getDatabase();
    if (!db) return nullptr;
    CVornQryPatternByName query(name);
    db->ExecutePatternQuery(query);
    return query.IsEOF() ? nullptr : new CVornPattern(*query.GetCurrent());
}

CVornPiece* AcVornDataMgr::getPieceByID(const wchar_t* id) {
    if (!id) return nullptr;
    CVornDatabase* db = getDatabase();
    if (!db) return nullptr;
    CVornQryPieceByID query(id);
    db->ExecutePieceQuery(query);
    return query.IsEOF() ? nullptr : new CVornPiece(*query.GetCurrent());
}

// The shape name is checked only after the load, so a null name still loads the catalogue. Among
// the shapes of the category, the first whose name matches exactly is copied.
CVornShape* AcVornDataMgr::getShapeFromCategory(DWORD category, const wchar_t* shape) {
    CVornDatabase* db = getDatabase();
    if (!db || !shape) return nullptr;
    CVornQryAllShapesFromCategory query(category);
    db->ExecuteShapeQuery(query);
    for (query.MoveFirst(); !query.IsEOF(); query.MoveNext())
        if (query.GetCurrent()->m_pShape->m_strName == shape) return new CVornShape(*query.GetCurrent());
    return nullptr;
}

// The colour table is fixed, so this works even when the catalogue cannot be loaded.
int AcVornDataMgr::colorToAci(DWORD color) const { return vorn::ui::color_to_aci(color); }
