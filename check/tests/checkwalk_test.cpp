// The check and conversion walks over a drawing built here: references in model space, paper space
// and inside a block definition, with and without "ID" attributes, one that cannot be opened.
#include "checkwalk.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/open.h>
#include <arx/db/text.h>

#include <win/path.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns a fixture name into the wide Windows-style path the loaders take.
std::wstring fixture(const char* name) {
    return vorn::win::to_windows_path(std::string(VORN_SOURCE_DIR) + "/check/tests/fixtures/" + name);
}

// One placed reference: where it lies and its attributes (tag, text).
struct Placed {
    // `owner` is the name given to place, and `id` is set when the reference is appended to that
    // owner.
    const wchar_t* owner = nullptr;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> attributes;
    AcDbObjectId id;
};

class Walk : public ::testing::Test {
protected:
    // Each test gets a fresh database holding the two empty blocks "kus" and "vzor".
    void SetUp() override {
        db = std::make_unique<AcDbDatabase>();
        piece = addBlock(L"kus");
        pattern = addBlock(L"vzor");
    }

    // Closes the record and the table before returning so later opens of them succeed.
    AcDbObjectId addBlock(const wchar_t* name) {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord();
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return id;
    }

    // Returns a null id when the table cannot be read or the name is absent; place's open
    // assertion then fails.
    AcDbObjectId ownerId(const wchar_t* owner) {
        AcDbBlockTable* table = nullptr;
        AcDbObjectId id;
        if (db->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(owner, id);
            table->close();
        }
        return id;
    }

    // Places a reference of "kus" (or of "vzor" for a reference without attributes) in the owner.
    using Attributes = std::vector<std::pair<const wchar_t*, const wchar_t*>>;
    // The reference sits at x = 100 × the number already placed, so the fourth one is at x = 300.
    // Attributes are appended only after the reference belongs to its owner. A failed assertion
    // returns early, before the Placed entry is recorded.
    void place(const wchar_t* where, Attributes attributes, AcDbObjectId block = AcDbObjectId::kNull) {
        Placed p;
        p.owner = where;
        p.attributes = std::move(attributes);
        AcDbBlockTableRecord* owner = nullptr;
        ASSERT_EQ(acdbOpenObject(owner, ownerId(p.owner), AcDb::kForWrite), Acad::eOk);
        auto* ref = new AcDbBlockReference(AcGePoint3d(placed.size() * 100.0, 0, 0), block.isNull() ? piece : block);
        ASSERT_EQ(owner->appendAcDbEntity(p.id, ref), Acad::eOk);
        owner->close();
        for (auto& [tag, text] : p.attributes) {
            auto* attribute = new AcDbAttribute(AcGePoint3d::kOrigin, text, tag);
            ASSERT_EQ(ref->appendAttribute(attribute), Acad::eOk);
            attribute->close();
        }
        ref->close();
        placed.push_back(p);
    }

    // Ten references: seven in model space, one in paper space and two inside the "vzor"
    // definition.
    void placeAll() {
        place(ACDB_MODEL_SPACE, {{L"ID", L"CE00-00101-06"}});
        place(ACDB_MODEL_SPACE, {{L"id", L"CE00-00501-06"}});          // a lower-case tag is the piece id too
        place(ACDB_MODEL_SPACE, {{L"ID", L"ce00-00101-06"}});          // differs from a catalogue id in case
        place(ACDB_MODEL_SPACE, {{L"ID", L"XX99-99999-99"}});
        place(ACDB_MODEL_SPACE, {{L"NAME", L"CE00-00101-06"}});        // no piece id at all
        place(ACDB_MODEL_SPACE, {{L"ID", L"XX"}, {L"Id", L"KO00-01401-06"}});  // valid through either
        // A reference of "vzor", which has no attributes and so no piece id.
        place(ACDB_MODEL_SPACE, {}, pattern);
        place(ACDB_PAPER_SPACE, {{L"ID", L"XX99-99999-99"}});
        place(L"vzor", {{L"ID", L"CE00-00101-06"}});
        place(L"vzor", {{L"ID", L"OLD-A"}});
    }

    // What the walk must count, computed from what was placed.
    struct Counts {
        int total = 0, found = 0, invalid = 0;
    };
    // Recounts by hand what the walk should report. Only the tags "ID", "id" and "Id" hold a piece
    // id, and a reference is valid if any of them matches a listed id exactly, case included. An
    // unopenable index adds to the total only. With the test catalogue, placeAll gives 10, 8 and
    // 4.
    Counts expected(const std::vector<std::wstring>& valid, const std::vector<size_t>& unopenable = {}) const {
        Counts c;
        for (size_t i = 0; i < placed.size(); ++i) {
            ++c.total;
            if (std::find(unopenable.begin(), unopenable.end(), i) != unopenable.end()) continue;
            bool has = false, ok = false;
            for (auto& [tag, text] : placed[i].attributes) {
                if (std::wstring(tag) != L"ID" && std::wstring(tag) != L"id" && std::wstring(tag) != L"Id") continue;
                has = true;
                ok = ok || std::find(valid.begin(), valid.end(), text) != valid.end();
            }
            c.found += has;
            c.invalid += has && !ok;
        }
        return c;
    }

    // Joins the reference's attribute texts with commas in iterator order, for example
    // "NEW-B,UNKNOWN". Attributes that fail to open are skipped, and a reference that cannot be
    // opened gives "<unopenable>".
    std::wstring idOf(size_t index) {
        AcDbBlockReference* ref = nullptr;
        if (acdbOpenObject(ref, placed[index].id, AcDb::kForRead) != Acad::eOk) return L"<unopenable>";
        std::wstring text;
        std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
        for (; !it->done(); it->step()) {
            AcDbAttribute* a = nullptr;
            if (ref->openAttribute(a, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
            text += std::wstring(text.empty() ? L"" : L",") + a->textStringConst();
            a->close();
        }
        ref->close();
        return text;
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId piece, pattern;
    std::vector<Placed> placed;
};

}  // namespace

TEST_F(Walk, TheCheckCountsEveryReferenceAndTheInvalidOnes) {
    placeAll();
    CVornIdMap ids;
    ASSERT_TRUE(ids.load(fixture("ids.xml").c_str(), nullptr, nullptr));
    CVornCheckResult result;
    std::vector<long> progress;
    // Records index as a percent of total, using 1 in place of a zero total.
    auto record = [](long total, long index, void* data) {
        static_cast<std::vector<long>*>(data)->push_back(index * 100 / (total ? total : 1));
        return 1;
    };
    ASSERT_TRUE(checkDrawing(db.get(), &ids, result, record, &progress));
    Counts want = expected(ids.ids());
    EXPECT_EQ(want.total, 10);
    EXPECT_EQ(want.found, 8);
    EXPECT_EQ(want.invalid, 4);
    EXPECT_EQ(result.getTotal(), want.total);
    EXPECT_EQ(result.getFound(), want.found);
    EXPECT_EQ(result.invalidCount(), want.invalid);
    EXPECT_EQ(result.convertedCount(), 0);
    // The first invalid reference is the lower-case id at index 2, so the id comparison is
    // case-sensitive.
    EXPECT_EQ(result.invalid()[0], placed[2].id);
    // Progress is told once per block table record, never going back.
    EXPECT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(Walk, AReferenceThatCannotBeOpenedIsCountedInTheTotalOnly) {
    placeAll();
    CVornIdMap ids;
    ASSERT_TRUE(ids.load(fixture("ids.xml").c_str(), nullptr, nullptr));
    AcDbBlockReference* held = nullptr;
    // The reference is held open for write so the walk cannot open it; it is closed only after the
    // walk.
    ASSERT_EQ(acdbOpenObject(held, placed[3].id, AcDb::kForWrite), Acad::eOk);
    CVornCheckResult result;
    ASSERT_TRUE(checkDrawing(db.get(), &ids, result, nullptr, nullptr));
    held->close();
    Counts want = expected(ids.ids(), {3});
    EXPECT_EQ(result.getTotal(), want.total);
    EXPECT_EQ(result.getFound(), want.found);
    EXPECT_EQ(result.invalidCount(), want.invalid);
    // Index 3 had an id, so skipping it drops `found` from 8 to 7.
    EXPECT_EQ(want.found, 7);
}

TEST_F(Walk, ADrawingWithoutPiecesCountsItsReferencesOnly) {
    place(ACDB_MODEL_SPACE, {});
    place(ACDB_MODEL_SPACE, {{L"NAME", L"x"}});
    CVornIdMap ids;
    ASSERT_TRUE(ids.load(fixture("ids.xml").c_str(), nullptr, nullptr));
    CVornCheckResult result;
    ASSERT_TRUE(checkDrawing(db.get(), &ids, result, nullptr, nullptr));
    EXPECT_EQ(result.getTotal(), 2);
    EXPECT_EQ(result.getFound(), 0);
    EXPECT_EQ(result.invalidCount(), 0);
}

// From the ids seen below, the map takes OLD-A to MID-A, MID-A to NEW-A and OLD-B to NEW-B. The
// first run rewrites indexes 0, 1 and 3; index 0 stops at MID-A rather than going on to NEW-A.
TEST_F(Walk, EachConversionAppliesOneStepOfAChainedMap) {
    place(ACDB_MODEL_SPACE, {{L"ID", L"OLD-A"}});
    place(ACDB_MODEL_SPACE, {{L"id", L"OLD-B"}});
    place(ACDB_MODEL_SPACE, {{L"ID", L"old-a"}});  // differs from a key in case: left alone
    place(L"vzor", {{L"ID", L"MID-A"}});
    place(ACDB_MODEL_SPACE, {});
    CVornUpdateMap map;
    ASSERT_TRUE(map.load(fixture("chained.dat").c_str(), nullptr, nullptr));
    CVornCheckResult result;
    ASSERT_TRUE(convertDrawing(db.get(), &map, result, nullptr, nullptr));
    EXPECT_EQ(result.getTotal(), 5);
    EXPECT_EQ(result.getFound(), 4);
    EXPECT_EQ(result.convertedCount(), 3);
    EXPECT_EQ(result.invalidCount(), 0);
    EXPECT_EQ(idOf(0), L"MID-A");
    EXPECT_EQ(idOf(1), L"NEW-B");
    EXPECT_EQ(idOf(2), L"old-a");
    EXPECT_EQ(idOf(3), L"NEW-A");

    // Reusing `result` shows that each run's counts start fresh: the second run converts only
    // index 0, and the third converts nothing while still finding four.
    ASSERT_TRUE(convertDrawing(db.get(), &map, result, nullptr, nullptr));
    EXPECT_EQ(result.convertedCount(), 1);
    EXPECT_EQ(idOf(0), L"NEW-A");
    ASSERT_TRUE(convertDrawing(db.get(), &map, result, nullptr, nullptr));
    EXPECT_EQ(result.convertedCount(), 0);
    EXPECT_EQ(result.getFound(), 4);
}

// Only OLD-B has a mapping; the reference counts once as converted and keeps UNKNOWN.
TEST_F(Walk, AReferenceWithTwoIdsCountsOnceWhenEitherWasRewritten) {
    place(ACDB_MODEL_SPACE, {{L"ID", L"OLD-B"}, {L"ID", L"UNKNOWN"}});
    CVornUpdateMap map;
    ASSERT_TRUE(map.load(fixture("chained.dat").c_str(), nullptr, nullptr));
    CVornCheckResult result;
    ASSERT_TRUE(convertDrawing(db.get(), &map, result, nullptr, nullptr));
    EXPECT_EQ(result.convertedCount(), 1);
    EXPECT_EQ(idOf(0), L"NEW-B,UNKNOWN");
}

TEST_F(Walk, AMissingDatabaseOrListIsAFailure) {
    CVornIdMap ids;
    CVornUpdateMap map;
    CVornCheckResult result;
    // The preset total is cleared even though the walk fails on a null database.
    result.setTotal(5);
    EXPECT_FALSE(checkDrawing(nullptr, &ids, result, nullptr, nullptr));
    EXPECT_EQ(result.getTotal(), 0);
    EXPECT_FALSE(checkDrawing(db.get(), nullptr, result, nullptr, nullptr));
    EXPECT_FALSE(convertDrawing(nullptr, &map, result, nullptr, nullptr));
    EXPECT_FALSE(convertDrawing(db.get(), nullptr, result, nullptr, nullptr));
}

// A non-positive total gives 0, shares are cut down (1 of 3 gives 33), and an index past the total
// gives 100. The last case keeps values beyond the 32-bit range and still expects 50.
TEST(CheckProgress, IsAShareInPercentAndZeroForAnEmptyTotal) {
    struct Case {
        long total, index;
        int percent;
    } cases[] = {{0, 0, 0}, {0, 5, 0}, {-3, 1, 0}, {3, 1, 33}, {3, 2, 66}, {7, 7, 100}, {200, 1, 0}, {5, 9, 100},
                 {2147483647L * 4, 2147483647L * 2, 50}};
    for (auto& c : cases) EXPECT_EQ(progressPercent(c.total, c.index), c.percent) << c.total << " " << c.index;
}
