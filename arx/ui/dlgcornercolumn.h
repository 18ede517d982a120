// CDlgCornerColumn: corner columns put on one inner vertex of a wall or on all of them ("Rohový
// sloupek"), or an existing corner column's sizes, colour, finish and cover slab.
#pragma once

#include "resources/cornercolumn_ids.h"

#include "controls/colorcombo.h"

#include <arx/adui/controls.h>
#include <arx/adui/dialog.h>
#include <arx/db/types.h>
#include <mfc/controls.h>

class CDlgCornerColumn : public CAcUiDialog {
public:
    enum { IDD = cornercolumn_ids::kDialog };
    explicit CDlgCornerColumn(CWnd* pParent = nullptr);
    ~CDlgCornerColumn() override;

    // Edit mode for that column (before DoModal).
    void SetColumnId(AcDbObjectId id) { m_columnId = id; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnPickWall();
    afx_msg void OnColorChange();
    afx_msg void OnLineChange();
    afx_msg void OnOneVertex();
    afx_msg void OnEveryVertex();
    afx_msg void OnChooseSlab();
    afx_msg void OnDeleteSlab();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    bool IsEditMode() const { return m_columnId.isValid(); }
    void ShowPlacement();
    void SetUpSpin();
    void LoadColumn();
    void CreateColumns();
    void ApplyToColumn();

    CAdUiBitmapButton m_btnPickWall;
    CAdUiBitmapButton m_btnDeleteSlab;
    CSpinButtonCtrl m_spinVertex;
    CVornColorCombo m_cbColor;
    CComboBox m_cbFinish;
    CComboBox m_cbHeight;
    CComboBox m_cbLength1;
    CComboBox m_cbLength2;
    CComboBox m_cbLine;
    int m_nPlacement = 1;
    AcDbObjectId m_wallId;
    AcDbObjectId m_columnId;
    int m_nLowest = 0;
    int m_nHighest = 0;
    int m_nVertexCount = 0;
    int m_nVertex = 1;
    DWORD m_nColor = 1;
    DWORD m_nFinish = 1;
    double m_dHeight = 0.0;
    double m_dLength1 = 0.0;
    double m_dLength2 = 0.0;
    CString m_strSlab;
    CString m_strLine = L"VORN - FENDRA";
    CString m_strShape = L"VORN - FENDRA I";
};
