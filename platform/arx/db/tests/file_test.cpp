// Files: a drawing with every entity kind saved, reopened and saved again; ezdxf reads every file
// this database writes; the foreign fixtures open; the DWG-or-DXF choice; atomic saves.
#include "test_support.h"

#include <win/text.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using dbtest::make_block;

using dbtest::slurp;

// The file without its handle seed (the one value a reread may move).
std::string without_seed(std::string s) {
    auto at = s.find("$HANDSEED\n  5\n");
    if (at != std::string::npos) {
        auto end = s.find('\n', at + 14);
        s.erase(at, end - at);
    }
    return s;
}

// Empty when equal, else the first line that differs with its number.
std::string first_difference(const std::string& a, const std::string& b) {
    std::stringstream x(a), y(b);
    std::string l1, l2;
    for (int n = 1;; ++n) {
        bool m1 = static_cast<bool>(std::getline(x, l1)), m2 = static_cast<bool>(std::getline(y, l2));
        if (!m1 && !m2) return {};
        if (m1 != m2 || l1 != l2) return "line " + std::to_string(n) + ": \"" + l1 + "\" vs \"" + l2 + "\"";
    }
}

std::string ezdxf(const std::wstring& path) {
    std::string cmd = "/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/ezdxf_check.py '" +
                      vorn::win::to_utf8(path) + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    return out;
}

AcDbBlockReference* ref_with_attribute(AcDbObjectId block, const AcGePoint3d& at, const ACHAR* value) {
    auto* r = new AcDbBlockReference(at, block);
    r->setRotation(0.5);
    r->setScaleFactors(AcGeScale3d(2.0));
    auto* a = new AcDbAttribute(at, value, L"ID");
    a->setHeight(2.5);
    r->appendAttribute(a);
    return r;
}

// A drawing with every entity kind, nested blocks with attributes, a dictionary and an xrecord.
void build(AcDbDatabase& db) {
    auto* def = new AcDbAttributeDefinition({1, 0, 0}, L"", L"ID", L"Kód");
    def->setHeight(2.5);
    AcDbObjectId piece = make_block(db, L"PIECE", {new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 5), def});
    AcDbObjectId pattern = make_block(db, L"PATTERN", {ref_with_attribute(piece, {0, 0, 0}, L"A"),
                                                        ref_with_attribute(piece, {10, 0, 0}, L"B")});
    dbtest::add(db, new AcDbLine({0, 0, 0}, {10, 5, 0}));
    dbtest::add(db, new AcDbCircle({3, 3, 0}, AcGeVector3d::kZAxis, 1.5));
    dbtest::add(db, new AcDbArc({0, 0, 0}, 4, 0.25, 2.5));
    dbtest::add(db, new AcDbPoint({7, 7, 0}));
    auto* lw = new AcDbPolyline;
    lw->addVertexAt(0, {0, 0});
    lw->addVertexAt(1, {10, 0}, 0.4142135623730951);
    lw->addVertexAt(2, {10, 10});
    lw->setClosed(true);
    dbtest::add(db, lw);
    AcGePoint3dArray pts{{0, 0, 0}, {5, 1, 0}, {9, 0, 0}};
    dbtest::add(db, new AcDb2dPolyline(AcDb::k2dSimplePoly, pts));
    dbtest::add(db, new AcDb3dPolyline(AcDb::k3dSimplePoly, AcGePoint3dArray{{0, 0, 0}, {1, 1, 1}, {2, 0, 3}}));
    dbtest::add(db, new AcDbSpline(AcGePoint3dArray{{0, 0, 0}, {3, 4, 0}, {6, 0, 0}, {9, 3, 0}}));
    dbtest::add(db, new AcDbEllipse({20, 0, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5));
    dbtest::add(db, new AcDbText({0, -5, 0}, L"Dlažba ČSN 1", AcDbObjectId::kNull, 2.5, 0.1));
    auto* mt = new AcDbMText;
    mt->setContents(L"Řádek jedna\\PŘádek dvě");
    mt->setLocation({0, -10, 0});
    dbtest::add(db, mt);
    dbtest::add(db, new AcDbSolid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
    dbtest::add(db, ref_with_attribute(pattern, {50, 50, 0}, L"P1"));
    AcDbVoidPtrArray curves, regions;
    auto* boundary = new AcDbCircle({100, 0, 0}, AcGeVector3d::kZAxis, 3);
    curves.append(boundary);
    ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
    delete boundary;
    ASSERT_EQ(regions.length(), 1);
    dbtest::add(db, static_cast<AcDbEntity*>(regions[0]));
    AcDbDictionary* nod = nullptr;
    db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
    auto* dict = new AcDbDictionary;
    AcDbObjectId dictId;
    nod->setAt(L"VORN_DATA", dict, dictId);
    nod->close();
    auto* xr = new AcDbXrecord;
    resbuf* rb = acutNewRb(1);
    rb->resval.rstring = static_cast<ACHAR*>(malloc(16 * sizeof(ACHAR)));
    wcscpy(rb->resval.rstring, L"hodnota");
    rb->rbnext = acutNewRb(40);
    rb->rbnext->resval.rreal = 2.75;
    xr->setFromRbChain(*rb);
    acutRelRb(rb);
    AcDbObjectId xid;
    dict->setAt(L"Settings", xr, xid);
    xr->close();
    dict->close();
}

TEST(File, RoundTripGivesTheSameContentAndEzdxfSeesIt) {
    std::wstring a = dbtest::temp_file("round-a.dxf"), b = dbtest::temp_file("round-b.dxf");
    {
        AcDbDatabase db;
        build(db);
        ASSERT_EQ(db.saveAs(a.c_str()), Acad::eOk) << vorn::db::last_file_error();
    }
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(a.c_str()), Acad::eOk) << vorn::db::last_file_error();
        ASSERT_EQ(db.saveAs(b.c_str()), Acad::eOk);
    }
    EXPECT_EQ(first_difference(without_seed(slurp(a)), without_seed(slurp(b))), "");
    std::string report = ezdxf(b);
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
    EXPECT_NE(report.find("LAYOUT Model ARC CIRCLE ELLIPSE INSERT LINE LWPOLYLINE MTEXT POINT POLYLINE POLYLINE "
                          "REGION SOLID SPLINE TEXT"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("BLOCK PATTERN INSERT INSERT"), std::string::npos) << report;
    EXPECT_NE(report.find("BLOCK PIECE ATTDEF CIRCLE"), std::string::npos) << report;
}

TEST(File, ContentSurvivesReading) {
    std::wstring a = dbtest::temp_file("content.dxf");
    {
        AcDbDatabase db;
        build(db);
        ASSERT_EQ(db.saveAs(a.c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(a.c_str()), Acad::eOk);
    AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
    bool sawRef = false, sawText = false, sawRegion = false;
    for (const AcDbObjectId& id : ms->entityIds()) {
        AcDbEntityPointer e(id, AcDb::kForRead);
        if (auto* ref = AcDbBlockReference::cast(e.object())) {
            sawRef = true;
            EXPECT_NEAR(ref->rotation(), 0.5, 1e-12);
            EXPECT_NEAR(ref->scaleFactors().sx, 2.0, 1e-12);
            AcDbObjectIterator* it = ref->attributeIterator();
            ASSERT_FALSE(it->done());
            AcDbObjectPointer<AcDbAttribute> att(it->objectId(), AcDb::kForRead);
            EXPECT_STREQ(att->textStringConst(), L"P1");
            EXPECT_STREQ(att->tagConst(), L"ID");
            delete it;
        }
        if (auto* t = AcDbText::cast(e.object()); t && !AcDbAttribute::cast(t)) {
            sawText = true;
            EXPECT_STREQ(t->textStringConst(), L"Dlažba ČSN 1");
        }
        if (auto* r = AcDbRegion::cast(e.object())) {
            sawRegion = true;
            double area = 0;
            r->getArea(area);
            EXPECT_NEAR(area, M_PI * 9, 1e-6);
        }
    }
    EXPECT_TRUE(sawRef && sawText && sawRegion);
    AcDbDictionary* nod = nullptr;
    db.getNamedObjectsDictionary(nod);
    AcDbObjectId dictId;
    ASSERT_EQ(nod->getAt(L"vorn_data", dictId), Acad::eOk);
    nod->close();
    AcDbObjectPointer<AcDbDictionary> dict(dictId, AcDb::kForRead);
    AcDbObjectId xid;
    ASSERT_EQ(dict->getAt(L"SETTINGS", xid), Acad::eOk);
    AcDbObjectPointer<AcDbXrecord> xr(xid, AcDb::kForRead);
    resbuf* rb = nullptr;
    xr->rbChain(&rb);
    ASSERT_NE(rb, nullptr);
    EXPECT_STREQ(rb->resval.rstring, L"hodnota");
    ASSERT_NE(rb->rbnext, nullptr);
    EXPECT_DOUBLE_EQ(rb->rbnext->resval.rreal, 2.75);
    acutRelRb(rb);
}

TEST(File, ForeignFixturesOpenAndTheirCopiesPassTheAuditor) {
    for (const char* v : {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"}) {
        std::wstring in = vorn::win::from_utf8(dbtest::sample_drawing(v));
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(in.c_str()), Acad::eOk) << v << ": " << vorn::db::last_file_error();
        std::wstring out = dbtest::temp_file((std::string("copy-") + v + ".dxf").c_str());
        ASSERT_EQ(db.saveAs(out.c_str()), Acad::eOk) << v;
        std::string report = ezdxf(out);
        EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << v << "\n" << report;
        // The nested pattern block and its pieces come through.
        EXPECT_NE(report.find("INSERT"), std::string::npos) << v << "\n" << report;
    }
}

// A drawing just read is no one's change: no object of it is left open or marked modified (which
// would refuse the opens for read, or tell the reactors of a change when it is next closed), whether
// the reader made it of a record, changed it in its repairs, or added it.
TEST(File, NoObjectOfADrawingReadIsLeftOpenOrModified) {
    std::vector<std::string> drawings = {dbtest::sample_drawing("R12"), dbtest::sample_drawing("R2018")};
    {
        AcDbDatabase db;
        build(db);
        drawings.push_back(vorn::win::to_utf8(dbtest::temp_file("read-unmodified.dxf")));
        ASSERT_EQ(db.saveAs(vorn::win::from_utf8(drawings.back()).c_str()), Acad::eOk);
    }
    for (const std::string& file : drawings) {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(vorn::win::from_utf8(file).c_str()), Acad::eOk) << file;
        for (std::uint64_t h = 1; h < db.handseed().value(); ++h) {
            AcDbObjectId id;
            if (db.getAcDbObjectId(id, false, AcDbHandle(h)) != Acad::eOk || id.isNull()) continue;
            AcDbObject* o = nullptr;
            ASSERT_EQ(acdbOpenObject(o, id, AcDb::kForRead, true), Acad::eOk) << file << ": handle " << h;
            EXPECT_FALSE(o->isModified()) << file << ": handle " << h;
            o->close();
        }
    }
}

TEST(File, DwgNameFallsBackToDxfAndMissingFilesAreNotFound) {
    std::wstring dxf = dbtest::temp_file("piece.dxf");
    {
        AcDbDatabase db;
        dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 1, 0}));
        ASSERT_EQ(db.saveAs(dxf.c_str()), Acad::eOk);
    }
    AcDbDatabase viaDwg(false, true);
    EXPECT_EQ(viaDwg.readDwgFile(dbtest::temp_file("piece.dwg").c_str()), Acad::eOk);
    AcDbDatabase none(false, true);
    EXPECT_EQ(none.readDwgFile(dbtest::temp_file("nothing.dwg").c_str()), Acad::eFileNotFound);
    EXPECT_EQ(static_cast<int>(Acad::eFileNotFound), 76);
    // A binary drawing is refused with a clear message.
    std::wstring bin = dbtest::temp_file("binary.dwg");
    {
        std::FILE* f = std::fopen(vorn::win::to_utf8(bin).c_str(), "wb");
        std::fwrite("AC1032\0\0\0\0", 1, 10, f);
        std::fclose(f);
    }
    AcDbDatabase binary(false, true);
    EXPECT_EQ(binary.readDwgFile(bin.c_str()), Acad::eNotImplementedYet);
    EXPECT_NE(vorn::db::last_file_error().find(L"binary DWG"), std::wstring::npos);
}

TEST(File, FailedSaveLeavesTheOldFileWhole) {
    std::wstring path = dbtest::temp_file("keep.dxf");
    AcDbDatabase db;
    dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
    std::string before = slurp(path);
    // Into a folder that does not exist: no temporary file can be made, nothing is touched.
    EXPECT_NE(db.saveAs(dbtest::temp_file("no-such-dir/x.dxf").c_str()), Acad::eOk);
    EXPECT_EQ(slurp(path), before);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own for files whose links and modes it looks at.
fs::path fresh_folder(const char* name) {
    fs::path folder = vorn::win::to_utf8(dbtest::temp_file(name));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::wstring wide(const fs::path& p) { return vorn::win::from_utf8(p.string()); }

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// Nothing but the named files in the folder (no temporary file left).
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A drawing of one line saved at path, and its bytes, for a later save to replace.
void save_one_line(const fs::path& path, std::string& bytes) {
    AcDbDatabase db;
    dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    ASSERT_EQ(db.saveAs(wide(path).c_str()), Acad::eOk);
    bytes = slurp(wide(path));
}

}  // namespace

TEST(File, ASaveKeepsTheModeOfTheFileItReplacesAndANewFileFollowsTheUmask) {
    fs::path folder = fresh_folder("save_modes");
    AcDbDatabase db;
    dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    fs::path kept = folder / "private.dxf";
    ASSERT_EQ(db.saveAs(wide(kept).c_str()), Acad::eOk);
    ::chmod(kept.c_str(), 0600);
    ASSERT_EQ(db.saveAs(wide(kept).c_str()), Acad::eOk);
    EXPECT_EQ(mode_of(kept), 0600u);
    mode_t old = ::umask(027);
    fs::path fresh = folder / "new.dxf";
    Acad::ErrorStatus es = db.saveAs(wide(fresh).c_str());
    ::umask(old);
    ASSERT_EQ(es, Acad::eOk);
    EXPECT_EQ(mode_of(fresh), 0640u);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"new.dxf", "private.dxf"}));
}

TEST(File, ASaveThroughASymbolicLinkWritesItsTargetAndAHardLinkKeepsSharing) {
    fs::path folder = fresh_folder("save_links");
    AcDbDatabase db;
    dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    fs::create_directories(folder / "real");
    fs::path target = folder / "real" / "drawing.dxf";
    ASSERT_EQ(db.saveAs(wide(target).c_str()), Acad::eOk);
    fs::create_symlink("real/drawing.dxf", folder / "link.dxf");
    fs::create_hard_link(target, folder / "hard.dxf");

    dbtest::add(db, new AcDbLine({5, 5, 0}, {6, 6, 0}));
    ASSERT_EQ(db.saveAs(wide(folder / "link.dxf").c_str()), Acad::eOk) << vorn::db::last_file_error();
    EXPECT_TRUE(fs::is_symlink(folder / "link.dxf"));
    std::string saved = slurp(wide(target));
    EXPECT_NE(saved.find("\n6.0"), std::string::npos);
    // The target was written in place, so the hard link shows the new drawing too.
    EXPECT_EQ(slurp(wide(folder / "hard.dxf")), saved);
    EXPECT_EQ(fs::hard_link_count(target), 2u);

    dbtest::add(db, new AcDbLine({7, 7, 0}, {8, 8, 0}));
    ASSERT_EQ(db.saveAs(wide(folder / "hard.dxf").c_str()), Acad::eOk);
    EXPECT_EQ(slurp(wide(target)), slurp(wide(folder / "hard.dxf")));
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"hard.dxf", "link.dxf", "real"}));
    EXPECT_EQ(names_in(folder / "real"), (std::vector<std::string>{"drawing.dxf"}));
}

TEST(File, ASaveKilledMidwayLeavesTheOldDrawingAndTheNextSaveClearsItsTemporary) {
    fs::path folder = fresh_folder("save_killed");
    fs::path path = folder / "big.dxf";
    std::string before;
    ASSERT_NO_FATAL_FAILURE(save_one_line(path, before));
    pid_t child = ::fork();
    if (child == 0) {
        // A drawing that takes a while to write; the parent kills this process while it saves.
        AcDbDatabase db;
        for (int i = 0; i < 150000; ++i) dbtest::add(db, new AcDbLine({0, 0, 0}, {double(i), 1, 0}));
        db.saveAs(wide(path).c_str());
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // Killed while a temporary file beside the drawing is being written.
    bool writing = false;
    for (int i = 0; i < 6000 && !writing; ++i) {
        for (auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind(".big.dxf.vornsave-", 0) == 0 && fs::file_size(e.path()) > 0)
                writing = true;
        if (!writing) ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(writing);
    if (!WIFSIGNALED(status)) GTEST_SKIP() << "the save ended before it could be killed";
    EXPECT_EQ(slurp(wide(path)), before);
    EXPECT_EQ(names_in(folder).size(), 2u);  // the drawing and the killed save's temporary

    AcDbDatabase db;
    dbtest::add(db, new AcDbLine({2, 2, 0}, {3, 3, 0}));
    ASSERT_EQ(db.saveAs(wide(path).c_str()), Acad::eOk);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"big.dxf"}));
}

// The disk refuses the save's bytes after a few megabytes (as a full disk does): the save says it
// failed, the drawing it would replace stays whole and no temporary file is left. The bytes are
// written while later ones are formatted, so the refusal comes back from another thread.
TEST(File, ASaveWhoseBytesTheDiskRefusesMidwayFailsAndKeepsTheOldDrawing) {
    fs::path folder = fresh_folder("save_refused");
    fs::path path = folder / "big.dxf";
    std::string before;
    ASSERT_NO_FATAL_FAILURE(save_one_line(path, before));
    pid_t child = ::fork();
    if (child == 0) {
        // The limit stays with this process; a write beyond it fails instead of raising a signal.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{3u << 20, 3u << 20};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        AcDbDatabase db;
        for (int i = 0; i < 100000; ++i) dbtest::add(db, new AcDbLine({0, 0, 0}, {double(i), 1, 0}));
        ::_exit(db.saveAs(wide(path).c_str()) == Acad::eOk ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "no file size limit could be set";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a save the disk refused said it succeeded";
    EXPECT_EQ(slurp(wide(path)), before);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"big.dxf"}));
}
