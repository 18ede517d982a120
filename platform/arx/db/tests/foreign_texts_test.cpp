// Texts of drawings in every code page, and the units a new drawing names: each drawing is written by
// a script in its code page, opened, saved, and its copy read back by ezdxf.
#include "test_support.h"

#include <win/codepage.h>
#include <win/text.h>

#include <filesystem>

namespace {

const std::string kScript = "/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/codepage_check.py";

std::string joined(const std::vector<std::wstring>& lines) {
    std::string s;
    for (const auto& l : lines) s += vorn::win::to_utf8(l) + "\n";
    return s;
}

TEST(ForeignTexts, EveryCodePageTheHeaderNamesIsReadAndTheCopyKeepsItsTexts) {
    ASSERT_EQ(GetACP(), 1250u);  // the process's ANSI code page of these tests
    struct Case {
        const char* header;  // "-": the header names no code page
        const char* codec;   // how the script encodes the file
        const char* text;
        const char* warning;  // a part of the one warning the file gives, or nothing
    } cases[] = {
        {"-", "cp1250", "Řádková vazba – kůň", nullptr},
        {"ANSI_1250", "cp1250", "Obrubník – žulový", nullptr},
        {"ansi_1250", "cp1250", "Dlažba Řádková", nullptr},
        {"ANSI_1251", "cp1251", "Плитка тротуарная", nullptr},
        {"ANSI_1257", "cp1257", "Bruģakmens ceļš", nullptr},
        {"Ansi_1252", "cp1252", "Pflasterstein Größe", nullptr},
        {"DOS852", "cp852", "Kostka žulová", nullptr},
        {"ANSI_932", "cp932", "舗装ブロック", nullptr},
        {"ANSI_77777", "cp1250", "Náměstí Míru",
         "the header names the code page \"ANSI_77777\", which is not known; its texts are read in the ANSI code page 1250"},
    };
    int k = 0;
    for (const Case& c : cases) {
        std::string original = dbtest::temp_dir() + "/codepage-" + std::to_string(k) + ".dxf";
        std::string copy = dbtest::temp_dir() + "/codepage-copy-" + std::to_string(k++) + ".dxf";
        std::string out = dbtest::run(kScript + " write '" + original + "' '" + c.header + "' " + c.codec + " '" + c.text + "'");
        ASSERT_TRUE(std::filesystem::exists(original)) << out;
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(vorn::win::from_utf8(original).c_str()), Acad::eOk) << c.header;
        std::string warnings = joined(vorn::db::last_file_warnings());
        if (c.warning) EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.header << "\n" << warnings;
        else EXPECT_EQ(warnings, "") << c.header;
        ASSERT_EQ(db.saveAs(vorn::win::from_utf8(copy).c_str()), Acad::eOk) << c.header;
        EXPECT_EQ(dbtest::run(kScript + " check '" + copy + "' '" + c.text + "'"), "SAME\n") << c.header << " " << c.text;
    }
}

// The units of a drawing as ezdxf reads them from its header ("None" where it names none).
std::string units_of(const std::string& path) {
    return dbtest::run("/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                       "print(d.header.get('\\$INSUNITS'), d.header.get('\\$MEASUREMENT'))\" '" + path + "'");
}

TEST(ForeignTexts, NewDrawingsNameMillimetresAndReadOnesKeepTheirUnits) {
    std::string made = dbtest::temp_dir() + "/units-new.dxf";
    {
        AcDbDatabase db;
        dbtest::add(db, new AcDbLine({5412300, 1108750, 0}, {5412500, 1108750, 0}));
        ASSERT_EQ(db.saveAs(vorn::win::from_utf8(made).c_str()), Acad::eOk);
    }
    EXPECT_EQ(units_of(made), "4 1\n");
    // A drawing in inches, imperial, keeps them; one that names none is given none.
    struct Case { const char* header; const char* expected; } cases[] = {
        {"  9\n$INSUNITS\n 70\n1\n  9\n$MEASUREMENT\n 70\n0\n", "1 0\n"},
        {"", "None None\n"},
    };
    int k = 0;
    for (const Case& c : cases) {
        std::string original = dbtest::temp_dir() + "/units-" + std::to_string(k) + ".dxf";
        std::string copy = dbtest::temp_dir() + "/units-copy-" + std::to_string(k++) + ".dxf";
        {
            std::FILE* f = std::fopen(original.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fprintf(f, "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n%s  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                            "  0\nLINE\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n"
                            "  0\nENDSEC\n  0\nEOF\n", c.header);
            std::fclose(f);
        }
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(vorn::win::from_utf8(original).c_str()), Acad::eOk);
        ASSERT_EQ(db.saveAs(vorn::win::from_utf8(copy).c_str()), Acad::eOk);
        EXPECT_EQ(units_of(copy), c.expected) << c.header;
    }
}

}  // namespace
