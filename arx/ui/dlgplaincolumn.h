// CDlgPlainColumn: plain columns put on a wall segment ("Běžný sloupek"), or an existing plain
// column's sizes, colour, finish and cover slab.
#pragma once

#include "resources/plaincolumn_ids.h"

#include "controls/colorcombo.h"

#include <arx/adui/controls.h>
#include <arx/adui/dialog.h>
#include <arx/db/types.h>
#include <mfc/controls.h>

// OnOK reads every choice into the members below, then either creates columns on m_wallId or
// writes to m_columnId.
class CDlgPlainColumn : public CAcUiDialog {
public:
    enum { IDD = plaincolumn_ids::kDialog };
    explicit CDlgPlainColumn(CWnd* pParent = nullptr);
    ~CDlgPlainColumn() override;

    // Edit mode for that column (before DoModal).
    void SetColumnId(AcDbObjectId id) { m_columnId = id; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnPickWall();
    afx_msg void OnColorChange();
    afx_msg void OnLineChange();
    afx_msg void OnChooseSlab();
    afx_msg void OnDeleteSlab();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    bool IsEditMode() const { return m_columnId.isValid(); }
    void SetUpSpins();
    void LoadColumn();
    void CreateColumns();
    // Whether the columns asked for stand within their segment.
    bool ColumnsFit() const;
    void ApplyToColumn();
    bool Fail(const wchar_t* message, int focusId);

    CAdUiBitmapButton m_btnPickWall;
    CAdUiBitmapButton m_btnDeleteSlab;
    CSpinButtonCtrl m_spinVertex;
    CSpinButtonCtrl m_spinCount;
    CSpinButtonCtrl m_spinGap;
    CVornColorCombo m_cbColor;
    CComboBox m_cbFinish;
    CComboBox m_cbHeight;
    CComboBox m_cbLength;
    CComboBox m_cbWidth;
    CComboBox m_cbLine;
    AcDbObjectId m_wallId;
    AcDbObjectId m_columnId;
    CString m_strSlab;
    // Catalogue ids from the colour and finish combos. OnOK replaces these defaults.
    DWORD m_nColor = 1;
    DWORD m_nFinish = 1;
    // Sizes in millimetres, replaced in OnOK by the selected list values.
    double m_dHeight = 1400.0;
    double m_dWidth = 200.0;
    double m_dLength = 400.0;
    int m_nCount = 1;
    double m_dGap = 2000.0;
    // The start vertex of the chosen segment, kept between m_nLowest and m_nHighest. The segment
    // runs to the next vertex.
    int m_nVertex = 0;
    // The range is 0 and 0 until a wall is picked, then 0 to the vertex count minus 2.
    int m_nLowest = 0;
    int m_nHighest = 0;
    // When set, the first column stands one step of gap plus length past the vertex instead of at
    // it.
    BOOL m_bShiftFirst = FALSE;
    CString m_strLine = L"VORN - FENDRA";
    // OnLineChange keeps this in step with m_strLine through ColumnShapeOfLine.
    CString m_strShape = L"VORN - FENDRA I";
};
