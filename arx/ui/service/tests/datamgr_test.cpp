// The catalogue service against real files: the lazy load and its error box, the look-ups, block
// import from the module folder's drawings, the registry version and the run-time class.
#include "catalogue_fixture.h"
#include "vorndatamgr.h"

#include "shared/mkarxapp.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>
#include <arx/ed/command_stack.h>
#include <arx/rx/dictionary.h>
#include <mfc/driver.h>
#include <win/path.h>
#include <win/registry.h>
#include <win/text.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The application object of the module under test, answering with a module folder of our own.
class FolderApp : public CMkArxApp {
public:
    // Returning the test's own folder makes the service look for data/zareva.xml and the dwg
    // folder under it.
    const wchar_t* GetModuleFolder() override { return folder.c_str(); }
    std::wstring folder;
};

// Each test works in a folder named by process id and test name, so runs and tests share no files;
// SetUp swaps in the app, dialog driver and working database, and TearDown restores them in
// reverse order.
class DataMgr : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vorn_datamgr_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything an earlier run with the same name left behind before the data folder is
        // created.
        fs::remove_all(root);
        fs::create_directories(root / "data");
        // The drawings the build staged, under a folder of this test's own.
        fs::create_directory_symlink(fs::path(VORN_STAGE_DIR) / "dwg", root / "dwg");
        // Every test starts with the real catalogue; a test needing another calls useFixture,
        // which overwrites the same file.
        useCatalogue(VORN_SOURCE_DIR "/data/zareva.xml");
        app.folder = vorn::win::to_windows_path(root.string());
        // The previous app and driver are kept for TearDown; the TestDriver records message boxes
        // in driver.boxes instead of showing them, which is how tests count error boxes.
        previousApp = CMkArxApp::GetApp();
        CMkArxApp::SetApp(&app);
        previousDriver = vorn::mfc::set_active_driver(&driver);
        // A fresh default drawing becomes the working database, the one block imports go into and
        // hasBlock inspects.
        drawing = new AcDbDatabase(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(drawing);
    }
    void TearDown() override {
        // Clearing the working database before deleting the drawing leaves the host holding no
        // pointer to a deleted database.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        delete drawing;
        vorn::mfc::set_active_driver(previousDriver);
        CMkArxApp::SetApp(previousApp);
        fs::remove_all(root);
    }
    void useCatalogue(const std::string& source) {
        // overwrite_existing lets a test replace the catalogue after SetUp has copied one.
        fs::copy_file(source, root / "data" / "zareva.xml", fs::copy_options::overwrite_existing);
    }
    void useFixture(const char* name) { useCatalogue(std::string(CATALOGUE_FIXTURES) + "/" + name); }
    bool hasBlock(const wchar_t* name) {
        AcDbBlockTable* table = nullptr;
        // A block table that cannot be opened counts as having no such block; an opened table is
        // closed before returning.
        if (drawing->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
        bool has = table->has(name);
        table->close();
        return has;
    }

    fs::path root;
    FolderApp app;
    CMkArxApp* previousApp = nullptr;
    vorn::mfc::TestDriver driver;
    vorn::mfc::DialogDriver* previousDriver = nullptr;
    AcDbDatabase* drawing = nullptr;
    // A member service means every test starts with one that has not yet loaded any catalogue.
    AcVornDataMgr mgr;
};

// The first line of every error box; the reader's message follows it.
const wchar_t* const kIntro = L"Při inicializaci databáze došlo k následující chybě:\n";

}  // namespace

// The first getDatabase reads the file; after the file is replaced the same pointer returns with
// the old contents, so one service object loads once, and a good load shows no box.
TEST_F(DataMgr, LoadsOnFirstUseAndNeverAgain) {
    CVornDatabase* db = mgr.getDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Shapes().count(L"VORN - CEVO"), 1u);
    useFixture("empty_database.xml");  // a changed file is not read again
    EXPECT_EQ(mgr.getDatabase(), db);
    EXPECT_EQ(db->Shapes().count(L"VORN - CEVO"), 1u);
    EXPECT_TRUE(driver.boxes.empty());
}

// Outside a command every request retries the broken file and shows its own box, so two requests
// give two boxes: no owner, caption "Chyba", OK with error icon, and kIntro followed by the
// reader's message naming the shape and line.
TEST_F(DataMgr, ABrokenCatalogueShowsTheErrorBoxOnEveryRequestOutsideCommands) {
    useFixture("shape_unit_capital.xml");
    EXPECT_EQ(mgr.getDatabase(), nullptr);
    EXPECT_EQ(mgr.getPieceByID(L"D-01"), nullptr);
    ASSERT_EQ(driver.boxes.size(), 2u);
    const vorn::mfc::MessageBoxRequest& box = driver.boxes[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_STREQ(box.caption.GetString(), L"Chyba");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(box.text.str(), std::wstring(kIntro) + L"\"ErrorGet: unit\" - Shape \"DESKA\", radek 5");
}

TEST_F(DataMgr, InsideACommandTheErrorIsReportedOnce) {
    useFixture("shape_unit_capital.xml");
    // Between commandWillStart and commandEnded only the first failing request shows a box,
    // however many look-ups follow; ending the command lets the next command report again.
    mgr.commandWillStart();
    EXPECT_EQ(mgr.getDatabase(), nullptr);
    EXPECT_EQ(mgr.getPatternByName(L"Řada"), nullptr);
    EXPECT_EQ(mgr.getShapeFromCategory(1, L"DESKA"), nullptr);
    mgr.commandEnded();
    EXPECT_EQ(driver.boxes.size(), 1u);
    mgr.commandWillStart();  // the next command reports again
    EXPECT_EQ(mgr.getDatabase(), nullptr);
    mgr.commandEnded();
    EXPECT_EQ(driver.boxes.size(), 2u);
}

namespace {
// A command callback takes no arguments, so the service under test is reached through this global,
// which the test sets and clears.
AcVornDataMgr* g_commandMgr = nullptr;
void two_look_ups() {
    g_commandMgr->getDatabase();
    g_commandMgr->getPieceByID(L"D-01");
}
}  // namespace

// Here the editor itself brackets the registered command with the start and end notifications, so
// two look-ups in one run give one box and each further run adds one.
TEST_F(DataMgr, TheEditorTellsTheServiceWhereACommandRuns) {
    useFixture("shape_unit_capital.xml");
    g_commandMgr = &mgr;
    ASSERT_EQ(acedRegCmds->addCommand(L"CATALOGUE_TEST", L"twolookups", L"twolookups", ACRX_CMD::kMODAL, two_look_ups),
              Acad::eOk);
    EXPECT_EQ(vorn::ed::invoke_command(L"twolookups"), vorn::ed::InvokeResult::ran);
    EXPECT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(vorn::ed::invoke_command(L"twolookups"), vorn::ed::InvokeResult::ran);
    EXPECT_EQ(driver.boxes.size(), 2u);
    // Removing the group keeps the command from outliving the service it points to.
    acedRegCmds->removeGroup(L"CATALOGUE_TEST");
    g_commandMgr = nullptr;
}

// After a load that stored records and then failed, a good file's load must not keep those
// records: DESKA, its piece and category 1 are all absent.
TEST_F(DataMgr, ARepairedFileLoadsFromEmptyTables) {
    useFixture("fails_after_records.xml");  // reads DESKA and its piece before it fails
    EXPECT_EQ(mgr.getDatabase(), nullptr);
    useFixture("good.xml");
    CVornDatabase* db = mgr.getDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Shapes().count(L"DESKA"), 0u);
    EXPECT_EQ(db->Pieces().count(L"DESKA"), 0u);
    EXPECT_EQ(db->Categories().count(1), 0u);
}

// Each look-up returns a new object the caller deletes; ids and names match case-sensitively and a
// null id gives null, and a shape is found only under its own category.
TEST_F(DataMgr, LookUpsGiveCopiesTheCallerDeletes) {
    CVornPiece* piece = mgr.getPieceByID(L"CE00-00101-06");
    ASSERT_NE(piece, nullptr);
    EXPECT_STREQ(piece->m_pShape->m_strName.GetString(), L"VORN - CEVO");
    EXPECT_STREQ(piece->m_pCategory->GetString(), L"Dlažba");
    delete piece;
    EXPECT_EQ(mgr.getPieceByID(L"ce00-00101-06"), nullptr);
    EXPECT_EQ(mgr.getPieceByID(nullptr), nullptr);

    CVornPattern* pattern = mgr.getPatternByName(L"PP-03");
    ASSERT_NE(pattern, nullptr);
    EXPECT_STREQ(pattern->m_pCategory->GetString(), L"Parkovací plochy");
    delete pattern;
    EXPECT_EQ(mgr.getPatternByName(L"pp-03"), nullptr);

    CVornShape* shape = mgr.getShapeFromCategory(3, L"VORN - FOLA II");
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->m_strCategory.GetString(), L"Obrubníky");
    delete shape;
    EXPECT_EQ(mgr.getShapeFromCategory(1, L"VORN - FOLA II"), nullptr);  // another category
    EXPECT_EQ(mgr.getShapeFromCategory(3, L"vorn - fola ii"), nullptr);
}

// colorToAci uses the fixed colour table, not the catalogue, so it answers even when the catalogue
// cannot load, and shows no box.
TEST_F(DataMgr, ColourIndexNeedsNoCatalogue) {
    useFixture("no_database.xml");
    EXPECT_EQ(mgr.colorToAci(0), 256);
    EXPECT_EQ(mgr.colorToAci(8), 32);
    EXPECT_TRUE(driver.boxes.empty());
}

// The first call imports "cevo" from the staged drawings. Replacing the link with an empty folder
// then means the later calls can only succeed by finding the block already in the drawing; a
// CVornShape built from the piece's shape gives the same id.
TEST_F(DataMgr, ShapeBlocksComeFromTheDrawingFolderOnce) {
    CVornPiece* piece = mgr.getPieceByID(L"CE00-00101-06");
    ASSERT_NE(piece, nullptr);
    AcDbObjectId first, second;
    mgr.getShapeBlock(first, piece);
    ASSERT_TRUE(first.isValid());
    EXPECT_TRUE(hasBlock(L"cevo"));
    // The second call takes the block the drawing has; the drawing file is not read again.
    fs::remove(root / "dwg");
    fs::create_directory(root / "dwg");
    mgr.getShapeBlock(second, piece);
    EXPECT_EQ(second, first);
    CVornShape shape{piece->m_pShape, L""};
    mgr.getShapeBlock(second, &shape);
    EXPECT_EQ(second, first);
    delete piece;
}

// Importing a pattern brings in the blocks of the pieces it is made of; its block holds 8
// references, each with an "ID" attribute of the piece id.
TEST_F(DataMgr, PatternBlocksComeFromThePatternFolder) {
    CVornPattern* pattern = mgr.getPatternByName(L"BO-01 ŘÁDKOVÁ VAZBA");
    ASSERT_NE(pattern, nullptr);
    AcDbObjectId id;
    mgr.getPatternBlock(id, pattern);
    EXPECT_TRUE(id.isValid());
    EXPECT_TRUE(hasBlock(L"sk_bo01"));
    EXPECT_TRUE(hasBlock(L"boskani1"));  // the piece blocks the pattern is made of come with it
    // Its pieces carry the piece id in their attribute "ID", which the fill keeps.
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, id, AcDb::kForRead), Acad::eOk);
    int pieces = 0, marked = 0;
    // References that fail to open are skipped and not counted; every opened attribute is closed
    // and the iterator deleted.
    for (const AcDbObjectId& entityId : block->entityIds()) {
        AcDbBlockReference* piece = nullptr;
        if (acdbOpenObject(piece, entityId, AcDb::kForRead) != Acad::eOk) continue;
        ++pieces;
        AcDbObjectIterator* it = piece->attributeIterator();
        for (; it && !it->done(); it->step()) {
            AcDbAttribute* attribute = nullptr;
            if (piece->openAttribute(attribute, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
            if (std::wstring(attribute->tagConst()) == L"ID" &&
                std::wstring(attribute->textStringConst()) == L"BO01-00101-04")
                ++marked;
            attribute->close();
        }
        delete it;
        piece->close();
    }
    block->close();
    EXPECT_EQ(pieces, 8);
    EXPECT_EQ(marked, 8);
    delete pattern;
}

// The model block is the shape's file name with "-model" appended, and importing it does not bring
// the plain shape block. A piece with no model file gives false and the null id, and so does a
// null piece.
TEST_F(DataMgr, ModelBlocksAreNamedAfterTheShapesFile) {
    CVornPiece* piece = mgr.getPieceByID(L"CE00-00101-06");
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(mgr.modelFileExists(piece));  // dwg/models/cevo.dxf stands for cevo.dwg
    AcDbObjectId id;
    mgr.getModelBlock(id, piece);
    EXPECT_TRUE(id.isValid());
    EXPECT_TRUE(hasBlock(L"cevo-model"));
    EXPECT_FALSE(hasBlock(L"cevo"));
    delete piece;
    CVornPiece* kerb = mgr.getPieceByID(L"FO03-00101-25");  // FOLA půlka has no model
    ASSERT_NE(kerb, nullptr);
    EXPECT_FALSE(mgr.modelFileExists(kerb));
    mgr.getModelBlock(id, kerb);
    EXPECT_TRUE(id.isNull());
    delete kerb;
    EXPECT_FALSE(mgr.modelFileExists(static_cast<const CVornPiece*>(nullptr)));
}

// An empty block "fola2" added beforehand is returned as it is: a block already in the drawing
// with the name is used without reading the file.
TEST_F(DataMgr, ABlockTheDrawingHasIsUsedUnchanged) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(drawing->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbBlockTableRecord;
    record->setName(L"fola2");
    AcDbObjectId mine;
    ASSERT_EQ(table->add(mine, record), Acad::eOk);
    record->close();
    table->close();
    CVornPiece* piece = mgr.getPieceByID(L"FO02-00101-25");
    ASSERT_NE(piece, nullptr);
    AcDbObjectId id;
    mgr.getShapeBlock(id, piece);
    EXPECT_EQ(id, mine);
    delete piece;
}

TEST_F(DataMgr, AMissingDrawingOrNoDrawingGivesTheNullId) {
    useFixture("good.xml");  // its shapes name the drawing DESKA, which is not shipped
    CVornPiece* piece = mgr.getPieceByID(L"M-01");
    ASSERT_NE(piece, nullptr);
    // The id starts as a valid value so the test shows the call writes the null id rather than
    // leaving it alone; a missing drawing file and a null piece with no working database both give
    // null.
    AcDbObjectId id = drawing->blockTableId();  // a sentinel the call must overwrite
    mgr.getShapeBlock(id, piece);
    EXPECT_TRUE(id.isNull());
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    id = drawing->blockTableId();
    mgr.getShapeBlock(id, static_cast<const CVornPiece*>(nullptr));
    EXPECT_TRUE(id.isNull());
    delete piece;
}

namespace {

// The machine hive of the registry, as the installer writes it, in a file of the test's own.
class Version : public testing::Test {
protected:
    void SetUp() override {
        // Registry calls are redirected to per-process files, the machine hive and one with
        // ".user" appended; TearDown passes empty paths to restore the default.
        hive = (fs::temp_directory_path() / ("vorn_version_" + std::to_string(::getpid()) + ".reg")).string();
        fs::remove(hive);
        vorn::win::set_registry_files(hive, hive + ".user");
    }
    void TearDown() override {
        vorn::win::set_registry_files("", "");
        fs::remove(hive);
        fs::remove(hive + ".user");
    }
    // Writes the Version value under the key the service reads; the size is in bytes, so a wide
    // text passes its terminator through sizeof.
    void write(DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Merkan\\Vornmenu\\Database", 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"Version", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::string hive;
    AcVornDataMgr mgr;
};

}  // namespace

// A terminated REG_SZ comes back unchanged with true.
TEST_F(Version, ReadsTheInstallersText) {
    const wchar_t text[] = L"2026.12";
    write(REG_SZ, text, sizeof(text));
    CString version = L"sentinel";
    EXPECT_TRUE(mgr.getDatabaseVersion(version));
    EXPECT_STREQ(version.GetString(), L"2026.12");
}

// No key, a REG_DWORD, an unterminated REG_SZ and a 600-character text all give false, and the
// version is left empty where checked; a value with no data at all is accepted as an empty version
// with true.
TEST_F(Version, OtherFormsGiveFalseAndAnEmptyText) {
    CString version = L"sentinel";
    EXPECT_FALSE(mgr.getDatabaseVersion(version));  // no key
    EXPECT_TRUE(version.IsEmpty());
    DWORD number = 7;
    write(REG_DWORD, &number, sizeof(number));
    version = L"sentinel";
    EXPECT_FALSE(mgr.getDatabaseVersion(version));
    EXPECT_TRUE(version.IsEmpty());
    const wchar_t unterminated[] = {L'1', L'.', L'0'};
    write(REG_SZ, unterminated, sizeof(unterminated));
    EXPECT_FALSE(mgr.getDatabaseVersion(version));
    std::wstring longer(600, L'9');
    write(REG_SZ, longer.c_str(), static_cast<DWORD>((longer.size() + 1) * sizeof(wchar_t)));
    EXPECT_FALSE(mgr.getDatabaseVersion(version));
    EXPECT_TRUE(version.IsEmpty());
    write(REG_SZ, nullptr, 0);  // a value without data is an empty version
    version = L"sentinel";
    EXPECT_TRUE(mgr.getDatabaseVersion(version));
    EXPECT_TRUE(version.IsEmpty());
}

// rxInit registers the class under "AcVornDataMgr" with parent "AcRxService"; create makes an
// instance that cast recognises, cast of null gives null, and a second rxInit leaves the same
// class registered.
TEST(DataMgrClass, RegistersUnderItsNameWithItsParent) {
    AcVornDataMgr::rxInit();
    AcRxClass* cls = acrxFindAcRxClass(L"AcVornDataMgr");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(AcVornDataMgr::desc(), cls);
    EXPECT_STREQ(cls->parentName(), L"AcRxService");
    EXPECT_EQ(cls->proxyFlags(), 1);
    AcRxObject* made = cls->create();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(AcVornDataMgr::cast(made), nullptr);
    EXPECT_EQ(AcVornDataMgr::cast(nullptr), nullptr);
    delete made;
    AcVornDataMgr::rxInit();  // the same class again: nothing happens
    EXPECT_EQ(acrxFindAcRxClass(L"AcVornDataMgr"), cls);
}
