// The bill of materials in-process: rows read from real block references of a drawing, merged by id,
// completed from a real catalogue file through the catalogue service, and the layer products'
// sub-shape pieces counted in layers.
#include "../vornbom.h"

#include "../service/vorndatamgr.h"
#include "shared/blkutil.h"
#include "shared/mkarxapp.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/rx/dictionary.h>
#include <mfc/driver.h>
#include <win/com.h>
#include <win/path.h>
#include <win/text.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FolderApp : public CMkArxApp {
public:
    const wchar_t* GetModuleFolder() override { return folder.c_str(); }
    std::wstring folder;
};

// The host's main thread has COM initialised, which the catalogue's XML reader relies on.
class ComEnvironment : public testing::Environment {
public:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};
[[maybe_unused]] testing::Environment* const com_environment = testing::AddGlobalTestEnvironment(new ComEnvironment);

AcRxDictionary* services() { return AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_SERVICE_DICTIONARY)); }

class Bom : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vorn_bom_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::copy_file(VORN_SOURCE_DIR "/arx/ui/tests/fixtures/bom.xml", root / "data" / "zareva.xml");
        app.folder = vorn::win::to_windows_path(root.string());
        previousApp = CMkArxApp::GetApp();
        CMkArxApp::SetApp(&app);
        previousDriver = vorn::mfc::set_active_driver(&driver);
        AcVornDataMgr::rxInit();  // once per process; again does nothing
        mgr = new AcVornDataMgr;
        services()->atPut(L"AcVornDataMgr", mgr);
        drawing = new AcDbDatabase(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(drawing);
        ASSERT_EQ(AcVornDataMgr::find(), mgr);
        ASSERT_TRUE(mgr->getDatabase()) << "the catalogue fixture does not load: "
                                        << (driver.boxes.empty() ? "" : vorn::win::to_utf8(driver.boxes[0].text.GetString()));
    }
    void TearDown() override {
        for (AcDbBlockReference* r : refs) delete r;
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        delete drawing;
        delete services()->remove(L"AcVornDataMgr");
        vorn::mfc::set_active_driver(previousDriver);
        CMkArxApp::SetApp(previousApp);
        fs::remove_all(root);
    }

    // A block with a line and the attribute definitions of the tags.
    AcDbObjectId block(const wchar_t* name, std::vector<const wchar_t*> tags) {
        AcDbVoidPtrArray entities;
        entities.append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
        for (const wchar_t* tag : tags) entities.append(new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", tag, L"?"));
        AcDbObjectId id;
        EXPECT_TRUE(CreateBlockDefinition(entities, name, id));
        return id;
    }

    // References of the block with those attribute values, read into the bill of materials.
    void place(AcDbObjectId block, const CStringMap& attributes, int count = 1) {
        for (int i = 0; i < count; ++i) {
            AcDbBlockReference* ref = nullptr;
            ASSERT_TRUE(InsertBlockWithAttributes(block, AcGePoint3d(i, 0, 0), 1, 0, ref));
            SetBlockAttributesFromMap(ref, attributes);
            target->AddRow(ReadBomRow(ref));
            refs.push_back(ref);
        }
    }
    void piece(const wchar_t* id, int count = 1) { place(plain(), {{L"ID", id}}, count); }
    void sub(const wchar_t* subShape, const wchar_t* id, int count) {
        place(layerPiece(), {{L"ID", id}, {L"SUBSHAPE", subShape}}, count);
    }
    AcDbObjectId plain() {
        if (plainBlock.isNull()) plainBlock = block(L"dlazdice", {L"ID"});
        return plainBlock;
    }
    AcDbObjectId layerPiece() {
        if (subBlock.isNull()) subBlock = block(L"vrstva_dil", {L"ID", L"SUBSHAPE"});
        return subBlock;
    }

    // Every row in the bill's order.
    std::vector<CStringMap> rows() {
        std::vector<CStringMap> out;
        CString id;
        target->GetFirstID(id);
        while (!target->IsEnd()) {
            CStringMap row;
            target->GetCurrentRow(row);
            out.push_back(row);
            target->GetNextID(id);
        }
        return out;
    }

    fs::path root;
    FolderApp app;
    CMkArxApp* previousApp = nullptr;
    vorn::mfc::TestDriver driver;
    vorn::mfc::DialogDriver* previousDriver = nullptr;
    AcVornDataMgr* mgr = nullptr;
    AcDbDatabase* drawing = nullptr;
    AcDbObjectId plainBlock, subBlock;
    std::vector<AcDbBlockReference*> refs;
    CVornBom bom;
    CVornBom* target = &bom;  // where placed pieces go
};

std::string at(const CStringMap& row, const wchar_t* key) {
    auto it = row.find(key);
    return it == row.end() ? "(none)" : vorn::win::to_utf8(it->second.GetString());
}

}  // namespace

TEST_F(Bom, TenReferencesOfOneIdAreOneRowWithTheCatalogueDetails) {
    piece(L"T4", 10);
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    const CStringMap& row = all[0];
    EXPECT_EQ(at(row, L"ID"), "T4");
    EXPECT_EQ(at(row, L"COUNT"), "10");
    EXPECT_EQ(at(row, L"DESCRIPTION"), "Dlaždice čtyři na metr");
    EXPECT_EQ(at(row, L"COLOR"), "PŘÍRODNÍ");
    EXPECT_EQ(at(row, L"FINISH"), "STANDARD");
    EXPECT_EQ(at(row, L"PRICE"), "100.00");
    EXPECT_EQ(at(row, L"AREARATIO"), "0.2500");
    EXPECT_EQ(at(row, L"AREA"), "2.5000");
    EXPECT_EQ(at(row, L"UNIT"), "m2");
    EXPECT_EQ(at(row, L"PRICETOTAL"), "250.00");
}

// Price totals: by the piece for "ks", by the area for "m2"; a coefficient that is 0 or no number
// gives no area ("-") and a total of 0.00 instead of an infinite area.
TEST_F(Bom, PriceTotalsFollowTheUnitAndACoefficientOfNoneGivesNoArea) {
    piece(L"TK", 3);
    piece(L"T0", 2);
    piece(L"TX", 4);
    piece(L"T4", 3);
    struct Want {
        const char* unit;
        const char* ratio;
        const char* area;
        const char* total;
    };
    const Want want[] = {{"ks", "0.5000", "1.5000", "151.50"},
                         {"m2", "-", "-", "0.00"},
                         {"m2", "-", "-", "0.00"},
                         {"m2", "0.2500", "0.7500", "75.00"}};
    auto all = rows();
    ASSERT_EQ(all.size(), std::size(want));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(at(all[i], L"ID"));
        EXPECT_EQ(at(all[i], L"UNIT"), want[i].unit);
        EXPECT_EQ(at(all[i], L"AREARATIO"), want[i].ratio);
        EXPECT_EQ(at(all[i], L"AREA"), want[i].area);
        EXPECT_EQ(at(all[i], L"PRICETOTAL"), want[i].total);
    }
}

TEST_F(Bom, APieceTheCatalogueLacksKeepsItsIdAndCount) {
    piece(L"NENI-V-KATALOGU", 2);
    place(block(L"bez_id", {L"JINE"}), {{L"JINE", L"x"}});
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (CStringMap{{L"ID", L"NENI-V-KATALOGU"}, {L"COUNT", L"2"}}));
}

// 5, 14, 12 and 6 pieces of the four sub-shapes make one layer; one piece more needs a second.
TEST_F(Bom, SubShapePiecesOfALayerProductAreCountedInWholeLayers) {
    struct Case {
        int first, second, third, fourth;
        const char* layers;
    };
    const Case cases[] = {{5, 14, 12, 6, "1"}, {6, 14, 12, 6, "2"}, {1, 0, 0, 0, "1"}, {5, 29, 0, 0, "3"},
                          {0, 0, 0, 13, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second << " " << c.third << " " << c.fourth);
        CVornBom fresh;
        target = &fresh;
        sub(L"KIPRAN1", L"TKI", c.first);
        sub(L"kipran2", L"TKI", c.second);
        sub(L"KIPRAN3", L"TKI", c.third);
        sub(L"KIPRAN4", L"TKI", c.fourth);
        fresh.AggregateLayers();
        auto all = rows();
        target = &bom;
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(at(all[0], L"ID"), "TKI");
        EXPECT_EQ(at(all[0], L"COUNT"), c.layers);
        EXPECT_EQ(at(all[0], L"DESCRIPTION"), "VORN - KIPRAN vrstva");
        EXPECT_EQ(at(all[0], L"CHECK"), "(none)");
    }
}

// A whole layer placed as one piece and the layers of its pattern's pieces are one row.
TEST_F(Bom, ALayerPlacedWholeAndItsPatternsLayersAreOneRow) {
    piece(L"T4");
    piece(L"TKI");
    sub(L"KIPRAN1", L"TKI", 6);
    piece(L"TKI");
    bom.AggregateLayers();
    auto all = rows();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(at(all[0], L"ID"), "T4");
    EXPECT_EQ(at(all[1], L"ID"), "TKI");
    EXPECT_EQ(at(all[1], L"COUNT"), "4");
    EXPECT_EQ(at(all[1], L"AREA"), "5.0000");
    EXPECT_EQ(at(all[1], L"PRICETOTAL"), "2000.00");
}

// A sub-shape that no layer of its line is made of keeps its count of pieces and is marked for a
// check by hand, beside the row of the layers; both rows are reached by position.
TEST_F(Bom, ASubShapeWithoutALayerLineKeepsItsCountAndIsMarked) {
    sub(L"KIPRAN1", L"TKI", 5);
    sub(L"NEZNAMY1", L"TKI", 7);
    sub(L"HOBRA4", L"TKI", 3);
    bom.AggregateLayers();
    auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(at(all[0], L"COUNT"), "7");
    EXPECT_EQ(at(all[0], L"CHECK"), "Počet udává kusy dílu NEZNAMY1, ne vrstvy; zkontrolujte jej manuálně.");
    EXPECT_EQ(at(all[0], L"AREA"), "-");
    EXPECT_EQ(at(all[1], L"COUNT"), "3");
    EXPECT_EQ(at(all[1], L"CHECK"), "Počet udává kusy dílu HOBRA4, ne vrstvy; zkontrolujte jej manuálně.");
    EXPECT_EQ(at(all[2], L"COUNT"), "1");
    EXPECT_EQ(at(all[2], L"CHECK"), "(none)");
    for (const CStringMap& row : all) {
        EXPECT_EQ(at(row, L"ID"), "TKI");
        EXPECT_EQ(at(row, L"DESCRIPTION"), "VORN - KIPRAN vrstva");
    }
}

// Pieces of two lines under one piece id: the count ends, and the row asks for a check by hand.
TEST_F(Bom, MixedLinesUnderOnePieceIdEndAndAreMarked) {
    sub(L"KIPRAN1", L"TKI", 11);
    sub(L"HOBRA1", L"TKI", 2);
    bom.AggregateLayers();
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(at(all[0], L"COUNT"), "1");
    EXPECT_EQ(at(all[0], L"CHECK"), "Díly různých vrstev pod jedním kódem: počet vrstev zkontrolujte manuálně.");
}

// A glass-block pallet piece stands for twenty, whatever the case of its block's name.
TEST_F(Bom, AGlassBlockPalletPieceCountsTwentyInAnyCase) {
    place(block(L"zibota_skl2_roh", {L"ID"}), {{L"ID", L"TZ"}}, 2);
    place(block(L"ZIBOTA_SKL1", {L"ID"}), {{L"ID", L"TZ"}});
    place(block(L"ZIBOTA_SKL4", {L"ID"}), {{L"ID", L"TZ"}});
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(at(all[0], L"COUNT"), "61");
    EXPECT_EQ(at(all[0], L"PRICETOTAL"), "122.00");
}

TEST_F(Bom, RowsWithoutAnIdAreIgnored) {
    bom.AddRow({{L"COUNT", L"4"}});
    bom.AddRow({{L"ID", L""}, {L"COUNT", L"4"}});
    CString id;
    EXPECT_FALSE(bom.GetFirstID(id));
    EXPECT_TRUE(bom.IsEnd());
    EXPECT_EQ(bom.GetRowCount(), 0);
}
