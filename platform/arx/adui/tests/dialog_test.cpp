// The host's dialogs: remembered data across runs, picks from inside a dialog, bitmap buttons and
// controls that follow a resized frame.
#include <arx/adui.h>

#include <gtest/gtest.h>
#include <win/registry.h>
#include <win/shell.h>
#include <win/text.h>

#include <deque>
#include <filesystem>

namespace {

using namespace vorn::mfc::res;

// Control ids shared by the template below, the data exchange and the scripts ("set 1001", "click
// 1064").
enum : int { kDialog = 700, kName = 1001, kList = 1007, kPick = 1064, kDelete = 1073 };

// Positions are in dialog units, as in a dialog template.
const Control controls[] = {
    {.id = -1, .cls = L"Static", .text = L"Název:", .x = 7, .y = 9, .cx = 40, .cy = 8},
    {.id = kName, .cls = L"Edit", .style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, .x = 50, .y = 7, .cx = 100, .cy = 12},
    {.id = kPick, .cls = L"Button", .text = L"Vyberte zeď", .style = WS_TABSTOP, .x = 7, .y = 24, .cx = 60, .cy = 14},
    {.id = kDelete, .cls = L"Button", .text = L"DELETE|Vymazat zákrytovou desku", .style = BS_OWNERDRAW | WS_TABSTOP, .x = 160, .y = 6, .cx = 17, .cy = 16},
    {.id = kList, .cls = L"SysListView32", .style = LVS_REPORT | WS_BORDER, .x = 7, .y = 44, .cx = 170, .cy = 50},
    {.id = IDOK, .cls = L"Button", .text = L"OK", .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 73, .y = 100, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .cls = L"Button", .text = L"Storno", .style = WS_TABSTOP, .x = 127, .y = 100, .cx = 50, .cy = 14},
};
// WS_THICKFRAME makes the dialog resizable, so a restored placement keeps its size and the resize
// test can grow the frame.
const Dialog dialogs[] = {{.id = kDialog, .caption = L"Zeď - vlastnosti", .style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                           .cx = 184, .cy = 120, .controls = controls}};
const COLORREF colours[] = {RGB(255, 255, 255), RGB(200, 0, 0)};
const char* const cross[] = {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"};
// An 8 × 8 cross whose '#' pixels take the red of colours, the colour the last test looks for in
// the drawn button.
const Bitmap bitmaps[] = {{.name = L"DELETE", .pixmap = {.width = 8, .height = 8, .keys = ".#", .colors = colours, .rows = cross}}};
// Both the dialog template and the button's bitmap come from these tables in the tests.
const Module resources{dialogs, bitmaps, {}, {}};

class CDlgRemember : public CAcUiDialog {
public:
    CDlgRemember() : CAcUiDialog(kDialog) {
        // A root key of the test's own, separate from the product's.
        SetRootKey(L"Software\\Test\\Product");
        // The name keys both the remembered "Name" and the window placement.
        SetDialogName(L"VornMenu:DlgRemember");
    }
    CString m_name;
    CAdUiBitmapButton m_delete;
    CAdUiListCtrl m_list;
    bool picked_while_hidden = false;

    void DoDataExchange(CDataExchange* dx) override {
        CAcUiDialog::DoDataExchange(dx);
        DDX_Control(dx, kDelete, m_delete);
        DDX_Control(dx, kList, m_list);
        DDX_Text(dx, kName, m_name);
    }
    BOOL OnInitDialog() override {
        // The base call runs data exchange, which subclasses m_delete and m_list, and restores the
        // placement before the anchors are set.
        CAcUiDialog::OnInitDialog();
        // The button's text is read only after subclassing, since AutoLoad needs the window.
        m_delete.AutoLoad();
        StretchControlXY(kList, 100, 100);
        MoveControlXY(IDOK, 100, 100);
        MoveControlXY(IDCANCEL, 100, 100);
        // No default is given, so with nothing stored m_name stays empty.
        GetDialogData(L"Name", m_name);
        // Pushes the loaded name into the edit control.
        DisplayData();
        return TRUE;
    }
    void OnOK() override {
        // Pulls the edit text into m_name; a failed exchange keeps the dialog open.
        if (!ValidateData()) return;
        // An empty name keeps the dialog open after the warning, and nothing is stored.
        if (m_name.IsEmpty()) {
            MessageBox(L"Zadejte název.", L"Neplatné zadání", MB_ICONEXCLAMATION);
            return;
        }
        // Only OK stores the name; cancel leaves the earlier value.
        SetDialogData(L"Name", m_name);
        EndDialog(IDOK);
    }

protected:
    afx_msg void OnPick() {
        BeginEditorCommand();
        // Checked between the two calls, while the dialog is meant to be hidden.
        picked_while_hidden = !IsWindowVisible();
        CompleteEditorCommand(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDlgRemember, CAcUiDialog)
    ON_BN_CLICKED(kPick, OnPick)
END_MESSAGE_MAP()

struct Store : ::testing::Test {
    // Each test gets a fresh directory of registry files, so no test sees values another left
    // behind.
    void SetUp() override {
        dir = std::filesystem::path(VORN_BINARY_DIR) / "platform/arx/adui/tests/registry" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        vorn::win::set_registry_files((dir / "machine.reg").string(), (dir / "user.reg").string());
        // Every transcript line is collected as UTF-8 for has() to search.
        vorn::win::set_transcript_hook(
            [](void* self, const std::wstring& l) { static_cast<Store*>(self)->lines.push_back(vorn::win::to_utf8(l)); }, this);
    }
    void TearDown() override {
        // Turns off the redirection and the hook so later tests start without them.
        vorn::win::set_registry_files("", "");
        vorn::win::set_transcript_hook(nullptr, nullptr);
    }
    INT_PTR run(CDialog& dlg, std::deque<std::string> script) {
        vorn::mfc::ScriptDriver driver(
            [&]() -> std::optional<std::string> {
                if (script.empty()) return std::nullopt;
                auto l = script.front();
                script.pop_front();
                return l;
            },
            [&](const std::string& line, const std::string& m) { errors.push_back(line + ": " + m); });
        // The script driver is active only for this modal run; the previous driver comes back
        // afterwards.
        auto* old = vorn::mfc::set_active_driver(&driver);
        INT_PTR r = dlg.DoModal();
        vorn::mfc::set_active_driver(old);
        return r;
    }
    bool has(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

}  // namespace

VORN_MODULE_RESOURCES(resources);

TEST_F(Store, AScriptedDialogValidatesStaysOpenClosesWithOkAndRemembersItsData) {
    {
        CDlgRemember dlg;
        // The first "ok" meets an empty name, so the warning appears and "answer ok" dismisses it;
        // the dialog closes with the second "ok".
        EXPECT_EQ(run(dlg, {"ok", "answer ok", "set 1001 VORN - FENDRA", "ok"}), IDOK);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(has("[message box \"Neplatné zadání\" warning ok] Zadejte název."));
    }
    {
        CDlgRemember again;
        // The second run finds the stored name in the edit control, then changes it and cancels.
        EXPECT_EQ(run(again, {"expect 1001 VORN - FENDRA", "set 1001 jiný", "cancel"}), IDCANCEL);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // Cancel stores nothing: the value of the last OK stays.
    CDlgRemember third;
    EXPECT_EQ(run(third, {"expect 1001 VORN - FENDRA", "cancel"}), IDCANCEL);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Store, ValuesLiveUnderTheRootKeyAndTheDialogName) {
    CDlgRemember dlg;
    // The value is written under the test's root key and the dialog's name.
    EXPECT_EQ(run(dlg, {"set 1001 x", "ok"}), IDOK);
    CString value;
    EXPECT_TRUE(vorn::adui::read_dialog_value(L"Software\\Test\\Product", L"VornMenu:DlgRemember", L"Name", value));
    EXPECT_EQ(value, L"x");
    // Another dialog name is another key, so nothing is found there.
    EXPECT_FALSE(vorn::adui::read_dialog_value(L"Software\\Test\\Product", L"VornMenu:Other", L"Name", value));
    DWORD number = 7;
    // A dialog without a name; it is never shown, and its data calls go straight to the store.
    CAcUiDialog unnamed(kDialog);
    // Nothing can be found without a name, so the default 3 replaces the 7.
    EXPECT_FALSE(unnamed.GetDialogData(L"Name", number, 3));
    EXPECT_EQ(number, 3u);
    EXPECT_FALSE(unnamed.SetDialogData(L"Name", L"lost"));  // without a dialog name nothing is stored
}

TEST_F(Store, PicksFromInsideTheDialogHideItAndBringItBack) {
    CDlgRemember dlg;
    // After the pick the dialog is back and still answers the script; the name field is empty.
    EXPECT_EQ(run(dlg, {"click 1064", "expect 1001 ", "cancel"}), IDCANCEL);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(dlg.picked_while_hidden);
    EXPECT_TRUE(has("[dialog hidden for picks in the drawing]"));
    EXPECT_TRUE(has("[dialog shown again]"));
}

TEST_F(Store, BitmapButtonsLoadTheirBitmapAndTooltipFromTheirText) {
    CDlgRemember dlg;
    vorn::mfc::TestDriver driver;
    // The callback runs while the dialog is up, after its OnInitDialog.
    driver.add_dialog([&](CDialog& d) {
        EXPECT_NE(dlg.m_delete.GetLoadedBitmap(), nullptr);
        EXPECT_EQ(dlg.m_delete.GetToolTipText(), L"Vymazat zákrytovou desku");
        // AutoLoad replaced the template's button type with owner drawing.
        EXPECT_EQ(dlg.m_delete.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
        // The frame grows by 40 x 20: the list stretches, the buttons move.
        CRect list_before, ok_before, frame;
        dlg.m_list.GetWindowRect(&list_before);
        d.GetDlgItem(IDOK)->GetWindowRect(&ok_before);
        d.GetWindowRect(&frame);
        // The borders keep their size, so the client area grows by the same 40 × 20 and OnSize
        // applies it to the anchors.
        d.SetWindowPos(nullptr, 0, 0, frame.Width() + 40, frame.Height() + 20, SWP_NOMOVE | SWP_NOZORDER);
        CRect list_after, ok_after;
        dlg.m_list.GetWindowRect(&list_after);
        d.GetDlgItem(IDOK)->GetWindowRect(&ok_after);
        // The list stretches by 100% of both changes.
        EXPECT_EQ(list_after.Width(), list_before.Width() + 40);
        EXPECT_EQ(list_after.Height(), list_before.Height() + 20);
        // OK moves by the full width change and keeps its own size.
        EXPECT_EQ(ok_after.left - ok_before.left, 40);
        EXPECT_EQ(ok_after.Width(), ok_before.Width());
        EXPECT_TRUE(vorn::mfc::render_dialog_png(d.m_hWnd, (dir / "bitmap-button.png").string()));
        // The owner-drawn button drew its bitmap: one pixel of the red cross.
        bool red = false;
        // Searches the button's drawing operations for an image that holds the cross's red.
        for (auto& op : vorn::mfc::window_display_list(dlg.m_delete.m_hWnd))
            if (op.kind == vorn::mfc::DrawOp::kImage)
                for (auto p : op.pixels) red |= p == 0xC80000;
        EXPECT_TRUE(red);
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
}
