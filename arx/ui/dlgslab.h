// CDlgSlab: the cover slab laid on a wall or a column ("Zákrytová deska"): type, colour and finish
// give the catalogue piece.
#pragma once

#include "resources/slab_ids.h"

#include "controls/colorcombo.h"

#include <arx/adui/dialog.h>

class CDlgSlab : public CAcUiDialog {
public:
    enum { IDD = slab_ids::kDialog };
    explicit CDlgSlab(CWnd* pParent = nullptr);
    ~CDlgSlab() override;

    // Offer the first type too (every caller does).
    void SetShowFirstType(bool show) { m_bShowFirstType = show; }
    // The catalogue id of the chosen slab; empty when no piece matches the choice.
    CString GetSlabName() const { return m_strSlab; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnTypeChange();
    afx_msg void OnColorChange();
    afx_msg void OnFinishChange();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CStatic m_picture;
    HBITMAP m_hBitmap = nullptr;
    CVornColorCombo m_cbColor;
    CComboBox m_cbType;
    CComboBox m_cbFinish;
    CString m_strSlab;
    bool m_bShowFirstType = false;
};
