// CDlgWallProps: what a garden wall is built from ("Zeď - vlastnosti"): the wall element line, its
// width and height, colour, finish and cover slab; for a new wall or an existing one.
#pragma once

#include "resources/wallprops_ids.h"

#include "controls/colorcombo.h"

#include <arx/adui/controls.h>
#include <arx/adui/dialog.h>
#include <arx/db/types.h>

class CDlgWallProps : public CAcUiDialog {
public:
    enum { IDD = wallprops_ids::kDialog };
    explicit CDlgWallProps(CWnd* pParent = nullptr);
    ~CDlgWallProps() override;

    // Edit mode for that wall (before DoModal): its values are shown and OK writes them back.
    void SetWallId(AcDbObjectId id) { m_wallId = id; }

    DWORD GetColor() const { return m_nColor; }
    DWORD GetFinish() const { return m_nFinish; }
    double GetHeight() const { return m_dHeight; }
    double GetWidth() const { return m_dWidth; }
    CString GetShapeName() const { return m_strShape; }
    CString GetSlabName() const { return m_strSlab; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnColorChange();
    afx_msg void OnLineChange();
    afx_msg void OnChooseSlab();
    afx_msg void OnDeleteSlab();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    bool IsEditMode() const { return m_wallId.isValid(); }
    bool LoadWall();
    void WriteWall();

    CAdUiBitmapButton m_btnDeleteSlab;
    CVornColorCombo m_cbColor;
    CComboBox m_cbFinish;
    CComboBox m_cbHeight;
    CComboBox m_cbWidth;
    CComboBox m_cbLine;
    AcDbObjectId m_wallId;
    DWORD m_nColor = 1;
    DWORD m_nFinish = 1;
    CString m_strSlab;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    CString m_strShape;
    CString m_strCatalogueShape;
};
