// Temporary files of the database tests.
#include "test_support.h"

#include <win/text.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dbtest {

// Builds a two-link chain, group 1001 holding the application name and then the number; any code
// other than 1071 stores the value cut down to a short.
resbuf* vorn_xdata(int code, std::int32_t value) {
    resbuf* xd = acutNewRb(1001);
    // Five characters hold "VORN" and its terminator, taken from the C heap so that acutRelRb can
    // free the chain.
    xd->resval.rstring = static_cast<ACHAR*>(std::malloc(5 * sizeof(ACHAR)));
    std::wcscpy(xd->resval.rstring, L"VORN");
    xd->rbnext = acutNewRb(code);
    if (code == 1071) xd->rbnext->resval.rlong = value;
    else xd->rbnext->resval.rint = static_cast<short>(value);
    return xd;
}

// The record joins the table before any entity is appended, so it is already in the database when
// each entity gets its id; each entity is closed once it is appended. Failures are only recorded
// as expectations, so the id can come back null.
AcDbObjectId make_block(AcDbDatabase& db, const ACHAR* name, const std::vector<AcDbEntity*>& ents,
                        const AcGePoint3d& origin) {
    AcDbBlockTable* bt = nullptr;
    db.getBlockTable(bt, AcDb::kForWrite);
    auto* b = new AcDbBlockTableRecord;
    b->setName(name);
    b->setOrigin(origin);
    AcDbObjectId id;
    EXPECT_EQ(bt->add(id, b), Acad::eOk);
    // The table is closed before the appends, since only the new record is written from here on.
    bt->close();
    for (AcDbEntity* e : ents) {
        EXPECT_EQ(b->appendAcDbEntity(e), Acad::eOk);
        e->close();
    }
    b->close();
    return id;
}

void add_regapp(AcDbDatabase& db, const ACHAR* name) {
    AcDbRegAppTable* apps = nullptr;
    // A failed open returns from the helper at once, so no record is created.
    ASSERT_EQ(db.getRegAppTable(apps, AcDb::kForWrite), Acad::eOk);
    auto* app = new AcDbRegAppTableRecord;
    app->setName(name);
    EXPECT_EQ(apps->add(app), Acad::eOk);
    app->close();
    apps->close();
}

std::string temp_dir() {
    // The static is set on the first call only, so every helper in the process shares one fresh
    // folder; if mkdtemp fails, "/tmp" itself is used.
    static std::string dir = [] {
        std::string t = "/tmp/vorn-db-test-XXXXXX";
        char* made = ::mkdtemp(t.data());
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

std::string run(const std::string& command) {
    // Standard error is merged into the pipe, and the output is read in 4096-byte chunks appended
    // in order; a failed popen gives an empty string.
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    return out;
}

std::string slurp(const std::wstring& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(vorn::win::to_utf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool write_bytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(vorn::win::to_utf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Closing flushes the buffer, so a failed write shows in the state tested here.
    return static_cast<bool>(out);
}

std::string sample_drawing(const char* version) {
    // The script runs once per test run; later calls only build the name, and the file for a given
    // version is not checked.
    static const std::string dir = [] {
        std::string d = temp_dir() + "/samples";
        std::filesystem::create_directories(d);
        std::string out = run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/fixtures/corpus/make_samples.py '" + d + "'");
        EXPECT_TRUE(std::filesystem::exists(d + "/sample-R2018.dxf")) << out;
        return d;
    }();
    return dir + "/sample-" + version + ".dxf";
}

std::wstring temp_file(const char* name) { return vorn::win::from_utf8(temp_dir() + "/" + name); }

}  // namespace dbtest
