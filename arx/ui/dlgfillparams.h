// CDlgFillParams: the fill dialog ("Parametry vyplnění"): the piece or pattern, the layout of the
// rows or columns, offsets, joint and rotation.
#pragma once

#include "resources/fillparams_ids.h"

#include "fill/filllayout.h"

#include <arx/adui/dialog.h>
#include <mfc/controls.h>

struct CVornPattern;
struct CVornPiece;

// Default joint width for a piece description or pattern name.
double GetDefaultJoint(const CString& text);

class CDlgFillParams : public CAcUiDialog {
public:
    enum { IDD = fillparams_ids::kDialog };
    explicit CDlgFillParams(CWnd* pParent = nullptr);
    ~CDlgFillParams() override;

    // 0 none, else fill_layout::kOnePiece or kPattern.
    int GetKind() const { return m_nKind; }
    // New copies the caller deletes (null unless the kind matches).
    CVornPiece* GetPiece() const;
    CVornPattern* GetPattern() const;
    int GetMethod() const { return m_nMethod; }
    double GetOffsetX() const { return m_dOffsetX; }
    double GetOffsetY() const { return m_dOffsetY; }
    double GetRotation() const { return m_dRotation; }
    double GetSpacing() const { return m_dSpacing; }

protected:
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnChooseShape();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void UpdatePieceSize();
    void InitSpinButtons();
    void UpdateShiftControls();
    void ShowPicture(int pictureId, int bitmapId);
    void SetPattern(CVornPattern* pattern);
    void SetPiece(CVornPiece* piece);
    bool Fail(const wchar_t* message, int focusId);

    CSpinButtonCtrl m_spinOffsetX;
    CSpinButtonCtrl m_spinOffsetY;
    CSpinButtonCtrl m_spinJoint;
    CSpinButtonCtrl m_spinRotation;
    CStatic m_pictureLayout;
    CStatic m_pictureDirection;
    int m_nLayout = -1;
    int m_nDirection = -1;
    CString m_strJoint = L"3";
    CString m_strOffsetX = L"0";
    CString m_strOffsetY = L"0";
    CString m_strRotation;
    CString m_strCurrent;
    CVornPattern* m_pPattern = nullptr;
    CVornPiece* m_pPiece = nullptr;
    int m_nKind = 0;
    int m_nMethod = fill_layout::kDefault;
    double m_dOffsetX = 0.0;
    double m_dOffsetY = 0.0;
    double m_dRotation = 0.0;
    double m_dSpacing = 3.0;
    double m_dPieceWidth = 0.0;
    double m_dPieceHeight = 0.0;
    CBitmap m_bitmaps[4];
};
