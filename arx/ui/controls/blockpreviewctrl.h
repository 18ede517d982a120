// CBlockPreviewCtrl: a block definition drawn as a wire frame on black, its references numbered,
// one entity highlighted.
#pragma once

#include <arx/db/types.h>
#include <arx/ge/matrix3d.h>
#include <mfc/mfc.h>

#include <map>

class AcDbEntity;
class AcDbBlockReference;
class AcDbCurve;

class CBlockPreviewCtrl : public CStatic {
public:
    CBlockPreviewCtrl();
    ~CBlockPreviewCtrl() override;

    void SetBlock(AcDbObjectId blockId);
    void SetHighlight(AcDbObjectId entityId);
    // Draws the entity of the block in this colour index instead of its own (a change not yet
    // written into the drawing), until another block is set.
    void SetEntityColor(AcDbObjectId entityId, int colorIndex);
    AcDbObjectId GetHighlight() const { return m_idHighlight; }
    // Draws the picture anew and invalidates the control.
    void Redraw();
    // The memory picture (for tests and renderings).
    HBITMAP GetPicture() const { return static_cast<HBITMAP>(m_bitmap.m_hObject); }

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void CreateMemory();
    void DeleteMemory();
    void ComputeFit();
    void Draw(CDC* dc);
    void DrawEntity(CDC* dc, const AcDbEntity* ent);
    void DrawReference(CDC* dc, const AcDbBlockReference* ref);
    void DrawCurve(CDC* dc, const AcDbCurve* curve);
    CPoint ToDevice(const AcGePoint3d& model) const;

    AcDbObjectId m_idBlock;
    AcDbObjectId m_idHighlight;
    std::map<AcDbObjectId, int> m_colors;
    AcGeMatrix3d m_matScale;
    AcGeMatrix3d m_matMove;
    CFont m_font;
    CRect m_rcClient;
    CDC m_dcMemory;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    int m_nMargin = 10;
    int m_nEntity = 0;
};
