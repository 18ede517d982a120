// What VornCore's tests share.
#include "core_test_support.h"

#include <arx/rx/dynamic_linker.h>
#include <win/text.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace coretest {

namespace {
// Converts the UTF-8 module path fixed at build time to the wide form the loader calls take, so
// loading and unloading always name the same file.
std::wstring module_path() { return vorn::win::from_utf8(VORNCORE_MODULE); }
}  // namespace

bool load_core() { return acrxLoadModule(module_path().c_str(), false); }
bool unload_core() { return acrxUnloadModule(module_path().c_str()); }
// Judges by whether the wall class is registered rather than by the loader, so TearDown can skip
// the unload when a test has already unloaded the module itself.
bool core_loaded() { return acrxFindAcRxClass(L"AcVornWall") != nullptr; }

// mkdtemp fills in the six X's in place, which is why the template is a writable array; if it
// fails the tests fall back to /tmp itself rather than stopping.
std::string temp_dir() {
    char templ[] = "/tmp/vorncore-test-XXXXXX";
    const char* d = ::mkdtemp(templ);
    return d ? d : "/tmp";
}

// A file that can't be opened gives an empty string, because nothing is copied from the failed
// stream.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps "\n" as written, so edited DXF text reaches the file byte for byte; any old
// content is replaced and write errors are not reported.
void spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::wstring wide(const std::string& s) { return vorn::win::from_utf8(s); }

std::string ezdxf(const std::string& path) {
    // The path is quoted for the shell, and stderr is merged in so a failing script's message ends
    // up in the report that the tests print.
    std::string cmd = "/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/ezdxf_check.py '" + path + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    return out;
}

AcDbObjectId model_space(AcDbDatabase* db) {
    AcDbBlockTable* bt = nullptr;
    db->getBlockTable(bt, AcDb::kForRead);
    AcDbObjectId id;
    bt->getAt(ACDB_MODEL_SPACE, id);
    bt->close();
    return id;
}

// The database takes ownership of e, so callers must not delete it; both objects are closed here.
// Because EXPECT does not stop the test, a failed append returns a null id.
AcDbObjectId append(AcDbDatabase* db, AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, model_space(db), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
    ms->close();
    e->close();
    return id;
}

AcDbObjectIdArray model_entities(AcDbDatabase* db) {
    Open<AcDbBlockTableRecord> ms(model_space(db));
    // entityIds copies the ids out before Open closes the record at the end of the scope.
    return ms->entityIds();
}

AcDbObjectId make_wall(AcDbDatabase* db, std::initializer_list<AcGePoint2d> points) {
    auto* wall = new AcVornWall;
    AcVornWallStyleMgr* mgr = AcVornWallStyleMgr::find();
    EXPECT_NE(mgr, nullptr);
    // With no style manager the wall gets a null style id, and the EXPECT above has already
    // flagged it.
    wall->setStyle(mgr ? mgr->getStyleId(L"Default") : AcDbObjectId());
    wall->setWidth(300);
    wall->setVornProps({5, 3});
    wall->setSlabID(L"KRYT-01");
    wall->setShape(L"DIMU");
    int i = 0;
    for (const AcGePoint2d& p : points) {
        AcVornWall::vertexData d;
        // Heights step by 100 per vertex: in the sample, vertices 0, 1 and 2 get 1000, 1100 and
        // 1200, and the filing test reads 1200 back at vertex 2.
        d.height = 1000 + 100 * i;
        wall->addVertexAt(i++, AcGePoint3d(p.x, p.y, 0), d);
    }
    return append(db, wall);
}

AcDbObjectId make_column(AcDbDatabase* db, AcDbObjectId wallId, int vertex, double distance, bool corner,
                         double length, double width) {
    // Both defaults are set up before the lookup so that the style dictionary holds the plain
    // entry and the corner entry.
    AcVornColumnStyle::initDefault();
    AcVornColumnStyleCorner::initDefault();
    AcVornColumnStyleMgr* mgr = AcVornColumnStyleMgr::find();
    AcDbObjectId styleId;
    if (AcDbDictionary* dict = mgr ? mgr->getDictionary(db, AcDb::kForRead) : nullptr) {
        dict->getAt(corner ? kVornCornerColumnStyle : kVornPlainColumnStyle, styleId);
        dict->close();
    }
    EXPECT_FALSE(styleId.isNull());
    auto* column = new AcVornColumn;
    column->setLength(length);
    column->setWidth(width);
    column->setHeight(1400);
    column->setStyle(styleId);
    column->setVornProps({7, 2});
    column->setShape(L"DIMU");
    column->setSlabID(L"KRYT-02");
    AcDbObjectId columnId = append(db, column);
    // Tied as the column dialogs tie it: anchor owned by the column, wall watched, wall lists the anchor.
    Open<AcVornColumn> c(columnId, AcDb::kForWrite);
    auto* anchor = new AcVornAnchorColumnToWall;
    anchor->setWallId(wallId);
    anchor->setVertexIndex(vertex);
    anchor->setDistance(distance);
    AcDbObjectId anchorId;
    // The anchor enters the database without an owner first, and is then given the column as
    // owner.
    EXPECT_EQ(db->addAcDbObject(anchorId, anchor), Acad::eOk);
    anchor->setOwnerId(columnId);
    c->setAnchor(anchorId);
    {
        Open<AcVornWall> w(wallId, AcDb::kForWrite);
        addObjectToWatch(w.p);
        w->addRefObject(anchorId);
        anchor->close();
        Open<AcVornAnchorColumnToWall> a(anchorId);
        // The column is closed before the anchor's update; clearing p stops Open's destructor from
        // closing it a second time.
        c.p->close();
        c.p = nullptr;
        a->update();
    }
    return columnId;
}

// The plain column stands on vertex 0 at distance 1000, that is at (1000,0,0); the corner column
// stands on vertex 1 at distance 0, that is at (4000,0,0), with size 600 by 600.
Drawing make_sample(AcDbDatabase* db) {
    Drawing d;
    d.wall = make_wall(db, {{0, 0}, {4000, 0}, {4000, 3000}});
    d.plain = make_column(db, d.wall, 0, 1000, false);
    d.corner = make_column(db, d.wall, 1, 0, true, 600, 600);
    return d;
}

// With build false there is no default drawing and no document, which leaves the database empty
// for readDwgFile.
WorkingDrawing::WorkingDrawing(bool build) : m_db(new AcDbDatabase(build, !build)) {
    m_previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(m_db.get());
}

// The previous database is restored in the destructor body, before m_db deletes this one, so the
// working database never points at a deleted object.
WorkingDrawing::~WorkingDrawing() { acdbHostApplicationServices()->setWorkingDatabase(m_previous); }

void CoreTest::SetUp() { ASSERT_TRUE(load_core()); }

void CoreTest::TearDown() {
    if (core_loaded()) unload_core();
}

}  // namespace coretest
