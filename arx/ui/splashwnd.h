// CSplashWnd: the picture shown for a moment when the first drawing is loaded.
#pragma once

#include <mfc/mfc.h>

// The splash picture among the module's bitmaps.
constexpr UINT kSplashBitmap = 1060;

class CSplashWnd : public CWnd {
public:
    ~CSplashWnd() override;

    // Shows the bitmap for the time on the parent, unless a splash is already shown.
    static void ShowTimed(UINT bitmapId, UINT milliseconds, CWnd* parent);
    // Closes the splash on a key or mouse press; TRUE when it did.
    static BOOL FilterAppMessage(MSG* msg);
    static CSplashWnd* Current() { return s_pSplash; }

protected:
    BOOL Create(CWnd* parent);
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    CSplashWnd() = default;
    BOOL LoadBitmapWithPalette();

    CBitmap m_bitmap;
    CPalette m_palette;
    UINT m_nBitmapId = 0;
    UINT m_nDuration = 0;
    static CSplashWnd* s_pSplash;
};
