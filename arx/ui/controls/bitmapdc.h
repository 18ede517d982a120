// CBitmapDC: a memory device context that paints into a bitmap of its own and hands it out.
#pragma once

#include <mfc/mfc.h>

class CBitmapDC : public CDC {
public:
    // A screen-compatible bitmap of the rectangle's size, selected and filled with the colour.
    CBitmapDC(const CRect& rect, COLORREF fill);
    ~CBitmapDC() override;
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // The finished bitmap, now the caller's; null once closed.
    CBitmap* Close();

private:
    CBitmap* m_pBitmap = nullptr;
    CBitmap* m_pOldBitmap = nullptr;
};
