// CMkBitmapPicker: an owner-drawn button that shows the chosen one of a list of bitmap resources,
// and CMkBitmapPopup, the grid of all of them that a click opens under the cursor.
#pragma once

#include <mfc/mfc.h>

#include <vector>

// From the popup to its picker: wParam is the picker's index of the chosen bitmap, lParam 0.
#define BMPN_ACCEPT 2028
#define BMPN_CANCEL 2029

class CMkBitmapPicker : public CButton {
    DECLARE_DYNCREATE(CMkBitmapPicker)
public:
    CMkBitmapPicker();
    ~CMkBitmapPicker() override;

    void AddBitmap(UINT id, const wchar_t* tip = nullptr);
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    int GetSelection() const { return m_nSelection; }
    // All bits set for an index out of range.
    UINT GetBitmapId(int index) const;
    // The first index with that id, -1 when there is none.
    int FindBitmap(UINT id) const;
    void RemoveAt(int index);
    void RemoveBitmap(UINT id) { RemoveAt(FindBitmap(id)); }
    void RemoveAll();
    // Ignored unless the index is valid.
    void SetSelection(int index);
    void SelectBitmap(UINT id);

    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnClicked();
    afx_msg LRESULT OnAccept(WPARAM index, LPARAM);
    afx_msg LRESULT OnCancelChoice(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void SizeToBitmap();
    void UpdateTooltip();

    std::vector<UINT> m_ids;
    std::vector<CString> m_tips;
    CBitmap m_bitmap;
    CToolTipCtrl m_tip;
    int m_nSelection = -1;
};

class CMkBitmapPopup : public CWnd {
public:
    CMkBitmapPopup() = default;

    // A bitmap that cannot be loaded is left out; each cell keeps the picker's index of its bitmap,
    // so that the choice reported is the picker's whatever was left out.
    void AddBitmap(UINT id, const wchar_t* tip, int pickerIndex);
    // The picker's index; ignored unless a cell has it.
    void SetInitialSelection(int pickerIndex);
    // Opens the grid at the screen point; false (nothing made) without any cell or window.
    bool Create(CPoint at, CMkBitmapPicker* picker);
    // The picker's index of the cell under the mouse, -1 when none.
    int GetSelection() const;
    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    int GetCellCount() const { return static_cast<int>(m_ids.size()); }
    CRect GetCellRect(int cell) const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKillFocus(CWnd* newFocus);
    afx_msg void OnActivateApp(BOOL active, DWORD thread);
    afx_msg void OnNcDestroy();
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void AddCellTips();
    void DrawCell(CDC& dc, int cell);
    int HitTest(CPoint point) const;
    void ChangeSelection(int cell);
    void EndSelection(UINT message);

    std::vector<UINT> m_ids;
    std::vector<CString> m_tips;
    std::vector<int> m_pickerIndex;
    CRect m_rcWindow;
    CToolTipCtrl m_tip;
    CMkBitmapPicker* m_pPicker = nullptr;
    int m_nCellHeight = 0;
    int m_nCellWidth = 0;
    int m_nColumns = 0;
    int m_nCurrent = -1;
    int m_nInitial = -1;
    int m_nMargin = 4;
    int m_nRows = 0;
};
