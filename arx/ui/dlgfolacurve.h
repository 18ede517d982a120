// CDlgFolaCurve ("Obrubník FOLA"): the kerb of vfola by type, colour and finish.
#pragma once

#include "resources/folacurve_ids.h"

#include "controls/colorcombo.h"

#include <arx/adui/dialog.h>

struct CVornPiece;

class CDlgFolaCurve : public CAcUiDialog {
public:
    enum { IDD = folacurve_ids::kDialog };
    explicit CDlgFolaCurve(CWnd* pParent = nullptr);
    ~CDlgFolaCurve() override;

    // A new copy of the piece OK found (the caller deletes it), or null.
    CVornPiece* GetPiece() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void RefillColors();
    afx_msg void RefillFinishes();
    DECLARE_MESSAGE_MAP()

private:
    CString SelectedText(const CComboBox& combo) const;
    void SelectText(CComboBox& combo, const CString& text);

    CVornColorCombo m_cbColor;
    CComboBox m_cbFinish;
    CComboBox m_cbType;
    CVornPiece* m_pPiece = nullptr;
};
