// CDlgPieceProps ("Parametry prvku"): one piece of a shape chosen by colour, finish and height.
#pragma once

#include "resources/pieceprops_ids.h"

#include "controls/colorcombo.h"
#include "shared/hyperlink.h"
#include "controls/label.h"

#include <arx/adui/dialog.h>

struct CVornPiece;

class CDlgPieceProps : public CAcUiDialog {
public:
    enum { IDD = pieceprops_ids::kDialog };
    explicit CDlgPieceProps(CWnd* pParent = nullptr);
    ~CDlgPieceProps() override;

    void SetShapeName(const CString& shape) { m_strShape = shape; }
    // A placed piece to start from: its shape, colour, finish and height are preselected.
    void SetPieceID(const CString& pieceId) { m_strPresetId = pieceId; }
    void SetAllowModel(bool allow) { m_bAllowModel = allow; }
    // A new copy the caller deletes; null before a valid OK.
    CVornPiece* GetPiece() const;
    int GetViewMode() const { return m_nViewMode; }
    void SetNote(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void fillFinishes();
    afx_msg void fillHeights();
    afx_msg void updateDetails();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void fillColors();
    void selectFinish(const CString& remembered);
    CString selectedPieceId() const;
    CString selectedText(const CComboBox& combo) const;

    CComboBox m_cbHeight;
    CComboBox m_cbFinish;
    CVornColorCombo m_cbColor;
    int m_nViewMode = 0;
    CHyperLink m_link;
    CLabel m_note;
    CComboBox m_cbPieceId;
    CVornPiece* m_pPiece = nullptr;
    CString m_strShape;
    CString m_strPresetId;
    bool m_bAllowModel = false;
};
