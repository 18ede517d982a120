// CDlgInsertShape ("Vložit prvek"): the chooser of one of the kerb jig's ring pieces, listed by type
// and piece id with the thumbnail of the selected type.
#pragma once

#include "resources/insertshape_ids.h"

#include "ringpiece.h"

#include <arx/adui/dialog.h>

class CDlgInsertShape : public CAcUiDialog {
public:
    enum { IDD = insertshape_ids::kDialog };
    explicit CDlgInsertShape(CWnd* pParent = nullptr);
    ~CDlgInsertShape() override;

    // The records offered; only those with a piece id are listed. The array stays the caller's and
    // must live until DoModal returns.
    void SetShapes(const VornRingPiece* shapes, int count);
    // The index in the caller's array of the record chosen; -1 until OK.
    int GetSelection() const { return m_nSelection; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnItemChanged(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void showThumbnail(const CString& type);

    CStatic m_picture;
    CListCtrl m_list;
    const VornRingPiece* m_pShapes = nullptr;
    int m_nCount = 0;
    int m_nSelection = -1;
    HBITMAP m_hBitmap = nullptr;
};
