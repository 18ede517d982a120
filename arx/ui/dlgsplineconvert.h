// CDlgSplineConvert ("Převod spline na křivku"): the spline to convert, the number of segments, the
// layer of the new polyline and whether the spline goes.
#pragma once

#include "resources/splineconvert_ids.h"

#include <arx/adui/controls.h>
#include <arx/adui/dialog.h>
#include <arx/db/types.h>

#include <vector>

class CDlgSplineConvert : public CAcUiDialog {
public:
    enum { IDD = splineconvert_ids::kDialog };
    explicit CDlgSplineConvert(CWnd* pParent = nullptr);
    ~CDlgSplineConvert() override;

    // The choice after OK.
    AcDbObjectId GetSplineId() const { return m_idSpline; }
    AcDbObjectId GetLayerId() const { return m_idLayer; }
    // The spline's length divided by the segment count.
    double GetSegmentLength() const { return m_dSegmentLength; }
    int GetSegmentCount() const { return m_nSegmentCount; }
    bool GetDeleteOriginal() const { return m_nDeleteOriginal != 0; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPickSpline();
    afx_msg void OnCountChange();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void FillLayers();
    void InitSpin();
    int typedCount() const;
    void showSegmentLength(int count);

    CAdUiBitmapButton m_btnPick;
    CComboBox m_cbLayer;
    CSpinButtonCtrl m_spin;
    int m_nDeleteOriginal = 0;
    AcDbObjectId m_idSpline;
    AcDbObjectId m_idLayer;
    double m_dSplineLength = 0.0;
    double m_dSegmentLength = 1.0;
    int m_nSegmentCount = 1;
    // The layer of each combo item (its item data is the index here).
    std::vector<AcDbObjectId> m_layerIds;
};
