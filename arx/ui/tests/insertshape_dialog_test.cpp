// The insert-piece chooser on the real class library: which records it lists, the index it hands
// back, the thumbnail of the row changed (and none for a type without one), and OK without a row.
#include "../dlginsertshape.h"
#include "../resources/insert_res.h"

#include "shared/mkarxapp.h"

#include <mfc/driver.h>
#include <mfc/resources.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const vorn::mfc::res::Module kResources{InsertDialogs(), {}, {}, {}};
VORN_MODULE_RESOURCES(kResources);

// The application object whose module folder is the staged installation (its thumbnails).
class StagedApp : public CMkArxApp {
public:
    const wchar_t* GetModuleFolder() override {
        static std::wstring folder;
        folder = L"Z:";
        for (char c : std::string(VORN_STAGE_DIR)) folder += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        return folder.c_str();
    }
};

std::vector<VornRingPiece> ring_records() {
    std::vector<VornRingPiece> records(5);
    const wchar_t* types[] = {L"VORN - FOLA II R0,5 VNĚJŠÍ", L"VORN - FOLA II R0,5 VNITŘNÍ", L"VORN - FOLA II R1 VNĚJŠÍ",
                              L"VORN - FOLA II R1 VNITŘNÍ", L"VORN - FOLA II R2 VNĚJŠÍ"};
    for (int i = 0; i < 5; ++i) records[static_cast<std::size_t>(i)].type = types[i];
    return records;
}

struct Run {
    INT_PTR result = 0;
    int selection = -1;
    std::vector<vorn::mfc::MessageBoxRequest> boxes;
};

Run run_dialog(const std::vector<VornRingPiece>& records, const std::function<void(CDialog&)>& user) {
    StagedApp app;
    vorn::mfc::TestDriver driver;
    CDlgInsertShape dlg;
    dlg.SetShapes(records.data(), static_cast<int>(records.size()));
    driver.add_dialog(user);
    auto* old = vorn::mfc::set_active_driver(&driver);
    Run run;
    run.result = dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    run.selection = dlg.GetSelection();
    run.boxes = driver.boxes;
    CMkArxApp::SetApp(nullptr);
    return run;
}

HBITMAP picture(CDialog& dialog) { return static_cast<CStatic*>(dialog.GetDlgItem(insertshape_ids::kPicture))->GetBitmap(); }

// Chooses a row of the shape list, as a script's "select" line does.
std::string select_row(int row) { return "select " + std::to_string(insertshape_ids::kList) + " " + std::to_string(row); }

void act(CDialog& dialog, const std::string& line) {
    auto result = vorn::mfc::apply_dialog_action(dialog.GetSafeHwnd(), line);
    ASSERT_TRUE(result.ok) << line << ": " << result.message;
}

}  // namespace

// Records without a piece id are left out; the index handed back is the caller's, not the row's.
TEST(InsertShapeDialog, ListsTheRecordsWithAPieceAndGivesTheirIndex) {
    auto records = ring_records();
    records[1].pieceId = L"FR06-00101-25";
    records[3].pieceId = L"FR11-00101-25";
    std::string form;
    auto run = run_dialog(records, [&](CDialog& dialog) {
        form = vorn::mfc::dialog_text_form(dialog.GetSafeHwnd());
        EXPECT_NE(picture(dialog), nullptr);
        act(dialog, select_row(1));
        act(dialog, "ok");
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.selection, 3);
    EXPECT_NE(form.find("VORN - FOLA II R0,5 VNITŘNÍ"), std::string::npos) << form;
    EXPECT_NE(form.find("FR11-00101-25"), std::string::npos) << form;
    EXPECT_EQ(form.find("VORN - FOLA II R0,5 VNĚJŠÍ"), std::string::npos) << form;
}

// A type without a thumbnail file leaves the picture empty, not showing the previous row's.
TEST(InsertShapeDialog, AThumbnailThatFailsToLoadClearsThePicture) {
    auto records = ring_records();
    records[0].pieceId = L"FR05-00101-25";
    records[2].type = L"VORN - BEZ NÁHLEDU";
    records[2].pieceId = L"XX00-00000-00";
    auto run = run_dialog(records, [&](CDialog& dialog) {
        EXPECT_NE(picture(dialog), nullptr);
        act(dialog, select_row(1));
        EXPECT_EQ(picture(dialog), nullptr);
        act(dialog, select_row(0));
        EXPECT_NE(picture(dialog), nullptr);
        act(dialog, "cancel");
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.selection, -1);
}

// With no record carrying a piece there is no row: OK is refused with a box and the dialog stays.
TEST(InsertShapeDialog, OkWithoutARowIsRefused) {
    auto records = ring_records();
    bool still_open = false;
    auto run = run_dialog(records, [&](CDialog& dialog) {
        EXPECT_EQ(picture(dialog), nullptr);
        act(dialog, "ok");
        still_open = !vorn::mfc::dialog_has_ended(dialog.GetSafeHwnd());
        act(dialog, "cancel");
    });
    EXPECT_TRUE(still_open);
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.selection, -1);
    ASSERT_EQ(run.boxes.size(), 1u);
}
