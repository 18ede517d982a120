// The keyboard: keys typed into edits through the message loop, the keys a dialog takes for itself
// (Enter, Escape, Tab), the characters keys make and the key state while they are down.
#include "test_dialogs.h"
#include "transcript_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the test dialog under a test driver that plays the actions; DoModal's result.
INT_PTR run_actions(CTestDialog& dlg, const std::vector<std::string>& actions, std::vector<std::string>* failures = nullptr) {
    // The callback runs inside the dialog's modal loop and applies the actions in order. It stops
    // once an action has ended the dialog, so no later action goes to a closed dialog.
    vorn::mfc::TestDriver driver;
    driver.add_dialog([&](CDialog& d) {
        dlg.log.clear();  // what the dialog's initialisation reported
        for (const std::string& a : actions) {
            if (vorn::mfc::dialog_has_ended(d.m_hWnd)) break;
            auto r = vorn::mfc::apply_dialog_action(d.m_hWnd, a);
            // Failures are kept only when the caller passed a vector; otherwise they are dropped.
            if (!r.ok && failures) failures->push_back(a + ": " + r.message);
        }
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    INT_PTR result = dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    return result;
}

// Counts the name edit's change notifications in the order-preserving log.
int changes(const CTestDialog& dlg) {
    return static_cast<int>(std::count(dlg.log.begin(), dlg.log.end(), "EN_CHANGE 1001"));
}

// What a plain window gets from the keyboard, with the Ctrl key's state at each key message.
struct KeyLog {
    // Each key message with its code, in the order it arrived.
    std::vector<std::pair<UINT, WPARAM>> messages;
    // Parallel to messages: whether Ctrl was down when that message arrived.
    std::vector<bool> ctrl_down;
};
// Set only while a test presses keys; while it is null the window procedure logs nothing.
KeyLog* g_log = nullptr;

LRESULT logging_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_KEYUP)) {
        g_log->messages.emplace_back(msg, wp);
        // GetKeyState sets the high bit, which makes the value negative, while the key is down.
        g_log->ctrl_down.push_back(GetKeyState(VK_CONTROL) < 0);
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

TEST(Keyboard, TypedKeysEditTheFocusedEditOneChangeEach) {
    CTestDialog dlg;
    dlg.m_name = L"x";
    std::vector<std::string> failures;
    // Trace of 12 changes: "D" replaces the selected "x" (1), "laž" adds 3 (4), the two Backs add
    // 2 (6), "ažba" adds 4 (10). {Home} changes nothing, {Delete} removes "D" (11) and "P" is
    // typed (12).
    EXPECT_EQ(run_actions(dlg, {"focus 1001", "keys Dlaž{Back}{Back}ažba", "expect 1001 Dlažba", "keys {Home}{Delete}P",
                                "expect 1001 Plažba", "ok"},
                          &failures),
              IDOK);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(dlg.m_name, L"Plažba");
    // Focusing selects the whole text, the first key replaces it; every key that changes it reports once.
    EXPECT_EQ(changes(dlg), 12);
}

TEST(Keyboard, ADigitsOnlyEditTakesNoLettersAndAReadOnlyOneNothing) {
    CTestDialog dlg;
    dlg.m_name = L"Obrubník";
    std::vector<std::string> failures;
    // ES_NUMBER refuses "a" and "b", so only "73" reaches the count edit.
    run_actions(dlg, {"focus 1002", "keys a7b3", "expect 1002 73", "focus 1001"}, &failures);
    EXPECT_TRUE(failures.empty()) << failures.front();
    vorn::mfc::TestDriver driver;
    CTestDialog readonly;
    readonly.m_name = L"Obrubník";
    driver.add_dialog([&](CDialog& d) {
        // Read-only is set after the dialog is up. The log is cleared after focusing, so only the
        // typed keys could add change entries.
        d.SendDlgItemMessage(kName, EM_SETREADONLY, TRUE);
        vorn::mfc::apply_dialog_action(d.m_hWnd, "focus 1001");
        readonly.log.clear();
        vorn::mfc::apply_dialog_action(d.m_hWnd, "keys x{Back}{Delete}");
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "expect 1001 Obrubník").ok);
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    readonly.DoModal();
    vorn::mfc::set_active_driver(old);
    // x, Back and Delete must leave both the text and the change count as they were.
    EXPECT_EQ(changes(readonly), 0);
}

TEST(Keyboard, EnterPressesTheDefaultButtonAndEscapeCancels) {
    CTestDialog dlg;
    // Enter goes to the BS_DEFPUSHBUTTON OK, which runs OnOK once and keeps the typed name.
    EXPECT_EQ(run_actions(dlg, {"focus 1001", "keys Palisáda{Enter}"}), IDOK);
    EXPECT_EQ(dlg.ok_attempts, 1);
    EXPECT_EQ(dlg.m_name, L"Palisáda");
    CTestDialog other;
    EXPECT_EQ(run_actions(other, {"focus 1001", "keys Palisáda{Esc}"}), IDCANCEL);
    EXPECT_EQ(other.ok_attempts, 0);
    // Escape ends the dialog without OnOK; each of the eight letters of "Palisáda" still reported
    // one change.
    EXPECT_EQ(changes(other), 8);
}

TEST(Keyboard, TabAndShiftTabMoveTheFocusAlongTheTabStops) {
    CTestDialog dlg;
    int after_tab = 0, after_back = 0;
    vorn::mfc::TestDriver driver;
    driver.add_dialog([&](CDialog& d) {
        vorn::mfc::apply_dialog_action(d.m_hWnd, "focus 1001");
        vorn::mfc::apply_dialog_action(d.m_hWnd, "keys {Tab}");
        after_tab = GetDlgCtrlID(GetFocus());
        vorn::mfc::apply_dialog_action(d.m_hWnd, "keys {Shift+Tab}");
        after_back = GetDlgCtrlID(GetFocus());
    });
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
    // Tab from the name edit skips the static and lands on the count edit, the next control with
    // WS_TABSTOP; Shift+Tab goes back.
    EXPECT_EQ(after_tab, kCount);
    EXPECT_EQ(after_back, kName);
}

TEST(Keyboard, KeysMakeTheirCharactersAndHoldTheirModifiersDown) {
    // The class is registered once per process, since a second registration under the same name
    // would fail.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = logging_proc;
        wc.lpszClassName = L"VornKeyLog";
        RegisterClassW(&wc);
        registered = true;
    }
    HWND h = CreateWindowExW(0, L"VornKeyLog", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(h);
    // The window takes the focus before any key is pressed, since press_key fails when no window
    // has it.
    SetFocus(h);
    KeyLog log;
    g_log = &log;
    std::vector<vorn::mfc::Key> keys;
    std::string error;
    ASSERT_TRUE(vorn::mfc::parse_keys(L"č{Ctrl+A}{Enter}{Left}", keys, error)) << error;
    for (auto& k : keys) ASSERT_TRUE(vorn::mfc::press_key(k, error)) << error;
    g_log = nullptr;
    DestroyWindow(h);
    // "č" has no key of its own and arrives as VK_PACKET. Ctrl+A makes character 1, Enter makes a
    // carriage return, and Left makes no character.
    const std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_KEYDOWN, VK_PACKET}, {WM_CHAR, L'č'},  {WM_KEYUP, VK_PACKET}, {WM_KEYDOWN, 'A'},       {WM_CHAR, 1},
        {WM_KEYUP, 'A'},         {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, L'\r'}, {WM_KEYUP, VK_RETURN}, {WM_KEYDOWN, VK_LEFT},
        {WM_KEYUP, VK_LEFT}};
    EXPECT_EQ(log.messages, want);
    // Ctrl is down only for the three messages of the A key.
    const std::vector<bool> ctrl = {false, false, false, true, true, true, false, false, false, false, false};
    EXPECT_EQ(log.ctrl_down, ctrl);
    // Both Ctrl and A are up again once the presses end.
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState('A'), 0);
}

TEST(Keyboard, UnknownKeyNamesAndKeysWithoutAFocusFail) {
    std::vector<vorn::mfc::Key> keys;
    std::string error;
    EXPECT_FALSE(vorn::mfc::parse_keys(L"ab{Frobnicate}", keys, error));
    EXPECT_EQ(error, "\"{Frobnicate}\" is no key");
    // An unclosed brace fails as well.
    EXPECT_FALSE(vorn::mfc::parse_keys(L"{Enter", keys, error));
    // "{{}" and "{}}" give literal braces, and F12 is VK_F1 plus 11.
    ASSERT_TRUE(vorn::mfc::parse_keys(L"{{}{}}{F12}", keys, error));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].ch, L'{');
    EXPECT_EQ(keys[1].ch, L'}');
    EXPECT_EQ(keys[2].vk, static_cast<UINT>(VK_F1 + 11));
    SetFocus(nullptr);
    // With no window focused, press_key fails with the message below.
    EXPECT_FALSE(vorn::mfc::press_key(keys[0], error));
    EXPECT_EQ(error, "no window has the keyboard focus");
}
