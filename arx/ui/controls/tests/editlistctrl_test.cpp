// The editable list: where the editor lies over a cell, the keys that end an edit inside a dialog,
// the one end notification per edit, the editor growing with its text, and the drop-down.
#include "controls_dialog.h"

#include <mfc/driver.h>

#include <gtest/gtest.h>

namespace {

// Three columns of the widths given and three rows "r0c0", "r0c1", ...
void fill(CEditListCtrl& list, std::vector<int> widths) {
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) list.InsertColumn(c, L"Sloupec", LVCFMT_LEFT, widths[static_cast<size_t>(c)]);
    for (int r = 0; r < 3; ++r) {
        list.InsertItem(r, (L"r" + std::to_wstring(r) + L"c0").c_str());
        for (int c = 1; c < static_cast<int>(widths.size()); ++c)
            list.SetItemText(r, c, (L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c)).c_str());
    }
}

void act(CWnd& dialog, const std::string& action) {
    auto r = vorn::mfc::apply_dialog_action(dialog.m_hWnd, action);
    ASSERT_TRUE(r.ok) << action << ": " << r.message;
}

CRect rect_in_list(CWnd& editor) {
    CRect rect;
    editor.GetWindowRect(&rect);
    editor.GetParent()->ScreenToClient(&rect);
    return rect;
}

CString text_of(CWnd& w) {
    CString t;
    w.GetWindowText(t);
    return t;
}

int extent(CWnd& window, const CString& text) {
    CClientDC dc(&window);
    CFont* old = dc.SelectObject(window.GetFont());
    int cx = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return cx;
}

}  // namespace

TEST(EditListCtrl, SubclassingAddsFullRowSelection) {
    with_controls_dialog([](CControlsDialog& d) { EXPECT_TRUE(d.m_cells.GetExtendedStyle() & LVS_EX_FULLROWSELECT); });
}

TEST(EditListCtrl, ACellOfAColumnNarrowerThanFivePixelsOrMissingIsNotEdited) {
    with_controls_dialog([](CControlsDialog& d) {
        fill(d.m_cells, {100, 4, 100});
        EXPECT_EQ(d.m_cells.EditCell(0, 1), nullptr);
        EXPECT_EQ(d.m_cells.EditCell(0, 3), nullptr);
        EXPECT_EQ(d.m_cells.EditCell(7, 0), nullptr);
        EXPECT_EQ(::GetDlgItem(d.m_cells.m_hWnd, kInPlaceEditorId), nullptr);
        EXPECT_TRUE(d.m_edits.empty());
    });
}

// The editor lies 4 pixels into the cell and 3 short of its right edge; a cell out of view to the
// right scrolls the list until its left edge is at the list's left edge, and back again.
TEST(EditListCtrl, TheEditorCoversTheCellScrolledIntoView) {
    with_controls_dialog([](CControlsDialog& d) {
        fill(d.m_cells, {200, 200, 200});
        CRect client, row;
        d.m_cells.GetClientRect(&client);
        ASSERT_LT(client.right, 400);
        CInPlaceEdit* edit = d.m_cells.EditCell(1, 2);
        ASSERT_NE(edit, nullptr);
        d.m_cells.GetItemRect(1, &row, LVIR_BOUNDS);
        EXPECT_EQ(row.left, -400);
        CRect at = rect_in_list(*edit);
        EXPECT_EQ(at.left, 4);
        EXPECT_EQ(at.right, 4 + 200 - 3);
        EXPECT_EQ(at.top, row.top);
        EXPECT_EQ(at.bottom, row.bottom);
        EXPECT_EQ(text_of(*edit), L"r1c2");
        EXPECT_EQ(CWnd::GetFocus(), edit);
        act(d, "keys {Esc}");
        edit = d.m_cells.EditCell(1, 0);
        ASSERT_NE(edit, nullptr);
        d.m_cells.GetItemRect(1, &row, LVIR_BOUNDS);
        EXPECT_EQ(row.left, 0);
        EXPECT_EQ(rect_in_list(*edit).left, 4);
        EXPECT_EQ(rect_in_list(*edit).right, 4 + 200 - 3);
        act(d, "keys {Esc}");
    });
}

// Enter inside the dialog ends the edit with the typed text and does not press the default button;
// the list stores nothing itself, the parent decides.
TEST(EditListCtrl, EnterEndsTheEditWithTheTypedTextAndKeepsTheDialogOpen) {
    with_controls_dialog([](CControlsDialog& d) {
        fill(d.m_cells, {100, 100});
        ASSERT_NE(d.m_cells.EditCell(2, 1), nullptr);
        act(d, "keys 12,5{Enter}");
        EXPECT_FALSE(vorn::mfc::dialog_has_ended(d.m_hWnd));
        EXPECT_EQ(d.m_edits, (std::vector<CellEdit>{{2, 1, false, L"12,5", kInPlaceEditorId}}));
        EXPECT_EQ(::GetDlgItem(d.m_cells.m_hWnd, kInPlaceEditorId), nullptr);
        EXPECT_EQ(CWnd::GetFocus(), &d.m_cells);
        EXPECT_EQ(d.m_cells.GetItemText(2, 1), L"r2c1");
    });
}

TEST(EditListCtrl, EscapeCancelsAndAClickElsewhereKeepsTheText) {
    with_controls_dialog([](CControlsDialog& d) {
        fill(d.m_cells, {100, 100});
        ASSERT_NE(d.m_cells.EditCell(0, 0), nullptr);
        act(d, "keys abc{Esc}");
        EXPECT_FALSE(vorn::mfc::dialog_has_ended(d.m_hWnd));
        ASSERT_NE(d.m_cells.EditCell(1, 1), nullptr);
        act(d, "keys xy{Back}z");
        d.GetDlgItem(IDCANCEL)->SetFocus();
        d.GetDlgItem(IDOK)->SetFocus();
        EXPECT_EQ(d.m_edits, (std::vector<CellEdit>{{0, 0, true, L"", kInPlaceEditorId}, {1, 1, false, L"xz", kInPlaceEditorId}}));
    });
}

// Delete and keys with Ctrl belong to the editor; a scroll of the list ends the edit first.
TEST(EditListCtrl, DeleteWorksInTheEditorAndScrollingEndsTheEdit) {
    with_controls_dialog([](CControlsDialog& d) {
        fill(d.m_cells, {100, 100});
        CInPlaceEdit* edit = d.m_cells.EditCell(0, 1);
        ASSERT_NE(edit, nullptr);
        act(d, "keys {Home}{Delete}{Delete}{Ctrl+A}");
        EXPECT_EQ(text_of(*edit), L"c1");
        d.m_cells.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        EXPECT_EQ(d.m_edits, (std::vector<CellEdit>{{0, 1, false, L"c1", kInPlaceEditorId}}));
        EXPECT_EQ(d.m_cells.GetTopIndex(), 0);  // three rows fit: nothing to scroll
    });
}

// Typing past the editor's right edge widens it to the text, never past the list's right edge.
TEST(EditListCtrl, TheEditorGrowsWithItsTextUpToTheListsRightEdge) {
    with_controls_dialog([](CControlsDialog& d) {
        fill(d.m_cells, {120, 40, 100});
        CInPlaceEdit* edit = d.m_cells.EditCell(0, 1);
        ASSERT_NE(edit, nullptr);
        CRect start = rect_in_list(*edit);
        EXPECT_EQ(start.Width(), 37);
        act(d, "keys dlažba");
        CRect now = rect_in_list(*edit);
        EXPECT_EQ(now.left, start.left);
        EXPECT_EQ(now.Width(), std::max<int>(37, extent(d.m_cells, L"dlažba") + 5));
        act(d, "keys  obrubník palisáda zeď schody tvárnice");
        CRect client;
        d.m_cells.GetClientRect(&client);
        now = rect_in_list(*edit);
        EXPECT_GT(extent(d.m_cells, text_of(*edit)) + 5, client.right - now.left);
        EXPECT_EQ(now.right, client.right);
        EXPECT_EQ(now.top, start.top);
        EXPECT_EQ(now.Height(), start.Height());
        act(d, "keys {Enter}");
        ASSERT_EQ(d.m_edits.size(), 1u);
        EXPECT_EQ(d.m_edits[0].text, L"dlažba obrubník palisáda zeď schody tvárnice");
    });
}

// A drop-down list over the cell starts at the cell's text; a choice ends the edit with it.
TEST(EditListCtrl, ADropDownListOffersTheTextsAndEndsWithTheChoice) {
    with_controls_dialog([](CControlsDialog& d) {
        fill(d.m_cells, {100, 100});
        d.m_cells.SetItemText(1, 1, L"antracitová");
        CStringList texts;
        for (const wchar_t* t : {L"přírodní", L"antracitová", L"hnědá"}) texts.AddTail(t);
        CInPlaceList* pick = d.m_cells.PickCellFromList(1, 1, texts, false);
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->GetCount(), 3);
        EXPECT_EQ(pick->GetCurSel(), 1);
        act(d, "select 10 hnědá");
        vorn::mfc::pump_messages();
        EXPECT_EQ(d.m_edits, (std::vector<CellEdit>{{1, 1, false, L"hnědá", kInPlaceEditorId}}));
        EXPECT_EQ(::GetDlgItem(d.m_cells.m_hWnd, kInPlaceEditorId), nullptr);
        EXPECT_FALSE(vorn::mfc::dialog_has_ended(d.m_hWnd));
    });
}
