// Custom objects: filed through their DWG stream into the DXF record, proxies when their module is
// absent or gone, written back unchanged, and alive again once the module is loaded.
#include "custom_objects.h"
#include "test_support.h"

#include <arx/rx/dynamic_linker.h>
#include <win/module.h>
#include <win/text.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using dbtest::slurp;

using dbtest::CustomObjects;

std::string first_difference(const std::string& a, const std::string& b) {
    std::stringstream x(a), y(b);
    std::string l1, l2;
    for (int n = 1;; ++n) {
        bool m1 = static_cast<bool>(std::getline(x, l1)), m2 = static_cast<bool>(std::getline(y, l2));
        if (!m1 && !m2) return {};
        if (m1 != m2 || l1 != l2) return "line " + std::to_string(n) + ": \"" + l1 + "\" vs \"" + l2 + "\"";
    }
}

// Runs the ezdxf check script on the file and returns everything it prints, with stderr merged
// into stdout by 2>&1 so errors also reach the report. If popen fails, the result is empty, and
// the callers' searches for AUDIT and LAYOUT lines then fail with that empty report.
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

// Saves the fixture's custom objects to DXF and checks that the class record and the filer's
// marker appear in the text. It then reads the file into an empty database, checks the marker
// comes back as a live TestMarker with its label and extents, and saves it again to compare and
// audit.
TEST_F(CustomObjects, FiledThroughTheirStreamAndReadBackAlive) {
    std::wstring file = dbtest::temp_file("custom.dxf");
    {
        AcDbDatabase db;
        build(db);
        ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
    }
    std::string text = slurp(file);
    // The CLASS record gives the DXF record name in group 1 and the class name in group 2.
    EXPECT_NE(text.find("CLASS\n  1\nTESTMARKER\n  2\nTestMarker"), std::string::npos);
    EXPECT_NE(text.find("VORN_DWG_FILER 1"), std::string::npos);
    // The arguments (false, true) start the database without default contents, so everything in it
    // comes from the file.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << vorn::db::last_file_error();
    AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
    ASSERT_EQ(ms->entityIds().length(), 1);
    AcDbEntityPointer marker(ms->entityIds()[0], AcDb::kForRead);
    ASSERT_EQ(marker.openStatus(), Acad::eOk);
    EXPECT_STREQ(marker->isA()->name(), L"TestMarker");
    EXPECT_STREQ(label(marker.object()), L"Sloupek č. 7");
    AcDbExtents ext;
    ASSERT_EQ(marker->getGeomExtents(ext), Acad::eOk);
    EXPECT_NEAR(ext.minPoint().x, 2.0, 1e-9);
    // Both are closed before the database is saved, so nothing stays open for read during saveAs.
    marker.close();
    ms.close();
    // Saved again, the drawing is the same; ezdxf reads it and sees the custom entity in its layout.
    std::wstring again = dbtest::temp_file("custom-again.dxf");
    ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
    // An empty result means every line of the second save matches the first.
    EXPECT_EQ(first_difference(slurp(file), slurp(again)), "");
    std::string report = ezdxf(again);
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
    EXPECT_NE(report.find("LAYOUT Model TESTMARKER"), std::string::npos) << report;
}

// A class's flags in the file (281: its records are entities) never make the reader drop or proxy
// objects of a class registered here, and the writer writes the flags the classes declare.
TEST_F(CustomObjects, WrongClassFlagsInTheFileKeepTheObjectsAlive) {
    // Flips the 281 flag of both custom classes in a saved file, reads it back, and checks that
    // both objects are still live. It then checks that a new save restores the flags the classes
    // declare.
    std::wstring file = dbtest::temp_file("flags.dxf"), flipped = dbtest::temp_file("flags-flipped.dxf"),
                 again = dbtest::temp_file("flags-again.dxf");
    {
        AcDbDatabase db;
        build(db);
        ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
    }
    const std::string text = slurp(file);
    std::string wrong = text;
    for (const char* cls : {"TESTMARKER", "TESTNOTE"}) {
        // Each class record is found by its DXF name, and its flag by the first 281 group after
        // it.
        std::size_t at = wrong.find(std::string("CLASS\n  1\n") + cls);
        ASSERT_NE(at, std::string::npos) << cls;
        std::size_t flag = wrong.find("281\n", at);
        ASSERT_NE(flag, std::string::npos) << cls;
        // The value starts right after "281\n", four characters on. Only that first character is
        // toggled, so "281\n1" becomes "281\n0" and the reverse.
        char& v = wrong[flag + 4];
        v = v == '1' ? '0' : '1';
    }
    ASSERT_TRUE(dbtest::write_bytes(flipped, wrong));
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(flipped.c_str()), Acad::eOk) << vorn::db::last_file_error();
    {
        AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
        ASSERT_EQ(ms->entityIds().length(), 1);
        AcDbEntityPointer marker(ms->entityIds()[0], AcDb::kForRead);
        ASSERT_EQ(marker.openStatus(), Acad::eOk);
        EXPECT_STREQ(marker->isA()->name(), L"TestMarker");
        AcDbDictionary* nod = nullptr;
        ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
        AcDbObject* note = nullptr;
        EXPECT_EQ(nod->getAt(L"TEST_NOTE", note, AcDb::kForRead), Acad::eOk);
        nod->close();
        ASSERT_NE(note, nullptr);
        EXPECT_STREQ(note->isA()->name(), L"TestNote");
        note->close();
    }
    ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
    // The copy is the drawing as first saved, its classes' flags as they were.
    EXPECT_EQ(first_difference(text, slurp(again)), "");
}

// A custom entity whose record lacks the common part's marker, its layer and colour before its own
// marker: they are its common part at the first open, so its copy holds them there and reopens clean.
TEST_F(CustomObjects, AnEntityWithoutTheCommonMarkerKeepsItsColourAndItsCopyReopensClean) {
    std::wstring file = dbtest::temp_file("nomarker.dxf"), copy = dbtest::temp_file("nomarker-copy.dxf");
    std::string text;
    {
        AcDbDatabase db;
        build(db);
        AcDbEntityPointer marker(markerId, AcDb::kForWrite);
        ASSERT_EQ(marker.openStatus(), Acad::eOk);
        // Colour 3 makes the writer emit a 62 group inside the entity's common part, after its
        // AcDbEntity marker.
        marker->setColorIndex(3);
        marker->close();
        ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
    }
    text = slurp(file);
    // The search starts at the ENTITIES section so that the CLASS record of the same name is
    // skipped.
    std::size_t at = text.find("\nTESTMARKER\n", text.find("ENTITIES"));
    ASSERT_NE(at, std::string::npos);
    std::size_t common = text.find("100\nAcDbEntity\n", at);
    ASSERT_NE(common, std::string::npos);
    // Confirms the colour group follows the common marker before that marker is removed, so the
    // colour is left without its marker.
    ASSERT_NE(text.find(" 62\n3\n", common), std::string::npos);
    // Only the marker's two lines are removed; the layer and colour groups stay where they were.
    text.erase(common, std::string("100\nAcDbEntity\n").size());
    ASSERT_TRUE(dbtest::write_bytes(file, text));
    // Returns -1 when model space holds other than one entity or the entity won't open, so a lost
    // entity shows as -1 rather than a colour.
    auto colourOfTheMarker = [](AcDbDatabase& db) {
        AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
        if (ms->entityIds().length() != 1) return -1;
        AcDbEntityPointer marker(ms->entityIds()[0], AcDb::kForRead);
        return marker.openStatus() == Acad::eOk ? static_cast<int>(marker->colorIndex()) : -1;
    };
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << vorn::db::last_file_error();
        EXPECT_EQ(colourOfTheMarker(db), 3);
        ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    }
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgFile(copy.c_str()), Acad::eOk) << vorn::db::last_file_error();
    // No warnings on the second read means the copy wrote the colour inside a proper common part.
    EXPECT_EQ(vorn::db::last_file_warnings(), std::vector<std::wstring>{});
    EXPECT_EQ(colourOfTheMarker(again), 3);
}

// An object of a class registered here, repeated among the entities with another record's colour
// after its own marker (a run of the objects section copied there): it is left out there with a
// warning, before it takes its handle, so the object among the objects keeps its handle and
// the copy reopens clean.
TEST_F(CustomObjects, AnObjectAmongTheEntitiesIsLeftOutAndTheObjectItRepeatsKeepsItsHandle) {
    std::wstring file = dbtest::temp_file("note-among-entities.dxf"), copy = dbtest::temp_file("note-among-entities-copy.dxf");
    std::wstring noteHandle;
    {
        AcDbDatabase db;
        build(db);
        ACHAR buf[20];
        // The note's handle is taken before saving so the reads can check it is kept.
        noteId.handle().getIntoAsciiBuffer(buf);
        noteHandle = buf;
        ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
    }
    std::string text = slurp(file);
    // The first TESTNOTE record after the OBJECTS header is the note itself.
    std::size_t begin = text.find("  0\nTESTNOTE\n", text.find("\nOBJECTS\n"));
    ASSERT_NE(begin, std::string::npos);
    // The end is the newline just before the next record's "  0", so the substring is the whole
    // record, including its own last newline.
    std::size_t end = text.find("\n  0\n", begin + 1);
    ASSERT_NE(end, std::string::npos);
    std::string note = text.substr(begin, end + 1 - begin);
    // The last subclass marker begins the class's own part. The foreign colour group goes right
    // after that marker's name line.
    std::size_t marker = note.rfind("100\n");
    ASSERT_NE(marker, std::string::npos);
    note.insert(note.find('\n', marker + 4) + 1, " 62\n251\n");
    std::size_t entity = text.find("  0\nTESTMARKER\n", text.find("\nENTITIES\n"));
    ASSERT_NE(entity, std::string::npos);
    // The copied record is placed just before the marker entity, so its first line is the newline
    // count before that point plus one.
    text.insert(entity, note);
    ASSERT_TRUE(dbtest::write_bytes(file, text));
    const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(entity), '\n')) + 1;
    // Reports the TEST_NOTE entry's class name and handle, or which lookup failed, so a wrong
    // result shows what went wrong.
    auto theNote = [](AcDbDatabase& db) {
        AcDbDictionary* nod = nullptr;
        if (db.getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return std::wstring(L"no dictionary");
        AcDbObject* o = nullptr;
        Acad::ErrorStatus es = nod->getAt(L"TEST_NOTE", o, AcDb::kForRead);
        nod->close();
        if (es != Acad::eOk) return std::wstring(L"no note");
        ACHAR buf[20];
        o->objectId().handle().getIntoAsciiBuffer(buf);
        std::wstring seen = std::wstring(o->isA()->name()) + L" " + buf;
        o->close();
        return seen;
    };
    // Gives the class names of model space's entities, separated by spaces, with "?" for any that
    // won't open.
    auto entities = [](AcDbDatabase& db) {
        AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
        std::wstring names;
        for (const AcDbObjectId& id : ms->entityIds()) {
            AcDbEntityPointer e(id, AcDb::kForRead);
            names += (names.empty() ? L"" : L" ") + std::wstring(e.openStatus() == Acad::eOk ? e->isA()->name() : L"?");
        }
        return names;
    };
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(file.c_str()), Acad::eOk) << vorn::db::last_file_error();
        // Exactly one warning is expected, naming the line where the copied record starts.
        EXPECT_EQ(vorn::db::last_file_warnings(),
                  std::vector<std::wstring>{file + L", line " + std::to_wstring(line) + L": the TESTNOTE record is not an entity; it is left out"});
        EXPECT_EQ(theNote(db), L"TestNote " + noteHandle);
        EXPECT_EQ(entities(db), L"TestMarker");
        ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    }
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgFile(copy.c_str()), Acad::eOk) << vorn::db::last_file_error();
    EXPECT_EQ(vorn::db::last_file_warnings(), std::vector<std::wstring>{});
    EXPECT_EQ(theNote(again), L"TestNote " + noteHandle);
    EXPECT_EQ(entities(again), L"TestMarker");
    const std::string report = ezdxf(copy);
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
    EXPECT_NE(report.find("LAYOUT Model TESTMARKER\n"), std::string::npos) << report;
}

// Saves live objects, unloads the module named by the fixture's path, and then reads the file
// again. Each object must come back as a proxy that keeps its class name and writes the same file
// again.
TEST_F(CustomObjects, AbsentModuleGivesProxiesWrittenBackUnchanged) {
    std::wstring live = dbtest::temp_file("live.dxf"), kept = dbtest::temp_file("kept.dxf");
    {
        AcDbDatabase db;
        build(db);
        ASSERT_EQ(db.saveAs(live.c_str()), Acad::eOk);
    }
    ASSERT_TRUE(acrxUnloadModule(path.c_str()));
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(live.c_str()), Acad::eOk) << vorn::db::last_file_error();
        AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
        AcDbEntityPointer proxy(ms->entityIds()[0], AcDb::kForRead);
        // The entity must be a proxy entity; the next line then checks the class name it keeps.
        ASSERT_NE(AcDbProxyEntity::cast(proxy.object()), nullptr);
        EXPECT_STREQ(AcDbProxyEntity::cast(proxy.object())->originalClassName(), L"TestMarker");
        proxy.close();
        ms.close();
        ASSERT_EQ(db.saveAs(kept.c_str()), Acad::eOk);
    }
    EXPECT_EQ(first_difference(slurp(live), slurp(kept)), "");
}

// Unloads the module while the database is open. Its objects must become proxies that save the
// same text, and the saved file must give live objects once the module is loaded again.
TEST_F(CustomObjects, UnloadingTheModuleTurnsLiveObjectsIntoProxies) {
    std::wstring before = dbtest::temp_file("before-unload.dxf"), after = dbtest::temp_file("after-unload.dxf");
    AcDbDatabase db;
    build(db);
    ASSERT_EQ(db.saveAs(before.c_str()), Acad::eOk);
    ASSERT_TRUE(acrxUnloadModule(path.c_str()));
    AcDbEntityPointer proxy(markerId, AcDb::kForRead);
    ASSERT_EQ(proxy.openStatus(), Acad::eOk);
    EXPECT_NE(AcDbProxyEntity::cast(proxy.object()), nullptr);
    proxy.close();
    AcDbObject* note = nullptr;
    ASSERT_EQ(acdbOpenObject(note, noteId, AcDb::kForRead), Acad::eOk);
    EXPECT_NE(AcDbProxyObject::cast(note), nullptr);
    note->close();
    ASSERT_EQ(db.saveAs(after.c_str()), Acad::eOk);
    EXPECT_EQ(first_difference(slurp(before), slurp(after)), "");
    // Loaded again, the file gives live objects again.
    ASSERT_TRUE(acrxLoadModule(path.c_str(), false));
    AcDbDatabase again(false, true);
    // This file was written from proxies, so a live TestMarker here shows the proxies kept
    // everything the class needs.
    ASSERT_EQ(again.readDwgFile(after.c_str()), Acad::eOk);
    AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(again), AcDb::kForRead);
    AcDbEntityPointer marker(ms->entityIds()[0], AcDb::kForRead);
    EXPECT_STREQ(marker->isA()->name(), L"TestMarker");
}

// A live object's extended data and extension dictionary stay with the proxy that takes its place
// when its module goes: the drawing saved before and after is the same, with them in it.
TEST_F(CustomObjects, UnloadingTheModuleKeepsTheObjectsExtendedDataAndDictionary) {
    std::wstring before = dbtest::temp_file("xdata-before-unload.dxf"), after = dbtest::temp_file("xdata-after-unload.dxf");
    AcDbDatabase db;
    build(db);
    // The VORN application is registered so extended data under that name can be set.
    dbtest::add_regapp(db, L"VORN");
    AcDbObjectId ext;
    {
        AcDbEntityPointer marker(markerId, AcDb::kForWrite);
        ASSERT_EQ(marker.openStatus(), Acad::eOk);
        resbuf* xd = dbtest::vorn_xdata(1070, 77);
        ASSERT_EQ(marker->setXData(xd), Acad::eOk);
        acutRelRb(xd);
        ASSERT_EQ(marker->createExtensionDictionary(), Acad::eOk);
        // The dictionary's id is kept to check that the proxy holds the same one.
        ext = marker->extensionDictionary();
    }
    ASSERT_EQ(db.saveAs(before.c_str()), Acad::eOk);
    // The VORN application name followed by a 1070 group shows the data is in the file before the
    // unload.
    ASSERT_NE(slurp(before).find("1001\nVORN\n1070\n"), std::string::npos);
    ASSERT_TRUE(acrxUnloadModule(path.c_str()));
    AcDbEntityPointer proxy(markerId, AcDb::kForRead);
    ASSERT_EQ(proxy.openStatus(), Acad::eOk);
    ASSERT_NE(AcDbProxyEntity::cast(proxy.object()), nullptr);
    EXPECT_EQ(proxy->extensionDictionary(), ext);
    // xData returns a chain the caller releases with acutRelRb. Its first buffer names the
    // application, and the next one holds the 77.
    resbuf* got = proxy->xData(L"VORN");
    ASSERT_NE(got, nullptr);
    ASSERT_NE(got->rbnext, nullptr);
    EXPECT_EQ(got->rbnext->resval.rint, 77);
    acutRelRb(got);
    proxy.close();
    ASSERT_EQ(db.saveAs(after.c_str()), Acad::eOk);
    EXPECT_EQ(first_difference(slurp(before), slurp(after)), "");
}

}  // namespace
