// A save formats a long list of entities on several threads and sums model space's extents on them:
// the file is the one the saving thread alone writes, byte for byte, whatever the list holds (entities
// only the saving thread may write, at batch ends and in runs), and the drawing is as it was.
#include "custom_objects.h"
#include "test_support.h"

#include <arx/db.h>

#include <string>

namespace {

using dbtest::CustomObjects;

AcDbEntity* open_for_write(const AcDbObjectId& id) {
    AcDbEntity* e = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForWrite), Acad::eOk);
    return e;
}

// Restores the machine's own count of threads whatever the test does.
struct SaveThreads {
    ~SaveThreads() { vorn::db::set_save_threads(0); }
};

class ThreadedSave : public CustomObjects {
protected:
    // A reference to the block with one attribute (visible or not); its id.
    AcDbObjectId reference(const AcGePoint3d& at, const AcDbObjectId& block, bool visible, double rotation = 0) {
        auto* ref = new AcDbBlockReference(at, block);
        ref->setRotation(rotation);
        auto* att = new AcDbAttribute(at + AcGeVector3d(10, 10, 0), L"DL-0815 č", L"ID");
        att->setInvisible(!visible);
        ref->appendAttribute(att);
        att->close();
        return dbtest::add(db, ref);
    }

    // Over three batches of model space, with what a helper thread may not write alone on the
    // batches' edges, and runs of everything else between them.
    void build() {
        dbtest::add_regapp(db, L"VORN");
        AcDbDictionary* nod = nullptr;
        db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
        auto* watcher = new AcDbDictionary;
        nod->setAt(L"TEST_WATCHER", watcher, watcherId);
        watcher->close();
        nod->close();
        auto* outline = new AcDbPolyline;
        outline->addVertexAt(0, {0, 0});
        outline->addVertexAt(1, {200, 0});
        outline->addVertexAt(2, {200, 100});
        outline->addVertexAt(3, {0, 100});
        outline->setClosed(true);
        auto* def = new AcDbAttributeDefinition({10, 10, 0}, L"", L"ID", L"ID");
        def->setInvisible(true);
        piece = dbtest::make_block(db, L"PIECE", {outline, def});
        sign = dbtest::make_block(db, L"SIGN", {new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 30),
                                                new AcDbText({-20, -5, 0}, L"Značka", AcDbObjectId::kNull, 10, 0)});
        nest = dbtest::make_block(db, L"NEST", {new AcDbBlockReference({50, 50, 0}, piece)});
        const int count = 3 * 2048 + 700;
        for (int i = 0; i < count; ++i) {
            AcGePoint3d at((i % 100) * 210.0, (i / 100) * 110.0, 0);
            if (i == 0 || i == 2047 || i == 2048 || (i >= 3000 && i < 3005) || i == count - 1) {
                special(i, at);
                continue;
            }
            switch (i % 8) {
            case 0: reference(at, piece, false); break;
            case 1: reference(at, sign, true); break;
            case 2: dbtest::add(db, new AcDbLine(at, at + AcGeVector3d(150, 40, 0))); break;
            case 3: reference(at, piece, false, 0.5); break;
            case 4: {
                auto* p = new AcDbPolyline;
                p->addVertexAt(0, {at.x, at.y}, 0.5);
                p->addVertexAt(1, {at.x + 100, at.y + 20});
                dbtest::add(db, p);
                break;
            }
            case 5: dbtest::add(db, new AcDbBlockReference(at, nest)); break;
            case 6: dbtest::add(db, new AcDbText(at, L"Dlažba", AcDbObjectId::kNull, 12, 0)); break;
            default: dbtest::add(db, new AcDbCircle(at, AcGeVector3d::kZAxis, 1.0 + i % 5)); break;
            }
        }
    }

    // The entities a helper thread must leave, in turn.
    void special(int i, const AcGePoint3d& at) {
        switch (m_turn++ % 9) {
        case 0: dbtest::add(db, makeMarker(at.x, at.y, 2, L"Sloupek")); break;
        case 1: {
            AcDbEntity* e = open_for_write(dbtest::add(db, new AcDbLine(at, at + AcGeVector3d(5, 5, 0))));
            e->createExtensionDictionary();
            e->close();
            break;
        }
        case 2: {
            AcDbEntity* e = open_for_write(dbtest::add(db, new AcDbCircle(at, AcGeVector3d::kZAxis, 7)));
            e->addPersistentReactor(watcherId);
            e->close();
            break;
        }
        case 3: {
            AcDbEntity* e = open_for_write(dbtest::add(db, new AcDbLine(at, at + AcGeVector3d(1, 1, 0))));
            e->erase();
            e->close();
            break;
        }
        case 4: {
            // A reference whose only attribute is erased writes no sequence end.
            AcDbObjectId id = reference(at, piece, false);
            AcDbBlockReference* ref = nullptr;
            acdbOpenObject(ref, id, AcDb::kForRead);
            AcDbObjectIterator* it = ref->attributeIterator();
            AcDbObjectId att = it->objectId();
            delete it;
            ref->close();
            AcDbEntity* a = open_for_write(att);
            a->erase();
            a->close();
            break;
        }
        case 5: {
            AcGePoint3dArray points;
            points.append(at);
            points.append(at + AcGeVector3d(40, 0, 0));
            points.append(at + AcGeVector3d(40, 30, 0));
            dbtest::add(db, new AcDb2dPolyline(AcDb::k2dSimplePoly, points, 0, true));
            break;
        }
        case 6: {
            AcDbEntity* e = open_for_write(dbtest::add(db, new AcDbLine(at, at + AcGeVector3d(3, 9, 0))));
            resbuf* xd = dbtest::vorn_xdata(1070, i);
            e->setXData(xd);
            acutRelRb(xd);
            e->close();
            break;
        }
        case 7: heldOpen = reference(at, piece, false); break;
        default: reference(at + AcGeVector3d(0, 0, 5), sign, false, 1.25); break;
        }
    }

    std::string save(const char* name, int threads) {
        vorn::db::set_save_threads(threads);
        std::wstring file = dbtest::temp_file(name);
        EXPECT_EQ(db.saveAs(file.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
        return dbtest::slurp(file);
    }

    AcDbDatabase db;
    AcDbObjectId watcherId, piece, sign, nest, heldOpen;
    int m_turn = 0;
};

TEST_F(ThreadedSave, WritesTheFileTheSavingThreadAloneWrites) {
    SaveThreads restore;
    build();
    ASSERT_FALSE(heldOpen.isNull());
    // One reference is open for read while the drawing is saved: its extents are the saving thread's.
    AcDbEntity* held = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(held, heldOpen, AcDb::kForRead), Acad::eOk);
    const std::string alone = save("alone.dxf", 1);
    for (int threads : {2, 4, 7}) {
        const std::string many = save(("threads-" + std::to_string(threads) + ".dxf").c_str(), threads);
        ASSERT_EQ(many.size(), alone.size()) << threads << " threads";
        EXPECT_TRUE(many == alone) << threads << " threads: the files differ";
    }
    // Every entity was written, and each kind that a thread leaves is in the file.
    for (const char* kind : {"TESTMARKER", "{ACAD_XDICTIONARY", "{ACAD_REACTORS", "POLYLINE", "VERTEX", "1001\nVORN"})
        EXPECT_NE(alone.find(kind), std::string::npos) << kind;
    // The save left every object as it found it: the held reference is still open for read once,
    // and the others are closed.
    EXPECT_TRUE(held->isReadEnabled());
    EXPECT_EQ(held->close(), Acad::eOk);
    EXPECT_FALSE(held->isReadEnabled());
    AcDbEntity* again = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(again, heldOpen, AcDb::kForWrite), Acad::eOk);
    if (again) again->close();
    AcDbDatabase reread(false, true);
    EXPECT_EQ(reread.readDwgFile(dbtest::temp_file("threads-4.dxf").c_str()), Acad::eOk);
}

// A drawing another program wrote, with what the reader keeps unmodelled (groups, whole meshes), extended
// data and extension dictionaries all through it.
TEST(ThreadedSaveOfADrawingFromElsewhere, WritesTheFileTheSavingThreadAloneWrites) {
    SaveThreads restore;
    const std::wstring source = dbtest::temp_file("many_entities.dxf");
    dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/fixtures/many_entities.py '" +
                vorn::win::to_utf8(source) + "'");
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(source.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
    EXPECT_EQ(vorn::db::last_file_warning_count(), 0u);
    std::string files[2];
    for (int threads : {1, 4}) {
        vorn::db::set_save_threads(threads);
        std::wstring file = dbtest::temp_file(threads == 1 ? "elsewhere-alone.dxf" : "elsewhere-threads.dxf");
        ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
        files[threads == 1 ? 0 : 1] = dbtest::slurp(file);
    }
    ASSERT_EQ(files[0].size(), files[1].size());
    EXPECT_TRUE(files[0] == files[1]) << "the files differ";
    for (const char* kind : {"MESH", "1001\nOTHERAPP", "{ACAD_XDICTIONARY", " 39\n2.0"})
        EXPECT_NE(files[0].find(kind), std::string::npos) << kind;
}

}  // namespace
