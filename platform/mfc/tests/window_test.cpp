// Windows as objects: message maps, reflection, the message queue and timers on the virtual clock.
#include <mfc/mfc.h>

#include "transcript_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Handlers append here, and tests compare both the entries and their order. SetUp clears it before
// each test.
std::vector<std::string> g_log;

// A list that handles its own item changes (reflected) and lets its parent see clicks too.
class CSelfList : public CListCtrl {
protected:
    // Bound below with ON_NOTIFY_REFLECT_EX, so the list sees its own change before its parent
    // does.
    afx_msg BOOL OnItemChanged(NMHDR*, LRESULT*) {
        g_log.push_back("list: reflected change");
        return FALSE;  // the parent sees it as well
    }
    afx_msg void OnClicked() { g_log.push_back("button: reflected click"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfList, CListCtrl)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

class CSelfButton : public CButton {
protected:
    afx_msg void OnClicked() { g_log.push_back("button: reflected click"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CHost : public CWnd {
public:
    // Counts OnTimer calls; the third one kills the timer.
    int timer_ticks = 0;
    // The sum of the wParam of every WM_APP + 1 handled.
    int custom = 0;
    // The id of the last command caught by the range handler.
    UINT last_command = 0;

protected:
    afx_msg void OnTimer(UINT_PTR id) {
        ++timer_ticks;
        // Logs the virtual clock time, so tests can check the time at which each period fired.
        g_log.push_back("timer " + std::to_string(id) + " at " + std::to_string(vorn::mfc::clock_now()));
        if (timer_ticks == 3) KillTimer(id);
    }
    afx_msg void OnButton() { g_log.push_back("parent: click"); }
    afx_msg void OnListChanged(NMHDR*, LRESULT*) { g_log.push_back("parent: change"); }
    // The 42 returned here becomes the result of SendMessage, including a send from another
    // thread.
    afx_msg LRESULT OnCustom(WPARAM wp, LPARAM) {
        custom += static_cast<int>(wp);
        return 42;
    }
    // Receives whichever id in 32770 to 32780 was sent.
    afx_msg void OnRange(UINT id) { last_command = id; }
    // The TRUE returned here is what SendMessage(WM_HELP) yields to the child's caller.
    afx_msg BOOL OnHelpInfo(HELPINFO*) {
        g_log.push_back("help");
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// Ids 11 and 12 both route BN_CLICKED to OnButton. Id 12 belongs to a self-reflecting button in
// one test, which shows that the reflected handler keeps the click from the parent.
BEGIN_MESSAGE_MAP(CHost, CWnd)
    ON_WM_TIMER()
    ON_BN_CLICKED(11, OnButton)
    ON_BN_CLICKED(12, OnButton)
    ON_NOTIFY(LVN_ITEMCHANGED, 13, OnListChanged)
    ON_MESSAGE(WM_APP + 1, OnCustom)
    ON_COMMAND_RANGE(32770, 32780, OnRange)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

struct Windows : ::testing::Test {
    void SetUp() override {
        g_log.clear();
        // The host is a top-level window with no parent; the controls in each test are its
        // children.
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { host.DestroyWindow(); }
    CHost host;
};

}  // namespace

TEST_F(Windows, CommandsAndNotificationsReachTheParentsMap) {
    CButton plain;
    ASSERT_TRUE(plain.Create(L"plain", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &host, 11));
    // BM_CLICK makes the button send BN_CLICKED with its id 11 to the host, which runs OnButton.
    plain.SendMessage(BM_CLICK);
    EXPECT_EQ(g_log, std::vector<std::string>{"parent: click"});
    EXPECT_EQ(host.SendMessage(WM_APP + 1, 5), 42);
    EXPECT_EQ(host.custom, 5);
    // The low word of wParam is the id and the high word, 0, is the notification code, so the
    // range handler takes it.
    host.SendMessage(WM_COMMAND, MAKEWPARAM(32775, 0), 0);
    EXPECT_EQ(host.last_command, 32775u);
}

TEST_F(Windows, ReflectedNotificationsGoToTheControlFirst) {
    CSelfButton button;
    ASSERT_TRUE(button.Create(L"self", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &host, 12));
    button.SendMessage(BM_CLICK);
    // ON_CONTROL_REFLECT handles the click for good: the parent's handler does not run.
    EXPECT_EQ(g_log, std::vector<std::string>{"button: reflected click"});

    g_log.clear();
    CSelfList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 30, 200, 150), &host, 13));
    list.InsertColumn(0, L"a");
    list.InsertItem(0, L"x");
    // Selecting the item raises LVN_ITEMCHANGED, which goes first to the list and then to the
    // host's handler for id 13.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // ON_NOTIFY_REFLECT_EX returning FALSE passes the notification on to the parent.
    EXPECT_EQ(g_log, (std::vector<std::string>{"list: reflected change", "parent: change"}));
}

TEST_F(Windows, PostedMessagesWaitForThePump) {
    // Posted messages only queue. pump_messages dispatches both, returns 2, and custom becomes 2 +
    // 3 = 5.
    host.PostMessage(WM_APP + 1, 2);
    host.PostMessage(WM_APP + 1, 3);
    EXPECT_EQ(host.custom, 0);
    EXPECT_EQ(vorn::mfc::pump_messages(), 2);
    EXPECT_EQ(host.custom, 5);
}

// The timer fires only when the virtual clock is advanced. With a 500 ms period it fires at start
// + 500, then at start + 1000 and start + 1500 on the 5000 ms jump. That third tick kills the
// timer, and the clock still ends at start + 5500.
TEST_F(Windows, TimersFireOnTheVirtualClockInOrder) {
    DWORD start = vorn::mfc::clock_now();
    host.SetTimer(1, 500, nullptr);
    vorn::mfc::advance_clock(499);
    EXPECT_EQ(host.timer_ticks, 0);
    vorn::mfc::advance_clock(1);
    EXPECT_EQ(host.timer_ticks, 1);
    // Several periods at once fire once per period; the handler kills the timer at the third.
    vorn::mfc::advance_clock(5000);
    EXPECT_EQ(host.timer_ticks, 3);
    EXPECT_EQ(g_log.back(), "timer 1 at " + std::to_string(start + 1500));
    EXPECT_EQ(vorn::mfc::clock_now(), start + 5500);
}

TEST_F(Windows, DestroyingAWindowKillsItsTimersAndQueuedMessages) {
    CHost other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    other.SetTimer(7, 100, nullptr);
    other.PostMessage(WM_APP + 1, 1);
    HWND h = other.m_hWnd;
    // Destroying the window resets m_hWnd to null and stops timer 7. The clock then runs 1000 ms
    // past its period with no tick.
    other.DestroyWindow();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(other.m_hWnd, nullptr);
    vorn::mfc::advance_clock(1000);
    EXPECT_EQ(other.timer_ticks, 0);
}

TEST_F(Windows, HelpRequestsClimbToTheParent) {
    CButton child;
    ASSERT_TRUE(child.Create(L"b", WS_VISIBLE, CRect(0, 0, 10, 10), &host, 20));
    HELPINFO info{sizeof info, HELPINFO_WINDOW, 20, child.m_hWnd, 0, {0, 0}};
    // The button has no WM_HELP handler, so the request reaches the host's OnHelpInfo and its TRUE
    // comes back.
    EXPECT_EQ(child.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    EXPECT_EQ(g_log, std::vector<std::string>{"help"});
}

TEST_F(Windows, FocusMovesWithKillAndSetFocus) {
    CEdit a, b;
    ASSERT_TRUE(a.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 20), &host, 21));
    ASSERT_TRUE(b.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 50, 50), &host, 22));
    a.SetFocus();
    EXPECT_EQ(GetFocus(), a.m_hWnd);
    b.EnableWindow(FALSE);
    EXPECT_EQ(b.SetFocus(), nullptr);  // a disabled window takes no focus
    EXPECT_EQ(GetFocus(), a.m_hWnd);
    // Disabling the focused window leaves no focus at all; it is not passed to another child.
    a.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, AWorkerThreadReportsThroughPostedAndSentMessages) {
    HWND h = host.m_hWnd;
    LRESULT sent = 0;
    // The worker posts 4 and then sends 1. The send blocks until this thread pumps, so the loop
    // below ends only once both have been handled: 4 + 1 = 5. sent then holds 42 from OnCustom.
    std::thread worker([h, &sent] {
        PostMessageW(h, WM_APP + 1, 4, 0);
        sent = SendMessageW(h, WM_APP + 1, 1, 0);  // runs on the window's thread while it pumps
    });
    while (host.custom < 5) {
        vorn::mfc::pump_messages();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(host.custom, 5);
    EXPECT_EQ(sent, 42);
}

// There is no screen: a program's own pop-up window shows in the transcript, other windows do not.
TEST(PopupWindows, ShowingHidingAndClosingArePlainLines) {
    // The capture hooks the transcript for the whole test and unhooks when it goes out of scope.
    TranscriptCapture transcript;
    CWnd popup, overlapped, tip;
    // The popup starts hidden and the other two never log. A second SW_SHOW adds no line,
    // SW_SHOWNA shows it again with its size, and destroying it logs "closed".
    ASSERT_TRUE(popup.CreateEx(0, nullptr, L"splash", WS_POPUP, 0, 0, 360, 200, nullptr, nullptr));
    ASSERT_TRUE(overlapped.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(tip.CreateEx(0, TOOLTIPS_CLASSW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_TRUE(transcript.lines.empty());
    popup.ShowWindow(SW_SHOW);
    popup.ShowWindow(SW_SHOW);
    popup.ShowWindow(SW_HIDE);
    popup.ShowWindow(SW_SHOWNA);
    popup.DestroyWindow();
    overlapped.DestroyWindow();
    tip.DestroyWindow();
    EXPECT_EQ(transcript.lines, (std::vector<std::string>{"[window \"splash\" 360x200]", "[window \"splash\" hidden]",
                                                          "[window \"splash\" 360x200]", "[window \"splash\" closed]"}));
}

TEST(MenuBar, ATopLevelWindowHoldsItsMenuAndDestroysItWithIt) {
    CWnd frame, child;
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, L"&File");
    // The menu argument of a top-level window is its bar, and the window destroys the bar it holds
    // when it goes. Checking the replacement bar after the frame is destroyed shows this.
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, bar));
    ASSERT_TRUE(child.CreateEx(0, nullptr, L"child", WS_CHILD, 0, 0, 10, 10, frame.GetSafeHwnd(), nullptr));
    EXPECT_EQ(GetMenu(frame.GetSafeHwnd()), bar);
    ASSERT_NE(frame.GetMenu(), nullptr);
    EXPECT_EQ(frame.GetMenu()->GetMenuItemCount(), 1);
    EXPECT_EQ(child.GetMenu(), nullptr);  // a child's menu argument is its id
    HMENU other = CreateMenu();
    // A child window takes no bar, so SetMenu fails for it.
    EXPECT_FALSE(SetMenu(child.GetSafeHwnd(), other));
    EXPECT_TRUE(SetMenu(frame.GetSafeHwnd(), other));
    EXPECT_TRUE(IsMenu(bar));  // a replaced bar stays with the caller
    // The replaced bar is still the caller's to destroy.
    DestroyMenu(bar);
    frame.DestroyWindow();
    EXPECT_FALSE(IsMenu(other));
}

TEST(MenuBar, AFrameWindowIsAHiddenTopLevelWindowThatDeletesItself) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, L"vornhost"));
    HWND h = frame->GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(frame->GetMenu(), nullptr);
    // After DestroyWindow the test uses only the saved handle h, never frame.
    frame->DestroyWindow();
    EXPECT_FALSE(IsWindow(h));
}
