// Drawings of other writers and versions: each opens, is saved, and ezdxf finds the copy clean with
// every entity of the original (as ezdxf's own recover reads it) kept.
#include "test_support.h"

#include <win/text.h>

#include <filesystem>

namespace {

struct Written {
    std::string name;     // the file in the test folder, or a path
    std::string command;  // what writes it (empty: the file is there)
    std::vector<std::string> warnings = {};  // parts of warning lines its faults must have
    // Differences the judge itself makes: what ezdxf misreads in the original.
    std::vector<std::string> misread = {};
};

// The drawings the installed writers make from the corpus inputs, and ezdxf's samples in every version.
std::vector<Written> corpus() {
    std::string dir = dbtest::temp_dir() + "/corpus";
    std::filesystem::create_directories(dir);
    std::string in = DB_FIXTURES "/corpus";
    std::vector<Written> files = {
        {dir + "/dxflib-R12.dxf", DXFLIB_WRITER " '" + dir + "/dxflib-R12.dxf' R12"},
        {dir + "/dxflib-R2000.dxf", DXFLIB_WRITER " '" + dir + "/dxflib-R2000.dxf' R2000"},
        {dir + "/dime-sphere.dxf", "dxfsphere -o '" + dir + "/dime-sphere.dxf' 2"},
        {dir + "/dime-sphere-block.dxf", "dxfsphere -c -b -o '" + dir + "/dime-sphere-block.dxf' 1"},
        {dir + "/dime-sphere-triangles.dxf", "dxfsphere -t -i -o '" + dir + "/dime-sphere-triangles.dxf' 1"},
        {dir + "/ogr.dxf", "rm -f '" + dir + "/ogr.dxf' && ogr2ogr -f DXF '" + dir + "/ogr.dxf' '" + in + "/site.geojson'"},
        // Dia writes its arc's centre and radius before the arc's marker, without AcDbEntity.
        {dir + "/dia.dxf", "cd '" + dir + "' && HOME='" + dir + "' dia -n -e dia.dxf -t dxf '" + in + "/site.dia'",
         {"the ARC record has groups outside their subclass markers; each is read by its code"},
         // Dia gives the ellipse's major axis by its x alone (group 11 without 21), which ezdxf reads as (1, 0, 0).
         {"DIFF model space: ELLIPSE #2 major (1.0, 0.0, 0.0) became (2.0, 0.0, 0.0)"}},
        {dir + "/solvespace.dxf", "cd '" + dir + "' && cp '" + in + "/site.slvs' solvespace.slvs && HOME='" + dir +
                                      "' solvespace-cli export-view -v front -o %.dxf solvespace.slvs",
         // libdxfrw names a visual style and a plot style it does not write.
         {"group 348 of the table record \"*ACTIVE\" names the handle 10020, which is not in the drawing; the group is dropped",
          "group 390 of the table record \"dimensions\" names the handle F, which is not in the drawing; the group is dropped",
          // and writes dimensions without their blocks.
          "the DIMENSION record names no block; its block *D1 is made from its definition points"}},
        {DB_FIXTURES "/faults/dimstyle-340-name.dxf", ""},
        {DB_FIXTURES "/faults/ellipse-layer-after-subclass.dxf", ""},
        {DB_FIXTURES "/faults/late-subclass-markers.dxf", "",
         {"line 61: the ARC record has groups outside their subclass markers; each is read by its code",
          "the LINE record has groups outside", "the CIRCLE record has groups outside", "the TEXT record has groups outside"}},
    };
    for (const char* v : {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"})
        files.push_back({dbtest::sample_drawing(v), ""});
    return files;
}

TEST(Corpus, DrawingsOfOtherWritersOpenAndTheirCopiesKeepEveryEntity) {
    for (const Written& w : corpus()) {
        if (!w.command.empty()) {
            std::string out = dbtest::run(w.command);
            ASSERT_TRUE(std::filesystem::exists(w.name)) << w.command << "\n" << out;
        }
        std::wstring in = vorn::win::from_utf8(w.name);
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(in.c_str()), Acad::eOk) << w.name << ": " << vorn::win::to_utf8(vorn::db::last_file_error());
        std::string warnings;
        for (const auto& line : vorn::db::last_file_warnings()) warnings += vorn::win::to_utf8(line) + "\n";
        for (const auto& expected : w.warnings) EXPECT_NE(warnings.find(expected), std::string::npos) << w.name << "\n" << warnings;
        std::wstring out = vorn::win::from_utf8(w.name.substr(w.name.rfind('/') + 1));
        std::wstring copy = dbtest::temp_file(("copy-" + vorn::win::to_utf8(out)).c_str());
        ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk) << w.name;
        std::string report = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/corpus_check.py '" +
                                         w.name + "' '" + vorn::win::to_utf8(copy) + "'");
        EXPECT_NE(report.find("AUDIT 0\n"), std::string::npos) << w.name << "\n" << report;
        EXPECT_NE(report.find("FIXES 0\n"), std::string::npos) << w.name << "\n" << report;
        EXPECT_NE(report.find("UNBLOCKED 0\n"), std::string::npos) << w.name << "\n" << report;
        EXPECT_NE(report.find("KEPT\n"), std::string::npos) << w.name << "\n" << report;
        // Each entity reads the same in the copy as in the original (where ezdxf can read the original).
        std::string differences = "DIFFERENT " + std::to_string(w.misread.size()) + "\n";
        for (const auto& m : w.misread) EXPECT_NE(report.find(m + "\n"), std::string::npos) << w.name << "\n" << report;
        EXPECT_TRUE(report.find(differences) != std::string::npos || report.find("DIFFERENT -") != std::string::npos)
            << w.name << "\n" << report;
    }
}

}  // namespace

// A drawing of an older version (R12 has no subclass markers) is written in the current one: each
// dimension must still name its block, or other programs lose what it shows.
TEST(Corpus, DimensionsKeepTheirBlocksInAnotherVersion) {
    const std::string script = "/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/dimension_check.py";
    for (const char* version : {"R12", "R2000", "R2007", "R2018"}) {
        std::string original = dbtest::temp_dir() + "/dimensions-" + version + ".dxf";
        std::string out = dbtest::run(script + " write " + version + " '" + original + "'");
        ASSERT_TRUE(std::filesystem::exists(original)) << out;
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(vorn::win::from_utf8(original).c_str()), Acad::eOk) << version;
        std::wstring copy = dbtest::temp_file((std::string("dimensions-copy-") + version + ".dxf").c_str());
        ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk) << version;
        std::string report = dbtest::run(script + " check '" + original + "' '" + vorn::win::to_utf8(copy) + "'");
        EXPECT_NE(report.find("DIMENSIONS 9\n"), std::string::npos) << version << "\n" << report;
        EXPECT_NE(report.find("SAME\n"), std::string::npos) << version << "\n" << report;
    }
}

// A dimension naming a block the file does not define gets one made from its definition points, so
// the saved drawing holds no reference to a missing block.
TEST(Corpus, DimensionsNamingMissingBlocksGetTheirBlocksMade) {
    std::string original = dbtest::temp_dir() + "/dimensions-unblocked.dxf";
    std::string out = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/dimension_check.py write-unblocked R2013 '" +
                                  original + "'");
    ASSERT_TRUE(std::filesystem::exists(original)) << out;
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(vorn::win::from_utf8(original).c_str()), Acad::eOk);
    int made = 0;
    for (const auto& line : vorn::db::last_file_warnings())
        if (line.find(L", which is not defined; its block *D") != std::wstring::npos) ++made;
    EXPECT_EQ(made, 9);
    std::wstring copy = dbtest::temp_file("dimensions-unblocked-copy.dxf");
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    std::string report = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/corpus_check.py '" + original + "' '" +
                                     vorn::win::to_utf8(copy) + "'");
    EXPECT_NE(report.find("UNBLOCKED 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("AUDIT 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("COUNT DIMENSION 0 8\n"), std::string::npos) << report;
}

// A dimension drawn from its definition points shows its length as its style gives it: times the
// style's linear factor (a drawing at 1:100), with the trailing zeros the style drops left off.
TEST(Corpus, DimensionsMadeFromTheirPointsShowTheirStylesScaleAndZeros) {
    const std::string script = "/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/dimension_scale_check.py";
    std::string original = dbtest::temp_dir() + "/dimensions-scaled.dxf";
    std::string out = dbtest::run(script + " write '" + original + "'");
    ASSERT_TRUE(std::filesystem::exists(original)) << out;
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(vorn::win::from_utf8(original).c_str()), Acad::eOk);
    std::wstring copy = dbtest::temp_file("dimensions-scaled-copy.dxf");
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    EXPECT_EQ(dbtest::run(script + " check '" + vorn::win::to_utf8(copy) + "'"), "SAME\n");
}
