// Dialogs: data exchange and validation, and a modal dialog driven by a script.
#include "test_dialogs.h"
#include "transcript_capture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

namespace {

struct Transcript : TranscriptCapture {
    // True when any captured line contains text as a substring, so the checks below can match a
    // piece of a longer line.
    bool has(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// Runs the dialog under the script driver with the lines given; returns DoModal's result.
INT_PTR run_script(CDialog& dlg, std::deque<std::string> lines, std::vector<std::string>* errors = nullptr) {
    // The first callback hands the script one line at a time and returns nullopt once the deque is
    // empty, which ends the script; the second records each failed line with its message, but only
    // when errors is given.
    vorn::mfc::ScriptDriver driver(
        [&]() -> std::optional<std::string> {
            if (lines.empty()) return std::nullopt;
            std::string l = lines.front();
            lines.pop_front();
            return l;
        },
        [&](const std::string& line, const std::string& message) {
            if (errors) errors->push_back(line + ": " + message);
        });
    // Both callbacks hold lines and errors by reference, so the driver is used only while this
    // function runs; the old driver is restored after DoModal.
    auto* old = vorn::mfc::set_active_driver(&driver);
    INT_PTR r = dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    return r;
}

}  // namespace

TEST(Dialogs, DataExchangeRoundTrip) {
    Transcript t;
    CTestDialog dlg;
    // The members are set before DoModal so that data exchange puts them into the controls when
    // the dialog opens.
    dlg.m_name = L"Dlažba";
    dlg.m_count = 7;
    dlg.m_width = 1.25;
    dlg.m_radio = 2;
    dlg.m_check = 0;
    vorn::mfc::TestDriver driver;
    driver.add_dialog([&](CDialog& d) {
        // What the members held is what the controls show.
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1001 Dlažba").ok);
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1002 7").ok);
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1004 1.25").ok);
        // m_radio 2 shows as the third radio, 1007, being checked.
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1007 1").ok);
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1008 0").ok);
        auto r = vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1001 Jiné");
        EXPECT_FALSE(r.ok);
        // A failed expect names the control, the text it shows and the text wanted.
        EXPECT_EQ(r.message, "control 1001 shows \"Dlažba\", expected \"Jiné\"");
        // What the user changes comes back into the members on OK.
        for (const char* a : {"set 1001 Obrubník", "set 1002 12", "set 1004 4.5", "check 1005 1", "check 1008 1", "ok"})
            EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, a).ok) << a;
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    vorn::mfc::set_active_driver(old);
    EXPECT_EQ(dlg.m_name, L"Obrubník");
    EXPECT_EQ(dlg.m_count, 12);
    EXPECT_DOUBLE_EQ(dlg.m_width, 4.5);
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(dlg.m_check, 1);
}

TEST(Dialogs, ValidationFailuresShowABoxFocusTheFieldAndKeepTheDialogOpen) {
    struct Case {
        const char* set;
        const char* box;
        int focus;
    } cases[] = {
        {"set 1004 abc", "Zadejte číslo.", kWidth},
        {"set 1004 5.01", "Zadejte číslo od 0 do 5.", kWidth},
        {"set 1002 0", "Zadejte celé číslo od 1 do 100.", kCount},
    };
    // Each case gets a fresh dialog and driver, so exactly one box is counted per case.
    for (auto& c : cases) {
        Transcript t;
        CTestDialog dlg;
        // A nonempty name keeps the name check quiet, so the box comes from the field under test.
        dlg.m_name = L"x";
        vorn::mfc::TestDriver driver;
        driver.add_dialog([&](CDialog& d) {
            ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, c.set).ok);
            ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "ok").ok);
            // The failed OK leaves the dialog open, with focus on the field that failed; once the
            // check returns the dialog is cancelled, giving IDCANCEL.
            EXPECT_FALSE(vorn::mfc::dialog_has_ended(d.m_hWnd)) << c.set;
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus) << c.set;
        });
        auto* old = vorn::mfc::set_active_driver(&driver);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        vorn::mfc::set_active_driver(old);
        ASSERT_EQ(driver.boxes.size(), 1u) << c.set;
        EXPECT_EQ(driver.boxes[0].text, c.box) << c.set;
    }
}

TEST(Dialogs, MaxCharsLimitsWhatCanBeTyped) {
    Transcript t;
    CTestDialog dlg;
    vorn::mfc::TestDriver driver;
    driver.add_dialog([&](CDialog& d) {
        // Twenty-one characters go into 1001; its limit of twenty drops the last one.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "set 1001 123456789012345678901").ok);
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1001 12345678901234567890").ok);
        vorn::mfc::apply_dialog_action(d.m_hWnd, "ok");
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    vorn::mfc::set_active_driver(old);
    EXPECT_EQ(dlg.m_name, L"12345678901234567890");
}

TEST(Dialogs, AScriptValidatesAnswersTheBoxAndClosesWithOk) {
    Transcript t;
    CTestDialog dlg;
    std::vector<std::string> errors;
    // The empty name makes the first ok fail with a warning box, which "answer ok" closes; the
    // second ok succeeds, so OK is tried twice.
    INT_PTR r = run_script(dlg, {"expect 1001 ", "ok", "answer ok", "expect 1002 5", "set 1001 Palisáda", "select 1009 ŽLUTÁ",
                                 "tree 1011 VORN/Jednotlivé prvky VORN/Dlažba", "item 1010 2", "ok"},
                           &errors);
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(dlg.ok_attempts, 2);
    EXPECT_EQ(dlg.m_name, L"Palisáda");
    // The transcript records the dialog's id and caption, each box with caption, icon and buttons
    // before its text, each script line after "> ", and the closing.
    EXPECT_TRUE(t.has("[dialog 500 \"Zkušební dialog\"]"));
    EXPECT_TRUE(t.has("[message box \"Neplatné zadání\" warning ok] Zadejte název."));
    EXPECT_TRUE(t.has("> answer ok"));
    EXPECT_TRUE(t.has("[dialog closed]"));
}

TEST(Dialogs, ScriptErrorsFailTheScriptAndCancelTheDialog) {
    struct Case {
        std::deque<std::string> lines;
        const char* message;
    } cases[] = {
        {{"set 4711 x"}, "the dialog has no control 4711"},
        {{"frobnicate 1001"}, "unknown dialog action \"frobnicate\""},
        {{"frobnicate"}, "unknown dialog action \"frobnicate\" (set, check"},
        {{"set"}, "set needs a control id"},
        {{"ok", "ok"}, "a message box is open: it takes \"answer ...\""},
        {{"ok", "answer yes"}, "the message box has no button \"yes\""},
        {{"set 1001 a"}, "the script ended while [dialog 500 \"Zkušební dialog\"] was open"},
        {{"answer ok"}, "no message box, file dialog or menu is open"},
    };
    for (auto& c : cases) {
        Transcript t;
        CTestDialog dlg;
        std::vector<std::string> errors;
        // Whatever goes wrong, each case yields exactly one error and a cancelled dialog; the last
        // two cases are a script running out with the dialog open and an answer with nothing to
        // answer.
        EXPECT_EQ(run_script(dlg, c.lines, &errors), IDCANCEL);
        ASSERT_EQ(errors.size(), 1u) << c.message;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST(Dialogs, CtrlCCancelsADialogAndAnOkBoxWithoutFailingTheScript) {
    Transcript t;
    CTestDialog dlg;
    std::vector<std::string> errors;
    // Ctrl-C cancels the dialog without counting as a script error.
    EXPECT_EQ(run_script(dlg, {"set 1001 x", "^C"}, &errors), IDCANCEL);
    EXPECT_TRUE(errors.empty()) << errors.front();
    CTestDialog again;
    // The box of an empty name has one button, which Ctrl-C gives as Escape would; then ^C again.
    EXPECT_EQ(run_script(again, {"ok", "^C", "^C"}, &errors), IDCANCEL);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Only the first ok reached validation before Ctrl-C ended things.
    EXPECT_EQ(again.ok_attempts, 1);
}

TEST(Dialogs, AWrongAnswerFailsOnlyItsOwnBox) {
    // Boxes outside a dialog, one driver: the wrong answer fails the first; the next waits for its own.
    std::deque<std::string> lines = {"answer maybe", "answer no", "answer cancel"};
    std::vector<std::string> errors;
    vorn::mfc::ScriptDriver driver(
        [&]() -> std::optional<std::string> {
            if (lines.empty()) return std::nullopt;
            std::string l = lines.front();
            lines.pop_front();
            return l;
        },
        [&](const std::string& line, const std::string& message) { errors.push_back(line + ": " + message); });
    Transcript t;
    auto* old = vorn::mfc::set_active_driver(&driver);
    // "answer maybe" fails this box, which still returns IDYES; "answer no" is left for the second
    // box.
    EXPECT_EQ(MessageBoxW(nullptr, L"Uložit?", L"Chyba", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"Uložit?", L"Chyba", MB_YESNO), IDNO);
    vorn::mfc::FileDialogRequest request;
    // The file dialog takes "answer cancel" and gives no file.
    EXPECT_FALSE(driver.file_dialog(request).has_value());
    vorn::mfc::set_active_driver(old);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no button \"maybe\""), std::string::npos) << errors[0];
    EXPECT_TRUE(lines.empty());
}

TEST(Dialogs, AtATerminalAWrongAnswerIsToldAndTheBoxWaits) {
    std::deque<std::string> lines = {"answer maybe", "ok", "answer no"};
    std::string shown;
    vorn::mfc::TerminalDriver driver(
        [&]() -> std::optional<std::string> {
            if (lines.empty()) return std::nullopt;
            std::string l = lines.front();
            lines.pop_front();
            return l;
        },
        [&](const std::string& text) { shown += text; });
    Transcript t;
    auto* old = vorn::mfc::set_active_driver(&driver);
    // At a terminal the wrong answer and the stray "ok" are shown as errors while the box keeps
    // waiting, and "answer no" finally closes it.
    EXPECT_EQ(MessageBoxW(nullptr, L"Uložit?", L"Chyba", MB_YESNO), IDNO);
    vorn::mfc::set_active_driver(old);
    EXPECT_NE(shown.find("ERROR: the message box has no button \"maybe\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("ERROR: a message box is open"), std::string::npos) << shown;
    EXPECT_TRUE(lines.empty());
}

TEST(Dialogs, WithoutADriverADialogIsCancelledAndSaysSo) {
    Transcript t;
    CTestDialog dlg;
    // With no active driver nothing can answer the dialog, so it is cancelled with a note in the
    // transcript.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(t.has("no driver answers it"));
    CDialog missing(4711);
    // A template id found in no loaded module's resources makes DoModal return -1.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_TRUE(t.has("dialog 4711 is in none of the loaded modules' resources"));
}

TEST(Dialogs, TheTextFormListsControlsWithLabelsValuesAndStates) {
    Transcript t;
    CTestDialog dlg;
    dlg.m_name = L"Dlažba";
    vorn::mfc::TestDriver driver;
    std::string form;
    driver.add_dialog([&](CDialog& d) {
        // Disabling 1004 before the form is taken makes it show "[disabled]".
        d.GetDlgItem(kWidth)->EnableWindow(FALSE);
        form = vorn::mfc::dialog_text_form(d.m_hWnd);
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    // Each entry is a substring of the form: edits show label and value, radios (o), checks [x],
    // the combo its selection and item count, the list a table of its columns, and the tree its
    // item texts.
    for (const char* want : {"[dialog 500 \"Zkušební dialog\"]", "1001 edit \"Název:\": = \"Dlažba\"", "1004 edit \"Šířka (mm):\": = \"2.5\" [disabled]",
                             "1006 radio (o) \"Schodovitě\"", "1008 check [x] \"Ořezat vzájemně\"", "1009 combo \"Barva:\": = \"\" of 7: ANTRACITOVÁ|",
                             "| Poř. | Název |", "2: 3 | VORN - PUSLEK |", "Jednotlivé prvky VORN", "1012 progress = 40", "1 button \"OK\""})
        EXPECT_NE(form.find(want), std::string::npos) << want << "\n" << form;
}

TEST(Dialogs, HelpPressesF1AndShowWritesTheTextForm) {
    Transcript t;
    CTestDialog dlg;
    dlg.m_name = L"Dlažba";
    std::vector<std::string> errors;
    // "help" presses F1 while edit 1002 has the focus, "show" writes the form to the transcript,
    // and "cancel" closes the dialog.
    run_script(dlg, {"set 1002 12", "help", "show", "cancel"}, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The focused edit hands the request on to its dialog, which answers it once.
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), std::string("WM_HELP")), 1);
    // The form opens with the dialog line and puts each control on its own line, indented by two
    // spaces.
    EXPECT_TRUE(t.has("[dialog 500 \"Zkušební dialog\"]\n  1001 edit \"Název:\": = \"Dlažba\"")) << t.lines.size();
    EXPECT_TRUE(t.has("1002 edit \"Počet:\": = \"12\" [focus]"));
}

TEST(Dialogs, RendersToPng) {
    Transcript t;
    CTestDialog dlg;
    dlg.m_name = L"Dlažba VORN - FOLA";
    vorn::mfc::TestDriver driver;
    std::string path = std::string(VORN_BINARY_DIR) + "/platform/mfc/tests/test-dialog.png";
    driver.add_dialog([&](CDialog& d) {
        // Selections are made in the combo, the list and the tree first, so the picture shows
        // them.
        vorn::mfc::apply_dialog_action(d.m_hWnd, "select 1009 ČERVENÁ");
        vorn::mfc::apply_dialog_action(d.m_hWnd, "item 1010 1");
        vorn::mfc::apply_dialog_action(d.m_hWnd, "tree 1011 VORN/Jednotlivé prvky VORN/Dlažba");
        EXPECT_TRUE(vorn::mfc::render_dialog_png(d.m_hWnd, path));
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with byte 0x89 followed by "PNG", so bytes 1 to 3 are compared; more than
    // 2000 bytes rules out a near-empty image.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
}

namespace {

// A static that paints itself red, as a preview painting from a picture of its own does.
class CRedStatic : public CStatic {
protected:
    // Painting through CPaintDC validates the window, so the static turns red only when a paint
    // actually runs.
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRedStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

}  // namespace

// The script's "png" action: a window that waits for its paint is painted before the picture is taken.
TEST(Dialogs, ThePngActionPaintsWindowsThatWaitForTheirPaint) {
    Transcript t;
    CTestDialog dlg;
    CRedStatic note;
    std::string path = std::string(VORN_BINARY_DIR) + "/platform/mfc/tests/painted-dialog.png";
    // Removing an earlier picture keeps a stale file from passing the checks.
    std::filesystem::remove(path);
    RECT rect{}, client{};
    vorn::mfc::TestDriver driver;
    driver.add_dialog([&](CDialog& d) {
        ASSERT_TRUE(note.SubclassDlgItem(kNote, &d));
        // The invalidated static now waits for WM_PAINT, which the png action has to deliver
        // before it takes the picture.
        note.Invalidate();
        note.GetWindowRect(&rect);
        // The static's rectangle is turned into the dialog's client coordinates to find its centre
        // in the picture.
        d.ScreenToClient(&rect);
        d.GetClientRect(&client);
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "png " + path).ok);
        // png without a path fails.
        EXPECT_FALSE(vorn::mfc::apply_dialog_action(d.m_hWnd, "png").ok);
        d.EndDialog(IDCANCEL);
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // The client area lies inside an equal frame left, right and below, and below the caption.
    int frame = (cairo_image_surface_get_width(png) - client.right) / 2;
    int top = cairo_image_surface_get_height(png) - frame - client.bottom;
    int x = frame + (rect.left + rect.right) / 2, y = top + (rect.top + rect.bottom) / 2;
    // Each pixel of the cairo surface is a native 32-bit word with alpha in the top byte, so
    // masking with 0xffffff leaves red, green and blue, and pure red reads 0xff0000.
    const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff, 0xff0000u);
    cairo_surface_destroy(png);
}

TEST(Dialogs, PopupMenusAreAnsweredByTheDriver) {
    Transcript t;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 32774, L"Upravit...");
    // The second item is grayed, so choosing it must fail.
    menu.AppendMenu(MF_STRING | MF_GRAYED, 32772, L"Vybrat vše");
    std::deque<std::string> lines = {"answer Upravit...", "answer Vybrat vše"};
    std::vector<std::string> errors;
    vorn::mfc::ScriptDriver driver(
        [&]() -> std::optional<std::string> {
            if (lines.empty()) return std::nullopt;
            auto l = lines.front();
            lines.pop_front();
            return l;
        },
        [&](const std::string&, const std::string& m) { errors.push_back(m); });
    auto* old = vorn::mfc::set_active_driver(&driver);
    // With TPM_RETURNCMD the call returns the id of the item the driver picked by its text.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 32774);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);  // a grayed item cannot be chosen
    vorn::mfc::set_active_driver(old);
    // The grayed choice is the only error.
    ASSERT_EQ(errors.size(), 1u);
    // The transcript shows the menu as id and text pairs.
    EXPECT_TRUE(t.has("[menu 32774=\"Upravit...\"]"));
}

TEST(MessageBoxes, MessageBoxWIsAnsweredByTheActiveDriver) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    vorn::mfc::TestDriver driver;
    // The queued IDNO answers the first box; the second, with nothing queued, gives IDOK, its only
    // button.
    driver.add_answer(IDNO);
    auto* old = vorn::mfc::set_active_driver(&driver);
    EXPECT_EQ(MessageBoxW(owner.GetSafeHwnd(), L"Přepsat?", L"Chyba", MB_YESNO | MB_ICONERROR), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Bez titulku", nullptr, MB_OK), IDOK);
    vorn::mfc::set_active_driver(old);
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[0].owner, owner.GetSafeHwnd());
    EXPECT_EQ(driver.boxes[0].text, CString(L"Přepsat?"));
    EXPECT_EQ(driver.boxes[0].caption, CString(L"Chyba"));
    EXPECT_EQ(driver.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
    // A null caption is recorded as "Error".
    EXPECT_EQ(driver.boxes[1].caption, CString(L"Error"));
    // Without a driver the box gives its default button and is written to the transcript.
    Transcript t;
    // MB_DEFBUTTON2 makes Cancel the default, so the box returns IDCANCEL.
    EXPECT_EQ(MessageBoxW(nullptr, L"Soubor chybí.", L"Chyba", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_TRUE(t.has("Soubor chybí."));
    owner.DestroyWindow();
}
