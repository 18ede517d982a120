// The groups of a block's record that this platform does not model (another program's 280 and 281,
// and any others): kept as read, in their order, through every way a record is copied.
#include "test_support.h"

#include <win/text.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// A record's groups in its own segment after its name and flags, as the file writes them; those a
// copy of the drawing holds; and the record whose content a copy of it takes.
struct Case {
    const char* name;
    Groups groups;
    Groups kept;
    const char* takes;
    bool markers = true;  // false: a record without subclass markers, whose groups cannot be told apart
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"FLAGS", {{280, "1"}, {281, "0"}}, {{280, "1"}, {281, "0"}}, "MORE"},
        {"REVERSED", {{281, "0"}, {280, "1"}}, {{281, "0"}, {280, "1"}}, "ALONE"},
        {"ALONE", {{280, "1"}}, {{280, "1"}}, "BEFORE"},
        {"MORE", {{280, "0"}, {281, "1"}, {282, "5"}}, {{280, "0"}, {281, "1"}, {282, "5"}}, "FLAGS"},
        {"BEFORE", {{290, "1"}, {280, "0"}, {281, "1"}}, {{290, "1"}, {280, "0"}, {281, "1"}}, "TWICE"},
        {"TWICE", {{280, "1"}, {281, "1"}, {280, "0"}}, {{280, "1"}, {281, "1"}, {280, "0"}}, "FLAGS"},
        // A group naming a handle the drawing lacks is dropped after the read.
        {"DANGLING", {{280, "1"}, {281, "0"}, {331, "FFFF"}}, {{280, "1"}, {281, "0"}}, "DANGLING"},
        {"FLAT", {{280, "1"}, {281, "0"}}, {}, "FLAGS", false},
    };
    return all;
}

const Case& case_named(const std::string& name) {
    for (const Case& c : cases())
        if (name == c.name) return c;
    return cases().front();
}

std::string drawing() {
    std::ostringstream f;
    f << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n"
         "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n";
    unsigned handle = 0x20;
    auto hex = [&] {
        std::ostringstream h;
        h << std::hex << std::uppercase << ++handle;
        return h.str();
    };
    auto record = [&](const std::string& name, const Groups& groups, bool markers) {
        f << "0\nBLOCK_RECORD\n5\n" << hex() << "\n330\n1\n";
        if (markers) f << "100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n";
        f << "2\n" << name << "\n70\n0\n";
        for (const auto& [code, value] : groups) f << code << "\n" << value << "\n";
    };
    record("*Model_Space", {}, true);
    record("*Paper_Space", {}, true);
    for (const Case& c : cases()) record(c.name, c.groups, c.markers);
    f << "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    auto block = [&](const std::string& name) {
        f << "0\nBLOCK\n5\n" << hex() << "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n" << name
          << "\n70\n0\n10\n0\n20\n0\n30\n0\n";
        f << "0\nENDBLK\n5\n" << hex() << "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n";
    };
    block("*Model_Space");
    block("*Paper_Space");
    for (const Case& c : cases()) block(c.name);
    f << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    return f.str();
}

// Each block record of the file by name: its groups after its flags (70), up to the next record.
std::map<std::string, Groups> records_of(const std::string& bytes) {
    std::istringstream in(bytes);
    std::vector<std::pair<int, std::string>> all;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) all.emplace_back(std::stoi(code), value);
    std::map<std::string, Groups> records;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] != std::pair<int, std::string>(0, "BLOCK_RECORD")) continue;
        std::string name;
        Groups after;
        bool flags = false;
        for (std::size_t k = i + 1; k < all.size() && all[k].first != 0; ++k) {
            if (all[k].first == 2) name = all[k].second;
            else if (all[k].first == 70) flags = true;
            else if (flags) after.push_back(all[k]);
        }
        records[name] = after;
    }
    return records;
}

AcDbObjectId record_named(AcDbDatabase& db, const std::string& name) {
    return dbtest::blockNamed(db, vorn::win::from_utf8(name).c_str());
}

// A copy of the record (clone) in the table under that name.
void add_clone(AcDbDatabase& db, const std::string& of, const std::string& name) {
    AcDbObjectPointer<AcDbBlockTableRecord> original(record_named(db, of), AcDb::kForRead);
    ASSERT_EQ(original.openStatus(), Acad::eOk);
    auto* copy = AcDbBlockTableRecord::cast(original->clone());
    ASSERT_NE(copy, nullptr);
    original.close();
    ASSERT_EQ(copy->setName(vorn::win::from_utf8(name).c_str()), Acad::eOk);
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db.getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(bt->add(copy), Acad::eOk);
    bt->close();
    copy->close();
}

// The record takes the content of another (copyFrom, which takes its name too), then its own name back.
void copy_into(AcDbDatabase& db, const std::string& from, const std::string& into) {
    AcDbObjectPointer<AcDbBlockTableRecord> source(record_named(db, from), AcDb::kForRead);
    AcDbObjectPointer<AcDbBlockTableRecord> target(record_named(db, into), AcDb::kForWrite);
    ASSERT_EQ(source.openStatus(), Acad::eOk);
    ASSERT_EQ(target.openStatus(), Acad::eOk);
    ASSERT_EQ(target->copyFrom(source.object()), Acad::eOk);
    EXPECT_EQ(target->setName(vorn::win::from_utf8(into).c_str()), Acad::eOk);
}

}  // namespace

// A drawing whose block records hold groups this platform does not model, alone, in pairs and
// with others, in every order: its copy writes each record's groups as read (but a dangling handle),
// and so do a copy of each record, a record renamed in a transaction that is then aborted, a record
// that took another's content, and the copy of the copy.
TEST(BlockRecord, GroupsItDoesNotModelAreKeptInTheirOrderThroughEveryCopy) {
    const std::wstring path = dbtest::temp_file("block-record-groups.dxf");
    const std::wstring copy = dbtest::temp_file("block-record-groups-copy.dxf");
    const std::wstring again = dbtest::temp_file("block-record-groups-again.dxf");
    ASSERT_TRUE(dbtest::write_bytes(path, drawing()));
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
        ASSERT_EQ(vorn::db::last_file_warnings().size(), 1u);
        EXPECT_NE(vorn::db::last_file_warnings()[0].find(L"group 331 of the table record \"DANGLING\" names the handle FFFF"),
                  std::wstring::npos);
        for (const Case& c : cases()) add_clone(db, c.name, std::string(c.name) + "-CLONE");
        for (const Case& c : cases()) add_clone(db, c.name, std::string(c.name) + "-TAKES");
        for (const Case& c : cases()) copy_into(db, c.takes, std::string(c.name) + "-TAKES");
        AcDbTransactionManager* tm = db.transactionManager();
        tm->startTransaction();
        for (const Case& c : cases()) {
            AcDbBlockTableRecord* b = nullptr;
            ASSERT_EQ(vorn_get_object(tm, b, record_named(db, c.name), AcDb::kForWrite), Acad::eOk);
            ASSERT_EQ(b->setName(vorn::win::from_utf8(std::string(c.name) + "-RENAMED").c_str()), Acad::eOk);
        }
        ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
        ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    }
    {
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(copy.c_str()), Acad::eOk);
        for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
        ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
    }
    for (const std::wstring& file : {copy, again}) {
        const std::map<std::string, Groups> records = records_of(dbtest::slurp(file));
        EXPECT_EQ(records.size(), 2 + 3 * cases().size()) << vorn::win::to_utf8(file);
        for (const Case& c : cases()) {
            const std::pair<std::string, Groups> expected[] = {
                {c.name, c.kept},
                {std::string(c.name) + "-CLONE", c.kept},
                {std::string(c.name) + "-TAKES", case_named(c.takes).kept},
            };
            for (const auto& [name, want] : expected) {
                auto found = records.find(name);
                ASSERT_NE(found, records.end()) << name;
                EXPECT_EQ(found->second, want) << name << " in " << vorn::win::to_utf8(file);
            }
        }
    }
}
