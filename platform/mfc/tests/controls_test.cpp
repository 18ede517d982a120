// The notification rules of the controls, spin clamping and sorted combos.
#include "test_dialogs.h"

#include <gtest/gtest.h>

namespace {

// Opens the test dialog, hands it to a check and cancels it.
template <class F>
void with_dialog(F&& check) {
    vorn::mfc::TestDriver driver;
    CTestDialog dlg;
    // The check gets the dialog declared here, captured by reference, not the CDialog the driver
    // passes in.
    driver.add_dialog([&](CDialog&) { check(dlg); });
    // The previous driver is put back after DoModal, so each test leaves the active driver as it
    // found it.
    auto* old = vorn::mfc::set_active_driver(&driver);
    dlg.DoModal();
    vorn::mfc::set_active_driver(old);
}

CString combo_text(CComboBox& c, int i) {
    CString t;
    c.GetLBText(i, t);
    return t;
}

}  // namespace

TEST(Controls, ComboSetCurSelDoesNotNotifyButAUserChoiceDoes) {
    with_dialog([](CTestDialog& d) {
        // Setting the selection from code leaves the log empty; only a choice made through the
        // driver sends CBN_SELCHANGE.
        d.m_colour.SetCurSel(2);
        EXPECT_TRUE(d.log.empty());
        // The action picks an item of control 1009, the colour combo, by its text and reports
        // failure through ok.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "select 1009 DUB").ok);
        EXPECT_EQ(d.log, std::vector<std::string>{"CBN_SELCHANGE 1009"});
        EXPECT_EQ(combo_text(d.m_colour, d.m_colour.GetCurSel()), L"DUB");
        // Choosing the item that is already selected changes nothing and reports nothing.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "select 1009 DUB").ok);
        EXPECT_EQ(d.log.size(), 1u);
    });
}

TEST(Controls, SortedComboFollowsCzechCollation) {
    with_dialog([](CTestDialog& d) {
        // In this order Č sorts after C, and CH after H, so ČERVENÁ follows CIHLOVÁ and CHAMPAGNE
        // follows HNĚDÁ.
        const wchar_t* want[] = {L"ANTRACITOVÁ", L"CIHLOVÁ", L"ČERVENÁ", L"DUB", L"HNĚDÁ", L"CHAMPAGNE", L"ŽLUTÁ"};
        ASSERT_EQ(d.m_colour.GetCount(), 7);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(combo_text(d.m_colour, i), want[i]) << i;
        // FindString is a case-insensitive prefix search that wraps; FindStringExact ignores case.
        EXPECT_EQ(d.m_colour.FindString(-1, L"č"), 2);
        // The search starts after index 2, so CIHLOVÁ at 1 is passed over and the next "C" prefix
        // is CHAMPAGNE at 5.
        EXPECT_EQ(d.m_colour.FindString(2, L"C"), 5);  // CHAMPAGNE, after HNĚDÁ
        EXPECT_EQ(d.m_colour.FindString(5, L"C"), 1);  // wrapping round
        EXPECT_EQ(d.m_colour.FindStringExact(-1, L"dub"), 3);
        // An exact search needs the whole text, so the prefix "du" finds nothing.
        EXPECT_EQ(d.m_colour.FindStringExact(-1, L"du"), CB_ERR);
        d.m_colour.SetItemData(3, 77);
        EXPECT_EQ(d.m_colour.GetItemData(3), 77u);
        d.m_colour.SetCurSel(3);
        // Deleting an item before the selection moves the selection down with it, from 3 to 2, and
        // the data 77 stays with its item.
        d.m_colour.DeleteString(0);
        EXPECT_EQ(d.m_colour.GetCurSel(), 2);
        EXPECT_EQ(d.m_colour.GetItemData(2), 77u);
    });
}

TEST(Controls, TreeSelectItemNotifiesLikeAClick) {
    with_dialog([](CTestDialog& d) {
        HTREEITEM root = d.m_tree.GetRootItem();
        HTREEITEM pieces = d.m_tree.GetChildItem(root);
        HTREEITEM paving = d.m_tree.GetChildItem(pieces);
        // Selecting from code sends the same changing and changed pair as a click, the changed one
        // naming the new item's text.
        d.m_tree.SelectItem(paving);
        EXPECT_EQ(d.log, (std::vector<std::string>{"TVN_SELCHANGING", "TVN_SELCHANGED Dlažba"}));
        d.log.clear();
        d.m_tree.SelectItem(paving);  // already selected: nothing happens
        EXPECT_TRUE(d.log.empty());
        // The tree action follows item texts from the root, separated by slashes; a path that
        // names no item fails, as the check after next shows.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "tree 1011 VORN/Jednotlivé prvky VORN/Obrubníky").ok);
        EXPECT_EQ(d.log, (std::vector<std::string>{"TVN_SELCHANGING", "TVN_SELCHANGED Obrubníky"}));
        EXPECT_EQ(d.m_tree.GetItemText(d.m_tree.GetSelectedItem()), L"Obrubníky");
        EXPECT_FALSE(vorn::mfc::apply_dialog_action(d.m_hWnd, "tree 1011 VORN/Nic").ok);
        // Deleting the selected item moves the selection, with notifications.
        d.log.clear();
        // Here the selection moves from Obrubníky to Dlažba.
        d.m_tree.DeleteItem(d.m_tree.GetSelectedItem());
        EXPECT_EQ(d.log, (std::vector<std::string>{"TVN_SELCHANGING", "TVN_SELCHANGED Dlažba"}));
    });
}

TEST(Controls, TreeSortsChildrenByItemData) {
    with_dialog([](CTestDialog& d) {
        HTREEITEM root = d.m_tree.GetRootItem();
        HTREEITEM group = d.m_tree.InsertItem(L"skupina", root);
        int ids[] = {30, 10, 20};
        for (int id : ids) {
            CString t;
            t.Format(L"%d", id);
            // Each child's item data is its number, which the sort callback compares.
            d.m_tree.SetItemData(d.m_tree.InsertItem(t, group), static_cast<DWORD_PTR>(id));
        }
        // The callback returns a minus b, negative when a sorts first, so 30, 10, 20 become 10,
        // 20, 30; the last field is the unused sort parameter.
        TVSORTCB sort{group, [](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0};
        d.m_tree.SortChildrenCB(&sort);
        std::vector<DWORD_PTR> got;
        for (HTREEITEM h = d.m_tree.GetChildItem(group); h; h = d.m_tree.GetNextSiblingItem(h)) got.push_back(d.m_tree.GetItemData(h));
        EXPECT_EQ(got, (std::vector<DWORD_PTR>{10, 20, 30}));
    });
}

TEST(Controls, ListSetItemStateNotifiesAndSingleSelectionDeselectsFirst) {
    with_dialog([](CTestDialog& d) {
        d.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        d.m_list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Each entry is item, old state and new state; LVIS_SELECTED is 2 and LVIS_FOCUSED 1, so 3
        // is both. Selecting item 2 first clears item 0, since the list keeps one selection.
        EXPECT_EQ(d.log, (std::vector<std::string>{"LVN_ITEMCHANGED 0 0->2", "LVN_ITEMCHANGED 0 2->0", "LVN_ITEMCHANGED 2 0->3"}));
        EXPECT_EQ(d.m_list.GetSelectedCount(), 1u);
        EXPECT_EQ(d.m_list.GetNextItem(-1, LVNI_SELECTED), 2);
        d.log.clear();
        d.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // no change, no notification
        EXPECT_TRUE(d.log.empty());
        // A click on item 1 first drops item 2's selection (3 to 1), then its focus (1 to 0), then
        // selects and focuses item 1, and only then sends NM_CLICK.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "item 1010 1").ok);
        EXPECT_EQ(d.log, (std::vector<std::string>{"LVN_ITEMCHANGED 2 3->1", "LVN_ITEMCHANGED 2 1->0", "LVN_ITEMCHANGED 1 0->3",
                                                   "NM_CLICK 1"}));
        EXPECT_EQ(d.m_list.GetSelectionMark(), 1);
    });
}

TEST(Controls, ListColumnsItemsAndSearches) {
    with_dialog([](CTestDialog& d) {
        EXPECT_EQ(d.m_list.GetItemText(2, 1), L"VORN - PUSLEK");
        EXPECT_EQ(d.m_list.GetItemData(1), 11u);
        // LVFI_STRING matches the item's text; "2" is item 1's.
        LVFINDINFO find{LVFI_STRING, L"2", 0, {0, 0}, 0};
        EXPECT_EQ(d.m_list.FindItem(&find), 1);
        // LVFI_PARAM matches item data instead, with the text left null; 12 is item 2's data.
        LVFINDINFO by_data{LVFI_PARAM, nullptr, 12, {0, 0}, 0};
        EXPECT_EQ(d.m_list.FindItem(&by_data), 2);
        // The last column stretches to the list's right edge; the first fits its header.
        CRect client;
        d.m_list.GetClientRect(&client);
        // The two column widths sum to exactly the client width.
        EXPECT_EQ(d.m_list.GetColumnWidth(0) + d.m_list.GetColumnWidth(1), client.Width());
        EXPECT_GE(d.m_list.GetColumnWidth(0), d.m_list.GetStringWidth(L"Poř."));
        EXPECT_EQ(d.m_list.GetHeaderCtrl()->GetItemCount(), 2);
        POSITION p = d.m_list.GetFirstSelectedItemPosition();
        EXPECT_EQ(p, nullptr);
        // Index -1 applies the state to every item, yet only one stays selected.
        d.m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(d.m_list.GetSelectedCount(), 1u);  // a single-selection list keeps one
        d.m_list.DeleteAllItems();
        EXPECT_EQ(d.m_list.GetItemCount(), 0);
        EXPECT_EQ(d.m_list.GetSelectionMark(), -1);
    });
}

TEST(Controls, SpinClampsItsBuddyAndKeepsWithinItsRange) {
    with_dialog([](CTestDialog& d) {
        CWnd* buddy = d.m_spin.GetBuddy();
        ASSERT_NE(buddy, nullptr);
        EXPECT_EQ(buddy->GetDlgCtrlID(), kCount);
        // The range tops out at 100 here, so 500 is clamped and the buddy shows "100".
        d.m_spin.SetPos32(500);
        CString t;
        buddy->GetWindowText(t);
        EXPECT_EQ(t, L"100");
        buddy->SetWindowText(L"250");
        BOOL error = FALSE;
        // When the buddy holds a number out of range, or no number at all, GetPos32 keeps
        // returning 100 and sets the error flag.
        EXPECT_EQ(d.m_spin.GetPos32(&error), 100);
        EXPECT_TRUE(error);
        buddy->SetWindowText(L"x");
        EXPECT_EQ(d.m_spin.GetPos32(&error), 100);
        EXPECT_TRUE(error);
        buddy->SetWindowText(L"99");
        // From 99 the first up step reaches 100 and the second is clamped there.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "click 1003 up").ok);
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "click 1003 up").ok);
        buddy->GetWindowText(t);
        EXPECT_EQ(t, L"100");
        // An acceleration of 5 from the first second makes each step 5, so one down step from 100
        // gives 95.
        UDACCEL accel{0, 5};
        d.m_spin.SetAccel(1, &accel);
        d.m_spin.SetBase(10);
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "click 1003 down").ok);
        EXPECT_EQ(d.m_spin.GetPos32(), 95);
        // Narrowing the range leaves 95 in the buddy; GetPos32 clamps it to 10 and flags the
        // error.
        d.m_spin.SetRange32(0, 10);
        EXPECT_EQ(d.m_spin.GetPos32(&error), 10);  // the buddy's 95 lies outside the new range
        EXPECT_TRUE(error);
    });
}

TEST(Controls, EditsReportEveryChangeOfTheirText) {
    with_dialog([](CTestDialog& d) {
        // Setting text from code still sends EN_CHANGE, unlike the combo's SetCurSel.
        d.GetDlgItem(kName)->SetWindowText(L"a");
        EXPECT_EQ(d.log, std::vector<std::string>{"EN_CHANGE 1001"});
        // Typing into a digits-only edit refuses letters; a read-only edit refuses everything.
        EXPECT_FALSE(vorn::mfc::apply_dialog_action(d.m_hWnd, "set 1002 12a").ok);
        EXPECT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "set 1002 12").ok);
        static_cast<CEdit*>(d.GetDlgItem(kName))->SetReadOnly(TRUE);
        EXPECT_FALSE(vorn::mfc::apply_dialog_action(d.m_hWnd, "set 1001 b").ok);
    });
}

TEST(Controls, ButtonsAndRadioGroups) {
    with_dialog([](CTestDialog& d) {
        // Control 1007 is the third radio; checking it clears the others in its group.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "check 1007 1").ok);
        EXPECT_EQ(d.IsDlgButtonChecked(kRadioThird), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(kRadioSecond), BST_UNCHECKED);
        EXPECT_EQ(d.GetCheckedRadioButton(kRadioFirst, kRadioThird), kRadioThird);
        // A radio cannot be cleared directly; only checking another one clears it.
        EXPECT_FALSE(vorn::mfc::apply_dialog_action(d.m_hWnd, "check 1007 0").ok);
        // Clearing the checked box 1008 counts as a click and logs BN_CLICKED.
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "check 1008 0").ok);
        EXPECT_EQ(d.log, std::vector<std::string>{"BN_CLICKED 1008"});
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(d.m_hWnd, "check 1008 0").ok);  // already clear: no click
        EXPECT_EQ(d.log.size(), 1u);
        d.GetDlgItem(kCheck)->EnableWindow(FALSE);
        auto r = vorn::mfc::apply_dialog_action(d.m_hWnd, "check 1008 1");
        EXPECT_FALSE(r.ok);
        // A disabled control refuses the action with a message naming it.
        EXPECT_EQ(r.message, "control 1008 is disabled");
        EXPECT_FALSE(vorn::mfc::apply_dialog_action(d.m_hWnd, "click 4242").ok);
    });
}

TEST(Controls, ProgressBarClampsAndSteps) {
    with_dialog([](CTestDialog& d) {
        auto* p = static_cast<CProgressCtrl*>(d.GetDlgItem(kProgress));
        // SetPos returns the previous position, 40, and stores 150 clamped to the upper bound of
        // 100.
        EXPECT_EQ(p->SetPos(150), 40);
        EXPECT_EQ(p->GetPos(), 100);
        p->SetStep(30);
        p->SetPos(90);
        p->StepIt();
        // 90 plus a step of 30 is 120, past 100, and the position comes out as 120 less 100.
        EXPECT_EQ(p->GetPos(), 20);  // past the end the bar starts over
    });
}
