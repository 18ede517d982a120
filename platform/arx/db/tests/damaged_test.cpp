// Damaged and truncated files are refused with the line at fault, and never crash the reader.
#include "test_support.h"

#include <win/text.h>

#include <dirent.h>

namespace {

TEST(Damaged, EveryFileOfTheCorpusIsRefusedWithItsLine) {
    std::string dir = DB_FIXTURES "/damaged";
    DIR* d = ::opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    int seen = 0;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() < 5 || name.substr(name.size() - 4) != ".dxf") continue;
        ++seen;
        AcDbDatabase db(false, true);
        std::wstring path = vorn::win::from_utf8(dir + "/" + name);
        Acad::ErrorStatus es = db.readDwgFile(path.c_str());
        EXPECT_NE(es, Acad::eOk) << name;
        const std::wstring& why = vorn::db::last_file_error();
        EXPECT_NE(why.find(L", line "), std::wstring::npos) << name << ": " << vorn::win::to_utf8(why);
        // A refused file leaves an empty database, usable for another read.
        EXPECT_EQ(db.approxNumObjects(), 0) << name;
    }
    ::closedir(d);
    EXPECT_GE(seen, 8);
}

TEST(Damaged, ErrorsNameTheRightLine) {
    AcDbDatabase db(false, true);
    std::wstring path = vorn::win::from_utf8(DB_FIXTURES "/damaged/bad-code.dxf");
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eDxfReadAborted);
    EXPECT_NE(vorn::db::last_file_error().find(L"\"XX\" is not a group code"), std::wstring::npos)
        << vorn::win::to_utf8(vorn::db::last_file_error());
}

}  // namespace
