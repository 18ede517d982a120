// CDlgCurve: the dialog of vcurve ("Rozmístění podél křivky"): the piece, its rotation and side,
// how runs end, the corner treatment, offsets, outline and trimming, and a preview of the strip.
#pragma once

#include "resources/curve_ids.h"

#include <arx/adui/dialog.h>
#include <arx/db/types.h>
#include <mfc/controls.h>

struct CVornPiece;

class CDlgCurve : public CAcUiDialog {
public:
    enum { IDD = curve_ids::kDialog };
    explicit CDlgCurve(CWnd* pParent = nullptr);
    ~CDlgCurve() override;

    // The curve that the preview measures and offsets; it must be set before DoModal.
    void SetCurveId(AcDbObjectId id) { m_curveId = id; }

    // A new copy the caller deletes, or null.
    CVornPiece* GetPiece() const;
    double GetSpacing() const { return m_dSpacing; }
    // Radians.
    double GetRotation() const;
    double GetOffsetStart() const { return m_dOffsetStart; }
    double GetOffsetEnd() const { return m_dOffsetEnd; }
    // 0 and 1 pass through unchanged; any other radio value reads as 2.
    int GetPlacement() const { return m_nPlacement == 0 ? 0 : m_nPlacement == 1 ? 1 : 2; }
    // Any nonzero ending reads as 1.
    int GetEnding() const { return m_nEnding != 0 ? 1 : 0; }
    // The corner radio index as kept; OnInitDialog and OnChoosePiece set it from the piece.
    int GetCorner() const { return m_nCorner; }
    bool GetCreateOutline() const { return m_nCreateOutline != 0; }
    bool GetTrimAllBlocks() const { return m_nTrimAllBlocks != 0; }
    bool GetOffsetForAll() const { return m_nOffsetForAll != 0; }

protected:
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnChoosePiece();
    afx_msg void OnPreview();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // Takes ownership of piece and deletes the one held before.
    void SetPiece(CVornPiece* piece);
    bool PieceIs(const wchar_t* shape) const;
    bool IsPalisade() const;
    bool IsKerbLine() const;
    void FillRotations();
    void SelectRotation(const CString& text);
    CString SelectedRotation() const;
    void ApplyPalisade();
    void EnableOffsets();
    void ShowCornerPicture(int bitmapId);
    void Enable(int id, bool on);
    // Shows the message, focuses the control named by focusId and returns false.
    bool Fail(const wchar_t* message, const wchar_t* caption, int focusId);
    void DrawPreview();

    CStatic m_picture;
    CSpinButtonCtrl m_spinOffsetStart;
    CSpinButtonCtrl m_spinOffsetEnd;
    CSpinButtonCtrl m_spinSpacing;
    CComboBox m_rotations;
    // Nonzero enables the matching offset field; after OK a disabled offset reads as 0.
    int m_nEnableOffsetEnd = 0;
    int m_nEnableOffsetStart = 0;
    int m_nEnding = 1;
    int m_nPlacement = 1;
    int m_nCreateOutline = 0;
    int m_nCorner = 0;
    int m_nTrimAllBlocks = 0;
    int m_nOffsetForAll = 0;
    // Owned by the dialog; deleted in SetPiece and in the destructor.
    CVornPiece* m_pPiece = nullptr;
    AcDbObjectId m_curveId;
    // -1 until OnInitDialog measures the curve.
    double m_dCurveLength = -1.0;
    double m_dOffsetEnd = 0.0;
    double m_dOffsetStart = 0.0;
    double m_dRotation = 0.0;
    // The default spacing of 3 matches the initial text in m_strSpacing.
    double m_dSpacing = 3.0;
    CString m_strCurrent;
    CString m_strSpacing = L"3";
    CString m_strOffsetStart = L"0";
    CString m_strOffsetEnd = L"0";
    // Kept in the same order as kCornerBitmaps.
    CBitmap m_bitmaps[5];
};
