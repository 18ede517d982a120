// Damaged files are recovered, each fault skipped or repaired with a warning naming its line, and
// the copy saved afterwards passes ezdxf's auditor; only a file that is not DXF is refused.
#include "test_support.h"

#include <arx/db/layer.h>

#include <win/text.h>

#include <algorithm>

namespace {

// Joins the warning lines into one text for failure messages, ending each line with a newline. An
// empty list gives an empty string.
std::wstring joined(const std::vector<std::wstring>& lines) {
    std::wstring all;
    for (const auto& l : lines) all += l + L"\n";
    return all;
}

// One damaged fixture: its name under the damaged folder, the warning text that must follow ",
// line N: ", and that line number N.
struct Damage {
    const char* file;
    const wchar_t* warning;  // the fault's warning after its line number
    int line;
};

TEST(Damaged, EachFaultIsRecoveredWithItsLineAndTheCopyPassesTheAuditor) {
    const Damage cases[] = {
        {"bad-code.dxf", L"\"XX\" is not a group code; the line is skipped", 631},
        {"bad-number.dxf", L"the value \"ten\" of group 10 is not a number; the group is skipped", 644},
        {"duplicate-handle.dxf", L"the handle 1C is used twice; the LINE record gets a handle of its own", 631},
        {"no-eof.dxf", L"the file ends before its EOF record (it is truncated); what was read is kept", 958},
        {"out-of-range.dxf", L"the value of group 70 is out of range; the group is skipped", 68},
        {"stray-attrib.dxf", L"the ATTRIB record outside a sequence is left out", 631},
        {"truncated.dxf", L"the file ends inside a SEQEND record (it is truncated)", 711},
        {"undefined-block.dxf", L"a reference to the block \"NOPE\", which is not defined; the reference is left out", 655},
        {"vertex-count.dxf", L"the LWPOLYLINE record is damaged (eBadDxfSequence); it is left out", 717},
    };
    // A fresh database for each fixture keeps one file's objects and warnings from reaching the
    // next.
    for (const Damage& d : cases) {
        AcDbDatabase db(false, true);
        std::wstring path = vorn::win::from_utf8(std::string(DB_FIXTURES "/damaged/") + d.file);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << d.file << ": " << vorn::win::to_utf8(vorn::db::last_file_error());
        const auto& warnings = vorn::db::last_file_warnings();
        ASSERT_FALSE(warnings.empty()) << d.file;
        std::wstring expected = path + L", line " + std::to_wstring(d.line) + L": " + d.warning;
        // The whole line must match, so any change to the path form, the line count or the wording
        // makes this fail.
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end())
            << d.file << "\n" << vorn::win::to_utf8(joined(warnings));
        // The reported warning count must agree with the stored list.
        EXPECT_EQ(vorn::db::last_file_warning_count(), warnings.size());
        // The copy goes to the temporary folder as recovered-<fixture>, so a failing copy can be
        // found by name.
        std::wstring copy = dbtest::temp_file((std::string("recovered-") + d.file).c_str());
        ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk) << d.file;
        std::string report = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/ezdxf_check.py '" +
                                         vorn::win::to_utf8(copy) + "'");
        EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << d.file << "\n" << report;
        // The drawing around the fault is kept: the corpus's lines of model space.
        EXPECT_NE(report.find("LAYOUT Model"), std::string::npos) << d.file << "\n" << report;
    }
}

// Only input with no readable DXF structure gets eDxfReadAborted, and its error must still name a
// line and give the reason.
TEST(Damaged, OnlyAFileThatIsNotDxfIsRefused) {
    struct Refused {
        const char* name;
        const char* text;
        const wchar_t* why;
    } cases[] = {
        {"empty.dxf", "", L"no DXF section was found"},
        {"prose.dxf", "Dear surveyor,\nhere is the plan.\n", L"\"Dear surveyor,\" is not a group code (this is not a DXF file)"},
        {"no-sections.dxf", "999\ncomment only\n0\nEOF\n", L"no DXF section was found"},
    };
    for (const Refused& r : cases) {
        std::wstring path = dbtest::temp_file(r.name);
        // Written in binary mode so the file holds exactly the text. The empty case gives a
        // zero-byte file.
        std::FILE* f = std::fopen(vorn::win::to_utf8(path).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(r.text, f);
        std::fclose(f);
        AcDbDatabase db(false, true);
        EXPECT_EQ(db.readDwgFile(path.c_str()), Acad::eDxfReadAborted) << r.name;
        const std::wstring& why = vorn::db::last_file_error();
        // Even the zero-byte file's error has to carry a ", line " position.
        EXPECT_NE(why.find(L", line "), std::wstring::npos) << r.name << ": " << vorn::win::to_utf8(why);
        EXPECT_NE(why.find(r.why), std::wstring::npos) << r.name << ": " << vorn::win::to_utf8(why);
        // A refused file leaves an empty database, usable for another read.
        EXPECT_EQ(db.approxNumObjects(), 0) << r.name;
    }
}

// Two faults seen on files of widespread writers, each as a small fixture.
TEST(Damaged, FaultsOfOtherWritersAreRepairedWithTheirWarningLines) {
    {
        // Each fixture gets its own scope and database, so its warning list is checked on its own.
        AcDbDatabase db(false, true);
        std::wstring path = vorn::win::from_utf8(DB_FIXTURES "/faults/dimstyle-340-name.dxf");
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
        // Exactly one warning is allowed, so a repair that adds other warnings fails here.
        ASSERT_EQ(vorn::db::last_file_warnings().size(), 1u) << vorn::win::to_utf8(joined(vorn::db::last_file_warnings()));
        EXPECT_EQ(vorn::db::last_file_warnings()[0],
                  path + L", line 130: group 340 holds \"Standard\" where a handle is expected; the group is skipped");
    }
    {
        AcDbDatabase db(false, true);
        std::wstring path = vorn::win::from_utf8(DB_FIXTURES "/faults/ellipse-layer-after-subclass.dxf");
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
        ASSERT_EQ(vorn::db::last_file_warnings().size(), 1u) << vorn::win::to_utf8(joined(vorn::db::last_file_warnings()));
        EXPECT_EQ(vorn::db::last_file_warnings()[0],
                  path + L", line 137: the ELLIPSE record has its common groups 8, 62 after its subclass marker; read as the entity's");
        // The ellipse is on its layer, in its colour.
        AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
        // Records whether any ellipse was seen, so the test fails rather than passing when model
        // space has none.
        bool sawEllipse = false;
        for (AcDbObjectId id : ms->entityIds()) {
            AcDbEntityPointer e(id, AcDb::kForRead);
            if (!AcDbEllipse::cast(e.object())) continue;
            sawEllipse = true;
            // The layer is opened by the entity's layer id, so this checks the layer actually
            // linked rather than a layer of that name somewhere in the table.
            AcDbObjectPointer<AcDbLayerTableRecord> layer(e->layerId(), AcDb::kForRead);
            const ACHAR* name = nullptr;
            layer->getName(name);
            EXPECT_STREQ(name, L"kraj");
            EXPECT_EQ(e->colorIndex(), 3);
        }
        EXPECT_TRUE(sawEllipse);
    }
}

}  // namespace
