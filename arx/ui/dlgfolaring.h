// CDlgFolaRing ("Kruh FOLA"): one of the five FOLA II ring products with its colour and finish.
#pragma once

#include "resources/folaring_ids.h"

#include "controls/colorcombo.h"

#include <arx/adui/dialog.h>

class CDlgFolaRing : public CAcUiDialog {
public:
    enum { IDD = folaring_ids::kDialog };
    explicit CDlgFolaRing(CWnd* pParent = nullptr);
    ~CDlgFolaRing() override;

    // The choice after OK: the ring product's name, the colour id and the finish id (0 for none).
    CString GetRingName() const { return m_strRing; }
    int GetColor() const { return m_nColor; }
    int GetFinish() const { return m_nFinish; }

    // The ring products in the order offered, with the block drawing of each.
    struct Ring {
        const wchar_t* name;
        const wchar_t* block;
    };
    static const Ring kRings[5];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnColorChange();
    afx_msg void OnRingChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillRings();
    void FillColors();
    void FillFinishes();
    CString selectedRing() const;

    CVornColorCombo m_cbColor;
    CComboBox m_cbFinish;
    CComboBox m_cbRing;
    CString m_strRing;
    int m_nColor = 0;
    int m_nFinish = 0;
};
