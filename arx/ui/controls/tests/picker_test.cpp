// The bitmap picker and its popup in the controls dialog: the grid's shape, how a choice is
// accepted or cancelled, bitmaps that fail to load and a picker without bitmaps.
#include "controls_dialog.h"

#include <gtest/gtest.h>

namespace {

// The popup a click opened: it holds the mouse capture.
CMkBitmapPopup* openPopup(CControlsDialog& dlg, CPoint at = CPoint(300, 200)) {
    // The cursor goes to the point where the popup is expected: the grid test checks that the
    // popup's top-left corner lands exactly on it, (300, 200) by default.
    SetCursorPos(at.x, at.y);
    dlg.m_picker.SendMessage(BM_CLICK);
    // The popup is found through the window that holds the mouse capture; if nothing opened, or
    // the capture belongs to another kind of window, the result is nullptr, which the tests
    // without usable bitmaps expect.
    return dynamic_cast<CMkBitmapPopup*>(CWnd::FromHandlePermanent(::GetCapture()));
}

void moveTo(CMkBitmapPopup* popup, int cell) {
    // Moving the mouse over a cell's centre is how the tests move the popup's highlight; the
    // popup's GetSelection then reports that cell's bitmap.
    CPoint centre = popup->GetCellRect(cell).CenterPoint();
    popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
}

void addSmall(CMkBitmapPicker& picker, int count) {
    // Consecutive resource ids from kPickerSmall with empty text, each expected to load.
    for (int i = 0; i < count; ++i) picker.AddBitmap(kPickerSmall + i, L"");
}

CSize windowSize(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    // Outer window size, taken from the window rectangle.
    return rect.Size();
}

}  // namespace

TEST(BitmapPicker, LaysTheBitmapsOutInAlmostSquareGrids) {
    with_controls_dialog([](CControlsDialog& dlg) {
        struct Case {
            int count, rows, columns;
        } cases[] = {{1, 1, 1}, {2, 1, 2}, {5, 2, 3}, {9, 3, 3}, {10, 3, 4}};
        // Worked case: 5 bitmaps give 2 rows by 3 columns, so the popup is 20*3+8 = 68 by 16*2+8 =
        // 40 pixels; 10 bitmaps give 3 by 4.
        for (const auto& c : cases) {
            // Each case starts from an empty picker; otherwise the counts would add up from case
            // to case.
            dlg.m_picker.RemoveAll();
            addSmall(dlg.m_picker, c.count);
            CMkBitmapPopup* popup = openPopup(dlg);
            ASSERT_NE(popup, nullptr) << c.count;
            EXPECT_EQ(popup->GetRows(), c.rows) << c.count;
            EXPECT_EQ(popup->GetColumns(), c.columns) << c.count;
            // Cells are the bitmap and 2 pixels on every side, within a margin of 4.
            EXPECT_EQ(windowSize(*popup), CSize(20 * c.columns + 8, 16 * c.rows + 8)) << c.count;
            // Cells fill row by row: for 10 bitmaps in 4 columns, cell 9 is in column 9%4 = 1, so
            // its left edge is 20*1+4 = 24.
            EXPECT_EQ(popup->GetCellRect(c.count - 1).left, 20 * ((c.count - 1) % c.columns) + 4);
            CRect window;
            popup->GetWindowRect(&window);
            EXPECT_EQ(window.TopLeft(), CPoint(300, 200));
            // Escape closes the popup each round, and the capture check proves it let go of the
            // mouse, since the next openPopup finds its popup through the capture.
            popup->SendMessage(WM_KEYDOWN, VK_ESCAPE);
            EXPECT_EQ(::GetCapture(), nullptr);
        }
    });
}

TEST(BitmapPicker, EnterOnTheThirdCellSelectsItAndSizesTheButtonToIt) {
    with_controls_dialog([](CControlsDialog& dlg) {
        // One large bitmap at index 2 among small ones; the fourth bitmap is added with null text.
        dlg.m_picker.AddBitmap(kPickerSmall, L"první");
        dlg.m_picker.AddBitmap(kPickerSmall + 1, L"druhý");
        dlg.m_picker.AddBitmap(kPickerLarge, L"velký");
        dlg.m_picker.AddBitmap(kPickerSmall + 2, nullptr);
        CMkBitmapPopup* popup = openPopup(dlg);
        ASSERT_NE(popup, nullptr);
        moveTo(popup, 2);
        EXPECT_EQ(popup->GetSelection(), 2);
        // Return accepts the highlighted cell, and the picker's selection becomes that index.
        popup->SendMessage(WM_KEYDOWN, VK_RETURN);
        EXPECT_EQ(dlg.m_picker.GetSelection(), 2);
        EXPECT_EQ(dlg.m_picker.GetBitmapId(2), static_cast<UINT>(kPickerLarge));
        // The button takes the size of the chosen bitmap: 24 x 18 for the large one, 16 x 12 for
        // the small one below.
        EXPECT_EQ(windowSize(dlg.m_picker), CSize(24, 18));
        // A click inside the popup accepts the cell under the mouse.
        popup = openPopup(dlg);
        ASSERT_NE(popup, nullptr);
        moveTo(popup, 0);
        CRect window;
        popup->GetWindowRect(&window);
        // (5, 5) from the window corner lies inside cell 0, which spans 4..24 by 4..20 within the
        // margin.
        SetCursorPos(window.left + 5, window.top + 5);
        // The message carries no coordinates, so the real cursor set above and the highlight on
        // cell 0 both point at the cell that is accepted.
        popup->SendMessage(WM_LBUTTONUP);
        EXPECT_EQ(dlg.m_picker.GetSelection(), 0);
        EXPECT_EQ(windowSize(dlg.m_picker), CSize(16, 12));
    });
}

TEST(BitmapPicker, EscapeAnOutsideClickAndDeactivationKeepTheSelection) {
    with_controls_dialog([](CControlsDialog& dlg) {
        addSmall(dlg.m_picker, 5);
        // Selection 1 is the baseline that each way of closing must keep, even though the popup
        // highlights cell 4 each time.
        dlg.m_picker.SetSelection(1);
        for (const char* how : {"escape", "outside", "deactivated"}) {
            CMkBitmapPopup* popup = openPopup(dlg);
            ASSERT_NE(popup, nullptr) << how;
            moveTo(popup, 4);
            EXPECT_EQ(popup->GetSelection(), 4);
            if (std::string(how) == "escape") {
                popup->SendMessage(WM_KEYDOWN, VK_ESCAPE);
            } else if (std::string(how) == "outside") {
                CRect window;
                popup->GetWindowRect(&window);
                // 30 pixels past the bottom-right corner is outside the popup, so this button-up
                // cancels and does not accept.
                SetCursorPos(window.right + 30, window.bottom + 30);
                popup->SendMessage(WM_LBUTTONUP);
            } else {
                // The application losing activation (wParam FALSE) closes the popup without a
                // choice.
                popup->SendMessage(WM_ACTIVATEAPP, FALSE);
            }
            EXPECT_EQ(dlg.m_picker.GetSelection(), 1) << how;
            // Each way of closing must also release the mouse capture.
            EXPECT_EQ(::GetCapture(), nullptr) << how;
        }
    });
}

TEST(BitmapPicker, ABitmapThatFailsToLoadIsLeftOutWithoutShiftingTheChoice) {
    with_controls_dialog([](CControlsDialog& dlg) {
        dlg.m_picker.AddBitmap(kPickerSmall);
        // This bitmap fails to load: it stays in the picker at index 1, but the popup gives it no
        // cell, so four bitmaps make three cells.
        dlg.m_picker.AddBitmap(kPickerMissing);
        dlg.m_picker.AddBitmap(kPickerSmall + 1);
        dlg.m_picker.AddBitmap(kPickerSmall + 2);
        // Index 2 counts the picker's list, failed entry included, so it names kPickerSmall + 1.
        dlg.m_picker.SetSelection(2);
        CMkBitmapPopup* popup = openPopup(dlg);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetCellCount(), 3);
        // Cancelled, the picker keeps its own choice.
        popup->SendMessage(WM_KEYDOWN, VK_ESCAPE);
        EXPECT_EQ(dlg.m_picker.GetSelection(), 2);
        // The second cell shows the third bitmap: choosing it selects the third bitmap.
        popup = openPopup(dlg);
        ASSERT_NE(popup, nullptr);
        moveTo(popup, 2);
        // Cells map to bitmap indexes and skip the failed one: cell 0 is 0, cell 1 is 2, cell 2 is
        // 3.
        EXPECT_EQ(popup->GetSelection(), 3);
        moveTo(popup, 1);
        EXPECT_EQ(popup->GetSelection(), 2);
        // Space accepts like Return.
        popup->SendMessage(WM_KEYDOWN, VK_SPACE);
        EXPECT_EQ(dlg.m_picker.GetSelection(), 2);
        EXPECT_EQ(dlg.m_picker.GetBitmapId(dlg.m_picker.GetSelection()), static_cast<UINT>(kPickerSmall + 1));
    });
}

TEST(BitmapPicker, WithoutBitmapsAClickOpensNothing) {
    with_controls_dialog([](CControlsDialog& dlg) {
        EXPECT_EQ(openPopup(dlg), nullptr);
        // -1 means nothing is selected.
        EXPECT_EQ(dlg.m_picker.GetSelection(), -1);
        // Only bitmaps that fail to load: no popup either.
        dlg.m_picker.AddBitmap(kPickerMissing);
        EXPECT_EQ(openPopup(dlg), nullptr);
        EXPECT_EQ(dlg.m_picker.GetSelection(), -1);
    });
}

TEST(BitmapPicker, TheListOfBitmaps) {
    // No dialog here: the list operations work on a picker that has no window.
    CMkBitmapPicker picker;
    picker.AddBitmap(kPickerSmall, L"a");
    picker.AddBitmap(kPickerSmall + 1, L"b");
    // The repeated id becomes an entry of its own: FindBitmap returns the first match, and after
    // the two removals below this entry is the one left.
    picker.AddBitmap(kPickerSmall, L"again");
    EXPECT_EQ(picker.FindBitmap(kPickerSmall), 0);
    EXPECT_EQ(picker.FindBitmap(kPickerMissing), -1);
    // Indexes past either end give ~0u rather than failing.
    EXPECT_EQ(picker.GetBitmapId(3), ~0u);
    EXPECT_EQ(picker.GetBitmapId(-1), ~0u);
    // Selection by id: kPickerSmall + 1 is at index 1.
    picker.SelectBitmap(kPickerSmall + 1);
    EXPECT_EQ(picker.GetSelection(), 1);
    // Removing an entry before the selection moves the selection down with it, from 1 to 0, still
    // on the same bitmap.
    picker.RemoveAt(0);
    EXPECT_EQ(picker.GetSelection(), 0);
    EXPECT_EQ(picker.GetBitmapId(0), static_cast<UINT>(kPickerSmall + 1));
    // Removing the selected bitmap clears the selection.
    picker.RemoveBitmap(kPickerSmall + 1);
    EXPECT_EQ(picker.GetSelection(), -1);
    EXPECT_EQ(picker.GetCount(), 1);
    // An index past the end, here 5 with one entry, leaves nothing selected.
    picker.SetSelection(5);
    EXPECT_EQ(picker.GetSelection(), -1);
    picker.RemoveAll();
    EXPECT_EQ(picker.GetCount(), 0);
    // The class library can make one by its name.
    const CRuntimeClass* kind = CRuntimeClass::FromName("CMkBitmapPicker");
    ASSERT_NE(kind, nullptr);
    CObject* made = kind->CreateObject();
    EXPECT_NE(dynamic_cast<CMkBitmapPicker*>(made), nullptr);
    // The caller owns the object CreateObject returns.
    delete made;
}
