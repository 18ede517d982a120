// CEditListCtrl: a report list whose cells are edited in place, by an edit field (CInPlaceEdit) or a
// drop-down (CInPlaceList with its edit field CComboEdit) laid over the cell. The end of an edit
// reaches the list's parent as the list's own end-of-label-edit notification (LVN_ENDLABELEDITW,
// the new text, or null when the edit was cancelled); the parent validates and stores the text.
#pragma once

#include <mfc/mfc.h>

class CInPlaceEdit;
class CInPlaceList;

// The control id of every in-place editor.
constexpr UINT kInPlaceEditorId = 10;

class CEditListCtrl : public CListCtrl {
public:
    // The editor over the cell, or null when the row cannot be shown or the column is missing or
    // narrower than 5 pixels. The editor deletes itself when its window goes.
    CInPlaceEdit* EditCell(int row, int column);
    // A drop-down over the cell offering the texts; editable gives a drop-down with an edit field,
    // otherwise a drop-down list.
    CInPlaceList* PickCellFromList(int row, int column, const CStringList& texts, bool editable);

protected:
    void PreSubclassWindow() override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    // The editor's rectangle over the cell, scrolling the cell's left edge into view.
    bool PlaceEditor(int row, int column, CRect& rect);
};

class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit(int item, int column, const CString& initial);
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void GrowToText();

    int m_nItem;
    int m_nColumn;
    CString m_strInitial;
    bool m_bEscape = false;
};

class CComboEdit : public CEdit {
public:
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()
};

class CInPlaceList : public CComboBox {
public:
    CInPlaceList(int item, int column, const CString& initial, bool listOnly);
    // Makes the combo over the rectangle with the texts; false when its window cannot be made.
    bool Start(CListCtrl* list, CRect rect, UINT id, const CStringList& texts);
    // The end notification with the combo's text; the window then closes itself.
    void EndEdit();

protected:
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnCloseUp();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CString m_strInitial;
    int m_nItem;
    int m_nColumn;
    bool m_bListOnly;
    bool m_bEnded = false;
    CComboEdit m_edit;
};

// Sends the end of an in-place edit of the list's cell to the list's parent, as the list itself
// would; a null text is a cancelled edit.
void NotifyEndOfCellEdit(CWnd* list, UINT editorId, int item, int column, const CString* text);
